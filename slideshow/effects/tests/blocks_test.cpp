// Block-transfer transitions: exact pixels of the copies on coordinate-coded pictures, the unroll
// bands, and the behaviour every member shares (start near the old picture, end near the new one,
// new picture untouched, no clip left behind, odd sizes).

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "slideshow/core/fxhelpers.h"
#include "slideshow/effects/tests/fx_testutil_A.h"

using namespace fxtest;

namespace {

// Renders transition styles at chosen progress values and compares the frames with pixel positions
// worked out here by hand. Expectations come in three forms: a table of single probes, formulas
// for whole frames, and a model of the unroll band with its mirroring and shading. N(x, y) and
// O(x, y) stand for the pixel at that place in the new and the old picture, so a mismatch shows
// which source pixel landed wrongly. The style list below, built once on first use, drives the
// broader tests on first and last frames and on odd sizes; the pixel tests carry their own style
// numbers.
const std::vector<int>& BlockStyles() {
    static const std::vector<int> styles = [] {
        std::vector<int> s;
        for (int i = 1; i <= 53; ++i) s.push_back(i);
        for (int i : {55, 56, 57}) s.push_back(i);
        for (int i = 129; i <= 136; ++i) s.push_back(i);
        for (int i = 173; i <= 176; ++i) s.push_back(i);
        return s;
    }();
    return styles;
}

// Styles whose every frame covers the whole screen with the new picture: the expand-ins and
// appear-and-contracts magnify its growing edge, the build-ups stretch a thin slice of it over the
// part still to come.
bool CoversAll(int style) {
    // A style listed here must show a new-picture share of exactly 1.0 already at P = 1, while a
    // style left out may show at most 0.05. A style placed in the wrong group therefore fails the
    // first-frame test.
    return (style >= 7 && style <= 9) || (style >= 24 && style <= 26) || (style >= 47 && style <= 51) || style == 16
           || style == 17 || style == 33 || style == 34;
}

// One row of the probe table: in the frame of a style at progress P, the screen pixel (x, y) must
// hold the source pixel want. Rows usually sit on both sides of an edge, so that an edge off by
// one pixel is caught.
struct Probe {
    int style;
    // Progress in percent: 50 puts the edge at X = 100 on a width of 200.
    int P;
    int x;
    int y;
    // For a stretched copy this follows from the centre rule. Style 1 at P = 50 squeezes 200
    // columns into 100, so destination 0 takes (2 * 0 + 1) * 200 / 200 = 1, not 0. Style 16
    // spreads 20 columns over 100, so its last one, 99, takes 199 * 20 / 200 = 19, which is column
    // 119 after the start at 100.
    Src want;
};

// W = 200, H = 100. At P = 50: X = 100, Y = 50. Stretches sample the source pixel under the centre of
// the destination pixel: destination i of dw takes source (2i + 1) * sw / (2 * dw).
const Probe kProbes[] = {
    // horizontal
    {1, 50, 100, 0, N(1, 0)},
    {1, 50, 150, 7, N(101, 7)},
    {1, 50, 199, 99, N(199, 99)},
    {1, 50, 99, 50, O(99, 50)},
    {2, 50, 0, 0, N(1, 0)},
    {2, 50, 99, 0, N(199, 0)},
    {2, 50, 100, 0, O(100, 0)},
    {3, 50, 100, 7, N(0, 7)},
    {3, 50, 199, 7, N(99, 7)},
    {3, 50, 99, 7, O(99, 7)},
    {4, 50, 0, 7, N(100, 7)},
    {4, 50, 99, 7, N(199, 7)},
    {4, 50, 100, 7, O(100, 7)},
    {5, 50, 99, 3, N(99, 3)},
    {5, 50, 100, 3, O(100, 3)},
    {6, 50, 100, 3, N(100, 3)},
    {6, 50, 99, 3, O(99, 3)},
    {7, 50, 0, 4, N(0, 4)},
    {7, 50, 199, 4, N(66, 4)},
    {7, 1, 198, 5, N(0, 5)},
    {8, 50, 0, 4, N(133, 4)},
    {8, 50, 199, 4, N(199, 4)},
    {8, 1, 1, 5, N(199, 5)},
    {9, 50, 0, 4, N(75, 4)},
    {9, 50, 100, 4, N(100, 4)},
    {9, 50, 199, 4, N(124, 4)},
    {10, 50, 50, 4, N(1, 4)},
    {10, 50, 149, 4, N(199, 4)},
    {10, 50, 49, 4, O(49, 4)},
    {10, 50, 150, 4, O(150, 4)},
    {11, 50, 50, 4, N(50, 4)},
    {11, 50, 149, 4, N(149, 4)},
    {11, 50, 49, 4, O(49, 4)},
    {11, 50, 150, 4, O(150, 4)},
    {12, 50, 49, 4, N(49, 4)},
    {12, 50, 150, 4, N(150, 4)},
    {12, 50, 50, 4, O(50, 4)},
    {12, 50, 149, 4, O(149, 4)},
    {13, 50, 0, 4, N(1, 4)},
    {13, 50, 49, 4, N(99, 4)},
    {13, 50, 150, 4, N(101, 4)},
    {13, 50, 199, 4, N(199, 4)},
    {13, 50, 100, 4, O(100, 4)},
    {16, 50, 99, 4, N(99, 4)},
    {16, 50, 100, 4, N(100, 4)},
    {16, 50, 199, 4, N(119, 4)},
    {17, 50, 100, 4, N(100, 4)},
    {17, 50, 0, 4, N(80, 4)},
    {17, 50, 99, 4, N(99, 4)},
    // vertical
    {18, 50, 3, 50, N(3, 1)},
    {18, 50, 3, 99, N(3, 99)},
    {18, 50, 3, 49, O(3, 49)},
    {19, 50, 3, 0, N(3, 1)},
    {19, 50, 3, 49, N(3, 99)},
    {19, 50, 3, 50, O(3, 50)},
    {20, 50, 3, 50, N(3, 0)},
    {20, 50, 3, 99, N(3, 49)},
    {20, 50, 3, 49, O(3, 49)},
    {21, 50, 3, 0, N(3, 50)},
    {21, 50, 3, 49, N(3, 99)},
    {21, 50, 3, 50, O(3, 50)},
    {22, 50, 3, 49, N(3, 49)},
    {22, 50, 3, 50, O(3, 50)},
    {23, 50, 3, 50, N(3, 50)},
    {23, 50, 3, 49, O(3, 49)},
    {24, 50, 3, 0, N(3, 0)},
    {24, 50, 3, 99, N(3, 33)},
    {25, 50, 3, 0, N(3, 66)},
    {25, 50, 3, 99, N(3, 99)},
    {26, 50, 3, 0, N(3, 37)},
    {26, 50, 3, 99, N(3, 62)},
    {27, 50, 3, 25, N(3, 1)},
    {27, 50, 3, 74, N(3, 99)},
    {27, 50, 3, 24, O(3, 24)},
    {27, 50, 3, 75, O(3, 75)},
    {28, 50, 3, 25, N(3, 25)},
    {28, 50, 3, 74, N(3, 74)},
    {28, 50, 3, 24, O(3, 24)},
    {28, 50, 3, 75, O(3, 75)},
    {29, 50, 3, 24, N(3, 24)},
    {29, 50, 3, 75, N(3, 75)},
    {29, 50, 3, 25, O(3, 25)},
    {29, 50, 3, 74, O(3, 74)},
    {30, 50, 3, 0, N(3, 1)},
    {30, 50, 3, 24, N(3, 49)},
    {30, 50, 3, 75, N(3, 51)},
    {30, 50, 3, 99, N(3, 99)},
    {30, 50, 3, 50, O(3, 50)},
    {33, 50, 3, 49, N(3, 49)},
    {33, 50, 3, 50, N(3, 50)},
    {33, 50, 3, 99, N(3, 59)},
    {34, 50, 3, 50, N(3, 50)},
    {34, 50, 3, 0, N(3, 40)},
    {34, 50, 3, 49, N(3, 49)},
    // corners
    {35, 50, 100, 50, N(1, 1)},
    {35, 50, 199, 99, N(199, 99)},
    {35, 50, 99, 50, O(99, 50)},
    {35, 50, 100, 49, O(100, 49)},
    {36, 50, 100, 0, N(1, 1)},
    {36, 50, 100, 50, O(100, 50)},
    {37, 50, 0, 0, N(1, 1)},
    {37, 50, 99, 49, N(199, 99)},
    {37, 50, 100, 0, O(100, 0)},
    {38, 50, 0, 50, N(1, 1)},
    {38, 50, 0, 49, O(0, 49)},
    {39, 50, 100, 50, N(0, 0)},
    {39, 50, 199, 99, N(99, 49)},
    {39, 50, 99, 99, O(99, 99)},
    {40, 50, 100, 0, N(0, 50)},
    {40, 50, 100, 50, O(100, 50)},
    {41, 50, 0, 0, N(100, 50)},
    {41, 50, 99, 49, N(199, 99)},
    {41, 50, 100, 0, O(100, 0)},
    {41, 50, 0, 50, O(0, 50)},
    {42, 50, 0, 50, N(100, 0)},
    {42, 50, 0, 49, O(0, 49)},
    {43, 50, 99, 49, N(99, 49)},
    {43, 50, 100, 49, O(100, 49)},
    {43, 50, 99, 50, O(99, 50)},
    {44, 50, 0, 50, N(0, 50)},
    {44, 50, 0, 49, O(0, 49)},
    {45, 50, 100, 50, N(100, 50)},
    {45, 50, 99, 50, O(99, 50)},
    {46, 50, 199, 0, N(199, 0)},
    {46, 50, 199, 50, O(199, 50)},
    {47, 50, 0, 0, N(0, 0)},
    {47, 50, 199, 99, N(66, 33)},
    {47, 1, 198, 98, N(0, 0)},
    {48, 50, 0, 0, N(0, 66)},
    {48, 50, 199, 99, N(66, 99)},
    {49, 50, 0, 0, N(133, 66)},
    {49, 50, 199, 99, N(199, 99)},
    {50, 50, 0, 0, N(133, 0)},
    {50, 50, 199, 99, N(199, 33)},
    // centre and quarters
    {51, 50, 0, 0, N(75, 37)},
    {51, 50, 199, 99, N(124, 62)},
    {52, 50, 50, 25, N(1, 1)},
    {52, 50, 149, 74, N(199, 99)},
    {52, 50, 49, 25, O(49, 25)},
    {52, 50, 150, 74, O(150, 74)},
    {52, 50, 50, 24, O(50, 24)},
    {53, 50, 50, 25, N(50, 25)},
    {53, 50, 149, 74, N(149, 74)},
    {53, 50, 49, 25, O(49, 25)},
    {53, 50, 50, 75, O(50, 75)},
    {55, 50, 0, 0, N(0, 0)},
    {55, 50, 49, 24, N(49, 24)},
    {55, 50, 0, 75, N(0, 75)},
    {55, 50, 150, 75, N(150, 75)},
    {55, 50, 199, 0, N(199, 0)},
    {55, 50, 50, 24, O(50, 24)},
    {55, 50, 49, 25, O(49, 25)},
    {55, 50, 100, 50, O(100, 50)},
    {56, 50, 0, 0, N(1, 1)},
    {56, 50, 49, 24, N(99, 49)},
    {56, 50, 0, 75, N(1, 51)},
    {56, 50, 199, 99, N(199, 99)},
    {56, 50, 150, 0, N(101, 1)},
    {56, 50, 100, 50, O(100, 50)},
    {57, 50, 0, 0, N(50, 0)},
    {57, 50, 49, 49, N(99, 49)},
    {57, 50, 50, 0, O(50, 0)},
    {57, 50, 100, 0, N(100, 25)},
    {57, 50, 199, 24, N(199, 49)},
    {57, 50, 100, 25, O(100, 25)},
    {57, 50, 150, 50, N(100, 50)},
    {57, 50, 199, 99, N(149, 99)},
    {57, 50, 149, 50, O(149, 50)},
    {57, 50, 0, 75, N(0, 50)},
    {57, 50, 99, 99, N(99, 74)},
    {57, 50, 0, 74, O(0, 74)},
    // pushes: the starting frame moves too
    {129, 50, 100, 4, O(0, 4)},
    {129, 50, 199, 4, O(99, 4)},
    {129, 50, 0, 4, N(100, 4)},
    {129, 50, 99, 4, N(199, 4)},
    {130, 50, 0, 4, O(100, 4)},
    {130, 50, 99, 4, O(199, 4)},
    {130, 50, 100, 4, N(0, 4)},
    {130, 50, 199, 4, N(99, 4)},
    {131, 50, 100, 4, O(1, 4)},
    {131, 50, 199, 4, O(199, 4)},
    {131, 50, 0, 4, N(100, 4)},
    {132, 50, 0, 4, O(1, 4)},
    {132, 50, 99, 4, O(199, 4)},
    {132, 50, 100, 4, N(0, 4)},
    {133, 50, 3, 50, O(3, 0)},
    {133, 50, 3, 99, O(3, 49)},
    {133, 50, 3, 0, N(3, 50)},
    {133, 50, 3, 49, N(3, 99)},
    {134, 50, 3, 0, O(3, 50)},
    {134, 50, 3, 49, O(3, 99)},
    {134, 50, 3, 50, N(3, 0)},
    {134, 50, 3, 99, N(3, 49)},
    {135, 50, 3, 50, O(3, 1)},
    {135, 50, 3, 99, O(3, 99)},
    {135, 50, 3, 0, N(3, 50)},
    {136, 50, 3, 0, O(3, 1)},
    {136, 50, 3, 49, O(3, 99)},
    {136, 50, 3, 50, N(3, 0)},
    // slide-outs: the new picture stays in place
    {173, 50, 100, 4, O(0, 4)},
    {173, 50, 199, 4, O(99, 4)},
    {173, 50, 0, 4, N(0, 4)},
    {173, 50, 99, 4, N(99, 4)},
    {174, 50, 0, 4, O(100, 4)},
    {174, 50, 99, 4, O(199, 4)},
    {174, 50, 100, 4, N(100, 4)},
    {175, 50, 3, 50, O(3, 0)},
    {175, 50, 3, 99, O(3, 49)},
    {175, 50, 3, 0, N(3, 0)},
    {175, 50, 3, 49, N(3, 49)},
    {176, 50, 3, 0, O(3, 50)},
    {176, 50, 3, 49, O(3, 99)},
    {176, 50, 3, 50, N(3, 50)},
};

}  // namespace

TEST(BlockTransitions, CopiesPutTheExpectedSourcePixels) {
    for (const Probe& p : kProbes) {
        // The frame is rendered anew for each row, so no probe depends on the rows before it and
        // rows can be added or reordered freely.
        const Frame f = Render(p.style, 200, 100, p.P);
        // A non-fatal check, so one wrong pixel doesn't hide the results of the later rows.
        EXPECT_EQ(f.at(p.x, p.y), p.want)
            << StyleLabel(p.style) << " P=" << p.P << " at (" << p.x << ", " << p.y << ")";
    }
}

// The whole frame of the sliding styles at one progress: every pixel accounted for.
TEST(BlockTransitions, SlideAndPushFramesAreExactEverywhere) {
    // The formulas below have the half-way edges 100 and 50 written into them, so changing W, H or
    // the progress of 50 means rewriting them too.
    const int W = 200, H = 100;
    struct Case {
        int style;
        // A plain function pointer, which a lambda converts to only if it captures nothing; the
        // formulas can't use W and H for that reason.
        Src (*expect)(int x, int y);
    };
    // These styles copy pixels one to one, so each expectation is a plain shift. For style 129 the
    // new picture's right half lands on the left, where x = 0 shows column 100, and the old
    // picture's left half lands on the right, where x = 100 shows column 0.
    const Case cases[] = {
        {3, [](int x, int y) { return x >= 100 ? N(x - 100, y) : O(x, y); }},
        {129, [](int x, int y) { return x < 100 ? N(x + 100, y) : O(x - 100, y); }},
        {134, [](int x, int y) { return y < 50 ? O(x, y + 50) : N(x, y - 50); }},
        {41, [](int x, int y) { return x < 100 && y < 50 ? N(x + 100, y + 50) : O(x, y); }},
        {176, [](int x, int y) { return y < 50 ? O(x, y + 50) : N(x, y); }},
    };
    for (const Case& c : cases) {
        const Frame f = Render(c.style, W, H, 50);
        // Counts every wrong pixel but prints only the first three, which keeps the log readable
        // when a whole area is off.
        int bad = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (!(f.at(x, y) == c.expect(x, y)) && bad++ < 3)
                    ADD_FAILURE() << StyleLabel(c.style) << " at (" << x << ", " << y << "): " << f.at(x, y)
                                  << " instead of " << c.expect(x, y);
        EXPECT_EQ(bad, 0) << StyleLabel(c.style);
    }
}

namespace {

// Adds the same offset to the three low bytes of a pixel and leaves the top byte alone. Each byte
// is clamped by itself, so nothing carries into its neighbour: 0xFF10F080 with an offset of 32
// gives 0xFF30FFA0.
std::uint32_t Shaded(std::uint32_t p, int off) {
    std::uint32_t out = p & 0xFF000000u;
    for (int shift : {0, 8, 16}) {
        // The byte becomes a signed int before the offset is added, so a negative offset goes
        // below zero and is clamped to 0 instead of wrapping round.
        const int c = std::clamp(static_cast<int>((p >> shift) & 255) + off, 0, 255);
        out |= static_cast<std::uint32_t>(c) << shift;
    }
    return out;
}

// Checks one unroll frame along its axis. L is the side along the axis, pos the progress in pixels
// along it, r the roll width the frame must have.
void ExpectUnroll(int style, int W, int H, int P, bool vertical, bool fromEnd, int r) {
    const Frame f = Render(style, W, H, P);
    const int L = vertical ? H : W;
    // The edge position is taken from the frame itself, so the model uses the same rounding as the
    // rendering.
    const int pos = vertical ? f.Y : f.X;
    // The roll lies just ahead of the unrolled part. With L = 200, pos = 100 and r = 20 it covers
    // 100 to 119 when unrolling from the start and 80 to 99 when unrolling from the end.
    const int bandStart = fromEnd ? L - pos - r : pos;
    // The offsets come from the program's own shading helpers, so this test checks where each
    // offset is applied, not whether its value is right.
    const std::vector<int> off = vertical ? slidora::ShadeRowOffsets(64, r) : slidora::ShadeColumnOffsets(64, r);
    int bad = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The coordinate along the unroll axis; the other one passes through unchanged.
            const int t = vertical ? y : x;
            std::uint32_t want;
            if (!fromEnd ? t < pos : t >= L - pos) {
                want = Code(x, y, true);  // the unrolled part: the new picture in place
            } else if (t >= bandStart && t < bandStart + r) {
                // the back of the roll: mirrored from beyond it, then shaded
                const int e = L - pos;
                // Mirrors the strip beyond the roll. With L = 200, pos = 100 and r = 20, unrolling
                // from the start gives s = 239 - t, so 100 to 119 show sources 139 down to 120.
                // From the end, e = 100 and s = 158 - t, so 80 to 99 show sources 78 down to 59.
                // The two directions aren't exact reflections: the second reaches one pixel
                // further out.
                const int s = !fromEnd ? 2 * (pos + r) - 1 - t : (e - 2 * r - 1) + (e - 1 - t);
                // The source can run off the picture near the end of the unroll. From the end at P
                // = 85, e = 30 and r = 15 give s = 28 - t, so t = 29 asks for -1. The old
                // picture's pixel at that place is expected there, and it is shaded like the rest
                // of the band.
                const bool inside = s >= 0 && s < L;
                const std::uint32_t base = !inside ? Code(x, y, false) : vertical ? Code(x, s, true) : Code(s, y, true);
                // Index inside the band, counted from its left or top edge in both directions.
                // Columns use the offsets in order, rows in reverse, so the first row offset
                // belongs to the bottom row of the band.
                const int k = t - bandStart;
                // (a band narrower than 2 is not shaded)
                const int o = off.empty() ? 0
                              : vertical  ? off[static_cast<size_t>(r - 1 - k)]
                                          : off[static_cast<size_t>(k)];
                want = Shaded(base, o);
            } else {
                want = Code(x, y, false);
            }
            // Raw pixel values are compared here, because shading alters the colours that code the
            // coordinates.
            if (f.screen.Pixel(x, y) != want && bad++ < 3)
                ADD_FAILURE() << StyleLabel(style) << " P=" << P << " at (" << x << ", " << y << "): " << std::hex
                              << f.screen.Pixel(x, y) << " instead of " << want << std::dec;
        }
    EXPECT_EQ(bad, 0) << StyleLabel(style) << " P=" << P << " r=" << r;
}

}  // namespace

// The roll is a tenth of the side wide; it grows in at the start and shrinks away at the end.
TEST(BlockTransitions, UnrollBandsAreMirroredAndShaded) {
    struct Case {
        int P;
        int r;  // along a side of 200: pos = 2P
    };
    // The widths fit the smallest of three limits: a tenth of the side, pos, and half of what is
    // left. At P = 2, pos = 4 limits the roll to 4; at P = 50 the tenth gives 20; at P = 85, 30
    // pixels are left and give 15; at P = 99, 2 are left and give 1, a band too narrow for
    // shading.
    const Case cases[] = {{2, 4}, {10, 20}, {50, 20}, {85, 15}, {95, 5}, {99, 1}};
    for (const Case& c : cases) {
        // The side across the axis is only 20, while the axis is 200 for both the horizontal and
        // the vertical styles, so one list of widths serves all four.
        ExpectUnroll(14, 200, 20, c.P, false, false, c.r);
        ExpectUnroll(15, 200, 20, c.P, false, true, c.r);
        ExpectUnroll(31, 20, 200, c.P, true, false, c.r);
        ExpectUnroll(32, 20, 200, c.P, true, true, c.r);
    }
}

TEST(BlockTransitions, FirstFrameNearOldLastFrameNearNew) {
    for (int style : BlockStyles()) {
        // One landscape and one portrait size. On a width of 90 one percent is 0.9 of a pixel, so
        // the limits must also hold where the progress doesn't fall on whole pixels.
        for (auto [W, H] : {std::pair{200, 100}, std::pair{90, 160}}) {
            const double first = Render(style, W, H, 1).newShare();
            if (CoversAll(style))
                EXPECT_EQ(first, 1.0) << StyleLabel(style) << " " << W << "x" << H;
            else
                EXPECT_LE(first, 0.05) << StyleLabel(style) << " " << W << "x" << H;
            // The limit leaves room for styles that grow along both axes: showing 198 by 99 pixels
            // of 200 by 100 gives a share of about 0.98, not 0.99.
            EXPECT_GE(Render(style, W, H, 99).newShare(), 0.95) << StyleLabel(style) << " " << W << "x" << H;
        }
    }
}

// Uses the same list as the first and last frame test, so a style added to BlockStyles() enters
// both, while exact pixels need rows of their own in the tables.
TEST(BlockTransitions, OddSizesStayInsideThePictures) { ExpectSafeAtOddSizes(BlockStyles()); }
