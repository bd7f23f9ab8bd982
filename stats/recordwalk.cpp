/*
 * Walks the records of a table object and hands their field texts to a callback. Both functions
 * return 0 for a closed table and leave edit state through checkBrowseMode before reading.
 * forEachShownRecord scans the file itself with the table's filter, unless a master link forces
 * the table's own walk.
 */
#include "stats/recordwalk.h"

#include "common/cp1250.h"
#include "platform/dataset/table.h"
#include "platform/dbase/filescan.h"

namespace lx::stats {

qint64 forEachVisibleRecord(lx::Table& table, const QStringList& fields,
                            const std::function<void(const QStringList& values)>& fn) {
    if (!table.active()) return 0;
    table.checkBrowseMode();
    return table.scanVisible(fields, fn);
}

qint64 forEachShownRecord(lx::Table& table, const QStringList& textFields,
                          const std::function<void(const std::vector<std::string_view>& values)>& fn) {
    if (!table.active()) return 0;
    table.checkBrowseMode();
    if (table.masterSource()) {
        // A master link shows a range of the tag, which only the table's own walk knows.
        std::vector<std::string> bytes;
        // The views point into bytes, so they hold good during one callback only.
        std::vector<std::string_view> views;
        return table.scanVisible(textFields, [&](const QStringList& values) {
            bytes.clear();
            for (const QString& v : values) bytes.push_back(lx::toCp1250(v));  // the file's own bytes
            // Taken after the last push_back, since growing the vector could move the strings.
            views.assign(bytes.begin(), bytes.end());
            fn(views);
        });
    }
    // The scan passes a bookmark that is not needed here; records are counted in the callback.
    qint64 n = 0;
    lx::dbase::scanTextBytes(table.tableName(), textFields, table.filtered() ? table.filter() : QString(),
                             table.filterCaseInsensitive(),
                             [&](lx::Bookmark, const std::vector<std::string_view>& values) {
                                 ++n;
                                 fn(values);
                             });
    return n;
}

}  // namespace lx::stats
