#pragma once
// The floor of a pass over a table, for the benchmarks of windows and the engine.

#include <QString>
#include <QStringList>

#include "bench/support/benchfigure.h"
#include "platform/dbase/filescan.h"

namespace lx::bench {

// The floor of a pass over a table: one block-wise scan of its file handing over the texts of the
// named text fields of each record (no cursor, no tag).
inline double scanSeconds(const QString& dbf, const QStringList& fields) {
    return seconds(
        [&] { lx::dbase::scanTextFields(dbf, fields, {}, false, [](lx::dbase::Bookmark, const QStringList&) {}); });
}

}  // namespace lx::bench
