// Pixel regions: the clip shapes of the transition effects.
//
// A TRegion is a set of pixels kept as bands: runs of rows that share the same sorted,
// non-overlapping horizontal spans. Coordinates
// have their origin at the top-left pixel, x to the right and y downward; a rectangle is
// (Left, Top, Right, Bottom) with Right and Bottom exclusive. Regions may reach outside any bitmap
// (negative coordinates, far beyond the picture); only the part over a bitmap is ever drawn.
//
// Which pixels a shape holds (our own rule, one rule for all shapes): a pixel (x, y) belongs to a
// shape when its centre (x + 0.5, y + 0.5) lies inside the shape, points on a left or top edge
// counting as inside and points on a right or bottom edge as outside. So Rect(l, t, r, b) is exactly
// the pixels l <= x < r, t <= y < b, and shapes that share an edge neither overlap nor leave a gap.
//   Rect(l, t, r, b)             - empty when r <= l or b <= t
//   Polygon(points)              - closed polygon, filled by the winding rule (non-zero)
//   Ellipse(l, t, r, b)          - the ellipse inscribed in the box
//   RoundRect(l, t, r, b, a, c)  - the box with corners cut by quarter ellipses a wide and c high
//                                  (a and c are clamped to the box's width and height)
//   FromRects(list)              - the union of a list of rectangles (inverted ones count as empty)
// Combine with | (OR), & (AND), ^ (XOR) and - (difference). All operations are exact pixel-set
// operations.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace slidora {

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

class TRegion {
public:
    TRegion() = default;

    static TRegion Rect(int left, int top, int right, int bottom);
    static TRegion Rect(const TRect& r) { return Rect(r.Left, r.Top, r.Right, r.Bottom); }
    static TRegion Polygon(std::span<const TPoint> points);
    static TRegion Polygon(std::initializer_list<TPoint> points) {
        return Polygon(std::span<const TPoint>(points.begin(), points.size()));
    }
    static TRegion Ellipse(int left, int top, int right, int bottom);
    static TRegion RoundRect(int left, int top, int right, int bottom, int cornerW, int cornerH);
    static TRegion FromRects(std::span<const TRect> rects);

    bool IsEmpty() const { return bands_.empty(); }
    bool Contains(int x, int y) const;
    TRect BoundingRect() const;
    std::int64_t Area() const;  // number of pixels

    TRegion operator|(const TRegion& o) const { return Combine(*this, o, Op::Or); }
    TRegion operator&(const TRegion& o) const { return Combine(*this, o, Op::And); }
    TRegion operator^(const TRegion& o) const { return Combine(*this, o, Op::Xor); }
    TRegion operator-(const TRegion& o) const { return Combine(*this, o, Op::Diff); }
    TRegion& operator|=(const TRegion& o) { return *this = *this | o; }
    TRegion& operator&=(const TRegion& o) { return *this = *this & o; }
    TRegion& operator^=(const TRegion& o) { return *this = *this ^ o; }
    TRegion& operator-=(const TRegion& o) { return *this = *this - o; }
    friend bool operator==(const TRegion& a, const TRegion& b);

    // Rows from FirstRow() to FirstRow() + RowCount() - 1 may hold spans; Spans(y) gives the row's
    // spans as pairs [x0, x1) flattened (x0, x1, x0, x1, ...), sorted, never touching. Empty outside.
    int FirstRow() const { return bands_.empty() ? 0 : bands_.front().Top; }
    int RowCount() const { return bands_.empty() ? 0 : bands_.back().Bottom - bands_.front().Top; }
    std::span<const int> Spans(int y) const;

    // The bands, top to bottom: rows Top ... Bottom - 1 all hold the spans BandSpans(band) (never
    // empty). Bands do not overlap; there may be gaps between them.
    struct Band {
        int Top;
        int Bottom;
        int Begin;  // the band's spans are spans_[Begin, End)
        int End;
    };
    std::span<const int> BandSpans(const Band& b) const {
        return {spans_.data() + b.Begin, static_cast<size_t>(b.End - b.Begin)};
    }

private:
    enum class Op { Or, And, Xor, Diff };
    static TRegion Combine(const TRegion& a, const TRegion& b, Op op);
    // Appends rows [top, bottom) holding the spans, joining the previous band when it continues it.
    void Append(int top, int bottom, std::span<const int> spans);
    // The spans just written at the end of spans_ (from `begin`) become rows [top, bottom).
    void Seal(int top, int bottom, size_t begin);

    std::vector<Band> bands_;
    std::vector<int> spans_;
};

}  // namespace slidora
