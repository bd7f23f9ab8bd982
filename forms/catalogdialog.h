#pragma once
// The base of the catalogue's windows (TFormN) and the small pieces every window is built from.
//
// A window derives from CatalogDialog, builds its controls in its constructor (public pointer members
// named as the controls, with that object name) and binds them to the data module's dsr_... sources;
// it reads the tables only in FormShow, which runs each time the window is shown (after the data module
// looked again at what other programs did to the tables: followOtherPrograms), and gives back what
// it borrowed in FormClose, which runs each time it is closed (button, Escape or the title bar's close
// box). Every handler body runs inside safely(), so no exception leaves a slot or an event handler:
// it is handed to the program's one error handler with the control that raised it.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "platform/dataset/errors.h"

class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QComboBox;
class QToolButton;

namespace lx {
class Table;
}
namespace lx::data {
class TDataModule2;
}

namespace lx::forms {

// Runs `f`; an exception it raises goes to lx::reportControlError with `sender` and goes no further.
using lx::safely;

// Connects a signal of a control to a handler of its window that runs under safely() with the control
// as the sender of any error: handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
template <class Sender, class Signal, class Fn>
QMetaObject::Connection handle(Sender* sender, Signal signal, Fn fn) {
    return QObject::connect(sender, signal, sender, [sender, fn] { safely(sender, fn); });
}

// A slot for QObject::connect that runs `fn` with the signal's arguments under safely() with `sender`
// as the sender of any error: connect(&data, &TDataModule2::recordCountChanged, this,
// guarded(this, [this](const QString& window, qint64 n) { ... }));
template <class Fn>
auto guarded(QObject* sender, Fn fn) {
    // Callable only with arguments `fn` takes, so that connect() passes it as many as it takes.
    return [sender, fn](auto&&... args) -> std::enable_if_t<std::is_invocable_v<const Fn&, decltype(args)...>> {
        safely(sender, [&] { fn(args...); });
    };
}

class CatalogDialog : public QDialog {
    Q_OBJECT
public:
    // `name` is the window's object name (TForm142), `caption` its title.
    CatalogDialog(lx::data::TDataModule2& data, QWidget* parent, const QString& name, const QString& caption);

    lx::data::TDataModule2& dataModule() const { return data_; }

    // A check asked before the window closes, before FormCloseQuery (e.g. an edit-state guard);
    // false keeps the window open. Checks run in the order added and stop at the first refusal.
    void addCloseCheck(std::function<bool()> check) { closeChecks_.push_back(std::move(check)); }

protected:
    // Each time the window is shown (not when it comes back from being minimised).
    virtual void FormShow() {}
    // Each time the window closes, before it hides.
    virtual void FormClose() {}
    // Asked before the window closes; false keeps it open.
    virtual bool FormCloseQuery() { return true; }

    // Fixes the window's size to what its layout needs (a single border, no resizing).
    void fixSize();

    // Writes the record count of `table()` (lx::Table::recordCount) into `label` whenever a look at
    // what other programs did (TDataModule2::tableFollowed) finds that table changed while this window
    // is showing; the window shows the count it read at FormShow until then.
    void followRecordCount(QLabel* label, std::function<lx::Table&()> table);

    void showEvent(QShowEvent* e) override;
    void done(int result) override;

    lx::data::TDataModule2& data_;

private:
    std::vector<std::function<bool()>> closeChecks_;
};

// A button of a window: object name, caption, two-part hint ("short|long long !"); pressing Enter in
// an entry never clicks it on its own.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint = {});
// The hint of every window's "Befejezés" button.
inline const QString kCloseHint = QStringLiteral("Befejezés|Befejezés !");
// The hints of a record navigator's buttons, in the navigator's button order.
inline const QStringList kNavigatorHints = {QStringLiteral("Első rekord|Első rekord !"),
                                            QStringLiteral("Előző rekord|Előző rekord !"),
                                            QStringLiteral("Következő rekord|Következő rekord !"),
                                            QStringLiteral("Utolsó rekord|Utolsó rekord !"),
                                            QStringLiteral("Új rekord|Új rekord !"),
                                            QStringLiteral("Rekord törlése|Rekord törlése !"),
                                            QStringLiteral("Rekord szerkesztése|Rekord szerkesztése !"),
                                            QStringLiteral("Tárol|Tárol !"),
                                            QStringLiteral("Elvet|Elvet !"),
                                            QStringLiteral("Frissítés|Frissítés !")};

// A label with its object name; bold for captions that stand out.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text = {}, bool bold = false);
// Buttons at the right end of one row.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons);
// `control` with a small `button` right beside it, in one holder widget.
QWidget* withButton(QWidget* parent, QWidget* control, QWidget* button);
// A record window's header strip: controls on the left, the caption over the count centred, `right`
// (the close button; may be null) at the right end.
QHBoxLayout* headerRow(std::initializer_list<QWidget*> left, QLabel* caption, QLabel* count, QWidget* right);

// A tool button with an icon of the desktop's theme and a hint. When the theme has none,
// "document-print", "view-filter" and "edit-rename" are drawn and the other names take a picture of
// the style, so that two names never look alike.
QToolButton* makeToolButton(QWidget* parent, const QString& name, const QString& iconName, const QString& hint);
// A tool button that shows a short text ("- Á", "- E") in place of an icon.
QToolButton* makeTextToolButton(QWidget* parent, const QString& name, const QString& text, const QString& hint);
// An editable combo box holding `items` that starts empty and adds nothing typed to its list (the
// caption and operator lists of the filter windows); `minWidth` in pixels.
QComboBox* makeListCombo(QWidget* parent, const QString& name, const QStringList& items, int minWidth);
// Sets a two-part hint: the part before "|" is the tooltip, the part after it the status text.
void setHint(QWidget* w, const QString& hint);
// The info-tip background of entries that must be filled and of read-only key displays.
void markInfoTip(QWidget* w);

// Gives a progress bar the range of `steps` steps. A bar of no steps gets one, so that it shows empty:
// the range 0 to 0 would be Qt's endless busy animation, as if something were running.
void setProgressRange(QProgressBar* bar, qint64 steps);

// The text of a multi-line entry as it is stored: each line followed by CR LF ("" when empty).
QString memoText(const QPlainTextEdit* memo);
// The lines of a stored multi-line text (CR LF or LF between lines; a last line break ends the last
// line and starts no new one).
QStringList memoLines(const QString& stored);
// Shows a stored multi-line text: CR LF or LF between lines, a last line break not shown as an
// empty line.
void setMemoText(QPlainTextEdit* memo, const QString& stored);

}  // namespace lx::forms
