#pragma once
// Grouped counts over a table file (the statistics), read from the file itself: no filter, range
// or cursor of any open Table object applies. Deleted records are never counted.

#include "platform/dbase/dberror.h"

#include <QList>
#include <QString>

namespace lx::dbase {

struct GroupCount {
    QString value;     // field text of the group (see Table::asString)
    qint64 count = 0;  // records holding that value
};

// One row per distinct non-blank value of the field, ascending (numbers numerically, text in
// Hungarian alphabetical order), with the number of records holding it. Blank values are left out.
QList<GroupCount> groupCounts(const QString& dbfPath, const QString& field);

// Number of records whose field is non-blank and lies between lo and hi, inclusive. Text fields
// compare as text (code order, as dates in yyyy.mm.dd compare), number fields as numbers.
qint64 countBetween(const QString& dbfPath, const QString& field, const QString& lo, const QString& hi);
qint64 countBetween(const QString& dbfPath, const QString& field, double lo, double hi);

// Number of distinct non-blank values of the field.
qint64 distinctCount(const QString& dbfPath, const QString& field);

}  // namespace lx::dbase
