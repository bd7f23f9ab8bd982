#include "stats/recordwalk.h"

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
                          const std::function<void(const QStringList& values)>& fn) {
    if (!table.active()) return 0;
    table.checkBrowseMode();
    // A master link shows a range of the tag, which only the table's own walk knows.
    if (table.masterSource()) return table.scanVisible(textFields, fn);
    qint64 n = 0;
    lx::dbase::scanTextFields(table.tableName(), textFields, table.filtered() ? table.filter() : QString(),
                              table.filterCaseInsensitive(), [&](lx::Bookmark, const QStringList& values) {
                                  ++n;
                                  fn(values);
                              });
    return n;
}

}  // namespace lx::stats
