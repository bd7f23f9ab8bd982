#pragma once
// Incremental search: a window whose search text moves a table, on every keystroke, to the first
// record whose key on a given index tag is at or after the text as typed; a read-only grid shows the
// table around that record, and "Megtekint" or a double click shows the record view of the table on
// the current record. One class serves every search window; each TFormN names its parameters.

#include <QString>
#include <QVector>

#include "forms/catalogdialog.h"
#include "platform/dataset/dbgrid.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lx {
class DataSource;
class Table;
}  // namespace lx

namespace lx::forms {

// Selects `tag` on `table` and moves to the first record whose key is at or after `text` (the first
// record for an empty text). A database error shows "Hiba történt !!!" under `errorCaption` and
// counts as not found. True when a record has a key at or after the text; past the last key the
// table stands on its last record.
bool seekNearest(lx::Table& table, const QString& tag, const QString& text, const QString& errorCaption);

struct IncrementalSearchParams {
    QString name;          // "TForm143"
    QString caption;       // window title
    QString source;        // data source of the data module, "dsr_Hinaplo"
    QString tag;           // index tag searched
    QString errorCaption;  // caption of the database-error message
    QString viewWindow;    // record view shown by "Megtekint" and a double click
    QVector<lx::GridColumn> columns;
    QString entryCaption = QStringLiteral("Keresés:");
    QString entryHint;
    int entryMaxLength = 0;  // 0: no limit
    QString viewHint = QStringLiteral("Megtekint|Kiválasztott rekord megtekintése !");
    QString gridHint = QStringLiteral("Dupla click: rekord megtekintése|Dupla click: rekord megtekintése !");
    // The tag in use is saved when the window is shown, the search tag is set, and the saved tag is
    // given back when the window closes (else the table stays on the search tag).
    bool restoreTag = false;
    // As restoreTag, but only "Befejezés" gives the saved tag back; closing by the title bar's close
    // box leaves the table on the search tag.
    bool restoreTagByFinishOnly = false;
    // As restoreTag, and the filter switch too: while the window is open the filter is off and the
    // whole table is searched, from an empty text.
    bool searchWholeTable = false;
};

class IncrementalSearchWindow : public CatalogDialog {
    Q_OBJECT
public:
    IncrementalSearchWindow(lx::data::TDataModule2& data, QWidget* parent, IncrementalSearchParams params);

    QLabel* Label1 = nullptr;        // the entry's caption
    QLineEdit* Edit1 = nullptr;      // search text
    lx::DBGrid* DBGrid1 = nullptr;   // the table around its current record
    QPushButton* BitBtn2 = nullptr;  // "Megtekint"
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"

    const IncrementalSearchParams& params() const { return params_; }

    void Edit1Change();
    bool Edit1KeyPress(QKeyEvent* key);
    void BitBtn2Click();
    void DBGrid1DblClick();
    void BitBtn1Click();

protected:
    void FormShow() override;
    void FormClose() override;

    lx::Table& table() const;

private:
    IncrementalSearchParams params_;
    lx::DataSource* source_ = nullptr;
    QString savedTag_;
    bool savedFiltered_ = false;
    bool saved_ = false;
};

}  // namespace lx::forms
