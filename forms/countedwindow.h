#pragma once
// A record window that shows the record count of its table in its header: "Tárolt rekordok száma"
// (Label1) over the count (Label2), both bold and centred. The count is the number of records the
// shared table lets through its filter; it is shown anew when a look at what other programs did
// finds the table changed while the window shows.

#include "forms/catalogdialog.h"

class QLabel;

namespace lx {
class Table;
}

namespace lx::forms {

class CountedWindow : public CatalogDialog {
    Q_OBJECT
public:
    QLabel* Label1 = nullptr;  // "Tárolt rekordok száma"
    QLabel* Label2 = nullptr;  // the count

    // The window's table.
    virtual lx::Table& table() const = 0;
    // Writes the table's record count into Label2.
    void showCount();

protected:
    CountedWindow(lx::data::TDataModule2& data, QWidget* parent, const QString& name, const QString& caption);
    // Registers the window with the data module under its name, which then writes the new count into
    // Label2 whenever it changes the table's filter for the windows that show.
    void followCountChanges();
};

}  // namespace lx::forms
