// Slidora with camera photos: the time to read a 24-megapixel JPEG for the show (decoded at the
// smallest scale that covers a 1920 x 1080 screen and brought down to fit it) against the full-size
// decode the show used before, and at either size what the start of a transition (the control's
// work bitmaps) and one transition frame cost.
//
// Usage: slidora_load_bench [repetitions, default 5]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QTemporaryDir>

#include "bench/support/benchfigure.h"
#include "platform/jpeg/jpeg.h"
#include "slideshow/app/form950.h"
#include "slideshow/core/bitmap32.h"
#include "slideshow/core/effects.h"
#include "slideshow/core/numerics.h"
#include "slideshow/engine/transitionview.h"

using namespace slidora;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// Best frame time of the cross-fade and a pivot at progress 50 between two pictures of this size.
double frameMs(const QImage& picture) {
    TBitmap32 oldPic(picture.width(), picture.height(), 0x202020u), newPic, screen;
    newPic.Assign(picture);
    const int W = newPic.Width(), H = newPic.Height();
    int X, Y;
    ProgressExtent(W, H, 50, X, Y);
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        screen = oldPic;
        const auto t = Clock::now();
        TransitionEffects[119 - 1].Proc(screen, newPic, W, H, X, Y, 50);
        TransitionEffects[120 - 1].Proc(screen, newPic, W, H, X, Y, 50);
        best = std::min(best, msSince(t) / 2);
    }
    return best;
}

// Median time of starting a transition to this picture (held at its start), as the show does it.
double startMs(const QImage& picture) {
    TTransitionView view;
    view.resize(1920, 1080);
    view.SetManual(true);
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        view.SetPicture(picture);
        const auto t = Clock::now();
        view.StartTransition();
        times.push_back(msSince(t));
        view.StopTransition();
    }
    return median(times);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir tmp;
    const QString big = tmp.filePath("big24mp.jpg");
    {
        const auto src = lx::jpeg::decodeFile(QStringLiteral(LUMIDEX_FIXTURES_DIR "/photos/DSCN0010.jpg"));
        if (!src.ok()
            || !lx::jpeg::encodeFile(src.image.scaled(6000, 4000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), big,
                                     90)) {
            std::fprintf(stderr, "cannot make the 24-megapixel photo\n");
            return 1;
        }
    }
    const QSize screen(1920, 1080);
    std::vector<double> fitted, full;
    QImage fittedPic, fullPic;
    // Each kind in a run of its own, as a show reads one picture after another.
    for (int i = 0; i < reps; ++i) {
        const auto t = Clock::now();
        fittedPic = TForm950::LoadPictureFile(big, nullptr, screen);
        fitted.push_back(msSince(t));
    }
    for (int i = 0; i < reps; ++i) {
        const auto t = Clock::now();
        fullPic = TForm950::LoadPictureFile(big);
        full.push_back(msSince(t));
    }
    std::printf("24-megapixel JPEG read for the show (median of %d):\n", reps);
    std::printf("  fitted to %dx%d (scaled decode): %8.2f ms -> %dx%d\n", screen.width(), screen.height(),
                median(fitted), fittedPic.width(), fittedPic.height());
    std::printf("  at full size:                     %8.2f ms -> %dx%d\n", median(full), fullPic.width(),
                fullPic.height());
    std::printf("Start of a transition (median of 3):\n");
    std::printf("  at %dx%d: %8.2f ms\n", fittedPic.width(), fittedPic.height(), startMs(fittedPic));
    std::printf("  at %dx%d: %8.2f ms\n", fullPic.width(), fullPic.height(), startMs(fullPic));
    std::printf("One transition frame (fade and pivot, progress 50, best of 3):\n");
    std::printf("  at %dx%d: %8.2f ms\n", fittedPic.width(), fittedPic.height(), frameMs(fittedPic));
    std::printf("  at %dx%d: %8.2f ms\n", fullPic.width(), fullPic.height(), frameMs(fullPic));
    lx::bench::figure("24-megapixel photo read fitted to the screen", median(fitted), "ms", "floor", median(full),
                      "the same photo read at full size (what fitting spares)");
    return 0;
}
