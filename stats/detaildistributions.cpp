/*
 * Counts the values of one detail field over the photos currently shown and can store the result
 * in Stat_tmp. It is a join done in memory: the shown photos are first reduced to a count per
 * title, then the detail file is scanned once and each row is weighted by the count of its title.
 * The photo pass must be complete before the scan starts. Text stays as raw file bytes until the
 * end, when the distinct values are decoded.
 */
#include "stats/detaildistributions.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "platform/dataset/table.h"
#include "platform/dbase/filescan.h"
#include "stats/ranges.h"
#include "stats/recordwalk.h"

#include "common/cp1250.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lx::stats {

namespace {

// Counts by text as a table file holds it, looked up by a view of the file's bytes.
struct BytesHash {
    using is_transparent = void;
    // Gives a std::string and a view of the same bytes the same hash. With is_transparent and
    // std::equal_to<>, find() then accepts a view directly, so no string is allocated for each
    // scanned row.
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using ByteCounts = std::unordered_map<std::string, qint64, BytesHash, std::equal_to<>>;

}  // namespace

// Two tables serve two kinds each, tbl_Foto_szerkmuv and tbl_Foto_modell, with different fields,
// so a kind is identified by its name and not by its table.
const QList<DetailKind>& detailKinds() {
    // clang-format off
    static const QList<DetailKind> kinds = {
        {lx::names::TForm162, "Fotók megoszlása kategóriák alapján:", lx::names::tbl_Foto_kateg, "KAT", "Kategóriák száma", "Kategória keresés:"},
        {lx::names::TForm163, "Fotók megoszlása kulcsszavak alapján:", lx::names::tbl_Foto_kszo, "KSZO", "Kulcsszavak száma", "Kategória keresés:"},
        {lx::names::TForm164, "Fotók megoszlása használt szűrő alapján:", lx::names::tbl_Foto_szuro, "SZURO", "Szűrők száma", "Szűrő keresés:"},
        {lx::names::TForm165, "Fotók megoszlása használt háttér alapján:", lx::names::tbl_Foto_hatter, "HATTER", "Hátterek száma", "Háttér keresés:"},
        {lx::names::TForm166, "Fotók megoszlása szerkesztő program alapján:", lx::names::tbl_Foto_szerkmuv, "PRG", "Programok száma", "Szerkesztő program keresés:"},
        {lx::names::TForm167, "Fotók megoszlása szerkesztési művelet alapján:", lx::names::tbl_Foto_szerkmuv, "MUV", "Műveletek száma", "Szerkesztési művelet keresés:"},
        {lx::names::TForm169, "Fotók megoszlása modellek alapján:", lx::names::tbl_Foto_modell, "MODELL", "Modellek száma", "Modell keresés:"},
        {lx::names::TForm170, "Fotók megoszlása modell egyéb adatok alapján:", lx::names::tbl_Foto_modell, "EGYEB", "Modell egyéb - szám", "Modell keresés:"},
    };
    // clang-format on
    return kinds;
}

const DetailKind* findDetailKind(const QString& name) {
    for (const DetailKind& k : detailKinds())
        if (name == QLatin1String(k.name)) return &k;
    return nullptr;
}

QList<DetailCount> countDetailValues(lx::data::TDataModule2& data, const DetailKind& kind,
                                     const std::function<void(qint64)>& progress) {
    lx::Table* detail = data.table(QString::fromLatin1(kind.table));
    lx::Table& photos = *data.tbl_Foto;
    if (!detail || !detail->active() || !photos.active()) return {};

    // Titles and values are compared as the files hold them; only the distinct values are decoded.
    // The photos shown, by title: how many carry each one (a detail row counts once for each).
    ByteCounts shownByTitle;
    // Room for as many titles as the file has records, deleted ones included, which avoids
    // rehashing while the map fills.
    shownByTitle.reserve(size_t(photos.physicalRecordCount()));
    qint64 done = 0;
    forEachShownRecord(photos, {QStringLiteral("CIM")}, [&](const std::vector<std::string_view>& v) {
        // The key is copied because the map outlives the record it came from. A title shown on two
        // photos ends at 2, so each detail row with that title later adds 2.
        const auto [it, added] = shownByTitle.try_emplace(std::string(v[0]), 1);
        if (!added) ++it->second;
        ++done;
        if (progress) progress(done);
    });
    if (!photos.isEmpty()) photos.last();

    // The detail file read once, block by block, in file order.
    // A photo's detail rows are mostly recorded one after the other: the title looked up last is
    // tried first.
    ByteCounts counts;
    // Pointers to the map's elements, in the order the values first turn up. Unlike iterators,
    // they stay valid when an unordered_map rehashes.
    std::vector<const ByteCounts::value_type*> order;
    std::string lastTitle;
    qint64 lastShown = 0;
    // Needed for a first row with a blank title: it would equal the still empty lastTitle and take
    // the initial 0 without a look-up.
    bool looked = false;
    lx::dbase::scanTextBytes(detail->tableName(), {QStringLiteral("CIM"), QString::fromLatin1(kind.field)}, {}, false,
                             [&](lx::Bookmark, const std::vector<std::string_view>& row) {
                                 if (!looked || row[0] != lastTitle) {
                                     const auto shown = shownByTitle.find(row[0]);
                                     lastTitle.assign(row[0]);
                                     // Titles that are not shown are remembered as 0, so a run of
                                     // rows for a hidden photo also costs one look-up.
                                     lastShown = shown == shownByTitle.end() ? 0 : shown->second;
                                     looked = true;
                                 }
                                 if (lastShown == 0) return;
                                 auto c = counts.find(row[1]);
                                 if (c == counts.end()) {
                                     // A new value starts with the weight of its title, not with
                                     // 1. A value met under a title shown twice and then under one
                                     // shown once ends at 3.
                                     c = counts.try_emplace(std::string(row[1]), lastShown).first;
                                     order.push_back(&*c);
                                 } else {
                                     c->second += lastShown;
                                 }
                             });

    QList<DetailCount> out;
    out.reserve(qsizetype(order.size()));
    for (const ByteCounts::value_type* v : order) out.append({lx::fromCp1250(v->first), v->second});
    return out;
}

bool CountDetailValues(lx::data::TDataModule2& data, const DetailKind& kind,
                       const std::function<void(qint64)>& progress) {
    // Clearing comes first, so a failure leaves the photo table's cursor where it was.
    if (!ClearStatTmp(data)) return false;
    const QList<DetailCount> counts = countDetailValues(data, kind, progress);
    lx::Table& t = *data.tbl_Stat_tmp;
    // Held off while rows are appended. Both ways out must undo it; the catch block does so and
    // passes the exception on, with the rows posted so far left in place.
    t.disableControls();
    try {
        for (const DetailCount& c : counts) {
            t.append();
            t.fieldByName(QStringLiteral("SZOV")).setAsString(c.value);
            t.fieldByName(QStringLiteral("NA")).setAsInteger(c.count);
            t.post();
        }
    } catch (...) {
        t.enableControls();
        throw;
    }
    t.enableControls();
    t.first();
    return true;
}

}  // namespace lx::stats
