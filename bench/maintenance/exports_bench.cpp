// Speed of the photo export of one album: 100,000 photos, each with 3 categories, 5 keywords, 2
// lighting devices and 10 further EXIF items, and descriptions of a few lines, written as a CSV
// file and as a text report through the export writers. Prints photos per second and MB/s of the
// written file, and the time the export window takes for the same run with its progress controls.
//
//   bench_exports [photos] [work directory]

#include "bench/support/benchscan.h"
#include "data/album.h"
#include "data/datadir.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "maintenance/exportlayouts.h"
#include "maintenance/exportwindow.h"
#include "maintenance/exportwriters.h"
#include "maintenance/memolines.h"
#include "platform/dataset/table.h"
#include "platform/dbase/table.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Builds a synthetic album on disk, then times how fast it can be exported, directly and through
// the window. The photo title made here is the key that joins the data: fill writes it to CIM in
// the photo table and again in each detail row, so photo 42 is "Balatoni naplemente 000042"
// throughout. main fills the tables before the data module opens the album. It then scans the same
// tables to get a floor time, and every export figure is reported against that floor.
QString title(int i) { return QStringLiteral("Balatoni naplemente %1").arg(i, 6, 10, QLatin1Char('0')); }

void fill(const QString& dir, int photos) {
    lx::data::createAlbumTables(dir, "0042");
    QDir().mkpath(dir + "/0042");
    // Table files sit beside the album's folder, not in it: suffix "Foto" opens dir/0042_Foto.DBF.
    // The tables must already have been created.
    const auto open = [&](lx::dbase::Table& t, const char* suffix) {
        t.open(dir + "/0042_" + QString::fromLatin1(suffix) + ".DBF", lx::dbase::OpenMode::Exclusive);
    };
    {
        lx::dbase::Table t;
        open(t, "Foto");
        for (int i = 0; i < photos; ++i) {
            t.append();
            t.setString("CIM", title(i));
            // Seven digits with leading zeros, so photo 42 gets "0000042".
            t.setString("FOTOAZ", QString("%1").arg(i, 7, 10, QChar('0')));
            t.setString("TIP", "Tájkép");
            t.setString("TEMA", "Víz");
            t.setString("OSZTALYZ", QString::number(i % 10));
            t.setString("AR", "12500");
            t.setString("KESZITETT", "Kovács Ödön");
            t.setString("KDATTIME", "2024.05.01 19:42:10");
            t.setString("TAROLDAT", "2024.05.02");
            t.setString("KAMERA", "D700");
            t.setString("OPTIKA", "AF-S 24-70");
            t.setString("FOKTAV", "35 mm");
            t.setString("ZARIDO", "1/250 s");
            t.setString("REKESZ", "f/8,0");
            t.setString("ISO", "200");
            t.setString("MAKRO", i % 2 ? "True" : "False");
            t.setString("SOROZAT", "False");
            t.setString("SZELESS", "4256");
            t.setString("MAGASS", "2832");
            t.setString("EFNEV", QString("DSC_%1.NEF").arg(i, 6, 10, QChar('0')));
            t.setString("EFHELY", "/home/foto/2024/balaton");
            t.setString("EFDT", "Fixed");
            t.setString("EFMERET", "12874211");
            // Memo texts carry CRLF line ends, three lines here, so the export has multi-line
            // fields to deal with.
            t.setString("ALTLEIR", "Naplemente a tihanyi révnél.\r\nA nap épp a hegyek mögé bukott.\r\nSzélcsend.\r\n");
            t.setString("HWLEIR",
                        "Állványról, távkioldóval, tükörfelcsapással készült, polárszűrő és fokozatos szürkeszűrő "
                        "együttes használatával.\r\n");
            t.setString("MULEIR", "Modell nélkül.\r\nÜgynökség: nincs.\r\n");
            t.post();
        }
    }
    // One detail table: its file suffix, its rows per photo, and a function that fills the columns
    // other than CIM for row k, counted from 0.
    struct Detail {
        const char* table;
        int rows;
        std::function<void(lx::dbase::Table&, int)> set;
    };
    // The row counts add up to 3 + 5 + 2 + 10 = 20 per photo, the number main prints; 100,000
    // photos make 2,000,000 detail rows.
    const Detail details[] = {
        {"Foto_kateg", 3, [](lx::dbase::Table& t, int k) { t.setString("KAT", QString("Kategória %1").arg(k)); }},
        {"Foto_kszo", 5, [](lx::dbase::Table& t, int k) { t.setString("KSZO", QString("kulcsszó %1").arg(k)); }},
        {"Foto_hvilleszk", 2,
         [](lx::dbase::Table& t, int k) {
             t.setString("NEV", k ? "SB-800" : "Derítőlap");
             t.setString("EA", "bal oldalt");
         }},
        {"Foto_eexifiptc", 10,
         [](lx::dbase::Table& t, int k) {
             t.setString("AZON", QString("MakerNote tétel %1").arg(k));
             t.setString("ERTEK", QString("érték %1, 0,5 EV").arg(k));
         }},
    };
    for (const Detail& d : details) {
        lx::dbase::Table t;
        open(t, d.table);
        for (int i = 0; i < photos; ++i) {
            // The rows of one photo are written next to each other, in the same photo order as the
            // main table.
            for (int k = 0; k < d.rows; ++k) {
                t.append();
                t.setString("CIM", title(i));
                d.set(t, k);
                t.post();
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, since Qt picks its platform plugin there;
    // offscreen lets the window run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An argument that is not a number yields 0 photos.
    const int photos = argc > 1 ? QString(argv[1]).toInt() : 100000;
    // Qt replaces the XXXXXX with a unique suffix and deletes the directory when tmp is destroyed.
    // Being declared before data and the window, tmp outlives both.
    QTemporaryDir tmp(argc > 2 ? QString(argv[2]) + "/bench_exports_XXXXXX"
                               : QDir::tempPath() + "/bench_exports_XXXXXX");
    const QString dir = tmp.path();
    QElapsedTimer t;
    t.start();
    lx::data::makeDataDirectory(dir);
    fill(dir, photos);
    std::printf("album of %d photos with 20 detail rows each made in %.1f s\n", photos, t.nsecsElapsed() / 1e9);

    lx::data::TDataModule2 data(dir);
    if (!data.SwitchAlbum("0042", "Próba")) return 1;
    const lx::maintenance::ExportLayout& layout = *lx::maintenance::exportLayout(lx::names::TForm69);
    // Called ahead of the clocks, so whatever its first use costs is not charged to the first
    // export.
    lx::maintenance::MemoMeasure::instance();
    const QList<lx::Table*> read = {data.tbl_Foto, data.tbl_Foto_kateg, data.tbl_Foto_kszo, data.tbl_Foto_hvilleszk,
                                    data.tbl_Foto_eexifiptc};
    // The individual scan times are dropped because leastSeconds times the whole pass over the
    // five tables.
    const auto scanAll = [&] {
        for (lx::Table* table : read) lx::bench::scanSeconds(table->tableName(), {"CIM"});
    };
    // An untimed pass first, so that the timed scans and the exports find the files already read
    // once.
    scanAll();
    const double floor = lx::bench::leastSeconds(3, scanAll);

    const auto run = [&](lx::maintenance::ExportType type, const char* name) {
        const QString path = dir + "/" + name;
        QElapsedTimer clock;
        clock.start();
        lx::maintenance::writeExport(data, layout, type, path);
        const double s = clock.nsecsElapsed() / 1e9;
        // Size is taken after the clock has stopped, in units of 1,000,000 bytes: 50 MB written in
        // 4 s gives 12.5 MB/s.
        const double mb = QFileInfo(path).size() / 1e6;
        lx::bench::figure(QString("export %1").arg(name), s, "s", "floor", floor,
                          QString("%1 photos/s, %2 MB, %3 MB/s")
                              .arg(photos / s, 0, 'f', 0)
                              .arg(mb, 0, 'f', 1)
                              .arg(mb / s, 0, 'f', 1));
    };
    run(lx::maintenance::ExportType::Csv, "fotok.csv");
    run(lx::maintenance::ExportType::Text, "fotok.txt");

    // The same CSV run from the window, with its count, percentage and bar.
    lx::maintenance::ExportWindow w(data, nullptr, layout);
    w.show();
    // The click handler takes no arguments, so target path and file type are put in the labels
    // before it is called.
    w.Label6->setText(dir + "/ablak.csv");
    w.Label8->setText(lx::maintenance::kCsvType);
    QElapsedTimer clock;
    clock.start();
    // Called directly rather than through an event, so the clock is read once the handler has
    // returned.
    w.BitBtn2Click();
    const double s = clock.nsecsElapsed() / 1e9;
    lx::bench::figure("export window, CSV", s, "s", "floor", floor,
                      QString("%1 photos/s, %2 shown").arg(photos / s, 0, 'f', 0).arg(w.Label12->text()));
    return 0;
}
