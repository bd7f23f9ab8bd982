// Speed of the photo browsing windows on one album: the gallery's first showing (the count and the
// eight records and thumbnails of page 1), a page step and the jump to the last page, and the table
// view opened and scrolled to its last row, with the records each of those two reads one by one.
// Each figure is printed with the floor of a pass over the album measured in the same run: one
// block-wise scan of the photo table (a figure below 1 reads less than the album). The first showing
// of the gallery counts the photos, which learns the deletion marks of the table once.
//
//   bench_browse [photos] [work directory]
//
// Every photo has a thumbnail: hard links to one small JPEG.

#include "bench/support/benchalbum.h"
#include "bench/support/benchscan.h"
#include "browse/gallery.h"
#include "browse/tableview.h"
#include "data/album.h"
#include "data/datadir.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "platform/dataset/dbgrid.h"
#include "platform/dataset/table.h"
#include "platform/dbase/dbffile.h"
#include "platform/dbase/table.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdio>

namespace {

void fill(const QString& dir, int photos) {
    lx::data::createAlbumTables(dir, "0042");
    QDir().mkpath(dir + "/0042");
    {
        lx::dbase::Table t;
        t.open(dir + "/0042_Foto.DBF");
        for (int i = 0; i < photos; ++i) {
            t.append();
            t.setString("CIM", QString("Kép %1").arg(i, 6, 10, QChar('0')));
            t.setString("FOTOAZ", QString("%1").arg(i, 7, 10, QChar('0')));
            t.setString("TIP", "Tájkép");
            t.setString("KESZITETT", "Én");
            t.setString("KDATTIME", "2024.05.01 10:00");
            t.post();
        }
    }
    QImage thumb(160, 120, QImage::Format_RGB32);
    thumb.fill(Qt::darkGreen);
    lx::bench::linkThumbnails(dir, photos, thumb);
    lx::bench::addAlbumRow(dir, photos);
}

double seconds(QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int photos = argc > 1 ? QString(argv[1]).toInt() : 100000;
    QTemporaryDir tmp(argc > 2 ? QString(argv[2]) + "/bench_browse_XXXXXX" : QDir::tempPath() + "/bench_browse_XXXXXX");
    const QString dir = tmp.path();
    QElapsedTimer setup;
    setup.start();
    lx::data::makeDataDirectory(dir);
    fill(dir, photos);
    std::printf("album of %d photos made in %.1f s\n", photos, seconds(setup));

    TDataModule2 data(dir);
    data.state().DataDir = dir;
    data.tbl_Album->setIndexName("NEV");
    if (!data.SwitchAlbum("0042", "Próba")) return 1;

    const QString foto = data.tbl_Foto->tableName();
    const QStringList five = {"FOTOAZ", "CIM", "TIP", "KDATTIME", "KESZITETT"};
    lx::bench::scanSeconds(foto, five);  // warms the cache
    const double scan = lx::bench::leastSeconds(3, [&] { lx::bench::scanSeconds(foto, five); });
    TForm138 gallery(data);
    QElapsedTimer t;
    t.start();
    gallery.show();
    QApplication::processEvents();
    const double firstPage = seconds(t);
    const int readFirst = gallery.thumbnailsRead();
    t.restart();
    gallery.SpeedButton3->click();
    QApplication::processEvents();
    const double step = seconds(t);
    t.restart();
    gallery.SpeedButton4->click();
    QApplication::processEvents();
    const double toLast = seconds(t);
    lx::bench::figure("gallery first page", firstPage, "s", "floor", scan,
                      QString("aim 0.1 s; %1 thumbnails read, count %2").arg(readFirst).arg(gallery.Label36->text()));
    lx::bench::figure("gallery page step", step, "s", "floor", scan, "aim 0.05 s");
    lx::bench::figure("gallery to the last page", toLast, "s", "floor", scan,
                      QString("aim 0.05 s; %1").arg(gallery.Label34->text()));
    gallery.close();
    // Shown again: the table knows by now which records are deleted.
    t.restart();
    gallery.show();
    QApplication::processEvents();
    lx::bench::figure("gallery first page, shown again", seconds(t), "s", "floor", scan, "aim 0.1 s");
    gallery.close();

    data.tbl_Foto->first();
    TForm130 view(data);
    int thumbnails = 0;
    QObject::connect(&data, &TDataModule2::thumbnailChanged, [&](const QString& w, const QImage&) {
        if (w == lx::names::TForm130) ++thumbnails;
    });
    using lx::dbase::detail::DbfFile;
    const uint64_t readsBeforeOpen = DbfFile::singleReads();
    t.restart();
    view.show();
    QApplication::processEvents();
    const double open = seconds(t);
    const uint64_t readsAtOpen = DbfFile::singleReads() - readsBeforeOpen;
    auto* model = qobject_cast<lx::DBGridModel*>(view.DBGrid1->model());
    const int knownAtOpen = model ? model->fetchedRows() : -1;
    const int readAtOpen = model ? model->cachedRows() : -1;
    const int thumbnailsAtOpen = thumbnails;
    const uint64_t readsBeforeEnd = DbfFile::singleReads();
    t.restart();
    view.DBGrid1->setFocus();
    view.DBGrid1->scrollToBottom();
    QTest::keyClick(view.DBGrid1, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    const double end = seconds(t);
    const uint64_t readsForEnd = DbfFile::singleReads() - readsBeforeEnd;
    const int thumbnailsForEnd = thumbnails - thumbnailsAtOpen;
    const QString atEnd = data.tbl_Foto->fieldByName("FOTOAZ").asString();
    const int movesBefore = thumbnails;
    for (int i = 0; i < 10; ++i) data.tbl_Foto->prior();
    QApplication::processEvents();
    lx::bench::figure("table view open", open, "s", "floor", scan,
                      QString("row numbers known %1, row texts read %2").arg(knownAtOpen).arg(readAtOpen));
    lx::bench::figure("table view to the last row", end, "s", "floor", scan,
                      QString("on %1; row numbers known %2, row texts read %3")
                          .arg(atEnd)
                          .arg(model ? model->fetchedRows() : -1)
                          .arg(model ? model->cachedRows() : -1));
    std::printf("records read one by one: opening %llu, jump to the end %llu (of %d)\n",
                static_cast<unsigned long long>(readsAtOpen), static_cast<unsigned long long>(readsForEnd), photos);
    std::printf("thumbnail reads: opening %d, jump to the end %d, 10 moves %d   aim: one per move\n", thumbnailsAtOpen,
                thumbnailsForEnd, thumbnails - movesBefore);
    return 0;
}
