#pragma once
// The export windows TForm60..TForm69: one class configured by an export's layout (exportlayouts.h).
// The window shows whether the table's filter is on and how many records it offers, lets the user
// choose the file and its type (CSV or text report; the file's extension wins over the dialog's
// filter), asks before overwriting, and runs the writer of the chosen type (exportwriters.h) with
// the written count, the percentage and the bar following it. The controls repaint when the shown
// percentage changes, not for every record.

#include <QString>

#include "forms/catalogdialog.h"
#include "maintenance/exportlayouts.h"

class QFileDialog;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace lx {
class Table;
}
namespace lx::forms {
class WindowRegistry;
}

namespace lx::maintenance {

// The texts of the chosen type.
inline const QString kCsvType = QStringLiteral("CSV állomány.");
inline const QString kTextType = QStringLiteral("TEXT állomány.");
inline const QString kNotGiven = QStringLiteral("Nem megadott.");

struct ExportFileChoice {
    QString name;  // the file name shown after "Név:"
    QString type;  // kCsvType or kTextType
};
// What a file dialog's answer makes of the shown name: `shown` is the name shown before, `chosen`
// the dialog's file name (empty when cancelled), `filter` the dialog's filter (1 CSV, 2 TEXT).
ExportFileChoice exportFileChoice(const QString& shown, const QString& chosen, int filter);

class ExportWindow : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    ExportWindow(lx::data::TDataModule2& data, QWidget* parent, const ExportLayout& layout);

    QGroupBox* GroupBox1 = nullptr;  // " Végrehajthatóság "
    QLabel* Label2 = nullptr;        // "Bekapcsolva." / "Kikapcsolva."
    QLabel* Label4 = nullptr;        // records to export
    QGroupBox* GroupBox2 = nullptr;  // " Létrehozandó állomány "
    QToolButton* SpeedButton1 = nullptr;
    QLabel* Label6 = nullptr;        // the file name
    QLabel* Label8 = nullptr;        // the type
    QGroupBox* GroupBox3 = nullptr;  // " Eljárás "
    QLabel* Label10 = nullptr;       // records written
    QLabel* Label12 = nullptr;       // the percentage
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* BitBtn2 = nullptr;  // "Indul"
    QPushButton* BitBtn3 = nullptr;  // "Alaphelyzet"
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"
    QFileDialog* SaveDialog1 = nullptr;

    const ExportLayout& layout() const { return layout_; }
    lx::Table& table() const;

    void BitBtn3Click();
    void SpeedButton1Click();
    void BitBtn2Click();

protected:
    void FormShow() override { BitBtn3Click(); }

private:
    void showProgress(qint64 written, qint64 total);

    ExportLayout layout_;
};

// Adds TForm60..TForm69 to the registry.
void registerExportWindows(lx::forms::WindowRegistry& registry);

}  // namespace lx::maintenance
