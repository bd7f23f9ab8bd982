#pragma once
// The statistics windows:
//   TForm149-154, TForm156-161  field distributions (DistributionWindow, one per row of
//                               distributionKinds())
//   TForm176                    album photo summary
//   TForm155                    data-file information
//   TForm171, TForm173-175      range categories (RangeWindow, one per row of rangeKinds())
//   TForm172                    the range result on Stat_tmp
//   TForm162-167, 169, 170      detail-data distributions (DetailWindow, one per row of
//                               detailKinds())
// They reach the tables through the data module and open other windows by name only.

#include <QString>

#include "forms/catalogdialog.h"
#include "stats/datafileinfo.h"
#include "stats/detaildistributions.h"
#include "stats/distributions.h"
#include "stats/ranges.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTableWidget;
class QToolButton;

namespace lx {
class DBGrid;
class MaskEdit;
}  // namespace lx

namespace lx::stats {

// ---- field distributions ---------------------------------------------------------------------------

class DistributionWindow : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    DistributionWindow(lx::data::TDataModule2& data, QWidget* parent, const DistributionKind& kind);

    QToolButton* SpeedButton1 = nullptr;  // make
    QComboBox* ComboBox1 = nullptr;       // choices, editable
    QLabel* Label1 = nullptr;             // count label
    QLabel* Label2 = nullptr;             // count
    QPushButton* BitBtn1 = nullptr;       // "Befejezés"
    QTableView* DBGrid1 = nullptr;        // value and count
    QStandardItemModel* model() const { return model_; }

    const DistributionKind& kind() const { return kind_; }

    void SpeedButton1Click();
    void BitBtn1Click();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    const DistributionKind& kind_;
    QStandardItemModel* model_ = nullptr;
};

// ---- album photo summary ------------------------------------------------------------------------------

class TForm176 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    TForm176(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;        // "Albumban tárolt fotók száma"
    QLabel* Label2 = nullptr;        // photo count
    QPushButton* BitBtn2 = nullptr;  // "Adatgyűjtés"
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"
    QGroupBox* GroupBox1 = nullptr;  // " Eljárás "
    QLabel* Label3 = nullptr;        // "Elkészült:"
    QLabel* Label4 = nullptr;        // percentage
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label5 = nullptr;                   // "Eredmények:"
    QTableWidget* ValueListEditor1 = nullptr;   // "Azonosító", "Érték"
    int repaints() const { return repaints_; }  // times the percentage changed during the last run

    void BitBtn2Click();
    void BitBtn1Click();

protected:
    void FormShow() override;

private:
    int repaints_ = 0;
};

// ---- data-file information ------------------------------------------------------------------------------

class TForm155 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    TForm155(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    // tab "Adatállományok"
    QComboBox* ComboBox1 = nullptr;
    QPushButton* BitBtn3 = nullptr;  // "Választ"
    QLabel *Label1 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label12 = nullptr,
           *Label13 = nullptr, *Label17 = nullptr, *Label18 = nullptr, *Label23 = nullptr, *Label24 = nullptr,
           *Label25 = nullptr;
    // tab "Összesítő"
    QLabel *Label26 = nullptr, *Label29 = nullptr, *Label30 = nullptr, *Label31 = nullptr, *Label34 = nullptr,
           *Label35 = nullptr, *Label36 = nullptr, *Label39 = nullptr, *Label40 = nullptr, *Label41 = nullptr,
           *Label45 = nullptr, *Label46 = nullptr, *Label47 = nullptr;
    // tab "Fotó fájlok"
    QPushButton* BitBtn4 = nullptr;  // "Adatgyűjtés"
    QLabel *Label51 = nullptr, *Label52 = nullptr, *Label53 = nullptr, *Label56 = nullptr, *Label57 = nullptr,
           *Label61 = nullptr, *Label62 = nullptr, *Label63 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Nyomtatás"
    QPushButton* BitBtn2 = nullptr;  // "Befejezés"

    // The data directory read at the last showing.
    QString directory() const { return dir_; }

    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void FormShow() override;

private:
    void fillTable(const DataFileEntry& entry);
    void fillTotals();
    QString dir_;
};

// ---- range categories ----------------------------------------------------------------------------------

class RangeWindow : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    RangeWindow(lx::data::TDataModule2& data, QWidget* parent, const RangeKind& kind);

    // MaskEdit1/2 lower and upper bound of row 1, ... MaskEdit9/10 of row 5.
    QList<lx::MaskEdit*> MaskEdits;
    QPushButton* BitBtn2 = nullptr;  // "Elkészít"
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"
    const RangeKind& kind() const { return kind_; }

    void BitBtn2Click();
    void BitBtn1Click();

protected:
    void FormShow() override;

private:
    const RangeKind& kind_;
};

class TForm172 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    TForm172(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;  // headline
    QLabel* Label2 = nullptr;  // row count
    lx::DBGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"

    // The caller's texts: window caption, headline and the title of the SZOV column.
    Q_INVOKABLE void setResultTexts(const QString& caption, const QString& headline, const QString& title);
    void BitBtn1Click();

protected:
    void FormShow() override;
    void FormClose() override;
};

// ---- detail-data distributions ---------------------------------------------------------------------------

class DetailWindow : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    DetailWindow(lx::data::TDataModule2& data, QWidget* parent, const DetailKind& kind);

    QToolButton* SpeedButton1 = nullptr;  // make
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label1 = nullptr;        // count label
    QLabel* Label2 = nullptr;        // number of values
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"
    lx::DBGrid* DBGrid1 = nullptr;   // on dsr_Stat_tmp
    const DetailKind& kind() const { return kind_; }

    void SpeedButton1Click();
    void BitBtn1Click();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    const DetailKind& kind_;
};

}  // namespace lx::stats
