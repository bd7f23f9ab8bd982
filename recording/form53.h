#pragma once
// TForm53 "Fotók albumba felvétele:": records one chosen photo file into the current album. The
// six pages come from the shared page data (forms/photopages.h) with the staging tables as the
// detail-row editors' targets; the work is done by the recording pipeline (PhotoRecorder).

#include "forms/catalogdialog.h"
#include "photos/picture/loadphotofile.h"
#include "recording/photorecorder.h"

#include <memory>

class QFileDialog;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace lx::forms {
class PhotoPageSet;
}
namespace lx::picture {
class PictureHolder;
class PictureFitPopup;
}  // namespace lx::picture

class TForm53 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    TForm53(lx::data::TDataModule2& data, QWidget* parent = nullptr);
    ~TForm53() override;

    QToolButton* SpeedButton1 = nullptr;  // choose and analyse
    QToolButton* SpeedButton4 = nullptr;  // master data
    QLabel* Label2 = nullptr;             // photos of the album
    QPushButton* BitBtn2 = nullptr;       // "Tárol"
    QPushButton* BitBtn3 = nullptr;       // "Elvet"
    QPushButton* BitBtn1 = nullptr;       // "Befejezés"
    QTabWidget* PageControl1 = nullptr;
    lx::picture::PictureHolder* Image1 = nullptr;  // thumbnail
    lx::picture::PictureHolder* Image3 = nullptr;  // preview (hidden)
    lx::picture::PictureHolder* Image4 = nullptr;  // full size (hidden)
    QPlainTextEdit* Memo5 = nullptr;               // EXIF lines (hidden)
    QPlainTextEdit* Memo6 = nullptr;               // IPTC lines (hidden)
    QProgressBar* ProgressBar1 = nullptr;          // hidden
    QFileDialog* OpenDialog1 = nullptr;
    lx::picture::PictureFitPopup* PopupMenu1 = nullptr;

    lx::forms::PhotoPageSet& pages() const { return *pages_; }
    lx::recording::PhotoRecorder& recorder() { return recorder_; }

    void SpeedButton1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void SpeedButton4Click();
    // Empties the working record and disables the entries until a file is chosen.
    void ResetRecordingWindow();
    // The working record as the entries hold it.
    lx::recording::WorkingRecord workingRecord() const;

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void analyse();
    void showRecord(const lx::recording::WorkingRecord& r);

    lx::recording::PhotoRecorder recorder_;
    lx::picture::PhotoLoader loader_;
    lx::picture::PhotoLoadState state_;
    lx::forms::PhotoPageSet* pages_ = nullptr;
    QWidget* hiddenPage_ = nullptr;
    bool resetForFile_ = false;
};
