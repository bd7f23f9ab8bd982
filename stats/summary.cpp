/*
 * Condenses the photo table into the caption and value rows of the album summary. albumSummary
 * passes the fields of each record it walks to a PhotoSummary, which keeps running minima, maxima
 * and counters. Stored text goes through small parsers that return nullopt for what they cannot
 * read, so such a value leaves its range untouched. Distinct counts are gathered separately and
 * joined to the rows by position. Two orders must therefore stay in step: Col with
 * summaryFields(), and the pairs in albumDistinctCounts with the d() indices in rows().
 */
#include "stats/summary.h"

#include "data/datamodule.h"
#include "platform/dataset/table.h"
#include "platform/dbase/groupcount.h"
#include "stats/recordwalk.h"

#include <cmath>

namespace lx::stats {

namespace {

// Longest prefix made only of allowed characters. Nothing is trimmed, so text starting with a
// blank gives an empty run.
QString leadingRun(const QString& s, const QString& allowed) {
    int i = 0;
    while (i < s.size() && allowed.contains(s[i])) ++i;
    return s.left(i);
}

std::optional<double> decimalValue(const QString& run) {
    // Digits with at most one comma and at least one digit.
    if (run.count(QLatin1Char(',')) > 1) return std::nullopt;
    bool anyDigit = false;
    for (QChar c : run)
        if (c.isDigit()) anyDigit = true;
    // A lone comma passes the count above but holds no number.
    if (!anyDigit) return std::nullopt;
    QString t = run;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.startsWith(QLatin1Char('.'))) t.prepend(QLatin1Char('0'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The whole text must be an integer: "12,5" or a number too large for qint64 gives nullopt, while
// "-5" is accepted.
std::optional<qint64> wholeValue(const QString& run) {
    if (run.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 v = run.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// An absent value is written as 0. Fifteen significant digits keep binary noise out of the text,
// so 0.004 shows as "0,004".
QString realText(std::optional<double> v) {
    QString s = QString::number(v.value_or(0.0), 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// Positions in the value list handed to add(). Numbering starts at 0, so kColumns is the field
// count and must stay last.
enum Col {
    OSZTALYZ,
    AR,
    NYOMTVA,
    KDATTIME,
    FOKTAV,
    ZARIDO,
    SZELESS,
    MAGASS,
    EXSZELESS,
    EXMAGASS,
    EFMERET,
    IPTCVAR,
    EFDT,
    kColumns
};

}  // namespace

// Ignores a trailing unit: "50,5 mm" is cut to "50,5" and gives 50.5.
std::optional<double> focalLengthValue(const QString& stored) {
    const QString run = leadingRun(stored, QStringLiteral("0123456789,"));
    if (run.isEmpty()) return std::nullopt;
    return decimalValue(run);
}

// Accepts a decimal or a fraction, in seconds. "1/250 sec" is cut to "1/250" and gives 0.004; 1/60
// is rounded to 0.0167. Only fractions are rounded to four decimals.
std::optional<double> shutterTimeValue(const QString& stored) {
    const QString run = leadingRun(stored, QStringLiteral("0123456789,/"));
    if (run.isEmpty()) return std::nullopt;
    const int slash = run.indexOf(QLatin1Char('/'));
    if (slash < 0) return decimalValue(run);
    const std::optional<qint64> num = wholeValue(run.left(slash));
    const QString rest = run.mid(slash + 1);
    const std::optional<qint64> den = wholeValue(rest);
    // An empty side, as in "/250", has already become nullopt; a zero denominator must be stopped
    // before the division.
    if (!num || !den || *den == 0) return std::nullopt;
    if (rest.contains(QLatin1Char(',')) || rest.contains(QLatin1Char('/'))) return std::nullopt;
    return std::round(static_cast<double>(*num) / static_cast<double>(*den) * 10000.0) / 10000.0;
}

const QStringList& PhotoSummary::summaryFields() {
    static const QStringList f = {"OSZTALYZ", "AR",        "NYOMTVA",  "KDATTIME", "FOKTAV",  "ZARIDO", "SZELESS",
                                  "MAGASS",   "EXSZELESS", "EXMAGASS", "EFMERET",  "IPTCVAR", "EFDT"};
    return f;
}

// The first value sets both bounds, so a range never has just one of them.
void PhotoSummary::IntRange::add(qint64 v) {
    if (!lo || v < *lo) lo = v;
    if (!hi || v > *hi) hi = v;
}

void PhotoSummary::RealRange::add(double v) {
    if (!lo || v < *lo) lo = v;
    if (!hi || v > *hi) hi = v;
}

// Expects the values in summaryFields() order. A shorter list is dropped whole and does not count
// as processed.
void PhotoSummary::add(const QStringList& values) {
    if (values.size() < kColumns) return;
    // Grade, price and copies: every stored value counts, 0 included.
    auto plain = [&](IntRange& r, int col) {
        if (const auto v = wholeValue(values[col].trimmed())) r.add(*v);
    };
    // Sizes: 0 stands for "not known" and is no value.
    auto nonZero = [&](IntRange& r, int col) {
        if (const auto v = wholeValue(values[col].trimmed()); v && *v != 0) r.add(*v);
    };
    plain(grade_, OSZTALYZ);
    plain(price_, AR);
    plain(printed_, NYOMTVA);

    const QString& taken = values[KDATTIME];
    if (!taken.trimmed().isEmpty()) {
        // Dates are compared as text, so the result is chronological only if the stored form sorts
        // that way, as year-month-day does.
        if (!earliest_ || taken < *earliest_) earliest_ = taken;
        if (!latest_ || taken > *latest_) latest_ = taken;
    }
    if (const auto v = focalLengthValue(values[FOKTAV]); v && *v != 0) focal_.add(*v);
    if (const auto v = shutterTimeValue(values[ZARIDO]); v && *v != 0) shutter_.add(*v);

    nonZero(width_, SZELESS);
    nonZero(height_, MAGASS);
    nonZero(exifWidth_, EXSZELESS);
    nonZero(exifHeight_, EXMAGASS);
    nonZero(fileSize_, EFMERET);

    if (!values[IPTCVAR].trimmed().isEmpty()) ++iptc_;
    // Case is ignored. Any other drive text raises none of the three counters, yet the record
    // still counts as processed.
    const QString drive = values[EFDT].toUpper();
    if (drive == QLatin1String("FIXED"))
        ++fixed_;
    else if (drive == QLatin1String("REMOVABLE"))
        ++removable_;
    else if (drive == QLatin1String("REMOTE"))
        ++remote_;
    ++processed_;
}

QList<QPair<QString, QString>> PhotoSummary::rows(const QList<qint64>& distinct) const {
    // A position missing from the list reads as 0, so a short or empty list still yields every
    // row.
    auto d = [&](int i) { return QString::number(i < distinct.size() ? distinct[i] : 0); };
    const QString mm = QStringLiteral(" mm"), sec = QStringLiteral(" sec");
    return {
        {"Legkisebb osztályzat", grade_.low()},
        {"Legnagyobb osztályzat", grade_.high()},
        {"Legkisebb ár", price_.low()},
        {"Legnagyobb ár", price_.high()},
        {"Legkisebb nyomtatási példányszám", printed_.low()},
        {"Legnagyobb nyomtatási példányszám", printed_.high()},
        {"Legkorábbi készítés dátuma", earliest_.value_or(QString())},
        {"Legújabb készítés dátuma", latest_.value_or(QString())},
        {"Legkisebb fókusztávolság", realText(focal_.lo) + mm},
        {"Legnagyobb fókusztávolság", realText(focal_.hi) + mm},
        {"Legrövidebb záridő", realText(shutter_.lo) + sec},
        {"Leghosszabb záridő", realText(shutter_.hi) + sec},
        {"Legkisebb szélesség", width_.low()},
        {"Legnagyobb szélesség", width_.high()},
        {"Legkisebb magasság", height_.low()},
        {"Legnagyobb magasság", height_.high()},
        {"Legkisebb EXIF szélesség", exifWidth_.low()},
        {"Legnagyobb EXIF szélesség", exifWidth_.high()},
        {"Legkisebb EXIF magasság", exifHeight_.low()},
        {"Legnagyobb EXIF magasság", exifHeight_.high()},
        {"IPTC adatok száma", QString::number(iptc_)},
        {"Legkisebb fotó fájl méret", fileSize_.low()},
        {"Legnagyobb fotó fájl méret", fileSize_.high()},
        {"Fix (HDD) lemezek száma", QString::number(fixed_)},
        {"Cserélhető (CD, DVD) lemezek száma", QString::number(removable_)},
        {"Távoli (hálózati) lemezek száma", QString::number(remote_)},
        {"Típusok száma", d(0)},
        {"Témák száma", d(1)},
        {"Események száma", d(2)},
        {"Használt kamerák száma", d(3)},
        {"Használt optikák száma", d(4)},
        {"Használt világítási eszközök száma", d(5)},
        {"Használt szűrők száma", d(6)},
        {"Használt hátterek száma", d(7)},
        {"Használt szerkesztő programok száma", d(8)},
        {"Modellek száma", d(9)},
    };
}

// The order of the pairs is the contract with rows(): entry 0 is shown as d(0), and so on up to
// d(9). Insert or move a pair only together with those indices.
QList<qint64> albumDistinctCounts(lx::data::TDataModule2& data) {
    const QString photos = data.tbl_Foto->tableName();
    const QList<QPair<QString, QString>> pairs = {
        {photos, "TIP"},
        {photos, "TEMA"},
        {photos, "ESEMENY"},
        {photos, "KAMERA"},
        {photos, "OPTIKA"},
        {data.tbl_Foto_hvilleszk->tableName(), "NEV"},
        {data.tbl_Foto_szuro->tableName(), "SZURO"},
        {data.tbl_Foto_hatter->tableName(), "HATTER"},
        {data.tbl_Foto_szerkmuv->tableName(), "PRG"},
        {data.tbl_Foto_modell->tableName(), "MODELL"},
    };
    QList<qint64> out;
    for (const auto& [file, field] : pairs) out << lx::dbase::distinctCount(file, field);
    return out;
}

QList<QPair<QString, QString>> albumSummary(lx::data::TDataModule2& data,
                                            const std::function<void(qint64, qint64)>& progress) {
    lx::Table& photos = *data.tbl_Foto;
    const qint64 total = photos.recordCount();
    PhotoSummary summary;
    forEachVisibleRecord(photos, PhotoSummary::summaryFields(), [&](const QStringList& values) {
        summary.add(values);
        // The callback is optional, and calling an empty std::function would throw. It runs after
        // add(), so processed() already includes the current record.
        if (progress) progress(summary.processed(), total);
    });
    // Runs after the last progress call, so this work is not reflected in the reported progress.
    const QList<qint64> distinct = albumDistinctCounts(data);
    // Leaves the shared photo table on its last record, not where the caller had it.
    if (!photos.isEmpty()) photos.last();
    return summary.rows(distinct);
}

}  // namespace lx::stats
