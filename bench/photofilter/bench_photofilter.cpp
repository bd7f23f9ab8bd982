// Speed of the photo filters and the title search on one album of 100,000 photos with 500,000
// detail rows (two keywords, two categories and one lighting device per photo), with the photo
// record view TForm122 and the photo table view TForm130 showing:
//   - the general filter TForm140 with two conditions: "Beállít" (text set, filter on, both count
//     labels written);
//   - a detail-filter run of TForm141 with two rows under "És" and under "Vagy" (old marks blanked,
//     about 10% of the photos marked, filter on), with the thumbnails the views load meanwhile;
//   - a keystroke in the title search TForm88 (cursor moved, grid repainted), with the most records
//     one keystroke reads one by one.
//
//   bench_photofilter [photos] [work directory]
//
// Every photo has a thumbnail: hard links to one small JPEG. Each figure is printed with its floor
// measured in the same run: one block-wise scan of the tables the step has to read (the photo table
// for the general filter, the clearing and the search; the two detail tables of a detail-filter run).

#include "bench/support/benchalbum.h"
#include "bench/support/benchscan.h"
#include "browse/detailfilter.h"
#include "browse/generalfilter.h"
#include "browse/photosearches.h"
#include "browse/windows.h"
#include "data/album.h"
#include "data/datadir.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "data/photofiles.h"
#include "forms/windowregistry.h"
#include "platform/dataset/table.h"
#include "platform/dbase/dbffile.h"
#include "platform/dbase/table.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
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
            t.setString("CIM", lx::bench::photoTitle(i));
            t.setString("FOTOAZ", QString("%1").arg(i, 7, 10, QChar('0')));
            t.setString("KAMERA", i % 4 == 0 ? "Nikon D70" : "Canon EOS");
            t.setString("OSZTALYZ", QString::number(i % 10));
            t.setString("TIP", "Tájkép");
            if (i % 10 == 5) t.setString("SZTMP", "X");  // marks of an earlier run
            t.post();
        }
    }
    {
        lx::dbase::Table k, c, h;
        k.open(dir + "/0042_Foto_kszo.DBF");
        c.open(dir + "/0042_Foto_kateg.DBF");
        h.open(dir + "/0042_Foto_hvilleszk.DBF");
        for (int i = 0; i < photos; ++i) {
            for (int j = 0; j < 2; ++j) {
                k.append();
                k.setString("CIM", lx::bench::photoTitle(i));
                k.setString("KSZO", QString("kw%1").arg(j == 0 ? i % 10 : 10 + (i / 10) % 10));
                k.post();
                c.append();
                c.setString("CIM", lx::bench::photoTitle(i));
                c.setString("KAT", QString("kat%1").arg(j == 0 ? i % 5 : 5 + (i / 5) % 4));
                c.post();
            }
            h.append();
            h.setString("CIM", lx::bench::photoTitle(i));
            h.setString("NEV", QString("lamp%1").arg(i % 100));
            h.post();
        }
    }
    QImage thumb(160, 120, QImage::Format_RGB32);
    thumb.fill(Qt::darkGreen);
    lx::bench::linkThumbnails(dir, photos, thumb);
    lx::bench::addAlbumRow(dir, photos);
}

double seconds(QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

void setRow(TForm141& w, int row, const char* caption, const char* op, const char* value) {
    w.captionCombo(row)->setEditText(QString::fromUtf8(caption));
    w.operatorCombo(row)->setEditText(QString::fromUtf8(op));
    w.valueEdit(row)->setText(QString::fromUtf8(value));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int photos = argc > 1 ? QString(argv[1]).toInt() : 100000;
    QTemporaryDir tmp(argc > 2 ? QString(argv[2]) + "/bench_photofilter_XXXXXX"
                               : QDir::tempPath() + "/bench_photofilter_XXXXXX");
    const QString dir = tmp.path();
    QElapsedTimer setup;
    setup.start();
    lx::data::makeDataDirectory(dir);
    fill(dir, photos);
    std::printf("album of %d photos and %d detail rows made in %.1f s\n", photos, photos * 5, seconds(setup));

    TDataModule2 data(dir);
    data.state().DataDir = dir;
    data.tbl_Album->setIndexName("NEV");
    if (!data.SwitchAlbum("0042", "Próba")) return 1;
    auto& registry = lx::forms::WindowRegistry::instance();
    registry.setContext(&data, nullptr);
    lx::browse::registerWindows(registry);
    QWidget* record = registry.window(lx::names::TForm122);
    QWidget* table = registry.window(lx::names::TForm130);
    auto* recordCount = record->findChild<QLabel*>("Label2");
    auto* tableCount = table->findChild<QLabel*>("Label10");
    int thumbnails = 0;
    QObject::connect(&data, &TDataModule2::thumbnailChanged, [&](const QString&, const QImage&) { ++thumbnails; });
    auto* general = qobject_cast<TForm140*>(registry.window(lx::names::TForm140));
    auto* detail = qobject_cast<TForm141*>(registry.window(lx::names::TForm141));
    auto* search = qobject_cast<lx::browse::PhotoSearchWindow*>(registry.window(lx::names::TForm88));
    const auto markedInFile = [&] {
        qint64 n = 0;
        for (const auto& p : lx::data::photoMarks(data)) n += p.mark == "X";
        return n;
    };
    QElapsedTimer t;
    // The floors: one block-wise scan of each table, the least of three after one that warms the cache.
    const auto floorOf = [](const QList<QPair<QString, QStringList>>& scans) {
        for (const auto& [file, fields] : scans) lx::bench::scanSeconds(file, fields);
        return lx::bench::leastSeconds(3, [&] {
            for (const auto& [file, fields] : scans) lx::bench::scanSeconds(file, fields);
        });
    };
    const QString kszo = data.tbl_Foto_kszo->tableName();
    const double photoScan = floorOf({{data.tbl_Foto->tableName(), {"CIM", "KAMERA", "SZTMP"}}});
    const double andScan = floorOf({{kszo, {"CIM", "KSZO"}}, {data.tbl_Foto_kateg->tableName(), {"CIM", "KAT"}}});
    const double orScan = floorOf({{kszo, {"CIM", "KSZO"}}, {data.tbl_Foto_hvilleszk->tableName(), {"CIM", "NEV"}}});

    for (const bool tableView : {false, true}) {
        const QString views = tableView ? QStringLiteral(" (TForm122, TForm130)") : QStringLiteral(" (TForm122)");
        record->show();
        table->setVisible(tableView);
        QApplication::processEvents();
        // Marks of an earlier run on every tenth photo (not those the runs below mark).
        {
            lx::data::PhotoTableBatch batch(data);
            const auto photos = lx::data::photoMarks(data);
            QVector<lx::Bookmark> earlier;
            for (int i = 5; i < photos.size(); i += 10) earlier << photos[i].record;
            lx::data::writePhotoMarks(data, earlier, "X");
        }

        // ---- general filter ---------------------------------------------------------------------
        general->show();
        general->fieldCombo(0)->setEditText("Kamera");
        general->operatorCombo(0)->setEditText("=");
        general->valueEdit(0)->setText("Nikon D70");
        general->connectiveCombo(0)->setEditText("And");
        general->fieldCombo(1)->setEditText(QString::fromUtf8("Osztályzat"));
        general->operatorCombo(1)->setEditText(">=");
        general->valueEdit(1)->setText("7");
        general->BuildFilterExpression();
        general->RadioButton1->setChecked(true);
        t.restart();
        general->BitBtn2Click();
        const double generalOn = seconds(t);
        QApplication::processEvents();
        lx::bench::figure("general filter on" + views, generalOn, "s", "floor", photoScan,
                          QString("aim 0.3 s; %1; counts %2 / %3")
                              .arg(data.tbl_Foto->filter(), recordCount->text(), tableCount->text()));
        general->RadioButton2->setChecked(true);
        t.restart();
        general->BitBtn2Click();
        lx::bench::figure("general filter off" + views, seconds(t), "s", "floor", photoScan,
                          QString("counts %1 / %2").arg(recordCount->text(), tableCount->text()));
        general->close();

        // ---- detail-data filter -----------------------------------------------------------------
        struct Run {
            const char* name;
            bool all;
            const char* caption2;
            const char* value2;
        };
        const Run runs[] = {{"detail filter run, És", true, "Kategória", "kat0"},
                            {"detail filter run, Vagy", false, "H. világítási eszköz", "lamp7"}};
        for (const Run& r : runs) {
            // The second run starts with the first run's marks in the table (as after a restart of
            // the program, when OtherFilterOn is 0 again), so that only the marks that differ are
            // written; the first run blanks the 10% old marks and writes 10% new ones.
            data.state().OtherFilterOn = 0;
            detail->close();
            detail->show();
            setRow(*detail, 0, "Kulcsszó", "=", "kw0");
            setRow(*detail, 1, r.caption2, "=", r.value2);
            (r.all ? detail->RadioButton1 : detail->RadioButton2)->setChecked(true);
            detail->BuildOtherFilterPreview();
            const qint64 before = markedInFile();
            const int thumbnailsBefore = thumbnails;
            t.restart();
            detail->BitBtn2Click();
            const double run = seconds(t);
            QApplication::processEvents();
            lx::bench::figure(QString::fromUtf8(r.name) + views, run, "s", "floor", r.all ? andScan : orScan,
                              QString("aim 2 x the floor; old marks %1, marked %2, counts %3 / %4, %5 thumbnail loads")
                                  .arg(before)
                                  .arg(detail->Label2->text(), recordCount->text(), tableCount->text())
                                  .arg(thumbnails - thumbnailsBefore));
        }
        t.restart();
        detail->BitBtn3Click();  // "Alaphelyzet": the one clearing
        lx::bench::figure("detail filter cleared" + views, seconds(t), "s", "floor", photoScan,
                          QString("counts %1 / %2").arg(recordCount->text(), tableCount->text()));
        detail->close();
        data.tbl_Foto->first();

        // ---- title search -----------------------------------------------------------------------
        search->show();
        QApplication::processEvents();
        search->Edit1->setFocus();
        search->Edit1->clear();
        QApplication::processEvents();
        QVector<double> keys;
        quint64 mostReads = 0;  // records read one by one by a keystroke
        const auto key = [&](auto press) {
            const quint64 readsBefore = lx::dbase::detail::DbfFile::singleReads();
            t.restart();
            press();
            QApplication::processEvents();
            search->DBGrid1->viewport()->repaint();
            keys << seconds(t);
            mostReads = std::max<quint64>(mostReads, lx::dbase::detail::DbfFile::singleReads() - readsBefore);
        };
        for (const QChar c : QString::fromUtf8("Kép 07351"))
            key([&] { QTest::sendKeyEvent(QTest::Click, search->Edit1, Qt::Key_unknown, QString(c), Qt::NoModifier); });
        const QString found = data.tbl_Foto->fieldByName("CIM").asString();
        for (int i = 0; i < 4; ++i) key([&] { QTest::keyClick(search->Edit1, Qt::Key_Backspace); });
        std::sort(keys.begin(), keys.end());
        double sum = 0;
        for (double k : keys) sum += k;
        lx::bench::figure("title search keystroke, slowest" + views, keys.last(), "s", "floor", photoScan,
                          QString("aim 0.05 s; of %1, mean %2 s; found %3; at most %4 records read one by one")
                              .arg(keys.size())
                              .arg(sum / keys.size(), 0, 'f', 4)
                              .arg(found)
                              .arg(mostReads));
        search->BitBtn1Click();
    }
    registry.reset();
    return 0;
}
