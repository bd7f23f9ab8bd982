#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>

#include "slideshow/core/effects.h"
#include "slideshow/core/numerics.h"
#include "slideshow/engine/transitionview.h"
#include "tests/support/testsupport.h"

using namespace slidora;

namespace {

QImage Solid(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Records the events of a control in order.
struct Recorder {
    QStringList events;
    QList<int> progress;
    explicit Recorder(TCustomTransitionView& v) {
        v.OnStart = [this](TCustomTransitionView*, TBitmap32&, TBitmap32&) { events << "start"; };
        v.OnProgress = [this](TCustomTransitionView* s) {
            events << "progress";
            progress << s->Progress();
        };
        v.OnComplete = [this](TCustomTransitionView*) { events << "complete"; };
        v.OnStop = [this](TCustomTransitionView*) { events << "stop"; };
    }
};

// Pumps events until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& cond, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return cond();
}

}  // namespace

TEST(TransitionView, PropertySettersClampAndIgnore) {
    TTransitionView v;
    EXPECT_EQ(v.Style(), 51);
    EXPECT_EQ(v.Step(), 4);
    EXPECT_EQ(v.Delay(), 40);
    EXPECT_TRUE(v.OverDraw() && v.Threaded() && !v.Manual() && !v.Reverse() && !v.ExactTiming());
    EXPECT_EQ(v.BgMode(), bmTiled);
    struct {
        int in, out;
    } steps[] = {{0, 1}, {1, 1}, {100, 100}, {101, 99}, {65535, 99}, {65536, 1}};
    for (auto s : steps) {
        v.SetStep(s.in);
        EXPECT_EQ(v.Step(), s.out) << s.in;
    }
    v.SetStyle(177);
    EXPECT_EQ(v.Style(), 51);
    v.SetStyleName("EXPAND FROM RIGHT");
    EXPECT_EQ(v.Style(), 1);
    v.SetStyleName("Expand from bottom");
    EXPECT_EQ(v.Style(), 18);  // never 33
    v.SetStyle(33);
    EXPECT_EQ(v.StyleName(), "Expand from bottom");
    v.SetStyleName("custom");
    EXPECT_EQ(v.Style(), 0);
    EXPECT_EQ(v.StyleName(), "Custom");
    v.SetStyleName("nonsense");
    EXPECT_EQ(v.Style(), 0);
    QStringList names{"x"};
    EXPECT_EQ(v.GetStyleNames(names), 176);
    EXPECT_EQ(names.size(), 177);
    EXPECT_EQ(names[1], "Expand from right");
}

TEST(TransitionView, ManualModeEventsInOrderAndFrames) {
    TTransitionView v;
    v.resize(200, 100);
    v.SetManual(true);
    v.SetStyle(0);  // custom drawing without a handler: the starting frame until 100
    Recorder rec(v);
    v.SetPicture(Solid(40, 20, Qt::white));
    v.SetColor(Qt::black);
    v.StartTransition();
    ASSERT_TRUE(v.Busy());
    EXPECT_EQ(rec.events, QStringList{"start"});
    EXPECT_EQ(v.ScreenSnapshot().Pixel(5, 5), 0u);  // the starting frame, from the black background
    v.SetProgress(30);
    v.SetProgress(30);  // unchanged: nothing
    EXPECT_EQ(v.ScreenSnapshot().Pixel(5, 5), 0u);
    v.SetProgress(100);
    EXPECT_EQ(v.ScreenSnapshot().Pixel(5, 5), 0xffffffu);
    EXPECT_EQ(rec.events, (QStringList{"start", "progress", "progress"}));
    EXPECT_EQ(rec.progress, (QList<int>{30, 100}));
    EXPECT_TRUE(v.Busy());  // a manual transition stays running until the host stops it
    v.StopTransition();
    EXPECT_FALSE(v.Busy());
    EXPECT_EQ(rec.events, (QStringList{"start", "progress", "progress", "stop"}));
    EXPECT_EQ(v.ScreenSnapshot().Pixel(5, 5), 0xffffffu);  // the screen keeps the last frame
    v.StopTransition();                                    // idle: nothing
    EXPECT_EQ(rec.events.size(), 4);
}

TEST(TransitionView, ReverseAndOverDraw) {
    TTransitionView v;
    v.resize(100, 100);
    v.SetManual(true);
    v.SetReverse(true);
    v.SetPicture(Solid(10, 10, Qt::red));
    v.StartTransition();
    EXPECT_EQ(v.Progress(), 100);
    v.SetProgress(0);
    v.StopTransition();
    EXPECT_TRUE(v.OldFromBackground());
    // Reverse ends at 0, where the frame is the starting frame (background colour).
    const std::uint32_t bg = v.ScreenSnapshot().Pixel(0, 0);
    EXPECT_NE(bg, PixelFromRgb(255, 0, 0));

    v.SetReverse(false);
    v.StartTransition();
    v.SetProgress(100);
    v.StopTransition();
    // Same size and OverDraw: the next transition starts from the picture on screen.
    v.SetPicture(Solid(10, 10, Qt::blue));
    v.StartTransition();
    EXPECT_FALSE(v.OldFromBackground());
    EXPECT_EQ(v.ScreenSnapshot().Pixel(3, 3), PixelFromRgb(255, 0, 0));
    v.StopTransition();
    // A different size starts from the background.
    v.SetPicture(Solid(12, 10, Qt::green));
    v.StartTransition();
    EXPECT_TRUE(v.OldFromBackground());
    EXPECT_EQ(v.ScreenSnapshot().Pixel(3, 3), bg);
    v.StopTransition();
}

TEST(TransitionView, ThreadedRunCompletesWithEventsInOrder) {
    TTransitionView v;
    v.resize(120, 80);
    v.SetStep(10);
    v.SetDelay(5);
    v.SetExactTiming(true);
    Recorder rec(v);
    std::atomic<int> frames{0};
    v.OnAfterNewFrame = [&](TCustomTransitionView*, TBitmap32&, TBitmap32&) { ++frames; };
    v.SetPicture(Solid(60, 40, Qt::white));
    v.StartTransition();
    EXPECT_TRUE(v.TimerRunning() || !v.Busy());
    ASSERT_TRUE(WaitFor([&] { return !v.Busy(); }));
    ASSERT_GE(rec.events.size(), 3);
    EXPECT_EQ(rec.events.first(), "start");
    EXPECT_EQ(rec.events.mid(rec.events.size() - 2), (QStringList{"complete", "stop"}));
    for (int i = 1; i < rec.events.size() - 2; ++i) EXPECT_EQ(rec.events[i], "progress");
    EXPECT_EQ(rec.progress.last(), 100);
    EXPECT_TRUE(std::is_sorted(rec.progress.begin(), rec.progress.end()));
    EXPECT_GT(frames.load(), 0);
    EXPECT_EQ(v.ScreenSnapshot().Pixel(1, 1), 0xffffffu);
}

TEST(TransitionView, StopFiresOnlyStopAndLateMessagesAreIgnored) {
    TTransitionView v;
    v.resize(120, 80);
    v.SetStep(1);
    v.SetDelay(1);
    Recorder rec(v);
    v.SetPicture(Solid(60, 40, Qt::white));
    v.StartTransition();
    QThread::msleep(30);  // let the stepping thread queue some progress messages
    v.StopTransition();
    const int afterStop = rec.events.size();
    EXPECT_EQ(rec.events.last(), "stop");
    EXPECT_FALSE(rec.events.contains("complete"));
    // Messages queued before the stop reach the control afterwards and must change nothing.
    WaitFor([] { return false; }, 50);
    EXPECT_EQ(rec.events.size(), afterStop);
    EXPECT_FALSE(v.Busy());
}

TEST(TransitionView, CompletionOfAReplacedTransitionIsIgnored) {
    TTransitionView v;
    v.resize(80, 80);
    v.SetStep(100);
    v.SetDelay(1);
    Recorder rec(v);
    // Counts the control's own messages as they are delivered (completion is QEvent::User + 1).
    struct MessageCounter : QObject {
        int completions = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == static_cast<QEvent::Type>(QEvent::User + 1)) ++completions;
            return false;
        }
    } counter;
    v.installEventFilter(&counter);

    v.SetPicture(Solid(40, 40, Qt::white));
    v.StartTransition();
    // The stepping thread reaches the end and posts its completion; no event is handled meanwhile,
    // so nobody has acted on it yet. The thread clears TimerRunning just before it posts, and the
    // stop below joins it, so the message is in the queue once the stop returns.
    QElapsedTimer t;
    t.start();
    while (v.TimerRunning() && t.elapsed() < 30000) QThread::msleep(1);
    ASSERT_FALSE(v.TimerRunning()) << "the stepping thread never finished";
    EXPECT_TRUE(v.Busy());
    EXPECT_EQ(counter.completions, 0);
    v.StopTransition();
    v.SetManual(true);
    v.SetPicture(Solid(40, 40, Qt::red));
    v.StartTransition();                     // a new transition, held at its start by manual mode
    QCoreApplication::sendPostedEvents(&v);  // now the old messages arrive
    EXPECT_EQ(counter.completions, 1);       // the old completion did arrive ...
    EXPECT_TRUE(v.Busy());                   // ... and was ignored
    EXPECT_EQ(rec.events, (QStringList{"start", "stop", "start"}));
    v.StopTransition();
    v.removeEventFilter(&counter);
}

// The host's events that the control runs from its own messages and handlers go no further than
// the program's report when they fail: a failing end of a threaded run leaves the control idle and
// ready for the next one, a failing double click leaves it as it was.
TEST(TransitionView, FailingHostEventsAreReportedNotPassedToQt) {
    TTransitionView v;
    v.resize(80, 80);
    v.SetStep(50);
    v.SetDelay(1);
    v.SetPicture(Solid(40, 40, Qt::white));
    lx::test::ScriptedMessages msgs;
    const QString report = "Hiba történt a kép megjelenítése közben !!!";

    v.OnStop = [](TCustomTransitionView*) { throw std::runtime_error("stop failed"); };
    msgs.expect(lx::MsgKind::Error, report);
    v.StartTransition();
    ASSERT_TRUE(WaitFor([&] { return !v.Busy() && msgs.pending() == 0; }));
    EXPECT_EQ(msgs.shown().size(), 1u);
    v.OnStop = nullptr;
    v.StartTransition();
    EXPECT_TRUE(WaitFor([&] { return !v.Busy(); }));

    v.OnDblClick = [](TCustomTransitionView*) { throw std::bad_alloc(); };
    msgs.expect(lx::MsgKind::Error, "Nincs elég memória a kép megjelenítéséhez !!!");
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(&v, &dbl);
    EXPECT_EQ(msgs.pending(), 0);
    EXPECT_EQ(msgs.shown().size(), 2u);
}

TEST(TransitionView, LoopModeAndZeroDelayStillEnd) {
    for (bool threaded : {false, true}) {
        TTransitionView v;
        v.resize(50, 50);
        v.SetThreaded(threaded);
        v.SetExactTiming(true);
        v.SetDelay(0);
        Recorder rec(v);
        v.SetPicture(Solid(20, 20, Qt::white));
        v.StartTransition();
        ASSERT_TRUE(WaitFor([&] { return !v.Busy(); }, 10000)) << threaded;
        EXPECT_EQ(rec.events.last(), "stop");
        EXPECT_TRUE(rec.events.contains("complete"));
    }
}

TEST(TransitionView, LayoutFitsCentresAndPaintsTheGreyFrame) {
    TTransitionView v;
    v.resize(200, 100);
    v.SetColor(Qt::black);
    v.SetFrameColor(Qt::gray);
    v.SetFrameWidth(1);
    v.SetCenter(true);
    v.SetProportional(true);
    v.SetManual(true);
    v.SetPicture(Solid(50, 20, Qt::white));
    v.StartTransition();
    v.SetProgress(100);
    // Smaller than the control: own size, centred inside the frame.
    EXPECT_EQ(v.ScreenRect(), QRect(1 + (198 - 50) / 2, 1 + (98 - 20) / 2, 50, 20));
    QImage canvas(200, 100, QImage::Format_RGB32);
    canvas.fill(Qt::red);
    {
        QPainter p(&canvas);
        v.PaintScreen(p);
    }
    const QRect sr = v.ScreenRect();
    const QRgb grey = QColor(Qt::gray).rgb();
    EXPECT_EQ(canvas.pixel(sr.left() - 1, sr.top() - 1), grey);
    EXPECT_EQ(canvas.pixel(sr.right() + 1, sr.bottom() + 1), grey);
    EXPECT_EQ(canvas.pixel(sr.center().x(), sr.top() - 1), grey);
    EXPECT_EQ(canvas.pixel(sr.left() - 1, sr.center().y()), grey);
    EXPECT_EQ(canvas.pixel(sr.left(), sr.top()), QColor(Qt::white).rgb());
    EXPECT_EQ(canvas.pixel(sr.left() - 2, sr.top()), QColor(Qt::black).rgb());  // background beyond the frame
    EXPECT_EQ(canvas.pixel(0, 0), QColor(Qt::black).rgb());
    // Larger than the control: shrunk to fit with the aspect ratio kept.
    v.StopTransition();
    v.SetPicture(Solid(400, 100, Qt::white));
    v.StartTransition();
    EXPECT_EQ(v.ScreenRect().width(), 198);
    EXPECT_EQ(v.ScreenRect().height(), MulDiv(100, 198, 400));
    v.StopTransition();
}

TEST(TransitionView, BackgroundModesAndTheStartingFrameUnderThePicture) {
    // A 3 x 2 tile: left column red, the rest blue.
    QImage tile(3, 2, QImage::Format_RGB32);
    tile.fill(Qt::blue);
    tile.setPixel(0, 0, QColor(Qt::red).rgb());
    tile.setPixel(0, 1, QColor(Qt::red).rgb());
    const QRgb red = QColor(Qt::red).rgb(), blue = QColor(Qt::blue).rgb(), black = QColor(Qt::black).rgb();
    TTransitionView v;
    v.resize(10, 6);
    v.SetColor(Qt::black);
    v.SetBgPicture(tile);
    auto paint = [&] {
        QImage canvas(10, 6, QImage::Format_RGB32);
        canvas.fill(Qt::green);
        QPainter p(&canvas);
        v.PaintScreen(p);  // nothing on screen yet: all background
        return canvas;
    };
    QImage tiled = paint();  // tiles anchored at the top-left corner
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 6; ++y) ASSERT_EQ(tiled.pixel(x, y), x % 3 == 0 ? red : blue) << x << "," << y;
    v.SetBgMode(bmCentered);  // at ((10 - 3) div 2, (6 - 2) div 2), the rest in Color
    QImage centred = paint();
    EXPECT_EQ(centred.pixel(3, 2), red);
    EXPECT_EQ(centred.pixel(4, 3), blue);
    EXPECT_EQ(centred.pixel(2, 2), black);
    EXPECT_EQ(centred.pixel(6, 2), black);
    EXPECT_EQ(centred.pixel(0, 0), black);
    v.SetBgMode(bmNone);
    EXPECT_EQ(paint().pixel(0, 0), black);

    // The starting frame from the background is exactly the background under the picture's place.
    v.SetBgMode(bmTiled);
    v.SetCenter(true);
    v.SetManual(true);
    v.SetPicture(Solid(4, 2, Qt::white));
    v.StartTransition();
    ASSERT_TRUE(v.OldFromBackground());
    const QRect sr = v.ScreenRect();
    EXPECT_EQ(sr, QRect(3, 2, 4, 2));
    const TBitmap32 start = v.ScreenSnapshot();
    for (int x = 0; x < 4; ++x) EXPECT_EQ(start.Pixel(x, 0) | 0xff000000u, (sr.left() + x) % 3 == 0 ? red : blue) << x;
    v.StopTransition();
}

TEST(TransitionView, StartStopStress) {
    // Starting, stopping and replacing transitions in quick succession while the stepping thread
    // renders: run under ThreadSanitizer and AddressSanitizer as well.
    TTransitionView v;
    v.resize(160, 120);
    v.SetDelay(1);
    v.SetStep(2);
    int stops = 0;
    v.OnStop = [&](TCustomTransitionView*) { ++stops; };
    const QImage a = Solid(160, 120, Qt::white), b = Solid(160, 120, Qt::darkBlue);
    int started = 0;
    for (int i = 0; i < 150; ++i) {
        v.SetStyle(1 + (i * 37) % 176);
        v.SetPicture(i % 2 ? a : b);
        v.StartTransition();
        ++started;
        if (i % 3 == 0) QThread::usleep(static_cast<unsigned>(500 + (i % 7) * 300));
        if (i % 5 == 0) QCoreApplication::processEvents();
        v.StopTransition();
        if (i % 10 == 0) v.SetManual(i % 20 == 0);
    }
    v.SetManual(false);
    EXPECT_FALSE(v.Busy());
    EXPECT_EQ(stops, started);
}
