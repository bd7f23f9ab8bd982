/*
 * Builds clip regions and changes pixels directly for the transition effects. The bar, shred and
 * speckle builders collect rectangles in a TComplexRegion and convert them once at the end, while
 * the sweep and polygon builders hand a point list to TRegion. The pixel routines write straight
 * into the bitmap they are given and limit themselves to its size. No state is kept here between
 * calls, but the shred and speckle builders advance the process-wide random seed, so the order of
 * their draws decides the picture.
 */
#include "slideshow/core/fxhelpers.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace slidora {

// ---- TComplexRegion ---------------------------------------------------------------------------

void TComplexRegion::Clear() {
    rects_.clear();
    rects_.shrink_to_fit();
    // The bounds start inverted so that the first AddRect replaces all four sides through min and
    // max; until then they describe no real rectangle.
    bounds_ = {INT_MAX, INT_MAX, -INT_MAX, -INT_MAX};
}

void TComplexRegion::AddRect(int left, int top, int right, int bottom) {
    if (rects_.size() == rects_.capacity())
        rects_.reserve(rects_.capacity() + 500);  // grows by 500 rectangles at a time
    rects_.push_back({left, top, right, bottom});
    bounds_.Left = std::min(bounds_.Left, left);
    bounds_.Top = std::min(bounds_.Top, top);
    bounds_.Right = std::max(bounds_.Right, right);
    bounds_.Bottom = std::max(bounds_.Bottom, bottom);
}

std::optional<TRegion> TComplexRegion::CreateRegion() const {
    if (rects_.empty()) return std::nullopt;
    return TRegion::FromRects(rects_);
}

// ---- region builders --------------------------------------------------------------------------

std::optional<TRegion> BarRegion(int XP, int YP, int W, int H, int HorzKind, int VertKind) {
    TComplexRegion rgn;
    // Bar thickness, 22 pixels for 1920 x 1080. Bars of one set start every 2 * b, leaving gaps of
    // the same size for the second set.
    const int b = std::min(W, H) / 50 + 1;
    if (HorzKind >= 1 && HorzKind <= 5) {
        // Up to XP = W the first set grows; from W to 2 * W it is solid and the second set fills
        // the gaps. In that second phase y starts on a gap and the finished bar lies at y - b, so
        // the loop must run to H + b or a last finished bar could be lost when its gap begins
        // below the view.
        for (int y = XP > W ? b : 0; y < H + b; y += 2 * b) {
            if (XP <= W) {
                switch (HorzKind) {
                case 1:
                case 5: rgn.AddRect(W - XP, y, W, y + b); break;
                case 2:
                case 4: rgn.AddRect(0, y, XP, y + b); break;
                // Kind 3 grows both sets at once from opposite sides, so it already covers the
                // view at XP = W.
                case 3:
                    rgn.AddRect(0, y + b, XP, y + 2 * b);
                    rgn.AddRect(W - XP, y, W, y + b);
                    break;
                }
            } else {
                rgn.AddRect(0, y - b, W, y);
                // Kinds 4 and 5 change sides for the second set. With W = 100 and XP = 130 it
                // covers 70 to 100 from the right, or 0 to 30 from the left.
                if (HorzKind == 1 || HorzKind == 4)
                    rgn.AddRect(2 * W - XP, y, W, y + b);
                else if (HorzKind == 2 || HorzKind == 5)
                    rgn.AddRect(0, y, XP - W, y + b);
            }
        }
    }
    // The same scheme with the axes exchanged. When both kinds are set, the result is the union of
    // the two passes.
    if (VertKind >= 1 && VertKind <= 5) {
        for (int x = YP > H ? b : 0; x < W + b; x += 2 * b) {
            if (YP <= H) {
                switch (VertKind) {
                case 1:
                case 5: rgn.AddRect(x, H - YP, x + b, H); break;
                case 2:
                case 4: rgn.AddRect(x, 0, x + b, YP); break;
                case 3:
                    rgn.AddRect(x, H - YP, x + b, H);
                    rgn.AddRect(x + b, 0, x + 2 * b, YP);
                    break;
                }
            } else {
                rgn.AddRect(x - b, 0, x, H);
                if (VertKind == 1 || VertKind == 4)
                    rgn.AddRect(x, 2 * H - YP, x + b, H);
                else if (VertKind == 2 || VertKind == 5)
                    rgn.AddRect(x, 0, x + b, YP - H);
            }
        }
    }
    return rgn.CreateRegion();
}

std::optional<TRegion> ShredRegion(int XP, int YP, int W, int H, int HorzKind, int VertKind) {
    TComplexRegion rgn;
    const int e = std::min(W, H) / 200 + 1;
    if (HorzKind >= 1 && HorzKind <= 4) {
        for (int y = 0; y < H; y += e) {
            // Half the width of the ragged zone. It drops to 0 once XP reaches W, so the strips
            // end evenly there. With W = 1000 and XP = 500 the ends fall between 400 and 599.
            const int l = XP < W ? W / 10 : 0;
            const int r = Random(2 * l) - l + XP;
            // Strips start every e rows but are H % e rows taller than that, so neighbours can
            // overlap; in the union the longer strip wins on the shared rows.
            const int t = y + e + (H % e);
            // Kinds 3 and 4 add two pieces per strip, each of half the length, so all four kinds
            // uncover about the same area.
            const int r2 = r / 2;
            switch (HorzKind) {
            case 1: rgn.AddRect(W - r, y, W, t); break;
            case 2: rgn.AddRect(0, y, r, t); break;
            case 3:
                rgn.AddRect(W / 2 - r2, y, W / 2, t);
                rgn.AddRect(W / 2, y, W / 2 + r2, t);
                break;
            case 4:
                rgn.AddRect(W - r2, y, W, t);
                rgn.AddRect(0, y, r2, t);
                break;
            }
        }
    }
    if (VertKind >= 1 && VertKind <= 4) {
        for (int x = 0; x < W; x += e) {
            const int l = YP < H ? H / 10 : 0;
            const int r = Random(2 * l) - l + YP;
            const int t = x + e + (W % e);
            const int r2 = r / 2;
            switch (VertKind) {
            case 1: rgn.AddRect(x, H - r, t, H); break;
            case 2: rgn.AddRect(x, 0, t, r); break;
            case 3:
                rgn.AddRect(x, H / 2 - r2, t, H / 2);
                rgn.AddRect(x, H / 2, t, H / 2 + r2);
                break;
            case 4:
                rgn.AddRect(x, H - r2, t, H);
                rgn.AddRect(x, 0, t, r2);
                break;
            }
        }
    }
    return rgn.CreateRegion();
}

std::optional<TRegion> SpeckleRegion(int XP, int YP, int W, int H, int HorzKind, int VertKind) {
    TComplexRegion rgn;
    // Decides whether the cell i steps from the solid edge is filled. The chance is about 2 / i up
    // to k and 1 / i beyond it, so cells 1 and 2 are filled whenever they are within k and the
    // speckles thin out with distance.
    auto keep = [](int i, int k) {
        const int v = Random(i);
        return i <= k ? v <= 1 : v == 0;
    };
    if (HorzKind == 1 || HorzKind == 2) {
        const int g = XP < W ? W / 10 : 0;
        // The floor of 2 keeps half at 1 or more, without which the row loop would not advance,
        // and keeps the divisions by s valid. For W = 1920 the front is g = 192 wide, with s = 9,
        // n = 21 cells and k = 16.
        const int s = std::max(g / 20, 2);
        const int half = s / 2;
        const int n = g / s;
        const int k = (3 * g) / (4 * s);
        // Rows advance by half a cell, so successive rows of cells overlap and their speckles
        // merge into irregular clumps.
        for (int y = 0; y < H; y += half) {
            if (HorzKind == 1)
                rgn.AddRect(W - XP, y, W, y + s);
            else
                rgn.AddRect(0, y, XP, y + s);
            // Cell 1 touches the solid part and cell n is the farthest. At XP >= W, n is 0 and
            // only the solid part remains. Each cell takes one random draw, so reversing the loop
            // would change the pattern for a given seed.
            for (int i = n; i >= 1; --i) {
                if (!keep(i, k)) continue;
                if (HorzKind == 1)
                    rgn.AddRect(W - XP - i * s, y, W - XP - i * s + s, y + s);
                else
                    rgn.AddRect(XP + (i - 1) * s, y, XP + i * s, y + s);
            }
        }
    }
    if (VertKind == 1 || VertKind == 2) {
        const int g = YP < H ? H / 10 : 0;
        const int s = std::max(g / 20, 2);
        const int half = s / 2;
        const int n = g / s;
        const int k = (3 * g) / (4 * s);
        for (int x = 0; x < W; x += half) {
            if (VertKind == 1)
                rgn.AddRect(x, H - YP, x + s, H);
            else
                rgn.AddRect(x, 0, x + s, YP);
            for (int i = n; i >= 1; --i) {
                if (!keep(i, k)) continue;
                if (VertKind == 1)
                    rgn.AddRect(x, H - YP - i * s, x + s, H - YP - i * s + s);
                else
                    rgn.AddRect(x, YP + (i - 1) * s, x + s, YP + i * s);
            }
        }
    }
    return rgn.CreateRegion();
}

TRegion SweepRegion(int CX, int CY, int R, int Steps, double Start, double End) {
    if (Steps <= 0) return {};  // no step: no pie (and no division by zero)
    std::vector<TPoint> pts;
    pts.reserve(static_cast<size_t>(Steps) + 1);
    pts.push_back({CX, CY});
    // The angles are Start + k * delta for k below Steps: from 0 to 90 degrees in 3 steps they are
    // 0, 30 and 60. The polygon then closes from the last point back to the centre. As y grows
    // downward, increasing angles run clockwise on screen.
    const double delta = (End - Start) / Steps;
    for (int k = 0; k < Steps; ++k) {
        const double a = Start + k * delta;
        pts.push_back({CX + DRound(R * std::cos(a)), CY + DRound(R * std::sin(a))});
    }
    return TRegion::Polygon(pts);
}

TRegion PolygonRegion(std::span<const int> coords) {
    // Rounds up so that an odd last x still gets a point: five values make three points.
    const size_t n = (coords.size() + 1) / 2;
    std::vector<TPoint> pts(n);
    for (size_t i = 0; i < n; ++i) {
        pts[i].X = coords[2 * i];
        pts[i].Y = 2 * i + 1 < coords.size() ? coords[2 * i + 1] : 0;
    }
    return TRegion::Polygon(pts);
}

void RotatePoints(std::span<TPoint> points, int OX, int OY, double angle) {
    const double s = std::sin(angle), c = std::cos(angle);
    for (TPoint& p : points) {
        // Both differences are taken before p is overwritten, since each new coordinate needs both
        // old ones. Results are rounded to whole pixels, so repeated small turns of the same
        // points accumulate error. Turning (10, 0) about (0, 0) by a quarter turn gives (0, 10).
        const double dx = p.X - OX, dy = p.Y - OY;
        p = {OX + DRound(dx * c - dy * s), OY + DRound(dx * s + dy * c)};
    }
}

// ---- pixel routines ---------------------------------------------------------------------------

namespace {

// One coordinate of RotateImage along a row: at step x its 16.16 sum is start + x * step (32-bit,
// wrapping) and the coordinate is (sum >> 16) + offset, which must lie in [0, limit). When no sum
// of the steps 0 ... xb - 1 wraps, the steps in [xa, xb) where the coordinate lies inside form one
// span: [xa, xb) is narrowed to it and the answer is true. False when a sum would wrap (the caller
// then checks every pixel).
bool RotatedSpan(std::uint32_t start, std::int32_t step, int offset, int limit, int& xa, int& xb) {
    const std::int64_t a = static_cast<std::int32_t>(start);
    // The sum changes in one direction only and its start already fits 32 bits, so checking the
    // last step proves that no step in between wraps.
    const std::int64_t last = a + static_cast<std::int64_t>(step) * (xb > 0 ? xb - 1 : 0);
    if (last < INT32_MIN || last > INT32_MAX) return false;
    // floor(sum / 65536) + offset in [0, limit)  <=>  lo <= sum < hi
    const std::int64_t lo = (0 - static_cast<std::int64_t>(offset)) * 65536;
    // For offset 100 and limit 640, lo is -6553600 and hi is 35389440, that is -100 and 540 in
    // whole pixels.
    const std::int64_t hi = (static_cast<std::int64_t>(limit) - offset) * 65536;
    auto ceilDiv = [](std::int64_t n, std::int64_t d) {  // d > 0
        // Integer division truncates toward zero, which is already the ceiling for a negative n;
        // only n >= 0 needs the adjustment.
        return n >= 0 ? (n + d - 1) / d : -((-n) / d);
    };
    std::int64_t from, to;  // lo <= a + x * step < hi  <=>  from <= x < to
    if (step > 0) {
        from = ceilDiv(lo - a, step);
        to = ceilDiv(hi - a, step);
    } else if (step < 0) {
        // a + x * step < hi  <=>  x > (a - hi) / -step; a + x * step >= lo  <=>  x <= (a - lo) / -step
        const std::int64_t d = -static_cast<std::int64_t>(step);
        // The bound is strict here, hence the + 1 before the ceiling. The upper bound below is
        // inclusive, so it takes a floor and adds 1 to become exclusive.
        from = ceilDiv(a - hi + 1, d);
        to = (a - lo >= 0 ? (a - lo) / d : -ceilDiv(lo - a, d)) + 1;
    } else {
        // With step 0 the coordinate is constant: the whole row counts or none of it. from = 1
        // with to = 0 becomes an empty span below.
        const bool inside = a >= lo && a < hi;
        from = inside ? 0 : 1;
        to = inside ? xb : 0;
    }
    // The new xa is the lower limit for xb, so an empty result gives xa == xb and never an
    // inverted span. Starting from the incoming xa and xb lets two calls in a row intersect their
    // spans.
    xa = static_cast<int>(std::clamp<std::int64_t>(std::max<std::int64_t>(from, xa), 0, xb));
    xb = static_cast<int>(std::clamp<std::int64_t>(std::min<std::int64_t>(to, xb), xa, xb));
    return true;
}

}  // namespace

void RotateImage(TBitmap32& Screen, const TBitmap32& Image, int PX, int PY, double theta) {
    const int W = std::min(Screen.Width(), Image.Width());
    const int H = std::min(Screen.Height(), Image.Height());
    if (W <= 0 || H <= 0) return;
    // The angle is negated because the loop goes from each screen pixel back to its source pixel;
    // this way no holes appear in the turned picture.
    const std::int32_t S = DTrunc(std::sin(-theta) * 65536.0);
    const std::int32_t C = DTrunc(std::cos(-theta) * 65536.0);
    // 32-bit products that wrap; computed unsigned to stay well defined.
    auto mul = [](std::int32_t a, std::int32_t b) {
        return static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b);
    };
    const std::uint32_t* src = Image.Bits();  // memory order: row sb from the bottom
    // Rows are Image.Width() pixels apart even when W is smaller because Screen is narrower.
    const std::size_t stride = static_cast<std::size_t>(Image.Width());
    const std::uint32_t uw = static_cast<std::uint32_t>(W), uh = static_cast<std::uint32_t>(H);
    const std::int32_t u0 = 1 - PX;
    // The screen is drawn in square tiles: the source pixels of a tile lie close together, where a
    // whole screen row reaches across hundreds of source rows at small angles (a cache miss for
    // nearly every pixel). Every pixel still takes exactly the source pixel of the row-by-row walk.
    constexpr int kTile = 64;
    for (int ty = 0; ty < H; ty += kTile) {
        const int yEnd = std::min(H, ty + kTile);
        for (int tx = 0; tx < W; tx += kTile) {
            const int xEnd = std::min(W, tx + kTile);
            for (int y = ty; y < yEnd; ++y) {
                std::uint32_t* drow = Screen.ScanLine(y);
                // PY counts from the bottom edge, like the source rows: v is 0 at y = H - PY, and
                // the source row there is sb = PY.
                const std::int32_t v = (H - PY) - y;
                const std::uint32_t ax0 = mul(u0, C) - mul(v, S);  // u*C - v*S at x = 0
                const std::uint32_t ay0 = mul(u0, S) + mul(v, C);  // u*S + v*C
                int xa = tx, xb = xEnd;
                // The second call narrows the span left by the first, so afterwards both source
                // coordinates are inside for every x in it.
                if (RotatedSpan(ax0, C, PX, W, xa, xb) && RotatedSpan(ay0, S, PY, H, xa, xb)) {
                    // No sum wraps here: the source lies inside the picture exactly for
                    // xa <= x < xb, and nothing needs checking there.
                    std::uint32_t ax = ax0 + mul(xa, C), ay = ay0 + mul(xa, S);
                    for (int x = xa; x < xb; ++x) {
                        // The shift rounds down for negative sums too (-1 >> 16 is -1), which
                        // matches the floor that RotatedSpan assumes. Division by 65536 would give
                        // 0 and let the span miss by one pixel.
                        const int sx = (static_cast<std::int32_t>(ax) >> 16) + PX;
                        const int sb = (static_cast<std::int32_t>(ay) >> 16) + PY;
                        drow[x] = src[static_cast<std::size_t>(sb) * stride + static_cast<std::size_t>(sx)];
                        ax += static_cast<std::uint32_t>(C);
                        ay += static_cast<std::uint32_t>(S);
                    }
                    continue;
                }
                // Restarts from tx and not xa, because the first RotatedSpan call may have
                // narrowed the span before the second one gave up.
                std::uint32_t ax = ax0 + mul(tx, C), ay = ay0 + mul(tx, S);
                for (int x = tx; x < xEnd; ++x) {
                    // As an unsigned value a negative coordinate becomes huge, so a single
                    // comparison per axis covers both ends of the range.
                    const std::uint32_t sx = static_cast<std::uint32_t>((static_cast<std::int32_t>(ax) >> 16) + PX);
                    const std::uint32_t sb = static_cast<std::uint32_t>((static_cast<std::int32_t>(ay) >> 16) + PY);
                    if (sx < uw && sb < uh)  // 0 <= sx < W and 0 <= sb < H
                        drow[x] = src[sb * stride + sx];
                    ax += static_cast<std::uint32_t>(C);
                    ay += static_cast<std::uint32_t>(S);
                }
            }
        }
    }
}

void BlendRect(TBitmap32& Screen, const TBitmap32& Image, int Percent, int left, int top, int width, int height) {
    // Weight in 256ths: 50 percent gives 128, 33 percent gives 84 and 100 percent gives 256, which
    // reaches Image exactly.
    const int w = MulDiv(256, Percent, 100);
    const int x0 = std::max(0, left), y0 = std::max(0, top);
    // Summed in 64 bits so that a large left + width cannot overflow before it is cut to the
    // bitmap sizes.
    const long long rx =
        std::min<long long>(static_cast<long long>(left) + width, std::min(Screen.Width(), Image.Width()));
    const long long ry =
        std::min<long long>(static_cast<long long>(top) + height, std::min(Screen.Height(), Image.Height()));
    const int x1 = static_cast<int>(rx), y1 = static_cast<int>(ry);
    if (x0 >= x1 || y0 >= y1) return;
    // The change of a byte depends only on n - c: tabulate it once.
    std::uint8_t delta[511];
    // Negative changes are stored modulo 256 and work out when added to a byte. With w = 128, c =
    // 200 and n = 100, the entry is 206, and 200 + 206 wraps to 150. The shift rounds down, so at
    // this weight a difference of -1 moves the byte by 1 while +1 leaves it alone.
    for (int d = -255; d <= 255; ++d)
        delta[d + 255] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(w * d) >> 8) & 255u);
    for (int y = y0; y < y1; ++y) {
        auto* s = reinterpret_cast<std::uint8_t*>(Screen.ScanLine(y) + x0);
        const auto* n = reinterpret_cast<const std::uint8_t*>(Image.ScanLine(y) + x0);
        for (int x = x0; x < x1; ++x, s += 4, n += 4) {
            s[0] = static_cast<std::uint8_t>(s[0] + delta[n[0] - s[0] + 255]);
            s[1] = static_cast<std::uint8_t>(s[1] + delta[n[1] - s[1] + 255]);
            s[2] = static_cast<std::uint8_t>(s[2] + delta[n[2] - s[2] + 255]);
        }
    }
}

std::vector<int> ShadeColumnOffsets(int depth, int count) {
    std::vector<int> off;
    // A count of at least 2 makes m at least 1, which the division by m needs.
    if (count < 2 || depth <= 0) return off;
    off.resize(static_cast<size_t>(count));
    int current = -depth;
    const int m = count / 2;
    if (m < depth) {
        // A narrow band changes by several levels per column. Depth 10 over 8 columns gives -10,
        // -8, -6, -4, -2, -4, -6, -8.
        int c = depth / m;
        for (int i = 1; i <= count; ++i) {
            off[static_cast<size_t>(i - 1)] = current;
            current += c;
            if (i == m) c = -c;
        }
    } else {
        // A wide band changes by one level every c columns. Depth 3 over 12 columns gives -3, -3,
        // -2, -2, -1, -1, -2, -2, -3, -3, -4, -4, so the far edge can end darker than -depth.
        const int c = m / depth;
        int d = c;
        for (int i = 1; i <= count; ++i) {
            off[static_cast<size_t>(i - 1)] = current;
            if (i == d) {
                d += c;
                if (i < m)
                    ++current;
                else
                    --current;
            }
        }
    }
    return off;
}

std::vector<int> ShadeRowOffsets(int depth, int count) {
    std::vector<int> off;
    if (count < 2 || depth <= 0) return off;
    off.resize(static_cast<size_t>(count));
    const int m = count / 2;
    int d, e;
    if (m < depth) {
        d = depth / m;
        e = 1;
    } else {
        d = 1;
        e = m / depth;
    }
    int current = -depth;
    int turn = e;
    for (int i = 1; i <= count; ++i) {
        off[static_cast<size_t>(i - 1)] = current;
        if (i == turn) {
            // The turn comes one step earlier than in the narrow case of ShadeColumnOffsets: depth
            // 10 over 8 rows gives -10, -8, -6, -4, -6, -8, -10, -12. The two functions are
            // therefore not interchangeable.
            if (i < m)
                current += d;
            else
                current -= d;
            turn += e;
        }
    }
    return off;
}

namespace {
inline void AddClamped(std::uint32_t& px, int offset) {
    auto* b = reinterpret_cast<std::uint8_t*>(&px);
    // Clamping keeps a dark byte from wrapping to a bright one: 5 with offset -10 becomes 0. The
    // fourth byte is left as it is.
    for (int k = 0; k < 3; ++k) b[k] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(b[k]) + offset, 0, 255));
}
}  // namespace

void ShadeColumns(TBitmap32& bmp, int depth, int first, int count) {
    const std::vector<int> off = ShadeColumnOffsets(depth, count);
    if (off.empty()) return;
    for (int y = 0; y < bmp.Height(); ++y) {
        std::uint32_t* row = bmp.ScanLine(y);
        for (int i = 0; i < count; ++i) {
            const long long x = static_cast<long long>(first) + i;
            // Columns outside the bitmap are skipped but still use up their offset, so a band that
            // is partly off the edge keeps its shading in place.
            if (x >= 0 && x < bmp.Width()) AddClamped(row[x], off[static_cast<size_t>(i)]);
        }
    }
}

void ShadeRows(TBitmap32& bmp, int depth, int first, int count) {
    const std::vector<int> off = ShadeRowOffsets(depth, count);
    if (off.empty()) return;
    // Rows first + count - 1 down to first: the band's bottom row takes the first offset.
    for (int i = 0; i < count; ++i) {
        const long long y = static_cast<long long>(first) + count - 1 - i;
        if (y < 0 || y >= bmp.Height()) continue;
        std::uint32_t* row = bmp.ScanLine(static_cast<int>(y));
        for (int x = 0; x < bmp.Width(); ++x) AddClamped(row[x], off[static_cast<size_t>(i)]);
    }
}

}  // namespace slidora
