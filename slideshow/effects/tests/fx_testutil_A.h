// Helpers for the effect tests: coordinate-coded pictures and one-frame rendering as the engine does it.
//
// A coded pixel tells where it came from: blue = x mod 256, green = y mod 256, red = a picture mark
// (0x10 for the starting frame, 0xD0 for the new picture) plus x div 256 + 4 * (y div 256), and the
// fourth byte another mark, which copies carry along and shading leaves alone, so every pixel of a
// frame can be classified as "old", "new" or neither.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "slideshow/core/bitmap32.h"
#include "slideshow/core/effects.h"
#include "slideshow/core/numerics.h"

namespace fxtest {

using slidora::TBitmap32;

constexpr int kOldMark = 0x10;
constexpr int kNewMark = 0xD0;
constexpr std::uint32_t kOldTop = 0x5A000000u;
constexpr std::uint32_t kNewTop = 0xA5000000u;

inline std::uint32_t Code(int x, int y, bool isNew) {
    const int red = (isNew ? kNewMark : kOldMark) + (x >> 8) + 4 * (y >> 8);
    return slidora::PixelFromRgb(red, y & 255, x & 255) | (isNew ? kNewTop : kOldTop);
}

inline TBitmap32 Coded(int W, int H, bool isNew) {
    TBitmap32 b(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) b.SetPixel(x, y, Code(x, y, isNew));
    return b;
}

enum class Kind { Old, New, Other };

// By the fourth byte, which copies carry along and shading leaves alone.
inline Kind Classify(std::uint32_t p) {
    const std::uint32_t top = p & 0xFF000000u;
    return top == kOldTop ? Kind::Old : top == kNewTop ? Kind::New : Kind::Other;
}

// The source pixel a frame pixel shows: picture ('O' old, 'N' new) and position in it.
struct Src {
    char pic;
    int x;
    int y;
    friend bool operator==(const Src&, const Src&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Src& s) {
        return os << s.pic << "(" << s.x << ", " << s.y << ")";
    }
};
inline Src N(int x, int y) { return {'N', x, y}; }
inline Src O(int x, int y) { return {'O', x, y}; }

// Decodes an unshaded coded pixel; pic is '?' when it is neither picture's code.
inline Src Decode(std::uint32_t p) {
    const int red = (p >> 16) & 255;
    const std::uint32_t top = p & 0xFF000000u;
    char pic = '?';
    int extra = 0;
    if (red >= kNewMark && red < kNewMark + 16 && top == kNewTop) {
        pic = 'N';
        extra = red - kNewMark;
    } else if (red >= kOldMark && red < kOldMark + 16 && top == kOldTop) {
        pic = 'O';
        extra = red - kOldMark;
    }
    return {pic, static_cast<int>(p & 255) + 256 * (extra & 3), static_cast<int>((p >> 8) & 255) + 256 * (extra >> 2)};
}

// X and Y for progress P as the engine computes them: the longer side exact.
inline void EngineXY(int W, int H, int P, int& X, int& Y) { slidora::ProgressExtent(W, H, P, X, Y); }

// One frame of `style` from the coded starting frame to the coded new picture.
struct Frame {
    TBitmap32 screen;
    TBitmap32 image;
    int X = 0;
    int Y = 0;
    Src at(int x, int y) const { return Decode(screen.Pixel(x, y)); }
    bool isNew(int x, int y) const { return Classify(screen.Pixel(x, y)) == Kind::New; }
    // Share of the frame's pixels that show the new picture.
    double newShare() const {
        long long n = 0;
        for (int y = 0; y < screen.Height(); ++y)
            for (int x = 0; x < screen.Width(); ++x) n += isNew(x, y) ? 1 : 0;
        const long long all = static_cast<long long>(screen.Width()) * screen.Height();
        return all ? static_cast<double>(n) / static_cast<double>(all) : 0.0;
    }
};

// Renders from given pictures (copied), so loops over many frames need not rebuild them.
inline Frame RenderFrom(int style, const TBitmap32& oldPic, const TBitmap32& newPic, int P,
                        std::uint32_t handle = 0x1234560u) {
    Frame f;
    f.screen = oldPic;
    f.image = newPic;
    f.image.SetHandle(handle);
    const int W = oldPic.Width(), H = oldPic.Height();
    EngineXY(W, H, P, f.X, f.Y);
    slidora::TransitionEffects[style - 1].Proc(f.screen, f.image, W, H, f.X, f.Y, P);
    return f;
}

inline Frame Render(int style, int W, int H, int P, std::uint32_t handle = 0x1234560u) {
    return RenderFrom(style, Coded(W, H, false), Coded(W, H, true), P, handle);
}

inline std::string StyleLabel(int style) {
    return std::to_string(style) + " \"" + slidora::TransitionEffects[style - 1].Name + "\"";
}

// At odd and tiny sizes every progress must stay inside both pictures (the sanitizer build checks
// the memory), keep the screen's size, leave it without a clip, leave the new picture as it was, and
// show only pixels of the two pictures.
inline void ExpectSafeAtOddSizes(const std::vector<int>& styles) {
    struct Size {
        int W, H;
        std::vector<int> progress;
    };
    std::vector<int> all;
    for (int p = 1; p <= 99; ++p) all.push_back(p);
    const Size sizes[] = {{1, 1, all}, {3, 2, all}, {2, 3, all},
                          {5, 1, all}, {1, 4, all}, {641, 479, {1, 2, 33, 50, 51, 67, 98, 99}}};
    for (const Size& s : sizes) {
        const TBitmap32 oldPic = Coded(s.W, s.H, false), newPic = Coded(s.W, s.H, true);
        const size_t n = static_cast<size_t>(s.W) * static_cast<size_t>(s.H);
        for (int style : styles)
            for (int P : s.progress) {
                const Frame f = RenderFrom(style, oldPic, newPic, P, P % 2 ? 0x2468ACEu : 0x1357BDFu);
                const std::string where = StyleLabel(style) + " " + std::to_string(s.W) + "x" + std::to_string(s.H)
                                          + " P=" + std::to_string(P);
                ASSERT_EQ(f.screen.Width(), s.W) << where;
                ASSERT_EQ(f.screen.Height(), s.H) << where;
                EXPECT_EQ(f.screen.ClipRegion(), nullptr) << where;
                EXPECT_TRUE(std::equal(f.image.Bits(), f.image.Bits() + n, newPic.Bits())) << where;
                EXPECT_TRUE(std::all_of(f.screen.Bits(), f.screen.Bits() + n, [](std::uint32_t p) {
                    return Classify(p) != Kind::Other;
                })) << where;
            }
    }
}

}  // namespace fxtest
