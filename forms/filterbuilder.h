#pragma once
// The filter window: up to five condition rows (field, operator, value, connective) turned into the
// filter expression of one shared table, with an on/off switch and a case option. One class serves
// every filter window of the catalogue; each TFormN fills a FilterBuilderParams with its table, its
// rows, its caption-to-field table and the windows whose record counts follow the filter.
//
// The condition text is rebuilt from the rows (buildConditionLines) when a row control is entered
// or left (or only left, as the instance says); the user may edit it before "Beállít" applies it.
// A quote inside a value is doubled, so a name like O'Hara can be filtered for; "Xor" is a
// connective the table's filter language knows.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

#include "forms/catalogdialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace lx {
class DataSource;
class Table;
}  // namespace lx

namespace lx::forms {

// One entry of a caption-to-field table: the caption offered in the field lists and the field it
// stands for; an unquoted field has its value written without quotes (numbers).
struct FilterField {
    QString caption;  // "Fotók száma"
    QString field;    // "FOTOKSZ"
    bool unquoted = false;
};

// The texts of one condition row as the user left them.
struct FilterRowText {
    QString field;
    QString op;
    QString value;
    QString connective;
};

// When the condition text is rebuilt from the rows.
enum class FilterRebuild {
    EnterAndLeave,  // each time a row control gets or loses the focus
    Leave,          // each time a row control loses the focus
};

// The lines of the condition text for `rows` (rows whose parts are all empty give no line).
QStringList buildConditionLines(const QVector<FilterRowText>& rows, const QVector<FilterField>& fields);
// The filter expression of a condition text: every line trimmed and followed by a blank, the whole
// trimmed.
QString joinConditionText(const QString& conditionText);

struct FilterBuilderParams {
    QString name;     // "TForm121"
    QString caption;  // "Album adatok szűrése:"
    QString source;   // data source of the data module, "dsr_Album"
    int rows = 3;     // 3 or 5
    QVector<FilterField> fields;
    FilterRebuild rebuild = FilterRebuild::EnterAndLeave;
    // Windows whose record-count label is set to the table's count after "Beállít", each only while
    // it is showing ("TForm118", "TForm120").
    QStringList countWindows;
    QString countLabel = QStringLiteral("Label2");
    // A window whose count label has another name than countLabel: window name, label name.
    QList<QPair<QString, QString>> ownCountLabels;
    // Asked before "Beállít" applies anything; false refuses (the hook shows its own message).
    std::function<bool()> mayApply;
    // Run after a successful "Beállít" (e.g. state the instance keeps beside the table).
    std::function<void()> afterApply;
};

class FilterBuilderWindow : public CatalogDialog {
    Q_OBJECT
public:
    FilterBuilderWindow(lx::data::TDataModule2& data, QWidget* parent, FilterBuilderParams params);

    QLabel* Label1 = nullptr;        // "Szűrés"
    QLabel* Label2 = nullptr;        // "Bekapcsolva" / "Kikapcsolva"
    QPushButton* BitBtn2 = nullptr;  // "Beállít"
    QPushButton* BitBtn3 = nullptr;  // "Alaphelyzet"
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"
    // Row k (0-based): fieldCombo(k) = ComboBox(3k+1), operatorCombo(k) = ComboBox(3k+2),
    // valueEdit(k) = Edit(k+1), connectiveCombo(k) = ComboBox(3k+3).
    QComboBox* fieldCombo(int row) const { return fieldCombos_.at(row); }
    QComboBox* operatorCombo(int row) const { return operatorCombos_.at(row); }
    QLineEdit* valueEdit(int row) const { return valueEdits_.at(row); }
    QComboBox* connectiveCombo(int row) const { return connectiveCombos_.at(row); }
    QGroupBox* GroupBox1 = nullptr;  // " Szűrési feltétel "
    QPlainTextEdit* Memo1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;  // "Bekapcsolva"
    QRadioButton* RadioButton2 = nullptr;  // "Kikapcsolva"
    QCheckBox* CheckBox1 = nullptr;        // "Betűtípus"

    const FilterBuilderParams& params() const { return params_; }
    int rowCount() const { return int(fieldCombos_.size()); }
    QVector<FilterRowText> rowTexts() const;

    void BuildFilterExpression();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn1Click();

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    lx::Table& table() const;

private:
    void refreshCounts();

    FilterBuilderParams params_;
    lx::DataSource* source_ = nullptr;
    QVector<QComboBox*> fieldCombos_;
    QVector<QComboBox*> operatorCombos_;
    QVector<QLineEdit*> valueEdits_;
    QVector<QComboBox*> connectiveCombos_;
    QList<QWidget*> rowControls_;
};

}  // namespace lx::forms
