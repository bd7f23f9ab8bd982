/*
 * Animates the change from one picture to the next by rendering a work bitmap for a progress value
 * from 0 to 100 and painting it, scaled, into the widget. StartTransition builds the old and new
 * bitmaps, then AnimateTransition steps the progress from a thread or, failing that, from a local
 * event loop; in manual mode the host moves it through SetProgress. Both routes pass through
 * NextStep, SetProgress and RenderFrame, and end in FinishTransition. Bitmaps and rectangles are
 * shared under the recursive frameLock_, while generation_ tells which transition a queued message
 * or a waiting loop belongs to.
 */
#include "slideshow/engine/transitionview.h"

#include <algorithm>
#include <chrono>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include "slideshow/core/blit.h"
#include "slideshow/core/effects.h"
#include "slideshow/core/numerics.h"
#include "slideshow/engine/guard.h"

namespace slidora {

namespace {

// Private messages the control posts to itself.
const QEvent::Type kCompleteEvent = static_cast<QEvent::Type>(QEvent::User + 1);
const QEvent::Type kProgressEvent = static_cast<QEvent::Type>(QEvent::User + 2);

// What our periodic timer can do, in ms (the stepping thread sleeps to absolute deadlines).
constexpr int kTimerMinPeriod = 1;
constexpr int kTimerMaxPeriod = 1000000;

// Carries the generation it was posted for, so event() can drop it once that transition has ended.
// Instances are created with new because postEvent takes ownership and Qt deletes them after
// delivery.
class TransitionEvent : public QEvent {
public:
    TransitionEvent(Type t, std::uint64_t generation, int progress)
        : QEvent(t), generation(generation), progress(progress) {}
    std::uint64_t generation;
    int progress;
};

std::uint32_t ToPixel(const QColor& c) { return PixelFromRgb(c.red(), c.green(), c.blue()); }

// True on a control's stepping thread.
thread_local bool tl_steppingThread = false;

// Uses the steady clock, so a change of the system time cannot distort the elapsed time between
// steps.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

TCustomTransitionView::TCustomTransitionView(QWidget* parent) : QWidget(parent) {
    clockStart_ = NowMs();
    setAttribute(Qt::WA_OpaquePaintEvent);  // we paint every pixel; nothing is erased first
    resize(100, 100);
    color_ = parent ? parent->palette().color(QPalette::Window) : palette().color(QPalette::Window);
    frameColor_ = palette().color(QPalette::Mid);
}

TCustomTransitionView::~TCustomTransitionView() {
    // Set first, so that FinishTransition frees the bitmaps but raises no events on a host that is
    // tearing the control down.
    destroying_ = true;
    StopTransition();
    // StopTransition returns early when nothing is busy, so the thread is stopped separately. A
    // std::thread that is still joinable when destroyed would terminate the program.
    StopTimer();
}

// Milliseconds since construction, cut to 32 bits. The count wraps after about 49 days, which is
// harmless because NextStep only uses differences: from 4294967290 to 5 is still 11 ms.
std::uint32_t TCustomTransitionView::Tick() const { return static_cast<std::uint32_t>(NowMs() - clockStart_); }

// ---- setters ------------------------------------------------------------------------------------

void TCustomTransitionView::SetPicture(const QImage& picture) {
    picture_ = picture;
    if (destroying_) return;
    if (!IsPictureEmpty() && autoSize_) ApplyAutoSize();
    DoChange();
}

void TCustomTransitionView::SetBgPicture(const QImage& picture) {
    bgPicture_ = picture;
    if (bgMode_ != bmNone) {
        // The old side of the transition holds a rendered copy of the background, so it must be
        // redrawn when the background changes. When it came from the previous frame it stays as it
        // is.
        if (oldFromBackground_ && oldBitmap_) RenderOldBackground();
        update();
    }
}

void TCustomTransitionView::SetBgMode(TBackgroundMode mode) {
    if (mode == bgMode_) return;
    bgMode_ = mode;
    if (!bgPicture_.isNull()) {
        if (oldFromBackground_ && oldBitmap_) RenderOldBackground();
        update();
    }
}

void TCustomTransitionView::SetColor(const QColor& c) {
    if (c == color_) return;
    color_ = c;
    update();
}

void TCustomTransitionView::SetFrameColor(const QColor& c) {
    if (c == frameColor_) return;
    frameColor_ = c;
    if (frameWidth_ > 0 && !screenBitmap_.Empty()) update();
}

void TCustomTransitionView::SetFrameWidth(int w) {
    w = std::max(w, 0);
    if (w == frameWidth_) return;
    frameWidth_ = w;
    if (autoSize_) ApplyAutoSize();
    // Done even after ApplyAutoSize, because the size may be unchanged and Qt defers the resize
    // event of a hidden widget. The picture's place depends on the frame width in either case.
    if (!screenBitmap_.Empty()) {
        CalcScreenRect();
        update();
    }
}

void TCustomTransitionView::SetCenter(bool v) {
    if (v == center_) return;
    center_ = v;
    CalcScreenRect();
    if (!screenBitmap_.Empty()) update();
}

void TCustomTransitionView::SetStretch(bool v) {
    if (v == stretch_) return;
    stretch_ = v;
    CalcScreenRect();
    if (!screenBitmap_.Empty()) update();
}

void TCustomTransitionView::SetProportional(bool v) {
    if (v == proportional_) return;
    proportional_ = v;
    CalcScreenRect();
    if (!screenBitmap_.Empty()) update();
}

void TCustomTransitionView::SetAutoSize(bool v) {
    autoSize_ = v;
    if (v) ApplyAutoSize();
}

// Leaves both arguments untouched when there is no picture, so callers pass in the current size. A
// 640 x 480 picture with a frame of 5 gives 650 x 490.
bool TCustomTransitionView::CanAutoSize(int& newWidth, int& newHeight) const {
    if (IsPictureEmpty()) return true;
    // A child widget has no border of its own here: outer and client sizes are equal.
    newWidth = picture_.width() + 2 * frameWidth_;
    newHeight = picture_.height() + 2 * frameWidth_;
    return true;
}

void TCustomTransitionView::ApplyAutoSize() {
    int w = width(), h = height();
    // Resizing only on a real difference avoids needless layout work.
    if (CanAutoSize(w, h) && (w != width() || h != height())) resize(w, h);
}

void TCustomTransitionView::SetStyle(int v) {
    // Valid values run from 0 for custom drawing to kEffectCount; anything else is ignored, which
    // keeps the style - 1 table index in range.
    if (v == style_ || v < 0 || v > kEffectCount) return;
    style_ = v;
    // In manual mode no timer will draw the next frame, so the current progress is rendered again
    // with the new style. A running animation picks the style up at its next step.
    if (busy_ && manual_ && !stopping_) {
        RenderFrame();
        update(screenRect_);
    }
}

QString TCustomTransitionView::StyleName() const {
    // Copied once, so the test for 0 and the table index use the same value. Style 51 reads entry
    // 50.
    const int s = style_;
    return s == 0 ? QStringLiteral("Custom") : QString::fromLatin1(TransitionEffects[s - 1].Name);
}

void TCustomTransitionView::SetStyleName(const QString& name) {
    const int s = StyleFromName(name);
    if (s >= 0) SetStyle(s);
}

void TCustomTransitionView::SetStep(int v) {
    v = static_cast<std::uint16_t>(v);
    if (v == 0)
        v = 1;
    else if (v > 100)
        v = 99;
    step_ = v;
}

// Switching to manual during a transition stops the thread but leaves the transition busy at its
// current progress. Switching back resumes from there; without a thread, that runs the stepping
// loop inside this call.
void TCustomTransitionView::SetManual(bool v) {
    if (v == manual_) return;
    manual_ = v;
    StopTimer();
    if (!busy_)
        progress_ = reverse_ ? 100 : 0;
    else if (!manual_)
        AnimateTransition();
}

// Appends to the list without clearing it. The name at offset i among those added belongs to style
// i + 1, as custom drawing has no entry here.
int TCustomTransitionView::GetStyleNames(QStringList& strings) const {
    strings.reserve(strings.size() + kEffectCount);
    for (const TEffect& e : TransitionEffects) strings.append(QString::fromLatin1(e.Name));
    return kEffectCount;
}

QRect TCustomTransitionView::WorkRect() const {
    std::lock_guard lock(frameLock_);
    return workRect_;
}

QRect TCustomTransitionView::ScreenRect() const {
    std::lock_guard lock(frameLock_);
    return screenRect_;
}

TBitmap32 TCustomTransitionView::ScreenSnapshot() const {
    // RenderFrame holds this lock for the whole frame and draws directly into screenBitmap_, so
    // the copy never shows a half-drawn effect.
    std::lock_guard lock(frameLock_);
    return screenBitmap_;
}

// ---- the transition -----------------------------------------------------------------------------

void TCustomTransitionView::StartTransition() {
    if (IsPictureEmpty() || busy_) return;
    // Set before any preparation, so a nested call from an OnStart handler returns at once.
    busy_ = true;
    try {
        PrepareTransition();
        if (!manual_ && !stopping_) AnimateTransition();
    } catch (...) {
        // The thread must be gone before the bitmaps are released. Clearing busy_ afterwards lets
        // the host try again, and the exception still reaches it.
        StopTimer();
        {
            std::lock_guard lock(frameLock_);
            newBitmap_.reset();
            oldBitmap_.reset();
        }
        busy_ = false;
        throw;
    }
}

void TCustomTransitionView::PrepareTransition() {
    // From here on, messages and waiting loops of earlier transitions no longer match.
    ++generation_;
    const int W = picture_.width(), H = picture_.height();
    {
        std::lock_guard lock(frameLock_);
        auto old = std::make_unique<TBitmap32>();
        // The last frame can serve as the old side only when its size equals the new picture's,
        // since effects work on two bitmaps of equal size. After an 800 x 600 frame, a 640 x 480
        // picture starts from the background instead.
        if (overDraw_ && !screenBitmap_.Empty() && screenBitmap_.Width() == W && screenBitmap_.Height() == H) {
            oldFromBackground_ = false;
            *old = screenBitmap_;
        } else {
            oldFromBackground_ = true;
            old->SetSize(W, H, ToPixel(color_));
        }
        // A fresh bitmap, hence a fresh handle: the transition's fixed seed.
        auto fresh = std::make_unique<TBitmap32>(W, H, ToPixel(color_));
        // The picture is copied into a separate bitmap, so later changes to picture_ do not affect
        // the running transition.
        fresh->Assign(picture_, ToPixel(color_));
        oldBitmap_ = std::move(old);
        newBitmap_ = std::move(fresh);
        // Must follow the copy into old above, which still needs the previous contents.
        screenBitmap_.SetSize(W, H);
        workRect_ = QRect(0, 0, W, H);
    }
    CalcScreenRect();  // paints the starting frame when it comes from the background
    {
        std::lock_guard lock(frameLock_);
        // Comes after CalcScreenRect, because that call may have just rendered the background into
        // oldBitmap_.
        screenBitmap_ = *oldBitmap_;
        progress_ = reverse_ ? 100 : 0;
        SyncDisplay();
    }
    update();
    // No stepping has begun yet, so OnStart gets the live bitmaps without competing with the timer
    // thread. What it changes in them shows from the next rendered frame.
    DoStart(*newBitmap_, *oldBitmap_);
}

void TCustomTransitionView::AnimateTransition() {
    // Starts the exact-timing measurement here, so time spent in OnStart or in a manual pause is
    // not counted as elapsed.
    lastTick_ = Tick();
    if (threaded_ && StartTimer()) return;
    // No timer (not threaded, or it could not start): step in a message-pumping loop.
    RunLoop();
}

// Steps on the calling thread and returns only when the run ends, is interrupted or turns manual.
// Handlers run during each wait and may stop, restart or delete the control, so its state is
// checked again after every wait.
void TCustomTransitionView::RunLoop() {
    QPointer<TCustomTransitionView> self(this);
    // If a handler stops this transition and starts another, the numbers differ and this loop
    // leaves without finishing the newer one.
    const std::uint64_t gen = generation_;
    for (;;) {
        const bool more = NextStep();
        if (!more || manual_ || stopping_ || !busy_ || gen != generation_) break;
        // Wait Delay ms, handling the application's messages meanwhile.
        const int delay = delay_;
        if (delay > 0) {
            QEventLoop loop;
            QTimer::singleShot(delay, Qt::PreciseTimer, &loop, &QEventLoop::quit);
            loop.exec();
        } else {
            QCoreApplication::processEvents();
        }
        if (!self) return;  // destroyed by a handler while we waited
        if (manual_ || stopping_ || !busy_ || gen != generation_) break;
    }
    // A transition switched to manual stays busy, because the host now drives it and ends it with
    // StopTransition.
    if (busy_ && gen == generation_ && (stopping_ || !manual_)) FinishTransition();
}

// Moves the progress by one step and returns whether more remain. With exact timing, a Step of 4,
// a Delay of 40 and 100 ms elapsed give 4 * 100 / 40 = 10. With the plain defaults, 25 steps lead
// from 0 to 100.
bool TCustomTransitionView::NextStep() {
    int step = step_;
    const std::uint32_t now = Tick();
    const int delay = delay_;
    // With exact timing the step is scaled by the time actually elapsed. A Delay of 0 cannot scale,
    // so the plain Step is used and the transition still ends.
    if (exactTiming_ && delay != 0)
        step = std::max(0, MulDiv(step_, static_cast<std::int32_t>(now - lastTick_), delay));
    lastTick_ = now;
    // The end is tested before adding, so a very large scaled step cannot overflow the sum. At 98
    // a step of 4 lands on 100; in reverse, at 3 it lands on 0.
    const int p = progress_;
    if (!reverse_)
        SetProgress(p >= 100 - step ? 100 : p + step);
    else
        SetProgress(step >= p ? 0 : p - step);
    return reverse_ ? progress_ != 0 : progress_ != 100;
}

// Renders a frame only when the clamped value really changes during a transition. Reaching either
// end here does not finish the transition; that is left to the stepping code or, in manual mode,
// to StopTransition.
void TCustomTransitionView::SetProgress(int value) {
    value = std::clamp(value, 0, 100);
    if (!busy_ || value == progress_) return;
    progress_ = value;
    RenderFrame();
    if (tl_steppingThread) {
        // The stepping thread never touches the window: the window thread paints on this message.
        QCoreApplication::postEvent(this, new TransitionEvent(kProgressEvent, generation_, value));
        return;
    }
    // repaint draws at once, so the frame is visible before OnProgress runs and before the loop
    // waits.
    if (isVisible()) repaint(ScreenRect());
    DoProgress();
}

void TCustomTransitionView::RenderFrame() {
    std::lock_guard lock(frameLock_);
    // The transition may have been finished by the time the lock is obtained; without both bitmaps
    // there is nothing to draw.
    if (!oldBitmap_ || !newBitmap_) return;
    TBitmap32& screen = screenBitmap_;
    TBitmap32& fresh = *newBitmap_;
    const int W = oldBitmap_->Width(), H = oldBitmap_->Height();
    // Each frame starts from a full copy of the old picture, so it depends only on the progress
    // and not on earlier frames. That is what lets the progress move backwards or jump.
    screen = *oldBitmap_;
    DoBeforeNewFrame(fresh, screen);
    // Read once, so that the branch and the effect agree on one value. At 0 the copy of the old
    // picture is already the right frame.
    const int P = progress_;
    if (P == 100)
        screen = fresh;
    else if (P != 0) {
        const int style = style_;
        if (style == 0)
            DoCustomDraw(fresh, screen);
        else {
            int X, Y;
            ProgressExtent(W, H, P, X, Y);
            TransitionEffects[style - 1].Proc(screen, fresh, W, H, X, Y, P);
            // Removes any clip the effect left behind, so the OnAfterNewFrame handler can draw on
            // the whole bitmap.
            screen.RemoveClip();
        }
    }
    DoAfterNewFrame(fresh, screen);
    // Comes last, so the painted image includes what the handlers drew.
    SyncDisplay();
}

void TCustomTransitionView::FinishTransition() {
    // Cleared before the events are raised, so an OnComplete handler finds the control idle and
    // can start the next transition.
    busy_ = false;
    ++generation_;  // anything still queued for this transition is stale from now on
    {
        std::lock_guard lock(frameLock_);
        newBitmap_.reset();
        oldBitmap_.reset();
    }
    if (destroying_) return;
    if (!stopping_) DoComplete();
    DoStop();
}

void TCustomTransitionView::StopTransition() {
    if (!busy_ || stopping_) return;
    // Blocks re-entry from handlers and tells FinishTransition to skip OnComplete. It is reset on
    // both the normal and the failing path, as otherwise later stops would be ignored.
    stopping_ = true;
    try {
        // The thread is stopped before FinishTransition releases the bitmaps it renders into.
        StopTimer();
        FinishTransition();
    } catch (...) {
        stopping_ = false;
        throw;
    }
    stopping_ = false;
}

void TCustomTransitionView::ClearScreen() {
    // Refused during a transition, which is still rendering into this bitmap.
    if (busy_) return;
    {
        std::lock_guard lock(frameLock_);
        if (screenBitmap_.Empty()) return;
        screenBitmap_.Clear();
        display_ = QImage();
        workRect_ = QRect();
        screenRect_ = QRect();
    }
    update();
}

// ---- the timer ----------------------------------------------------------------------------------

bool TCustomTransitionView::StartTimer() {
    if (timerRunning_) return true;
    StopTimer();  // joins a thread that ended on its own
    int delay = delay_;
    if (kTimerMaxPeriod < delay) delay = kTimerMaxPeriod;
    timerResolution_ = delay / 10;
    if (timerResolution_ < kTimerMinPeriod) {
        timerResolution_ = kTimerMinPeriod;
        if (delay < kTimerMinPeriod) delay = kTimerMinPeriod;
    }
    // Stored back so that NextStep scales by the same period the thread sleeps.
    delay_ = delay;
    if (delay == 0) return false;
    timerStop_ = false;
    timerRunning_ = true;
    try {
        // The thread keeps the generation it was started for, which ties its completion message to
        // this transition.
        timer_ = std::thread(&TCustomTransitionView::TimerThread, this, generation_.load(), delay);
    } catch (const std::system_error&) {
        timerRunning_ = false;
        return false;  // no thread: the caller falls back to the loop
    }
    return true;
}

void TCustomTransitionView::TimerThread(std::uint64_t generation, int period) {
    tl_steppingThread = true;
    // Sleeping to absolute deadlines keeps render time from adding to the period: with 40 ms and a
    // 15 ms frame, the thread waits about 25 ms.
    auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(period);
    for (;;) {
        {
            std::unique_lock lk(timerMutex_);
            // Wakes at the deadline or as soon as StopTimer sets the flag, so stopping does not
            // have to wait out a long delay.
            timerWake_.wait_until(lk, next, [this] { return timerStop_.load(); });
        }
        if (timerStop_) break;
        next += std::chrono::milliseconds(period);
        const auto now = std::chrono::steady_clock::now();
        // Missed deadlines are dropped instead of being replayed as a burst of steps.
        if (next < now) next = now;  // far behind: exact timing makes up with a larger step
        bool more;
        try {
            more = NextStep();
        } catch (...) {
            more = false;  // an effect that fails ends the transition instead of the program
        }
        if (!more) {
            // Cleared before posting, so the window thread can already start a new timer when it
            // handles the message. StartTimer joins this thread first.
            timerRunning_ = false;
            QCoreApplication::postEvent(this, new TransitionEvent(kCompleteEvent, generation, 100));
            break;
        }
    }
    timerRunning_ = false;
}

// Callers must not hold frameLock_: the thread needs it to complete its frame, and the join would
// then wait forever.
void TCustomTransitionView::StopTimer() {
    if (timer_.joinable()) {
        {
            // Setting the flag under the mutex closes the gap between the thread's check and its
            // sleep, where the wake-up could otherwise be lost.
            std::lock_guard lk(timerMutex_);
            timerStop_ = true;
        }
        timerWake_.notify_all();
        // A render handler may stop the transition from the stepping thread itself. A thread
        // cannot join itself, so it is detached and leaves its loop after the current step.
        if (std::this_thread::get_id() != timer_.get_id())
            timer_.join();  // waits for a frame the thread may still be rendering
        else
            timer_.detach();
        timerRunning_ = false;
    }
    std::lock_guard lock(frameLock_);
}

// ---- layout and painting ------------------------------------------------------------------------

void TCustomTransitionView::CalcScreenRect() {
    std::lock_guard lock(frameLock_);
    const int CW = width() - 2 * frameWidth_;
    const int CH = height() - 2 * frameWidth_;
    int a = workRect_.width(), b = workRect_.height();
    // Without Stretch, proportional sizing only shrinks: a picture that already fits keeps its own
    // size.
    if (proportional_ && a > 0 && b > 0 && (stretch_ || CW < a || CH < b)) {
        if (static_cast<double>(CH) / b > static_cast<double>(CW) / a) {
            b = MulDiv(b, CW, a);
            a = CW;
        } else {
            a = MulDiv(a, CH, b);
            b = CH;
        }
    } else if (stretch_) {
        a = CW;
        b = CH;
    }
    QRect r(0, 0, a, b);
    if (center_)
        r.translate(frameWidth_ + (CW - a) / 2, frameWidth_ + (CH - b) / 2);
    else
        r.translate(frameWidth_, frameWidth_);
    screenRect_ = r;
    // The old side shows the background beneath the picture, so it must follow when the picture
    // moves or changes size.
    if (oldFromBackground_ && oldBitmap_) RenderOldBackground();
}

void TCustomTransitionView::RenderOldBackground() {
    // CalcScreenRect calls this with the lock already held, which is one reason the mutex is
    // recursive.
    std::lock_guard lock(frameLock_);
    if (!oldBitmap_) return;
    const QRect sr = screenRect_;
    if (sr.width() <= 0 || sr.height() <= 0) {
        oldBitmap_->Fill(ToPixel(color_));
    } else {
        // Exactly the background that lies under the picture's place, squeezed to the work size.
        QImage tmp(sr.size(), QImage::Format_RGB32);
        tmp.fill(color_);
        {
            QPainter p(&tmp);
            // Shifts widget coordinates so the picture's corner falls on the image's origin. With
            // screenRect_ at (20, 10), widget pixel (20, 10) lands on (0, 0), and the tiles line
            // up with those painted around the picture.
            p.translate(-sr.left(), -sr.top());
            PaintBackground(p, rect());
        }
        TBitmap32 bg;
        bg.Assign(tmp);
        Str(*oldBitmap_, 0, 0, oldBitmap_->Width(), oldBitmap_->Height(), bg, 0, 0, bg.Width(), bg.Height());
    }
    // With no timer running in manual mode, the frame is rendered again here so the new background
    // shows through.
    if (busy_ && manual_ && !stopping_) RenderFrame();
}

void TCustomTransitionView::SyncDisplay() {
    screenBitmap_.CopyToImage(display_);  // into the same buffer every frame
}

void TCustomTransitionView::PaintBackground(QPainter& canvas, const QRect& rect) {
    if (rect.isEmpty()) return;
    const QImage& g = bgPicture_;
    if (g.isNull() || g.width() == 0 || g.height() == 0 || bgMode_ == bmNone) {
        canvas.fillRect(rect, color_);
        return;
    }
    canvas.save();
    switch (bgMode_) {
    case bmTiled: {
        QRect box = canvas.hasClipping() ? canvas.clipBoundingRect().toAlignedRect() & rect : rect;
        canvas.setClipRect(rect, Qt::IntersectClip);
        // Moves back to the tile edge at or before the area to paint, so only visible tiles are
        // drawn and the pattern stays anchored to rect. For 50-pixel tiles from 0 and an area
        // starting at 130, drawing begins at 130 - 30 = 100.
        const int left = box.left() - ((box.left() - rect.left()) % g.width());
        const int top = box.top() - ((box.top() - rect.top()) % g.height());
        for (int y = top; y <= box.bottom(); y += g.height())
            for (int x = left; x <= box.right(); x += g.width()) canvas.drawImage(x, y, g);
        break;
    }
    case bmStretched: canvas.drawImage(rect, g); break;
    case bmCentered: {
        const QRect img((rect.width() - g.width()) / 2, (rect.height() - g.height()) / 2, g.width(), g.height());
        canvas.drawImage(img.topLeft(), g);
        // Excludes the image from the fill, so the colour covers only what surrounds it. An image
        // larger than rect gets negative offsets and loses its edges evenly.
        canvas.setClipRegion(QRegion(rect) - QRegion(img), Qt::IntersectClip);
        canvas.fillRect(rect, color_);
        break;
    }
    default: canvas.fillRect(rect, color_);
    }
    canvas.restore();
}

void TCustomTransitionView::DrawFrameImage(QPainter& canvas) {
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);  // nearest pixel
    canvas.drawImage(screenRect_, display_, display_.rect());
}

void TCustomTransitionView::PaintScreen(QPainter& canvas) {
    std::lock_guard lock(frameLock_);
    if (screenBitmap_.Empty()) {
        PaintBackground(canvas, rect());
        return;
    }
    if (!screenRect_.isEmpty()) DrawFrameImage(canvas);
    QRect frame = screenRect_;
    if (frameWidth_ > 0) {
        // Grows to the outer edge of the frame. A 100 x 80 picture with a frame of 5 gives 110 x
        // 90; the top and bottom bands take the full width, and the side bands only the 80 rows
        // between them.
        frame.adjust(-frameWidth_, -frameWidth_, frameWidth_, frameWidth_);
        // The frame takes exactly the FrameWidth band around the picture.
        const int f = frameWidth_;
        canvas.fillRect(QRect(frame.left(), frame.top(), frame.width(), f), frameColor_);
        canvas.fillRect(QRect(frame.left(), frame.bottom() - f + 1, frame.width(), f), frameColor_);
        canvas.fillRect(QRect(frame.left(), frame.top() + f, f, frame.height() - 2 * f), frameColor_);
        canvas.fillRect(QRect(frame.right() - f + 1, frame.top() + f, f, frame.height() - 2 * f), frameColor_);
    }
    canvas.save();
    // Cuts out the picture and its frame, so the background is painted around them without flicker
    // or overdrawing.
    canvas.setClipRegion(QRegion(rect()) - QRegion(frame));
    PaintBackground(canvas, rect());
    canvas.restore();
}

void TCustomTransitionView::paintEvent(QPaintEvent* e) {
    std::lock_guard lock(frameLock_);
    QPainter p(this);
    // True for the typical animation update, which covers only the picture. A region reaching
    // beyond it needs the frame and background too, since Qt erases nothing beforehand.
    if (!screenBitmap_.Empty() && screenRect_.contains(e->rect()))
        DrawFrameImage(p);  // only the picture needs painting: no layout work
    else
        PaintScreen(p);
}

// The handlers below run the host's events (and, through a new frame, its drawing events) under the
// program's guard: an error of the host's goes no further than its report.

void TCustomTransitionView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    safely([this] {
        CalcScreenRect();
        if (!screenBitmap_.Empty()) update();
    });
}

void TCustomTransitionView::mouseDoubleClickEvent(QMouseEvent* e) {
    QWidget::mouseDoubleClickEvent(e);
    safely([this] {
        if (OnDblClick) OnDblClick(this);
    });
}

void TCustomTransitionView::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    safely([this] {
        if (OnMouseEnter) OnMouseEnter(this);
    });
}

void TCustomTransitionView::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    safely([this] {
        if (OnMouseLeave) OnMouseLeave(this);
    });
}

bool TCustomTransitionView::event(QEvent* e) {
    if (e->type() == kCompleteEvent || e->type() == kProgressEvent) {
        auto* te = static_cast<TransitionEvent*>(e);
        // A message of a transition that was stopped or replaced meanwhile is ignored.
        if (!busy_ || te->generation != generation_) return true;
        safely([this, e] {
            if (e->type() == kProgressEvent) {
                update(ScreenRect());
                DoProgress();
            } else {
                // Joins the finished thread before FinishTransition raises OnComplete, whose
                // handler may start a new one.
                StopTimer();
                FinishTransition();
            }
        });
        return true;
    }
    return QWidget::event(e);
}

// ---- events -------------------------------------------------------------------------------------

void TCustomTransitionView::DoChange() {
    if (OnChange) OnChange(this);
}
void TCustomTransitionView::DoProgress() {
    if (OnProgress) OnProgress(this);
}
void TCustomTransitionView::DoCustomDraw(TBitmap32& pic, TBitmap32& scr) {
    if (OnCustomDraw) OnCustomDraw(this, pic, scr);
}
void TCustomTransitionView::DoBeforeNewFrame(TBitmap32& pic, TBitmap32& scr) {
    if (OnBeforeNewFrame) OnBeforeNewFrame(this, pic, scr);
}
void TCustomTransitionView::DoAfterNewFrame(TBitmap32& pic, TBitmap32& scr) {
    if (OnAfterNewFrame) OnAfterNewFrame(this, pic, scr);
}
void TCustomTransitionView::DoComplete() {
    if (OnComplete) OnComplete(this);
}
void TCustomTransitionView::DoStart(TBitmap32& pic, TBitmap32& scr) {
    if (OnStart) OnStart(this, pic, scr);
}
void TCustomTransitionView::DoStop() {
    if (OnStop) OnStop(this);
}

}  // namespace slidora
