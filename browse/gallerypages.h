#pragma once
// The pages of the thumbnail gallery: the photos that have a thumbnail, in the order they were
// collected, eight to a page. The collection grows as needed; only the pictures of the page shown
// are ever read.

#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

namespace lx::browse {

struct GalleryPhoto {
    QString id;            // FOTOAZ
    QStringList captions;  // CIM, TIP, KDATTIME, KESZITETT
};

// Which of the four paging buttons (first, previous, next, last) are enabled.
struct GalleryButtons {
    bool first = false, prior = false, next = false, last = false;
    bool operator==(const GalleryButtons&) const = default;
};

class GalleryPages {
public:
    static constexpr int kSlots = 8;

    void clear();
    void add(const GalleryPhoto& photo);
    int count() const { return int(entries_.size()); }
    // Pages holding at least one photo; 1 when nothing was collected.
    int pageCount() const { return count() == 0 ? 1 : (count() + kSlots - 1) / kSlots; }
    // The photos of page `p` (1-based), at most eight; empty for a page out of range.
    QVector<GalleryPhoto> page(int p) const;
    // "9 - 16": the numbers of the photos on page `p`; "1 - 0" for the empty page.
    QString rangeText(int p) const;
    // First and previous are enabled past page 1, next and last before the last page.
    GalleryButtons buttons(int p) const { return {p > 1, p > 1, p < pageCount(), p < pageCount()}; }

private:
    // The texts of all photos stand one after another in one buffer, each photo's five (identifier
    // and four captions) found by its offset and their lengths: an album of 100,000 photos would
    // otherwise hold half a million small strings.
    struct Entry {
        qsizetype offset = 0;
        int lengths[5] = {};
    };
    QString texts_;
    std::vector<Entry> entries_;
};

}  // namespace lx::browse
