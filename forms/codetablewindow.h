#pragma once
// The code-table windows: one window class over a grid and a full record navigator, driven by a
// table of the ten kinds (photo types, themes, optical filters, flash modes, colour spaces, shooting,
// metering and focus modes, event types, editing programs). The window shows the number of stored
// records under "Tárolt rekordok száma" when it is shown and whenever the data module reports a new
// count for it; deletes are confirmed by the data module. No row is stored without its key, and
// "+" puts the focus into the new row (forms/requiredkey.h). The editing-program window also has a
// "Befejezés" button and refuses navigation and closing while a record is being edited.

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

namespace lx::catalog {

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

// The ten kinds in the order of the main menu's code-table items.
const QVector<CodeTableKind>& codeTableKinds();
// The kind of a window name; null when it is none of them.
const CodeTableKind* codeTableKind(const QString& name);

class CodeTableWindow : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    static constexpr int kClientHeight = 456;

    CodeTableWindow(lx::data::TDataModule2& data, QWidget* parent, const CodeTableKind& kind);

    QFrame* Panel1 = nullptr;
    lx::DBNavigator* DBNavigator1 = nullptr;
    QLabel* Label1 = nullptr;        // "Tárolt rekordok száma"
    QLabel* Label2 = nullptr;        // the count
    QPushButton* BitBtn1 = nullptr;  // "Befejezés" (editing programs only)
    QFrame* Panel2 = nullptr;
    lx::DBGrid* DBGrid1 = nullptr;

    const CodeTableKind& kind() const { return kind_; }
    lx::Table& table() const;

    void BitBtn1Click();

protected:
    void FormShow() override;

private:
    CodeTableKind kind_;
    lx::forms::EditStateGuard guard_;
};

#define LX_CODE_TABLE_WINDOW(N)                                                                                        \
    class TForm##N : public CodeTableWindow {                                                                          \
    public:                                                                                                            \
        explicit TForm##N(lx::data::TDataModule2& data, QWidget* parent = nullptr);                                    \
    };

LX_CODE_TABLE_WINDOW(3)   // photo types
LX_CODE_TABLE_WINDOW(4)   // themes
LX_CODE_TABLE_WINDOW(5)   // optical filters
LX_CODE_TABLE_WINDOW(6)   // flash modes
LX_CODE_TABLE_WINDOW(7)   // colour spaces
LX_CODE_TABLE_WINDOW(8)   // shooting modes
LX_CODE_TABLE_WINDOW(9)   // metering modes
LX_CODE_TABLE_WINDOW(10)  // focus modes
LX_CODE_TABLE_WINDOW(12)  // event types
LX_CODE_TABLE_WINDOW(46)  // editing programs
#undef LX_CODE_TABLE_WINDOW

}  // namespace lx::catalog
