/*
 * Builds the names of an album's files from its identifier and makes its tables by copying
 * templates. The template list is derived from the schema, and albumFileNames puts the identifier
 * before each entry without changing the order, so createAlbumTables can pair source and target by
 * index. Identifiers are trimmed before they enter a path, and existing files are looked up
 * through the NoCase helpers.
 */
#include "data/album.h"

#include "common/fileutil.h"
#include "data/schema.h"
#include "platform/dbase/dberror.h"
#include "platform/dbase/structure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lx::data {

namespace {

// Cuts at the last dot, so "Foto.DBF" gives "Foto"; a name without a dot comes back whole, as
// left() does with -1.
QString baseName(const QString& fileName) { return fileName.left(fileName.lastIndexOf(QLatin1Char('.'))); }

QString templateDir(const QString& dataDir) { return lx::resolveNoCase(dataDir, QString::fromLatin1(kTemplateFolder)); }

}  // namespace

QStringList albumTemplateNames() {
    QStringList names;
    for (const TableSchema* t : albumTables()) {
        names << t->templateName;
        if (t->hasBlobs()) names << baseName(t->templateName) + QStringLiteral(".DBT");
        names << baseName(t->templateName) + QStringLiteral(".MDX");
    }
    return names;
}

QStringList albumTemplateDataFiles() { return albumTemplateNames(); }

QString albumTableFile(const QString& dataDir, const QString& albumId, const QString& suffix) {
    return QDir(dataDir).filePath(albumId.trimmed() + suffix);
}

QString AlbumFolder(const QString& dataDir, const QString& albumId) {
    return QDir(dataDir).filePath(albumId.trimmed());
}

QString ThumbnailFile(const QString& dataDir, const QString& albumId, const QString& photoId) {
    return QDir(AlbumFolder(dataDir, albumId)).filePath(photoId.trimmed() + QStringLiteral("_s.jpg"));
}

QString PreviewFile(const QString& dataDir, const QString& albumId, const QString& photoId) {
    return QDir(AlbumFolder(dataDir, albumId)).filePath(photoId.trimmed() + QStringLiteral(".jpg"));
}

QStringList albumFileNames(const QString& albumId) {
    QStringList names;
    const QString id = albumId.trimmed();
    for (const QString& t : albumTemplateNames()) names << id + QLatin1Char('_') + t;
    return names;
}

bool albumFilesExist(const QString& dataDir, const QString& albumId) {
    const QString id = albumId.trimmed();
    // A blank identifier names no folder, so this lookup is skipped for it; the table file names
    // are still tried.
    if (!id.isEmpty() && lx::findFileNoCase(dataDir, id)) return true;
    for (const QString& name : albumFileNames(id))
        if (lx::findFileNoCase(dataDir, name)) return true;
    return false;
}

void createAlbumTables(const QString& dataDir, const QString& albumId) {
    const QString id = albumId.trimmed();
    // The identifier becomes the start of file names and the name of a folder, so a blank one, one
    // with a slash, "." and ".." are refused before any path is built.
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id == QLatin1String(".") || id == QLatin1String(".."))
        throw lx::dbase::DbError(QString(), QStringLiteral("invalid album identifier '%1'").arg(albumId),
                                 lx::dbase::DbCode::InvalidParam);
    const QString templates = templateDir(dataDir);
    const QStringList sources = albumTemplateNames();
    const QStringList targets = albumFileNames(id);
    // All targets are checked before the first copy, so an album that already has one of its files
    // is refused with nothing to undo.
    for (const QString& target : targets) {
        if (lx::findFileNoCase(dataDir, target))
            throw lx::dbase::DbError(target, QStringLiteral("table already exists"), lx::dbase::DbCode::InvalidParam);
    }
    QStringList made;
    for (int i = 0; i < sources.size(); ++i) {
        const QString target = QDir(dataDir).filePath(targets[i]);
        const QString source = lx::resolveNoCase(templates, sources[i]);
        if (!QFile::copy(source, target)) {
            QFile::remove(target);
            // Only files copied by this call are in the list: when the third copy fails, the first
            // two are removed, so no partial album stays behind.
            for (const QString& m : made) QFile::remove(m);
            throw lx::dbase::DbError(sources[i], QStringLiteral("a fájl nem másolható: %1").arg(source),
                                     lx::dbase::DbCode::IoError);
        }
        made << target;
    }
}

}  // namespace lx::data
