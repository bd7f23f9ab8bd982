// The slide-show window: shows the pictures of a folder in random order, each change drawn with a
// randomly chosen transition, in the window or full screen, until a key ends the program.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QDialog>
#include <QStringList>
#include <QTimer>

#include "slideshow/engine/transitionview.h"

class QFrame;
class QLabel;
class QStatusBar;
class QVBoxLayout;

namespace slidora {

class TForm950 : public QDialog {
    Q_OBJECT
public:
    // args: the command-line arguments after the program name. seed: a fixed random seed (tests);
    // by default the generator is seeded from the clock.
    explicit TForm950(const QStringList& args, std::optional<std::uint32_t> seed = std::nullopt,
                      QWidget* parent = nullptr);
    ~TForm950() override;

    // How the program is ended: by default a request to the message loop to quit. Tests replace it.
    static std::function<void()>& EndProgramHandler();

    void LoadFolder(const QString& path);
    void PickNextPicture();
    void ShowNextPicture();
    void UpdateTimer();
    void SetFullScreen(bool on);

    // The picture kinds the folder listing takes (lower-case extensions).
    static const QStringList& PictureExtensions();
    // Reads a picture file by its extension; a null image and a reason when it cannot be read.
    // A JPEG comes out upright (by its EXIF orientation) and, when `fitInto` is given and the picture
    // is larger, is decoded at a reduced scale and brought down to fit into it, keeping its shape.
    static QImage LoadPictureFile(const QString& path, QString* error = nullptr, QSize fitInto = QSize());
    // The size a picture of `size` gets when it must fit into `box`: itself when it fits, otherwise
    // the largest size of the same shape inside the box.
    static QSize FitSize(QSize size, QSize box);
    // The largest size the window shows a picture at: its screen's size in device pixels.
    QSize ShowSize() const;

    // State, for the program and its tests.
    const QStringList& PictureList() const { return pictureList_; }
    const QString& FolderPath() const { return folderPath_; }
    const QString& ShownName() const { return shownName_; }
    const QString& NextName() const { return nextName_; }
    TTransitionView* TransitionView() const { return view_; }
    QTimer& DisplayTimer() { return timer_; }
    bool Ended() const { return ended_; }
    bool IsFullScreen() const { return fullScreen_; }
    QStatusBar* StatusBar() const { return statusBar_; }

protected:
    void FormKeyDown(QKeyEvent* e);
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void FormCreate(const QStringList& args, std::optional<std::uint32_t> seed);
    void FormShow();
    void EndProgram();
    void TransitionViewStart();
    void TransitionViewStop();
    void TransitionViewDblClick();
    void TimerTimer();

    QStringList pictureList_;
    QString folderPath_;
    QString shownName_;
    QString nextName_;
    int styleIndex_ = -1;  // the selected style item (style - 1); -1: none
    int styleMode_ = 1;    // 0 sequentially, 1 randomly, 2 disabled
    int displayInterval_ = 1000;
    bool ended_ = false;
    bool fullScreen_ = false;
    bool shownOnce_ = false;

    QFrame* bevel_ = nullptr;
    TTransitionView* view_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QVBoxLayout* viewLayout_ = nullptr;
    QTimer timer_;
};

}  // namespace slidora
