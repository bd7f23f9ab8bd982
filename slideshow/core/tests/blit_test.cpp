#include <gtest/gtest.h>

#include "slideshow/core/bitmap32.h"
#include "slideshow/core/blit.h"

using namespace slidora;

namespace {
// A bitmap whose pixel (x, y) holds y * 100 + x + 1, so every copied pixel tells where it came from.
TBitmap32 Numbered(int w, int h) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, static_cast<std::uint32_t>(y * 100 + x + 1));
    return b;
}
std::vector<std::uint32_t> Row(const TBitmap32& b, int y) { return {b.ScanLine(y), b.ScanLine(y) + b.Width()}; }
using V = std::vector<std::uint32_t>;
}  // namespace

TEST(Bitmap32, RowsAreStoredBottomRowFirst) {
    TBitmap32 b = Numbered(3, 2);
    EXPECT_EQ(b.Bits()[0], 101u);  // memory starts with the bottom row
    EXPECT_EQ(b.Bits()[3], 1u);
    EXPECT_EQ(b.ScanLine(0), b.Bits() + 3);
    const QImage img = b.ToImage();
    EXPECT_EQ(img.pixel(0, 0) & 0xffffffu, 1u);
    EXPECT_EQ(img.pixel(2, 1) & 0xffffffu, 103u);
    TBitmap32 back;
    back.Assign(img);
    EXPECT_EQ(Row(back, 0), Row(b, 0));
    EXPECT_EQ(Row(back, 1), Row(b, 1));
    // Copies get a handle of their own; assignment keeps the target's.
    TBitmap32 copy(b);
    EXPECT_NE(copy.Handle(), b.Handle());
    const auto h = back.Handle();
    back = b;
    EXPECT_EQ(back.Handle(), h);
}

// The engine mirrors every frame into one picture: its buffer is reused, not made anew per frame.
TEST(Bitmap32, CopyToImageReusesThePictureBuffer) {
    TBitmap32 b = Numbered(64, 48);
    QImage shown;
    b.CopyToImage(shown);
    ASSERT_EQ(shown.size(), QSize(64, 48));
    const uchar* buffer = shown.constBits();
    b.SetPixel(5, 7, 0x123456u);
    b.CopyToImage(shown);
    EXPECT_EQ(shown.constBits(), buffer);
    EXPECT_EQ(shown.pixel(5, 7), 0xff123456u);
    EXPECT_EQ(shown.pixel(63, 47), 0xff000000u | (47 * 100 + 63 + 1));

    // A copy still held elsewhere keeps its pixels; another size gets a new picture.
    const QImage held = shown;
    b.SetPixel(5, 7, 0x654321u);
    b.CopyToImage(shown);
    EXPECT_EQ(held.pixel(5, 7), 0xff123456u);
    EXPECT_EQ(shown.pixel(5, 7), 0xff654321u);
    Numbered(10, 4).CopyToImage(shown);
    EXPECT_EQ(shown.size(), QSize(10, 4));
    TBitmap32().CopyToImage(shown);
    EXPECT_TRUE(shown.isNull());
}

TEST(Bitmap32, AssignShowsBackgroundThroughTransparency) {
    QImage img(2, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(255, 0, 0, 255));
    img.setPixel(1, 0, qRgba(0, 0, 0, 0));
    TBitmap32 b;
    b.Assign(img, PixelFromRgb(0, 0, 255));
    EXPECT_EQ(b.Pixel(0, 0), PixelFromRgb(255, 0, 0));
    EXPECT_EQ(b.Pixel(1, 0), PixelFromRgb(0, 0, 255));
}

TEST(Blt, CopiesBlocksAndDropsWhatFallsOutside) {
    const TBitmap32 src = Numbered(4, 3);
    TBitmap32 dst(4, 3, 0);
    Blt(dst, 2, 1, 4, 4, src, 0, 0);  // only a 2 x 2 part fits
    EXPECT_EQ(Row(dst, 0), (V{0, 0, 0, 0}));
    EXPECT_EQ(Row(dst, 1), (V{0, 0, 1, 2}));
    EXPECT_EQ(Row(dst, 2), (V{0, 0, 101, 102}));
    TBitmap32 d2(4, 3, 0);
    Blt(d2, -1, 0, 4, 3, src, 0, 0);  // negative destination: source shifts along
    EXPECT_EQ(Row(d2, 0), (V{2, 3, 4, 0}));
    TBitmap32 d3(4, 3, 0);
    Blt(d3, 0, 0, 4, 3, src, 2, -1);  // source outside: those pixels are not drawn
    EXPECT_EQ(Row(d3, 0), (V{0, 0, 0, 0}));
    EXPECT_EQ(Row(d3, 1), (V{3, 4, 0, 0}));
}

TEST(Blt, ScreenMoveReadsBeforeWriting) {
    // Moves in all four directions within one bitmap equal a move from a separate copy.
    const TBitmap32 orig = Numbered(5, 4);
    for (auto [dx, dy, sx, sy] :
         std::vector<std::array<int, 4>>{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}, {1, 1, 0, 0}}) {
        TBitmap32 self = orig;
        Blt(self, dx, dy, 4, 3, self, sx, sy);
        TBitmap32 ref = orig;
        Blt(ref, dx, dy, 4, 3, orig, sx, sy);
        for (int y = 0; y < 4; ++y) ASSERT_EQ(Row(self, y), Row(ref, y)) << dx << dy << sx << sy;
    }
}

TEST(Blt, RespectsTheClipRegion) {
    const TBitmap32 src = Numbered(4, 2);
    TBitmap32 dst(4, 2, 0);
    {
        ClipScope clip(dst, TRegion::Rect(1, 0, 3, 1) | TRegion::Rect(0, 1, 1, 2));
        Blt(dst, 0, 0, 4, 2, src, 0, 0);
    }
    EXPECT_EQ(dst.ClipRegion(), nullptr);
    EXPECT_EQ(Row(dst, 0), (V{0, 2, 3, 0}));
    EXPECT_EQ(Row(dst, 1), (V{101, 0, 0, 0}));
    TBitmap32 d2(4, 2, 0);
    d2.ExcludeClipRect(1, 0, 3, 2);
    Blt(d2, 0, 0, 4, 2, src, 0, 0);
    EXPECT_EQ(Row(d2, 0), (V{1, 0, 0, 4}));
}

TEST(Str, NearestPixelShrinkEnlargeAndMirror) {
    const TBitmap32 src = Numbered(4, 1);
    TBitmap32 dst(8, 1, 0);
    Str(dst, 0, 0, 8, 1, src, 0, 0, 4, 1);  // enlarge x2
    EXPECT_EQ(Row(dst, 0), (V{1, 1, 2, 2, 3, 3, 4, 4}));
    dst.Fill(0);
    Str(dst, 0, 0, 2, 1, src, 0, 0, 4, 1);  // shrink: centres of pairs -> 2nd and 4th
    EXPECT_EQ(Row(dst, 0), (V{2, 4, 0, 0, 0, 0, 0, 0}));
    dst.Fill(0);
    Str(dst, 5, 0, -4, 1, src, 0, 0, 4, 1);  // mirrored: covers 2 ... 5, column 5 gets the first
    EXPECT_EQ(Row(dst, 0), (V{0, 0, 4, 3, 2, 1, 0, 0}));
    dst.Fill(0);
    Str(dst, 0, 0, 4, 1, src, 3, 0, -4, 1);  // mirrored source
    EXPECT_EQ(Row(dst, 0), (V{4, 3, 2, 1, 0, 0, 0, 0}));
    dst.Fill(0);
    Str(dst, -2, 0, 8, 1, src, 0, 0, 4, 1);  // partly off the left edge
    EXPECT_EQ(Row(dst, 0), (V{2, 2, 3, 3, 4, 4, 0, 0}));
    dst.Fill(0);
    Str(dst, 0, 0, 8, 1, src, 2, 0, 4, 1);  // source partly outside: not drawn there
    EXPECT_EQ(Row(dst, 0), (V{3, 3, 4, 4, 0, 0, 0, 0}));
    // Vertical mirror: rows reversed.
    const TBitmap32 col = Numbered(1, 3);
    TBitmap32 d2(1, 3, 0);
    Str(d2, 0, 2, 1, -3, col, 0, 0, 1, 3);
    EXPECT_EQ(d2.Pixel(0, 0), 201u);
    EXPECT_EQ(d2.Pixel(0, 2), 1u);
}

TEST(Str, ScreenStretchReadsBeforeWriting) {
    const TBitmap32 orig = Numbered(6, 6);
    TBitmap32 self = orig;
    Str(self, 0, 0, 6, 6, self, 1, 1, 3, 3);  // zoom into the middle, in place
    TBitmap32 ref = orig;
    Str(ref, 0, 0, 6, 6, orig, 1, 1, 3, 3);
    for (int y = 0; y < 6; ++y) ASSERT_EQ(Row(self, y), Row(ref, y));
    EXPECT_EQ(self.Pixel(5, 5), orig.Pixel(3, 3));
}

TEST(ClipAndCopy, CopiesOnlyInsideTheRegionAndLeavesNoClip) {
    const TBitmap32 img = Numbered(4, 3);
    TBitmap32 scr(4, 3, 0);
    ClipAndCopy(scr, img, TRegion::Rect(-5, 1, 2, 50));
    EXPECT_EQ(Row(scr, 0), (V{0, 0, 0, 0}));
    EXPECT_EQ(Row(scr, 1), (V{101, 102, 0, 0}));
    EXPECT_EQ(Row(scr, 2), (V{201, 202, 0, 0}));
    EXPECT_EQ(scr.ClipRegion(), nullptr);
}
