/*
 * Turns the ten bound texts of a range window into counted rows of Stat_tmp. checkRanges filters
 * and validates the entries into RangeRow values; runRanges then empties the table through
 * ClearStatTmp and appends a row for each range with the count from countRange. The kind's text
 * flag picks text or integer comparison both in the check and in the count, so the two must stay
 * in step.
 */
#include "stats/ranges.h"

#include "common/ui/msgbox.h"
#include "data/datamodule.h"
#include "platform/dataset/errors.h"
#include "platform/dataset/table.h"
#include "platform/dbase/groupcount.h"

#include <exception>
#include <stdexcept>

namespace lx::stats {

namespace {

// toLongLong alone would accept blanks around the digits and a leading plus sign, so both are
// refused separately. "-5" passes, while "+5", " 5" and an empty text throw.
qint64 wholeNumber(const QString& text) {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char('+')))
        throw std::runtime_error(("'" + text + "' nem érvényes egész szám !!!").toStdString());
    return v;
}

}  // namespace

const QList<RangeKind>& rangeKinds() {
    // clang-format off
    static const QList<RangeKind> kinds = {
        {"TForm171", " Dátumkategóriák megadása:", "TAROLDAT", "9999.99.99;1; ", true,
         "Nincs megadva dátum kategória !!!",
         "A dátum kategória alsó és felső értékét is meg kell adni !!!",
         "A dátum kategória alsó és felső értékét is meg kell adni !!!",
         "A dátum kategória alsó értéke nem lehet nagyobb mint a felső érték !!!",
         "Fotók tárolás dátuma szerinti megoszlása:", "Dátumkategóriák száma", "Dátumkategória"},
        {"TForm173", " Árkategóriák megadása:", "AR", "9999999;0; ", false,
         "Nincs megadva árkategória !!!",
         "Az árkategória alsó és felső öszzegét is meg kell adni !!!",
         "Az árkategória alsó és felső öszzegét is meg kell adni !!!",
         "Az árkategória alsó összege nem lehet nagyobb mint a felső öszzeg !!!",
         "Fotók árkategória szerinti megoszlása:", "Árkategóriák száma", "Árkategória"},
        {"TForm174", "Nyomtatás kategóriák megadása:", "NYOMTVA", "9999999;0; ", false,
         "Nincs megadva kategória !!!",
         "A kategória alsó és felső értékét is meg kell adni !!!",
         "Az kategória alsó és felső értékét is meg kell adni !!!",
         "Az kategória alsó értéke nem lehet nagyobb mint a felső érték !!!",
         "Fotók nyomtatás példányszáma szerinti megoszlása:", "Nyomtatás kategóriák száma", "Kategória"},
        {"TForm175", "Fájlméret kategóriák megadása:", "EFMERET", "99999999;0; ", false,
         "Nincs megadva kategória !!!",
         "A kategória alsó és felső értékét is meg kell adni !!!",
         "Az kategória alsó és felső értékét is meg kell adni !!!",
         "Az kategória alsó értéke nem lehet nagyobb mint a felső érték !!!",
         "Fotók fájlméret szerinti megoszlása:", "Fájlméret kategóriák száma", "Kategória"},
    };
    // clang-format on
    return kinds;
}

// The result points into the static list of rangeKinds, so it stays valid after the call. Names
// are compared with letter case.
const RangeKind* findRangeKind(const QString& name) {
    for (const RangeKind& k : rangeKinds())
        if (name == QLatin1String(k.name)) return &k;
    return nullptr;
}

// An untouched date mask trims to ".  ." and a month alone to ".05.", both four characters. A year
// alone trims to "2024.  .", eight characters, and counts as given.
bool rangeEntryEmpty(const RangeKind& kind, const QString& text) {
    const QString t = text.trimmed();
    return kind.text ? t.size() == 4 || t.isEmpty() : t.isEmpty();
}

QString checkRanges(const RangeKind& kind, const QStringList& entries, QList<RangeRow>* rows) {
    rows->clear();
    bool any = false;
    // value() yields an empty string past the end of the list, so a short list reads as entries
    // not given.
    for (int i = 0; i < 10; ++i)
        if (!rangeEntryEmpty(kind, entries.value(i))) any = true;
    if (!any) return QString::fromUtf8(kind.noRange);
    // Rows are gathered here first, so a message or exception at a later row leaves the caller's
    // list empty and not half filled.
    QList<RangeRow> out;
    for (int r = 0; r < 5; ++r) {
        const QString lo = entries.value(2 * r), hi = entries.value(2 * r + 1);
        const bool loEmpty = rangeEntryEmpty(kind, lo), hiEmpty = rangeEntryEmpty(kind, hi);
        if (loEmpty && hiEmpty) continue;
        if (loEmpty != hiEmpty) return QString::fromUtf8(r == 0 ? kind.bothFirst : kind.bothOther);
        const RangeRow row{lo.trimmed(), hi.trimmed()};
        // Dates written year first with fixed widths sort correctly as text: "2023.12.31" comes
        // before "2024.01.01". Numbers do not ("9" sorts after "10"), hence the conversion. Equal
        // bounds are accepted.
        const bool greater = kind.text ? row.lo > row.hi : wholeNumber(row.lo) > wholeNumber(row.hi);
        if (greater) return QString::fromUtf8(kind.order);
        out << row;
    }
    *rows = out;
    return {};
}

// Converts the bounds again from their texts; rows that passed checkRanges cannot throw here. A
// double holds whole numbers exactly up to 2^53.
qint64 countRange(const QString& photoFile, const RangeKind& kind, const RangeRow& row) {
    const QString field = QString::fromLatin1(kind.field);
    if (kind.text) return lx::dbase::countBetween(photoFile, field, row.lo, row.hi);
    return lx::dbase::countBetween(photoFile, field, double(wholeNumber(row.lo)), double(wholeNumber(row.hi)));
}

bool ClearStatTmp(lx::data::TDataModule2& data) {
    lx::Table& t = *data.tbl_Stat_tmp;
    try {
        // The table is closed before each change of the exclusive flag and reopened after it.
        t.close();
        t.setExclusive(true);
        t.open();
        t.emptyTable();
        t.close();
        t.setExclusive(false);
        t.open();
        return true;
    } catch (const std::exception& e) {
        // Tries to return to the shared, open state. A second failure is swallowed so that the
        // first error is the one reported.
        try {
            t.close();
            t.setExclusive(false);
            t.open();
        } catch (...) {}
        lx::msg::error(lx::errorMessage(e));
        return false;
    }
}

bool runRanges(lx::data::TDataModule2& data, const RangeKind& kind, const QList<RangeRow>& rows) {
    if (!ClearStatTmp(data)) return false;
    const QString photoFile = data.tbl_Foto->tableName();
    lx::Table& t = *data.tbl_Stat_tmp;
    // The ranges are counted independently and their bounds are inclusive: with 0 - 100 and 100 -
    // 200, a photo of value 100 adds to both rows.
    for (const RangeRow& r : rows) {
        const qint64 n = countRange(photoFile, kind, r);
        t.append();
        t.fieldByName(QStringLiteral("SZOV")).setAsString(r.lo + QStringLiteral(" - ") + r.hi);
        t.fieldByName(QStringLiteral("TAR")).setAsInteger(n);
        t.post();
    }
    // Appending leaves the cursor on the last row, so it goes back to the top.
    t.first();
    return true;
}

}  // namespace lx::stats
