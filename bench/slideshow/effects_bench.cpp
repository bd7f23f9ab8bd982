// Frame time of every transition effect at 1920 x 1080, at every progress from 1 to 99 (or every
// n-th), on one core. Prints each effect's slowest progress and frame time and its median over the
// whole range, the ten slowest effects and the median of all frames. Styles still drawn by the
// placeholder are marked with '*'. Aim: every effect under 8 ms a frame at every progress, the
// median under 3 ms. Each point is the best of its repetitions; a point at or over 6 ms is measured
// again with five times the repetitions, so that a busy machine's pauses are not taken for the
// effect's cost (the exit code is 1 when a point still reaches 8 ms).
//
// Usage: slidora_effects_bench [repetitions per point, default 3] [width height] [progress step, default 1]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/support/benchfigure.h"
#include "slideshow/core/effects.h"
#include "slideshow/core/numerics.h"

using namespace slidora;

int main(int argc, char** argv) {
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int W = argc > 3 ? std::atoi(argv[2]) : 1920;
    const int H = argc > 3 ? std::atoi(argv[3]) : 1080;
    const int stride = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;

    // Two busy pictures so that no effect can take a shortcut on flat colour.
    TBitmap32 oldPic(W, H), newPic(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            oldPic.SetPixel(x, y, PixelFromRgb(x * 7, y * 3, (x ^ y)));
            newPic.SetPixel(x, y, PixelFromRgb(255 - y, x * 5, (x + y) * 2));
        }
    TBitmap32 screen(W, H);
    SetRandSeed(1);

    struct Row {
        int style;
        double worst = 0;   // slowest frame over the range
        int worstAt = 0;    // at this progress
        double median = 0;  // of the range
    };
    std::vector<Row> rows;
    std::vector<double> all;
    for (int s = 1; s <= kEffectCount; ++s) {
        Row r{s};
        std::vector<double> frames;
        for (int P = 1; P <= 99; P += stride) {
            int X, Y;
            ProgressExtent(W, H, P, X, Y);
            double best = 1e9;
            auto measure = [&](int times) {
                for (int i = 0; i < times; ++i) {
                    screen = oldPic;  // the engine's per-frame reset, not timed
                    const auto t0 = std::chrono::steady_clock::now();
                    TransitionEffects[s - 1].Proc(screen, newPic, W, H, X, Y, P);
                    const auto t1 = std::chrono::steady_clock::now();
                    screen.RemoveClip();
                    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
                }
            };
            measure(reps);
            if (best >= 6.0) measure(5 * reps);
            frames.push_back(best);
            if (best > r.worst) {
                r.worst = best;
                r.worstAt = P;
            }
        }
        all.insert(all.end(), frames.begin(), frames.end());
        std::sort(frames.begin(), frames.end());
        r.median = frames[frames.size() / 2];
        rows.push_back(r);
    }

    std::printf("Effect frame times at %d x %d, progress 1 ... 99 step %d (best of %d per point, ms)   "
                "* = placeholder\n",
                W, H, stride, reps);
    std::printf("%4s  %-58s %8s %6s %8s\n", "#", "name", "slowest", "at P", "median");
    int over = 0, placeholders = 0;
    for (const Row& r : rows) {
        const bool ph = !IsEffectRegistered(r.style);
        placeholders += ph;
        over += r.worst >= 8.0;
        std::printf("%4d%c %-58s %8.2f %6d %8.2f%s\n", r.style, ph ? '*' : ' ', TransitionEffects[r.style - 1].Name,
                    r.worst, r.worstAt, r.median, r.worst >= 8.0 ? "  > 8 ms" : "");
    }
    std::vector<Row> sorted = rows;
    std::sort(sorted.begin(), sorted.end(), [](const Row& a, const Row& b) { return a.worst > b.worst; });
    std::printf("\nSlowest ten (slowest frame over the range):\n");
    for (int i = 0; i < 10 && i < static_cast<int>(sorted.size()); ++i)
        std::printf("%4d  %-58s %8.2f ms at P=%d\n", sorted[i].style, TransitionEffects[sorted[i].style - 1].Name,
                    sorted[i].worst, sorted[i].worstAt);
    std::sort(all.begin(), all.end());
    const double median = all.size() % 2 ? all[all.size() / 2] : (all[all.size() / 2 - 1] + all[all.size() / 2]) / 2;
    std::printf("\nMedian frame time: %.2f ms (aim < 3 ms); effects at or over 8 ms at some progress: %d; "
                "placeholders: %d\n",
                median, over, placeholders);
    lx::bench::figure("transition frame, median", median, "ms", "aim", 3, "1920 x 1080, every effect and progress");
    lx::bench::figure("transition frame, slowest effect", sorted.empty() ? -1 : sorted.front().worst, "ms", "aim", 8,
                      "the slowest frame of the slowest effect");
    return over == 0 ? 0 : 1;
}
