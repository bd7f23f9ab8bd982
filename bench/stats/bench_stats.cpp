// Speed of the statistics on one album: a field distribution, five range categories, the photo
// summary, the keyword distribution and the photo-file walk of the data-file information.
//
//   bench_stats [photos] [work directory]
//
// The album has 2 categories and 3 keywords per photo and a picture file per photo. Each figure is
// the least of three runs after one that warms the cache, each with its floor run in turn with it:
// one block-wise scan of the tables it reads.

#include "bench/support/benchalbum.h"
#include "bench/support/benchscan.h"
#include "data/album.h"
#include "data/datadir.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "platform/dataset/table.h"
#include "platform/dbase/table.h"
#include "stats/datafileinfo.h"
#include "stats/detaildistributions.h"
#include "stats/distributions.h"
#include "stats/ranges.h"
#include "stats/summary.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Builds the album on disk in four steps: the photo rows, the category and keyword rows, one small
// file per photo, then the row in Album.dbf. The data directory must already exist, because the
// last step opens Album.dbf in it. All values derive from the photo number, so every run measures
// the same data.
void fill(const QString& dir, int photos) {
    lx::data::createAlbumTables(dir, "0042");
    QDir().mkpath(dir + "/0042");
    const char* types[] = {"Tájkép", "Portré", "Makró", "Épület", "Állat"};
    const char* drives[] = {"Fixed", "Removable", "Remote", "CDROM"};
    {
        lx::dbase::Table t;
        t.open(dir + "/0042_Foto.DBF");
        for (int i = 0; i < photos; ++i) {
            t.append();
            t.setString("CIM", QString("Kép %1").arg(i, 6, 10, QChar('0')));
            t.setString("FOTOAZ", QString("%1").arg(i, 7, 10, QChar('0')));
            // The remainders fix how many distinct values each field has and spread them evenly:
            // with 100000 photos each of the five types gets 20000.
            t.setString("TIP", types[i % 5]);
            t.setString("TEMA", QString("Téma %1").arg(i % 40));
            t.setString("OSZTALYZ", QString::number(i % 6));
            // Prices run from 0 to 999 and start again, so each price occurs 100 times in 100000
            // photos.
            t.setString("AR", QString::number(i % 1000));
            t.setString("FOKTAV", QString("%1,5 mm").arg(10 + i % 200));
            t.setString("ZARIDO", QString("1/%1").arg(1 + i % 4000));
            t.setString("SZELESS", QString::number(640 + i % 4000));
            t.setString("EFMERET", QString::number(100000 + i));
            t.setString("EFDT", drives[i % 4]);
            // Days stop at 28 so that the date exists in every month: photo 27 gets month 1 + 27 %
            // 12 = 4 and day 28, "2024.04.28 10:00".
            t.setString(
                "KDATTIME",
                QString("2024.%1.%2 10:00").arg(1 + i % 12, 2, 10, QChar('0')).arg(1 + i % 28, 2, 10, QChar('0')));
            t.post();
        }
    }
    // Writes `perPhoto` rows for each photo, tied to it by the same title in CIM. The values count
    // on through all rows and wrap at `distinct`: for keywords, photo 700 with k = 1 gets 2101 %
    // 2000, "Érték 101". Consecutive numbers keep the values of one photo different from each
    // other.
    auto detail = [&](const QString& file, const char* field, int perPhoto, int distinct) {
        lx::dbase::Table t;
        t.open(dir + "/" + file);
        for (int i = 0; i < photos; ++i)
            for (int k = 0; k < perPhoto; ++k) {
                t.append();
                t.setString("CIM", QString("Kép %1").arg(i, 6, 10, QChar('0')));
                t.setString(field, QString("Érték %1").arg((i * perPhoto + k) % distinct));
                t.post();
            }
    };
    detail("0042_Foto_kateg.dbf", "KAT", 2, 50);
    detail("0042_Foto_kszo.dbf", "KSZO", 3, 2000);
    for (int i = 0; i < photos; ++i) {
        // The name repeats the seven-digit FOTOAZ of the photo row. The content is 1000 bytes of
        // filler, not an image.
        QFile f(dir + QString("/0042/%1_s.jpg").arg(i, 7, 10, QChar('0')));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(1000, 'x'));
    }
    lx::bench::addAlbumRow(dir, photos);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the application object is made, so this must come first;
    // it lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int photos = argc > 1 ? QString(argv[1]).toInt() : 100000;
    // Declared before the data module, so it is destroyed after it: the tables go first, then the
    // directory with all its files is removed.
    QTemporaryDir tmp(argc > 2 ? QString(argv[2]) + "/bench_stats_XXXXXX" : QDir::tempPath() + "/bench_stats_XXXXXX");
    const QString dir = tmp.path();
    QElapsedTimer setup;
    setup.start();
    lx::data::makeDataDirectory(dir);
    fill(dir, photos);
    std::printf("album of %d photos made in %.1f s\n", photos, setup.nsecsElapsed() / 1e9);

    TDataModule2 data(dir);
    data.state().DataDir = dir;
    data.tbl_Album->setIndexName("NEV");
    // Without the album there is nothing to measure, so the program ends with 1 before any figure
    // is printed.
    if (!data.SwitchAlbum("0042", "Próba")) return 1;

    const QString foto = data.tbl_Foto->tableName();
    const QString kszo = data.tbl_Foto_kszo->tableName();
    const auto* kind = lx::stats::findDistributionKind(lx::names::TForm156);
    // Each figure with its floor, run in turns (the first of each warms the cache and is dropped);
    // the least of three of each.
    const auto pair = [](const std::function<void()>& ours, const std::function<void()>& floor) {
        ours();
        floor();
        double o = -1, f = -1;
        for (int i = 0; i < 3; ++i) {
            const double a = lx::bench::seconds(ours), b = lx::bench::seconds(floor);
            o = o < 0 ? a : std::min(o, a);
            f = f < 0 ? b : std::min(f, b);
        }
        return std::pair{o, f};
    };
    // The source file is looked up inside the lambda, so that lookup is part of the measured time.
    const auto [dist, distFloor] =
        pair([&] { lx::stats::fieldDistribution(lx::stats::distributionSourceFile(data, *kind), "TIP"); },
             [&] { lx::bench::scanSeconds(foto, {"TIP"}); });
    const auto* price = lx::stats::findRangeKind(lx::names::TForm173);
    // The first four ranges cover prices 0 to 999 without a gap; the fifth overlaps them all, so a
    // photo can belong to two ranges.
    const QList<lx::stats::RangeRow> rows = {
        {"0", "99"}, {"100", "299"}, {"300", "599"}, {"600", "999"}, {"50", "950"}};
    const auto [ranges, rangesFloor] =
        pair([&] { lx::stats::runRanges(data, *price, rows); }, [&] { lx::bench::scanSeconds(foto, {"TIP"}); });
    int repaints = 0;
    const auto [summary, summaryFloor] = pair(
        [&] {
            // Starting at -1 makes 0% count as a change too. The counter is set back in each run,
            // so the printed number is that of the last run, not a sum.
            int shown = -1;
            repaints = 0;
            lx::stats::albumSummary(data, [&](qint64 done, qint64 total) {
                // Whole percents, rounded down: 999 of 100000 is still 0, 1000 is 1.
                const int p = int(done * 100 / total);
                if (p != shown) {
                    shown = p;
                    ++repaints;
                }
            });
        },
        [&] { lx::bench::scanSeconds(foto, {"CIM"}); });
    const auto [keywords, keywordsFloor] =
        pair([&] { lx::stats::CountDetailValues(data, *lx::stats::findDetailKind(lx::names::TForm163)); },
             [&] {
                 lx::bench::scanSeconds(foto, {"CIM"});
                 lx::bench::scanSeconds(kszo, {"CIM", "KSZO"});
             });
    const auto [files, filesFloor] = pair([&] { lx::stats::photoFileTotals(data); },
                                          [&] {
                                              lx::bench::scanSeconds(foto, {"FOTOAZ"});
                                              qint64 bytes = 0;  // the album folder listed with sizes
                                              QDirIterator it(dir + "/0042", QDir::Files);
                                              while (it.hasNext()) {
                                                  it.next();
                                                  // Asking for the size makes the floor pay for each
                                                  // file's metadata, not just for its name.
                                                  bytes += it.fileInfo().size();
                                              }
                                          });

    // Printing waits until all timings are done, so no output falls between two measurements.
    lx::bench::figure("field distribution (TIP)", dist, "s", "floor", distFloor, "one scan of the photo table");
    lx::bench::figure("five ranges (AR)", ranges, "s", "floor", rangesFloor, "one scan of the photo table");
    lx::bench::figure("summary", summary, "s", "floor", summaryFloor,
                      QString("one scan of the photo table; %1 progress updates").arg(repaints));
    lx::bench::figure("keyword distribution", keywords, "s", "floor", keywordsFloor,
                      "one scan of the photo and keyword tables");
    lx::bench::figure("photo files (Adatgyűjtés)", files, "s", "floor", filesFloor,
                      "one scan of the photo table and a listing of the album folder");
    return 0;
}
