/*
 * Implements the pixel effects on 32-bit RGB pictures: 3x3 convolutions, tables per channel value,
 * blurs, blends, noise and mirrors. The effects pass through `prepare`, which settles the pixel
 * format so that scan lines can be read as `QRgb` arrays. Fixed filters hand a kernel to
 * `convolve3x3`; effects that depend on one channel value alone fill a 256-entry table instead.
 * Compound effects such as `chalk` run simpler ones in sequence on the same picture, each reading
 * what the last one left, so their order shapes the result. Randomness comes in through the
 * caller's `RandomSource`, and results repeat when that source repeats its sequence.
 */
#include "records/artimg/artimg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace lx::artimg {

namespace {

// Brings the picture to 32-bit RGB; false for a null or zero-sized picture (left as it is).
bool prepare(QImage& img) {
    if (img.isNull() || img.width() <= 0 || img.height() <= 0) return false;
    if (img.format() != QImage::Format_RGB32) img = img.convertToFormat(QImage::Format_RGB32);
    return true;
}

// `QRgb` holds red in bits 16-23, the reverse of the header's `Color`, which has red in the lowest
// byte; the two cannot be mixed without swapping.
inline int R(QRgb p) { return (p >> 16) & 0xFF; }
inline int G(QRgb p) { return (p >> 8) & 0xFF; }
inline int B(QRgb p) { return p & 0xFF; }
// The arguments must already lie in 0..255: nothing is masked here, and a larger or negative value
// would spill into the neighbouring channels.
inline QRgb pack(int r, int g, int b) { return 0xFF000000u | (QRgb(r) << 16) | (QRgb(g) << 8) | QRgb(b); }

// num / den rounded to the nearest whole number, halves to even (num >= 0, den > 0).
inline std::int64_t roundHalfEven(std::int64_t num, std::int64_t den) {
    // Ties go to the even quotient: 5/2 leaves q = 2 with 2r = den and stays 2, while 7/2 leaves q
    // = 3 and becomes 4.
    std::int64_t q = num / den, r = num % den;
    if (2 * r > den || (2 * r == den && (q & 1))) ++q;
    return q;
}

// A range of zero or less takes nothing from the source, so such a draw does not advance the
// random sequence.
inline int draw(RandomSource& rnd, int n) { return n > 0 ? rnd.next(n) : 0; }

// Applies a per-channel table (the same for the three channels).
void applyTable(QImage& img, const std::array<std::uint8_t, 256>& t) {
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            QRgb p = row[x];
            row[x] = pack(t[R(p)], t[G(p)], t[B(p)]);
        }
    }
}

// One padded row: the picture's row with its first and last pixel repeated on either side.
void paddedRow(const QImage& img, int y, std::vector<QRgb>& out) {
    // `out` must hold width + 2 pixels. Clamping y makes row -1 a copy of row 0 and row h a copy
    // of row h - 1, which repeats the edge above and below.
    const int w = img.width();
    const auto* src = reinterpret_cast<const QRgb*>(img.constScanLine(std::clamp(y, 0, img.height() - 1)));
    out[0] = src[0];
    std::memcpy(out.data() + 1, src, size_t(w) * sizeof(QRgb));
    out[size_t(w) + 1] = src[w - 1];
}

// Works in place: a, b and c hold padded copies of the original rows y - 1, y and y + 1, so
// overwriting row y cannot disturb the sums of later rows. `Acc` is the type of the sum and must
// be wide enough for the kernel; the caller picks it.
template <class Acc>
void convolveRows(QImage& img, const Kernel& k, Acc divisor, const int bias[3]) {
    const int w = img.width(), h = img.height();
    std::vector<QRgb> a(size_t(w) + 2), b(size_t(w) + 2), c(size_t(w) + 2);
    paddedRow(img, -1, a);
    paddedRow(img, 0, b);
    paddedRow(img, 1, c);
    const Acc k0 = k[0], k1 = k[1], k2 = k[2], k3 = k[3], k4 = k[4], k5 = k[5], k6 = k[6], k7 = k[7], k8 = k[8];
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        const QRgb *t = a.data(), *m = b.data(), *d = c.data();
        for (int x = 0; x < w; ++x) {
            int res[3];
            for (int ch = 0; ch < 3; ++ch) {
                const int s = 16 - 8 * ch;  // red, green, blue
                auto v = [s](QRgb p) { return Acc((p >> s) & 0xFF); };
                Acc sum = k0 * v(t[x]) + k1 * v(t[x + 1]) + k2 * v(t[x + 2]) + k3 * v(m[x]) + k4 * v(m[x + 1])
                          + k5 * v(m[x + 2]) + k6 * v(d[x]) + k7 * v(d[x + 1]) + k8 * v(d[x + 2]);
                // Integer division drops the fraction toward zero, so -7 / 2 gives -3. The bias is
                // added after the division and is therefore not scaled by it.
                if (divisor != 1) sum /= divisor;
                res[ch] = clampByte(std::int64_t(sum) + bias[ch]);
            }
            out[x] = pack(res[0], res[1], res[2]);
        }
        // The two swaps rotate the buffers without copying pixels: b becomes the upper row, c the
        // middle one, and the old upper buffer is free for the next row.
        std::swap(a, b);
        std::swap(b, c);
        // For y = h - 2 the clamp in `paddedRow` turns row h into the last row, not yet written at
        // this point. After the last row the refill is skipped, as no further row needs it.
        if (y + 2 < h + 1) paddedRow(img, y + 2, c);  // row y + 2 is still the original
    }
}

void applyKernel(QImage& img, const Kernel& k, std::int32_t divisor, int br = 0, int bg = 0, int bb = 0) {
    convolve3x3(img, k, divisor, br, bg, bb);
}

}  // namespace

// Each `random_device` call gives 32 bits; two calls fill the high and the low half of the seed.
DefaultRandom::DefaultRandom()
    : DefaultRandom((std::uint64_t(std::random_device{}()) << 32) ^ std::random_device{}()) {}

// The generator would stay at zero for ever from an all-zero state. The mixing maps different
// inputs to different outputs and the four inputs differ, so at most one word can be zero, even
// for seed 0.
DefaultRandom::DefaultRandom(std::uint64_t seed) {
    for (auto& s : s_) {  // splitmix64 spreads the seed over the state
        seed += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        s = z ^ (z >> 31);
    }
}

int DefaultRandom::next(int n) {
    if (n <= 0) return 0;
    auto rotl = [](std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); };
    const std::uint32_t range = std::uint32_t(n);
    for (;;) {
        // The output is taken from the state before the update below, whose steps depend on their
        // order.
        const std::uint64_t r = rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        // Lemire's multiply-and-shift with rejection of the biased low part
        const std::uint64_t m = std::uint64_t(std::uint32_t(r >> 32)) * range;
        const std::uint32_t low = std::uint32_t(m);
        // The high half of m is the result, 0..n-1. The first test avoids the costly remainder in
        // most cases for small n; the second rejects low parts under 2^32 mod n. For n = 6 that
        // limit is 4, and a draw with a low part below it is repeated.
        if (low >= range || low >= std::uint32_t(-range) % range) return int(m >> 32);
    }
}

int clampByte(std::int64_t v) { return v < 0 ? 0 : (v > 255 ? 255 : int(v)); }

// The weights add up to 100, so the result stays in 0..255 and a grey pixel keeps its level. Pure
// red gives 7650 / 100 = 76.5, which goes to the even 76.
int greyLevel(int r, int g, int b) { return int(roundHalfEven(30 * r + 59 * g + 11 * b, 100)); }

void convolve3x3(QImage& img, const Kernel& k, std::int32_t divisor, int biasR, int biasG, int biasB) {
    if (!prepare(img)) return;
    if (divisor == 0) divisor = 1;
    const int bias[3] = {biasR, biasG, biasB};
    // The identity kernel with a bias (colour shifts, brightness) is a table per channel.
    if (k == Kernel{0, 0, 0, 0, 1, 0, 0, 0, 0} && divisor == 1) {
        // Each of the 256 possible values is shifted and clamped once per channel, which saves
        // nine multiplications per channel and pixel.
        std::array<std::uint8_t, 256> t[3];
        for (int ch = 0; ch < 3; ++ch)
            for (int v = 0; v < 256; ++v) t[ch][v] = std::uint8_t(clampByte(std::int64_t(v) + bias[ch]));
        for (int y = 0; y < img.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) row[x] = pack(t[0][R(row[x])], t[1][G(row[x])], t[2][B(row[x])]);
        }
        return;
    }
    // 32-bit sums where no sum can leave their range; the result is the same.
    std::int64_t worst = 0;
    // The largest magnitude a sum, even a partial one, can reach: every weight at full strength on
    // a channel of 255. The `blur` kernel gives 32 * 255 = 8160, far inside 32 bits; only very
    // large custom weights need the 64-bit version.
    for (auto v : k) worst += std::llabs(v) * 255;
    if (worst < (std::int64_t(1) << 31))
        convolveRows<std::int32_t>(img, k, divisor, bias);
    else
        convolveRows<std::int64_t>(img, k, divisor, bias);
}

void grayScaleBitmap(QImage& img) {
    if (!prepare(img)) return;
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int g = greyLevel(R(row[x]), G(row[x]), B(row[x]));
            row[x] = pack(g, g, g);
        }
    }
}

void neighbourAverage(QImage& img, int n) {
    if (!prepare(img) || n <= 0) return;
    const int w = img.width(), h = img.height();
    // With this limit a picture one pixel wide or high ends up with n = 0 and is left alone.
    n = std::min(n, std::min(w, h) - 1);
    if (n <= 0) return;
    // Row stride in pixels, not bytes, so that rows can be reached by pointer arithmetic from
    // `base`.
    const qsizetype bpl = img.bytesPerLine() / qsizetype(sizeof(QRgb));
    auto* base = reinterpret_cast<QRgb*>(img.bits());
    for (int y = 0; y < h; ++y) {
        // Near the top the sample row is the pixel's own row, near the bottom it is the last row.
        // As the work is done in place, rows above and pixels to the left are already averaged
        // when they are read; a change of the loop order would change the picture.
        const QRgb* up = base + (y - n < 0 ? y : y - n) * bpl;
        const QRgb* dn = base + (y + n > h - 1 ? h - 1 : y + n) * bpl;
        QRgb* row = base + y * bpl;
        for (int x = 0; x < w; ++x) {
            const int x1 = x - n < 0 ? x : x - n;
            const int x2 = x + n > w - 1 ? w - 1 : x + n;
            const QRgb p1 = up[x1], p2 = dn[x1], p3 = up[x2], p4 = dn[x2];
            // red and blue in two 16-bit lanes, green in a third: four bytes never overflow a lane
            const std::uint32_t rb = (p1 & 0xFF00FF) + (p2 & 0xFF00FF) + (p3 & 0xFF00FF) + (p4 & 0xFF00FF);
            const std::uint32_t g = (p1 & 0xFF00) + (p2 & 0xFF00) + (p3 & 0xFF00) + (p4 & 0xFF00);
            // The shift divides each lane by four, and the masks drop the remainder bits, which
            // would otherwise slide from red toward blue. 255 + 255 + 255 + 254 = 1019 gives 254.
            row[x] = 0xFF000000u | ((rb >> 2) & 0xFF00FF) | ((g >> 2) & 0xFF00);
        }
    }
}

QImage blendPercent(const QImage& a0, const QImage& b0, int p) {
    // Without a usable first picture the argument comes back as it was; without a usable second
    // one the result is the first, converted to RGB32.
    QImage a = a0;
    if (!prepare(a)) return a0;
    QImage b = b0;
    if (!prepare(b)) return a;
    p = std::clamp(p, 1, 100);
    // table[a][b]
    static thread_local std::vector<std::uint8_t> table;
    // The table is kept per thread and rebuilt only when the percentage changes. The start value
    // -1 can never equal a clamped percentage, so the first call builds it.
    static thread_local int tableP = -1;
    if (tableP != p) {
        table.assign(65536, 0);
        // The difference is taken in its positive direction because `roundHalfEven` needs num >=
        // 0. At 50 percent, 10 toward 15 moves by 2.5, rounded to 2, and gives 12; 15 toward 10
        // gives 13.
        for (int x = 0; x < 256; ++x)
            for (int y = 0; y < 256; ++y)
                table[size_t(x) * 256 + size_t(y)] =
                    std::uint8_t(x < y ? x + roundHalfEven(std::int64_t(y - x) * p, 100)
                                       : x - roundHalfEven(std::int64_t(x - y) * p, 100));
        tableP = p;
    }
    const std::uint8_t* t = table.data();
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    for (int y = 0; y < h; ++y) {
        auto* ra = reinterpret_cast<QRgb*>(a.scanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb pa = ra[x], pb = rb[x];
            ra[x] = pack(t[R(pa) * 256 + R(pb)], t[G(pa) * 256 + G(pb)], t[B(pa) * 256 + B(pb)]);
        }
    }
    return a;
}

QImage blendByMask(const QImage& a0, const QImage& b0, const QImage& m0) {
    QImage a = a0, b = b0, m = m0;
    // If one of the three pictures is unusable, the first argument is returned unconverted.
    if (!prepare(a) || !prepare(b) || !prepare(m)) return a0;
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> t(65536);
        // Entry [m][d] is the share of a difference d at mask level m. It is built once for all
        // calls: row 0 holds zeros and row 255 holds d itself.
        for (int mm = 0; mm < 256; ++mm)
            for (int d = 0; d < 256; ++d) t[size_t(mm) * 256 + size_t(d)] = std::uint8_t(roundHalfEven(mm * d, 255));
        return t;
    }();
    const int w = std::min({a.width(), b.width(), m.width()}), h = std::min({a.height(), b.height(), m.height()});
    for (int y = 0; y < h; ++y) {
        auto* ra = reinterpret_cast<QRgb*>(a.scanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        const auto* rm = reinterpret_cast<const QRgb*>(m.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // The mask pixel's grey level selects one table row for all three channels, so a
            // coloured mask works too.
            const std::uint8_t* t = table.data() + size_t(greyLevel(R(rm[x]), G(rm[x]), B(rm[x]))) * 256;
            int out[3];
            const QRgb pa = ra[x], pb = rb[x];
            for (int ch = 0; ch < 3; ++ch) {
                const int s = 16 - 8 * ch;
                const int va = (pa >> s) & 0xFF, vb = (pb >> s) & 0xFF;
                // The table covers positive differences only, so the sign decides between adding
                // and subtracting. The result stays between va and vb and needs no clamp.
                out[ch] = va < vb ? va + t[vb - va] : va - t[va - vb];
            }
            ra[x] = pack(out[0], out[1], out[2]);
        }
    }
    return a;
}

QImage tileToSize(const QImage& tile0, int w, int h) {
    if (w <= 0 || h <= 0) return QImage();
    QImage out(w, h, QImage::Format_RGB32);
    QImage tile = tile0;
    // An unusable tile still yields a picture of the requested size, filled with black.
    if (!prepare(tile)) {
        out.fill(Qt::black);
        return out;
    }
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(tile.constScanLine(y % tile.height()));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) dst[x] = src[x % tile.width()];
    }
    return out;
}

// ---------- pixel operations and kernels ----------

void changeRgb(QImage& img, int r, int g, int b) { applyKernel(img, {0, 0, 0, 0, 1, 0, 0, 0, 0}, 1, r, g, b); }
void brightness(QImage& img, int v) { changeRgb(img, v, v, v); }

void contrast(QImage& img, int value) {
    if (!prepare(img)) return;
    // Positive values act ten times as strongly as negative ones.
    const std::int64_t amount = value > 0 ? std::int64_t(value) * 10 : value;
    std::array<std::uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        // Moves each value away from 127, or toward it for a negative amount. With value 20 the
        // amount is 200: v = 100 moves by 27 * 200 / 255 = 21 to 79, and v = 200 by 57, clamped to
        // 255.
        const std::int64_t d = (std::int64_t(std::abs(127 - v)) * amount) / 255;
        t[v] = std::uint8_t(v > 127 ? clampByte(v + d) : clampByte(v - d));
    }
    applyTable(img, t);
}

void saturation(QImage& img, int value) {
    if (!prepare(img)) return;
    // 128 stands for factor 1, so value 0 changes nothing and -128 gives plain grey. With value 64
    // the factor is 1.5: (200, 100, 60) has the mean 120 and becomes (240, 90, 30). The grey here
    // is the plain mean, not `greyLevel`.
    const std::int64_t s = std::int64_t(value) + 128;
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int r = R(row[x]), g = G(row[x]), b = B(row[x]);
            const int grey = (r + g + b) / 3;
            auto f = [&](int c) { return clampByte(grey + (std::int64_t(c - grey) * s) / 128); };
            row[x] = pack(f(r), f(g), f(b));
        }
    }
}

void grayScale(QImage& img) { grayScaleBitmap(img); }

void invert(QImage& img) {
    if (!prepare(img)) return;
    img.invertPixels(QImage::InvertRgb);
}

void posterize(QImage& img, int value) {
    if (!prepare(img)) return;
    int step = clampByte(value);
    // Step 0 would divide by zero below; step 1 leaves every value as it is.
    if (step == 0) step = 1;
    std::array<std::uint8_t, 256> t{};
    // Values go to the nearest multiple of the step: with step 100, 150 becomes 200 and 250 also
    // 200, a tie going to the even multiple. The clamp matters for steps such as 170, where 255
    // rounds up to 340.
    for (int v = 0; v < 256; ++v) t[v] = std::uint8_t(clampByte(std::int64_t(step) * roundHalfEven(v, step)));
    applyTable(img, t);
}

void solarize(QImage& img, int value) {
    if (!prepare(img)) return;
    // The blend toward min(v, 255 - v) by the percentage depends on the channel's value alone: one table.
    const std::int64_t num = std::int64_t(value) * 100;
    // Converts the value from a 0..255 scale to a percentage: 128 gives 50. The lower limit of 1
    // means that value 0 still has a slight effect.
    const int p = std::clamp(int(num >= 0 ? roundHalfEven(num, 255) : -roundHalfEven(-num, 255)), 1, 100);
    std::array<std::uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        // Values up to 127 equal their own minimum and stay unchanged. At 50 percent, v = 200 has
        // b = 55 and drops by 72.5, rounded to 72, to 128.
        const int b = std::min(v, 255 - v);  // never above v
        t[v] = std::uint8_t(v - roundHalfEven(std::int64_t(v - b) * p, 100));
    }
    applyTable(img, t);
}

static void noise(QImage& img, int amount, bool perChannel, RandomSource& rnd) {
    if (!prepare(img)) return;
    // Centres the offsets around zero: amount 10 gives -5..4, amount 11 gives -5..5.
    const int half = amount / 2;
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = row[x];
            if (perChannel) {
                // Separate statements fix the order of the draws as red, green, blue, so a seeded
                // source gives the same picture each time.
                const int r = clampByte(std::int64_t(R(p)) + draw(rnd, amount) - half);
                const int g = clampByte(std::int64_t(G(p)) + draw(rnd, amount) - half);
                const int b = clampByte(std::int64_t(B(p)) + draw(rnd, amount) - half);
                row[x] = pack(r, g, b);
            } else {
                // One offset for all three channels changes the lightness and keeps the channel
                // differences, except where a channel is clamped.
                const int d = draw(rnd, amount) - half;
                row[x] = pack(clampByte(R(p) + d), clampByte(G(p) + d), clampByte(B(p) + d));
            }
        }
    }
}
void addMonoNoise(QImage& img, int amount, RandomSource& rnd) { noise(img, amount, false, rnd); }
void addColorNoise(QImage& img, int amount, RandomSource& rnd) { noise(img, amount, true, rnd); }

// In this group the weights add up to the divisor, so evenly coloured areas keep their colour; a
// changed weight needs a matching divisor. `laplace` is the exception: its sum is 0 and flat areas
// turn black.
void antiAlias(QImage& img) { applyKernel(img, {0, 1, 0, 1, 4, 1, 0, 1, 0}, 8); }
void hiPass(QImage& img) { applyKernel(img, {-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1); }
void laplace(QImage& img) { applyKernel(img, {-1, -1, -1, -1, 8, -1, -1, -1, -1}, 1); }
void sharpen(QImage& img) { applyKernel(img, {-1, -1, -1, -1, 16, -1, -1, -1, -1}, 8); }
// The centre weight is 0, so a pixel is replaced by the mean of its eight neighbours and its own
// value is lost.
void soften(QImage& img) { applyKernel(img, {2, 2, 2, 2, 0, 2, 2, 2, 2}, 16); }
void softenLess(QImage& img) { applyKernel(img, {0, 1, 0, 1, 2, 1, 0, 1, 0}, 6); }
void blur(QImage& img) { applyKernel(img, {3, 3, 3, 3, 8, 3, 3, 3, 3}, 32); }
void edgeEnhance(QImage& img) { applyKernel(img, {0, -1, 0, -1, 5, -1, 0, -1, 0}, 1); }
void draftOutlines(QImage& img) { applyKernel(img, {3, 0, 3, 0, -10, 0, 3, 0, 3}, 2); }

void findEdges(QImage& img, int direction) {
    // Indexed by `Direction`. The weights of each kernel add up to 0, so flat areas turn black and
    // only changes in brightness remain.
    static const Kernel kernels[8] = {
        {-1, 1, 1, -1, -2, 1, -1, 1, 1}, {1, 1, -1, 1, -2, -1, 1, 1, -1}, {-1, -1, -1, 1, -2, 1, 1, 1, 1},
        {1, 1, 1, 1, -2, 1, -1, -1, -1}, {-1, -1, 1, -1, -2, 1, 1, 1, 1}, {1, -1, -1, 1, -2, -1, 1, 1, 1},
        {1, 1, 1, -1, -2, 1, -1, -1, 1}, {1, 1, 1, 1, -2, -1, 1, -1, -1},
    };
    // A negative direction wraps as well: -1 becomes 255 and returns without touching the picture.
    direction &= 0xFF;
    if (direction > 7) return;
    applyKernel(img, kernels[direction], 1);
}

void customFilter(QImage& img, const Kernel& k, std::int32_t divisor) { applyKernel(img, k, divisor); }

// The result lies in 2..41: amount 0 is raised to 1 and gives 2 passes, while 300 wraps to 44, is
// limited to 40 and gives 41.
int gaussianPasses(int amount) { return std::clamp(amount & 0xFF, 1, 40) + 1; }

void gaussianBlur(QImage& img, int amount) {
    if (!prepare(img)) return;
    const int passes = gaussianPasses(amount);
    // Each pass averages the result of the one before, so repeated passes spread the blur further
    // than the fixed distance of 3.
    for (int i = 0; i < passes; ++i) neighbourAverage(img, 3);
}

void splitBlur(QImage& img, int distance) { neighbourAverage(img, distance & 0xFF); }

void emboss(QImage& img, int amount, int direction, bool colour) {
    if (!prepare(img)) return;
    const int a = amount & 0xFF, c = colour ? 1 : 0;
    direction &= 0xFF;
    if (direction <= 7) {
        // Indexed by `Direction`: two opposite neighbours get a and -a, so only their difference
        // counts. The centre weight c keeps the pixel's own colour in the colour version.
        const Kernel kernels[8] = {
            {0, 0, 0, a, c, -a, 0, 0, 0}, {0, 0, 0, -a, c, a, 0, 0, 0}, {0, a, 0, 0, c, 0, 0, -a, 0},
            {0, -a, 0, 0, c, 0, 0, a, 0}, {a, 0, 0, 0, c, 0, 0, 0, -a}, {0, 0, a, 0, c, 0, -a, 0, 0},
            {0, 0, -a, 0, c, 0, a, 0, 0}, {-a, 0, 0, 0, c, 0, 0, 0, a},
        };
        // Without colour, flat areas would be black and falling slopes cut off at 0, so the result
        // is lifted to a middle grey. With amount 2 and `Left`, neighbours 100 and 90 give 200 -
        // 180 + 125 = 145.
        const int bias = colour ? 0 : 125;
        applyKernel(img, kernels[direction], 1, bias, bias, bias);
    }
    // Also runs for a direction above 7, which skips the relief but still turns the picture grey.
    if (!colour) grayScaleBitmap(img);
}

void ruggedRustyEmboss(QImage& img, int direction, int amount, int roughness, bool tint, RandomSource& rnd) {
    if (!prepare(img)) return;
    // The noise comes first so that the embossing turns it into relief. The tint must come last,
    // because the embossing ends in grey and would remove it.
    addMonoNoise(img, roughness, rnd);
    emboss(img, amount, direction, false);
    if (tint) changeRgb(img, 80, 20, -32);
}

void topographicalEmboss(QImage& img, int direction, bool colour, int amount, int precision) {
    if (!prepare(img)) return;
    // Reducing the levels first leaves steps between flat areas, and the embossing then raises
    // those steps like contour lines.
    posterize(img, precision);
    emboss(img, amount, direction, colour);
}

void chalk(QImage& img) {
    if (!prepare(img)) return;
    // The order matters: the outlines are blurred before the relief is made, and the edges are
    // taken from that relief rather than from the original picture.
    draftOutlines(img);
    splitBlur(img, 2);
    emboss(img, 2, UpLeft, false);
    findEdges(img, UpLeft);
    grayScale(img);
}

void mosaic(QImage& img, int size) {
    if (!prepare(img) || size <= 1) return;
    const int w = img.width(), h = img.height();
    for (int y = 0; y < h; ++y) {
        // The first row of the block that holds y. It was filled from its own block corners, so
        // reading its pixel at x still gives the original corner colour.
        const auto* src = reinterpret_cast<const QRgb*>(img.constScanLine(y - y % size));
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; x += size) {
            // Read before the fill, since in a block's first row `src` and `row` are the same
            // pixels.
            const QRgb c = src[x];
            const int end = std::min(w, x + size);
            for (int i = x; i < end; ++i) row[i] = c;
        }
    }
}

void spray(QImage& img, int amount, RandomSource& rnd) {
    if (!prepare(img)) return;
    amount &= 0xFF;
    // Reads go to this copy, so a pixel moved earlier is not picked up and moved again.
    const QImage src = img.copy();
    const int w = img.width(), h = img.height();
    for (int y = 0; y < h; ++y) {
        const auto* srow = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // d is the reach for this pixel, and both offsets run from -(d - 1) to d: d = 3 gives
            // -2..3.
            const int d = draw(rnd, amount);
            const int x2 = x + d - draw(rnd, 2 * d);
            const int y2 = y + d - draw(rnd, 2 * d);
            // Column x2 of row y is written to column x of row y2. Several pixels may land on one
            // target, where the last one stays; targets that are never hit keep their colour, and
            // positions outside the picture are dropped.
            if (x2 >= 0 && x2 < w && y2 >= 0 && y2 < h) reinterpret_cast<QRgb*>(img.scanLine(y2))[x] = srow[x2];
        }
    }
}

// Flips in place: faster here than QImage::mirrored(), which makes a new picture, with the same pixels.
void horizontalMirror(QImage& img) {
    if (!prepare(img)) return;
    const int w = img.width(), h = img.height();
    // Swapping only the upper half with the lower one is enough; going through all rows would swap
    // them back. With an odd height the middle row stays in place.
    for (int y = 0; y < h / 2; ++y) {
        auto* a = reinterpret_cast<QRgb*>(img.scanLine(y));
        auto* b = reinterpret_cast<QRgb*>(img.scanLine(h - 1 - y));
        std::swap_ranges(a, a + w, b);
    }
}

void verticalMirror(QImage& img) {
    if (!prepare(img)) return;
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        std::reverse(row, row + img.width());
    }
}

}  // namespace lx::artimg
