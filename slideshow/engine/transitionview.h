// The transition control: shows one picture and changes to the next through an animated transition.
//
// The host sets the properties and Picture, then calls StartTransition. It hears of the change through
// OnStart, any number of OnProgress, then OnComplete and OnStop (or only OnStop after a stop). A new
// Picture may be set as soon as OnStart has fired.
//
// Threads: with Threaded on (and Manual off) a timer thread of the control steps the transition. It
// only renders, under FrameLock, into the work bitmaps and posts progress and completion events to
// the control; painting, OnProgress, OnComplete and OnStop run on the window thread. OnBeforeNewFrame,
// OnAfterNewFrame and OnCustomDraw run on the thread that steps.
//
// Errors: an event that fails inside StartTransition or StopTransition goes on to their caller. One
// that fails where the control runs it from its own messages and handlers (the end of a run, a double
// click, a resize) is reported by the program's guard (guard.h) and goes no further.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include "slideshow/core/bitmap32.h"

namespace slidora {

using TShowStyle = std::uint8_t;  // 0 = custom drawing, 1 ... 176 = TransitionEffects[n - 1]

enum TBackgroundMode { bmNone = 0, bmTiled = 1, bmStretched = 2, bmCentered = 3 };

class TCustomTransitionView : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TCustomTransitionView* Sender)>;
    using TCustomDrawEvent = std::function<void(TCustomTransitionView* Sender, TBitmap32& Picture, TBitmap32& Screen)>;

    explicit TCustomTransitionView(QWidget* parent = nullptr);
    ~TCustomTransitionView() override;

    // ---- properties ----
    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture);
    bool IsPictureEmpty() const { return picture_.isNull() || picture_.width() == 0 || picture_.height() == 0; }
    const QImage& BgPicture() const { return bgPicture_; }
    void SetBgPicture(const QImage& picture);
    TBackgroundMode BgMode() const { return bgMode_; }
    void SetBgMode(TBackgroundMode mode);
    QColor Color() const { return color_; }
    void SetColor(const QColor& c);
    QColor FrameColor() const { return frameColor_; }
    void SetFrameColor(const QColor& c);
    int FrameWidth() const { return frameWidth_; }
    void SetFrameWidth(int w);
    bool Center() const { return center_; }
    void SetCenter(bool v);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v);
    bool Proportional() const { return proportional_; }
    void SetProportional(bool v);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    bool OverDraw() const { return overDraw_; }
    void SetOverDraw(bool v) { overDraw_ = v; }
    bool Threaded() const { return threaded_; }
    void SetThreaded(bool v) { threaded_ = v; }
    bool Manual() const { return manual_; }
    void SetManual(bool v);
    bool Reverse() const { return reverse_; }
    void SetReverse(bool v) { reverse_ = v; }
    bool ExactTiming() const { return exactTiming_; }
    void SetExactTiming(bool v) { exactTiming_ = v; }
    TShowStyle Style() const { return style_; }
    void SetStyle(int v);
    QString StyleName() const;
    void SetStyleName(const QString& name);
    int Step() const { return step_; }
    void SetStep(int v);
    int Delay() const { return delay_; }
    void SetDelay(int v) { delay_ = static_cast<std::uint16_t>(v); }

    // ---- run-time state ----
    bool Busy() const { return busy_; }
    int Progress() const { return progress_; }
    void SetProgress(int value);
    bool Stopping() const { return stopping_; }
    bool OldFromBackground() const { return oldFromBackground_; }
    QRect WorkRect() const;
    QRect ScreenRect() const;
    bool TimerRunning() const { return timerRunning_; }
    // A copy of the frame on screen (empty before the first transition).
    TBitmap32 ScreenSnapshot() const;

    // ---- operations ----
    virtual void PaintBackground(QPainter& canvas, const QRect& rect);
    virtual void PaintScreen(QPainter& canvas);
    virtual void StartTransition();
    virtual void StopTransition();
    virtual void ClearScreen();
    int GetStyleNames(QStringList& strings) const;
    // With auto-size: the size the control takes for its picture (unchanged when it has none).
    bool CanAutoSize(int& newWidth, int& newHeight) const;

    // ---- events ----
    TNotifyEvent OnChange, OnProgress, OnComplete, OnStop, OnMouseEnter, OnMouseLeave, OnDblClick;
    TCustomDrawEvent OnStart, OnCustomDraw, OnBeforeNewFrame, OnAfterNewFrame;

protected:
    virtual void DoChange();
    virtual void DoProgress();
    virtual void DoCustomDraw(TBitmap32& picture, TBitmap32& screen);
    virtual void DoBeforeNewFrame(TBitmap32& picture, TBitmap32& screen);
    virtual void DoAfterNewFrame(TBitmap32& picture, TBitmap32& screen);
    virtual void DoComplete();
    virtual void DoStart(TBitmap32& picture, TBitmap32& screen);
    virtual void DoStop();

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    bool event(QEvent* e) override;

private:
    void PrepareTransition();
    void AnimateTransition();
    void RunLoop();
    bool NextStep();
    void RenderFrame();
    void FinishTransition();
    bool StartTimer();
    void StopTimer();
    void TimerThread(std::uint64_t generation, int period);
    void CalcScreenRect();
    void RenderOldBackground();
    void SyncDisplay();  // mirrors ScreenBitmap into the top-down image that painting uses
    void DrawFrameImage(QPainter& canvas);
    void ApplyAutoSize();
    std::uint32_t Tick() const;

    QImage picture_;
    QImage bgPicture_;
    TBackgroundMode bgMode_ = bmTiled;
    QColor color_;
    QColor frameColor_;
    int frameWidth_ = 0;
    bool center_ = false;
    bool stretch_ = false;
    bool proportional_ = false;
    bool autoSize_ = false;
    std::atomic<bool> overDraw_{true};
    std::atomic<bool> threaded_{true};
    std::atomic<bool> manual_{false};
    std::atomic<bool> reverse_{false};
    std::atomic<bool> exactTiming_{false};
    std::atomic<int> style_{51};
    std::atomic<int> step_{4};
    std::atomic<int> delay_{40};

    std::atomic<bool> busy_{false};
    std::atomic<int> progress_{0};
    std::atomic<bool> stopping_{false};
    bool destroying_ = false;
    bool oldFromBackground_ = false;
    std::atomic<std::uint64_t> generation_{0};

    // Guarded by frameLock_:
    TBitmap32 screenBitmap_;
    std::unique_ptr<TBitmap32> oldBitmap_;
    std::unique_ptr<TBitmap32> newBitmap_;
    QImage display_;
    QRect workRect_;
    QRect screenRect_;
    mutable std::recursive_mutex frameLock_;

    // Timer thread.
    std::thread timer_;
    std::atomic<bool> timerRunning_{false};
    std::atomic<bool> timerStop_{false};
    std::mutex timerMutex_;
    std::condition_variable timerWake_;
    int timerResolution_ = 0;
    std::atomic<std::uint32_t> lastTick_{0};
    std::int64_t clockStart_ = 0;
};

class TTransitionView : public TCustomTransitionView {
    Q_OBJECT
public:
    using TCustomTransitionView::TCustomTransitionView;
};

}  // namespace slidora
