#include "data/album.h"

#include "common/fileutil.h"
#include "data/schema.h"
#include "platform/dbase/dberror.h"
#include "platform/dbase/structure.h"

#include <QDir>
#include <QFileInfo>

namespace lx::data {

namespace {

QString baseName(const QString& fileName)
{
    return fileName.left(fileName.lastIndexOf(QLatin1Char('.')));
}

QString templateDir(const QString& dataDir)
{
    return lx::resolveNoCase(dataDir, QString::fromLatin1(kTemplateFolder));
}

}  // namespace

QStringList albumTemplateNames()
{
    QStringList names;
    for (const TableSchema* t : albumTables()) {
        names << t->templateName;
        if (t->hasBlobs())
            names << baseName(t->templateName) + QStringLiteral(".DBT");
        names << baseName(t->templateName) + QStringLiteral(".MDX");
    }
    return names;
}

QStringList albumTemplateDataFiles()
{
    return albumTemplateNames();
}

QString albumTableFile(const QString& dataDir, const QString& albumId, const QString& suffix)
{
    return QDir(dataDir).filePath(albumId.trimmed() + suffix);
}

QString AlbumFolder(const QString& dataDir, const QString& albumId)
{
    return QDir(dataDir).filePath(albumId.trimmed());
}

QString ThumbnailFile(const QString& dataDir, const QString& albumId, const QString& photoId)
{
    return QDir(AlbumFolder(dataDir, albumId)).filePath(photoId.trimmed() + QStringLiteral("_s.jpg"));
}

QString PreviewFile(const QString& dataDir, const QString& albumId, const QString& photoId)
{
    return QDir(AlbumFolder(dataDir, albumId)).filePath(photoId.trimmed() + QStringLiteral(".jpg"));
}

void createAlbumTables(const QString& dataDir, const QString& albumId)
{
    const QString id = albumId.trimmed();
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id == QLatin1String(".") || id == QLatin1String(".."))
        throw lx::dbase::DbError(QString(), QStringLiteral("invalid album identifier '%1'").arg(albumId),
                                 lx::dbase::DbCode::InvalidParam);
    const QString templates = templateDir(dataDir);
    const QList<const TableSchema*> tables = albumTables();
    for (const TableSchema* t : tables) {
        const QString target = albumTableFile(dataDir, id, t->fileName);
        if (lx::dbase::tableExists(target))
            throw lx::dbase::DbError(QFileInfo(target).fileName(), QStringLiteral("table already exists"),
                                     lx::dbase::DbCode::InvalidParam);
    }
    QStringList made;
    try {
        for (const TableSchema* t : tables) {
            const QString target = albumTableFile(dataDir, id, t->fileName);
            lx::dbase::copyTable(QDir(templates).filePath(t->templateName), target, false);
            made << target;
        }
    } catch (...) {
        for (const QString& m : made) {
            try {
                lx::dbase::deleteTable(m);
            } catch (...) {
            }
        }
        throw;
    }
}

}  // namespace lx::data
