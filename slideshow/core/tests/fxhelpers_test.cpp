#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "slideshow/core/fxhelpers.h"
#include "slideshow/core/numerics.h"

using namespace slidora;

TEST(ComplexRegion, CollectsRectanglesAndBounds) {
    TComplexRegion cr;
    EXPECT_FALSE(cr.CreateRegion().has_value());
    for (int i = 0; i < 1200; ++i)  // past several growth steps
        cr.AddRect(i, 0, i + 1, 1);
    cr.AddRect(-5, 3, 0, 7);
    EXPECT_EQ(cr.Count(), 1201);
    EXPECT_EQ(cr.Bounds(), (TRect{-5, 0, 1200, 7}));
    auto r = cr.CreateRegion();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->Area(), 1200 + 20);
    cr.Clear();
    EXPECT_FALSE(cr.CreateRegion().has_value());
}

TEST(BarRegion, EmptyAtStartAndFullAtEnd) {
    // W = 100, H = 50: bars 2 pixels thick.
    for (int kind : {1, 2, 4, 5}) {
        auto start = BarRegion(0, 0, 100, 50, kind, 0);
        ASSERT_TRUE(start.has_value());  // rectangles were added ...
        EXPECT_TRUE(start->IsEmpty());   // ... but all of them empty
        auto end = BarRegion(200, 0, 100, 50, kind, 0);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(*end & TRegion::Rect(0, 0, 100, 50), TRegion::Rect(0, 0, 100, 50)) << kind;
        auto vend = BarRegion(0, 100, 100, 50, 0, kind);
        EXPECT_EQ(*vend & TRegion::Rect(0, 0, 100, 50), TRegion::Rect(0, 0, 100, 50)) << kind;
    }
    EXPECT_FALSE(BarRegion(50, 50, 100, 50, 0, 0).has_value());
}

TEST(BarRegion, PhasesAndDirections) {
    const TRegion box = TRegion::Rect(0, 0, 100, 50);
    // Kind 1 (from the right), first phase at XP = 30: even bars hold columns 70 ... 99.
    auto r1 = BarRegion(30, 0, 100, 50, 1, 0);
    EXPECT_TRUE(r1->Contains(70, 0) && r1->Contains(99, 1));
    EXPECT_FALSE(r1->Contains(69, 0));
    EXPECT_FALSE(r1->Contains(99, 2));  // odd bar still empty
    // Kind 4 (left then right), second phase at XP = 130: even bars whole, odd bars from the right.
    auto r4 = BarRegion(130, 0, 100, 50, 4, 0);
    EXPECT_TRUE(r4->Contains(0, 0));
    EXPECT_TRUE(r4->Contains(70, 2) && !r4->Contains(69, 2));
    // Kind 3 at XP = 30: odd bars from the left, even bars from the right.
    auto r3 = BarRegion(30, 0, 100, 50, 3, 0);
    EXPECT_TRUE(r3->Contains(0, 2) && r3->Contains(29, 2) && !r3->Contains(30, 2));
    EXPECT_TRUE(r3->Contains(70, 0) && !r3->Contains(0, 0));
    // Half way, every kind covers half of the picture.
    for (int kind : {1, 2, 4, 5})
        EXPECT_NEAR(static_cast<double>((*BarRegion(100, 0, 100, 50, kind, 0) & box).Area()), 2500, 150) << kind;
}

TEST(ShredAndSpeckle, GrowWithProgressAndStayInsideTheSpread) {
    RandSeedScope seed(1);
    const TRegion box = TRegion::Rect(0, 0, 400, 200);
    // From the left at XP = 200: every strip reaches 200 +- 40 columns.
    auto s = ShredRegion(200, 0, 400, 200, 2, 0);
    ASSERT_TRUE(s.has_value());
    for (int y = 0; y < 200; ++y) {
        EXPECT_TRUE(s->Contains(159, y));
        EXPECT_FALSE(s->Contains(241, y));
    }
    // At the end there is no spread: all covered.
    EXPECT_EQ(*ShredRegion(400, 0, 400, 200, 1, 0) & box, box);
    EXPECT_EQ(*ShredRegion(0, 200, 400, 200, 0, 4) & box, box);
    // Speckles: solid part exactly up to XP, scattered cells only in the band ahead of it.
    auto sp = SpeckleRegion(100, 0, 400, 200, 2, 0);
    ASSERT_TRUE(sp.has_value());
    EXPECT_EQ(*sp & TRegion::Rect(0, 0, 100, 200), TRegion::Rect(0, 0, 100, 200));
    EXPECT_TRUE((*sp & TRegion::Rect(140, 0, 400, 200)).IsEmpty());
    EXPECT_FALSE((*sp & TRegion::Rect(100, 0, 140, 200)).IsEmpty());
}

TEST(SweepAndPolygon, Shapes) {
    // One step: the centre and one point, no area.
    EXPECT_TRUE(SweepRegion(50, 50, 40, 1, 0, 1).IsEmpty());
    EXPECT_TRUE(SweepRegion(50, 50, 40, 0, 0, 1).IsEmpty());
    // A half turn clockwise from straight up in 50 steps: the right half of the disc, less one step.
    const double pi = std::numbers::pi;
    const TRegion half = SweepRegion(100, 100, 80, 50, -pi / 2, pi / 2);
    EXPECT_TRUE(half.Contains(150, 99));
    EXPECT_TRUE(half.Contains(150, 120));
    EXPECT_FALSE(half.Contains(60, 100));
    EXPECT_NEAR(static_cast<double>(half.Area()), pi * 80 * 80 / 2, 400);
    EXPECT_EQ(PolygonRegion({0, 0, 4, 0, 0, 4}), TRegion::Polygon({{0, 0}, {4, 0}, {0, 4}}));
    EXPECT_EQ(PolygonRegion({0, 0, 4, 0, 4}), TRegion::Polygon({{0, 0}, {4, 0}, {4, 0}}));
}

TEST(RotatePoints, QuarterTurnIsClockwiseOnScreen) {
    std::vector<TPoint> p{{10, 0}, {0, 10}, {13, 7}};
    RotatePoints(p, 0, 0, std::numbers::pi / 2);
    EXPECT_EQ(p[0], (TPoint{0, 10}));
    EXPECT_EQ(p[1], (TPoint{-10, 0}));
    EXPECT_EQ(p[2], (TPoint{-7, 13}));
    std::vector<TPoint> q{{5, 5}};
    RotatePoints(q, 5, 5, 1.234);
    EXPECT_EQ(q[0], (TPoint{5, 5}));
}

TEST(BlendRect, WeightsAndByteArithmetic) {
    TBitmap32 scr(3, 1), img(3, 1);
    scr.SetPixel(0, 0, PixelFromRgb(200, 100, 10));
    img.SetPixel(0, 0, PixelFromRgb(100, 200, 0));
    scr.SetPixel(1, 0, 0xAA000000u | PixelFromRgb(1, 2, 3));  // fourth byte untouched
    img.SetPixel(1, 0, PixelFromRgb(9, 9, 9));
    scr.SetPixel(2, 0, PixelFromRgb(5, 5, 5));
    TBitmap32 half = scr;
    BlendRect(half, img, 50, 0, 0, 1, 1);
    EXPECT_EQ(half.Pixel(0, 0), PixelFromRgb(150, 150, 5));
    EXPECT_EQ(half.Pixel(1, 0), scr.Pixel(1, 0));  // outside the rectangle
    // Percent 1: w = 3; a byte above the new one drops by at least 1, one below rises by floor.
    TBitmap32 one = scr;
    BlendRect(one, img, 1, 0, 0, 3, 1);
    EXPECT_EQ(one.Pixel(0, 0), PixelFromRgb(198, 101, 9));
    EXPECT_EQ(one.Pixel(1, 0) >> 24, 0xAAu);
    // Percent 100 copies the new picture's colour bytes exactly.
    TBitmap32 full = scr;
    BlendRect(full, img, 100, -10, -10, 100, 100);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(full.Pixel(x, 0) & 0xffffffu, img.Pixel(x, 0)) << x;
    EXPECT_EQ(BlendByte(200, 100, 128), 150);
    EXPECT_EQ(BlendByte(100, 200, 128), 150);
    EXPECT_EQ(BlendByte(110, 100, 3), 109);
}

TEST(Shading, OffsetsAndClamping) {
    EXPECT_EQ(ShadeColumnOffsets(64, 2), (std::vector<int>{-64, 0}));
    EXPECT_EQ(ShadeColumnOffsets(64, 3), (std::vector<int>{-64, 0, -64}));
    EXPECT_TRUE(ShadeColumnOffsets(64, 1).empty());
    EXPECT_TRUE(ShadeColumnOffsets(0, 10).empty());
    // A wide band: darkest at the edges, close to 0 in the middle, one level per step.
    const auto wide = ShadeColumnOffsets(4, 20);
    EXPECT_EQ(wide, (std::vector<int>{-4, -4, -3, -3, -2, -2, -1, -1, 0, 0, -1, -1, -2, -2, -3, -3, -4, -4, -5, -5}));
    // Rows turn down already at row m (unlike columns, which turn after it), so a narrow band of
    // rows only darkens; a wide one is the same cylinder as the columns.
    EXPECT_EQ(ShadeRowOffsets(64, 2), (std::vector<int>{-64, -128}));
    EXPECT_EQ(ShadeRowOffsets(4, 20), wide);

    TBitmap32 b(4, 3, PixelFromRgb(30, 200, 100));
    ShadeColumns(b, 64, 1, 2);
    EXPECT_EQ(b.Pixel(0, 1), PixelFromRgb(30, 200, 100));
    EXPECT_EQ(b.Pixel(1, 1), PixelFromRgb(0, 136, 36));  // clamped at 0
    EXPECT_EQ(b.Pixel(2, 1), PixelFromRgb(30, 200, 100));
    TBitmap32 r(2, 4, PixelFromRgb(100, 100, 100));
    ShadeRows(r, 32, 1, 2);  // rows 2 then 1: the band's bottom row takes the first offset
    EXPECT_EQ(r.Pixel(0, 2), PixelFromRgb(68, 68, 68));
    EXPECT_EQ(r.Pixel(0, 1), PixelFromRgb(36, 36, 36));
    EXPECT_EQ(r.Pixel(0, 0), PixelFromRgb(100, 100, 100));
    ShadeColumns(b, 64, 3, 5);  // partly outside: no crash, inside part shaded
    EXPECT_EQ(b.Pixel(3, 0), PixelFromRgb(0, 136, 36));
}

namespace {
// The turn as a plain walk over the screen, row by row, checking every pixel: what RotateImage must
// draw, whatever order or shortcuts it takes.
void RotateImageByRows(TBitmap32& Screen, const TBitmap32& Image, int PX, int PY, double theta) {
    const int W = std::min(Screen.Width(), Image.Width());
    const int H = std::min(Screen.Height(), Image.Height());
    const std::int32_t S = DTrunc(std::sin(-theta) * 65536.0);
    const std::int32_t C = DTrunc(std::cos(-theta) * 65536.0);
    auto mul = [](std::int32_t a, std::int32_t b) { return std::uint32_t(a) * std::uint32_t(b); };
    for (int y = 0; y < H; ++y) {
        std::uint32_t ax = mul(1 - PX, C) - mul((H - PY) - y, S);
        std::uint32_t ay = mul(1 - PX, S) + mul((H - PY) - y, C);
        for (int x = 0; x < W; ++x) {
            const std::uint32_t sx = std::uint32_t((std::int32_t(ax) >> 16) + PX);
            const std::uint32_t sb = std::uint32_t((std::int32_t(ay) >> 16) + PY);
            if (sx < std::uint32_t(W) && sb < std::uint32_t(H))
                Screen.Bits()[std::size_t(H - 1 - y) * Screen.Width() + x] =
                    Image.Bits()[std::size_t(sb) * Image.Width() + sx];
            ax += std::uint32_t(C);
            ay += std::uint32_t(S);
        }
    }
}
}  // namespace

// RotateImage draws in tiles and skips the checks inside the covered span of each row; every pixel
// must still be the one of the plain walk, at every angle, pivot and size (sizes that are no
// multiple of the tile, pivots far outside, where the 32-bit sums wrap).
TEST(RotateImage, EveryPixelIsThatOfThePlainWalk) {
    for (auto [w, h] : std::vector<std::pair<int, int>>{{200, 130}, {64, 64}, {65, 1}, {1, 70}, {131, 67}}) {
        TBitmap32 img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.SetPixel(x, y, static_cast<std::uint32_t>(y * 1000 + x + 1));
        const std::vector<std::pair<int, int>> pivots{{-1, -1},       {-1, h},     {w, -1},    {w, h},
                                                      {w / 2, h / 3}, {-40000, 5}, {3, 50000}, {70000, -70000}};
        for (auto [px, py] : pivots)
            for (int p = 0; p <= 100; p += 5)
                for (int sign : {1, -1}) {
                    const double theta = sign * (100 - p) * std::numbers::pi / 200;
                    TBitmap32 got(w, h, 7), want(w, h, 7);
                    RotateImage(got, img, px, py, theta);
                    RotateImageByRows(want, img, px, py, theta);
                    ASSERT_TRUE(std::equal(got.Bits(), got.Bits() + w * h, want.Bits()))
                        << w << "x" << h << " pivot " << px << "," << py << " P " << p << " sign " << sign;
                }
    }
}

TEST(RotateImage, ZeroAngleCopiesAndQuarterTurnLeavesUncoveredPixels) {
    TBitmap32 img(8, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) img.SetPixel(x, y, static_cast<std::uint32_t>(y * 100 + x + 1));
    // Angle 0: the mapping's fixed offsets (u = x + 1 - PX, v = H - PY - y) put the picture one
    // pixel to the left and one down, whatever the pivot; the first row and last column keep the frame.
    for (auto [px, py] : std::vector<std::pair<int, int>>{{8, 6}, {-1, -1}, {-1, 6}}) {
        TBitmap32 s(8, 6, 7);
        RotateImage(s, img, px, py, 0.0);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(s.Pixel(x, y), (x + 1 < 8 && y >= 1) ? img.Pixel(x + 1, y - 1) : 7u) << x << "," << y;
    }
    // A right angle about a corner turns the picture away: the starting frame shows.
    TBitmap32 scr2(8, 6, 7);
    RotateImage(scr2, img, -1, -1, std::numbers::pi / 2);
    int kept = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) kept += scr2.Pixel(x, y) == 7;
    EXPECT_GT(kept, 40);
}
