/*
 * Passes on the data module's thumbnailChanged signals that carry the window's object name, and
 * draws the picture that comes with them. A null picture is then compared with the disk: if a
 * thumbnail file exists for the current row, the exception thrown ends in the safely() call of the
 * connection.
 */
#include "recording/currentthumbnail.h"

#include "data/album.h"
#include "data/datamodule.h"
#include "forms/catalogdialog.h"
#include "forms/photopages.h"
#include "photos/picture/pictureholder.h"
#include "platform/dataset/table.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>

#include <stdexcept>

namespace lx::recording {

namespace {
void showThumbnail(const lx::forms::PhotoThumbnail& thumbnail, lx::data::TDataModule2& data, const QImage& picture) {
    thumbnail.Image1->setPicture(picture);
    thumbnail.Label83->setVisible(picture.isNull());
    if (!picture.isNull()) return;
    // A thumbnail that is there but cannot be decoded is a JPEG error of the window.
    lx::Table& foto = *data.tbl_Foto;
    // Without a current row there is no file to look for, so an empty picture is no error here.
    if (!foto.active() || foto.isEmpty()) return;
    const QString id = foto.fieldByName(QStringLiteral("FOTOAZ")).asString().trimmed();
    if (id.isEmpty()) return;
    if (QFileInfo(lx::data::ThumbnailFile(data.state().DataDir, data.state().CurrentAlbumId, id)).isFile())
        throw std::runtime_error("JPEG error: the thumbnail cannot be decoded");
}
}  // namespace

void followCurrentThumbnail(QWidget* window, const lx::forms::PhotoThumbnail& thumbnail, lx::data::TDataModule2& data) {
    // The window is the context object, so Qt drops the connection when it is destroyed. The
    // thumbnail struct is captured by value because callers may pass a local one.
    QObject::connect(&data, &lx::data::TDataModule2::thumbnailChanged, window,
                     [window, thumbnail, &data](const QString& name, const QImage& picture) {
                         if (name != window->objectName()) return;
                         lx::forms::safely(window, [&] { showThumbnail(thumbnail, data, picture); });
                     });
}

}  // namespace lx::recording
