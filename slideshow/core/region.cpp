/*
 * Builds, queries and combines pixel sets held as bands of rows, where each band indexes its slice
 * of x boundaries in one shared vector, spans_. The builders work from top to bottom: they write
 * the boundaries for some rows at the end of spans_, and Seal turns them into a band, merges them
 * into the previous band or drops them. Rect, Polygon and RoundRect reach Seal through Append,
 * while FromRects and Combine write to spans_ directly. Adjoining rows with equal spans therefore
 * share one band, and operator== and the binary search in Spans depend on this ordered, joined
 * form.
 */
#include "slideshow/core/region.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace slidora {

namespace {

const std::span<const int> kNoSpans;

// Sorts raw [x0, x1) pairs and merges overlapping or touching ones.
void Normalise(std::vector<int>& s) {
    const size_t n = s.size() / 2;
    if (n <= 1) return;
    std::vector<std::pair<int, int>> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = {s[2 * i], s[2 * i + 1]};
    // Sorting by left edge means that a pair can only meet the last merged span, so one pass is
    // enough.
    std::sort(v.begin(), v.end());
    s.clear();
    for (const auto& [a, b] : v) {
        // With <=, touching spans also join: [0, 3) and [3, 5) become [0, 5). The max keeps a
        // nested span from shortening its container: [0, 9) followed by [2, 4) still ends at 9.
        if (!s.empty() && a <= s.back())
            s.back() = std::max(s.back(), b);
        else {
            s.push_back(a);
            s.push_back(b);
        }
    }
}

// Ceiling of n / d for d > 0.
std::int64_t CeilDiv(std::int64_t n, std::int64_t d) {
    std::int64_t q = n / d;
    // Division truncates toward zero, which already is the ceiling for a negative quotient: -7 / 2
    // gives -3. Only a positive n with a remainder needs the extra one: 7 / 2 gives 3, then 4.
    if ((n % d) != 0 && n > 0) ++q;
    return q;
}

// Half the int range on each side keeps the difference of two clamped values within an int.
int ClampInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN / 2, INT_MAX / 2)); }

// First pixel column whose centre is at or right of the real coordinate x.
int FirstCol(double x) { return ClampInt(static_cast<std::int64_t>(std::ceil(x - 0.5))); }

}  // namespace

std::span<const int> TRegion::Spans(int y) const {
    // Finds the first band that ends below row y. If that band starts after y, the row lies in a
    // gap: with bands [0, 2) and [5, 8), row 3 finds the second band and yields no spans.
    auto it = std::upper_bound(bands_.begin(), bands_.end(), y, [](int v, const Band& b) { return v < b.Bottom; });
    if (it == bands_.end() || it->Top > y) return kNoSpans;
    return BandSpans(*it);
}

// Calls must come in top-to-bottom order, and begin must be the size of spans_ before the new
// boundaries were written.
void TRegion::Seal(int top, int bottom, size_t begin) {
    const size_t end = spans_.size();
    // No band without spans is ever stored; BoundingRect reads a band's first and last boundary
    // without checking.
    if (top >= bottom || end == begin) {
        spans_.resize(begin);
        return;
    }
    if (!bands_.empty()) {
        Band& last = bands_.back();
        // Rows 3 and 4 that both hold {2, 8} become one band [3, 5). The second copy of the spans
        // is then cut off again.
        if (last.Bottom == top && static_cast<size_t>(last.End - last.Begin) == end - begin
            && std::equal(spans_.begin() + last.Begin, spans_.begin() + last.End,
                          spans_.begin() + static_cast<std::ptrdiff_t>(begin))) {
            last.Bottom = bottom;
            spans_.resize(begin);
            return;
        }
    }
    bands_.push_back({top, bottom, static_cast<int>(begin), static_cast<int>(end)});
}

void TRegion::Append(int top, int bottom, std::span<const int> spans) {
    const size_t begin = spans_.size();
    // The argument must not point into this region's own spans_, since the insertion may move that
    // storage.
    spans_.insert(spans_.end(), spans.begin(), spans.end());
    Seal(top, bottom, begin);
}

TRegion TRegion::Rect(int left, int top, int right, int bottom) {
    TRegion r;
    if (right <= left || bottom <= top) return r;
    const int s[2] = {left, right};
    r.Append(top, bottom, s);
    return r;
}

TRegion TRegion::FromRects(std::span<const TRect> rects) {
    // Sweep from top to bottom over the rectangles' top and bottom edges. Between two edges the set
    // of rectangles that cover a row does not change, so each such run of rows is one band.
    TRegion r;
    std::vector<const TRect*> byTop;
    byTop.reserve(rects.size());
    std::vector<int> edges;
    edges.reserve(rects.size() * 2);
    for (const TRect& q : rects) {
        if (q.IsEmpty()) continue;
        byTop.push_back(&q);
        edges.push_back(q.Top);
        edges.push_back(q.Bottom);
    }
    if (byTop.empty()) return r;
    std::sort(byTop.begin(), byTop.end(), [](const TRect* a, const TRect* b) { return a->Top < b->Top; });
    std::sort(edges.begin(), edges.end());
    // Without duplicate edges, each strip between neighbouring edges is at least one row high.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    std::vector<const TRect*> active;  // sorted by Left
    size_t next = 0;
    for (size_t e = 0; e + 1 < edges.size(); ++e) {
        const int y = edges[e];
        // Bottom is exclusive, so a rectangle that ends at y no longer covers row y. remove_if
        // keeps the order, so active stays sorted by Left.
        active.erase(std::remove_if(active.begin(), active.end(), [y](const TRect* q) { return q->Bottom <= y; }),
                     active.end());
        while (next < byTop.size() && byTop[next]->Top == y) {
            const TRect* q = byTop[next++];
            auto at = std::upper_bound(active.begin(), active.end(), q->Left,
                                       [](int left, const TRect* a) { return left < a->Left; });
            active.insert(at, q);
        }
        auto& spans = r.spans_;
        const size_t begin = spans.size();
        // The order by Left allows merging in one pass. Comparing the size with begin keeps the
        // first span from being merged into the previous band's slice.
        for (const TRect* q : active) {
            if (spans.size() > begin && q->Left <= spans.back())
                spans.back() = std::max(spans.back(), q->Right);
            else {
                spans.push_back(q->Left);
                spans.push_back(q->Right);
            }
        }
        r.Seal(y, edges[e + 1], begin);
    }
    return r;
}

TRegion TRegion::Polygon(std::span<const TPoint> pts) {
    TRegion r;
    const size_t n = pts.size();
    if (n < 3) return r;
    int minY = INT_MAX, maxY = INT_MIN;
    for (const TPoint& p : pts) {
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    if (minY >= maxY) return r;
    struct Cross {
        std::int64_t col;  // first pixel column right of the crossing
        int dir;
    };
    std::vector<Cross> xs;
    std::vector<int> row;
    for (int y = minY; y < maxY; ++y) {
        xs.clear();
        row.clear();
        // The scan line runs through the pixel centres, y + 0.5; vertices lie on whole numbers, so
        // the line never passes through a vertex.
        for (size_t i = 0; i < n; ++i) {
            const TPoint& a = pts[i];
            const TPoint& b = pts[(i + 1) % n];
            if (a.Y == b.Y) continue;
            const int lo = std::min(a.Y, b.Y), hi = std::max(a.Y, b.Y);
            // The half-open row range counts a shared vertex once: of two edges covering 0 to 5
            // and 5 to 9, only the second is crossed in row 5.
            if (y < lo || y >= hi) continue;
            // Crossing x = a.X + (y + 0.5 - a.Y) * dx / dy; the column is ceil(x - 0.5), computed
            // exactly: ceil((2 a.X dy + (2y + 1 - 2 a.Y) dx - dy) / (2 dy)).
            std::int64_t dx = static_cast<std::int64_t>(b.X) - a.X;
            std::int64_t dy = static_cast<std::int64_t>(b.Y) - a.Y;
            std::int64_t num = 2 * static_cast<std::int64_t>(a.X) * dy
                               + (2 * static_cast<std::int64_t>(y) + 1 - 2 * static_cast<std::int64_t>(a.Y)) * dx - dy;
            // For the edge (0, 0) to (3, 2) in row 0, num is 0 + 1 * 3 - 2 = 1 and den is 4, so
            // the column is 1. The real crossing is at x = 0.75, and the first pixel centre to its
            // right is 1.5.
            std::int64_t den = 2 * dy;
            // CeilDiv needs a positive divisor, but an edge running upward has a negative dy.
            // Negating both leaves the quotient unchanged.
            if (den < 0) {
                num = -num;
                den = -den;
            }
            xs.push_back({CeilDiv(num, den), b.Y > a.Y ? 1 : -1});
        }
        // Crossings in the same column may come in any order. The winding may then touch zero
        // there, which gives an empty span that the test below drops, or two touching spans that
        // Normalise joins.
        std::sort(xs.begin(), xs.end(), [](const Cross& p, const Cross& q) { return p.col < q.col; });
        int wind = 0;
        std::int64_t start = 0;
        for (const Cross& c : xs) {
            const int before = wind;
            wind += c.dir;
            if (before == 0 && wind != 0)
                start = c.col;
            else if (before != 0 && wind == 0 && c.col > start) {
                row.push_back(ClampInt(start));
                row.push_back(ClampInt(c.col));
            }
        }
        Normalise(row);
        r.Append(y, y + 1, row);
    }
    return r;
}

TRegion TRegion::Ellipse(int left, int top, int right, int bottom) {
    // Corners as large as the box leave no straight sides. An inverted box gives negative sizes
    // here; RoundRect uses their absolute values and swaps the edges.
    return RoundRect(left, top, right, bottom, right - left, bottom - top);
}

TRegion TRegion::RoundRect(int left, int top, int right, int bottom, int cornerW, int cornerH) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    TRegion r;
    if (right <= left || bottom <= top) return r;
    // Limiting each corner to the box keeps opposite corners from overlapping, as each radius is
    // at most half a side.
    const double rx = std::min<double>(std::abs(static_cast<double>(cornerW)), static_cast<double>(right) - left) / 2.0;
    const double ry = std::min<double>(std::abs(static_cast<double>(cornerH)), static_cast<double>(bottom) - top) / 2.0;
    // Also keeps the division by ry below from dividing by zero.
    if (rx <= 0 || ry <= 0) return Rect(left, top, right, bottom);
    for (int y = top; y < bottom; ++y) {
        const double yc = y + 0.5;
        double inset = 0;
        double dy = 0;
        if (yc < top + ry)
            dy = (top + ry) - yc;
        else if (yc > bottom - ry)
            dy = yc - (bottom - ry);
        if (dy > 0) {
            const double t = dy / ry;
            // For a 4 x 4 ellipse at the origin, row 0 has dy = 1.5 and t = 0.75, so the inset is
            // about 0.68 and columns 1 and 2 are filled. The test for t >= 1 keeps the root's
            // argument from going negative.
            inset = t >= 1.0 ? rx : rx - rx * std::sqrt(1.0 - t * t);
        }
        const int x0 = FirstCol(left + inset);
        const int x1 = FirstCol(right - inset);
        if (x1 > x0) {
            const int sp[2] = {x0, x1};
            r.Append(y, y + 1, sp);
        }
    }
    return r;
}

bool TRegion::Contains(int x, int y) const {
    const auto& s = Spans(y);
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        if (x >= s[i] && x < s[i + 1]) return true;
    return false;
}

TRect TRegion::BoundingRect() const {
    if (bands_.empty()) return {};
    int l = INT_MAX, r = INT_MIN;
    for (const Band& b : bands_) {
        l = std::min(l, spans_[static_cast<size_t>(b.Begin)]);
        r = std::max(r, spans_[static_cast<size_t>(b.End - 1)]);
    }
    return {l, bands_.front().Top, r, bands_.back().Bottom};
}

std::int64_t TRegion::Area() const {
    std::int64_t a = 0;
    for (const Band& b : bands_) {
        std::int64_t w = 0;
        for (int i = b.Begin; i + 1 < b.End; i += 2)
            w += static_cast<std::int64_t>(spans_[static_cast<size_t>(i) + 1]) - spans_[static_cast<size_t>(i)];
        a += w * (static_cast<std::int64_t>(b.Bottom) - b.Top);
    }
    return a;
}

bool operator==(const TRegion& a, const TRegion& b) {
    // Different band counts already mean different sets, because Seal has joined all adjoining
    // rows with equal spans.
    if (a.bands_.size() != b.bands_.size()) return false;
    for (size_t i = 0; i < a.bands_.size(); ++i) {
        const auto& x = a.bands_[i];
        const auto& y = b.bands_[i];
        const auto sx = a.BandSpans(x), sy = b.BandSpans(y);
        if (x.Top != y.Top || x.Bottom != y.Bottom || !std::equal(sx.begin(), sx.end(), sy.begin(), sy.end()))
            return false;
    }
    return true;
}

namespace {

// Combines two rows' span lists by a boolean rule over "inside a" and "inside b".
template <class Keep>
void CombineSpans(std::span<const int> sa, std::span<const int> sb, Keep keep, std::vector<int>& out) {
    size_t i = 0, j = 0;
    bool ia = false, ib = false, in = false;
    int start = 0;
    while (i < sa.size() || j < sb.size()) {
        // Next boundary among both lists; each boundary toggles its list's state.
        int x;
        if (j >= sb.size() || (i < sa.size() && sa[i] <= sb[j]))
            x = sa[i];
        else
            x = sb[j];
        // Both lists pass x before the rule is evaluated, so a shared boundary leaves no seam: [0,
        // 5) or [5, 9) gives [0, 9). Boundaries come in pairs, so both states end as outside and
        // the last span is closed.
        while (i < sa.size() && sa[i] == x) {
            ia = !ia;
            ++i;
        }
        while (j < sb.size() && sb[j] == x) {
            ib = !ib;
            ++j;
        }
        const bool now = keep(ia, ib);
        if (now && !in)
            start = x;
        else if (!now && in) {
            out.push_back(start);
            out.push_back(x);
        }
        in = now;
    }
}

}  // namespace

TRegion TRegion::Combine(const TRegion& a, const TRegion& b, Op op) {
    if (op == Op::And && (a.IsEmpty() || b.IsEmpty())) return {};
    if (op == Op::Diff && a.IsEmpty()) return {};
    // Past these early returns both regions hold bands, which the front() calls below require.
    if (b.IsEmpty()) return a;
    if (a.IsEmpty() && (op == Op::Or || op == Op::Xor)) return b;
    auto keep = [op](bool ia, bool ib) {
        switch (op) {
        case Op::Or: return ia || ib;
        case Op::And: return ia && ib;
        case Op::Xor: return ia != ib;
        case Op::Diff: return ia && !ib;
        }
        return false;
    };
    TRegion r;
    const auto& A = a.bands_;
    const auto& B = b.bands_;
    size_t i = 0, j = 0;
    long long y = std::min(A.front().Top, B.front().Top);
    r.spans_.reserve(a.spans_.size() + b.spans_.size());
    while (i < A.size() || j < B.size()) {
        while (i < A.size() && A[i].Bottom <= y) ++i;
        while (j < B.size() && B[j].Bottom <= y) ++j;
        if (i >= A.size() && j >= B.size()) break;
        const bool inA = i < A.size() && A[i].Top <= y;
        const bool inB = j < B.size() && B[j].Top <= y;
        // The strip ends at the nearest band edge after y. Bands [0, 10) and [4, 6) give strips
        // 0-4, 4-6 and 6-10; where the results are equal, Seal joins them again.
        long long next = LLONG_MAX;
        if (i < A.size()) next = std::min<long long>(next, inA ? A[i].Bottom : A[i].Top);
        if (j < B.size()) next = std::min<long long>(next, inB ? B[j].Bottom : B[j].Top);
        if (inA || inB) {
            const size_t begin = r.spans_.size();
            const auto sa = inA ? a.BandSpans(A[i]) : kNoSpans;
            const auto sb = inB ? b.BandSpans(B[j]) : kNoSpans;
            // Rows covered by one side only are copied when the operation keeps them. Otherwise
            // CombineSpans yields nothing and Seal adds no band.
            if (!inB && op != Op::And)
                r.spans_.insert(r.spans_.end(), sa.begin(), sa.end());  // rows only a covers
            else if (!inA && (op == Op::Or || op == Op::Xor))
                r.spans_.insert(r.spans_.end(), sb.begin(), sb.end());  // rows only b covers
            else
                CombineSpans(sa, sb, keep, r.spans_);
            r.Seal(static_cast<int>(y), static_cast<int>(next), begin);
        }
        y = next;
    }
    return r;
}

}  // namespace slidora
