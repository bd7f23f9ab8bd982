#pragma once
// The pages of the thumbnail gallery: the photos the photo table shows, in its order, eight to a
// page. Only the records of the page asked for are read: a page is found from the nearest page read
// before it (the record shown before each page read is kept), so that paging forward and back reads
// eight records and the first showing reads the first eight, whatever the size of the album.

#include <QString>
#include <QVector>

#include <functional>
#include <vector>

#include "platform/dbase/table.h"

namespace lx::browse {

// Which of the four paging buttons (first, previous, next, last) are enabled.
struct GalleryButtons {
    bool first = false, prior = false, next = false, last = false;
    bool operator==(const GalleryButtons&) const = default;
};

class GalleryPages {
public:
    static constexpr int kSlots = 8;
    // The records shown after record `after` (0: from the first), at most `max`, in the table's order.
    using Fetch = std::function<QVector<lx::dbase::Bookmark>(lx::dbase::Bookmark after, qint64 max)>;

    // A new showing over `count` photos; no page read yet.
    void reset(qint64 count);
    qint64 count() const { return count_; }
    // Pages holding at least one photo; 1 when there is none.
    int pageCount() const { return count_ == 0 ? 1 : int((count_ + kSlots - 1) / kSlots); }
    // The records of page `p` (1-based), at most eight; none for a page out of range.
    QVector<lx::dbase::Bookmark> page(int p, const Fetch& fetch);
    // "9 - 16": the numbers of the `shown` photos of page `p`; "1 - 0" for the empty page.
    static QString rangeText(int p, int shown);
    // First and previous are enabled past page 1, next and last before the last page.
    GalleryButtons buttons(int p) const { return {p > 1, p > 1, p < pageCount(), p < pageCount()}; }

private:
    qint64 count_ = 0;
    static constexpr lx::dbase::Bookmark kUnknown = ~lx::dbase::Bookmark(0);
    // By page - 1: the record shown just before the page's first (0 for page 1), kUnknown until read.
    std::vector<lx::dbase::Bookmark> before_;
};

}  // namespace lx::browse
