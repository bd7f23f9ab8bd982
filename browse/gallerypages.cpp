#include "browse/gallerypages.h"

namespace lx::browse {

void GalleryPages::clear() {
    texts_.clear();
    texts_.squeeze();
    entries_.clear();
    entries_.shrink_to_fit();
}

void GalleryPages::add(const GalleryPhoto& photo) {
    Entry e;
    e.offset = texts_.size();
    for (int j = 0; j < 5; ++j) {
        const QString text = j == 0 ? photo.id : photo.captions.value(j - 1);
        e.lengths[j] = int(text.size());
        texts_ += text;
    }
    entries_.push_back(e);
}

QVector<GalleryPhoto> GalleryPages::page(int p) const {
    if (p < 1) return {};
    const size_t from = size_t(p - 1) * kSlots;
    if (from >= entries_.size()) return {};
    QVector<GalleryPhoto> out;
    for (size_t i = from; i < std::min(entries_.size(), from + kSlots); ++i) {
        const Entry& e = entries_[i];
        qsizetype at = e.offset;
        QStringList texts;
        for (int j = 0; j < 5; ++j) {
            texts << texts_.mid(at, e.lengths[j]);
            at += e.lengths[j];
        }
        out.append({texts.takeFirst(), texts});
    }
    return out;
}

QString GalleryPages::rangeText(int p) const {
    const int first = (p - 1) * kSlots + 1;
    return QStringLiteral("%1 - %2").arg(first).arg(first - 1 + int(page(p).size()));
}

}  // namespace lx::browse
