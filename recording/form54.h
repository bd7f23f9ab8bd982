#pragma once
// TForm54 "Fotók csoportos felvétele az albumba:": records the chosen photo files one after the
// other without editing. The run goes on through the event loop (GroupRecording), so the window
// repaints after every file; while it runs the buttons and the close box take no input.

#include "common/ui/waitcursor.h"
#include "forms/catalogdialog.h"
#include "recording/grouprecording.h"
#include "recording/photorecorder.h"

#include <optional>

class QFileDialog;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;

class TForm54 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    TForm54(lx::data::TDataModule2& data, QWidget* parent = nullptr);
    ~TForm54() override;

    QToolButton* SpeedButton1 = nullptr;  // file choice
    QPushButton* BitBtn2 = nullptr;       // "Indul"
    QPushButton* BitBtn3 = nullptr;       // "Alaphelyzet"
    QPushButton* BitBtn1 = nullptr;       // "Befejezés"
    QTabWidget* PageControl1 = nullptr;
    QLabel* Label2 = nullptr;   // photos of the album
    QLabel* Label62 = nullptr;  // chosen files
    QLabel* Label22 = nullptr;  // processed
    QLabel* Label61 = nullptr;  // percentage
    QProgressBar* ProgressBar2 = nullptr;
    QLabel *Label71 = nullptr, *Label81 = nullptr, *Label89 = nullptr, *Label90 = nullptr, *Label91 = nullptr,
           *Label92 = nullptr, *Label95 = nullptr, *Label96 = nullptr;
    QPlainTextEdit* Memo7 = nullptr;  // error list
    QFileDialog* OpenDialog1 = nullptr;

    QStringList SelectedFiles;
    lx::recording::GroupRecording& run() { return run_; }
    lx::recording::PhotoRecorder& recorder() { return recorder_; }

    void ChooseGroupFiles();
    void RunGroupRecording();
    void ResetGroupWindow();

protected:
    void FormShow() override;
    void FormClose() override;
    bool FormCloseQuery() override;

private:
    void clearFace();
    void setRunning(bool on);
    void fileDone(int processed);
    // The eight counters of the run into their labels.
    void showCounters();
    void runEnded(const QString& error);

    lx::recording::PhotoRecorder recorder_;
    lx::recording::GroupRecording run_;
    std::optional<lx::WaitCursor> busy_;  // for as long as a run goes
};
