#pragma once
// TForm900 "Beolvasás szkennerről:": a picture from a SANE scanner, shrunk to a work image of at most
// 169 pixels, one image effect at a time on it, and "Tárol" hands the result to the target its opener
// gave (records/scantarget.h). ScanDialog is the scan dialog "Beolvas" opens: device, colour mode,
// resolution, preview, and the scan itself on a worker thread with progress and cancel.

#include <QDialog>
#include <QImage>

#include <atomic>
#include <vector>

#include "forms/catalogdialog.h"
#include "platform/scan/scan.h"
#include "records/artimg/artimg.h"
#include "records/scantarget.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QTableWidget;
class QToolButton;

namespace lx::records {

class TArtImg;

// The device, colour mode and resolution of a scan dialog, kept for the next one of the session.
struct ScanChoice {
    QString device;  // SANE name; empty: nothing chosen yet
    QString mode;
    int resolution = 0;
};

class ScanDialog : public QDialog {
    Q_OBJECT
public:
    // `last`: the choice of the previous dialog, offered again when its device is shown (where the
    // device still takes it); other devices start from their own settings.
    ScanDialog(const std::vector<lx::scan::Device>& devices, int chosen, QWidget* parent = nullptr,
               const ScanChoice& last = {});

    // What is chosen now.
    ScanChoice choice() const;

    QComboBox* ComboDevice = nullptr;
    QComboBox* ComboMode = nullptr;
    QComboBox* ComboResolution = nullptr;
    QLabel* PreviewImage = nullptr;
    QPushButton* ButtonPreview = nullptr;  // "Előnézet"
    QPushButton* ButtonScan = nullptr;     // "Beolvas"
    QPushButton* ButtonCancel = nullptr;   // "Mégse" (stops a running scan, else closes)
    QProgressBar* Progress = nullptr;

    // The outcome of the last scan (not a preview): the picture, a failure or a cancel.
    const lx::scan::ScanResult& scanResult() const { return result_; }
    bool running() const { return running_; }

    // Escape or the close box while a scan runs stop the scan; the window closes when it has ended.
    void reject() override;

private:
    void deviceChanged();
    // Runs a scan on a worker thread, keeping the window alive until it ends.
    lx::scan::ScanResult runScan(bool preview);
    void scanClicked();
    void previewClicked();
    void cancelClicked();

    std::vector<lx::scan::Device> devices_;
    ScanChoice last_;
    std::vector<int> resolutions_;
    int currentResolution_ = 0;
    bool hasPreview_ = false;
    lx::scan::ScanResult result_;
    std::atomic<bool> cancel_{false};
    bool running_ = false;
};

class TForm900 : public lx::forms::CatalogDialog, public ScanTargetReceiver {
    Q_OBJECT
public:
    TForm900(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    void setScanTarget(ScanTarget* target) override { target_ = target; }

    QComboBox* ComboBox5 = nullptr;  // SANE devices
    QPushButton* BitBtn1 = nullptr;  // "Beolvas"
    QPushButton* BitBtn2 = nullptr;  // "Tárol"
    QPushButton* BitBtn3 = nullptr;  // "Új"
    QPushButton* BitBtn5 = nullptr;  // "Elvet"
    QPushButton* BitBtn4 = nullptr;  // "Befejezés"
    TArtImg* ArtImg1 = nullptr;
    QScrollArea* Panel = nullptr;  // the effects

    // Adjustments
    QScrollBar *ScrollBar1 = nullptr, *ScrollBar2 = nullptr, *ScrollBar3 = nullptr;  // red, green, blue
    QScrollBar *ScrollBar4 = nullptr, *ScrollBar5 = nullptr, *ScrollBar6 = nullptr;  // contrast, brightness, saturation
    QScrollBar *ScrollBar14 = nullptr, *ScrollBar15 = nullptr;                       // posterize, solarize
    // Common effects: twelve buttons, the custom kernel grid, its divisor and "Apply"
    std::vector<QToolButton*> SpeedButtons;  // SpeedButton1..SpeedButton12
    QTableWidget* StringGrid1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QToolButton* SpeedButton13 = nullptr;  // "Apply"
    // Blur
    QToolButton* SpeedButton14 = nullptr;                     // "Simple blur"
    QScrollBar *ScrollBar7 = nullptr, *ScrollBar8 = nullptr;  // Gaussian, split
    // Emboss
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr;
    QComboBox* ComboBox1 = nullptr;                                                    // direction
    QScrollBar *ScrollBar9 = nullptr, *ScrollBar10 = nullptr, *ScrollBar11 = nullptr;  // amount, roughness, precision
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr;                              // IsColor, IsRusty
    // Noise, transformations
    QScrollBar *ScrollBar12 = nullptr, *ScrollBar13 = nullptr;  // mono, colour noise
    QScrollBar *ScrollBar16 = nullptr, *ScrollBar17 = nullptr;  // mosaic, spray
    QCheckBox *CheckBox3 = nullptr, *CheckBox4 = nullptr;       // mirror horizontal, vertical
    // Pencil
    QScrollBar *ScrollBar18 = nullptr, *ScrollBar19 = nullptr;  // density, inaccuracy
    // Mono brush
    QPushButton *Panel6 = nullptr, *Panel7 = nullptr;                                   // brush, background colour
    QScrollBar *ScrollBar20 = nullptr, *ScrollBar21 = nullptr, *ScrollBar22 = nullptr;  // width, density, noise
    // Alpha gradient
    QComboBox* ComboBox2 = nullptr;                    // shape
    QPushButton *Panel9 = nullptr, *Panel8 = nullptr;  // source, destination colour
    QScrollBar* ScrollBar23 = nullptr;                 // alpha
    // Interlaced
    QPushButton* Panel10 = nullptr;
    QScrollBar *ScrollBar24 = nullptr, *ScrollBar25 = nullptr, *ScrollBar26 = nullptr;  // line, space, alpha
    // Frame
    QRadioButton *RadioButton4 = nullptr, *RadioButton5 = nullptr, *RadioButton6 = nullptr, *RadioButton7 = nullptr;
    QComboBox *ComboBox3 = nullptr, *ComboBox4 = nullptr;       // shape, texture
    QPushButton *Panel11 = nullptr, *Panel12 = nullptr;         // source, destination colour
    QCheckBox* CheckBox5 = nullptr;                             // feathering
    QScrollBar *ScrollBar27 = nullptr, *ScrollBar28 = nullptr;  // width, alpha
    QLabel* Image2 = nullptr;                                   // "BMP Frame"

    const QImage& scan() const { return scan_; }
    const QImage& workImage() const { return work_; }
    // The scan arriving (or not): what the window does after the scan dialog closes.
    void Twain1PostScan(const lx::scan::ScanResult& result);

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn5Click();
    void SpeedButton13Click();

    QWidget* buildEffects();
    QScrollBar* bar(QWidget* parent, const QString& name, int min, int max, int value);
    void setColour(QPushButton* panel, lx::artimg::Color c);
    lx::artimg::Color colourOf(QPushButton* panel) const;
    void pickColour(QPushButton* panel, void (TForm900::*reapply)());
    // Runs one effect on a fresh copy of the work image and refreshes the value labels.
    template <class F>
    void effect(F&& f);
    void RestoreWorkImage();
    void resetControls();
    void setState(bool haveScan);
    void emptyPictures();
    void refreshLabels();

    // The effect handlers; one handler serves every control of its group.
    void SpeedButton1Click(int index);  // the twelve common effects
    void SpeedButton14Click();
    void ScrollBar1Change();  // red, green, blue
    void ScrollBar4Change();
    void ScrollBar5Change();
    void ScrollBar6Change();
    void ScrollBar14Change();
    void ScrollBar15Change();
    void ScrollBar7Change();
    void ScrollBar8Change();
    void ScrollBar9Change();  // the emboss group
    void ScrollBar12Change();
    void ScrollBar13Change();
    void ScrollBar16Change();
    void ScrollBar17Change();
    void CheckBox3Click();     // both mirror boxes
    void ScrollBar18Change();  // pencil
    void ScrollBar20Change();  // mono brush
    void ScrollBar23Change();  // alpha gradient
    void ScrollBar24Change();  // interlace
    void RadioButton4Click();  // every frame control

    ScanTarget* target_ = nullptr;
    QImage scan_, work_, bmpFrame_;
    std::vector<lx::scan::Device> devices_;
    ScanChoice lastChoice_;  // of the last scan dialog, for the next one
    bool managerAvailable_ = false;
    bool resetting_ = false;
    std::vector<std::pair<QScrollBar*, QLabel*>> valueLabels_;
};

}  // namespace lx::records
