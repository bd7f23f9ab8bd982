// Helpers for the strip, cell and pixel effect tests: coordinate-coded pictures, running an effect the
// way the engine does, and pixel masks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "slideshow/core/bitmap32.h"
#include "slideshow/core/effects.h"
#include "slideshow/core/numerics.h"

namespace fxb {

using slidora::TBitmap32;

// Tags in the fourth byte that tell the starting frame from the new picture.
constexpr std::uint32_t kOldTag = 0x01;
constexpr std::uint32_t kNewTag = 0x02;

// A pixel that names its own place: x in the low 12 bits, y in the next 12, the tag in the fourth byte.
constexpr std::uint32_t Code(int x, int y, std::uint32_t tag) {
    return (tag << 24) | (static_cast<std::uint32_t>(y & 0xFFF) << 12) | static_cast<std::uint32_t>(x & 0xFFF);
}
constexpr int CodeX(std::uint32_t c) { return static_cast<int>(c & 0xFFF); }
constexpr int CodeY(std::uint32_t c) { return static_cast<int>((c >> 12) & 0xFFF); }
constexpr std::uint32_t CodeTag(std::uint32_t c) { return c >> 24; }

inline TBitmap32 CodedPicture(int w, int h, std::uint32_t tag) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, Code(x, y, tag));
    return b;
}

// The progress in pixels as the engine hands it to an effect: the longer side is exact.
inline void ProgressXY(int W, int H, int P, int& X, int& Y) { slidora::ProgressExtent(W, H, P, X, Y); }

// Draws one frame of `style` onto `screen` (which holds the starting frame).
inline void RunEffect(int style, TBitmap32& screen, const TBitmap32& image, int P) {
    int X = 0, Y = 0;
    ProgressXY(screen.Width(), screen.Height(), P, X, Y);
    slidora::TransitionEffects[style - 1].Proc(screen, image, screen.Width(), screen.Height(), X, Y, P);
}

// One frame from coded pictures: starting frame tagged old, new picture tagged new.
struct Frame {
    TBitmap32 screen;
    TBitmap32 image;
};
inline Frame CodedFrame(int style, int w, int h, int P, std::uint32_t handle = 0x5EED1234u) {
    Frame f{CodedPicture(w, h, kOldTag), CodedPicture(w, h, kNewTag)};
    f.image.SetHandle(handle);
    RunEffect(style, f.screen, f.image, P);
    return f;
}

// Mask of a frame drawn by whole-pixel copies: '#' where the pixel is the new picture's own pixel,
// '.' where it is the starting frame's, '?' for anything else (a misplaced or mixed pixel).
inline std::string CopyMask(const Frame& f) {
    std::string s;
    for (int y = 0; y < f.screen.Height(); ++y) {
        for (int x = 0; x < f.screen.Width(); ++x) {
            const std::uint32_t p = f.screen.Pixel(x, y);
            s += p == Code(x, y, kNewTag) ? '#' : p == Code(x, y, kOldTag) ? '.' : '?';
        }
        s += '\n';
    }
    return s;
}

inline std::string MaskOf(int w, int h, const std::function<bool(int, int)>& isNew) {
    std::string s;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) s += isNew(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// Share of new pixels in a copy mask.
inline double NewShare(const std::string& mask) {
    long news = 0, all = 0;
    for (char c : mask)
        if (c != '\n') {
            ++all;
            news += c == '#';
        }
    return all ? static_cast<double>(news) / all : 0.0;
}

// The program's random sequence written out on its own: seed := seed * 134775813 + 1, result the high
// 32 bits of seed * n.
class RefRandom {
public:
    explicit RefRandom(std::uint32_t seed) : seed_(seed) {}
    int Next(int n) {
        seed_ = seed_ * 134775813u + 1u;
        return static_cast<int>((static_cast<std::uint64_t>(seed_) * static_cast<std::uint32_t>(n)) >> 32);
    }

private:
    std::uint32_t seed_;
};

// Styles of the two families.
inline std::vector<int> StripStyles() {
    std::vector<int> v;
    for (int s = 60; s <= 68; ++s) v.push_back(s);
    for (int s = 71; s <= 79; ++s) v.push_back(s);
    for (int s = 86; s <= 109; ++s) v.push_back(s);
    for (int s = 124; s <= 128; ++s) v.push_back(s);
    for (int s = 137; s <= 143; ++s) v.push_back(s);
    for (int s = 146; s <= 149; ++s) v.push_back(s);
    return v;
}
inline std::vector<int> PixelStyles() { return {119, 120, 121, 122, 123, 168, 169, 170, 171, 172}; }

}  // namespace fxb
