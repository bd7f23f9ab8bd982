#pragma once
// TForm141 "Fotó adatok szűrése /egyéb/:": the detail-data photo filter. Up to five rows (caption,
// operator, value) each test one detail table of the photos (categories, keywords, lighting
// devices, filters, backgrounds, editing programs and operations, models); a run leaves the SZTMP
// mark "X" on the photos that meet all rows ("És") or any row ("Vagy") and on no other photo, and
// filters the photo table on SZTMP = 'X' with OtherFilterOn at 1. The clear button and
// "Alaphelyzet" remove the filter (and a general one) with the one photo-filter clearing.
//
// A row matches a photo when any one of the photo's rows in that detail table satisfies the row's
// condition. Each row's condition is read once per run and applied to its whole detail table; the
// photos are then marked from the titles found.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

#include "forms/catalogdialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace lx::browse {

// One caption of the rows: the detail table (data module component) and its field.
struct DetailFilterField {
    QString caption;  // "Kategória"
    QString table;    // "tbl_Foto_kateg"
    QString field;    // "KAT"
};
const QList<DetailFilterField>& detailFilterFields();
const QStringList& detailFilterOperators();

// The texts of one row as the user left them.
struct DetailRowText {
    QString caption;
    QString op;
    QString value;
};

// The trimmed caption when it is one of the eight (exactly, letter case included), else "".
QString recognisedCaption(const QString& text);
// The trimmed operator when it is one of the six, else "".
QString recognisedOperator(const QString& text);
// The preview lines: caption, operator and value (as typed) of every complete row.
QStringList detailPreviewLines(const QVector<DetailRowText>& rows);
// Whether the rows may run: at least one row is filled, and every row is either empty or complete
// (recognised caption, recognised operator and a value). A caption or operator typed outside the
// lists makes its row incomplete.
bool detailRowsValid(const QVector<DetailRowText>& rows);
// The condition of one row on its detail table: field, the operator as typed and the value as typed
// between single quotes, a quote inside it doubled. Empty for a caption outside the list.
QString detailRowCondition(const DetailRowText& row);
// The percentage text of `done` photos of `total`: the nearest whole number (halves to the even
// one) followed by "%"; "0%" when there are no photos.
QString percentText(qint64 done, qint64 total);

enum class DetailJoin { All, Any };  // "És", "Vagy"

// The run on the bound album (the rows must be valid): any filter of the photo table is removed,
// every photo that meets the rows ends with the SZTMP mark "X" and every other photo with an empty
// mark (only the marks that change are written), and the photo table is filtered on SZTMP = 'X'
// with OtherFilterOn 1. `progress` is told after each photo (done, total). Returns the number of
// photos marked. When anything fails, the marks written so far stay, the photo table is left
// unfiltered with an empty filter text and OtherFilterOn 0, and the error goes on to the caller.
qint64 runDetailFilter(lx::data::TDataModule2& data, const QVector<DetailRowText>& rows, DetailJoin join,
                       const std::function<void(qint64 done, qint64 total)>& progress = {});

// Sets the record count labels of the photo record view (Label2) and the photo table view (Label10)
// to the photo table's count (`count` when the caller has it), each only while its window is
// showing.
void refreshPhotoViewCounts(lx::data::TDataModule2& data, QString count = {});

}  // namespace lx::browse

class TForm141 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    TForm141(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    QPushButton* BitBtn2 = nullptr;       // "Beállít"
    QPushButton* BitBtn3 = nullptr;       // "Alaphelyzet"
    QToolButton* SpeedButton1 = nullptr;  // clear the filter
    QPushButton* BitBtn1 = nullptr;       // "Befejezés"
    QLabel* Label1 = nullptr;             // "Feltételnek megfelelő rekordok sz."
    QLabel* Label2 = nullptr;             // the count
    // Row k (0-based): captionCombo(k) = ComboBox(3k+1), operatorCombo(k) = ComboBox(3k+2),
    // valueEdit(k) = Edit(k+1).
    QComboBox* captionCombo(int row) const { return captionCombos_.at(row); }
    QComboBox* operatorCombo(int row) const { return operatorCombos_.at(row); }
    QLineEdit* valueEdit(int row) const { return valueEdits_.at(row); }
    QRadioButton* RadioButton1 = nullptr;  // "És"
    QRadioButton* RadioButton2 = nullptr;  // "Vagy"
    QGroupBox* GroupBox1 = nullptr;        // " Szűrési feltétel "
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Panel10 = nullptr;       // "ÉS" / "VAGY"
    QGroupBox* GroupBox2 = nullptr;  // " Eljárás "
    QLabel* Label8 = nullptr;        // "Adatgyűjtés:"
    QLabel* Label9 = nullptr;        // the percentage
    QProgressBar* ProgressBar1 = nullptr;

    QVector<lx::browse::DetailRowText> rowTexts() const;

    void BuildOtherFilterPreview();
    void RadioButtonChange();
    void BitBtn2Click();
    void SpeedButton1Click();
    void BitBtn3Click();
    void BitBtn1Click();

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Empties the rows, Panel10 and the preview, selects "És" and sets the progress bar to 0; the
    // percentage becomes "0%" unless it is kept.
    void resetForm(bool keepPercent);
    void showCount(bool shown);

    QVector<QComboBox*> captionCombos_;
    QVector<QComboBox*> operatorCombos_;
    QVector<QLineEdit*> valueEdits_;
    QList<QWidget*> rowControls_;
};
