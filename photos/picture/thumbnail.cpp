/*
 * Scales pictures by copying whole source pixels, with no blending. MakeThumbnail gets a target
 * from thumbnailSize, which never enlarges, and StretchTo fills it. StretchTo by itself accepts
 * any target, larger or out of proportion.
 */
#include "photos/picture/thumbnail.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace lx::picture {

QSize thumbnailSize(QSize source, int limit) {
    const qint64 w = source.width();
    const qint64 h = source.height();
    // Returning empty sizes here also keeps a zero divisor out of scaled().
    if (w <= 0 || h <= 0 || (w <= limit && h <= limit)) return source;
    // 64-bit product so that very long, thin pictures do not overflow.
    auto scaled = [limit](qint64 side, qint64 longer) {
        const double exact = double(side * limit) / double(longer);
        // 1000 x 1 at limit 169 gives 0.169, which rounds to 0; the minimum of 1 keeps the target
        // from being empty.
        return std::max(1, int(std::nearbyint(exact)));  // default rounding: halves to even
    };
    if (h > w) return QSize(scaled(w, h), limit);
    if (w > h) return QSize(limit, scaled(h, w));
    return QSize(limit, limit);
}

QImage MakeThumbnail(const QImage& picture, int limit) {
    if (picture.isNull()) return picture;
    return StretchTo(picture, thumbnailSize(picture.size(), limit));
}

QImage StretchTo(const QImage& picture, QSize target) {
    if (picture.isNull() || target == picture.size()) return picture;
    if (target.isEmpty()) return QImage();

    QImage source = picture;
    // The copy loop moves one quint32 per pixel, so other depths become RGB32, losing any alpha.
    if (source.depth() != 32) source = picture.convertToFormat(QImage::Format_RGB32);
    QImage result(target, source.format());
    if (result.isNull()) return result;

    const qint64 sw = source.width(), sh = source.height();
    const int dw = target.width(), dh = target.height();
    // Each target pixel takes the source pixel under its centre.
    std::vector<int> column(static_cast<size_t>(dw));
    // Integer form of (x + 0.5) * sw / dw. As 2x + 1 < 2dw, the result stays below sw: from 400 to
    // 169, x = 168 gives 398.
    for (int x = 0; x < dw; ++x) column[size_t(x)] = int((qint64(2 * x + 1) * sw) / (2 * qint64(dw)));
    for (int y = 0; y < dh; ++y) {
        const int sy = int((qint64(2 * y + 1) * sh) / (2 * qint64(dh)));
        const auto* src = reinterpret_cast<const quint32*>(source.constScanLine(sy));
        auto* dst = reinterpret_cast<quint32*>(result.scanLine(y));
        for (int x = 0; x < dw; ++x) dst[x] = src[column[size_t(x)]];
    }
    return result;
}

}  // namespace lx::picture
