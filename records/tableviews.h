#pragma once
// The table views of the six equipment kinds, the events and the address book: one window class
// built from a row of the table below (its column list as data). A pop-up column chooser on the grid
// shows and hides columns (none in the event view; the address-book menu groups its items with
// separator lines). "Normál" opens the kind's record view over the table view.
//   TForm96 camera, TForm101 optics, TForm105 system flash, TForm109 studio flash, TForm112 lamp,
//   TForm116 other lighting, TForm93 events, TForm76 address book.

#include <QList>

#include "forms/catalogdialog.h"

class QLabel;
class QPushButton;

namespace lx {
class DBGrid;
class DBNavigator;
class Table;
}  // namespace lx

namespace lx::forms {
class ColumnChooser;
class WindowRegistry;
}  // namespace lx::forms

namespace lx::records {

enum class ChooserKind { None, PerColumn, Grouped };

struct TableViewColumn {
    const char* field;
    const char* title;
    const char* item;  // the pop-up item's caption where it differs from the title; else null
};

struct TableViewKind {
    const char* window;   // "TForm96"
    const char* caption;  // "Kamera adatok áttekintése - Táblázatos:"
    const char* source;   // "dsr_T_Kamera"
    const char* view;     // the record view of "Normál", "TForm94"
    ChooserKind chooser;
    QList<TableViewColumn> columns;
};

const QList<TableViewKind>& tableViewKinds();

class TableViewWindow : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    TableViewWindow(lx::data::TDataModule2& data, QWidget* parent, const TableViewKind& kind);

    lx::DBNavigator* DBNavigator1 = nullptr;
    QLabel* Label1 = nullptr;        // "Tárolt rekordok száma"
    QLabel* Label2 = nullptr;        // the count through the table's filter
    QPushButton* BitBtn2 = nullptr;  // "Normál"
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"
    lx::DBGrid* DBGrid1 = nullptr;
    lx::forms::ColumnChooser* PopupMenu1 = nullptr;  // null in the event view

    const TableViewKind& kind() const { return kind_; }
    void BitBtn2Click();
    void BitBtn1Click() { close(); }

protected:
    void FormShow() override;
    lx::Table& table() const;

private:
    const TableViewKind& kind_;
};

void registerTableViewWindows(lx::forms::WindowRegistry& registry);

}  // namespace lx::records
