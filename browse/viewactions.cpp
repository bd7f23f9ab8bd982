/*
 * Carries out the commands that the photo views share and builds the panel of buttons that stands
 * for them. The windows are opened by name through the window registry, so this code needs none of
 * their classes. Photo commands check first and act afterwards: a filter already set, a missing
 * preview or a missing source file ends in a message and an early return. The current row of
 * tbl_Foto decides which preview is shown, while the source file is given by the caller as folder
 * and name.
 */
#include "browse/viewactions.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ui/msgbox.h"
#include "data/album.h"
#include "data/datamodule.h"
#include "forms/catalogdialog.h"
#include "forms/windowregistry.h"
#include "photos/picture/pictureholder.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dataset/table.h"
#include "platform/shell/launch.h"

namespace lx::browse {

void openGeneralFilter(lx::data::TDataModule2& data) {
    // Only the value 1 refuses; with any other value the filter window opens.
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
    // A blank number is refused on its own, since a path made from it would name no photo. isFile
    // also turns down a folder that happens to have that name.
    if (id.trimmed().isEmpty() || !QFileInfo(path).isFile()) {
        MessageService::show(MsgKind::Error, QStringLiteral("Hiba trörtént:"), missing, MsgButtons::Ok);
        return;
    }
    auto& registry = lx::forms::WindowRegistry::instance();
    // The picture is put into the viewer before exec, which returns only after the window is
    // closed. When the control is not found, the window is still opened, without a new picture.
    if (auto* viewer =
            registry.control<lx::picture::PictureHolder>(QStringLiteral("TForm123"), QStringLiteral("Image1"))) {
        viewer->clear();
        viewer->setPicture(QImage(path));
    }
    registry.exec(QStringLiteral("TForm123"));
}

namespace {
// Joined as text: the folder always ends in one separator, so an empty folder names the root and
// nothing is resolved against the current directory.
QString sourceFilePath(const QString& folder, const QString& name) {
    // "/a/b" and "/a/b/" with "x.jpg" both give "/a/b/x.jpg"; "" gives "/x.jpg".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}
}  // namespace

void openSourceFile(const QString& folder, const QString& name) {
    const QString path = sourceFilePath(folder, name);
    if (name.isEmpty() || !QFileInfo(path).isFile()) {
        MessageService::show(MsgKind::Error, QStringLiteral("Hiba trörtént:"),
                             QStringLiteral("Az eredeti fotó fájl nem található !!!"), MsgButtons::Ok);
        return;
    }
    // The result is not looked at here: the message for a file that no program opened comes from
    // the shell call.
    lx::shell::openDocument(path);
}

// The widgets belong to `parent`, and the returned struct only points to them. The layout has no
// parent yet, so the caller has to place it; the caller also connects the clicks and fills in the
// count, which starts empty.
PhotoViewTopPanel makePhotoViewTopPanel(QWidget* parent, lx::data::TDataModule2& data, const QString& captionName,
                                        const QString& countName, std::function<void()> beforeMove) {
    PhotoViewTopPanel p;
    p.DBNavigator8 = new lx::DBNavigator(parent);
    p.DBNavigator8->setObjectName(QStringLiteral("DBNavigator8"));
    p.DBNavigator8->setVisibleButtons(
        {lx::NavButton::First, lx::NavButton::Prior, lx::NavButton::Next, lx::NavButton::Last});
    p.DBNavigator8->setDataSource(data.dsr_Foto);
    // The check is needed because calling an empty std::function throws. The handler returns true
    // each time, so `beforeMove` can prepare a move but not stop it.
    p.DBNavigator8->setBeforeAction([beforeMove = std::move(beforeMove)](lx::NavButton) {
        if (beforeMove) beforeMove();
        return true;
    });
    p.SpeedButton1 = lx::forms::makeTextToolButton(parent, QStringLiteral("SpeedButton1"), QStringLiteral("- Á"),
                                                   QStringLiteral("Szűrés|Szűrés az általános adatok alapján !"));
    p.SpeedButton3 = lx::forms::makeTextToolButton(parent, QStringLiteral("SpeedButton3"), QStringLiteral("- E"),
                                                   QStringLiteral("Szűrés|Szűrés az egyéb adatok alapján !"));
    p.SpeedButton2 = lx::forms::makeToolButton(parent, QStringLiteral("SpeedButton2"), QStringLiteral("document-print"),
                                               QStringLiteral("Nyomtatás|Adatok nyomtatása !"));
    auto* count = new QVBoxLayout;
    p.countCaption = lx::forms::makeLabel(parent, captionName, QStringLiteral("Az albumban tárolt fotók száma"));
    p.count = lx::forms::makeLabel(parent, countName, {}, true);
    count->addWidget(p.countCaption);
    count->addWidget(p.count);
    p.BitBtn1 =
        lx::forms::makeButton(parent, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), lx::forms::kCloseHint);
    p.layout = new QHBoxLayout;
    // The casts give the list one element type, which the loop needs to deduce it. The list order
    // is the order on screen from left to right.
    for (QWidget* w : {static_cast<QWidget*>(p.DBNavigator8), static_cast<QWidget*>(p.SpeedButton1),
                       static_cast<QWidget*>(p.SpeedButton3), static_cast<QWidget*>(p.SpeedButton2)})
        p.layout->addWidget(w);
    p.layout->addSpacing(20);
    p.layout->addLayout(count);
    // The stretch takes up the spare width and keeps "Befejezés" at the far end.
    p.layout->addStretch();
    p.layout->addWidget(p.BitBtn1);
    return p;
}

}  // namespace lx::browse
