#pragma once
// Keeps a modify window from writing while its table shows no record: the table layer's edit()
// inserts on an empty table, so typing into a bound entry there would create a record. While the
// table is empty the listed controls are read-only (data-aware entries, memos, check boxes and
// look-ups) or disabled (anything else, such as a "Tárol" button), and the navigator refuses its
// edit, post and delete buttons; when the table shows a record again they are given back as the
// window had them (a key entry the window keeps read-only stays so).

#include <QList>
#include <QPointer>
#include <QWidget>

namespace lx {
class DataSource;
class DBNavigator;
}  // namespace lx

namespace lx::forms {

class EmptyTableLock : public QObject {
    Q_OBJECT
public:
    // `source` is the window's data source; `controls` the controls that write to its table.
    EmptyTableLock(lx::DataSource* source, QList<QWidget*> controls, QObject* parent = nullptr);
    ~EmptyTableLock() override;

    // The navigator's edit button is refused while the table is empty (chained before its hook).
    void attach(lx::DBNavigator* navigator);
    // Looks at the table again (also done on every change the data source reports).
    void update();
    bool locked() const { return locked_; }

private:
    void setLocked(bool on);

    struct Control {
        QPointer<QWidget> widget;
        bool keptLocked = false;  // read-only or disabled by the window itself when the lock took it
    };

    QPointer<lx::DataSource> source_;
    QList<Control> controls_;
    QList<QPointer<lx::DBNavigator>> navigators_;
    bool locked_ = false;
};

}  // namespace lx::forms
