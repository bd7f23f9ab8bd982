#include "browse/viewactions.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "common/ui/msgbox.h"
#include "data/album.h"
#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "photos/picture/pictureholder.h"
#include "platform/dataset/table.h"
#include "platform/shell/launch.h"

namespace lx::browse {

void openGeneralFilter(lx::data::TDataModule2& data) {
    if (data.state().OtherFilterOn == 1) {
        MessageService::show(
            MsgKind::Warning, QStringLiteral("Figyelem:"),
            QStringLiteral("Az egyéb adatok alapján történő szűrés már be van állítva !!!  Előbb azt kell törölni !!!"),
            MsgButtons::Ok);
        return;
    }
    lx::forms::WindowRegistry::instance().exec(QStringLiteral("TForm140"));
}

void openDetailFilter() { lx::forms::WindowRegistry::instance().exec(QStringLiteral("TForm141")); }

void openPrintDialog() { lx::forms::WindowRegistry::instance().exec(QStringLiteral("TForm131")); }

void showStoredPhoto(lx::data::TDataModule2& data, const QString& missing) {
    auto& st = data.state();
    const QString id = data.tbl_Foto->fieldByName(QStringLiteral("FOTOAZ")).asString();
    const QString path = lx::data::PreviewFile(st.DataDir, st.CurrentAlbumId, id);
    if (id.trimmed().isEmpty() || !QFileInfo(path).isFile()) {
        MessageService::show(MsgKind::Error, QStringLiteral("Hiba trörtént:"), missing, MsgButtons::Ok);
        return;
    }
    auto& registry = lx::forms::WindowRegistry::instance();
    if (auto* viewer =
            registry.control<lx::picture::PictureHolder>(QStringLiteral("TForm123"), QStringLiteral("Image1"))) {
        viewer->clear();
        viewer->setPicture(QImage(path));
    }
    registry.exec(QStringLiteral("TForm123"));
}

void openSourceFile(const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(name);
    if (name.isEmpty() || !QFileInfo(path).isFile()) {
        MessageService::show(MsgKind::Error, QStringLiteral("Hiba trörtént:"),
                             QStringLiteral("Az eredeti fotó fájl nem található !!!"), MsgButtons::Ok);
        return;
    }
    lx::shell::openDocument(path);
}

}  // namespace lx::browse
