#pragma once
// The code-table window: one window class over a grid and a full record navigator, driven by a kind
// (window name, caption, data source, columns). The window shows the number of stored records under
// "Tárolt rekordok száma" when it is shown and whenever the data module reports a new count for it;
// deletes are confirmed by the data module. No row is stored without its key, and "+" puts the focus
// into the new row (forms/requiredkey.h). A kind may add a "Befejezés" button and refuse navigation
// and closing while a record is being edited.

#include <QString>
#include <QVector>

#include "forms/catalogdialog.h"
#include "forms/editstateguard.h"
#include "platform/dataset/dbgrid.h"

class QFrame;
class QLabel;
class QPushButton;

namespace lx {
class DBNavigator;
class Table;
}  // namespace lx

namespace lx::forms {

// One kind of code table.
struct CodeTableKind {
    QString name;     // TForm3
    QString caption;  // "Típus törzs karbantartása:"
    int clientWidth = 497;
    QString source;  // "dsr_T_Tip"
    QVector<lx::GridColumn> columns;
    QString key;               // the field no row is stored without; empty: the first column's
    bool closeButton = false;  // "Befejezés" beside the navigator
    bool guardEdits = false;   // EditStateGuard on the window's table
};

class CodeTableWindow : public CatalogDialog {
    Q_OBJECT
public:
    static constexpr int kClientHeight = 456;

    CodeTableWindow(lx::data::TDataModule2& data, QWidget* parent, const CodeTableKind& kind);

    QFrame* Panel1 = nullptr;
    lx::DBNavigator* DBNavigator1 = nullptr;
    QLabel* Label1 = nullptr;        // "Tárolt rekordok száma"
    QLabel* Label2 = nullptr;        // the count
    QPushButton* BitBtn1 = nullptr;  // "Befejezés" (kinds with closeButton)
    QFrame* Panel2 = nullptr;
    lx::DBGrid* DBGrid1 = nullptr;

    const CodeTableKind& kind() const { return kind_; }
    lx::Table& table() const;

    void BitBtn1Click();

protected:
    void FormShow() override;

private:
    CodeTableKind kind_;
    EditStateGuard guard_;
};

}  // namespace lx::forms
