#include "slideshow/core/blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace slidora {

namespace {

// Copies src[x0, x1) of one row into dst, restricted to the clip spans of that row when clipped.
inline void CopyRowSpan(std::uint32_t* drow, const std::uint32_t* srow, int x0, int x1, const TRegion* clip, int y) {
    if (!clip) {
        std::memmove(drow + x0, srow + x0, sizeof(std::uint32_t) * static_cast<size_t>(x1 - x0));
        return;
    }
    const auto& spans = clip->Spans(y);
    for (size_t i = 0; i + 1 < spans.size(); i += 2) {
        const int a = std::max(x0, spans[i]);
        const int b = std::min(x1, spans[i + 1]);
        if (a < b) std::memmove(drow + a, srow + a, sizeof(std::uint32_t) * static_cast<size_t>(b - a));
    }
}

}  // namespace

void Blt(TBitmap32& dst, int dx, int dy, int w, int h, const TBitmap32& src, int sx, int sy) {
    if (w <= 0 || h <= 0 || dst.Empty() || src.Empty()) return;
    // Clip to the source, then to the destination, keeping the offsets in step (64-bit to stay safe
    // with far-off coordinates).
    long long ldx = dx, ldy = dy, lw = w, lh = h, lsx = sx, lsy = sy;
    auto clipAxis = [](long long& d, long long& s, long long& len, long long slimit, long long dlimit) {
        if (s < 0) {
            d -= s;
            len += s;
            s = 0;
        }
        if (d < 0) {
            s -= d;
            len += d;
            d = 0;
        }
        len = std::min(len, slimit - s);
        len = std::min(len, dlimit - d);
    };
    clipAxis(ldx, lsx, lw, src.Width(), dst.Width());
    clipAxis(ldy, lsy, lh, src.Height(), dst.Height());
    if (lw <= 0 || lh <= 0) return;
    const int offset = static_cast<int>(lsx - ldx);  // source column = destination column + offset
    const TRegion* clip = dst.ClipRegion();
    const bool same = &dst == &src;
    // When moving within one bitmap downward, go from the last row up so nothing is read after it
    // was overwritten; memmove takes care of overlap inside a row.
    const bool upward = same && ldy > lsy;
    for (long long k = 0; k < lh; ++k) {
        const long long r = upward ? lh - 1 - k : k;
        const int y = static_cast<int>(ldy + r);
        std::uint32_t* drow = dst.ScanLine(y);
        const std::uint32_t* srow = src.ScanLine(static_cast<int>(lsy + r)) + offset;
        CopyRowSpan(drow, srow, static_cast<int>(ldx), static_cast<int>(ldx + lw), clip, y);
    }
}

namespace {

// Maps the visible destination positions of one axis to source positions (-1: outside the source).
// Returns the first visible destination position in `first`.
std::vector<int> AxisMap(int d, int dlen, int s, int slen, int dlimit, int slimit, int& first) {
    std::vector<int> map;
    const long long adl = dlen < 0 ? -static_cast<long long>(dlen) : dlen;
    const long long asl = slen < 0 ? -static_cast<long long>(slen) : slen;
    // Destination positions covered: [lo, hi)
    long long lo = dlen > 0 ? d : static_cast<long long>(d) + dlen + 1;
    long long hi = lo + adl;
    lo = std::max<long long>(lo, 0);
    hi = std::min<long long>(hi, dlimit);
    first = static_cast<int>(lo);
    if (lo >= hi) return map;
    map.resize(static_cast<size_t>(hi - lo));
    for (long long c = lo; c < hi; ++c) {
        const long long i = dlen > 0 ? c - d : d - c;  // index from the destination's start edge
        const long long j = (2 * i + 1) * asl / (2 * adl);
        const long long sc = slen > 0 ? s + j : s - j;
        map[static_cast<size_t>(c - lo)] = (sc >= 0 && sc < slimit) ? static_cast<int>(sc) : -1;
    }
    return map;
}

}  // namespace

void Str(TBitmap32& dst, int dx, int dy, int dw, int dh, const TBitmap32& src, int sx, int sy, int sw, int sh) {
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0 || dst.Empty() || src.Empty()) return;
    int x0 = 0, y0 = 0;
    const std::vector<int> xmap = AxisMap(dx, dw, sx, sw, dst.Width(), src.Width(), x0);
    const std::vector<int> ymap = AxisMap(dy, dh, sy, sh, dst.Height(), src.Height(), y0);
    if (xmap.empty() || ymap.empty()) return;

    // A stretch within one bitmap reads from a snapshot of the source rows it needs.
    const TBitmap32* source = &src;
    TBitmap32 snapshot;
    int rowShift = 0;
    if (&dst == &src) {
        int lo = src.Height(), hi = -1;
        for (int r : ymap)
            if (r >= 0) {
                lo = std::min(lo, r);
                hi = std::max(hi, r);
            }
        if (hi < 0) return;
        snapshot.SetSize(src.Width(), hi - lo + 1);
        for (int r = lo; r <= hi; ++r)
            std::memcpy(snapshot.ScanLine(r - lo), src.ScanLine(r),
                        sizeof(std::uint32_t) * static_cast<size_t>(src.Width()));
        source = &snapshot;
        rowShift = lo;
    }

    const TRegion* clip = dst.ClipRegion();
    const int x1 = x0 + static_cast<int>(xmap.size());
    for (size_t k = 0; k < ymap.size(); ++k) {
        if (ymap[k] < 0) continue;
        const int y = y0 + static_cast<int>(k);
        std::uint32_t* drow = dst.ScanLine(y);
        const std::uint32_t* srow = source->ScanLine(ymap[k] - rowShift);
        auto copy = [&](int a, int b) {
            for (int c = a; c < b; ++c) {
                const int s = xmap[static_cast<size_t>(c - x0)];
                if (s >= 0) drow[c] = srow[s];
            }
        };
        if (!clip)
            copy(x0, x1);
        else {
            const auto& spans = clip->Spans(y);
            for (size_t i = 0; i + 1 < spans.size(); i += 2) {
                const int a = std::max(x0, spans[i]);
                const int b = std::min(x1, spans[i + 1]);
                if (a < b) copy(a, b);
            }
        }
    }
}

void ClipAndCopy(TBitmap32& Screen, const TBitmap32& Image, const TRegion& region) {
    if (Screen.Empty() || Image.Empty() || region.IsEmpty()) return;
    const int w = std::min(Screen.Width(), Image.Width());
    const int h = std::min(Screen.Height(), Image.Height());
    const TRegion* own = Screen.ClipRegion();
    const int y0 = std::max(0, region.FirstRow());
    const int y1 = std::min(h, region.FirstRow() + region.RowCount());
    for (int y = y0; y < y1; ++y) {
        const auto& spans = region.Spans(y);
        if (spans.empty()) continue;
        std::uint32_t* drow = Screen.ScanLine(y);
        const std::uint32_t* srow = Image.ScanLine(y);
        for (size_t i = 0; i + 1 < spans.size(); i += 2) {
            const int a = std::max(0, spans[i]);
            const int b = std::min(w, spans[i + 1]);
            if (a < b) CopyRowSpan(drow, srow, a, b, own, y);
        }
    }
}

}  // namespace slidora
