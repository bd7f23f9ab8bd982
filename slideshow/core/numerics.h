// Integer arithmetic and random numbers of the slide-show program.
//
// Effects compute with these helpers only, so that every frame is reproducible:
//   * Random(n)  - the process-wide generator: seed := seed * 134775813 + 1 (mod 2^32), result the high
//                  32 bits of seed * n, so 0 ... n - 1 (Random(0) is 0). Safe to call from any thread.
//   * TRandomGen - the same sequence on a private seed. An effect that needs randomness that stays
//                  fixed for the whole transition ("seeded randomness") makes one per frame from the
//                  new picture's handle:  TRandomGen rng(Image.Handle());  ...  rng.Random(100) < P
//                  It never touches the process-wide seed, so the timer thread and the window thread
//                  do not disturb each other.
//   * MulDiv(a, b, c) - a * b / c with a 64-bit intermediate, halves away from zero; -1 when c is 0
//                  or the result does not fit in 32 bits.
//   * DRound(x)  - nearest integer, halves to the even neighbour. DTrunc(x) - toward zero.
//   * C++'s / and % on int already round toward zero like div and mod.
#pragma once

#include <atomic>
#include <cstdint>

namespace slidora {

// One step of the generator: returns the next seed.
constexpr std::uint32_t NextSeed(std::uint32_t seed) { return seed * 134775813u + 1u; }

// The value Random(n) yields for a seed that has already been advanced. n is taken as an unsigned
// 32-bit multiplier: the product of seed and n is taken unsigned, 64 bits wide, and its high half is the result.
constexpr std::int32_t RangeFromSeed(std::uint32_t seed, std::int32_t n) {
    return static_cast<std::int32_t>((static_cast<std::uint64_t>(seed) * static_cast<std::uint32_t>(n)) >> 32);
}

// A generator with its own seed and the process-wide generator's sequence.
class TRandomGen {
public:
    constexpr explicit TRandomGen(std::uint32_t seed = 0) : seed_(seed) {}
    std::int32_t Random(std::int32_t n) {
        seed_ = NextSeed(seed_);
        return RangeFromSeed(seed_, n);
    }

private:
    std::uint32_t seed_;
};

// Process-wide generator.
std::int32_t Random(std::int32_t n);
std::uint32_t RandSeed();              // save
void SetRandSeed(std::uint32_t seed);  // set / restore
void Randomize();                      // seed from the clock (once at start-up)

// Saves the process-wide seed, sets a new one and restores the saved one when it goes out of scope,
// also when drawing throws.
class RandSeedScope {
public:
    explicit RandSeedScope(std::uint32_t seed) : saved_(RandSeed()) { SetRandSeed(seed); }
    ~RandSeedScope() { SetRandSeed(saved_); }
    RandSeedScope(const RandSeedScope&) = delete;
    RandSeedScope& operator=(const RandSeedScope&) = delete;

private:
    std::uint32_t saved_;
};

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);
std::int32_t DRound(double x);  // halves to even
std::int32_t DTrunc(double x);  // toward zero

}  // namespace slidora
