#pragma once
// What the modify windows of the address book, the events and the equipment kinds add around their
// data-aware entries, driven by the window's own texts and names:
//   - the type list: a look-up of the record's TIP field over a type table, with a button beside it
//     that opens the type table's window and reads the list again when it closes (and each time the
//     window shows);
//   - buttons that open another window by name (the rename of the key);
//   - the edit-state guard on closing and, where the window asks, on the navigator's moves;
//   - the empty-table lock over the controls that write, the type list and the buttons: while the
//     table shows no record they write nothing and open nothing.
// The window keeps its handlers (SpeedButton1Click) and has them call open().

#include <QList>
#include <QString>

#include "forms/editstateguard.h"

class QToolButton;
class QWidget;

namespace lx {
class DataSource;
class DBLookupComboBox;
class DBNavigator;
}  // namespace lx

namespace lx::data {
class TDataModule2;
}

namespace lx::forms {
class CountedWindow;
class EmptyTableLock;
}  // namespace lx::forms

namespace lx::records {

// A small button that opens a window by name.
struct OpenerButton {
    QString name;    // object name (SpeedButton1)
    QString text;    // shown in place of an icon ("K", "N", "...")
    QString icon;    // theme icon name; "" for the style's own picture
    QString hint;    // two-part hint
    QString window;  // the window it opens
};

// A type table listed by a look-up.
struct TypeListKind {
    QString source;  // the type table's data source (dsr_T_Ctip)
    QString field;   // its key field, which the list shows (CIMTTIP)
    int width = 0;   // characters the look-up shows
};

QToolButton* makeOpenerButton(QWidget* parent, const OpenerButton& button);
// A look-up (unbound) listing the type table `list`.
lx::DBLookupComboBox* makeTypeList(QWidget* parent, const QString& name, lx::data::TDataModule2& data,
                                   const TypeListKind& list);

class ModifyControls {
public:
    explicit ModifyControls(lx::forms::CountedWindow* window);

    // The type list (DBLookupComboBox1) bound to the TIP field of `source`.
    lx::DBLookupComboBox* addTypeList(lx::DataSource* source, const TypeListKind& list);
    // The button of the type table's window; the type list is read again after it.
    QToolButton* addTypesButton(const OpenerButton& button);
    QToolButton* addOpener(const OpenerButton& button);
    // After the controls: guards edits of the window's table on closing (with `guardMoves` also on the
    // navigator's moves; otherwise a move stores a pending edit) and locks `writers`, the type list and
    // the buttons while the table is empty.
    void guard(lx::DataSource* source, lx::DBNavigator* navigator, const QList<QWidget*>& writers, bool guardMoves);

    bool locked() const;
    // The click of an opener: opens its window unless the table is empty; reads the type list again
    // after the type table's window.
    void open(QToolButton* button);
    // Each time the window shows: the count, the type list read again, the lock looked at again.
    void show();

private:
    struct Opener {
        QToolButton* button = nullptr;
        QString window;
    };

    lx::forms::CountedWindow* window_;
    lx::DBLookupComboBox* typeList_ = nullptr;
    QToolButton* typesButton_ = nullptr;
    QList<Opener> openers_;
    lx::forms::EditStateGuard guard_;
    lx::forms::EmptyTableLock* lock_ = nullptr;
};

}  // namespace lx::records
