/*
 * Each count is one pass over the file: scanFile opens it, finds the field and hands the callers'
 * lambdas the raw bytes of each undeleted record. The lambdas decode the field by its type and
 * tally into locals, so no state outlives a call. Field type checks and bound parsing that need
 * the field's definition happen inside the lambda, on the first record it receives. groupCounts
 * orders its tallies after the scan, and distinctCount is the length of that list.
 */
#include "platform/dbase/groupcount.h"

#include "common/cp1250.h"
#include "platform/dbase/collation.h"
#include "platform/dbase/dbffile.h"
#include "platform/dbase/storedvalue.h"
#include "platform/dbase/valuetext.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace lx::dbase {

using namespace detail;

namespace {

// Calls fn(record) for every record of the file that is not deleted.
void scanFile(const QString& dbfPath, const QString& fieldName,
              const std::function<void(const char*, const FieldLayout&)>& fn) {
    DbfFile file;
    file.open(dbfPath, false, true);
    const FieldLayout* field = nullptr;
    // The name given is trimmed and upper-cased before the exact comparison, so " nev " finds NEV.
    for (const FieldLayout& f : file.layout())
        if (f.def.name == fieldName.trimmed().toUpper()) field = &f;
    if (!field)
        throw DbError(file.tableName(), QStringLiteral("nincs ilyen mező: %1").arg(fieldName), DbCode::NoSuchField);
    if (field->def.isBlob())
        throw DbError(file.tableName(), QStringLiteral("memó vagy kép mező nem számlálható: %1").arg(field->def.name),
                      DbCode::InvalidParam);
    std::vector<char> buf;
    file.scanRecords(1, file.recordCount(), buf, [&](uint32_t, const char* p) {
        // Byte 0 of a record is its deletion mark; field offsets count from this same byte.
        if (p[0] != '*') fn(p, *field);
    });
}

bool isBlank(const char* p, const FieldDef& f) { return noValueBytes(p, f.width, f.isNumber()); }
bool number(const char* p, int w, double& v) { return parseStoredNumber(p, w, v); }

// Strips the padding at the end only: "AB  " gives "AB", while leading blanks stay and make a
// different value. A field of nothing but padding gives an empty text.
QString text(const char* p, int w) {
    while (w > 0 && (p[w - 1] == ' ' || p[w - 1] == '\0')) --w;
    return lx::fromCp1250(std::string_view(p, size_t(w)));
}

bool parseBound(const QString& s, const FieldDef& f, double& v) { return readNumberText(s, f, v) == TextRead::Value; }

}  // namespace

QList<GroupCount> groupCounts(const QString& dbfPath, const QString& fieldName) {
    // Keyed by value, so 1.5 and 1.50 fall into one group, and iteration is already ascending.
    std::map<double, qint64> numbers;
    QHash<QString, qint64> texts;
    qint64 trues = 0, falses = 0;
    const FieldDef* def = nullptr;
    FieldDef kept;
    scanFile(dbfPath, fieldName, [&](const char* rec, const FieldLayout& f) {
        if (!def) {
            // Copied because the layout belongs to the file object inside scanFile, which is gone
            // when the results are formatted below. def stays null when no undeleted record was
            // seen.
            kept = f.def;
            def = &kept;
        }
        const char* p = rec + f.offset;
        if (isBlank(p, f.def)) return;
        switch (f.def.type) {
        case FieldType::Numeric:
        case FieldType::Float: {
            double v;
            if (number(p, f.def.width, v)) ++numbers[v];
            break;
        }
        case FieldType::Logical:
            switch (storedLogical(*p)) {
            case 1: ++trues; break;
            case 0: ++falses; break;
            // A byte that reads as neither true nor false is in no group.
            default: break;
            }
            break;
        default: {
            const QString t = text(p, f.def.width);
            if (!t.isEmpty()) ++texts[t];
        }
        }
    });
    QList<GroupCount> out;
    if (!def) return out;
    if (def->isNumber()) {
        for (const auto& [v, n] : numbers) out.append({numberText(v, *def), n});
    } else if (def->type == FieldType::Logical) {
        if (falses) out.append({logicalText(false), falses});
        if (trues) out.append({logicalText(true), trues});
    } else {
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) out.append({it.key(), it.value()});
        const Collation& coll = hungarianCollation();
        // The hash has no useful order. It groups by exact text, so "Alma" and "alma" are separate
        // rows even where they sort side by side.
        std::sort(out.begin(), out.end(),
                  [&](const GroupCount& a, const GroupCount& b) { return coll.compare(a.value, b.value) < 0; });
    }
    return out;
}

qint64 countBetween(const QString& dbfPath, const QString& fieldName, const QString& lo, const QString& hi) {
    qint64 n = 0;
    bool checked = false;
    double dlo = 0, dhi = 0;
    scanFile(dbfPath, fieldName, [&](const char* rec, const FieldLayout& f) {
        // The bounds are parsed once, when the field's type is first known; with no undeleted
        // record the result is 0 and they are not looked at.
        if (!checked) {
            checked = true;
            if (f.def.isNumber() && (!parseBound(lo, f.def, dlo) || !parseBound(hi, f.def, dhi)))
                throw DbError(QString(), QStringLiteral("a határ nem szám: %1 - %2").arg(lo, hi), DbCode::Conversion);
        }
        const char* p = rec + f.offset;
        if (isBlank(p, f.def)) return;
        if (f.def.isNumber()) {
            double v;
            if (number(p, f.def.width, v) && v >= dlo && v <= dhi) ++n;
        } else {
            const QString t = text(p, f.def.width);
            // A longer text sorts after its own prefix: with hi "2004", "2004.05.01" is left out,
            // while "2004.12.31" as hi takes it in.
            if (!t.isEmpty() && t.compare(lo) >= 0 && t.compare(hi) <= 0) ++n;
        }
    });
    return n;
}

qint64 countBetween(const QString& dbfPath, const QString& fieldName, double lo, double hi) {
    qint64 n = 0;
    scanFile(dbfPath, fieldName, [&](const char* rec, const FieldLayout& f) {
        // Raised from within the scan, at the first undeleted record.
        if (!f.def.isNumber())
            throw DbError(QString(), QStringLiteral("nem szám mező: %1").arg(f.def.name), DbCode::Conversion);
        double v;
        if (number(rec + f.offset, f.def.width, v) && v >= lo && v <= hi) ++n;
    });
    return n;
}

qint64 distinctCount(const QString& dbfPath, const QString& field) { return groupCounts(dbfPath, field).size(); }

}  // namespace lx::dbase
