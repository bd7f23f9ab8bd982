// Shape-clip transitions: the new picture appears in place inside a growing shape. Checked by point
// membership at chosen progress values, by mirror symmetry between the mirrored members (and within
// the symmetric ones), by growth over the transition, and by the turn direction of the rotating ones.

#include <vector>

#include <gtest/gtest.h>

#include "slideshow/effects/tests/fx_testutil_A.h"

using namespace fxtest;

namespace {

const std::vector<int>& ShapeStyles() {
    static const std::vector<int> styles = [] {
        std::vector<int> s{54, 58, 59, 69, 70};
        for (int i = 80; i <= 85; ++i) s.push_back(i);
        for (int i = 110; i <= 118; ++i) s.push_back(i);
        s.push_back(144);
        s.push_back(145);
        for (int i = 150; i <= 167; ++i) s.push_back(i);
        return s;
    }();
    return styles;
}

bool Rotates(int style) { return style >= 150 && style <= 152; }

// Which pixels show the new picture.
using Mask = std::vector<std::vector<bool>>;

Mask NewMask(const Frame& f) {
    Mask m(static_cast<size_t>(f.screen.Height()), std::vector<bool>(static_cast<size_t>(f.screen.Width())));
    for (int y = 0; y < f.screen.Height(); ++y)
        for (int x = 0; x < f.screen.Width(); ++x) m[static_cast<size_t>(y)][static_cast<size_t>(x)] = f.isNew(x, y);
    return m;
}

Mask MirrorH(const Mask& m) {
    Mask r = m;
    for (auto& row : r) std::reverse(row.begin(), row.end());
    return r;
}

Mask MirrorV(const Mask& m) { return Mask(m.rbegin(), m.rend()); }

long long Differences(const Mask& a, const Mask& b) {
    long long n = 0;
    for (size_t y = 0; y < a.size(); ++y)
        for (size_t x = 0; x < a[y].size(); ++x) n += a[y][x] != b[y][x];
    return n;
}

// Differences that are not explained by a pixel centre lying exactly on a slanted edge: a differing
// pixel counts only when it lies inside a uniform area of both masks (all four neighbours alike).
long long DifferencesOffEdge(const Mask& a, const Mask& b) {
    const int h = static_cast<int>(a.size()), w = h ? static_cast<int>(a[0].size()) : 0;
    auto uniform = [&](const Mask& m, int x, int y) {
        const bool v = m[static_cast<size_t>(y)][static_cast<size_t>(x)];
        const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& p : nb)
            if (p[0] >= 0 && p[0] < w && p[1] >= 0 && p[1] < h
                && m[static_cast<size_t>(p[1])][static_cast<size_t>(p[0])] != v)
                return false;
        return true;
    };
    long long n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (a[static_cast<size_t>(y)][static_cast<size_t>(x)] != b[static_cast<size_t>(y)][static_cast<size_t>(x)]
                && uniform(a, x, y) && uniform(b, x, y))
                ++n;
    return n;
}

long long Count(const Mask& m) {
    long long n = 0;
    for (const auto& row : m)
        for (bool b : row) n += b;
    return n;
}

constexpr std::uint32_t kEvenHandle = 0x51F0A2C4u;
constexpr std::uint32_t kOddHandle = 0x51F0A2C5u;

}  // namespace

// Every member copies the new picture unscaled and in place: each pixel is either the starting
// frame's or the new picture's own pixel at that position.
TEST(ShapeTransitions, NewPictureShowsInPlaceAndUnscaled) {
    for (int style : ShapeStyles())
        for (int P : {10, 37, 50, 73, 90}) {
            const Frame f = Render(style, 200, 100, P);
            int bad = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 200; ++x) {
                    const Src s = f.at(x, y);
                    if (!(s == N(x, y) || s == O(x, y)) && bad++ < 3)
                        ADD_FAILURE() << StyleLabel(style) << " P=" << P << " at (" << x << ", " << y << "): " << s;
                }
            EXPECT_EQ(bad, 0) << StyleLabel(style) << " P=" << P;
            EXPECT_EQ(f.screen.ClipRegion(), nullptr) << StyleLabel(style);
        }
}

// W = 200, H = 100; at P = 50 X = 100, Y = 50, at P = 25 X = 50, Y = 25.
TEST(ShapeTransitions, PointMembership) {
    struct Probe {
        int style;
        int P;
        int x;
        int y;
        bool isNew;
    };
    const Probe probes[] = {
        // a centred rectangle of half the width and height still shows the starting frame
        {54, 50, 49, 24, true},
        {54, 50, 50, 25, false},
        {54, 50, 149, 74, false},
        {54, 50, 150, 75, true},
        {54, 50, 100, 10, true},
        {54, 50, 100, 50, false},
        // curved reveals: the curve's apex has reached 2X (clamped corner: a half ellipse)
        {58, 25, 90, 50, true},
        {58, 25, 105, 50, false},
        {58, 25, 60, 2, false},
        {58, 25, 0, 50, true},
        {59, 25, 109, 50, true},
        {59, 25, 94, 50, false},
        {69, 25, 100, 45, true},
        {69, 25, 100, 55, false},
        {70, 25, 100, 54, true},
        {70, 25, 100, 44, false},
        {80, 50, 0, 0, true},
        {80, 50, 140, 70, false},
        {80, 50, 199, 0, false},
        {83, 50, 199, 99, true},
        {83, 50, 60, 30, false},
        {83, 50, 0, 99, false},
        {84, 50, 100, 50, true},
        {84, 50, 2, 2, false},
        {84, 50, 30, 50, true},
        {85, 50, 100, 50, false},
        {85, 50, 0, 0, true},
        {85, 50, 199, 99, true},
        // triangles from the corners reach 2X along the edge
        {110, 25, 0, 0, true},
        {110, 25, 95, 0, true},
        {110, 25, 105, 0, false},
        {110, 25, 60, 30, false},
        {113, 25, 199, 99, true},
        {113, 25, 104, 99, true},
        {113, 25, 94, 99, false},
        // diagonal sweeps
        {114, 50, 1, 50, true},
        {114, 50, 198, 50, true},
        {114, 50, 100, 2, false},
        {114, 50, 100, 97, false},
        {115, 50, 100, 2, true},
        {115, 50, 100, 97, true},
        {115, 50, 1, 30, false},
        {115, 50, 198, 70, false},
        // pie from straight up, clockwise: at 50 one step short of straight down
        {144, 50, 150, 10, true},
        {144, 50, 150, 90, true},
        {144, 50, 50, 10, false},
        {144, 50, 50, 90, false},
        {144, 50, 104, 98, true},
        {144, 50, 98, 98, false},
        {145, 50, 50, 10, true},
        {145, 50, 150, 10, false},
        // the radius is rounded up, so the pie reaches the corners
        {144, 75, 199, 0, true},
        {145, 75, 0, 0, true},
        // starbursts turn opposite ways from the corners
        {116, 50, 50, 10, true},
        {116, 50, 150, 10, false},
        {117, 50, 50, 10, false},
        {117, 50, 150, 10, true},
        // quarter turn at P = 25: the X x Y rectangle stands on end
        {150, 25, 100, 30, true},
        {150, 25, 100, 70, true},
        {150, 25, 120, 50, false},
        {150, 25, 80, 50, false},
        // the star's long points reach 2X and 2Y at P = 0 turn (P = 50: half a turn, same shape)
        {151, 50, 10, 50, true},
        {151, 50, 100, 2, true},
        {151, 50, 10, 10, false},
        // bow ties: the horizontal one closes at P = 50, the vertical one at P = 25
        {158, 50, 98, 50, true},
        {158, 50, 101, 50, true},
        {158, 50, 100, 5, false},
        {158, 25, 45, 50, true},
        {158, 25, 100, 50, false},
        {159, 25, 100, 47, true},
        {159, 25, 100, 53, true},
        {159, 25, 40, 50, false},
        {159, 20, 100, 47, false},
        {160, 50, 1, 50, true},
        {160, 50, 100, 1, true},
        {160, 50, 100, 50, false},
        // crossing triangles shrink to slivers at the edge midpoints
        {161, 50, 100, 50, true},
        {161, 50, 2, 50, false},
        {161, 50, 0, 0, true},
        // zigzag bands about the centre lines
        {162, 50, 100, 50, true},
        {162, 50, 100, 2, false},
        {162, 50, 100, 97, false},
        {163, 50, 100, 50, true},
        {163, 50, 5, 50, false},
        {163, 50, 195, 50, false},
        // diamonds
        {165, 50, 100, 50, true},
        {165, 50, 50, 50, true},
        {165, 50, 5, 5, false},
        {165, 50, 195, 95, false},
        {166, 50, 100, 50, false},
        {166, 50, 0, 0, true},
        {166, 50, 199, 99, true},
        {167, 50, 100, 50, false},
        {167, 50, 50, 50, true},
        {167, 50, 0, 0, false},
        // grids: cell centres fill first, cell corners last
        {118, 50, 21, 11, true},
        {153, 50, 11, 11, true},
        {153, 50, 0, 0, false},
        {164, 50, 11, 11, true},
        {164, 50, 0, 0, false},
        // the grids reach past the right and bottom edges
        {118, 99, 199, 99, true},
        {153, 99, 199, 99, true},
        {164, 99, 199, 99, true},
    };
    for (const Probe& p : probes) {
        const Frame f = Render(p.style, 200, 100, p.P, kEvenHandle);
        EXPECT_EQ(f.isNew(p.x, p.y), p.isNew)
            << StyleLabel(p.style) << " P=" << p.P << " at (" << p.x << ", " << p.y << ")";
    }
}

// Mirrored members give mirrored frames; symmetric members are their own mirror image.
TEST(ShapeTransitions, MirroredMembersAreSymmetric) {
    enum Axis { Horz, Vert };
    struct Pair {
        int a;
        int b;
        Axis axis;
    };
    const Pair pairs[] = {
        {58, 59, Horz},   {69, 70, Vert},   {80, 81, Horz},   {82, 83, Horz},   {80, 82, Vert},   {110, 111, Horz},
        {112, 113, Horz}, {110, 112, Vert}, {154, 155, Horz}, {156, 157, Vert}, {144, 145, Horz}, {54, 54, Horz},
        {54, 54, Vert},   {84, 84, Horz},   {84, 84, Vert},   {85, 85, Horz},   {85, 85, Vert},   {158, 158, Horz},
        {158, 158, Vert}, {159, 159, Horz}, {159, 159, Vert}, {160, 160, Horz}, {160, 160, Vert}, {161, 161, Horz},
        {161, 161, Vert}, {165, 165, Horz}, {165, 165, Vert}, {166, 166, Horz}, {166, 166, Vert}, {167, 167, Horz},
        {167, 167, Vert},
    };
    for (const Pair& p : pairs)
        for (int P : {13, 50, 81}) {
            const Mask a = NewMask(Render(p.a, 200, 100, P));
            const Mask b = NewMask(Render(p.b, 200, 100, P));
            const Mask m = p.axis == Horz ? MirrorH(a) : MirrorV(a);
            // pixel centres that fall exactly on a slanted edge may go one way on one side only
            EXPECT_LE(Differences(m, b), 2 * (200 + 100));
            EXPECT_EQ(DifferencesOffEdge(m, b), 0) << StyleLabel(p.a) << " / " << StyleLabel(p.b) << " P=" << P
                                                   << (p.axis == Horz ? " left-right" : " top-bottom");
        }
}

// Apart from the turning members, what has appeared stays: the shapes only grow.
TEST(ShapeTransitions, ShapesGrowWithProgress) {
    for (int style : ShapeStyles()) {
        if (Rotates(style)) continue;
        Mask prev = NewMask(Render(style, 200, 100, 1));
        for (int P = 11; P <= 99; P += 11) {
            const Mask cur = NewMask(Render(style, 200, 100, P));
            long long lost = 0;
            for (size_t y = 0; y < cur.size(); ++y)
                for (size_t x = 0; x < cur[y].size(); ++x) lost += prev[y][x] && !cur[y][x];
            EXPECT_EQ(lost, 0) << StyleLabel(style) << " from P=" << P - 11 << " to P=" << P;
            prev = cur;
        }
        EXPECT_GT(Count(prev), Count(NewMask(Render(style, 200, 100, 50)))) << StyleLabel(style);
    }
}

// The turn direction follows the parity of the new picture's handle: for the shapes turned about the
// centre the two directions are mirror images; half a turn is the same either way.
TEST(ShapeTransitions, TurnDirectionFollowsHandleParity) {
    for (int style : {150, 151}) {
        for (int P : {7, 12, 30, 44}) {
            const Mask even = NewMask(Render(style, 200, 100, P, kEvenHandle));
            const Mask odd = NewMask(Render(style, 200, 100, P, kOddHandle));
            EXPECT_GT(Differences(even, odd), 20) << StyleLabel(style) << " P=" << P;
            EXPECT_EQ(DifferencesOffEdge(MirrorH(even), odd), 0) << StyleLabel(style) << " P=" << P;
        }
    }
    // Turned about the moving point (X, Y): no mirror, but the two directions differ, and agree at
    // half a turn.
    EXPECT_GT(
        Differences(NewMask(Render(152, 200, 100, 20, kEvenHandle)), NewMask(Render(152, 200, 100, 20, kOddHandle))),
        100);
    EXPECT_EQ(
        Differences(NewMask(Render(152, 200, 100, 50, kEvenHandle)), NewMask(Render(152, 200, 100, 50, kOddHandle))),
        0);
    // A positive angle turns clockwise on screen (y downward). A wide, flat rectangle at P = 12
    // (W = 400, H = 40: X = 48, Y = 5, turned by 43.2 degrees) dips on the right for an even handle
    // and rises on the right for an odd one.
    const Frame even = Render(150, 400, 40, 12, kEvenHandle);
    const Frame odd = Render(150, 400, 40, 12, kOddHandle);
    EXPECT_TRUE(even.isNew(212, 31));
    EXPECT_FALSE(even.isNew(212, 9));
    EXPECT_TRUE(odd.isNew(212, 9));
    EXPECT_FALSE(odd.isNew(212, 31));
}

TEST(ShapeTransitions, FirstFrameNearOldLastFrameNearNew) {
    for (int style : ShapeStyles())
        for (auto [W, H] : {std::pair{200, 100}, std::pair{90, 160}}) {
            EXPECT_LE(Render(style, W, H, 1).newShare(), 0.05) << StyleLabel(style) << " " << W << "x" << H;
            EXPECT_GE(Render(style, W, H, 99).newShare(), 0.9) << StyleLabel(style) << " " << W << "x" << H;
        }
}

TEST(ShapeTransitions, OddSizesStayInsideThePictures) { ExpectSafeAtOddSizes(ShapeStyles()); }
