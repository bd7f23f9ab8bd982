#include "stats/detaildistributions.h"

#include "data/datamodule.h"
#include "platform/dataset/table.h"
#include "platform/dbase/filescan.h"
#include "stats/ranges.h"
#include "stats/recordwalk.h"

#include <QHash>

namespace lx::stats {

const QList<DetailKind>& detailKinds() {
    // clang-format off
    static const QList<DetailKind> kinds = {
        {"TForm162", "Fotók megoszlása kategóriák alapján:", "tbl_Foto_kateg", "KAT", "Kategóriák száma", "Kategória keresés:"},
        {"TForm163", "Fotók megoszlása kulcsszavak alapján:", "tbl_Foto_kszo", "KSZO", "Kulcsszavak száma", "Kategória keresés:"},
        {"TForm164", "Fotók megoszlása használt szűrő alapján:", "tbl_Foto_szuro", "SZURO", "Szűrők száma", "Szűrő keresés:"},
        {"TForm165", "Fotók megoszlása használt háttér alapján:", "tbl_Foto_hatter", "HATTER", "Hátterek száma", "Háttér keresés:"},
        {"TForm166", "Fotók megoszlása szerkesztő program alapján:", "tbl_Foto_szerkmuv", "PRG", "Programok száma", "Szerkesztő program keresés:"},
        {"TForm167", "Fotók megoszlása szerkesztési művelet alapján:", "tbl_Foto_szerkmuv", "MUV", "Műveletek száma", "Szerkesztési művelet keresés:"},
        {"TForm169", "Fotók megoszlása modellek alapján:", "tbl_Foto_modell", "MODELL", "Modellek száma", "Modell keresés:"},
        {"TForm170", "Fotók megoszlása modell egyéb adatok alapján:", "tbl_Foto_modell", "EGYEB", "Modell egyéb - szám", "Modell keresés:"},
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

    // The photos shown, by title: how many carry each one (a detail row counts once for each).
    QHash<QString, qint64> shownByTitle;
    qint64 done = 0;
    forEachShownRecord(photos, {QStringLiteral("CIM")}, [&](const QStringList& v) {
        ++shownByTitle[v.value(0)];
        ++done;
        if (progress) progress(done);
    });
    if (!photos.isEmpty()) photos.last();

    // The detail file read once, block by block, in file order.
    QHash<QString, qint64> counts;
    QList<QString> order;
    lx::dbase::scanTextFields(detail->tableName(), {QStringLiteral("CIM"), QString::fromLatin1(kind.field)}, {}, false,
                              [&](lx::Bookmark, const QStringList& row) {
                                  const auto shown = shownByTitle.constFind(row[0]);
                                  if (shown == shownByTitle.constEnd()) return;
                                  auto c = counts.find(row[1]);
                                  if (c == counts.end()) {
                                      counts.insert(row[1], *shown);
                                      order << row[1];
                                  } else {
                                      *c += *shown;
                                  }
                              });

    QList<DetailCount> out;
    out.reserve(order.size());
    for (const QString& v : order) out.append({v, counts.value(v)});
    return out;
}

bool CountDetailValues(lx::data::TDataModule2& data, const DetailKind& kind,
                       const std::function<void(qint64)>& progress) {
    if (!ClearStatTmp(data)) return false;
    const QList<DetailCount> counts = countDetailValues(data, kind, progress);
    lx::Table& t = *data.tbl_Stat_tmp;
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
