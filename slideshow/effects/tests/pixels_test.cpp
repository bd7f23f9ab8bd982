#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "slideshow/core/numerics.h"
#include "slideshow/effects/tests/fx_testutil_B.h"

using namespace fxb;
using slidora::PixelFromRgb;

namespace {

// The blend of one byte written out: c moves toward n by w / 256 of the difference, floor division.
int RefBlend(int c, int n, int w) {
    const int d = w * (n - c);
    const int step = d >= 0 ? d / 256 : -((-d + 255) / 256);  // floor
    return (c + step) & 255;
}

std::uint8_t ByteOf(std::uint32_t px, int i) { return static_cast<std::uint8_t>(px >> (8 * i)); }

TBitmap32 Uniform(int w, int h, std::uint32_t px, std::uint32_t handle = 0) {
    TBitmap32 b(w, h, px);
    b.SetHandle(handle);
    return b;
}

}  // namespace

// Fade: every blue, green and red byte moves toward the new picture with w = MulDiv(256, P, 100);
// the fourth byte stays.
TEST(PixelEffects, FadeBlendsBytesAndKeepsTheFourthByte) {
    struct Case {
        int P, oldByte, newByte, expected;
    };
    const Case cases[] = {
        {50, 200, 100, 150}, {50, 100, 200, 150},  // w = 128, both directions
        {1, 110, 100, 109},                        // w = 3: a byte above the new one drops by 1
        {1, 100, 110, 100},                        // ... one below does not rise yet
        {99, 0, 255, 252},                         // w = 253
        {99, 255, 0, 2},     {50, 77, 77, 77},
    };
    for (const Case& c : cases) {
        TBitmap32 screen = Uniform(3, 2, 0x5A000000u | PixelFromRgb(c.oldByte, c.oldByte / 2, c.oldByte));
        const TBitmap32 image = Uniform(3, 2, 0xA5000000u | PixelFromRgb(c.newByte, c.newByte / 2, c.newByte));
        RunEffect(119, screen, image, c.P);
        const std::uint32_t px = screen.Pixel(2, 1);
        EXPECT_EQ(ByteOf(px, 0), c.expected) << c.P << " " << c.oldByte << "->" << c.newByte;
        EXPECT_EQ(ByteOf(px, 2), c.expected);
        EXPECT_EQ(ByteOf(px, 1), RefBlend(c.oldByte / 2, c.newByte / 2, slidora::MulDiv(256, c.P, 100)));
        EXPECT_EQ(ByteOf(px, 3), 0x5A) << "the fourth byte is not touched";
        EXPECT_EQ(screen.Pixel(0, 0), px);
    }
}

// Channel mix: one channel at a time, in an order drawn from the transition's seed. Old bytes are 0 and
// new ones 255, so a channel's value tells how far it has gone.
TEST(PixelEffects, ChannelMixReplacesOneChannelAtATime) {
    const std::uint32_t handle = 0x13572468u;
    RefRandom rnd(handle);
    const int c1 = rnd.Next(3);
    int c2;
    do c2 = rnd.Next(3);
    while (c2 == c1);
    const int c3 = 3 - c1 - c2;

    auto frame = [&](int P) {
        TBitmap32 screen = Uniform(4, 3, 0x33000000u);
        const TBitmap32 image = Uniform(4, 3, 0x44FFFFFFu, handle);
        RunEffect(172, screen, image, P);
        return screen.Pixel(3, 2);
    };
    struct Case {
        int P;
        int v1, v2, v3;  // expected bytes of c1, c2, c3
    };
    const Case cases[] = {
        {1, RefBlend(0, 255, 8), 0, 0},       // w = MulDiv(256, 1, 33) = 8
        {33, 255, 0, 0},                      // w = 256: c1 is fully the new one
        {34, 255, RefBlend(0, 255, 8), 0},    // c1 copied, c2 has just begun
        {50, 255, RefBlend(0, 255, 132), 0},  // w = MulDiv(256, 17, 33) = 132
        {66, 255, 255, 0},
        {67, 255, 255, RefBlend(0, 255, 8)},
        {99, 255, 255, 255},
    };
    slidora::SetRandSeed(555);
    for (const Case& c : cases) {
        const std::uint32_t px = frame(c.P);
        EXPECT_EQ(ByteOf(px, c1), c.v1) << "P " << c.P;
        EXPECT_EQ(ByteOf(px, c2), c.v2) << "P " << c.P;
        EXPECT_EQ(ByteOf(px, c3), c.v3) << "P " << c.P;
        EXPECT_EQ(ByteOf(px, 3), 0x33) << "the fourth byte is not touched";
    }
    EXPECT_EQ(slidora::RandSeed(), 555u) << "the program's own random sequence must not move";

    // Blending toward a lower byte goes down as well (the shift of a negative product).
    TBitmap32 screen = Uniform(1, 1, PixelFromRgb(200, 200, 200));
    const TBitmap32 image = Uniform(1, 1, PixelFromRgb(100, 100, 100), handle);
    RunEffect(172, screen, image, 50);
    EXPECT_EQ(ByteOf(screen.Pixel(0, 0), c2), RefBlend(200, 100, 132));
    EXPECT_EQ(ByteOf(screen.Pixel(0, 0), c1), 100);
    EXPECT_EQ(ByteOf(screen.Pixel(0, 0), c3), 200);

    // Different transitions get different orders.
    std::set<int> firsts;
    for (std::uint32_t h = 1; h <= 40; ++h) {
        TBitmap32 s = Uniform(1, 1, 0);
        RunEffect(172, s, Uniform(1, 1, 0xFFFFFF, h * 0x9E3779B9u), 33);
        for (int i = 0; i < 3; ++i)
            if (ByteOf(s.Pixel(0, 0), i) == 255) firsts.insert(i);
    }
    EXPECT_EQ(firsts.size(), 3u);
}

// Dissolve and random bars: one draw per pixel (row, column) from the transition's seed, in memory
// order (bottom row first, each row left to right), rows bottom first, columns left to right. The
// expected masks come from the generator written out separately.
TEST(PixelEffects, DissolvesFollowTheSeededSequenceInMemoryOrder) {
    const int W = 9, H = 7;
    const std::uint32_t handle = 0xDEADBEEFu;
    struct Case {
        int style;
        const char* unit;
    };
    const Case cases[] = {{169, "pixel"}, {170, "row"}, {171, "column"}};
    slidora::SetRandSeed(777);
    for (const Case& c : cases)
        for (int P : {1, 30, 50, 80, 99}) {
            std::vector<std::vector<bool>> isNew(H, std::vector<bool>(W));
            RefRandom rnd(handle);
            if (std::string(c.unit) == "pixel") {
                for (int y = H - 1; y >= 0; --y)
                    for (int x = 0; x < W; ++x) isNew[y][x] = rnd.Next(100) < P;
            } else if (std::string(c.unit) == "row") {
                for (int y = H - 1; y >= 0; --y) {
                    const bool n = rnd.Next(100) < P;
                    for (int x = 0; x < W; ++x) isNew[y][x] = n;
                }
            } else {
                for (int x = 0; x < W; ++x) {
                    const bool n = rnd.Next(100) < P;
                    for (int y = 0; y < H; ++y) isNew[y][x] = n;
                }
            }
            const Frame f = CodedFrame(c.style, W, H, P, handle);
            // Whole 4-byte pixels are copied: the tag byte comes along, so the mask is exact.
            EXPECT_EQ(CopyMask(f), MaskOf(W, H, [&](int x, int y) { return isNew[y][x]; })) << c.unit << " P " << P;
        }
    EXPECT_EQ(slidora::RandSeed(), 777u) << "the program's own random sequence must not move";
}

// On a larger picture about P % shows, and what showed stays at every later progress.
TEST(PixelEffects, DissolvesAccumulateToAboutTheProgress) {
    for (int style : {169, 170, 171}) {
        std::string previous;
        for (int P : {10, 30, 50, 70, 90}) {
            const std::string m = CopyMask(CodedFrame(style, 300, 200, P, 0xABCDEF01u));
            ASSERT_EQ(m.find('?'), std::string::npos);
            const double share = NewShare(m);
            EXPECT_NEAR(share, P / 100.0, style == 169 ? 0.02 : 0.12) << style << " P " << P;
            for (size_t i = 0; i < previous.size(); ++i)
                if (previous[i] == '#') {
                    ASSERT_EQ(m[i], '#') << style << ": a pixel went back at P " << P;
                }
            previous = m;
        }
    }
}

// Pixelate on 200 x 100 at the coarsest point: the central 4 x 2 source pixels fill the view, the
// starting frame there blended toward the new picture (50 % at P = 50, 55 % at P = 51).
TEST(PixelEffects, PixelateAtTheCoarsestPoint) {
    auto oldPx = [](int x, int y) { return PixelFromRgb(x, y, 10); };
    auto newPx = [](int x, int y) { return PixelFromRgb(255 - x, 200 - y, 240); };
    auto blended = [](std::uint32_t o, std::uint32_t n, int w) {
        return PixelFromRgb(RefBlend(ByteOf(o, 2), ByteOf(n, 2), w), RefBlend(ByteOf(o, 1), ByteOf(n, 1), w),
                            RefBlend(ByteOf(o, 0), ByteOf(n, 0), w));
    };
    for (auto [P, w] : {std::pair{50, 128}, std::pair{51, 141}}) {
        TBitmap32 screen(200, 100), image(200, 100);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                screen.SetPixel(x, y, oldPx(x, y));
                image.SetPixel(x, y, newPx(x, y));
            }
        RunEffect(168, screen, image, P);
        // Four blocks of 100 x 50: source columns 99, 100 and rows 49, 50.
        for (auto [x, y, sx, sy] : std::vector<std::array<int, 4>>{{0, 0, 99, 49},
                                                                   {99, 49, 99, 49},
                                                                   {100, 0, 100, 49},
                                                                   {199, 49, 100, 49},
                                                                   {0, 50, 99, 50},
                                                                   {99, 99, 99, 50},
                                                                   {100, 50, 100, 50},
                                                                   {199, 99, 100, 50}})
            EXPECT_EQ(screen.Pixel(x, y), blended(oldPx(sx, sy), newPx(sx, sy), w))
                << "P " << P << " at " << x << "," << y;
    }
    // The cross-fade runs from 5 % at 41 to 95 % at 59 and not beyond; the centre of the view shows
    // (about) the centre of the pictures.
    for (auto [P, w] : {std::pair{40, 0}, std::pair{41, 13}, std::pair{59, 243}, std::pair{60, 256}}) {
        TBitmap32 screen(200, 100), image(200, 100);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                screen.SetPixel(x, y, oldPx(x, y));
                image.SetPixel(x, y, newPx(x, y));
            }
        RunEffect(168, screen, image, P);
        bool found = false;
        for (int sy = 49; sy <= 51; ++sy)
            for (int sx = 99; sx <= 101; ++sx)
                found = found || screen.Pixel(100, 50) == blended(oldPx(sx, sy), newPx(sx, sy), w);
        EXPECT_TRUE(found) << "P " << P;
    }
}

// Outside the cross-fade the frames are pure zooms: on the way in of the starting frame, on the way
// out of the new picture, and the zoom at P is the zoom at 100 - P of the other picture.
TEST(PixelEffects, PixelateZoomsInAndOutSymmetrically) {
    const int W = 200, H = 100;
    for (int P : {5, 20, 40}) {
        const Frame in = CodedFrame(168, W, H, P);
        // The new picture's role at 100 - P: start from an unrelated frame, bring in the old coding.
        TBitmap32 screen = CodedPicture(W, H, kNewTag);
        TBitmap32 image = CodedPicture(W, H, kOldTag);
        RunEffect(168, screen, image, 100 - P);
        int X, Y;
        ProgressXY(W, H, P, X, Y);
        const int k = 180 - slidora::MulDiv(P, 82, 50);
        const int xs = slidora::MulDiv(X, k, 100), ys = slidora::MulDiv(Y, k, 100);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const std::uint32_t p = in.screen.Pixel(x, y);
                ASSERT_EQ(CodeTag(p), kOldTag) << P;
                // Inside the central rectangle and growing with x and y, centre to centre.
                ASSERT_GE(CodeX(p), xs);
                ASSERT_LT(CodeX(p), W - xs);
                ASSERT_GE(CodeY(p), ys);
                ASSERT_LT(CodeY(p), H - ys);
                if (x > 0) {
                    ASSERT_GE(CodeX(p), CodeX(in.screen.Pixel(x - 1, y)));
                }
                if (y > 0) {
                    ASSERT_GE(CodeY(p), CodeY(in.screen.Pixel(x, y - 1)));
                }
                ASSERT_EQ(screen.Pixel(x, y), p) << "zoom at " << P << " vs " << 100 - P << " at " << x << "," << y;
            }
        EXPECT_NEAR(CodeX(in.screen.Pixel(W / 2, H / 2)), W / 2, 1);
        EXPECT_NEAR(CodeY(in.screen.Pixel(W / 2, H / 2)), H / 2, 1);
    }
}

// The pivots: the new picture turned about one corner, by (100 - P) / 100 of a right angle, in the
// direction of the name; what it does not cover keeps the starting frame. Each pixel that shows the
// new picture must come from the image point at the same distance from the pivot corner, turned by
// the angle; the far corner of the frame still shows the starting frame at P = 50.
TEST(PixelEffects, PivotsTurnAboutTheirCorner) {
    const int W = 200, H = 100;
    struct Case {
        int style;
        double cx, cy;   // pivot corner (edge coordinates, y downward)
        int sign;        // +1: the picture is turned anticlockwise on screen, -1 clockwise
        int farX, farY;  // a pixel the turned picture cannot cover at P = 50
    };
    const Case cases[] = {
        {120, 0, H, +1, W - 1, 0},      // about the bottom left, entering from the top left
        {121, 0, 0, -1, W - 1, H - 1},  // about the top left, entering from the bottom left
        {122, W, H, -1, 0, 0},          // about the bottom right, entering from the top right
        {123, W, 0, +1, 0, H - 1},      // about the top right, entering from the bottom right
    };
    for (const Case& c : cases)
        for (int P : {30, 50, 80}) {
            const Frame f = CodedFrame(c.style, W, H, P);
            const double theta = (100 - P) * std::numbers::pi / 200;
            long shown = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const std::uint32_t p = f.screen.Pixel(x, y);
                    if (p == Code(x, y, kOldTag)) continue;
                    ASSERT_EQ(CodeTag(p), kNewTag) << c.style << " at " << x << "," << y;
                    ++shown;
                    // Vectors from the pivot with y upward.
                    const double sx = x + 0.5 - c.cx, sy = c.cy - (y + 0.5);
                    const double ix = CodeX(p) + 0.5 - c.cx, iy = c.cy - (CodeY(p) + 0.5);
                    const double rs = std::hypot(sx, sy), ri = std::hypot(ix, iy);
                    ASSERT_NEAR(rs, ri, 3.0) << c.style << " P " << P << " at " << x << "," << y;
                    if (rs > 40) {
                        double turn = std::atan2(sy, sx) - std::atan2(iy, ix);
                        while (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
                        while (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
                        ASSERT_NEAR(turn, c.sign * theta, 0.08) << c.style << " P " << P << " at " << x << "," << y;
                    }
                }
            EXPECT_GT(shown, 0) << c.style << " P " << P;
            if (P == 50) {
                EXPECT_EQ(f.screen.Pixel(c.farX, c.farY), Code(c.farX, c.farY, kOldTag)) << c.style;
            }
        }
}

namespace {

// How far a frame has gone from a uniform starting colour toward a uniform new colour, 0 ... 1,
// averaged over the blue, green and red bytes of every pixel.
double Advance(const TBitmap32& frame, int oldByte, int newByte) {
    double sum = 0;
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x)
            for (int i = 0; i < 3; ++i) sum += (ByteOf(frame.Pixel(x, y), i) - oldByte) / double(newByte - oldByte);
    return sum / (3.0 * frame.Width() * frame.Height());
}

}  // namespace

TEST(PixelEffects, NearlyOldAtOneAndNearlyNewAtNinetyNine) {
    for (int style : PixelStyles()) {
        ASSERT_TRUE(slidora::IsEffectRegistered(style)) << style << " still draws with the placeholder";
        for (auto [W, H] : {std::pair{200, 150}, std::pair{150, 200}}) {
            TBitmap32 early = Uniform(W, H, 0x20202020u);
            RunEffect(style, early, Uniform(W, H, 0xE0E0E0E0u, 0x1234567u), 1);
            TBitmap32 late = Uniform(W, H, 0x20202020u);
            RunEffect(style, late, Uniform(W, H, 0xE0E0E0E0u, 0x1234567u), 99);
            EXPECT_LT(Advance(early, 0x20, 0xE0), 0.15) << style << " " << W << "x" << H;
            EXPECT_GT(Advance(late, 0x20, 0xE0), 0.85) << style << " " << W << "x" << H;
        }
    }
}

// Odd sizes and every progress value, run under AddressSanitizer: nothing reaches outside the pictures.
// Pixelate keeps its source inside even a picture one pixel wide or high, so there too the frame
// near the end shows the new picture.
TEST(PixelEffects, OddSizesStayInsideThePictures) {
    const int sizes[][2] = {{1, 1}, {3, 2}, {2, 3}, {1, 5}, {7, 1}};
    for (int style : PixelStyles())
        for (auto [w, h] : sizes)
            for (int P = 1; P <= 99; ++P) {
                const Frame f = CodedFrame(style, w, h, P);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const std::uint32_t t = CodeTag(f.screen.Pixel(x, y));
                        ASSERT_TRUE(t == kOldTag || t == kNewTag) << style << " " << w << "x" << h << " P " << P;
                    }
            }
    for (auto [w, h] : sizes) {
        TBitmap32 screen = Uniform(w, h, 0);
        RunEffect(168, screen, Uniform(w, h, 0xFFFFFF, 1), 99);
        EXPECT_EQ(screen.Pixel(w - 1, h - 1), 0xFFFFFFu) << "pixelate at 99 on " << w << "x" << h;
    }
    for (int style : PixelStyles())
        for (int P : {1, 2, 33, 34, 41, 50, 51, 59, 60, 66, 67, 98, 99}) {
            const Frame f = CodedFrame(style, 641, 479, P);
            ASSERT_EQ(f.screen.Width(), 641);
        }
}
