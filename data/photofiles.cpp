#include "data/photofiles.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>

#include "common/ui/msgbox.h"
#include "common/ui/waitcursor.h"
#include "data/album.h"
#include "data/datamodule.h"
#include "platform/dataset/table.h"

namespace lx::data {

namespace {

bool isDigits(const QString& text, int count) {
    if (text.size() != count) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

bool deleteReported(const QString& path) {
    if (QFile::remove(path)) return true;
    lx::msg::error(QStringLiteral("Az alábbi fájl nem törölhető: ") + QDir::toNativeSeparators(path)
                   + QStringLiteral(" !!!"));
    return false;
}
}  // namespace

bool isPhotoFileId(const QString& photoId) { return isDigits(photoId.trimmed(), 7); }

int DeletePhotoFiles(const QString& dataDir, const QString& albumId, const QString& photoId) {
    const QString id = photoId.trimmed();
    const QString album = albumId.trimmed();
    if (!isDigits(id, 7) || !isDigits(album, 4) || dataDir.isEmpty()) return 0;
    int deleted = 0;
    if (deleteReported(PreviewFile(dataDir, album, id))) ++deleted;
    if (deleteReported(ThumbnailFile(dataDir, album, id))) ++deleted;
    return deleted;
}

int DeletePhotoFiles(TDataModule2& data, const QString& photoId) {
    return DeletePhotoFiles(data.state().DataDir, data.state().CurrentAlbumId, photoId);
}

bool ClearPhotoFilter(TDataModule2& data) {
    lx::Table& foto = *data.tbl_Foto;
    if (!foto.filtered()) {
        lx::msg::warning(QStringLiteral("Nincs beállított szűrési feltétel !!!"));
        return false;
    }
    {
        lx::WaitCursor busy;
        if (foto.active()) {
            foto.first();
            foto.setFiltered(false);
            const QString mark = QStringLiteral("SZTMP");
            for (foto.first(); !foto.eof(); foto.next()) {
                if (foto.fieldByName(mark).asString().isEmpty()) continue;
                foto.edit();
                foto.fieldByName(mark).setAsString(QString());
                foto.post();
            }
        }
        foto.setFilter(QString());
        foto.setFiltered(false);
        data.state().OtherFilterOn = 0;
    }
    lx::msg::warning(QStringLiteral("Beállított szűrési feltétel törölve !!!"));
    return true;
}

}  // namespace lx::data
