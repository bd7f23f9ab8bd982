#pragma once
// Reads the named fields of every record a table object lets through (its filter, range and master
// link, in its current order) without moving its cursor, so no scroll event or control update runs
// per record.

#include <QString>
#include <QStringList>

#include <functional>
#include <string_view>
#include <vector>

namespace lx {
class Table;
}

namespace lx::stats {

// Calls `fn` with the field texts of each visible record, in order; returns the number of records.
qint64 forEachVisibleRecord(lx::Table& table, const QStringList& fields,
                            const std::function<void(const QStringList& values)>& fn);

// The same records with the texts of the named text fields as the file holds them (Windows-1250
// bytes without trailing blanks, see dbase::scanTextBytes), but in record order, read from the file
// block by block: for passes whose result does not depend on the order. Returns the number of records.
qint64 forEachShownRecord(lx::Table& table, const QStringList& textFields,
                          const std::function<void(const std::vector<std::string_view>& values)>& fn);

}  // namespace lx::stats
