// Filters and pixel operations on tiny pictures, pixel by pixel.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "records/artimg/artimg.h"
#include "records/artimg/tests/artimgtesting.h"

namespace {

using namespace lx::artimg;
using namespace lx::artimg::testing;

// 3x3 grey picture
//  10 20 30
//  40 50 60
//  70 80 90
QImage ramp() { return grey(3, 3, {10, 20, 30, 40, 50, 60, 70, 80, 90}); }
// 3x3 black with a grey 100 spot in the middle: a kernel shows itself turned by 180 degrees.
QImage spot() { return grey(3, 3, {0, 0, 0, 0, 100, 0, 0, 0, 0}); }

// One row of the table below. The picture is a function rather than an image, so each test starts
// from a fresh one, as the effects work in place.
struct GreyCase {
    std::string name;
    std::function<QImage()> picture;
    std::function<void(QImage&)> effect;
    std::vector<int> expected;
};
// gtest prints a parameter in the test's listing and in its failures; the name is what tells it.
void PrintTo(const GreyCase& c, std::ostream* os) { *os << c.name; }

// The fixture holds no state; it just ties the parameter type to the test.
class GreyPixels : public ::testing::TestWithParam<GreyCase> {};

// Compares the full list of grey values, so an effect that touches a pixel it should leave alone
// fails as well.
TEST_P(GreyPixels, ExactResult) {
    const GreyCase& c = GetParam();
    QImage img = c.picture();
    c.effect(img);
    EXPECT_EQ(greyValues(img), c.expected);
}

// Wraps an effect that takes just the picture, so that it can stand in the same column as the
// lambdas that supply further arguments.
auto fx(void (*f)(QImage&)) {
    return [f](QImage& i) { f(i); };
}

// Expected values are listed row by row. In CustomKernelReadingOrder, the pixel below the spot
// reads it through the second weight, 2 * 100 = 200, and the pixel diagonally below right through
// the first, 100. NeighbourAverage1 averages four diagonal neighbours: the first pixel gives (10 +
// 20 + 40 + 50) / 4 = 30, and the next already reads that 30: (30 + 30 + 40 + 60) / 4 = 40.
const GreyCase kGreyCases[] = {
    // kernels on the spot (all of them symmetric, so the turn does not show)
    {"AntiAlias", spot, fx(antiAlias), {0, 12, 0, 12, 50, 12, 0, 12, 0}},
    {"HiPass", spot, fx(hiPass), {0, 0, 0, 0, 255, 0, 0, 0, 0}},
    {"Laplace", spot, fx(laplace), {0, 0, 0, 0, 255, 0, 0, 0, 0}},
    {"Sharpen", spot, fx(sharpen), {0, 0, 0, 0, 200, 0, 0, 0, 0}},
    {"Soften", spot, fx(soften), {12, 12, 12, 12, 0, 12, 12, 12, 12}},
    {"SoftenLess", spot, fx(softenLess), {0, 16, 0, 16, 33, 16, 0, 16, 0}},
    {"Blur", spot, fx(blur), {9, 9, 9, 9, 25, 9, 9, 9, 9}},
    {"EdgeEnhance", spot, fx(edgeEnhance), {0, 0, 0, 0, 255, 0, 0, 0, 0}},
    {"DraftOutlines", spot, fx(draftOutlines), {150, 0, 150, 0, 0, 0, 150, 0, 150}},
    // the border ring repeats the edge pixels, and the picture's own values are read, not the results
    {"TopLeftWeight", ramp, [](QImage& i) { convolve3x3(i, {1, 0, 0, 0, 0, 0, 0, 0, 0}, 1); },
     {10, 10, 20, 10, 10, 20, 40, 40, 50}},
    {"BottomRightWeight", ramp, [](QImage& i) { convolve3x3(i, {0, 0, 0, 0, 0, 0, 0, 0, 1}, 1); },
     {50, 60, 60, 80, 90, 90, 80, 90, 90}},
    {"CustomKernelReadingOrder", spot, [](QImage& i) { customFilter(i, {1, 2, 0, 0, 0, 0, 0, 0, 0}, 1); },
     {0, 0, 0, 0, 0, 0, 0, 200, 100}},
    {"CustomDivisorZeroCountsAsOne", spot, [](QImage& i) { customFilter(i, {0, 0, 0, 0, 2, 0, 0, 0, 0}, 0); },
     {0, 0, 0, 0, 200, 0, 0, 0, 0}},
    // FindEdges, the eight directions
    {"FindEdgesLeft", spot, [](QImage& i) { findEdges(i, Left); }, {100, 100, 0, 100, 0, 0, 100, 100, 0}},
    {"FindEdgesRight", spot, [](QImage& i) { findEdges(i, Right); }, {0, 100, 100, 0, 0, 100, 0, 100, 100}},
    {"FindEdgesUp", spot, [](QImage& i) { findEdges(i, Up); }, {100, 100, 100, 100, 0, 100, 0, 0, 0}},
    {"FindEdgesDown", spot, [](QImage& i) { findEdges(i, Down); }, {0, 0, 0, 100, 0, 100, 100, 100, 100}},
    {"FindEdgesUpLeft", spot, [](QImage& i) { findEdges(i, UpLeft); }, {100, 100, 100, 100, 0, 0, 100, 0, 0}},
    {"FindEdgesUpRight", spot, [](QImage& i) { findEdges(i, UpRight); }, {100, 100, 100, 0, 0, 100, 0, 0, 100}},
    {"FindEdgesDownLeft", spot, [](QImage& i) { findEdges(i, DownLeft); }, {100, 0, 0, 100, 0, 0, 100, 100, 100}},
    {"FindEdgesDownRight", spot, [](QImage& i) { findEdges(i, DownRight); },
     {0, 0, 100, 0, 0, 100, 100, 100, 100}},
    {"FindEdgesDirection8ChangesNothing", spot, [](QImage& i) { findEdges(i, 8); }, {0, 0, 0, 0, 100, 0, 0, 0, 0}},
    {"FindEdgesDirectionIsAByte", spot, [](QImage& i) { findEdges(i, 256 + Left); },
     {100, 100, 0, 100, 0, 0, 100, 100, 0}},
    // emboss: grey with bias 125, or colour with the centre kept
    {"EmbossLeftGrey", spot, [](QImage& i) { emboss(i, 1, Left, false); },
     {125, 125, 125, 25, 125, 225, 125, 125, 125}},
    {"EmbossLeftColour", spot, [](QImage& i) { emboss(i, 1, Left, true); }, {0, 0, 0, 0, 100, 100, 0, 0, 0}},
    {"EmbossUpAmount2Colour", spot, [](QImage& i) { emboss(i, 2, Up, true); }, {0, 0, 0, 0, 100, 0, 0, 200, 0}},
    // pixel operations
    {"ContrastMinus255", ramp, [](QImage& i) { contrast(i, -255); }, std::vector<int>(9, 127)},
    {"ContrastZero", ramp, [](QImage& i) { contrast(i, 0); }, {10, 20, 30, 40, 50, 60, 70, 80, 90}},
    {"ContrastPlus10", [] { return grey(5, 1, {10, 127, 128, 130, 200}); }, [](QImage& i) { contrast(i, 10); },
     {0, 127, 128, 131, 228}},
    {"ContrastMinus100", [] { return grey(2, 1, {10, 200}); }, [](QImage& i) { contrast(i, -100); }, {55, 172}},
    {"Posterize128", [] { return grey(7, 1, {0, 63, 64, 65, 191, 192, 255}); },
     [](QImage& i) { posterize(i, 128); }, {0, 0, 0, 128, 128, 255, 255}},
    {"Posterize2HalvesToEven", [] { return grey(3, 1, {1, 3, 5}); }, [](QImage& i) { posterize(i, 2); }, {0, 4, 4}},
    {"Posterize0", ramp, [](QImage& i) { posterize(i, 0); }, {10, 20, 30, 40, 50, 60, 70, 80, 90}},
    {"Posterize1", ramp, [](QImage& i) { posterize(i, 1); }, {10, 20, 30, 40, 50, 60, 70, 80, 90}},
    {"Solarize0Blends1Percent", [] { return grey(3, 1, {200, 100, 250}); }, [](QImage& i) { solarize(i, 0); },
     {199, 100, 248}},
    {"Solarize128Is50Percent", [] { return grey(1, 1, {200}); }, [](QImage& i) { solarize(i, 128); }, {128}},
    {"Solarize255", [] { return grey(2, 1, {200, 10}); }, [](QImage& i) { solarize(i, 255); }, {55, 10}},
    {"Brightness255", ramp, [](QImage& i) { brightness(i, 255); }, std::vector<int>(9, 255)},
    {"BrightnessMinus255", ramp, [](QImage& i) { brightness(i, -255); }, std::vector<int>(9, 0)},
    {"Invert", [] { return grey(2, 1, {0, 200}); }, fx(invert), {255, 55}},
    // NeighbourAverage in place, row by row; the far edge takes the last column and row
    {"NeighbourAverage1", ramp, [](QImage& i) { neighbourAverage(i, 1); }, {30, 40, 45, 55, 58, 63, 65, 68, 69}},
    {"NeighbourAverage0", ramp, [](QImage& i) { neighbourAverage(i, 0); }, {10, 20, 30, 40, 50, 60, 70, 80, 90}},
    {"NeighbourAverageLimitedToSide", ramp, [](QImage& i) { neighbourAverage(i, 9); },
     // n = 2: up/left fall back to the pixel itself, down/right to the last row/column
     {50, 55, 60, 65, 70, 71, 67, 71, 66}},
    {"SplitBlurIsOnePass", ramp, [](QImage& i) { splitBlur(i, 1); }, {30, 40, 45, 55, 58, 63, 65, 68, 69}},
    {"Mosaic2", ramp, [](QImage& i) { mosaic(i, 2); }, {10, 10, 30, 10, 10, 30, 70, 70, 90}},
    {"MosaicLargerThanPicture", ramp, [](QImage& i) { mosaic(i, 5); }, std::vector<int>(9, 10)},
    {"Mosaic1", ramp, [](QImage& i) { mosaic(i, 1); }, {10, 20, 30, 40, 50, 60, 70, 80, 90}},
    {"HorizontalMirror", ramp, fx(horizontalMirror), {70, 80, 90, 40, 50, 60, 10, 20, 30}},
    {"VerticalMirror", ramp, fx(verticalMirror), {30, 20, 10, 60, 50, 40, 90, 80, 70}},
    {"BothMirrorsTurn180", ramp,
     [](QImage& i) {
         // The horizontal mirror reverses the order of the rows and the vertical one reverses each
         // row, as the two single cases above show; together they reverse the whole list.
         horizontalMirror(i);
         verticalMirror(i);
     },
     {90, 80, 70, 60, 50, 40, 30, 20, 10}},
    {"MirrorsOfAWidePicture", [] { return grey(4, 2, {1, 2, 3, 4, 5, 6, 7, 8}); },
     [](QImage& i) {
         // Unequal sides would expose a mix-up of width and height, which the square pictures
         // cannot.
         horizontalMirror(i);
         verticalMirror(i);
     },
     {8, 7, 6, 5, 4, 3, 2, 1}},
};

// gtest builds test names from these strings, so each has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Effects, GreyPixels, ::testing::ValuesIn(kGreyCases),
                         [](const auto& info) { return info.param.name; });

TEST(ArtImgConvolution, BiasPerChannelAndQuotientTruncatedTowardZero) {
    // -7 / 2 = -3 (not -4), then the bias of each channel: red 10, green 20, blue 30
    QImage img = colour(1, 1, {{1, 1, 1}});
    // On a single pixel the centre weight alone contributes: 1 * -7 / 2 = -3, then 10 - 3 = 7, 20
    // - 3 = 17 and 30 - 3 = 27.
    convolve3x3(img, {0, 0, 0, 0, -7, 0, 0, 0, 0}, 2, 10, 20, 30);
    EXPECT_EQ(rgbValues(img), (std::vector<Rgb>{{7, 17, 27}}));
}

TEST(ArtImgConvolution, FlatPictureStaysFlatUnderKernelsSummingToTheirDivisor) {
    // The list works because these effects share one signature. An even picture also checks the
    // border: if pixels outside counted as black, the edge values would drop below 77.
    for (auto f : {antiAlias, hiPass, sharpen, softenLess, blur, edgeEnhance}) {
        QImage img = grey(4, 4, std::vector<int>(16, 77));
        f(img);
        EXPECT_EQ(greyValues(img), std::vector<int>(16, 77));
    }
    // Laplace is kept apart because its weights cancel out, so a flat area becomes 0 instead of
    // keeping its value.
    QImage img = grey(4, 4, std::vector<int>(16, 77));
    laplace(img);
    EXPECT_EQ(greyValues(img), std::vector<int>(16, 0));
}

TEST(ArtImgConvolution, HugeWeightsSumIn64Bits) {
    // 2^30 * 255 overflows 32 bits; the quotient by 2^30 is the pixel itself
    QImage img = grey(2, 1, {200, 3});
    // Weight and divisor are equal, so any loss in the sum would show as a changed pixel.
    customFilter(img, {0, 0, 0, 0, 1 << 30, 0, 0, 0, 0}, 1 << 30);
    EXPECT_EQ(greyValues(img), (std::vector<int>{200, 3}));
}

TEST(ArtImgPixels, ChangeRgbAddsToEachChannel) {
    QImage img = colour(2, 1, {{100, 100, 100}, {200, 250, 10}});
    // The second pixel covers both limits: 250 + 20 stops at 255 and 10 - 32 stops at 0.
    changeRgb(img, 80, 20, -32);
    EXPECT_EQ(rgbValues(img), (std::vector<Rgb>{{180, 120, 68}, {255, 255, 0}}));
    // Zero amounts must leave the values as they are and the picture in the 32-bit format.
    QImage same = colour(2, 1, {{1, 2, 3}, {4, 5, 6}});
    changeRgb(same, 0, 0, 0);
    EXPECT_EQ(rgbValues(same), (std::vector<Rgb>{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(same.format(), QImage::Format_RGB32);
}

TEST(ArtImgPixels, GreyWeightsRoundHalvesToEven) {
    // 1.5 -> 2, 4.5 -> 4, 29.5 -> 30, 76.5 -> 76
    QImage img = colour(4, 1, {{5, 0, 0}, {15, 0, 0}, {0, 50, 0}, {255, 0, 0}});
    // The inputs are chosen to land on exact halves with weights of 0.30 for red and 0.59 for
    // green: 15 * 0.30 = 4.5 goes down to 4, while 50 * 0.59 = 29.5 goes up to 30.
    grayScale(img);
    EXPECT_EQ(greyValues(img), (std::vector<int>{2, 4, 30, 76}));
}

TEST(ArtImgPixels, EmbossWithoutColourIsGrey) {
    QImage img = colour(1, 1, {{200, 0, 0}});
    // The grey step alone gives 200 * 0.30 = 60.
    emboss(img, 1, 9, false);  // no convolution for a direction above 7, only the grey step
    EXPECT_EQ(greyValues(img), (std::vector<int>{60}));
}

TEST(ArtImgPixels, Saturation) {
    struct Case {
        int value;
        Rgb in, out;
    };
    // Each channel moves away from or toward the grey level by value / 128 of its distance. With
    // grey 100 and value 64, 200 gains 100 * 64 / 128 = 50, while 0 would fall to -50 and stops at
    // 0. At -128 the whole distance is removed.
    const Case cases[] =
        {
            {-128, {200, 100, 0}, {100, 100, 100}}, {0, {200, 100, 0}, {200, 100, 0}},
            {64, {200, 100, 0}, {250, 100, 0}},     {-64, {200, 100, 0}, {150, 100, 50}},
            {-64, {98, 100, 100}, {99, 99, 99}},  // (-1 * 64) / 128 truncates toward zero
        };
    for (const Case& c : cases) {
        QImage img = colour(1, 1, {c.in});
        saturation(img, c.value);
        EXPECT_EQ(rgbValues(img), std::vector<Rgb>{c.out}) << c.value;
    }
}

TEST(ArtImgBlend, BlendPercentRoundsHalvesToEvenAndLimitsThePercentage) {
    const QImage a = grey(4, 1, {10, 10, 15, 0});
    const QImage b = grey(4, 1, {15, 13, 10, 150});
    // What gets rounded is the difference, not the result: 10 to 15 gives 10 + 2.5, rounded to 12,
    // but 15 to 10 gives 15 - 2.5, where the 2.5 rounds to 2 and leaves 13.
    EXPECT_EQ(greyValues(blendPercent(a, b, 50)), (std::vector<int>{12, 12, 13, 75}));
    // A percentage of 0 counts as 1, so 0 against 150 yields 1.5, rounded to 2; the smaller
    // differences round away.
    EXPECT_EQ(greyValues(blendPercent(a, b, 0)), (std::vector<int>{10, 10, 15, 2}));
    // Anything above 100 counts as 100 and gives the second picture's values.
    EXPECT_EQ(greyValues(blendPercent(a, b, 150)), (std::vector<int>{15, 13, 10, 150}));
    // pixels outside the second picture keep the first one's
    EXPECT_EQ(greyValues(blendPercent(a, grey(2, 1, {0, 0}), 100)), (std::vector<int>{0, 0, 15, 0}));
}

TEST(ArtImgBlur, GaussianPasses) {
    // The amount is held within 1..40 and one pass is added, so 0 and 1 give the same count, as do
    // 40 and 50.
    EXPECT_EQ(gaussianPasses(1), 2);
    EXPECT_EQ(gaussianPasses(0), 2);
    EXPECT_EQ(gaussianPasses(40), 41);
    EXPECT_EQ(gaussianPasses(50), 41);
    EXPECT_EQ(gaussianPasses(256 + 3), 4);  // a byte
    QImage expected = grey(4, 4, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150});
    QImage img = expected.copy();
    // The reference is built from two direct passes, the count for amount 1. Distance 3 is the
    // furthest a side of 4 allows, just as the table's 9 on a side of 3 acts as 2.
    neighbourAverage(expected, 3);
    neighbourAverage(expected, 3);
    gaussianBlur(img, 1);
    EXPECT_EQ(greyValues(img), greyValues(expected));
}

// A random source that plays a script and notes every range it was asked for.
TEST(ArtImgRandom, MonoNoiseDrawsOncePerPixel) {
    // Half the amount is taken off each draw, so the noise goes both ways: 100 + 7 - 5 = 102, and
    // 5 + 0 - 5 = 0.
    ScriptedRandom rnd({7, 0});
    QImage img = grey(2, 1, {100, 5});
    addMonoNoise(img, 10, rnd);
    EXPECT_EQ(greyValues(img), (std::vector<int>{102, 0}));
    // Checks the ranges as well as the pixels: one request of 10 per pixel, shared by its three
    // channels.
    EXPECT_EQ(rnd.asked, (std::vector<int>{10, 10}));
}

TEST(ArtImgRandom, ColourNoiseDrawsPerChannel) {
    // Three numbers for a single pixel, one per channel in the order red, green, blue: +4, -5 and
    // 0.
    ScriptedRandom rnd({9, 0, 5});
    QImage img = colour(1, 1, {{100, 100, 100}});
    addColorNoise(img, 10, rnd);
    EXPECT_EQ(rgbValues(img), (std::vector<Rgb>{{104, 95, 100}}));
}

TEST(ArtImgRandom, AmountsZeroAndOneChangeNothing) {
    for (int amount : {0, 1}) {
        ScriptedRandom rnd({});
        // Amount 1 does ask for numbers, from a range of 1; answering with 0 lets the test run
        // without a script.
        rnd.zeroWhenEmpty = true;
        const QImage original = ramp();
        // The copies share their data with the original until an effect writes to them; the
        // comparisons below then also depend on the original staying unchanged.
        QImage a = original, b = original, c = original;
        addMonoNoise(a, amount, rnd);
        addColorNoise(b, amount, rnd);
        spray(c, amount, rnd);
        EXPECT_EQ(greyValues(a), greyValues(original));
        EXPECT_EQ(greyValues(b), greyValues(original));
        EXPECT_EQ(greyValues(c), greyValues(original));
        if (amount == 0) {
            EXPECT_TRUE(rnd.asked.empty());  // an empty range is never asked for
        }
    }
}

TEST(ArtImgRandom, SprayMovesSourcePixelsByTheScript) {
    // pixel (0,0): d 1, x2 = 0+1-0 = 1, y2 = 0+1-1 = 0: takes (1,0)
    // pixel (1,0): d 0, stays
    // pixel (0,1): d 1, x2 = 0, y2 = 1+1-0 = 2: outside, nothing
    // pixel (1,1): d 1, x2 = 1+1-0 = 2: outside, nothing
    ScriptedRandom rnd({1, 0, 1, 0, 1, 1, 0, 1, 0, 0});
    QImage img = colour(2, 2, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}});
    spray(img, 2, rnd);
    EXPECT_EQ(rgbValues(img), (std::vector<Rgb>{{0, 255, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}));
    // An empty script confirms that count; a leftover number would mean some pixel drew fewer than
    // expected.
    EXPECT_TRUE(rnd.script.empty());
}

TEST(ArtImgRandom, RuggedRustyEmbossTintsAfterTheNoise) {
    ScriptedRandom rnd({});
    rnd.zeroWhenEmpty = true;
    QImage img = grey(2, 2, std::vector<int>(4, 100));
    // The noise amount is 0, so the expected colour comes from the emboss and the tint alone.
    ruggedRustyEmboss(img, Left, 1, 0, true, rnd);
    // flat picture: emboss gives the bias 125, then (80, 20, -32)
    EXPECT_EQ(rgbValues(img), std::vector<Rgb>(4, Rgb{205, 145, 93}));
}

// Covers the early return in each effect. A new effect has to be added to the list by hand to be
// covered.
TEST(ArtImgEmpty, EveryEffectLeavesAnEmptyPictureAlone) {
    ScriptedRandom rnd({});
    rnd.zeroWhenEmpty = true;
    // Lambdas that need random numbers capture rnd by reference, so they all report to the one
    // source checked at the end.
    const std::vector<std::function<void(QImage&)>> effects = {
        [](QImage& i) { changeRgb(i, 1, 2, 3); },
        [](QImage& i) { brightness(i, 9); },
        [](QImage& i) { contrast(i, 9); },
        [](QImage& i) { saturation(i, 9); },
        fx(grayScale),
        fx(invert),
        [](QImage& i) { posterize(i, 9); },
        [](QImage& i) { solarize(i, 9); },
        [&](QImage& i) { addMonoNoise(i, 9, rnd); },
        [&](QImage& i) { addColorNoise(i, 9, rnd); },
        fx(antiAlias),
        fx(hiPass),
        fx(laplace),
        fx(sharpen),
        fx(soften),
        fx(softenLess),
        fx(blur),
        fx(edgeEnhance),
        fx(draftOutlines),
        [](QImage& i) { findEdges(i, 1); },
        [](QImage& i) { customFilter(i, {}, 1); },
        [](QImage& i) { gaussianBlur(i, 5); },
        [](QImage& i) { splitBlur(i, 5); },
        [](QImage& i) { emboss(i, 1, 1, false); },
        [&](QImage& i) { ruggedRustyEmboss(i, 1, 1, 5, true, rnd); },
        [](QImage& i) { topographicalEmboss(i, 1, false, 1, 5); },
        fx(chalk),
        [](QImage& i) { mosaic(i, 3); },
        [&](QImage& i) { spray(i, 5, rnd); },
        fx(horizontalMirror),
        fx(verticalMirror),
        [](QImage& i) { addAlphaGradient(i, 0, kWhite, 50, 1); },
        [](QImage& i) { interlaced(i, 0, 1, 1, 50); },
        [](QImage& i) { addSimpleFrame(i, 5, 50, 0, 0); },
        [](QImage& i) { addGradientFrame(i, 5, 50, 0, kWhite, 0, true); },
        [&](QImage& i) { addArtisticFrame(i, 5, 50, 0, 1, false, rnd); },
        [](QImage& i) { addBitmapFrame(i, bmpFrameTile(), 5, 50, 0, false); },
        [&](QImage& i) { pencilDrawing(i, 255, 150, rnd); },
        [&](QImage& i) { monoBrushDrawing(i, 0, kWhite, 1, 255, 255, rnd); },
    };
    for (size_t n = 0; n < effects.size(); ++n) {
        QImage null;
        effects[n](null);
        EXPECT_TRUE(null.isNull()) << n;
        QImage zero(0, 0, QImage::Format_RGB32);
        effects[n](zero);
        EXPECT_EQ(zero.size(), QSize(0, 0)) << n;
    }
    EXPECT_TRUE(rnd.asked.empty());
}

}  // namespace
