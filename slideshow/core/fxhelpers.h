// Routines shared by the transition effects.
//
// Region builders return std::optional<TRegion>: std::nullopt means "no region" (nothing was added),
// and an effect then draws nothing more, so the frame keeps the starting frame. A region that exists
// but is empty clips everything away, with the same visible result. Typical use:
//
//     if (auto rgn = BarRegion(2 * X, 0, W, H, 1, 0))
//         ClipAndCopy(Screen, Image, *rgn);
//
// All rectangles are (left, top, right, bottom), right and bottom exclusive, y downward.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "slideshow/core/bitmap32.h"
#include "slideshow/core/blit.h"
#include "slideshow/core/numerics.h"
#include "slideshow/core/region.h"

namespace slidora {

// Collects rectangles and turns them into one region (their union).
class TComplexRegion {
public:
    TComplexRegion() { Clear(); }
    void Clear();
    void AddRect(int left, int top, int right, int bottom);
    std::optional<TRegion> CreateRegion() const;  // nullopt when nothing was added since Clear

    int Count() const { return static_cast<int>(rects_.size()); }
    const TRect& Bounds() const { return bounds_; }  // least left/top, greatest right/bottom

private:
    std::vector<TRect> rects_;
    TRect bounds_;
};

// Growing bars (kinds 1 from the right/bottom, 2 from the left/top, 3 both at once, 4 left then right
// / top then bottom, 5 right then left / bottom then top; 0 no bars in that pass).
std::optional<TRegion> BarRegion(int XP, int YP, int W, int H, int HorzKind, int VertKind);
// Thin strips with ragged ends (kinds 1 ... 4); draws from the process-wide Random.
std::optional<TRegion> ShredRegion(int XP, int YP, int W, int H, int HorzKind, int VertKind);
// A growing solid part with a speckled front (kinds 1, 2); draws from the process-wide Random.
std::optional<TRegion> SpeckleRegion(int XP, int YP, int W, int H, int HorzKind, int VertKind);
// A pie: the centre and Steps points on the circle from Start on, one step short of End (radians).
TRegion SweepRegion(int CX, int CY, int R, int Steps, double Start, double End);
// A polygon (winding rule) of the pairs x1, y1, x2, y2, ...; an odd count's last x pairs with y = 0.
TRegion PolygonRegion(std::span<const int> coords);
inline TRegion PolygonRegion(std::initializer_list<int> coords) {
    return PolygonRegion(std::span<const int>(coords.begin(), coords.size()));
}
// Turns the points in place about (OX, OY) by `angle` radians (clockwise on screen for angle > 0).
void RotatePoints(std::span<TPoint> points, int OX, int OY, double angle);
// Draws Image turned by theta about (PX, PY) onto Screen (16.16 fixed point inverse mapping);
// pixels whose source falls outside Image keep the starting frame.
void RotateImage(TBitmap32& Screen, const TBitmap32& Image, int PX, int PY, double theta);
// Moves the blue, green and red bytes of a rectangle of Screen toward Image by Percent.
void BlendRect(TBitmap32& Screen, const TBitmap32& Image, int Percent, int left, int top, int width, int height);
// One blend step of a byte toward n with weight w (0 ... 256), as BlendRect does it.
inline std::uint8_t BlendByte(std::uint8_t c, std::uint8_t n, int w) {
    const std::int32_t d = w * (static_cast<std::int32_t>(n) - static_cast<std::int32_t>(c));
    return static_cast<std::uint8_t>((c + (static_cast<std::uint32_t>(d) >> 8)) & 255u);
}
// Darkens a band of columns (rows) toward both edges, like a lit cylinder.
void ShadeColumns(TBitmap32& bmp, int depth, int first, int count);
void ShadeRows(TBitmap32& bmp, int depth, int first, int count);

// The per-column (per-row) offsets ShadeColumns (ShadeRows, in processing order: bottom row of the
// band first) adds; exposed for tests.
std::vector<int> ShadeColumnOffsets(int depth, int count);
std::vector<int> ShadeRowOffsets(int depth, int count);

}  // namespace slidora
