/*
 * Collects file sizes and record counts for the catalogue's tables, one table at a time or summed,
 * and adds up photo figures album by album. The first two jobs share a path: a table component
 * gives a file name, the index and memo names are derived from it, and fileSize looks each one up
 * in the caller's folder. A file that fails costs its own value and adds a message, and the work
 * goes on. The photo totals instead bind one album after another through the shared data module,
 * so the current album is saved first and bound again last.
 */
#include "stats/datafileinfo.h"

#include "common/fileutil.h"
#include "common/hufmt.h"
#include "common/syserror.h"
#include "common/ui/msgbox.h"
#include "data/albumwalk.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "data/schema.h"
#include "platform/dataset/table.h"
#include "platform/dbase/dberror.h"
#include "stats/recordwalk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <exception>
#include <optional>

namespace lx::stats {

namespace {

// The size of `name` in `dir` (found without regard to letter case); none with `error` set when
// the file is missing or cannot be opened.
std::optional<qint64> fileSize(const QString& dir, const QString& name, QString* error, QDateTime* modified = nullptr) {
    // From here on the path found on disk is used, since `name` may differ from it in letter case
    // and would then fail to open on a case-sensitive file system.
    const std::optional<QString> path = lx::findFileNoCase(dir, name);
    if (!path) {
        *error = QStringLiteral("A fájl nem olvasható: ") + name + QStringLiteral(" (") + lx::systemErrorText(ENOENT)
                 + QStringLiteral(") !!!");
        return std::nullopt;
    }
    QFile f(*path);
    // Opening is the test of readability: a file that exists but cannot be opened yields its own
    // error text and no size. `*error` is written only on failure, so callers reuse one string for
    // several files and must read it right after a failed call.
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("A fájl nem olvasható: ") + name + QStringLiteral(" (") + lx::fileErrorText(f)
                 + QStringLiteral(") !!!");
        return std::nullopt;
    }
    if (modified) *modified = QFileInfo(*path).lastModified();
    return f.size();
}

// Swaps a dot and three-letter extension for `ext`, so the name must end in exactly four such
// characters: "abc.dbf" has 7, the first 3 are kept and ".mdx" gives "abc.mdx". The case of the
// new extension does not matter, because fileSize ignores it.
QString withExtension(const QString& fileName, const char* ext) {
    return fileName.left(fileName.size() - 4) + QLatin1String(ext);
}

// The tables the totals cover: the 37 fixed tables and, while an album is bound, its nine.
QList<lx::Table*> totalTables(lx::data::TDataModule2& data, bool albumBound) {
    QList<lx::Table*> out;
    // A fixed table whose component the data module does not know is left out, so this loop adds
    // no null pointer for fileTotals to dereference.
    for (const lx::data::TableSchema* s : lx::data::fixedTables())
        if (lx::Table* t = data.table(s->component)) out << t;
    if (albumBound) out << data.albumTableSet();
    return out;
}

}  // namespace

const QList<DataFileEntry>& dataFileEntries() {
    // Built once and never changed, which keeps the pointers handed out by findDataFileEntry valid
    // for the rest of the run. The memo flag decides whether tableFileInfo looks for a .dbt file
    // at all.
    static const QList<DataFileEntry> entries = {
        {"Album adatok", lx::names::tbl_Album, "Album adatok", true},
        {"Fotó adatállományok", lx::names::tbl_Foto, "Fotó adatállományok", true},
        {"Típus törzs", lx::names::tbl_T_Tip, "Típus törzs", false},
        {"Téma törzs", lx::names::tbl_T_Tema, "Téma törzs", false},
        {"Esemény törzs", lx::names::tbl_T_Esem, "Esemény törzs", true},
        {"Kamera törzs", lx::names::tbl_T_Kamera, "Kamera törzs", true},
        {"Optika törzs", lx::names::tbl_T_Optika, "Optika törzs", true},
        {"Rendszervaku törzs", lx::names::tbl_T_Rvaku, "Rendszervaku törzs", true},
        {"Stúdió vaku törzs", lx::names::tbl_T_Svaku, "Stúdió vaku törzs", true},
        {"Műfénylámpa törzs", lx::names::tbl_T_Mufenyl, "Műfénylámpa törzs", true},
        {"Egyéb világítási eszköz törzs", lx::names::tbl_T_Egyebvil, "Egyéb világítási eszköz törzs", true},
        {"Szűrő törzs", lx::names::tbl_T_Szuro, "Szűrő törzs", false},
        {"Címtár", lx::names::tbl_Cimtar, "Címtár adatok", true},
        {"Határidő napló", lx::names::tbl_Hinaplo, "Határidő napló", true},
        {"Mentési napló", lx::names::tbl_M_naplo, "Mentési napló", false},
    };
    return entries;
}

// Matches the whole text exactly and returns null for an unknown entry. The texts are decoded as
// UTF-8 because letters such as ű do not exist in Latin-1.
const DataFileEntry* findDataFileEntry(const QString& entry) {
    for (const DataFileEntry& e : dataFileEntries())
        if (entry == QString::fromUtf8(e.entry)) return &e;
    return nullptr;
}

TableFileInfo tableFileInfo(lx::data::TDataModule2& data, const QString& dir, const DataFileEntry& entry) {
    TableFileInfo info;
    info.title = QString::fromUtf8(entry.title);
    lx::Table* table = data.table(QString::fromLatin1(entry.component));
    const bool photos = QLatin1String(entry.component) == lx::names::tbl_Foto;
    // A blank id or name counts as no album, and so does a photo table that is absent or closed.
    // The null test must stay ahead of active(). Returning here means no file is looked up, so
    // errors stays empty.
    if (photos
        && (data.state().CurrentAlbumId.trimmed().isEmpty() || data.state().CurrentAlbumName.trimmed().isEmpty()
            || !table || !table->active())) {
        const QString none = QString::fromUtf8(kNoAlbum);
        info.dataFile = info.dataSize = info.modified = info.indexFile = info.indexSize = info.memoFile =
            info.memoSize = info.stored = info.deleted = info.available = none;
        return info;
    }
    const QString noFile = QString::fromLatin1(kNoFile);
    // The table may carry a full path; only its last part is kept, because the files are searched
    // for in `dir`, which need not be the folder the table was opened from.
    const QString name = table ? QFileInfo(table->tableName()).fileName() : QString();

    QString error;
    QDateTime modified;
    info.dataFile = name;
    if (const auto size = fileSize(dir, name, &error, &modified)) {
        info.dataSize = QString::number(*size);
        info.modified = lx::huDateTime(modified);
    } else {
        info.dataSize = info.modified = noFile;
        info.errors << error;
    }
    info.indexFile = withExtension(name, ".mdx");
    if (const auto size = fileSize(dir, info.indexFile, &error)) {
        info.indexSize = QString::number(*size);
    } else {
        info.indexSize = noFile;
        info.errors << error;
    }
    if (entry.memo) {
        info.memoFile = withExtension(name, ".dbt");
        if (const auto size = fileSize(dir, info.memoFile, &error)) {
            info.memoSize = QString::number(*size);
        } else {
            info.memoSize = noFile;
            info.errors << error;
        }
    } else {
        // A table without a memo file shows the same dashes as a missing file, but adds no error.
        info.memoFile = info.memoSize = noFile;
    }
    // The counts come from the open table, not from the file look-ups above, so they are filled
    // even when a size could not be read. With 120 stored and 115 live records, 5 are shown as
    // deleted. A closed table gives dashes and no error.
    if (table && table->active()) {
        const qint64 stored = table->physicalRecordCount();
        const qint64 available = table->liveRecordCount();
        info.stored = QString::number(stored);
        info.deleted = QString::number(stored - available);
        info.available = QString::number(available);
    } else {
        info.stored = info.deleted = info.available = noFile;
    }
    return info;
}

FileTotals fileTotals(lx::data::TDataModule2& data, const QString& dir) {
    FileTotals t;
    // This one flag picks both the headings and the table set, so the headings cannot disagree
    // with what was summed.
    t.albumBound = data.tbl_Foto->active();
    if (t.albumBound) {
        t.dataHeading = QStringLiteral("Adatállományok");
        t.indexHeading = QStringLiteral("Index állományok");
        t.memoHeading = QStringLiteral("MEMO állományok");
        t.recordHeading = QStringLiteral("Adatok");
    } else {
        t.dataHeading = QStringLiteral("Adatállományok - Fotó adatok nem elérhetők (Album nibcs kiválasztva)");
        t.indexHeading = QStringLiteral("Index állományok - Fotó adatok nem elérhetők (Album nibcs kiválasztva)");
        t.memoHeading = QStringLiteral("MEMO állományok - Fotó adatok nem elérhetők (Album nincs kiválasztva)");
        t.recordHeading = QStringLiteral("Adatok - Fotó adatok nem elérhetők (Album nibcs kiválasztva)");
    }
    QString error;
    for (lx::Table* table : totalTables(data, t.albumBound)) {
        // A closed table adds neither sizes, counts nor errors.
        if (!table->active()) continue;
        const QString name = QFileInfo(table->tableName()).fileName();
        const lx::data::TableSchema* schema = lx::data::findTable(table->objectName());
        if (const auto size = fileSize(dir, name, &error))
            t.dataSize += *size;
        else
            t.errors << error;
        // A table without a schema is assumed to have an index file, while one whose schema lists
        // no tags is skipped, so no error is reported for an index it never had. The memo test
        // below goes the other way: without a schema no memo file is expected.
        if (!schema || !schema->tags.isEmpty()) {
            if (const auto size = fileSize(dir, withExtension(name, ".mdx"), &error))
                t.indexSize += *size;
            else
                t.errors << error;
        }
        if (schema && schema->hasBlobs()) {
            if (const auto size = fileSize(dir, withExtension(name, ".dbt"), &error))
                t.memoSize += *size;
            else
                t.errors << error;
        }
        t.stored += table->physicalRecordCount();
        t.available += table->liveRecordCount();
    }
    return t;
}

PhotoFileTotals photoFileTotals(lx::data::TDataModule2& data) {
    PhotoFileTotals t;
    const QString dataDir = data.state().DataDir;
    // Must come before the walk, which rebinds the album tables and so loses the user's choice.
    const lx::data::SavedAlbum saved = lx::data::saveCurrentAlbum(data);
    lx::data::WalkAllAlbums(data, [&](const QString& id, const QString&) {
        // This is the counter stored in the album record, not a count of the rows visited below,
        // so the two can differ.
        t.photos += data.tbl_Album->fieldByName(QStringLiteral("FOTOKSZ")).asInteger();
        // The album folder is listed once: one directory read in place of two look-ups per photo.
        QHash<QString, qint64> sizes;
        QDirIterator files(QDir(dataDir).filePath(id), QDir::Files);
        while (files.hasNext()) {
            files.next();
            sizes.insert(files.fileName(), files.fileInfo().size());
        }
        // The values arrive in the order of this field list: v[0] is EFMERET, v[1] FOTOAZ, v[2]
        // EFDT. Reordering the list changes what each index below means.
        forEachVisibleRecord(*data.tbl_Foto,
                             {QStringLiteral("EFMERET"), QStringLiteral("FOTOAZ"), QStringLiteral("EFDT")},
                             [&](const QStringList& v) {
                                 // Text that is not a whole number converts to 0 and adds nothing.
                                 t.sourceSize += v[0].trimmed().toLongLong();
                                 const QString photoId = v[1].trimmed();
                                 // A blank id would turn into the bare names "_s.jpg" and ".jpg".
                                 // For an id such as 12 the files are "12_s.jpg" and "12.jpg"; one
                                 // that is not in the folder adds 0.
                                 if (!photoId.isEmpty()) {
                                     t.thumbnailSize += sizes.value(photoId + QStringLiteral("_s.jpg"));
                                     t.previewSize += sizes.value(photoId + QStringLiteral(".jpg"));
                                 }
                                 // Other texts, blank included, are counted nowhere, so the three
                                 // counters may add up to less than the number of photos.
                                 if (v[2] == QLatin1String("Fixed"))
                                     ++t.fixed;
                                 else if (v[2] == QLatin1String("Removable"))
                                     ++t.removable;
                                 else if (v[2] == QLatin1String("Remote"))
                                     ++t.remote;
                             });
    });
    // No later write may go into an album the user did not choose: the album current before the
    // walk is bound again, and none when none was (or it can no longer be bound).
    lx::data::RestoreSavedAlbum(data, saved);
    return t;
}

}  // namespace lx::stats
