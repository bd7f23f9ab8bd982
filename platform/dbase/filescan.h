#pragma once
// Walks the records of a table file itself, in record order, reading it in large blocks: no cursor,
// filter or range of any open Table object applies, and deleted records are never handed on. For
// passes over a whole table that need only a few text fields of each record (or of the records a
// filter lets through), far faster than moving a cursor record by record.

#include "platform/dbase/dberror.h"
#include "platform/dbase/table.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string_view>
#include <vector>

namespace lx::dbase {

// Calls fn(record number, texts) for every record of the file at `dbfPath` that is not deleted and
// that `filter` lets through (an empty text lets every record through). The filter is read once,
// in the language of Table::setFilter, with its case option; a text it refuses raises
// DbError(FilterSyntax). `fields` name text fields; each text is as Table::asString gives it
// (without trailing blanks). A field that is missing or not a text field raises DbError.
void scanTextFields(const QString& dbfPath, const QStringList& fields, const QString& filter, bool caseInsensitive,
                    const std::function<void(Bookmark, const QStringList&)>& fn);

// The same walk handing over each text as the file holds it: Windows-1250 bytes without trailing
// blanks, valid only during the call. For passes that compare or count texts and decode only what
// they keep (two texts are equal exactly when their bytes are).
void scanTextBytes(const QString& dbfPath, const QStringList& fields, const QString& filter, bool caseInsensitive,
                   const std::function<void(Bookmark, const std::vector<std::string_view>&)>& fn);

}  // namespace lx::dbase
