/*
 * Removes records marked deleted for good, or brings them back, over the tables ticked in a
 * window. Both runs take their list from deletedBoxes, so a position in that list is the box
 * number passed to the view's callbacks. Each run handles the fixed tables first and then walks
 * the albums; the walk changes which album the shared data module has open, so the album saved at
 * the start is restored afterwards. PurgeTable and UndeleteTable catch database errors from their
 * own counts and walk, which lets a run go on with the next table.
 */
#include "maintenance/deletedrecords.h"

#include "common/ui/msgbox.h"
#include "common/ui/waitcursor.h"
#include "data/albumwalk.h"
#include "data/datamodule.h"
#include "forms/packtable.h"
#include "platform/dataset/datasource.h"
#include "platform/dataset/table.h"
#include "platform/dbase/dberror.h"
#include "platform/dbase/table.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPair>

#include <algorithm>

namespace lx::maintenance {

namespace {

const QString kPurgeCaption = QStringLiteral("Törlés véglegesítés:");
const QString kUndeleteCaption = QStringLiteral("Törlés visszaállítás:");

using lx::msg::box;

// Drops the folder and the last extension: a path ending in 0042_Foto.dbf gives "0042_Foto", the
// form uniqueKeysOf compares.
QString baseName(const lx::Table& t) { return QFileInfo(t.tableName()).completeBaseName(); }

// Suffixes without the "tbl_" that runUndelete puts in front. The photo table is absent because it
// has to be undeleted first: its keptTitles decide which rows of these tables stay deleted.
const char* const kDetailTables[] = {"Foto_eexifiptc", "Foto_hatter",   "Foto_hvilleszk", "Foto_kateg",
                                     "Foto_kszo",      "Foto_szerkmuv", "Foto_szuro",     "Foto_modell"};

}  // namespace

// A table with purgeBox 0 gets the next number above the highest in use, so `highest` must take in
// every given number, the album's too, before numbering starts. With 1 to 17 on fixed tables and
// 18 on the album, an unnumbered fixed table becomes 19.
QList<DeletedBox> deletedBoxes(const QList<lx::data::TableSchema>& tables) {
    QList<const lx::data::TableSchema*> offered;
    int highest = 0;
    for (const lx::data::TableSchema* t : lx::data::fixedTables(tables)) {
        if (t->upkeep.purgeCaption.isEmpty()) continue;
        offered << t;
        highest = std::max(highest, t->upkeep.purgeBox);
    }
    const lx::data::TableSchema* album = nullptr;
    for (const lx::data::TableSchema* t : lx::data::albumTables(tables))
        if (!album && !t->upkeep.purgeCaption.isEmpty()) album = t;
    if (album) highest = std::max(highest, album->upkeep.purgeBox);
    QList<QPair<int, const lx::data::TableSchema*>> numbered;
    for (const lx::data::TableSchema* t : offered)
        numbered << qMakePair(t->upkeep.purgeBox != 0 ? t->upkeep.purgeBox : ++highest, t);
    // Stable, so tables sharing a number keep the schema's order. The album is appended after the
    // sort, which keeps it last even with a lower number, such as 18 behind 19.
    std::stable_sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (album) numbered << qMakePair(album->upkeep.purgeBox != 0 ? album->upkeep.purgeBox : ++highest, album);

    QList<DeletedBox> boxes;
    for (const auto& [number, t] : numbered) {
        // Two places are skipped from 19 on, so that row 4 starts at its first column: box 18 has
        // slot 17, row 3 column 2, and box 19 has slot 20, row 4 column 0.
        const int slot = number <= 18 ? number - 1 : number + 1;
        boxes << DeletedBox{QStringLiteral("CheckBox%1").arg(number),
                            t->upkeep.purgeCaption,
                            t == album ? QString() : t->suffix(),
                            QStringLiteral("Label%1").arg(number + 99),
                            t->upkeep.purgeLabel,
                            slot / 5,
                            slot % 5};
    }
    return boxes;
}

// ---- purge ----------------------------------------------------------------------------------------

std::optional<qint64> PurgeTable(lx::Table& table, bool* packed) {
    // Optional, so that a failed count is not taken for 0. Counts of 120 and 113 give 7; if either
    // is missing, nothing is returned even though the pack may have worked, which is why *packed
    // reports separately.
    std::optional<qint64> before, after;
    try {
        before = table.physicalRecordCount();
    } catch (const lx::dbase::DbError&) {
        box(kPurgeCaption, QStringLiteral("Hiba történt !"));
    }
    *packed = lx::forms::PackTableExclusive(table, kPurgeCaption);
    try {
        if (table.active()) after = table.physicalRecordCount();
    } catch (const lx::dbase::DbError&) {}
    if (!after) box(kPurgeCaption, QStringLiteral("Hiba történt !"));
    if (!before || !after) return std::nullopt;
    return *before - *after;
}

QStringList runPurge(lx::data::TDataModule2& data, const DeletedRunView& view) {
    lx::WaitCursor wait;
    const lx::data::SavedAlbum saved = lx::data::saveCurrentAlbum(data);
    QStringList notPurged;
    const QList<DeletedBox> boxes = deletedBoxes(data.schema());
    for (int i = 0; i < boxes.size(); ++i) {
        const DeletedBox& b = boxes[i];
        // The empty table name marks the album box, which the walk below handles.
        if (b.table.isEmpty() || !view.ticked(i)) continue;
        bool packed = false;
        std::optional<qint64> removed = PurgeTable(*data.table(QStringLiteral("tbl_") + b.table), &packed);
        view.setCount(i, removed ? QString::number(*removed) : QStringLiteral("-"));
        if (!packed) notPurged << b.caption;
    }
    const int fotoBox = int(boxes.size()) - 1;
    if (view.ticked(fotoBox) && data.tbl_Album->active() && !data.tbl_Album->isEmpty()) {
        // The box shows one sum for all albums, rewritten after each photo table: 3 removed in the
        // first album and 4 in the second show 3, then 7. One failed count clears `counted` for
        // the rest of the run, so the box stays at "-" instead of showing a partial sum.
        qint64 total = 0;
        bool counted = true;
        lx::data::WalkAllAlbums(data, [&](const QString&, const QString&) {
            for (lx::Table* t : data.albumTableSet()) {
                bool packed = false;
                std::optional<qint64> removed = PurgeTable(*t, &packed);
                if (!packed) notPurged << baseName(*t);
                if (t == data.tbl_Foto) {
                    if (removed)
                        total += *removed;
                    else
                        counted = false;
                    view.setCount(fotoBox, counted ? QString::number(total) : QStringLiteral("-"));
                }
            }
        });
        lx::data::RestoreSavedAlbum(data, saved);
    }
    if (notPurged.isEmpty())
        box(QStringLiteral("Eljárás:"), QStringLiteral("Törlés véglegesítés megtörtént !"), lx::MsgKind::Information);
    else
        box(QStringLiteral("Eljárás:"),
            QStringLiteral("A törlés véglegesítése nem sikerült: ") + notPurged.join(QStringLiteral(", "))
                + QStringLiteral(" !!!"),
            lx::MsgKind::Warning);
    return notPurged;
}

// ---- undelete -------------------------------------------------------------------------------------

QStringList uniqueKeysOf(const QString& name, const QList<lx::data::TableSchema>& tables) {
    for (const lx::data::TableSchema& t : tables) {
        // With the file "_Foto", the name "0042_Foto" matches at 4 + 5 = 9 characters, while
        // "T_Foto" ends alike but has only 6 and does not.
        const QString file = QFileInfo(t.fileName).completeBaseName();
        // An album table's file is the album's identifier before the suffix ("0042" + "_Foto").
        const bool match = t.kind == lx::data::TableKind::Album
                               ? name.size() == 4 + file.size() && name.endsWith(file, Qt::CaseInsensitive)
                               : name.compare(file, Qt::CaseInsensitive) == 0;
        if (match) return t.upkeep.uniqueKeys;
    }
    return {};
}

namespace {

// Filter switched off and detail link cut while the whole table is walked; both come back however
// the walk ends.
class WholeTable {
public:
    // Notes the filter and the link before changing them, so that the destructor puts back only
    // what was set. The table must outlive this object.
    explicit WholeTable(lx::Table& t) : t_(t), filtered_(t.filtered()), master_(t.masterSource()) {
        if (filtered_) t_.setFiltered(false);
        if (master_) t_.setMasterSource(nullptr);
    }
    ~WholeTable() {
        // A destructor is noexcept by default, so an exception leaving it would end the program.
        // Deleted records are hidden first, before the link, the filter and the position are put
        // back.
        try {
            t_.engine().setShowDeleted(false);
            if (master_) t_.setMasterSource(master_);
            if (filtered_) t_.setFiltered(true);
            if (t_.active()) t_.first();
        } catch (const std::exception&) {}
    }

private:
    lx::Table& t_;
    bool filtered_;
    lx::DataSource* master_;
};

}  // namespace

UndeleteResult UndeleteTable(lx::Table& table, const QString& displayName, const QStringList& keepDeletedOfTitles,
                             const std::function<void()>& visited, const QList<lx::data::TableSchema>& tables) {
    UndeleteResult r;
    if (!table.active()) return r;
    try {
        // Scoped to the try block, so its destructor runs on the early return, before the catch
        // handler, and before the resync below.
        WholeTable whole(table);
        lx::dbase::Table& e = table.engine();
        if (table.physicalRecordCount() == 0) return r;
        const QStringList keys = uniqueKeysOf(baseName(table), tables);
        const bool linked = !keepDeletedOfTitles.isEmpty() && e.hasField(QStringLiteral("CIM"));
        e.setShowDeleted(true);
        for (e.first(); !e.eof(); e.next()) {
            if (visited) visited();
            if (!e.isDeleted()) continue;
            // Such a row enters neither keptKeys nor keptTitles, so the closing message names key
            // clashes only.
            if (linked && keepDeletedOfTitles.contains(e.asString(QStringLiteral("CIM")))) continue;
            QString taken;
            // The first taken key ends the search, so a record is listed once however many of its
            // keys clash.
            for (const QString& k : keys) {
                const QString value = e.asString(k);
                if (table.keyExists(k, value)) {
                    taken = value;
                    break;
                }
            }
            if (!taken.isEmpty()) {
                r.keptKeys << taken;
                if (e.hasField(QStringLiteral("CIM"))) r.keptTitles << e.asString(QStringLiteral("CIM"));
                continue;
            }
            e.recall();
            ++r.restored;
        }
        e.setShowDeleted(false);
    } catch (const lx::dbase::DbError& err) {
        // Records recalled before the error stay counted in r.restored; ok alone tells that the
        // walk broke off.
        r.ok = false;
        const QString name = lx::forms::engineErrorName(err);
        box(kUndeleteCaption, name.isEmpty() ? QStringLiteral("Hiba: ") + err.message() + QStringLiteral(" !!!")
                                             : name + QStringLiteral(" !!!"));
    }
    table.resync();
    if (!r.keptKeys.isEmpty())
        box(kUndeleteCaption,
            QStringLiteral("Nem állítható vissza, a kulcs már foglalt (") + displayName + QStringLiteral("): ")
                + r.keptKeys.join(QStringLiteral(", ")) + QStringLiteral(" !!!"),
            lx::MsgKind::Warning);
    return r;
}

void runUndelete(lx::data::TDataModule2& data, const DeletedRunView& view) {
    lx::WaitCursor wait;
    const lx::data::SavedAlbum saved = lx::data::saveCurrentAlbum(data);
    const QList<DeletedBox> boxes = deletedBoxes(data.schema());
    const int fotoBox = int(boxes.size()) - 1;
    const bool albums = view.ticked(fotoBox) && data.tbl_Album->active() && !data.tbl_Album->isEmpty();

    qint64 total = 0;
    for (int i = 0; i < fotoBox; ++i)
        if (view.ticked(i)) total += data.table(QStringLiteral("tbl_") + boxes[i].table)->physicalRecordCount();
    if (albums)
        lx::data::WalkAllAlbums(data,
                                [&](const QString&, const QString&) { total += data.tbl_Foto->physicalRecordCount(); });
    if (total == 0)
        box(kUndeleteCaption, QStringLiteral("Nincsenek rekordok az adatállományokban !!!"), lx::MsgKind::Warning);
    qint64 visitedCount = 0;
    auto visited = [&]() {
        ++visitedCount;
        // Rounds to the nearest percent: 3 of 8 gives (300 + 4) / 8 = 38. The limit of 100 is
        // needed because detail rows are visited too but not counted in total: 9 of 8 would give
        // 113. A total of 0 skips the division.
        if (total > 0 && view.setProgress)
            view.setProgress(int(qMin<qint64>(100, (visitedCount * 100 + total / 2) / total)));
    };

    for (int i = 0; i < fotoBox; ++i) {
        if (!view.ticked(i)) continue;
        lx::Table& t = *data.table(QStringLiteral("tbl_") + boxes[i].table);
        if (t.active() && t.physicalRecordCount() == 0) continue;
        UndeleteResult r = UndeleteTable(t, boxes[i].caption, {}, visited, data.schema());
        view.setCount(i, QString::number(r.restored));
    }
    // No album walk has run on this path, since `albums` requires this box to be ticked, so there
    // is no album to restore.
    if (!view.ticked(fotoBox)) return;
    qint64 photos = 0;
    // Gains are gathered by album identifier and written after the walk, because the locate below
    // moves tbl_Album.
    QHash<QString, qint64> restoredPerAlbum;
    if (albums) {
        lx::data::WalkAllAlbums(data, [&](const QString& id, const QString&) {
            UndeleteResult foto = UndeleteTable(*data.tbl_Foto, baseName(*data.tbl_Foto), {}, visited, data.schema());
            photos += foto.restored;
            restoredPerAlbum[id] += foto.restored;
            for (const char* d : kDetailTables) {
                lx::Table& t = *data.table(QStringLiteral("tbl_") + QLatin1String(d));
                UndeleteTable(t, baseName(t), foto.keptTitles, visited, data.schema());
            }
        });
        lx::data::RestoreSavedAlbum(data, saved);
        // The albums' photo counts grow by the photos that came back.
        lx::Table& album = *data.tbl_Album;
        for (auto it = restoredPerAlbum.cbegin(); it != restoredPerAlbum.cend(); ++it) {
            if (it.value() == 0) continue;
            try {
                if (album.locate(QStringLiteral("AZONOSITO"), it.key())) {
                    album.edit();
                    lx::Field count = album.fieldByName(QStringLiteral("FOTOKSZ"));
                    // Adds to the stored value instead of recounting: 12 with 3 restored becomes
                    // 15.
                    count.setAsInteger(count.asInteger() + it.value());
                    album.post();
                }
            } catch (const lx::dbase::DbError& e) {
                // Drops the pending edit, so that the next album's locate does not start in the
                // middle of it.
                album.cancel();
                box(kUndeleteCaption, e.message() + QStringLiteral(" !!!"));
            }
        }
        album.first();
    }
    view.setCount(fotoBox, QString::number(photos));
}

}  // namespace lx::maintenance
