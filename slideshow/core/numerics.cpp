/*
 * Provides the random stream and the rounding rules of the pixel arithmetic. Draws share one
 * atomic seed, so the same seed and order of calls repeat the same numbers. MulDiv rounds halves
 * away from zero, DRound rounds them to even and DTrunc drops the fraction, so they are not
 * interchangeable.
 */
#include "slideshow/core/numerics.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace slidora {

namespace {
std::atomic<std::uint32_t> g_seed{0};
}

std::int32_t Random(std::int32_t n) {
    // Advance atomically so that draws from the timer thread and the window thread never tear the seed.
    std::uint32_t old = g_seed.load(std::memory_order_relaxed);
    std::uint32_t next;
    do {
        // A failed exchange reloads old with the current seed, so next must be recomputed on each
        // pass.
        next = NextSeed(old);
    } while (!g_seed.compare_exchange_weak(old, next, std::memory_order_relaxed));
    return RangeFromSeed(next, n);
}

std::uint32_t RandSeed() { return g_seed.load(std::memory_order_relaxed); }
void SetRandSeed(std::uint32_t seed) { g_seed.store(seed, std::memory_order_relaxed); }

void Randomize() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    SetRandSeed(static_cast<std::uint32_t>(ms) ^ static_cast<std::uint32_t>(ms >> 32));
}

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0) return -1;
    const std::int64_t p = static_cast<std::int64_t>(a) * b;
    std::int64_t q = p / c;
    const std::int64_t r = p % c;
    // Round halves away from zero: compare twice the remainder with the divisor.
    const std::int64_t ar = r < 0 ? -r : r;
    const std::int64_t ac = c < 0 ? -static_cast<std::int64_t>(c) : c;
    // 5 / 2 gives 3 and -5 / 2 gives -3.
    if (2 * ar >= ac) q += ((p < 0) != (c < 0)) ? -1 : 1;
    if (q > std::numeric_limits<std::int32_t>::max() || q < std::numeric_limits<std::int32_t>::min()) return -1;
    return static_cast<std::int32_t>(q);
}

std::int32_t DRound(double x) {
    // Floor keeps d in [0, 1) for negative x too: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    const double f = std::floor(x);
    const double d = x - f;
    double r;
    if (d > 0.5)
        r = f + 1.0;
    else if (d < 0.5)
        r = f;
    else
        r = (std::fmod(f, 2.0) == 0.0) ? f : f + 1.0;
    return static_cast<std::int32_t>(r);
}

std::int32_t DTrunc(double x) { return static_cast<std::int32_t>(std::trunc(x)); }

}  // namespace slidora
