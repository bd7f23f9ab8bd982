#include "stats/recordwalk.h"

#include "platform/dataset/table.h"

namespace lx::stats {

qint64 forEachVisibleRecord(lx::Table& table, const QStringList& fields,
                            const std::function<void(const QStringList& values)>& fn) {
    if (!table.active()) return 0;
    table.checkBrowseMode();
    return table.scanVisible(fields, fn);
}

}  // namespace lx::stats
