// Gradient shapes, stroke textures, frames and drawings.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "records/artimg/artimg.h"

namespace lx::artimg {

namespace {

// Sets alpha to 255 and expects each channel in 0..255. A value outside that range would spill
// into the neighbouring channel's bits, so computed colours have to be clamped before they get
// here.
inline QRgb pack(int r, int g, int b) { return 0xFF000000u | (QRgb(r) << 16) | (QRgb(g) << 8) | QRgb(b); }
// Color holds red in its lowest byte and blue in its third, the reverse of QRgb, so a Color has to
// pass through here before it goes into a scan line: 0x0000FF becomes 0xFFFF0000, pure red.
inline QRgb toRgb(Color c) { return pack(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// A range of zero or less yields 0 without touching rnd, so a parameter set to 0 also shortens the
// sequence of numbers taken from the source.
inline int draw(RandomSource& rnd, int n) { return n > 0 ? rnd.next(n) : 0; }
// Needs num >= 0 and den > 0, because a negative remainder would fail both tests. A tie goes to
// the even quotient: 5/2 has q = 2 and stays 2, while 7/2 has q = 3 and becomes 4.
inline std::int64_t roundHalfEven(std::int64_t num, std::int64_t den) {
    std::int64_t q = num / den, r = num % den;
    if (2 * r > den || (2 * r == den && (q & 1))) ++q;
    return q;
}

bool usable(const QImage& img) { return !img.isNull() && img.width() > 0 && img.height() > 0; }

// Both range tests here rely on the order of the shape constants, so a new shape placed between
// the bounds joins the group silently. gsRoundRect belongs to neither group and gets its own path
// in lastStep and inside.
bool isRectShape(int s) { return s == gsRect || (s >= gsHorizCenter && s <= gsDown); }
bool isEllipseShape(int s) { return s == gsEllipse || (s >= gsRadUpLeft && s <= gsRadDownRight); }

// The figure of a shape drawn with inset g: (l, t)-(r, b), right and bottom edges excluded.
struct Box {
    std::int64_t l, t, r, b;
};
// The radial shapes get a box that reaches beyond the picture, so that the ellipse's centre falls
// on a corner or on the middle of an edge. For gsRadUpLeft, l + r = (g - W) + (W - g) = 0, which
// puts the centre at x = 0 whatever g is. That fixed centre is what lets lastStep search by
// halving.
Box figure(int shape, std::int64_t g, std::int64_t W, std::int64_t H) {
    switch (shape) {
    case gsRect:
    case gsRoundRect:
    case gsEllipse: return {g, g, W - g, H - g};
    case gsHorizCenter: return {0, g, W, H - g};
    case gsVertCenter: return {g, 0, W - g, H};
    case gsLeft: return {g, 0, W, H};
    case gsRight: return {0, 0, W - g, H};
    case gsUp: return {0, g, W, H};
    case gsDown: return {0, 0, W, H - g};
    case gsRadUpLeft: return {g - W, g - H, W - g, H - g};
    case gsRadUp: return {g, g - H, W - g, H - g};
    case gsRadUpRight: return {g, g - H, 2 * W - g, H - g};
    case gsRadLeft: return {g - W, g, W - g, H - g};
    case gsRadRight: return {g, g, 2 * W - g, H - g};
    case gsRadDownLeft: return {g - W, g, W - g, 2 * H - g};
    case gsRadDown: return {g, g, W - g, 2 * H - g};
    default: return {g, g, 2 * W - g, 2 * H - g};  // gsRadDownRight
    }
}

// Whether pixel (x, y), taken at its centre, lies in the ellipse inscribed in the box. In doubled
// coordinates every quantity is a whole number, so the test is exact and symmetric.
bool inEllipse(const Box& f, std::int64_t x, std::int64_t y) {
    const std::int64_t rx = f.r - f.l, ry = f.b - f.t;  // doubled radii
    // A large inset can shrink the box to nothing or turn it inside out. Such a figure holds no
    // pixel, and squaring the negative widths below would hide that.
    if (rx <= 0 || ry <= 0) return false;
    const std::int64_t dx = 2 * x + 1 - (f.l + f.r), dy = 2 * y + 1 - (f.t + f.b);
    // dx^2 / rx^2 + dy^2 / ry^2 <= 1, in 128-bit to stay exact on any picture size
    const __int128 lhs = __int128(dx * dx) * (ry * ry) + __int128(dy * dy) * (rx * rx);
    // The division is avoided by multiplying both sides by rx^2 * ry^2. For a 4 by 4 box at the
    // origin, pixel (0, 0) has dx = dy = -3, so 9*16 + 9*16 = 288 > 256 and it is outside; pixel
    // (1, 0) has dx = -1, giving 16 + 144 = 160, inside.
    return lhs <= __int128(rx * rx) * (ry * ry);
}

// The inset g is also the corner diameter, so corners grow rounder as the figure shrinks, and at g
// = 0 the figure is the plain rectangle.
bool inRoundRect(const Box& f, std::int64_t g, std::int64_t x, std::int64_t y) {
    if (x < f.l || x >= f.r || y < f.t || y >= f.b) return false;
    if (g <= 0) return true;
    // corner ellipse g by g: a circle of diameter g in each corner
    const std::int64_t dxl = 2 * x + 1 - (2 * f.l + g), dxr = 2 * x + 1 - (2 * f.r - g);
    const std::int64_t dyt = 2 * y + 1 - (2 * f.t + g), dyb = 2 * y + 1 - (2 * f.b - g);
    // The offset is measured from the nearer corner centre and is 0 between the two centres. When
    // either offset is 0 the pixel lies beside the corners, where the box test above has already
    // settled the matter.
    const std::int64_t dx = dxl < 0 ? dxl : (dxr > 0 ? dxr : 0);
    const std::int64_t dy = dyt < 0 ? dyt : (dyb > 0 ? dyb : 0);
    if (dx == 0 || dy == 0) return true;
    // Offsets are doubled, so g serves as the doubled radius. With g = 4 and the box starting at
    // (4, 4), pixel (4, 4) gives 9 + 9 = 18 > 16 and is cut off, while (5, 4) gives 1 + 9 = 10 and
    // stays.
    return dx * dx + dy * dy <= g * g;
}

bool inside(int shape, std::int64_t g, std::int64_t W, std::int64_t H, std::int64_t x, std::int64_t y) {
    const Box f = figure(shape, g, W, H);
    if (shape == gsRoundRect) return inRoundRect(f, g, x, y);
    if (isEllipseShape(shape)) return inEllipse(f, x, y);
    return x >= f.l && x < f.r && y >= f.t && y < f.b;
}

// The largest inset 0..size whose figure holds the pixel, or -1 when none does: the step whose
// colour the pixel shows after the figures are drawn from the outside inward.
int lastStep(int shape, int size, int W, int H, int x, int y) {
    if (isRectShape(shape)) {
        // Each bound is the inset at which the pixel is still just inside, found without a search.
        // With W = 10 and x = 7 the right edge gives 10 - 1 - 7 = 2: inset 2 covers columns 2..7,
        // inset 3 only 3..6.
        int bound = 0;
        switch (shape) {
        case gsRect: bound = std::min({x, y, W - 1 - x, H - 1 - y}); break;
        case gsHorizCenter: bound = std::min(y, H - 1 - y); break;
        case gsVertCenter: bound = std::min(x, W - 1 - x); break;
        case gsLeft: bound = x; break;
        case gsRight: bound = W - 1 - x; break;
        case gsUp: bound = y; break;
        default: bound = H - 1 - y; break;  // gsDown
        }
        return std::min(bound, size);
    }
    if (isEllipseShape(shape)) {
        // the radii shrink about a fixed centre, so the figures are nested
        if (!inside(shape, 0, W, H, x, y)) return -1;
        // Inset 0 is known to hold the pixel, so lo is a valid answer throughout and hi is the
        // largest one still possible.
        int lo = 0, hi = size;
        while (lo < hi) {
            // Rounding up is needed for the loop to end: with lo = 2 and hi = 3, rounding down
            // would give mid = 2 and leave lo unchanged forever.
            const int mid = (lo + hi + 1) / 2;
            if (inside(shape, mid, W, H, x, y))
                lo = mid;
            else
                hi = mid - 1;
        }
        return lo;
    }
    // rounded rectangle: at most the rectangle's own bound, then downward to the first figure holding it
    int g = std::min({x, y, W - 1 - x, H - 1 - y, size});
    while (g >= 0 && !inside(shape, g, W, H, x, y)) --g;
    // Inset 0 is the whole picture with square corners, so the walk stops there at the latest, and
    // a rounded rectangle leaves no pixel without a step.
    return g;
}

// Without band the caller's size is ignored and the gradient is stretched over the picture; with
// band the size is kept and merely limited.
int shapeSize(int shape, int size, bool band, int W, int H) {
    if (!band) {
        switch (shape) {
        case gsLeft:
        case gsRight: size = W; break;
        case gsUp:
        case gsDown: size = H; break;
        case gsRadUpLeft:
        case gsRadUpRight:
        case gsRadDownLeft:
        case gsRadDownRight: size = std::min(W, H); break;
        case gsRadUp: size = std::min(H, W / 2); break;
        case gsRadLeft:
        case gsRadRight: size = std::min(W, H / 2); break;
        case gsRadDown: size = std::min(W / 2, H); break;
        default: size = std::min(W, H) / 2; break;
        }
    }
    if (size < 1) size = 1;
    switch (shape) {
    case gsLeft:
    case gsRight: size = std::min(size, W); break;
    case gsUp:
    case gsDown: size = std::min(size, H); break;
    case gsRadUpLeft:
    case gsRadUpRight:
    case gsRadDownLeft:
    case gsRadDownRight: size = std::min(size, std::min(W, H)); break;
    default: size = std::min(size, std::min(W / 2, H / 2)); break;
    }
    // The result can be 0 even though size was raised to 1 above: for a picture one pixel wide, W
    // / 2 is 0 in the default case. Callers must not divide by it unguarded.
    return std::max(size, 0);
}

// Steps 1-5 of the gradient shape (and the two-level mask of step 6 when `mask`), without the mask's
// final softening.
QImage shapeCanvas(Color c1, Color c2, int W, int H, int size, int shape, bool band, bool mask) {
    if (W <= 0 || H <= 0) return QImage();
    QImage canvas(W, H, QImage::Format_RGB32);
    const QRgb q1 = toRgb(c1);
    // This fill is also the final colour of pixels outside the outermost ellipse, and of the whole
    // canvas when the shape number is unknown.
    canvas.fill(q1);
    const bool drawn = shape >= 0 && shape < kShapeCount;
    if (drawn) {
        size = shapeSize(shape, size, band, W, H);
        if (mask) {
            // The mask needs two distinguishable levels, so equal colours are replaced by c1 and
            // its inverse.
            const QRgb other = toRgb(c2 == c1 ? (c1 ^ 0xFFFFFF) : c2);
            for (int y = 0; y < H; ++y) {
                auto* row = reinterpret_cast<QRgb*>(canvas.scanLine(y));
                for (int x = 0; x < W; ++x)
                    if (inside(shape, size, W, H, x, y)) row[x] = other;
            }
        } else {
            // Keeps the divisor above zero when size is 0. lastStep then returns at most 0, so
            // colours[0], which is c1, is the one entry used.
            const int sz = std::max(size, 1);
            std::vector<QRgb> colours(size_t(sz) + 1);
            const int a[3] = {int(c1 & 0xFF), int((c1 >> 8) & 0xFF), int((c1 >> 16) & 0xFF)};
            const int b[3] = {int(c2 & 0xFF), int((c2 >> 8) & 0xFF), int((c2 >> 16) & 0xFF)};
            // Channels that fall are computed by subtracting a rounded positive difference, since
            // roundHalfEven takes no negative numerator. Halfway from 0 to 255 the difference
            // 127.5 rounds to 128, giving 128 going up and 255 - 128 = 127 going down.
            for (int g = 0; g <= sz; ++g) {
                int v[3];
                for (int ch = 0; ch < 3; ++ch)
                    v[ch] = a[ch] < b[ch] ? int(a[ch] + roundHalfEven(std::int64_t(b[ch] - a[ch]) * g, sz))
                                          : int(a[ch] - roundHalfEven(std::int64_t(a[ch] - b[ch]) * g, sz));
                colours[size_t(g)] = pack(v[0], v[1], v[2]);
            }
            for (int y = 0; y < H; ++y) {
                auto* row = reinterpret_cast<QRgb*>(canvas.scanLine(y));
                for (int x = 0; x < W; ++x) {
                    const int g = lastStep(shape, size, W, H, x, y);
                    if (g >= 0) row[x] = colours[size_t(g)];
                }
            }
        }
    }
    // Averages each pixel with its four direct neighbours. This has to come before the black and
    // white step, which then counts every softened pixel that differs from c1 as part of the
    // figure: with black and white, a black pixel beside one white one becomes 255 / 5 = 51 and
    // ends up white.
    if (band) convolve3x3(canvas, {0, 1, 0, 1, 1, 1, 0, 1, 0}, 5);
    if (mask) {
        // From here on the mask no longer depends on c1 and c2: what still has the fill colour
        // turns black and the rest white.
        const QRgb black = pack(0, 0, 0), white = pack(255, 255, 255);
        for (int y = 0; y < H; ++y) {
            auto* row = reinterpret_cast<QRgb*>(canvas.scanLine(y));
            for (int x = 0; x < W; ++x) row[x] = ((row[x] & 0xFFFFFF) == (q1 & 0xFFFFFF)) ? black : white;
        }
    }
    return canvas;
}

// Square pen of width w: the pixels of every point of the line (both ends included) widened to a
// w by w square; drawn as one span per row.
void drawLine(QImage& img, int x0, int y0, int x1, int y1, int w, QRgb colour) {
    if (w < 1) w = 1;
    const int W = img.width(), H = img.height();
    // An odd pen is centred on the point (w = 3 covers x - 1..x + 1); an even one extends one
    // pixel further right and down (w = 2 covers x..x + 1).
    const int off = (w - 1) / 2;
    // rows covered: the square of each point covers rows [py - off, py - off + w)
    const int ymin = std::min(y0, y1) - off, ymax = std::max(y0, y1) - off + w - 1;
    if (ymax < 0 || ymin >= H) return;
    const int xmin = std::min(x0, x1) - off, xmax = std::max(x0, x1) - off + w - 1;
    if (xmax < 0 || xmin >= W) return;
    // The buffers are kept between calls to spare an allocation per stroke, so both are reset over
    // the full row count each time. They are indexed by row minus ymin and include rows outside
    // the picture.
    thread_local std::vector<int> lo, hi;
    const int rows = ymax - ymin + 1;
    lo.assign(size_t(rows), INT32_MAX);
    hi.assign(size_t(rows), INT32_MIN);
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // Integer line stepping: dy is held negative, and both tests below use the same e2, so one
    // pass can move in x and y together.
    int err = dx + dy, x = x0, y = y0;
    for (;;) {
        // Widens the span of each row the square touches. Neighbouring points of the line touch
        // each other, so the union of squares in a row has no gaps, and a left and a right end
        // describe it fully.
        for (int r = y - off; r < y - off + w; ++r) {
            const size_t i = size_t(r - ymin);
            lo[i] = std::min(lo[i], x - off);
            hi[i] = std::max(hi[i], x - off + w - 1);
        }
        if (x == x1 && y == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    for (int r = std::max(ymin, 0); r <= std::min(ymax, H - 1); ++r) {
        const size_t i = size_t(r - ymin);
        // Clipping happens here rather than while stepping, so a stroke that starts outside the
        // picture keeps its slope.
        const int a = std::max(lo[i], 0), b = std::min(hi[i], W - 1);
        if (a > b) continue;
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(r));
        std::fill(row + a, row + b + 1, colour);
    }
}

// p, v, j, c, l, d and k are passed to strokeTexture as P, V, J, C, L, D and K. The remaining
// fields describe what addArtisticFrame does to the finished strokes: an optional kernel with the
// same bias for each channel, then an optional turn to grey.
struct TextureRow {
    Color stroke, background;
    int p, v, j, c, l, d, k;
    bool after;
    Kernel kernel;
    int bias;
    bool grey;
};

// The position in this table is the texture number that addArtisticFrame takes, so reordering rows
// changes existing frames. Kernels that sum to 0 come with a bias of 128, which turns flat areas
// mid-grey; those that sum to 1 keep the flat colour and change just the edges of strokes.
const TextureRow kTextures[kTextureCount] = {
    {rgbColor(0, 128, 0), rgbColor(0, 128, 128), 3, 70, 0, 10, 50, 200, 2, false, {}, 0, false},
    {rgbColor(128, 128, 128),
     rgbColor(128, 128, 128),
     4,
     20,
     20,
     0,
     0,
     255,
     2,
     true,
     {0, 0, 0, -2, 0, 2, 0, 0, 0},
     128,
     true},
    {rgbColor(194, 226, 245), kWhite, 5, 100, 50, 0, 30, 50, 2, false, {}, 0, false},
    {rgbColor(255, 0, 0), rgbColor(255, 128, 128), 5, 50, 0, 160, 30, 100, 2, false, {}, 0, false},
    {kBlack, kWhite, 5, 50, 0, 100, 30, 100, 2, false, {}, 0, false},
    {kWhite, kWhite, 5, 50, 0, 100, 30, 100, 2, false, {}, 0, false},
    {kWhite, rgbColor(219, 238, 247), 2, 5, 0, 0, 5, 255, 2, true, {0, 0, 0, -2, 1, 2, 0, 0, 0}, 0, false},
    {kWhite, rgbColor(234, 234, 234), 3, 10, 0, 0, 3, 255, 2, true, {0, 0, 0, -2, 1, 2, 0, 0, 0}, 0, false},
    {rgbColor(255, 128, 0),
     rgbColor(255, 128, 64),
     10,
     10,
     0,
     0,
     5,
     255,
     2,
     true,
     {0, 0, 0, -2, 1, 2, 0, 0, 0},
     0,
     false},
    {kWhite, kBlack, 1, 40, 0, 0, 20, 255, 2, true, {0, 0, 0, -2, 0, 2, 0, 0, 0}, 128, false},
    {kWhite, rgbColor(190, 222, 239), 2, 15, 2, 0, 4, 255, 2, false, {}, 0, false},
    {rgbColor(132, 132, 255), rgbColor(198, 204, 244), 1, 70, 0, 0, 10, 255, 0, false, {}, 0, false},
    {rgbColor(132, 132, 255), rgbColor(198, 204, 244), 10, 70, 0, 50, 1, 255, 2, false, {}, 0, false},
    {rgbColor(255, 128, 128), rgbColor(255, 0, 0), 10, 70, 0, 50, 1, 255, 2, false, {}, 0, false},
    {rgbColor(255, 128, 128),
     rgbColor(255, 128, 128),
     15,
     10,
     0,
     0,
     1,
     255,
     2,
     true,
     {0, 0, 0, -2, 0, 2, 0, 0, 0},
     128,
     false},
};

// The mask runs from black at the outer edge to white at inset width. A hard mask has two levels
// with a softened border, the other kind a gradual ramp across the frame. Alpha is a percentage
// cut to a byte, so 256 acts as 0.
void frame(QImage& img, const QImage& content, int width, int alpha, int shape, bool hardMask) {
    const QImage m = gradientShape(kBlack, kWhite, img.width(), img.height(), width, shape, true, hardMask);
    const QImage t = blendByMask(content, img, m);
    img = blendPercent(img, t, alpha & 0xFF);
}

// Callers must stop when this returns false. Otherwise the picture is left in the 32-bit layout
// that the scan line casts to QRgb depend on.
bool prepare(QImage& img) {
    if (!usable(img)) return false;
    if (img.format() != QImage::Format_RGB32) img = img.convertToFormat(QImage::Format_RGB32);
    return true;
}

}  // namespace

QImage gradientShape(Color c1, Color c2, int w, int h, int size, int shape, bool band, bool mask) {
    QImage canvas = shapeCanvas(c1, c2, w, h, size, shape, band, mask);
    // Replaces each pixel by the mean of its four neighbours, leaving out its own value. Along a
    // straight edge the hard step 0, 255 becomes 0, 63, 191, 255.
    if (mask && !canvas.isNull()) convolve3x3(canvas, {0, 1, 0, 1, 0, 1, 0, 1, 0}, 4);
    return canvas;
}

QImage frameMaskLevels(int w, int h, int width, int shape) {
    return shapeCanvas(kBlack, kWhite, w, h, width, shape, true, true);
}

QImage strokeTexture(Color stroke, Color background, int w, int h, int P, int V, int J, int C, int L, int D, int K,
                     RandomSource& rnd) {
    if (w <= 0 || h <= 0) return QImage();
    QImage canvas(w, h, QImage::Format_RGB32);
    canvas.fill(toRgb(background));
    const std::int64_t count = std::max<std::int64_t>(1, (std::int64_t(w) * h) / 1000);
    // D is the number of strokes per 1000 pixels. With K = 2 every pass draws two strokes, hence
    // the halving. A 200 by 100 picture with D = 50 gives 20 * 50 = 1000, so 501 passes for K = 2.
    std::int64_t n = std::int64_t(D) * count;
    if (K == 2) n /= 2;
    const int s[3] = {int(stroke & 0xFF), int((stroke >> 8) & 0xFF), int((stroke >> 16) & 0xFF)};
    // One draw shifts all three channels together, making the stroke lighter or darker; then each
    // channel gets its own shift of up to C, which alters the hue. With V = 50, a draw of 10 gives
    // +30 and a draw of 40 gives -30.
    auto penColour = [&]() {
        const int t = V - 2 * draw(rnd, V);
        int c[3];
        for (int ch = 0; ch < 3; ++ch) c[ch] = clampByte(std::int64_t(s[ch]) + t + C - 2 * draw(rnd, C));
        return pack(c[0], c[1], c[2]);
    };
    // The bound is inclusive, so even D = 0 makes one pass. A K other than 0, 1 or 2 leaves the
    // plain background.
    for (std::int64_t i = 0; i <= n; ++i) {
        if (K == 0 || K == 2) {
            // Strokes run down and to the right, so starts reach up to L beyond the left and top
            // edges to cover those too. Each draw has its own statement because the order of draws
            // decides the picture for a given random source.
            const int x = draw(rnd, w + L) - L;
            const int y = draw(rnd, h + L) - L;
            const int r = draw(rnd, L);
            const QRgb colour = penColour();
            const int pen = draw(rnd, P);
            const int ex = x + r - draw(rnd, J);
            const int ey = y + r - draw(rnd, J);
            drawLine(canvas, x, y, ex, ey, pen, colour);
        }
        if (K == 1 || K == 2) {
            // The mirrored direction, down and to the left: x is not moved back by L, so starts
            // extend past the right edge instead.
            const int x = draw(rnd, w + L);
            const int y = draw(rnd, h + L) - L;
            const int r = draw(rnd, L);
            const QRgb colour = penColour();
            const int pen = draw(rnd, P);
            const int ex = x - r + draw(rnd, J);
            const int ey = y + r - draw(rnd, J);
            drawLine(canvas, x, y, ex, ey, pen, colour);
        }
    }
    return canvas;
}

QImage bmpFrameTile() {
    // Bricks of 32 by 16 pixels, every other row shifted by half a brick, with mortar lines; the
    // pattern repeats every 64 pixels both ways, so the tiles join without seams.
    QImage tile(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y) {
        auto* row = reinterpret_cast<QRgb*>(tile.scanLine(y));
        const int course = y / 16;
        for (int x = 0; x < 64; ++x) {
            // Odd courses are shifted by 16. Pixel (5, 20) is in course 1, so bx = 21 and it is
            // brick; its shade is (35 + 260) % 9 * 3 = 21, giving the colour (171, 72, 47).
            const int bx = (x + (course % 2) * 16) % 32;
            const bool mortar = (y % 16) < 2 || bx < 2;
            if (mortar) {
                row[x] = pack(200, 196, 186);
            } else {
                const int shade = ((x * 7 + y * 13) % 9) * 3;  // a little grain
                row[x] = pack(150 + shade, 62 + shade / 2, 40 + shade / 3);
            }
        }
    }
    return tile;
}

void addAlphaGradient(QImage& img, Color source, Color destination, int alpha, int shape) {
    if (!prepare(img)) return;
    // The size of 20 has no effect, because with band false shapeSize derives it from the picture.
    const QImage g = gradientShape(source, destination, img.width(), img.height(), 20, shape, false, false);
    img = blendPercent(img, g, alpha & 0xFF);
}

void interlaced(QImage& img, Color colour, int lineWidth, int spaceWidth, int alpha) {
    if (!prepare(img)) return;
    int line = lineWidth & 0xFF, space = spaceWidth & 0xFF;
    // A width of 0, or one such as 256 whose low byte is 0, counts as 1, which also keeps the
    // period from being zero.
    if (line == 0) line = 1;
    if (space == 0) space = 1;
    QImage l = img.copy();
    const int W = img.width(), H = img.height();
    const int periods = H / (line + space);
    const QRgb c = toRgb(colour);
    int y = 0;
    for (int p = 0; p <= periods; ++p) {
        for (int i = 0; i < line; ++i) {
            const int yy = y + i;
            if (yy >= 0 && yy < H) {
                auto* row = reinterpret_cast<QRgb*>(l.scanLine(yy));
                std::fill(row, row + W, c);
            }
        }
        y += line + space;
    }
    // Softens the copy as a whole, lines and picture content alike, before it is mixed back.
    convolve3x3(l, {0, 1, 0, 1, 4, 1, 0, 1, 0}, 8);
    img = blendPercent(img, l, alpha & 0xFF);
}

void addSimpleFrame(QImage& img, int width, int alpha, Color colour, int shape) {
    if (!prepare(img)) return;
    QImage f(img.width(), img.height(), QImage::Format_RGB32);
    f.fill(toRgb(colour));
    frame(img, f, width, alpha, shape, true);
}

void addGradientFrame(QImage& img, int width, int alpha, Color source, Color destination, int shape, bool feathering) {
    if (!prepare(img)) return;
    // The content uses the same width and shape as the mask, so the colours run their full course
    // within the frame.
    const QImage f = gradientShape(source, destination, img.width(), img.height(), width, shape, true, false);
    frame(img, f, width, alpha, shape, !feathering);
}

void addArtisticFrame(QImage& img, int width, int alpha, int shape, int texture, bool feathering, RandomSource& rnd) {
    if (!prepare(img)) return;
    // Just the low byte selects the texture; numbers beyond the table give a black frame.
    texture &= 0xFF;
    QImage f;
    if (texture < kTextureCount) {
        const TextureRow& t = kTextures[texture];
        f = strokeTexture(t.stroke, t.background, img.width(), img.height(), t.p, t.v, t.j, t.c, t.l, t.d, t.k, rnd);
        if (t.after) convolve3x3(f, t.kernel, 1, t.bias, t.bias, t.bias);
        if (t.grey) grayScaleBitmap(f);
    } else {
        f = QImage(img.width(), img.height(), QImage::Format_RGB32);
        f.fill(pack(0, 0, 0));
    }
    frame(img, f, width, alpha, shape, !feathering);
}

void addBitmapFrame(QImage& img, const QImage& tile, int width, int alpha, int shape, bool feathering) {
    if (!prepare(img)) return;
    frame(img, tileToSize(tile, img.width(), img.height()), width, alpha, shape, !feathering);
}

void pencilDrawing(QImage& img, int density, int inaccuracy, RandomSource& rnd) {
    if (!prepare(img)) return;
    const int W = img.width(), H = img.height(), d = (density & 0xFF) + 20;
    // The order of the two textures matters for a repeatable result, since both draw from the same
    // source. White strokes on white still show, because their brightness varies by up to 80.
    QImage s1 = strokeTexture(rgbColor(50, 50, 50), kWhite, W, H, 2, 80, 10, 0, 80, d, 0, rnd);
    QImage s2 = strokeTexture(kWhite, kWhite, W, H, 2, 80, 10, 0, 80, d, 2, rnd);
    convolve3x3(s1, {0, 1, 0, 0, 2, 0, 0, 1, 0}, 4);
    convolve3x3(s2, {0, 1, 0, 0, 2, 0, 0, 1, 0}, 4);
    // The simplified picture serves as the mask that decides, pixel by pixel, how the two textures
    // are mixed.
    QImage m = img.copy();
    contrast(m, 20);
    posterize(m, 15);
    posterize(m, inaccuracy & 0xFF);
    img = blendByMask(s1, s2, m);
}

void monoBrushDrawing(QImage& img, Color brush, Color background, int brushWidth, int density, int noise,
                      RandomSource& rnd) {
    if (!prepare(img)) return;
    const int W = img.width(), H = img.height();
    // Limits the pen parameter to 5..20, whatever byte is given.
    const int w = std::min((brushWidth & 0xFF) + 5, 20);
    const int br = brush & 0xFF, bg = (brush >> 8) & 0xFF, bb = (brush >> 16) & 0xFF;
    const Color dark = rgbColor(clampByte(br - 100), clampByte(bg - 100), clampByte(bb - 100));
    const Color light = rgbColor(clampByte(br + 100), clampByte(bg + 100), clampByte(bb + 100));
    const int d = (density & 0xFF) / 3 + 10;
    QImage s1 = strokeTexture(dark, background, W, H, w, 30, 7, noise & 0xFF, 50, d, 2, rnd);
    QImage s2 = strokeTexture(light, background, W, H, w, 30, 7, noise & 0xFF, 50, d, 2, rnd);
    // The weights sum to 2 with a divisor of 1, so flat areas double in brightness, up to 255,
    // while stroke edges gain relief.
    convolve3x3(s1, {0, -2, 0, 0, 2, 0, 0, 2, 0}, 1);
    convolve3x3(s2, {0, -2, 0, 0, 2, 0, 0, 2, 0}, 1);
    QImage m = img.copy();
    // With a single centre weight of 1 this just adds 50 to each channel. It precedes the
    // posterizing, which leaves the levels 0, 100, 200 and 255.
    convolve3x3(m, {0, 0, 0, 0, 1, 0, 0, 0, 0}, 1, 50, 50, 50);
    contrast(m, 20);
    posterize(m, 100);
    img = blendByMask(s1, s2, m);
}

}  // namespace lx::artimg
