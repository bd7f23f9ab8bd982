#include "browse/gallerypages.h"

namespace lx::browse {

QVector<GalleryPhoto> GalleryPages::page(int p) const {
    if (p < 1) return {};
    const qsizetype from = qsizetype(p - 1) * kSlots;
    if (from >= photos_.size()) return {};
    return photos_.mid(from, kSlots);
}

QString GalleryPages::rangeText(int p) const {
    const int first = (p - 1) * kSlots + 1;
    return QStringLiteral("%1 - %2").arg(first).arg(first - 1 + int(page(p).size()));
}

}  // namespace lx::browse
