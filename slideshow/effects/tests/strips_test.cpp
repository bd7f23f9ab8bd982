#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "slideshow/core/numerics.h"
#include "slideshow/effects/tests/fx_testutil_B.h"

using namespace fxb;

namespace {

struct RegionCase {
    int style;
    int w, h, P;
    std::function<bool(int, int)> isNew;  // which pixels show the new picture
};

std::string CaseName(const RegionCase& c) {
    return std::to_string(c.style) + " at " + std::to_string(c.P) + " on " + std::to_string(c.w) + "x"
           + std::to_string(c.h);
}

}  // namespace

// The deterministic members, at chosen progress values, on coded pictures: every pixel must be
// exactly the new or the old picture's own pixel, and the new ones exactly where the rectangles are.
// On 100 x 50 the bars are b = 2 thick, so "even bars" are the rows (columns) with y % 4 < 2.
TEST(StripEffects, DeterministicRegionsExactPixels) {
    const std::vector<RegionCase> cases = {
        // Bars from the sides, X = 25 (phase 1: even bars grow) and X = 75 (phase 2: odd bars grow).
        {60, 100, 50, 25, [](int x, int y) { return y % 4 < 2 && x >= 50; }},
        {60, 100, 50, 75, [](int x, int y) { return y % 4 < 2 || x >= 50; }},
        {61, 100, 50, 25, [](int x, int y) { return y % 4 < 2 && x < 50; }},
        {61, 100, 50, 75, [](int x, int y) { return y % 4 < 2 || x < 50; }},
        {62, 100, 50, 25, [](int x, int y) { return y % 4 < 2 && x < 50; }},
        {62, 100, 50, 75, [](int x, int y) { return y % 4 < 2 || x >= 50; }},
        {63, 100, 50, 25, [](int x, int y) { return y % 4 < 2 && x >= 50; }},
        {63, 100, 50, 75, [](int x, int y) { return y % 4 < 2 || x < 50; }},
        // Both sides at once on X itself: odd bars from the left, even bars from the right.
        {64, 100, 50, 30, [](int x, int y) { return (y % 4 >= 2 && x < 30) || (y % 4 < 2 && x >= 70); }},
        // Columns of bars: P = 25 gives Y = 13, so 2Y = 26; P = 75 gives Y = 38, 2Y = 76.
        {71, 100, 50, 25, [](int x, int y) { return x % 4 < 2 && y >= 24; }},
        {72, 100, 50, 25, [](int x, int y) { return x % 4 < 2 && y < 26; }},
        {73, 100, 50, 75, [](int x, int y) { return x % 4 < 2 || y >= 24; }},
        {74, 100, 50, 75, [](int x, int y) { return x % 4 < 2 || y < 26; }},
        {75, 100, 50, 30, [](int x, int y) { return (x % 4 < 2 && y >= 35) || (x % 4 >= 2 && y < 15); }},
        // Criss-cross: rows and columns together.
        {86, 100, 50, 25, [](int x, int y) { return (y % 4 < 2 && x >= 50) || (x % 4 < 2 && y >= 24); }},
        {89, 100, 50, 25, [](int x, int y) { return (y % 4 < 2 && x < 50) || (x % 4 < 2 && y < 26); }},
        {94, 100, 50, 30,
         [](int x, int y) { return (y % 4 < 2 && x >= 70) || (x % 4 < 2 && y >= 35) || (x % 4 >= 2 && y < 15); }},
        // Only where the bars from the bottom right and those from the top left overlap.
        {99, 100, 50, 25,
         [](int x, int y) {
             const bool a = (y % 4 < 2 && x >= 50) || (x % 4 < 2 && y >= 24);
             const bool b = (y % 4 < 2 && x < 50) || (x % 4 < 2 && y < 26);
             return a && b;
         }},
        // Blinds: W = 400 gives n = 11, slats every 22 pixels, 12 wide at P = 50 (a = 6).
        {137, 400, 3, 50, [](int x, int y) { return x % 22 >= 5 && x % 22 < 17; }},
        {137, 400, 3, 99, [](int, int) { return true; }},
        {138, 3, 40, 50, [](int x, int y) { return y % 4 >= 1 && y % 4 < 3; }},
        // Uneven blinds: pitch X = 40, slats a = 16 wide.
        {139, 100, 4, 40, [](int x, int y) { return x % 40 < 16; }},
        {140, 100, 4, 40, [](int x, int y) { return (99 - x) % 40 < 16; }},
        {141, 4, 100, 40, [](int x, int y) { return y % 40 < 16; }},
        {142, 4, 100, 40, [](int x, int y) { return (99 - y) % 40 < 16; }},
        {139, 100, 4, 1, [](int, int) { return false; }},  // a = 0: empty slats
        // Rectangular shred: n = 4, squares of 2a = 4 about the centres of 8 x 8 cells.
        {143, 30, 30, 50, [](int x, int y) { return x % 8 >= 2 && x % 8 < 6 && y % 8 >= 2 && y % 8 < 6; }},
        // Strips and slats on 60 x 40 at P = 50 (X = 30, Y = 20).
        // 146/147: s = 2, a = 1: rows {b - 1, b} for b = -2, 4, 10, ... 34; slats p = 15 on pitch 30.
        {146, 60, 40, 50, [](int x, int y) { return (y % 6 >= 3 && y % 6 < 5 && y < 39) || x % 30 < 15; }},
        {147, 60, 40, 50, [](int x, int y) { return (y % 6 >= 3 && y % 6 < 5 && y < 39) || (59 - x) % 30 < 15; }},
        // 148/149: s = 3, a = 2: columns b - 2 ... b + 1 for b = -3, 6, 15, ... 51; slats p = 10 on pitch 20.
        {148, 60, 40, 50, [](int x, int y) { return ((x + 5) % 9 < 4 && x < 58) || y % 20 < 10; }},
        {149, 60, 40, 50, [](int x, int y) { return ((x + 5) % 9 < 4 && x < 58) || (39 - y) % 20 < 10; }},
        // Strips that would start above the picture are clipped: s = 0 (H < 20) draws nothing at all.
        {146, 60, 19, 50, [](int, int) { return false; }},
        {148, 19, 40, 50, [](int, int) { return false; }},
    };
    for (const RegionCase& c : cases) {
        const Frame f = CodedFrame(c.style, c.w, c.h, c.P);
        EXPECT_EQ(CopyMask(f), MaskOf(c.w, c.h, c.isNew)) << CaseName(c);
        EXPECT_EQ(f.screen.ClipRegion(), nullptr) << CaseName(c);
    }
}

// Random squares: cells of 2h = 14 on 500 x 300, visited column by column, each drawing one number
// from the transition's own seed. The expected cells come from the generator written out separately.
TEST(StripEffects, RandomSquaresFollowTheSeededSequenceAndOnlyAccumulate) {
    const int W = 500, H = 300, side = 14;
    const std::uint32_t handle = 0xC0FFEE11u;
    auto expected = [&](int P) {
        std::vector<std::vector<bool>> cell((W + side - 1) / side, std::vector<bool>((H + side - 1) / side));
        RefRandom rnd(handle);
        for (int cx = 0; cx * side < W; ++cx)
            for (int cy = 0; cy * side < H; ++cy) cell[cx][cy] = rnd.Next(100) < P;
        return MaskOf(W, H, [&](int x, int y) { return cell[x / side][y / side]; });
    };

    slidora::SetRandSeed(4242);
    const std::string m50 = CopyMask(CodedFrame(128, W, H, 50, handle));
    const std::string m60 = CopyMask(CodedFrame(128, W, H, 60, handle));
    EXPECT_EQ(slidora::RandSeed(), 4242u) << "the program's own random sequence must not move";
    EXPECT_EQ(m50, expected(50));
    EXPECT_EQ(m60, expected(60));
    EXPECT_GT(NewShare(m50), 0.40);
    EXPECT_LT(NewShare(m50), 0.60);
    for (size_t i = 0; i < m50.size(); ++i)
        if (m50[i] == '#') {
            ASSERT_EQ(m60[i], '#') << "a square shown at 50 must stay at 60";
        }
    // Another transition (another new picture) draws other squares.
    EXPECT_NE(CopyMask(CodedFrame(128, W, H, 50, handle + 1)), m50);
}

namespace {

// The new pixels of one row (column) of a mask as [first, last] positions; checks they are one run.
struct LineRun {
    int first = -1, last = -2;
    int length() const { return last - first + 1; }
};

LineRun RowRun(const std::string& mask, int w, int y, bool& oneRun) {
    LineRun r;
    oneRun = true;
    bool ended = false;
    for (int x = 0; x < w; ++x) {
        const bool n = mask[static_cast<size_t>(y) * (w + 1) + x] == '#';
        if (n && ended) oneRun = false;
        if (n) {
            if (r.first < 0) r.first = x;
            r.last = x;
        } else if (r.first >= 0)
            ended = true;
    }
    return r;
}

std::string Transposed(const std::string& mask, int w, int h) {
    std::string t;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) t += mask[static_cast<size_t>(y) * (w + 1) + x];
        t += '\n';
    }
    return t;
}

}  // namespace

// Ragged shreds draw from the program's generator: check the shape of every row (column) instead of
// exact pixels. On 400 x 400 at P = 50: X = Y = 200, spread l = 40, so each strip reaches 160 ... 239.
TEST(StripEffects, ShredsAreRaggedRunsFromTheirSide) {
    const int N = 400;
    struct Case {
        int style;
        bool columns;  // vertical strips (check the transposed mask)
        int kind;      // 1 from the far side, 2 from the near side, 3 out from the middle, 4 in from both
    };
    const Case cases[] = {{65, false, 1}, {66, false, 2}, {67, false, 3}, {68, false, 4},
                          {76, true, 1},  {77, true, 2},  {78, true, 3},  {79, true, 4}};
    slidora::SetRandSeed(99);
    for (const Case& c : cases) {
        const Frame f = CodedFrame(c.style, N, N, 50);
        std::string m = CopyMask(f);
        ASSERT_EQ(m.find('?'), std::string::npos) << c.style;
        if (c.columns) m = Transposed(m, N, N);
        std::vector<int> reaches;
        for (int line = 0; line < N; ++line) {
            bool oneRun = true;
            const LineRun r = RowRun(m, N, line, oneRun);
            if (c.kind == 4) {
                // A run from each edge, of equal length r div 2.
                int left = 0, right = 0;
                while (left < N && m[static_cast<size_t>(line) * (N + 1) + left] == '#') ++left;
                while (right < N && m[static_cast<size_t>(line) * (N + 1) + N - 1 - right] == '#') ++right;
                const auto row = m.substr(static_cast<size_t>(line) * (N + 1), N);
                ASSERT_EQ(std::count(row.begin(), row.end(), '#'), left + right) << c.style << " line " << line;
                ASSERT_GE(left, 80) << c.style;
                ASSERT_LT(left, 120) << c.style;
                reaches.push_back(left);
                continue;
            }
            ASSERT_TRUE(oneRun) << c.style << " line " << line;
            if (c.kind == 1) {
                ASSERT_EQ(r.last, N - 1) << c.style << " line " << line;
            }
            if (c.kind == 2) {
                ASSERT_EQ(r.first, 0) << c.style << " line " << line;
            }
            if (c.kind == 3) {  // out from the middle, same reach both ways
                ASSERT_EQ(N / 2 - r.first, r.last + 1 - N / 2) << c.style << " line " << line;
                ASSERT_GE(r.length(), 160) << c.style;
                ASSERT_LT(r.length(), 240) << c.style;
                reaches.push_back(r.length());
                continue;
            }
            ASSERT_GE(r.length(), 160) << c.style << " line " << line;
            ASSERT_LT(r.length(), 240) << c.style << " line " << line;
            reaches.push_back(r.length());
        }
        // Ragged: the strips do not all end in one line.
        EXPECT_GT(*std::max_element(reaches.begin(), reaches.end()) - *std::min_element(reaches.begin(), reaches.end()),
                  10)
            << c.style;
    }
    // Unseeded: the next frame at the same progress has other ends.
    const std::string a = CopyMask(CodedFrame(65, N, N, 50));
    const std::string b = CopyMask(CodedFrame(65, N, N, 50));
    EXPECT_NE(a, b);
}

// Shreds in both directions are the union of the two passes: with kinds (1, 1) every pixel right of
// the longest possible horizontal reach and above the longest vertical reach stays old, and the
// corner near both sides is new.
TEST(StripEffects, TwoWayShredsCoverFromBothSides) {
    const int N = 400;  // X = Y = 200, reaches 160 ... 239
    slidora::SetRandSeed(7);
    const std::string m = CopyMask(CodedFrame(100, N, N, 50));  // from bottom and right
    ASSERT_EQ(m.find('?'), std::string::npos);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const char c = m[static_cast<size_t>(y) * (N + 1) + x];
            if (x >= N - 160 || y >= N - 160) {
                ASSERT_EQ(c, '#') << x << "," << y;
            }
            if (x < N - 240 && y < N - 240) {
                ASSERT_EQ(c, '.') << x << "," << y;
            }
        }
}

// Speckles: on 400 x 200 at P = 50 (X = 200, band g = 40, speckle s = 2, n = 20 cells): the solid
// part x >= 200 is new, the two cells next to it always survive, nothing beyond the band shows, and
// the band thins out away from the edge.
TEST(StripEffects, SpeckleFrontIsSolidThenThinsOut) {
    slidora::SetRandSeed(12345);
    const Frame f = CodedFrame(124, 400, 200, 50);
    const std::string m = CopyMask(f);
    ASSERT_EQ(m.find('?'), std::string::npos);
    long nearEdge = 0, farEdge = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) {
            const bool n = m[static_cast<size_t>(y) * 401 + x] == '#';
            if (x >= 196) {
                ASSERT_TRUE(n) << x << "," << y;
            } else if (x < 160)
                ASSERT_FALSE(n) << x << "," << y;
            else if (x >= 180)
                nearEdge += n;
            else
                farEdge += n;
        }
    EXPECT_GT(nearEdge, farEdge);
    EXPECT_GT(farEdge, 0);

    // The vertical twin from the top: rows y < Y solid, nothing below the band.
    const std::string v = CopyMask(CodedFrame(127, 200, 400, 50));  // Y = 200
    for (int x = 0; x < 200; ++x) {
        ASSERT_EQ(v[static_cast<size_t>(199) * 201 + x], '#') << x;
        ASSERT_EQ(v[static_cast<size_t>(250) * 201 + x], '.') << x;
    }
}

// Every member starts close to the starting frame and ends close to the new picture.
TEST(StripEffects, NearlyOldAtOneAndNearlyNewAtNinetyNine) {
    slidora::SetRandSeed(1);
    for (int style : StripStyles()) {
        ASSERT_TRUE(slidora::IsEffectRegistered(style)) << style << " still draws with the placeholder";
        const double early = NewShare(CopyMask(CodedFrame(style, 200, 150, 1)));
        const double late = NewShare(CopyMask(CodedFrame(style, 200, 150, 99)));
        EXPECT_LT(early, 0.15) << style;
        EXPECT_GT(late, 0.85) << style;
        const std::string mid = CopyMask(CodedFrame(style, 200, 150, 50));
        EXPECT_EQ(mid.find('?'), std::string::npos) << style << ": only whole pixels of either picture";
    }
}

// Odd sizes and every progress value: nothing reaches outside the pictures (run under
// AddressSanitizer), every pixel is one of the two pictures' own, and no clip is left behind.
TEST(StripEffects, OddSizesStayInsideThePictures) {
    slidora::SetRandSeed(3);
    const int sizes[][2] = {{1, 1}, {3, 2}, {2, 3}, {1, 7}, {41, 1}};
    for (int style : StripStyles())
        for (auto [w, h] : sizes)
            for (int P = 1; P <= 99; ++P) {
                const Frame f = CodedFrame(style, w, h, P);
                ASSERT_EQ(CopyMask(f).find('?'), std::string::npos) << style << " " << w << "x" << h << " P " << P;
                ASSERT_EQ(f.screen.ClipRegion(), nullptr);
            }
    for (int style : StripStyles())
        for (int P : {1, 2, 33, 50, 51, 67, 98, 99}) {
            const Frame f = CodedFrame(style, 641, 479, P);
            ASSERT_EQ(CopyMask(f).find('?'), std::string::npos) << style << " P " << P;
        }
}
