/*
 * Runs an endless picture show over one folder in a dialog. After the start-up checks the folder
 * is listed and one random picture is decoded ahead. The display timer then starts a transition to
 * it, the start of that transition loads the picture after it, and its end lets the timer run
 * again. Thus a picture is always chosen one step before it is shown, and the timer and a
 * transition take turns. The latch ended_ is shared by every way out, so the program is ended once
 * however many of them are taken.
 */
#include "slideshow/app/form950.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include "common/launch_token.h"
#include "common/numtext.h"
#include "common/ui/msgbox.h"
#include "platform/jpeg/jpeg.h"
#include "slideshow/core/effects.h"
#include "slideshow/core/numerics.h"
#include "slideshow/engine/guard.h"

namespace slidora {

namespace {

const char* const kStatusText = "Dupla klikk: TELJES KÉPERNYŐ / Normál ablak !!!";
const char* const kNoPictures = "A könyvtárban nincs fotó fájl !!!";

}  // namespace

// Hands out a reference to one shared handler, so a caller can put its own in place. The default
// queues the quit: the checks can fail inside the constructor, before the event loop runs, when a
// direct quit would have no effect.
std::function<void()>& TForm950::EndProgramHandler() {
    static std::function<void()> handler = [] {
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    };
    return handler;
}

const QStringList& TForm950::PictureExtensions() {
    // Bitmaps, icons and JPEG. Enhanced and Windows metafiles (emf, wmf) have no decoder on this
    // platform and are left out, so the show never picks a file it cannot draw.
    static const QStringList ext{"bmp", "ico", "jpg", "jpeg"};
    return ext;
}

// Only ever shrinks, keeping the proportions; an empty size or box returns the size unchanged. For
// 6000 x 4000 in 1920 x 1080 the height is the limit, and the width becomes (6000 * 1080 + 2000) /
// 4000 = 1620.
QSize TForm950::FitSize(QSize size, QSize box) {
    if (size.isEmpty() || box.isEmpty() || (size.width() <= box.width() && size.height() <= box.height())) return size;
    // Held in 64 bits because the cross products of large pictures would overflow an int. The
    // maximum with 1 below keeps a very thin picture from rounding to nothing.
    const qint64 w = size.width(), h = size.height();
    if (box.height() * w > box.width() * h)  // the width is what limits it
        return QSize(box.width(), std::max(1, int((h * box.width() + w / 2) / w)));
    return QSize(std::max(1, int((w * box.height() + h / 2) / h)), box.height());
}

// The screen size in physical pixels: 1920 x 1080 at a ratio of 1.5 gives 2880 x 1620. Without a
// screen the size is empty, and JPEG files are then loaded unreduced.
QSize TForm950::ShowSize() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return QSize();
    return (QSizeF(s->geometry().size()) * s->devicePixelRatio()).toSize();
}

// The decoder is chosen by the file's extension. Failure gives a null image, with the reason in
// error if the caller passed one. The size limit applies to JPEG only; bitmaps and icons come back
// as stored.
QImage TForm950::LoadPictureFile(const QString& path, QString* error, QSize fitInto) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == "jpg" || ext == "jpeg") {
        // A camera photo is far larger than any screen: it is decoded at the smallest scale that
        // still covers the size it is shown at, and the engine works at that size.
        lx::jpeg::DecodeOptions options;
        if (!fitInto.isEmpty()) options.coverSize = [fitInto](QSize full) { return FitSize(full, fitInto); };
        lx::jpeg::DecodeResult r = lx::jpeg::decodeFile(path, options);
        if (!r.ok()) {
            if (error) *error = r.error;
            return {};
        }
        // Worked out from the size stored in the file, not from the reduced image, so rounding is
        // done once. The decoder only promises to cover this size, and the scaling below brings
        // the image to it exactly.
        const QSize shown = FitSize(r.fullSize, fitInto);
        if (r.image.size() != shown && !fitInto.isEmpty())
            return r.image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return r.image;
    }
    if (ext == "bmp" || ext == "ico") {
        QImageReader reader(path, ext.toLatin1());
        // Keeps the reader to the format named by the extension, so a file of another kind renamed
        // to bmp is refused and not guessed.
        reader.setDecideFormatFromContent(false);
        QImage img = reader.read();
        if (img.isNull() && error) *error = reader.errorString();
        return img;
    }
    if (error) *error = QStringLiteral("Ismeretlen képfájl típus !!!");
    return {};
}

TForm950::TForm950(const QStringList& args, std::optional<std::uint32_t> seed, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Vexo - Orvanta:"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(763, 748);
    setSizeGripEnabled(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    bevel_ = new QFrame(this);
    bevel_->setFrameShape(QFrame::VLine);
    bevel_->setFrameShadow(QFrame::Raised);
    bevel_->setLineWidth(1);
    bevel_->setFixedWidth(1);
    row->addWidget(bevel_);
    viewLayout_ = new QVBoxLayout;
    viewLayout_->setContentsMargins(0, 0, 0, 0);
    view_ = new TTransitionView(this);
    viewLayout_->addWidget(view_);
    row->addLayout(viewLayout_, 1);
    outer->addLayout(row, 1);
    statusBar_ = new QStatusBar(this);
    statusBar_->setSizeGripEnabled(false);
    statusLabel_ = new QLabel(QString::fromUtf8(kStatusText), statusBar_);
    statusLabel_->setAlignment(Qt::AlignCenter);
    statusBar_->addWidget(statusLabel_, 1);
    outer->addWidget(statusBar_);

    // The transition control's settings in this window.
    view_->SetColor(Qt::black);
    view_->SetCenter(true);
    view_->SetProportional(true);
    view_->SetExactTiming(true);
    view_->SetDelay(30);
    view_->SetStep(3);
    view_->SetFrameColor(Qt::gray);
    view_->SetFrameWidth(1);
    view_->SetStyle(0);
    view_->setFocusPolicy(Qt::StrongFocus);
    // The callbacks capture this form, which is why the destructor clears them before it stops the
    // view.
    view_->OnStart = [this](TCustomTransitionView*, TBitmap32&, TBitmap32&) { TransitionViewStart(); };
    view_->OnStop = [this](TCustomTransitionView*) { TransitionViewStop(); };
    view_->OnDblClick = [this](TCustomTransitionView*) { TransitionViewDblClick(); };
    view_->installEventFilter(this);

    timer_.setInterval(displayInterval_);
    connect(&timer_, &QTimer::timeout, this, [this] { safely([this] { TimerTimer(); }); });

    // Comes last because it may load a picture and start the timer, which needs the view, its
    // callbacks and the timer to be in place.
    FormCreate(args, seed);
}

TForm950::~TForm950() {
    timer_.stop();
    if (view_) {
        // The callbacks go first: stopping the transition would otherwise call back into a form
        // that is being destroyed and could start the timer again.
        view_->OnStart = nullptr;
        view_->OnStop = nullptr;
        view_->StopTransition();
        if (fullScreen_) delete view_;  // a top-level window is not deleted with the form
    }
}

void TForm950::FormCreate(const QStringList& args, std::optional<std::uint32_t> seed) {
    // Start-up checks, in this order; the first failing one ends the program.
    QString failure;
    if (args.isEmpty())
        failure = QStringLiteral("Ez a program önmagában nem futtatható !!!");
    else if (args.size() == 1)
        failure = QStringLiteral("Hibás paraméterezés !!!");
    else if (args[1].toUtf8() != QByteArray(lx::kLaunchToken))
        failure = QStringLiteral("Hibás paraméterezés !!!");
    else {
        const QString folder = lx::trimControl(args[0]);
        if (!folder.isEmpty() && !QFileInfo(folder).isDir()) failure = QStringLiteral("Könyvtár nem található !!!");
    }
    if (!failure.isEmpty()) {
        lx::msg::error(failure);
        EndProgram();
        return;
    }

    // A given seed makes the sequence of pictures and effects repeatable.
    if (seed)
        SetRandSeed(*seed);
    else
        Randomize();
    // The index counts from 0 and the view's styles from 1. Style 0 gives -1, so stepping in order
    // would begin with index 0.
    styleIndex_ = view_->Style() - 1;  // style 0 selects nothing
    LoadFolder(lx::trimControl(args[0]));
    if (!ended_) UpdateTimer();
}

void TForm950::FormShow() {
    styleMode_ = 1;  // "Randomly"
    view_->SetBgPicture(QImage());
    statusLabel_->setText(QString::fromUtf8(kStatusText));
}

void TForm950::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Centres the window on the first show only, so a later show leaves it where the user moved
    // it.
    if (!shownOnce_) {
        shownOnce_ = true;
        if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    }
    safely([this] { FormShow(); });
}

void TForm950::EndProgram() {
    // Several paths lead here for one exit: a key press ends the program and then closes the
    // window, whose close event calls this again. Only the first call reaches the handler.
    if (ended_) return;
    ended_ = true;
    timer_.stop();
    if (auto& h = EndProgramHandler()) h();
}

void TForm950::LoadFolder(const QString& path) {
    if (path == folderPath_) return;
    QStringList found;
    const QDir dir(path);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& fi : entries)
        if (PictureExtensions().contains(fi.suffix().toLower())) found << fi.fileName();
    if (found.isEmpty()) {
        lx::msg::error(QString::fromUtf8(kNoPictures));
        EndProgram();
        return;
    }
    // List and folder are replaced only after a picture was found, so an empty folder does not
    // disturb what was loaded before.
    pictureList_ = found;
    QString folder = path;
    // Drops one trailing separator; the length check keeps the root folder "/" whole.
    if (folder.size() > 1 && (folder.endsWith('/') || folder.endsWith('\\'))) folder.chop(1);
    folderPath_ = folder;
    PickNextPicture();
}

void TForm950::PickNextPicture() {
    // Cleared first, so that an empty name afterwards means nothing could be loaded.
    nextName_.clear();
    // A picture that cannot be read (damaged, or removed while the show runs) is dropped from the
    // list and another one is drawn; the show ends only when none is left.
    while (!pictureList_.isEmpty()) {
        const int count = static_cast<int>(pictureList_.size());
        // Draws again until the name differs from the picture on show. File names in a folder are
        // unique, so with two or more another one exists; a single picture simply repeats.
        int i = Random(count);
        while (count >= 2 && pictureList_[i] == shownName_) i = Random(count);
        const QString name = pictureList_[i];
        const QImage img = LoadPictureFile(QDir(folderPath_).filePath(name), nullptr, ShowSize());
        if (img.isNull()) {
            // Each failure shortens the list, so the loop ends even if no file can be read.
            pictureList_.removeAt(i);
            continue;
        }
        nextName_ = name;
        view_->SetPicture(img);
        return;
    }
    if (!folderPath_.isEmpty()) {
        timer_.stop();
        lx::msg::error(QString::fromUtf8(kNoPictures));
        EndProgram();
    }
}

void TForm950::ShowNextPicture() {
    timer_.stop();
    if (pictureList_.isEmpty() || ended_) return;
    if (view_->Busy()) view_->StopTransition();
    switch (styleMode_) {
    case 0: styleIndex_ = (styleIndex_ + 1) % kEffectCount; break;
    case 1: styleIndex_ = Random(kEffectCount); break;
    default: break;
    }
    // Sets the style only when it changes, shifting the index back to the view's numbering from 1.
    if (styleIndex_ + 1 != view_->Style()) view_->SetStyle(styleIndex_ + 1);
    if (nextName_.isEmpty()) return;  // nothing readable was loaded
    // Must be set before the transition starts: its start callback picks the next picture and uses
    // this name to avoid a repeat.
    shownName_ = nextName_;
    try {
        view_->StartTransition();
    } catch (...) {
        // The control has undone the start; the display timer stays off and the window stays open.
        timer_.stop();
        reportCurrentException();
    }
}

void TForm950::UpdateTimer() {
    // The display time runs only between transitions. A timer that is already active is left
    // alone, because starting it again would lengthen the current picture's time.
    const bool on = !view_->Busy() && !view_->Manual() && !pictureList_.isEmpty() && !ended_;
    if (!on)
        timer_.stop();
    else if (!timer_.isActive())
        timer_.start();
}

void TForm950::TransitionViewStart() {
    UpdateTimer();
    // Decoding the next file now leaves the whole transition and display time for it.
    PickNextPicture();
}

void TForm950::TransitionViewStop() { UpdateTimer(); }

void TForm950::TimerTimer() { ShowNextPicture(); }

void TForm950::TransitionViewDblClick() { SetFullScreen(!fullScreen_); }

void TForm950::SetFullScreen(bool on) {
    if (on && !fullScreen_) {
        view_->setFocus();
        viewLayout_->removeWidget(view_);
        view_->SetBgMode(bmNone);
        view_->SetFrameWidth(0);
        view_->setToolTip(QString());
        // Changing the parent turns the view into a window of its own and hides it, so it has to
        // be shown again explicitly.
        view_->setParent(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        view_->setGeometry(s ? s->geometry() : QRect(0, 0, 1024, 768));
        view_->show();
        view_->raise();
        view_->activateWindow();
        view_->setFocus();
        view_->setCursor(Qt::BlankCursor);
        fullScreen_ = true;
    } else if (!on && fullScreen_) {
        // Giving the view a parent again also drops the frameless and stay-on-top window flags.
        view_->setParent(this);
        viewLayout_->addWidget(view_);
        view_->SetBgMode(bmTiled);  // what the background-mode setting holds
        view_->SetFrameWidth(1);    // what the frame-width setting holds
        view_->unsetCursor();
        view_->show();
        view_->setFocus();
        fullScreen_ = false;
    }
}

void TForm950::FormKeyDown(QKeyEvent* e) {
    // Esc leaves full screen first; in the normal window it ends the program, as every other key
    // does in either state.
    if (e->key() == Qt::Key_Escape && fullScreen_) {
        SetFullScreen(false);
        e->accept();
        return;
    }
    e->accept();
    EndProgram();
    close();
}

void TForm950::keyPressEvent(QKeyEvent* e) {
    safely([this, e] { FormKeyDown(e); });
}

bool TForm950::eventFilter(QObject* watched, QEvent* e) {
    // The window sees every key first, also while the picture area is a full-screen window.
    if (watched == view_ && e->type() == QEvent::KeyPress) {
        safely([this, e] { FormKeyDown(static_cast<QKeyEvent*>(e)); });
        // The event counts as handled, so the view does not act on the same key again.
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TForm950::reject() {
    // Esc reaches here only through the dialog's own handling; it ends the program like other keys.
    safely([this] { EndProgram(); });
    QDialog::reject();
}

void TForm950::closeEvent(QCloseEvent* e) {
    timer_.stop();
    // A transition that fails as it stops is reported; the window closes and the program ends all the
    // same.
    safely([this] { view_->StopTransition(); });
    // Runs after the transition is stopped, because the stop callback may have started the timer
    // once more, and this stops it for good.
    safely([this] { EndProgram(); });
    QDialog::closeEvent(e);
}

}  // namespace slidora
