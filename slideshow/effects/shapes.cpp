// Shape-clip transitions.
//
// Each frame builds one region from shapes that grow with the progress (rounded rectangles,
// ellipses, triangles and other polygons, grids of small shapes, pie-shaped sweeps, polygons turned
// about a point) and copies the new picture, in place and unscaled, inside it; the starting frame
// stays outside. Which pixels a shape holds is the rule of the region layer (region.h).
//
// Half sizes used throughout: Wh = W div 2, Hh = H div 2, Xh = X div 2, Yh = Y div 2.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "slideshow/core/blit.h"
#include "slideshow/core/effect_procs.h"
#include "slideshow/core/fxhelpers.h"

namespace slidora {

namespace {

using P2 = TPoint;

TRegion Poly(std::initializer_list<TPoint> points) { return TRegion::Polygon(points); }

// Turn angle of the rotating shapes: one full turn over the transition, clockwise or anticlockwise
// depending on the new picture's handle, so the direction is fixed for a transition and varies
// from one transition to the next.
double TurnAngle(const TBitmap32& Image, int Progress) {
    const double a = Progress * std::numbers::pi / 50.0;
    return (Image.Handle() & 1u) ? -a : a;
}

// The rectangle of the rotating rectangles: centred in the picture, X by Y.
std::array<TPoint, 4> CentreRect(int W, int H, int X, int Y) {
    const int Wh = W / 2, Hh = H / 2, Xh = X / 2, Yh = Y / 2;
    return {P2{Wh - Xh, Hh - Yh}, P2{Wh + Xh, Hh - Yh}, P2{Wh + Xh, Hh + Yh}, P2{Wh - Xh, Hh + Yh}};
}

}  // namespace

// ---- rectangle and rounded shapes --------------------------------------------------------------

// The only member without a region: a shrinking centred rectangle is taken out of the clip, and
// the whole new picture is copied around it.
void RevealInToCentre(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    struct ClipReset {
        TBitmap32& bmp;
        ~ClipReset() { bmp.RemoveClip(); }
    } reset{Screen};
    const int Xh = X / 2, Yh = Y / 2;
    Screen.ExcludeClipRect(Xh, Yh, W - Xh, H - Yh);
    Blt(Screen, 0, 0, W, H, Image, 0, 0);
}
SLIDORA_REGISTER_EFFECT(54, RevealInToCentre);

void CurvedRevealFromLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    ClipAndCopy(Screen, Image, TRegion::RoundRect(-2 * W, 0, 2 * X, H + 1, 2 * W, 2 * W));
}
SLIDORA_REGISTER_EFFECT(58, CurvedRevealFromLeft);

void CurvedRevealFromRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    ClipAndCopy(Screen, Image, TRegion::RoundRect(W - 2 * X, 0, 3 * W, H + 1, 2 * W, 2 * W));
}
SLIDORA_REGISTER_EFFECT(59, CurvedRevealFromRight);

void CurvedRevealFromTop(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    ClipAndCopy(Screen, Image, TRegion::RoundRect(0, -2 * H, W + 1, 2 * Y, 2 * H, 2 * H));
}
SLIDORA_REGISTER_EFFECT(69, CurvedRevealFromTop);

void CurvedRevealFromBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    ClipAndCopy(Screen, Image, TRegion::RoundRect(0, H - 2 * Y, W + 1, 3 * H, 2 * H, 2 * H));
}
SLIDORA_REGISTER_EFFECT(70, CurvedRevealFromBottom);

void CurvedRevealFromTopLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    ClipAndCopy(Screen, Image, TRegion::RoundRect(-W, -H, (3 * X) / 2, (3 * Y) / 2, 2 * W, 2 * H));
}
SLIDORA_REGISTER_EFFECT(80, CurvedRevealFromTopLeft);

void CurvedRevealFromTopRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    ClipAndCopy(Screen, Image, TRegion::RoundRect(W - (3 * X) / 2, -H, 2 * W, (3 * Y) / 2, 2 * W, 2 * H));
}
SLIDORA_REGISTER_EFFECT(81, CurvedRevealFromTopRight);

void CurvedRevealFromBottomLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    ClipAndCopy(Screen, Image, TRegion::RoundRect(-W, H - (3 * Y) / 2, (3 * X) / 2, 2 * H, 2 * W, 2 * H));
}
SLIDORA_REGISTER_EFFECT(82, CurvedRevealFromBottomLeft);

void CurvedRevealFromBottomRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    ClipAndCopy(Screen, Image, TRegion::RoundRect(W - (3 * X) / 2, H - (3 * Y) / 2, 2 * W, 2 * H, 2 * W, 2 * H));
}
SLIDORA_REGISTER_EFFECT(83, CurvedRevealFromBottomRight);

void EllipticRevealOutFromCentre(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int Wh = W / 2, Hh = H / 2;
    ClipAndCopy(Screen, Image, TRegion::RoundRect(Wh - X, Hh - Y, Wh + X, Hh + Y, (9 * X) / 5, (9 * Y) / 5));
}
SLIDORA_REGISTER_EFFECT(84, EllipticRevealOutFromCentre);

void EllipticRevealInToCentre(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int Wh = W / 2, Hh = H / 2;
    const TRegion hole =
        TRegion::RoundRect(X - Wh, Y - Hh, 3 * Wh - X, 3 * Hh - Y, (9 * (W - X)) / 5, (9 * (H - Y)) / 5);
    ClipAndCopy(Screen, Image, TRegion::Rect(0, 0, W, H) ^ hole);
}
SLIDORA_REGISTER_EFFECT(85, EllipticRevealInToCentre);

// ---- triangles ---------------------------------------------------------------------------------

void RevealDiagonalFromTopLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    ClipAndCopy(Screen, Image, Poly({{0, 0}, {2 * X, 0}, {0, 2 * Y}}));
}
SLIDORA_REGISTER_EFFECT(110, RevealDiagonalFromTopLeft);

void RevealDiagonalFromTopRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    ClipAndCopy(Screen, Image, Poly({{W, 0}, {W - 2 * X, 0}, {W, 2 * Y}}));
}
SLIDORA_REGISTER_EFFECT(111, RevealDiagonalFromTopRight);

void RevealDiagonalFromBottomLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    ClipAndCopy(Screen, Image, Poly({{0, H}, {2 * X, H}, {0, H - 2 * Y}}));
}
SLIDORA_REGISTER_EFFECT(112, RevealDiagonalFromBottomLeft);

// Drawn with a plain copy of the whole picture at (0, 0) inside the region, like the others.
void RevealDiagonalFromBottomRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                   int Progress) {
    ClipAndCopy(Screen, Image, Poly({{W, H}, {W - 2 * X, H}, {W, H - 2 * Y}}));
}
SLIDORA_REGISTER_EFFECT(113, RevealDiagonalFromBottomRight);

void DiagonalSweepFromTopLeftBottomRightAnticlockwise(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X,
                                                      int Y, int Progress) {
    ClipAndCopy(Screen, Image, Poly({{0, H}, {0, 0}, {X, H}}) | Poly({{W, H}, {W, 0}, {W - X, 0}}));
}
SLIDORA_REGISTER_EFFECT(114, DiagonalSweepFromTopLeftBottomRightAnticlockwise);

void DiagonalSweepFromTopLeftBottomRightClockwise(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                                  int Progress) {
    ClipAndCopy(Screen, Image, Poly({{W, 0}, {0, 0}, {W, Y}}) | Poly({{W, H}, {0, H}, {0, H - Y}}));
}
SLIDORA_REGISTER_EFFECT(115, DiagonalSweepFromTopLeftBottomRightClockwise);

void StarburstClockwiseFromCenter(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const TPoint c{W / 2, H / 2};
    ClipAndCopy(Screen, Image,
                Poly({c, {0, 0}, {X, 0}}) | Poly({c, {0, H}, {0, H - Y}}) | Poly({c, {W, H}, {W - X, H}})
                    | Poly({c, {W, 0}, {W, Y}}));
}
SLIDORA_REGISTER_EFFECT(116, StarburstClockwiseFromCenter);

void StarburstAnticlockwiseFromCenter(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                      int Progress) {
    const TPoint c{W / 2, H / 2};
    ClipAndCopy(Screen, Image,
                Poly({c, {0, 0}, {0, Y}}) | Poly({c, {0, H}, {X, H}}) | Poly({c, {W, H}, {W, H - Y}})
                    | Poly({c, {W, 0}, {W - X, 0}}));
}
SLIDORA_REGISTER_EFFECT(117, StarburstAnticlockwiseFromCenter);

// A grid of downward-pointing triangles, one per 2a x 2b cell, growing to twice the cell size.
void TriangularShred(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int a = W / 10 + 1;
    const int b = H / 10 + 1;
    const int dx = MulDiv(a, Progress, 50);
    const int dy = MulDiv(b, Progress, 50);
    TRegion rgn;
    for (int x = a; x - a < W; x += 2 * a)
        for (int y = b; y - b < H + b; y += 2 * b) rgn |= Poly({{x - dx, y - dy}, {x, y + dy}, {x + dx, y - dy}});
    ClipAndCopy(Screen, Image, rgn);
}
SLIDORA_REGISTER_EFFECT(118, TriangularShred);

// ---- sweeps ------------------------------------------------------------------------------------

namespace {

int SweepRadius(int W, int H) { return static_cast<int>(std::ceil(std::hypot(W / 2, H / 2))); }

}  // namespace

// A pie from straight up, Progress steps of 3.6 degrees.
void SweepClockwise(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const double up = -std::numbers::pi / 2;
    ClipAndCopy(Screen, Image,
                SweepRegion(W / 2, H / 2, SweepRadius(W, H), Progress, up, Progress * std::numbers::pi / 50 + up));
}
SLIDORA_REGISTER_EFFECT(144, SweepClockwise);

void SweepAnticlockwise(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const double up = -std::numbers::pi / 2;
    ClipAndCopy(Screen, Image,
                SweepRegion(W / 2, H / 2, SweepRadius(W, H), Progress, up, -Progress * std::numbers::pi / 50 + up));
}
SLIDORA_REGISTER_EFFECT(145, SweepAnticlockwise);

// ---- turning polygons --------------------------------------------------------------------------

void RotationalRectangleInCenter(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    auto pts = CentreRect(W, H, X, Y);
    RotatePoints(pts, W / 2, H / 2, TurnAngle(Image, Progress));
    ClipAndCopy(Screen, Image, TRegion::Polygon(pts));
}
SLIDORA_REGISTER_EFFECT(150, RotationalRectangleInCenter);

// An eight-pointed star: long points at twice the progress distance, inner corners at half of it.
void RotationalStarInCenter(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int Wh = W / 2, Hh = H / 2, Xh = X / 2, Yh = Y / 2;
    std::array<TPoint, 8> pts{P2{Wh - 2 * X, Hh}, P2{Wh - Xh, Hh - Yh}, P2{Wh, Hh - 2 * Y}, P2{Wh + Xh, Hh - Yh},
                              P2{Wh + 2 * X, Hh}, P2{Wh + Xh, Hh + Yh}, P2{Wh, Hh + 2 * Y}, P2{Wh - Xh, Hh + Yh}};
    RotatePoints(pts, Wh, Hh, TurnAngle(Image, Progress));
    ClipAndCopy(Screen, Image, TRegion::Polygon(pts));
}
SLIDORA_REGISTER_EFFECT(151, RotationalStarInCenter);

// The rectangle of 150, turned about the moving point (X, Y).
void SpiralRectangle(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    auto pts = CentreRect(W, H, X, Y);
    RotatePoints(pts, X, Y, TurnAngle(Image, Progress));
    ClipAndCopy(Screen, Image, TRegion::Polygon(pts));
}
SLIDORA_REGISTER_EFFECT(152, SpiralRectangle);

// ---- grids of small shapes ---------------------------------------------------------------------

// Circles on a grid of 2a cells, growing to 1.5 a so that they cover their cells.
void CircularShred(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int a = std::min(W, H) / 10 + 1;
    const int r = MulDiv(3 * a, Progress, 200);
    TRegion rgn;
    for (int x = a; x - a < W; x += 2 * a)
        for (int y = a; y - a < H; y += 2 * a) rgn |= TRegion::Ellipse(x - r, y - r, x + r, y + r);
    ClipAndCopy(Screen, Image, rgn);
}
SLIDORA_REGISTER_EFFECT(153, CircularShred);

void DiamondShred(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int c = std::min(W, H) / 10 + 1;
    const int d = MulDiv(c, Progress, 50);
    TRegion rgn;
    for (int x = c; x - c < W; x += 2 * c)
        for (int y = c; y - c < H; y += 2 * c) rgn |= Poly({{x - d, y}, {x, y - d}, {x + d, y}, {x, y + d}});
    ClipAndCopy(Screen, Image, rgn);
}
SLIDORA_REGISTER_EFFECT(164, DiamondShred);

// ---- V shapes, bow ties and crosses ------------------------------------------------------------

void RevealVFromLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int Hh = H / 2;
    ClipAndCopy(Screen, Image, Poly({{0, Hh - Y}, {2 * X, Hh}, {0, Hh + Y}}));
}
SLIDORA_REGISTER_EFFECT(154, RevealVFromLeft);

void RevealVFromRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int Hh = H / 2;
    ClipAndCopy(Screen, Image, Poly({{W, Hh - Y}, {W - 2 * X, Hh}, {W, Hh + Y}}));
}
SLIDORA_REGISTER_EFFECT(155, RevealVFromRight);

void RevealVFromTop(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int Wh = W / 2;
    ClipAndCopy(Screen, Image, Poly({{Wh - X, 0}, {Wh, 2 * Y}, {Wh + X, 0}}));
}
SLIDORA_REGISTER_EFFECT(156, RevealVFromTop);

void RevealVFromBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int Wh = W / 2;
    ClipAndCopy(Screen, Image, Poly({{Wh - X, H}, {Wh, H - 2 * Y}, {Wh + X, H}}));
}
SLIDORA_REGISTER_EFFECT(157, RevealVFromBottom);

void BowTieHorizontal(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int Hh = H / 2;
    ClipAndCopy(Screen, Image,
                Poly({{0, Hh - Y}, {X, Hh}, {0, Hh + Y}}) | Poly({{W, Hh - Y}, {W - X, Hh}, {W, Hh + Y}}));
}
SLIDORA_REGISTER_EFFECT(158, BowTieHorizontal);

void BowTieVertical(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int Wh = W / 2;
    ClipAndCopy(Screen, Image,
                Poly({{Wh - X, 0}, {Wh, 2 * Y}, {Wh + X, 0}}) | Poly({{Wh - X, H}, {Wh, H - 2 * Y}, {Wh + X, H}}));
}
SLIDORA_REGISTER_EFFECT(159, BowTieVertical);

void DiagonalCrossIn(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int Wh = W / 2, Hh = H / 2, Xh = X / 2, Yh = Y / 2;
    ClipAndCopy(Screen, Image,
                Poly({{0, Hh - Yh}, {Xh, Hh}, {0, Hh + Yh}}) | Poly({{W, Hh - Yh}, {W - Xh, Hh}, {W, Hh + Yh}})
                    | Poly({{Wh - Xh, 0}, {Wh, Yh}, {Wh + Xh, 0}}) | Poly({{Wh - Xh, H}, {Wh, H - Yh}, {Wh + Xh, H}}));
}
SLIDORA_REGISTER_EFFECT(160, DiagonalCrossIn);

// Four triangles from the edge midpoints that tile the picture at the start and shrink away.
void DiagonalCrossOut(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int Wh = W / 2, Hh = H / 2;
    const int h = (W - X) / 2, v = (H - Y) / 2;
    ClipAndCopy(Screen, Image,
                TRegion::Rect(0, 0, W, H) ^ Poly({{0, Hh - v}, {h, Hh}, {0, Hh + v}})
                    ^ Poly({{W, Hh - v}, {W - h, Hh}, {W, Hh + v}}) ^ Poly({{Wh - h, 0}, {Wh, v}, {Wh + h, 0}})
                    ^ Poly({{Wh - h, H}, {Wh, H - v}, {Wh + h, H}}));
}
SLIDORA_REGISTER_EFFECT(161, DiagonalCrossOut);

// ---- zigzag bands ------------------------------------------------------------------------------

namespace {

// A band around the centre line `mid` of the side `len` (the other side `cross` gives the pitch)
// whose two edges zigzag; `half` is the half thickness without the zigzag. Points are (along,
// across); `vertical` swaps them into (x, y).
TRegion ZigzagBand(int cross, int len, int half, int Progress, bool vertical) {
    const int s = cross / 10;  // pitch along the band
    const int a = len / 10;    // amplitude across it
    const int mid = len / 2;
    const int c = MulDiv(a, Progress, 100) + half;
    const int u1 = a + mid - c, u2 = mid - a - c;
    const int d1 = a + mid + c, d2 = mid - a + c;
    std::array<TPoint, 24> pts;
    auto put = [&](int i, int along, int across) {
        pts[static_cast<size_t>(i)] = vertical ? TPoint{across, along} : TPoint{along, across};
    };
    for (int k = 0; k <= 11; ++k) put(k, k * s, k % 2 == 0 ? u1 : u2);
    for (int k = 11; k >= 0; --k) put(12 + (11 - k), k * s, k % 2 == 0 ? d1 : d2);
    return TRegion::Polygon(pts);
}

}  // namespace

void ZigzagHorizontal(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    ClipAndCopy(Screen, Image, ZigzagBand(W, H, Y / 2, Progress, false));
}
SLIDORA_REGISTER_EFFECT(162, ZigzagHorizontal);

void ZigzagVertical(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    ClipAndCopy(Screen, Image, ZigzagBand(H, W, X / 2, Progress, true));
}
SLIDORA_REGISTER_EFFECT(163, ZigzagVertical);

// ---- diamonds ----------------------------------------------------------------------------------

void RevealDiamondOutFromCentre(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int Wh = W / 2, Hh = H / 2;
    ClipAndCopy(Screen, Image, Poly({{Wh - X, Hh}, {Wh, Hh - Y}, {Wh + X, Hh}, {Wh, Hh + Y}}));
}
SLIDORA_REGISTER_EFFECT(165, RevealDiamondOutFromCentre);

void RevealDiamondInToCentre(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int Wh = W / 2, Hh = H / 2;
    ClipAndCopy(Screen, Image,
                TRegion::Rect(0, 0, W, H) ^ Poly({{X - Wh, Hh}, {Wh, Y - Hh}, {3 * Wh - X, Hh}, {Wh, 3 * Hh - Y}}));
}
SLIDORA_REGISTER_EFFECT(166, RevealDiamondInToCentre);

// A diamond ring: a growing outer diamond minus a shrinking inner one.
void DiagonalBoxOut(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int Wh = W / 2, Hh = H / 2, Xh = X / 2, Yh = Y / 2;
    ClipAndCopy(Screen, Image,
                Poly({{-Xh, Hh}, {Wh, -Yh}, {2 * Wh + Xh, Hh}, {Wh, 2 * Hh + Yh}})
                    ^ Poly({{Xh, Hh}, {Wh, Yh}, {2 * Wh - Xh, Hh}, {Wh, 2 * Hh - Yh}}));
}
SLIDORA_REGISTER_EFFECT(167, DiagonalBoxOut);

}  // namespace slidora
