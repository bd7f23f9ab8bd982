// Frame time of every transition effect at 1920 x 1080, at progress 25, 50 and 75, on one core.
// Prints the table, the ten slowest effects and the median. Styles still drawn by the placeholder
// are marked with '*'. Aim: every effect under 8 ms a frame, the median under 3 ms.
//
// Usage: slidora_effects_bench [repetitions per point, default 5] [width height]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "slideshow/core/effects.h"
#include "slideshow/core/numerics.h"

using namespace slidora;

int main(int argc, char** argv)
{
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int W = argc > 3 ? std::atoi(argv[2]) : 1920;
    const int H = argc > 3 ? std::atoi(argv[3]) : 1080;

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
        double ms[3];
        double worst;
    };
    std::vector<Row> rows;
    const int points[3] = {25, 50, 75};
    for (int s = 1; s <= kEffectCount; ++s) {
        Row r{s, {0, 0, 0}, 0};
        for (int k = 0; k < 3; ++k) {
            const int P = points[k];
            int X, Y;
            ProgressExtent(W, H, P, X, Y);
            double best = 1e9;
            for (int i = 0; i < reps; ++i) {
                screen = oldPic;  // the engine's per-frame reset, not timed
                const auto t0 = std::chrono::steady_clock::now();
                TransitionEffects[s - 1].Proc(screen, newPic, W, H, X, Y, P);
                const auto t1 = std::chrono::steady_clock::now();
                best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
            }
            r.ms[k] = best;
            r.worst = std::max(r.worst, best);
        }
        rows.push_back(r);
    }

    std::printf("Effect frame times at %d x %d (best of %d, ms)   * = placeholder\n", W, H, reps);
    std::printf("%4s  %-58s %8s %8s %8s\n", "#", "name", "P=25", "P=50", "P=75");
    int over = 0, placeholders = 0;
    for (const Row& r : rows) {
        const bool ph = !IsEffectRegistered(r.style);
        placeholders += ph;
        over += r.worst >= 8.0;
        std::printf("%4d%c %-58s %8.2f %8.2f %8.2f%s\n", r.style, ph ? '*' : ' ', TransitionEffects[r.style - 1].Name,
                    r.ms[0], r.ms[1], r.ms[2], r.worst >= 8.0 ? "  > 8 ms" : "");
    }
    std::vector<Row> sorted = rows;
    std::sort(sorted.begin(), sorted.end(), [](const Row& a, const Row& b) { return a.worst > b.worst; });
    std::printf("\nSlowest ten (worst of the three points):\n");
    for (int i = 0; i < 10 && i < static_cast<int>(sorted.size()); ++i)
        std::printf("%4d  %-58s %8.2f ms\n", sorted[i].style, TransitionEffects[sorted[i].style - 1].Name, sorted[i].worst);
    std::vector<double> all;
    for (const Row& r : rows)
        all.insert(all.end(), r.ms, r.ms + 3);
    std::sort(all.begin(), all.end());
    const double median = all.size() % 2 ? all[all.size() / 2] : (all[all.size() / 2 - 1] + all[all.size() / 2]) / 2;
    std::printf("\nMedian frame time: %.2f ms (aim < 3 ms); effects at or over 8 ms: %d; placeholders: %d\n",
                median, over, placeholders);
    return 0;
}
