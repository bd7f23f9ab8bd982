// Gradient shapes, masks, frames, textures and drawings.
#include <gtest/gtest.h>

#include <set>

#include "records/artimg/artimg.h"
#include "records/artimg/tests/artimgtesting.h"

namespace {

using namespace lx::artimg;
using namespace lx::artimg::testing;

struct ShapeCase {
    const char* name;
    int shape, w, h;
    std::vector<int> expected;  // grey levels from black (c1) to white (c2)
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ShapePixels : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapePixels, ExactSteps) {
    const ShapeCase& c = GetParam();
    EXPECT_EQ(greyValues(gradientShape(kBlack, kWhite, c.w, c.h, 20, c.shape, false, false)), c.expected);
}

const ShapeCase kShapes[] = {
    // size (5 / 2) = 2 steps: 0, 128 (127.5 to even), 255
    {"Rect", gsRect, 5, 5, {0,   0, 0, 0,   0,   0,   128, 128, 128, 0, 0, 128, 255,
                            128, 0, 0, 128, 128, 128, 0,   0,   0,   0, 0, 0}},
    {"HorizCenter", gsHorizCenter, 2, 5, {0, 0, 255, 255, 255, 255, 255, 255, 0, 0}},
    {"VertCenter", gsVertCenter, 5, 2, {0, 255, 255, 255, 0, 0, 255, 255, 255, 0}},
    // size W = 4 steps: 0, 64, 128, 191, 255
    {"Left", gsLeft, 4, 1, {0, 64, 128, 191}},
    {"Right", gsRight, 4, 1, {191, 128, 64, 0}},
    {"Up", gsUp, 1, 4, {0, 64, 128, 191}},
    {"Down", gsDown, 1, 4, {191, 128, 64, 0}},
    {"Number17DrawsNothing", 17, 2, 2, {0, 0, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Shapes, ShapePixels, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArtImgShapes, EllipsesAreSymmetricWithExactCornerAndCentre) {
    for (int shape : {int(gsEllipse), int(gsRoundRect)}) {
        const QImage g = gradientShape(rgbColor(10, 20, 30), rgbColor(200, 100, 0), 9, 7, 0, shape, false, false);
        EXPECT_EQ(g, g.mirrored(true, false)) << shape;
        EXPECT_EQ(g, g.mirrored(false, true)) << shape;
        EXPECT_EQ(rgbValues(g.copy(0, 0, 1, 1))[0], (Rgb{10, 20, 30})) << shape;
        EXPECT_EQ(rgbValues(g.copy(4, 3, 1, 1))[0], (Rgb{200, 100, 0})) << shape;
    }
    // the radial shapes about the middle of an edge are symmetric across that edge's middle line
    const QImage down = gradientShape(kBlack, kWhite, 9, 6, 0, gsRadDown, false, false);
    EXPECT_EQ(down, down.mirrored(true, false));
    const QImage up = gradientShape(kBlack, kWhite, 9, 6, 0, gsRadUp, false, false);
    EXPECT_EQ(up, down.mirrored(false, true));
    // corner shapes on a square: symmetric about the diagonal; the far corner keeps the first colour
    const QImage corner = gradientShape(kBlack, kWhite, 8, 8, 0, gsRadDownRight, false, false);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(corner.pixel(x, y), corner.pixel(y, x));
    EXPECT_EQ(greyValues(corner.copy(0, 0, 1, 1))[0], 0);
    EXPECT_GT(greyValues(corner.copy(7, 7, 1, 1))[0], greyValues(corner.copy(4, 4, 1, 1))[0]);
}

TEST(ArtImgShapes, BandedSizeIsLimited) {
    // gsUp with a band wider than the picture is limited to its height: the last row is reached
    // steps 0, 64, 128, 191 (size 4, not 10), then softened by (0 1 0 / 1 1 1 / 0 1 0) / 5
    EXPECT_EQ(greyValues(gradientShape(kBlack, kWhite, 1, 4, 10, gsUp, true, false)),
              (std::vector<int>{12, 64, 127, 178}));
}

TEST(ArtImgMask, BlendByMask) {
    const QImage a = colour(4, 1, {{0, 0, 0}, {0, 0, 0}, {200, 200, 200}, {0, 0, 0}});
    const QImage b = colour(4, 1, {{200, 200, 200}, {200, 200, 200}, {0, 0, 0}, {255, 255, 255}});
    const QImage m = colour(4, 1, {{0, 0, 0}, {128, 128, 128}, {128, 128, 128}, {255, 0, 0}});
    // m 128: round(128 * 200 / 255) = 100; a red mask pixel has grey level 76
    EXPECT_EQ(greyValues(blendByMask(a, b, m)), (std::vector<int>{0, 100, 100, 76}));
    const QImage white = grey(4, 1, {255, 255, 255, 255});
    EXPECT_EQ(greyValues(blendByMask(a, b, white)), greyValues(b));
}

TEST(ArtImgMask, TileToSizeRepeatsFromTheTopLeft) {
    const QImage tile = grey(2, 2, {1, 2, 3, 4});
    EXPECT_EQ(greyValues(tileToSize(tile, 3, 3)), (std::vector<int>{1, 2, 1, 3, 4, 3, 1, 2, 1}));
    const QImage frame = bmpFrameTile();
    EXPECT_EQ(frame.size(), QSize(64, 64));
    // tiles join without a seam: the pattern has a period of 64 both ways
    const QImage big = tileToSize(frame, 128, 128);
    EXPECT_EQ(big.copy(64, 64, 64, 64), frame);
}

TEST(ArtImgOverlay, InterlaceEveryOtherRow) {
    QImage img = grey(3, 4, std::vector<int>(12, 255));
    interlaced(img, kBlack, 1, 1, 100);
    // rows 0 and 2 black, then softened (0 1 0 / 1 4 1 / 0 1 0) / 8 with the ring repeating the edges
    EXPECT_EQ(greyValues(img), (std::vector<int>{31, 31, 31, 191, 191, 191, 63, 63, 63, 223, 223, 223}));
    QImage zero = grey(3, 4, std::vector<int>(12, 255));
    interlaced(zero, kBlack, 0, 0, 100);  // widths of 0 count as 1
    EXPECT_EQ(greyValues(zero), greyValues(img));
}

TEST(ArtImgOverlay, AlphaGradientAlpha100ReplacesAndAlpha0BlendsOnePercent) {
    const QImage g = gradientShape(kBlack, kWhite, 4, 1, 20, gsLeft, false, false);
    QImage img = grey(4, 1, std::vector<int>(4, 200));
    addAlphaGradient(img, kBlack, kWhite, 100, gsLeft);
    EXPECT_EQ(greyValues(img), greyValues(g));
    QImage faint = grey(4, 1, std::vector<int>(4, 200));
    addAlphaGradient(faint, kBlack, kWhite, 0, gsLeft);
    // 200 toward 0, 64, 128, 191 by 1 %: -2, -1.36, -0.72, -0.09
    EXPECT_EQ(greyValues(faint), (std::vector<int>{198, 199, 199, 200}));
}

// Distance of a pixel from the nearest edge.
int edgeDistance(int x, int y, int w, int h) { return std::min({x, y, w - 1 - x, h - 1 - y}); }

TEST(ArtImgFrames, HardRectFrameLeavesABandOneNarrowerThanItsWidth) {
    for (int width : {1, 2, 3, 5}) {
        const QImage m = frameMaskLevels(14, 12, width, gsRect);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 14; ++x) {
                // the band along the edges is width - 1 wide; its inner corner pixel (whose four neighbours
                // all lie outside the shape) stays too, which for width 1 leaves only the four corners
                const bool innerCorner = (x == width - 1 || x == 14 - width) && (y == width - 1 || y == 12 - width);
                const bool band = edgeDistance(x, y, 14, 12) < width - 1 || innerCorner;
                EXPECT_EQ(greyValues(m.copy(x, y, 1, 1))[0], band ? 0 : 255) << width << " " << x << "," << y;
            }
    }
}

TEST(ArtImgFrames, SimpleFrameAlpha100ShowsTheColourUnblended) {
    QImage img = grey(12, 12, std::vector<int>(144, 255));
    addSimpleFrame(img, 4, 100, rgbColor(255, 0, 0), gsRect);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const Rgb c = rgbValues(img.copy(x, y, 1, 1))[0];
            const int d = edgeDistance(x, y, 12, 12);
            if (d <= 1) {
                EXPECT_EQ(c, (Rgb{255, 0, 0})) << x << "," << y;  // the band's hard part
            }
            if (d >= 4) {
                EXPECT_EQ(c, (Rgb{255, 255, 255})) << x << "," << y;  // the picture
            }
        }
    QImage faint = grey(12, 12, std::vector<int>(144, 255));
    addSimpleFrame(faint, 4, 0, rgbColor(255, 0, 0), gsRect);  // alpha 0 still blends 1 %
    EXPECT_EQ(rgbValues(faint.copy(0, 0, 1, 1))[0], (Rgb{255, 252, 252}));
}

TEST(ArtImgFrames, FeatheringFadesMonotonically) {
    QImage img = grey(30, 30, std::vector<int>(900, 255));
    addBitmapFrame(img, grey(1, 1, {0}), 10, 100, gsRect, true);
    const std::vector<int> row = greyValues(img.copy(0, 15, 15, 1));
    for (size_t i = 1; i < row.size(); ++i) EXPECT_LE(row[i - 1], row[i]) << i;
    EXPECT_LT(row.front(), 60);
    EXPECT_EQ(row.back(), 255);
    // the feathered mask itself runs from black at the edge to white at the band's inner edge
    const std::vector<int> mask =
        greyValues(gradientShape(kBlack, kWhite, 30, 30, 10, gsRect, true, false).copy(0, 15, 15, 1));
    for (size_t i = 1; i < mask.size(); ++i) EXPECT_LE(mask[i - 1], mask[i]);
    EXPECT_LT(mask.front(), 10);  // the band softening lifts the outermost step a little
    EXPECT_EQ(mask.back(), 255);
}

TEST(ArtImgStrokes, OneStrokePerPassAndNPlusOnePasses) {
    // 4x4 canvas: count = max(1, 16 / 1000) = 1; density 2 -> n = 2 -> three strokes.
    // Each falling stroke with L 1, P 1, V 0, C 0, J 0 asks: x (W+L), y (H+L), r (L), pen (P).
    ScriptedRandom rnd({1, 1, 0, 0, 2, 3, 0, 0, 4, 0, 0, 0});
    const QImage t = strokeTexture(rgbColor(255, 0, 0), kBlack, 4, 4, 1, 0, 0, 0, 1, 2, 0, rnd);
    EXPECT_EQ(rnd.asked, (std::vector<int>{5, 5, 1, 1, 5, 5, 1, 1, 5, 5, 1, 1}));
    std::vector<Rgb> expected(16, Rgb{0, 0, 0});
    expected[0] = {255, 0, 0};          // (0, 0)
    expected[2 * 4 + 1] = {255, 0, 0};  // (1, 2); the third stroke at (3, -1) is outside
    EXPECT_EQ(rgbValues(t), expected);
}

TEST(ArtImgStrokes, ColourSpreadPenWidthAndJitter) {
    // one falling stroke (density 0) on 5x5, L 3: x = 3-3 = 0... with explicit values below
    // x: 4 - 3 = 1, y: 4 - 3 = 1, r: 2, t: 10 - 2*3 = 4, channels +4 +0/-2/-6, pen 3,
    // end (1 + 2 - 1, 1 + 2 - 0) = (2, 3)
    ScriptedRandom rnd({4, 4, 2, 3, 0, 1, 3, 3, 1, 0});
    const QImage t = strokeTexture(rgbColor(100, 100, 100), kBlack, 5, 5, 4, 10, 2, 4, 3, 0, 0, rnd);
    EXPECT_TRUE(rnd.script.empty());
    const Rgb c{108, 106, 102};
    // square pen of 3 along (1,1), (2,2), (2,3): rows 0..4, each the union of the squares
    const std::vector<int> lo = {0, 0, 0, 1, 1}, hi = {2, 3, 3, 3, 3};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool in = x >= lo[size_t(y)] && x <= hi[size_t(y)];
            EXPECT_EQ(rgbValues(t.copy(x, y, 1, 1))[0], in ? c : (Rgb{0, 0, 0})) << x << "," << y;
        }
}

TEST(ArtImgStrokes, RisingStrokeAndHalvedCountForBothKinds) {
    // kind 1: x = random(W + L) without the shift, end (x - r + jitter, y + r - jitter)
    ScriptedRandom rnd({3, 1, 1, 0});
    const QImage t = strokeTexture(kWhite, kBlack, 4, 4, 1, 0, 0, 0, 2, 0, 1, rnd);
    // x 3, y 1-2 = -1, r 1: line (3,-1) to (2,0)
    std::vector<int> expected(16, 0);
    expected[2] = 255;
    EXPECT_EQ(greyValues(t), expected);
    // kind 2, density 3 -> n = 3 / 2 = 1 -> two passes of two strokes, eight draws per pass
    ScriptedRandom both({});
    both.zeroWhenEmpty = true;
    strokeTexture(kWhite, kBlack, 4, 4, 1, 0, 0, 0, 2, 3, 2, both);
    EXPECT_EQ(both.asked.size(), 2u * 8u);
}

TEST(ArtImgDrawings, PencilAndBrushStayInsideThePictureAndDependOnTheSource) {
    QImage pic = grey(40, 30, std::vector<int>(1200, 0));
    for (int x = 20; x < 40; ++x)
        for (int y = 0; y < 30; ++y) pic.setPixel(x, y, qRgb(255, 255, 255));
    DefaultRandom r1(7), r2(7);
    QImage a = pic, b = pic;
    pencilDrawing(a, 255, 150, r1);
    pencilDrawing(b, 255, 150, r2);
    EXPECT_EQ(a, b);  // the same random numbers give the same drawing
    EXPECT_EQ(a.size(), pic.size());
    QImage brush = pic;
    DefaultRandom r3(1);
    monoBrushDrawing(brush, rgbColor(0, 128, 192), kWhite, 1, 255, 255, r3);
    EXPECT_EQ(brush.size(), pic.size());
    EXPECT_NE(brush, pic);
}

TEST(ArtImgFrames, ArtisticTexturesAndBitmapFrameFillTheBand) {
    for (int texture = 0; texture <= 15; ++texture) {
        QImage img = grey(40, 40, std::vector<int>(1600, 255));
        DefaultRandom rnd(3);
        addArtisticFrame(img, 8, 100, gsRect, texture, false, rnd);
        EXPECT_EQ(greyValues(img.copy(20, 20, 1, 1))[0], 255) << texture;  // the middle keeps the picture
    }
    QImage img = grey(40, 40, std::vector<int>(1600, 255));
    addBitmapFrame(img, bmpFrameTile(), 8, 100, gsRect, false);
    EXPECT_EQ(img.pixel(0, 0), bmpFrameTile().pixel(0, 0));
    EXPECT_EQ(greyValues(img.copy(20, 20, 1, 1))[0], 255);
}

}  // namespace
