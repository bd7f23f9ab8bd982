#pragma once
// Range categories: four windows (TForm171 storage date, TForm173 price, TForm174 printed copies,
// TForm175 file size) count the current album's photos whose field lies in up to five ranges given
// as lower and upper bounds; each range becomes one row of Stat_tmp (SZOV "lo - hi", TAR count),
// shown by the result window TForm172. The counts read the album's photo file itself: no filter of
// the shared photo table applies, and photos whose field is empty are never counted.

#include <QList>
#include <QString>
#include <QStringList>

namespace lx::data {
class TDataModule2;
}

namespace lx::stats {

struct RangeKind {
    const char* name;       // "TForm171"
    const char* caption;    // window caption
    const char* field;      // counted field of the photo table
    const char* mask;       // entry mask
    bool text;              // bounds compared and passed as text (dates), else as integers
    const char* noRange;    // all ten entries empty
    const char* bothFirst;  // only one bound of row 1 given
    const char* bothOther;  // only one bound of rows 2-5 given
    const char* order;      // lower bound greater than upper
    const char* resultCaption;
    const char* resultLabel;
    const char* resultTitle;
};
const QList<RangeKind>& rangeKinds();
const RangeKind* findRangeKind(const QString& name);

// Whether an entry's text counts as not given: a date entry whose trimmed text is exactly four
// characters (the untouched ". ." or a month alone), a number entry whose trimmed text is empty.
bool rangeEntryEmpty(const RangeKind& kind, const QString& text);

struct RangeRow {
    QString lo, hi;  // trimmed entry texts
};
// Checks the ten entries (lower and upper bound of rows 1 to 5, in that order). Returns the
// message to show ("" when the entries are usable) and, when usable, the given rows in row order.
// A number entry that is not a whole number raises a std::runtime_error with a Hungarian message.
QString checkRanges(const RangeKind& kind, const QStringList& entries, QList<RangeRow>* rows);

// Photos of the file whose field is not empty and lies between the row's bounds, inclusive.
qint64 countRange(const QString& photoFile, const RangeKind& kind, const RangeRow& row);

// Empties Stat_tmp (closed, opened exclusively, emptied, opened shared again). When it cannot be
// emptied (another program holds it) the table layer's message is shown and false returned.
bool ClearStatTmp(lx::data::TDataModule2& data);

// Empties Stat_tmp and appends one row per range: SZOV "lo - hi", TAR the count. False when
// Stat_tmp could not be emptied (nothing counted).
bool runRanges(lx::data::TDataModule2& data, const RangeKind& kind, const QList<RangeRow>& rows);

}  // namespace lx::stats
