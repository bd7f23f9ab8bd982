#include "browse/gallerypages.h"

namespace lx::browse {

void GalleryPages::reset(qint64 count) {
    count_ = std::max<qint64>(count, 0);
    before_.assign(1, 0);
}

QVector<lx::dbase::Bookmark> GalleryPages::page(int p, const Fetch& fetch) {
    if (p < 1 || p > pageCount() || count_ == 0) return {};
    if (before_.size() < size_t(p) + 1) before_.resize(size_t(p) + 1, kUnknown);
    int from = p;
    while (before_[size_t(from - 1)] == kUnknown) --from;  // page 1 is always known
    const qint64 skip = qint64(p - from) * kSlots;
    const QVector<lx::dbase::Bookmark> got = fetch(before_[size_t(from - 1)], skip + kSlots);
    // Every page passed on the way, and the next one, is known from now on.
    for (int q = from + 1; q <= p + 1; ++q) {
        const qint64 at = qint64(q - from) * kSlots - 1;
        if (at < got.size()) before_[size_t(q - 1)] = got[at];
    }
    if (got.size() <= skip) return {};
    return got.mid(skip, kSlots);
}

QString GalleryPages::rangeText(int p, int shown) {
    const qint64 first = qint64(p - 1) * kSlots + 1;
    return QStringLiteral("%1 - %2").arg(first).arg(first - 1 + shown);
}

}  // namespace lx::browse
