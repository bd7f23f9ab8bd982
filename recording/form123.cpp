/*
 * Shows the stored preview of the current photo in a black window of fixed size. ShowStoredPhoto
 * builds the path from the current row, checks that the file exists, fills the window's picture
 * holder through the registry and only then runs the window. The window itself reads no data; it
 * only handles closing.
 */
#include "recording/form123.h"

#include "common/ui/msgbox.h"
#include "data/album.h"
#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "photos/picture/pictureholder.h"
#include "platform/dataset/table.h"
#include "recording/storedphoto.h"

#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QVBoxLayout>

TForm123::TForm123(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, QStringLiteral("TForm123"), QString::fromUtf8("Tárolt fotó:")) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(1, 0, 1, 0);
    Image1 = new lx::picture::PictureHolder(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(752, 752);
    Image1->setCenter(true);
    Image1->setStretch(false);
    // The picture holder covers almost the whole window and receives the clicks itself, so the
    // window watches its events to see them.
    Image1->installEventFilter(this);
    root->addWidget(Image1);
    // 752 for the picture plus a margin of 1 on the left and right gives 754; there is no margin
    // above or below.
    setFixedSize(754, 752);
}

void TForm123::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Keys other than Esc are left unaccepted and are not handed to the base class.
    e->ignore();
}

bool TForm123::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Image1 && e->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return CatalogDialog::eventFilter(watched, e);
}

namespace lx::recording {

bool ShowStoredPhoto(lx::data::TDataModule2& data, const QString& missingMessage) {
    lx::Table& foto = *data.tbl_Foto;
    QString path;
    if (foto.active() && !foto.isEmpty()) {
        const QString id = foto.fieldByName(QStringLiteral("FOTOAZ")).asString().trimmed();
        if (!id.isEmpty()) path = lx::data::PreviewFile(data.state().DataDir, data.state().CurrentAlbumId, id);
    }
    // The path stays empty for a closed or empty table and for a blank FOTOAZ, so this one test
    // gives those cases the same message as a missing file.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        lx::MessageService::show(lx::MsgKind::Error, QString::fromUtf8("Hiba trörtént:"), missingMessage,
                                 lx::MsgButtons::Ok);
        return false;
    }
    auto& registry = lx::forms::WindowRegistry::instance();
    auto* viewer = registry.control<lx::picture::PictureHolder>(QStringLiteral("TForm123"), QStringLiteral("Image1"));
    if (!viewer) return false;
    viewer->clear();
    QImageReader reader(path);
    viewer->setPicture(reader.read());
    registry.exec(QStringLiteral("TForm123"));
    return true;
}

}  // namespace lx::recording
