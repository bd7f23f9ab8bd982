#include "slideshow/core/region.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace slidora {

namespace {

const std::vector<int> kNoSpans;

// Sorts raw [x0, x1) pairs and merges overlapping or touching ones.
void Normalise(std::vector<int>& s)
{
    const size_t n = s.size() / 2;
    if (n <= 1)
        return;
    std::vector<std::pair<int, int>> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = {s[2 * i], s[2 * i + 1]};
    std::sort(v.begin(), v.end());
    s.clear();
    for (const auto& [a, b] : v) {
        if (!s.empty() && a <= s.back())
            s.back() = std::max(s.back(), b);
        else {
            s.push_back(a);
            s.push_back(b);
        }
    }
}

// Ceiling of n / d for d > 0.
std::int64_t CeilDiv(std::int64_t n, std::int64_t d)
{
    std::int64_t q = n / d;
    if ((n % d) != 0 && n > 0)
        ++q;
    return q;
}

int ClampInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN / 2, INT_MAX / 2));
}

// First pixel column whose centre is at or right of the real coordinate x.
int FirstCol(double x) { return ClampInt(static_cast<std::int64_t>(std::ceil(x - 0.5))); }

}  // namespace

const std::vector<int>& TRegion::Spans(int y) const
{
    const long long i = static_cast<long long>(y) - top_;
    if (i < 0 || i >= static_cast<long long>(rows_.size()))
        return kNoSpans;
    return rows_[static_cast<size_t>(i)];
}

void TRegion::Trim()
{
    size_t first = 0;
    while (first < rows_.size() && rows_[first].empty())
        ++first;
    if (first == rows_.size()) {
        rows_.clear();
        top_ = 0;
        return;
    }
    size_t last = rows_.size();
    while (rows_[last - 1].empty())
        --last;
    if (first > 0 || last < rows_.size()) {
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(last), rows_.end());
        rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(first));
        top_ += static_cast<int>(first);
    }
}

TRegion TRegion::Rect(int left, int top, int right, int bottom)
{
    TRegion r;
    if (right <= left || bottom <= top)
        return r;
    r.top_ = top;
    r.rows_.assign(static_cast<size_t>(static_cast<long long>(bottom) - top), std::vector<int>{left, right});
    return r;
}

TRegion TRegion::FromRects(std::span<const TRect> rects)
{
    TRegion r;
    long long top = LLONG_MAX, bottom = LLONG_MIN;
    for (const TRect& q : rects) {
        if (q.IsEmpty())
            continue;
        top = std::min<long long>(top, q.Top);
        bottom = std::max<long long>(bottom, q.Bottom);
    }
    if (top >= bottom)
        return r;
    r.top_ = static_cast<int>(top);
    r.rows_.resize(static_cast<size_t>(bottom - top));
    for (const TRect& q : rects) {
        if (q.IsEmpty())
            continue;
        for (int y = q.Top; y < q.Bottom; ++y) {
            auto& row = r.rows_[static_cast<size_t>(y - top)];
            row.push_back(q.Left);
            row.push_back(q.Right);
        }
    }
    for (auto& row : r.rows_)
        Normalise(row);
    return r;
}

TRegion TRegion::Polygon(std::span<const TPoint> pts)
{
    TRegion r;
    const size_t n = pts.size();
    if (n < 3)
        return r;
    int minY = INT_MAX, maxY = INT_MIN;
    for (const TPoint& p : pts) {
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    if (minY >= maxY)
        return r;
    r.top_ = minY;
    r.rows_.resize(static_cast<size_t>(static_cast<long long>(maxY) - minY));
    struct Cross {
        std::int64_t col;  // first pixel column right of the crossing
        int dir;
    };
    std::vector<Cross> xs;
    for (int y = minY; y < maxY; ++y) {
        xs.clear();
        // The scan line runs through the pixel centres, y + 0.5; vertices lie on whole numbers, so
        // the line never passes through a vertex.
        for (size_t i = 0; i < n; ++i) {
            const TPoint& a = pts[i];
            const TPoint& b = pts[(i + 1) % n];
            if (a.Y == b.Y)
                continue;
            const int lo = std::min(a.Y, b.Y), hi = std::max(a.Y, b.Y);
            if (y < lo || y >= hi)
                continue;
            // Crossing x = a.X + (y + 0.5 - a.Y) * dx / dy; the column is ceil(x - 0.5), computed
            // exactly: ceil((2 a.X dy + (2y + 1 - 2 a.Y) dx - dy) / (2 dy)).
            std::int64_t dx = static_cast<std::int64_t>(b.X) - a.X;
            std::int64_t dy = static_cast<std::int64_t>(b.Y) - a.Y;
            std::int64_t num = 2 * static_cast<std::int64_t>(a.X) * dy
                + (2 * static_cast<std::int64_t>(y) + 1 - 2 * static_cast<std::int64_t>(a.Y)) * dx - dy;
            std::int64_t den = 2 * dy;
            if (den < 0) {
                num = -num;
                den = -den;
            }
            xs.push_back({CeilDiv(num, den), b.Y > a.Y ? 1 : -1});
        }
        std::sort(xs.begin(), xs.end(), [](const Cross& p, const Cross& q) { return p.col < q.col; });
        auto& row = r.rows_[static_cast<size_t>(y - minY)];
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
    }
    r.Trim();
    return r;
}

TRegion TRegion::Ellipse(int left, int top, int right, int bottom)
{
    return RoundRect(left, top, right, bottom, right - left, bottom - top);
}

TRegion TRegion::RoundRect(int left, int top, int right, int bottom, int cornerW, int cornerH)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    TRegion r;
    if (right <= left || bottom <= top)
        return r;
    const double rx = std::min<double>(std::abs(static_cast<double>(cornerW)), static_cast<double>(right) - left) / 2.0;
    const double ry = std::min<double>(std::abs(static_cast<double>(cornerH)), static_cast<double>(bottom) - top) / 2.0;
    if (rx <= 0 || ry <= 0)
        return Rect(left, top, right, bottom);
    r.top_ = top;
    r.rows_.resize(static_cast<size_t>(static_cast<long long>(bottom) - top));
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
            inset = t >= 1.0 ? rx : rx - rx * std::sqrt(1.0 - t * t);
        }
        const int x0 = FirstCol(left + inset);
        const int x1 = FirstCol(right - inset);
        if (x1 > x0)
            r.rows_[static_cast<size_t>(y - top)] = {x0, x1};
    }
    r.Trim();
    return r;
}

bool TRegion::Contains(int x, int y) const
{
    const auto& s = Spans(y);
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        if (x >= s[i] && x < s[i + 1])
            return true;
    return false;
}

TRect TRegion::BoundingRect() const
{
    if (rows_.empty())
        return {};
    int l = INT_MAX, r = INT_MIN;
    for (const auto& row : rows_)
        if (!row.empty()) {
            l = std::min(l, row.front());
            r = std::max(r, row.back());
        }
    return {l, top_, r, top_ + static_cast<int>(rows_.size())};
}

std::int64_t TRegion::Area() const
{
    std::int64_t a = 0;
    for (const auto& row : rows_)
        for (size_t i = 0; i + 1 < row.size(); i += 2)
            a += static_cast<std::int64_t>(row[i + 1]) - row[i];
    return a;
}

bool operator==(const TRegion& a, const TRegion& b)
{
    if (a.rows_.size() != b.rows_.size())
        return false;
    return a.rows_.empty() || (a.top_ == b.top_ && a.rows_ == b.rows_);
}

TRegion TRegion::Combine(const TRegion& a, const TRegion& b, Op op)
{
    TRegion r;
    if (a.IsEmpty() && b.IsEmpty())
        return r;
    if (op == Op::And && (a.IsEmpty() || b.IsEmpty()))
        return r;
    if (op == Op::Diff && a.IsEmpty())
        return r;
    if (b.IsEmpty())
        return a;
    if (a.IsEmpty() && (op == Op::Or || op == Op::Xor))
        return b;

    const long long top = std::min<long long>(a.top_, b.top_);
    const long long bottom = std::max<long long>(static_cast<long long>(a.top_) + a.RowCount(),
                                                 static_cast<long long>(b.top_) + b.RowCount());
    r.top_ = static_cast<int>(top);
    r.rows_.resize(static_cast<size_t>(bottom - top));
    auto keep = [op](bool ia, bool ib) {
        switch (op) {
        case Op::Or: return ia || ib;
        case Op::And: return ia && ib;
        case Op::Xor: return ia != ib;
        case Op::Diff: return ia && !ib;
        }
        return false;
    };
    for (long long y = top; y < bottom; ++y) {
        const auto& sa = a.Spans(static_cast<int>(y));
        const auto& sb = b.Spans(static_cast<int>(y));
        auto& out = r.rows_[static_cast<size_t>(y - top)];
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
    r.Trim();
    return r;
}

}  // namespace slidora
