#include "stats/recordwalk.h"

#include "platform/dataset/table.h"

namespace lx::stats {

qint64 forEachVisibleRecord(lx::Table& table, const QStringList& fields,
                            const std::function<void(const QStringList& values)>& fn) {
    if (!table.active()) return 0;
    table.checkBrowseMode();
    qint64 n = 0;
    lx::Bookmark after = 0;
    bool atEnd = false;
    while (!atEnd) {
        const QVector<lx::Bookmark> chunk = table.fetchBookmarks(after, 4096, &atEnd);
        if (chunk.isEmpty()) break;
        for (lx::Bookmark b : chunk) {
            fn(table.readRecord(b, fields));
            ++n;
        }
        after = chunk.last();
    }
    return n;
}

}  // namespace lx::stats
