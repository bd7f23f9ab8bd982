// Pixel transitions: effects that work on the pixels of the 32-bit bitmaps directly (cross-fade,
// channel-by-channel cross-fade, random dissolve by pixels, rows or columns, zoom-and-pixelate, and
// the four pivots of the whole new picture about a corner).
//
// Pixels are 4 bytes (blue, green, red, unused); rows are stored bottom row first, so "memory order"
// is the bottom row first, each row left to right. The blends move the blue, green and red bytes only
// and never touch the fourth byte; the dissolves copy whole pixels.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "slideshow/core/blit.h"
#include "slideshow/core/effect_procs.h"
#include "slideshow/core/fxhelpers.h"
#include "slideshow/core/numerics.h"

namespace slidora {

namespace {

// The part both bitmaps and the stated size have in common: the effects never reach past it.
int CommonWidth(const TBitmap32& Screen, const TBitmap32& Image, int W) {
    return std::max(0, std::min({W, Screen.Width(), Image.Width()}));
}
int CommonHeight(const TBitmap32& Screen, const TBitmap32& Image, int H) {
    return std::max(0, std::min({H, Screen.Height(), Image.Height()}));
}

}  // namespace

// ---- cross-fade -----------------------------------------------------------------------------------

void Fade(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    BlendRect(Screen, Image, Progress, 0, 0, W, H);
}
SLIDORA_REGISTER_EFFECT(119, Fade);

// ---- pivots: the new picture turns into place about a corner -------------------------------------
// The angle runs from a right angle at progress 0 to none at 100.

void PivotFromTopLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    RotateImage(Screen, Image, -1, -1, (100 - Progress) * std::numbers::pi / 200);
}
SLIDORA_REGISTER_EFFECT(120, PivotFromTopLeft);

void PivotFromBottomLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    RotateImage(Screen, Image, -1, H, (Progress - 100) * std::numbers::pi / 200);
}
SLIDORA_REGISTER_EFFECT(121, PivotFromBottomLeft);

void PivotFromTopRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    RotateImage(Screen, Image, W, -1, (Progress - 100) * std::numbers::pi / 200);
}
SLIDORA_REGISTER_EFFECT(122, PivotFromTopRight);

void PivotFromBottomRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    RotateImage(Screen, Image, W, H, (100 - Progress) * std::numbers::pi / 200);
}
SLIDORA_REGISTER_EFFECT(123, PivotFromBottomRight);

// ---- pixelate -------------------------------------------------------------------------------------

// The view zooms into the centre of the starting frame, so it turns into ever coarser blocks,
// cross-fades to the new picture at the coarsest point (41 ... 59) and zooms back out of the new
// picture. The central rectangle (xs, ys, sw, sh) is what fills the view.
void Pixelate(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const TBitmap32* source = &Screen;
    int k, x, y;
    if (Progress <= 50) {
        k = 180 - MulDiv(Progress, 82, 50);
        x = X;
        y = Y;
    } else {
        k = MulDiv(Progress - 100, 82, 50) + 180;
        x = W - X;
        y = H - Y;
        source = &Image;
    }
    const int xs = MulDiv(x, k, 100);
    const int ys = MulDiv(y, k, 100);
    const int sw = std::max(W - 2 * xs, 2);
    const int sh = std::max(H - 2 * ys, 2);

    if (Progress >= 41 && Progress <= 59) {
        BlendRect(Screen, Image, 5 * Progress - 200, xs, ys, sw, sh);
        source = &Screen;
    }

    // On a picture at most four pixels wide (high) the two-pixel minimum can put the source rectangle
    // partly outside the picture; on one a single pixel wide the frames would then never show the new
    // picture. Keep the source inside. Larger pictures never reach this.
    const int srcW = std::min(sw, W);
    const int srcH = std::min(sh, H);
    const int srcX = std::max(0, std::min(xs, W - srcW));
    const int srcY = std::max(0, std::min(ys, H - srcH));
    Str(Screen, -2 * xs, -2 * ys, W + 4 * xs, H + 4 * ys, *source, srcX, srcY, srcW, srcH);
}
SLIDORA_REGISTER_EFFECT(168, Pixelate);

// ---- random dissolves (seeded: what has appeared stays) -------------------------------------------
// Each pixel, row or column draws exactly one number per frame from the transition's fixed seed, in
// the same order every frame.

void Dissolve(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int w = CommonWidth(Screen, Image, W), h = CommonHeight(Screen, Image, H);
    TRandomGen rng(Image.Handle());
    for (int y = h - 1; y >= 0; --y) {  // memory order: bottom row first
        std::uint32_t* s = Screen.ScanLine(y);
        const std::uint32_t* n = Image.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            // A mask rather than a branch: the outcome is random, so a branch would mispredict.
            const std::uint32_t take = 0u - static_cast<std::uint32_t>(rng.Random(100) < Progress);
            s[x] = (n[x] & take) | (s[x] & ~take);
        }
    }
}
SLIDORA_REGISTER_EFFECT(169, Dissolve);

void RandomBarsHorizontal(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int w = CommonWidth(Screen, Image, W), h = CommonHeight(Screen, Image, H);
    TRandomGen rng(Image.Handle());
    for (int y = h - 1; y >= 0; --y)  // bottom row first
        if (rng.Random(100) < Progress)
            std::memcpy(Screen.ScanLine(y), Image.ScanLine(y), sizeof(std::uint32_t) * static_cast<size_t>(w));
}
SLIDORA_REGISTER_EFFECT(170, RandomBarsHorizontal);

void RandomBarsVertical(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int w = CommonWidth(Screen, Image, W), h = CommonHeight(Screen, Image, H);
    TRandomGen rng(Image.Handle());
    // Draw the columns' numbers first, left to right, then copy row by row (kinder to the cache).
    std::vector<std::uint8_t> take(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) take[static_cast<size_t>(x)] = rng.Random(100) < Progress;
    for (int y = 0; y < h; ++y) {
        std::uint32_t* s = Screen.ScanLine(y);
        const std::uint32_t* n = Image.ScanLine(y);
        for (int x = 0; x < w; ++x) s[x] = take[static_cast<size_t>(x)] ? n[x] : s[x];
    }
}
SLIDORA_REGISTER_EFFECT(171, RandomBarsVertical);

// ---- channel mix ----------------------------------------------------------------------------------

// The new picture's channels replace the old ones one at a time (a third of the progress each), in
// an order drawn from the transition's fixed seed. Channel indices are byte positions in the pixel:
// 0 blue, 1 green, 2 red.
void ChannelMix(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    TRandomGen rng(Image.Handle());
    const int c1 = rng.Random(3);
    int c2;
    do c2 = rng.Random(3);
    while (c2 == c1);
    const int c3 = 3 - c1 - c2;

    int copied[2];
    int ncopied = 0;
    int blended, w;
    if (Progress <= 33) {
        w = MulDiv(256, Progress, 33);
        blended = c1;
    } else if (Progress <= 66) {
        w = MulDiv(256, Progress - 33, 33);
        copied[ncopied++] = c1;
        blended = c2;
    } else {
        w = MulDiv(256, Progress - 66, 33);
        copied[ncopied++] = c1;
        copied[ncopied++] = c2;
        blended = c3;
    }

    const int cw = CommonWidth(Screen, Image, W), ch = CommonHeight(Screen, Image, H);
    for (int y = 0; y < ch; ++y) {
        auto* s = reinterpret_cast<std::uint8_t*>(Screen.ScanLine(y));
        const auto* n = reinterpret_cast<const std::uint8_t*>(Image.ScanLine(y));
        for (int x = 0; x < cw; ++x, s += 4, n += 4) {
            for (int i = 0; i < ncopied; ++i) s[copied[i]] = n[copied[i]];
            s[blended] = BlendByte(s[blended], n[blended], w);
        }
    }
}
SLIDORA_REGISTER_EFFECT(172, ChannelMix);

}  // namespace slidora
