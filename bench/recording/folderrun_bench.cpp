// The group folder change over a large album: TForm59 with the filter off sets a new folder on every
// photo of an album of N photos (default 100000); the time is taken from the press of "Beállít" to
// the "Információ:" message.
//
//   folderrun_bench [album photos]

#include "bench/support/benchscan.h"
#include "common/fileutil.h"
#include "common/ui/msgbox.h"
#include "data/album.h"
#include "data/datadir.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "forms/windowregistry.h"
#include "platform/dbase/table.h"
#include "recording/form59.h"
#include "recording/windows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

// Builds a temporary album, opens it through the data module and drives the group folder form as a
// user would, offscreen. A message handler stops the clock and answers the box, so the run needs
// nobody at the screen. The elapsed time is then printed beside a floor, the time of a plain scan
// of the same table's folder field.
int main(int argc, char** argv) {
    // Qt picks its platform plugin when QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int albumPhotos = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir tmp;
    const QString dataDir = tmp.path();

    QElapsedTimer timer;
    timer.start();
    lx::data::makeDataDirectory(dataDir);
    lx::data::createAlbumTables(dataDir, "0042");
    QDir().mkpath(lx::data::AlbumFolder(dataDir, "0042"));
    {
        // The enclosing block ends the life of both table objects before the data module opens the
        // same album.
        lx::dbase::Table album;
        album.open(lx::resolveNoCase(dataDir, "Album.dbf"));
        album.append();
        album.setString("NEV", "Nagy album");
        album.setString("AZONOSITO", "0042");
        album.setInteger("FOTOKSZ", albumPhotos);
        album.post();
        lx::dbase::Table foto;
        foto.open(lx::data::albumTableFile(dataDir, "0042", "_Foto.DBF"));
        for (int i = 0; i < albumPhotos; ++i) {
            foto.append();
            foto.setString("CIM", QStringLiteral("Fotó %1").arg(i));
            // Numbers start at 1 and are padded to seven digits: i = 0 gives 0000001.
            foto.setString("FOTOAZ", QStringLiteral("%1").arg(i + 1, 7, 10, QLatin1Char('0')));
            // A folder other than the one typed into the form later, so that every record has a
            // value to change.
            foto.setString("EFHELY", "/régi/képek");
            foto.setString("EFNEV", QStringLiteral("kep%1.jpg").arg(i));
            foto.post();
        }
    }
    std::printf("album of %d photos made in %lld ms\n", albumPhotos, timer.elapsed());

    lx::data::TDataModule2 data(dataDir);
    if (!data.SwitchAlbum("0042", "Nagy album")) return 1;
    auto& registry = lx::forms::WindowRegistry::instance();
    // The context and the window registrations are in place before the form is requested from the
    // registry.
    registry.setContext(&data, nullptr);
    lx::recording::registerWindows(registry);
    auto* form = qobject_cast<TForm59*>(registry.window(lx::names::TForm59));
    form->show();
    form->Edit1->setText(dataDir);

    // -1 means no message yet. The handler keeps the time of the first message only, while the
    // text is overwritten by each later one.
    qint64 atMessage = -1;
    QString message;
    lx::MessageService::setHandler([&](const lx::MsgRecord& r) {
        if (atMessage < 0) atMessage = timer.nsecsElapsed();
        message = r.caption + QLatin1Char(' ') + r.text;
        return lx::MsgAnswer::Ok;
    });
    // Restarted right before the click, because the handler reads this same timer and the setup
    // must not count.
    timer.restart();
    form->BitBtn2->click();
    std::printf("%s\n", message.toUtf8().constData());
    const QString foto = data.tbl_Foto->tableName();
    // This scan's time is dropped: it warms the file cache, and the floor is the least of the
    // three that follow.
    lx::bench::scanSeconds(foto, {"EFHELY"});
    const double scan = lx::bench::leastSeconds(3, [&] { lx::bench::scanSeconds(foto, {"EFHELY"}); });
    lx::bench::figure(
        "folder set on every photo", atMessage / 1e9, "s", "floor", scan,
        QString("%1 photos, from \"Beállít\" to the message; floor one block-wise scan of the photo table")
            .arg(albumPhotos));
    form->close();
    // The registry is a shared instance that was given a pointer to data, so it is reset while
    // data still exists.
    registry.reset();
    return 0;
}
