/*
 * Creates and deletes albums as a unit of three things: a row in the album table, a set of table
 * files and a picture folder. An identifier counts as free only when both the table and the data
 * directory are clear of it. Creation makes the folder, then the tables, then the row, and undoes
 * the earlier steps when a later one fails. Deletion unbinds the album first, removes files and
 * folder as far as it can, and deletes the row last.
 */
#include "catalog/albums.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "common/fileutil.h"
#include "common/hufmt.h"
#include "common/numtext.h"
#include "common/ui/msgbox.h"
#include "data/album.h"
#include "data/datamodule.h"
#include "platform/dataset/errors.h"
#include "platform/dataset/table.h"
#include "platform/dbase/dberror.h"
#include "platform/dbase/structure.h"

namespace lx::catalog {

namespace {

// A function-local static gives one shared source, built on first use. While it is empty,
// drawNumber falls back on the random generator.
AlbumNumberSource& numberSource() {
    static AlbumNumberSource source;
    return source;
}

int drawNumber() {
    if (numberSource()) return numberSource()();
    // The bound is exclusive, so the result runs from 0 to 9998, the same range drawAlbumId clamps
    // to.
    return int(QRandomGenerator::global()->bounded(9999));
}

void warn(const QString& caption, const QString& text) {
    lx::MessageService::show(lx::MsgKind::Warning, caption, text, lx::MsgButtons::Ok);
}

QString fileNotDeleted(const QString& name) {
    return QStringLiteral("A fájl nem törölhető -> ") + name + QStringLiteral(" !!!");
}

// Removes what a failed creation made: the table files it copied and the folder, when it made it.
void removeMade(const QString& dataDir, const QString& id, bool folderMade) {
    // Names with no matching file are passed over, because the copy may have stopped before
    // reaching them.
    for (const QString& name : lx::data::albumFileNames(id))
        if (auto f = lx::findFileNoCase(dataDir, name)) QFile::remove(*f);
    // rmdir removes only an empty directory, so a folder that has gained content stays.
    if (folderMade) QDir(dataDir).rmdir(id);
}

}  // namespace

// Returning the previous source lets a caller put it back later; passing an empty one restores the
// random generator.
AlbumNumberSource setAlbumNumberSource(AlbumNumberSource source) {
    AlbumNumberSource old = std::move(numberSource());
    numberSource() = std::move(source);
    return old;
}

// The digits count as text, leading zeros included: "0042" passes, "42" and "42a1" do not. Blanks
// are not stripped here, so callers trim first.
bool isAlbumId(const QString& id) {
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    return fourDigits.match(id).hasMatch();
}

KeyProbe probeAlbumKey(lx::Table& album, const QString& tag, const QString& key) {
    return lx::forms::probeKey(album, tag, key, QString::fromUtf8(albummsg::kSearchCaption),
                               QString::fromUtf8(albummsg::kSearchError));
}

KeyProbe probeAlbumId(lx::data::TDataModule2& data, const QString& id) {
    const KeyProbe record = probeAlbumKey(*data.tbl_Album, QStringLiteral("AZONOSITO"), id.trimmed());
    // A Taken or Failed record probe settles the answer, and the disk is looked at only when no
    // row has the identifier. Leftover files without a row still block it, so a new album cannot
    // mix with them.
    if (record != KeyProbe::Free) return record;
    return lx::data::albumFilesExist(data.state().DataDir, id) ? KeyProbe::Taken : KeyProbe::Free;
}

QString drawAlbumId(lx::data::TDataModule2& data) {
    // Random draws first; when they keep hitting taken identifiers (a nearly full catalogue, or a
    // number source that repeats itself) every identifier is tried in turn, so the draw always ends.
    constexpr int kRandomDraws = 200;
    for (int i = 0; i < kRandomDraws; ++i) {
        const int n = drawNumber();
        // An installed source may return something out of range: 12000 becomes 9998 and -5 becomes
        // 0. Padding then turns 37 into "0037", the form isAlbumId accepts.
        const QString id = PadWithZeros(QString::number(qBound(0, n, 9998)), 4);
        if (probeAlbumId(data, id) != KeyProbe::Taken) return id;
    }
    for (int n = 0; n <= 9998; ++n) {
        const QString id = PadWithZeros(QString::number(n), 4);
        if (probeAlbumId(data, id) != KeyProbe::Taken) return id;
    }
    return {};
}

bool createAlbum(lx::data::TDataModule2& data, NewAlbum& album) {
    const QString name = album.name.trimmed();
    if (name.isEmpty()) {
        warn(lx::MessageService::captionFor(lx::MsgKind::Warning), QString::fromUtf8(albummsg::kNameRequired));
        return false;
    }
    lx::Table& albums = *data.tbl_Album;
    // The name is settled before anything is made on disk, so these returns have nothing to undo.
    switch (probeAlbumKey(albums, QStringLiteral("NEV"), name)) {
    case KeyProbe::Failed: return false;
    case KeyProbe::Taken:
        warn(lx::MessageService::captionFor(lx::MsgKind::Warning), QString::fromUtf8(albummsg::kNameTaken));
        return false;
    case KeyProbe::Free: break;
    }
    // The identifier shown may have been taken since it was drawn (another album, a folder or
    // table files of that name): a free one is drawn in its place.
    for (;;) {
        // Each pass probes the current identifier again. If "0042" was taken meanwhile, a draw may
        // give "0137", which goes round once more before it is accepted. That second probe matters
        // because drawAlbumId lets an identifier through when its probe failed; here the failure
        // ends the creation.
        const KeyProbe id = probeAlbumId(data, album.id);
        if (id == KeyProbe::Failed) return false;
        if (id == KeyProbe::Free && isAlbumId(album.id.trimmed())) break;
        album.id = drawAlbumId(data);
        if (album.id.isEmpty()) {
            warn(QString::fromUtf8(albummsg::kCreateCaption), QString::fromUtf8(albummsg::kNoFreeId));
            return false;
        }
    }
    const QString id = album.id.trimmed();
    const QString dataDir = data.state().DataDir;

    if (!QDir(dataDir).mkpath(id)) {
        warn(lx::MessageService::captionFor(lx::MsgKind::Warning), QString::fromUtf8(albummsg::kFolderNotMade));
        return false;
    }
    try {
        lx::data::createAlbumTables(dataDir, id);
    } catch (const lx::dbase::DbError& e) {
        // Clean-up comes before the message, so the partial files are already gone while the user
        // reads it.
        removeMade(dataDir, id, true);
        warn(QString::fromUtf8(albummsg::kCreateCaption),
             QStringLiteral("Nem másolható az állomány - ") + e.table() + QStringLiteral(" !!!"));
        return false;
    }
    try {
        // The row is written last, so the catalogue does not list an album whose folder and tables
        // are not there yet.
        albums.append();
        albums.fieldByName(QStringLiteral("NEV")).setAsString(name);
        albums.fieldByName(QStringLiteral("LHDAT")).setAsString(album.date.trimmed());
        albums.fieldByName(QStringLiteral("AZONOSITO")).setAsString(id);
        albums.fieldByName(QStringLiteral("FOTOKSZ")).setAsInteger(0);
        albums.fieldByName(QStringLiteral("LEIRAS")).setAsString(album.description);
        // A refused post is turned into an exception so that it takes the same clean-up path as a
        // database error.
        if (!albums.post()) throw lx::dbase::DbError(QStringLiteral("Album"), QStringLiteral("a rekord nem tárolható"));
    } catch (...) {
        // Cancelling drops the half-filled row; otherwise the shared album table would stay in its
        // editing state.
        if (albums.editing()) albums.cancel();
        removeMade(dataDir, id, true);
        // Unlike a failed table copy, which returns false, an error here reaches the caller as an
        // exception.
        throw;
    }
    return true;
}

bool deleteCurrentAlbum(lx::data::TDataModule2& data) {
    lx::Table& albums = *data.tbl_Album;
    if (albums.isEmpty()) return false;
    lx::data::CatalogState& state = data.state();
    const QString id = albums.fieldByName(QStringLiteral("AZONOSITO")).asString().trimmed();
    const QString caption = lx::MessageService::captionFor(lx::MsgKind::Warning);

    // Unbinding comes before any file is removed, so the current album's tables are not deleted
    // while still bound. The identifier was copied above and does not depend on the binding.
    if (!id.isEmpty() && state.CurrentAlbumId.trimmed() == id) data.UnbindAlbum();

    if (!isAlbumId(id)) {
        // Only a four-digit identifier names files of an album; anything else would name other
        // files of the data directory (or, blank, the directory itself).
        warn(caption, QStringLiteral("Hibás az album azonosítója (") + id
                          + QStringLiteral(") -> Fájl nem törlődik, csak az album adatai !!!"));
    } else {
        const QString dataDir = state.DataDir;
        const QString folder = lx::data::AlbumFolder(dataDir, id);
        const QFileInfo folderInfo(folder);
        // When the folder is a symbolic link, the files it leads to are left alone.
        if (folderInfo.isDir() && !folderInfo.isSymLink()) {
            const QDir dir(folder);
            // Subfolders are not listed, so one that exists survives, makes the rmdir below fail
            // and leads to the folder warning.
            for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
                if (!QFile::remove(f.absoluteFilePath())) warn(caption, fileNotDeleted(f.fileName()));
            }
        }
        if (!(folderInfo.isDir() && !folderInfo.isSymLink() && QDir(dataDir).rmdir(id)))
            warn(caption, QStringLiteral("A könyvtár nem törölhető -> ") + id + QStringLiteral(" !!!"));
        // The lookup ignores letter case, and a file that cannot be found is reported just like
        // one that cannot be removed.
        for (const QString& name : lx::data::albumFileNames(id)) {
            const auto file = lx::findFileNoCase(dataDir, name);
            if (!file || !QFile::remove(*file)) warn(caption, fileNotDeleted(name));
            // A table's change log goes with it (there is none until the engine wrote the table).
            if (file && file->endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive))
                QFile::remove(lx::dbase::changeLogPath(*file));
        }
    }
    // The row goes even when files were left behind; the result tells only whether the row was
    // deleted.
    return albums.deleteRecord();
}

}  // namespace lx::catalog
