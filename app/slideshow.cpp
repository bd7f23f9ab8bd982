/*
 * Fills a scratch folder with the previews of the photos shown and starts the viewer on it.
 * LaunchSlideShow() takes the data directory and the album from the catalogue state, so that must
 * be filled first, and it clears old files before copying, so an earlier show does not mix in.
 */
#include "app/slideshow.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include "common/launch_token.h"
#include "common/ui/msgbox.h"
#include "common/ui/waitcursor.h"
#include "data/album.h"
#include "data/datamodule.h"
#include "data/photofiles.h"
#include "forms/guards.h"
#include "platform/dataset/table.h"
#include "platform/shell/launch.h"

namespace lx::app {

QString LaunchToken() { return QString::fromLatin1(lx::kLaunchToken); }

QString slideShowFolder(const QString& dataDir) { return QDir(dataDir).filePath(QStringLiteral("Tmp")); }

QString slideShowProgram(const QString& programDir) { return QDir(programDir).filePath(QStringLiteral("Slidora")); }

QStringList LaunchSlideShow(lx::data::TDataModule2& data, const QString& programDir) {
    using lx::forms::Guard;
    if (!lx::forms::passGuards(data, lx::forms::Guards(Guard::CurrentAlbum) | Guard::Records,
                               QStringLiteral("tbl_Foto")))
        return {};
    const QString dataDir = data.state().DataDir;
    const QString albumId = data.state().CurrentAlbumId.trimmed();
    const QString folder = slideShowFolder(dataDir);
    // The empty check comes first: without a data directory the folder would be a relative Tmp in
    // the working directory, and its files would be deleted.
    if (dataDir.isEmpty() || !QDir().mkpath(folder)) {
        lx::msg::warning(QStringLiteral("TMP könyvtár nem hozható létre !!!"));
        return {};
    }
    lx::WaitCursor busy;
    QDir tmp(folder);
    for (const QString& name : tmp.entryList(QDir::Files | QDir::NoDotAndDotDot)) tmp.remove(name);

    QStringList copied;
    lx::Table& foto = *data.tbl_Foto;
    for (foto.first(); !foto.eof(); foto.next()) {
        const QString id = foto.fieldByName(QStringLiteral("FOTOAZ")).asString().trimmed();
        if (!lx::data::isPhotoFileId(id)) continue;  // names no picture file
        const QString name = id + QStringLiteral(".jpg");
        const QString target = tmp.filePath(name);
        // QFile::copy() does not overwrite, so an existing target, as from a repeated id, is
        // removed first.
        QFile::remove(target);
        if (QFile::copy(lx::data::PreviewFile(dataDir, albumId, id), target)) copied << name;
    }
    // Started even when nothing was copied.
    lx::shell::startProgram(slideShowProgram(programDir), {folder, LaunchToken()});
    return copied;
}

}  // namespace lx::app
