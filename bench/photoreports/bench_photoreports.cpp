// Speed and memory of the photo lists on one album: the file-data list TQuickReport136 (a thumbnail
// per photo) and the general list TQuickReport132 (3 categories and 5 keywords per photo) are
// prepared, shown in the preview offscreen on their first and last page, and written to PDF.
//
//   bench_photoreports [photos] [work directory] [136|132: only that list]
//
// Every photo has a 169-pixel JPEG thumbnail (hard links to 16 different files). Peak memory is
// the process's peak resident size so far (getrusage), printed after each step.

#include "bench/support/benchalbum.h"
#include "data/album.h"
#include "data/datadir.h"
#include "data/datamodule.h"
#include "platform/dataset/table.h"
#include "platform/dbase/table.h"
#include "platform/report/preview.h"
#include "stats/photoreports.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>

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
            t.setString("TIP", "Tájkép");
            t.setString("TEMA", "Víz");
            t.setString("KESZITETT", "Kiss Ödön");
            t.setString("KDATTIME", "2024.05.01 10:00");
            t.setString("EFNEV", QString("dsc_%1.jpg").arg(i));
            t.setString("EFHELY", "/media/kártya/DCIM");
            t.setString("EFMERET", QString::number(100000 + i));
            t.setString("EFDT", "Fixed");
            t.setMemo("ALTLEIR", QString("Leírás a(z) %1. képhez, két sor.\r\nMásodik sor.").arg(i));
            t.post();
        }
    }
    const auto detail = [&](const QString& file, const char* field, int perPhoto) {
        lx::dbase::Table t;
        t.open(dir + "/" + file);
        for (int i = 0; i < photos; ++i)
            for (int k = 0; k < perPhoto; ++k) {
                t.append();
                t.setString("CIM", lx::bench::photoTitle(i));
                t.setString(field, QString("Érték %1").arg((i + k) % 97));
                t.post();
            }
    };
    detail("0042_Foto_kateg.dbf", "KAT", 3);
    detail("0042_Foto_kszo.dbf", "KSZO", 5);

    // 16 thumbnails of 169 x 127 pixels; each photo's file is a hard link to one of them.
    for (int s = 0; s < 16; ++s) {
        QImage img(169, 127, QImage::Format_RGB32);
        QPainter p(&img);
        p.fillRect(img.rect(), QColor::fromHsv(s * 22, 200, 220));
        p.drawEllipse(20 + s, 10, 100, 100);
        p.end();
        img.save(dir + QString("/thumb%1.jpg").arg(s), "JPG", 90);
    }
    for (int i = 0; i < photos; ++i)
        std::filesystem::create_hard_link((dir + QString("/thumb%1.jpg").arg(i % 16)).toStdString(),
                                          (dir + QString("/0042/%1_s.jpg").arg(i, 7, 10, QChar('0'))).toStdString());
    lx::bench::addAlbumRow(dir, photos);
}

double seconds(QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

void run(lx::report::Report& report, const QString& name, const QString& pdf) {
    QElapsedTimer t;
    t.start();
    const lx::report::Document& doc = report.prepare();
    const double prepare = seconds(t);
    std::printf("%s  prepare       %7.2f s   %5d pages   %7.0f pages/s (aim 200)   peak %6.0f MB\n", qPrintable(name),
                prepare, doc.pageCount(), doc.pageCount() / prepare, lx::bench::peakMb());

    t.restart();
    {
        lx::report::ReportPreview preview(doc);
        preview.show();
        QApplication::processEvents();
        const double first = seconds(t);
        std::printf("%s  preview page 1 %6.2f s   (aim 1 s)   peak %6.0f MB\n", qPrintable(name), first,
                    lx::bench::peakMb());
        t.restart();
        preview.setCurrentPage(preview.pageCount());
        QApplication::processEvents();
        std::printf("%s  preview last   %6.2f s   (page %d)   peak %6.0f MB\n", qPrintable(name), seconds(t),
                    preview.currentPage(), lx::bench::peakMb());
        preview.close();
    }
    t.restart();
    QString error;
    const bool ok = report.exportPdf(pdf, &error);
    std::printf("%s  PDF            %6.2f s   %s %.1f MB   peak %6.0f MB\n", qPrintable(name), seconds(t),
                ok ? "written" : qPrintable(error), QFileInfo(pdf).size() / 1e6, lx::bench::peakMb());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int photos = argc > 1 ? QString(argv[1]).toInt() : 10000;
    QTemporaryDir tmp(argc > 2 ? QString(argv[2]) + "/bench_photoreports_XXXXXX"
                               : QDir::tempPath() + "/bench_photoreports_XXXXXX");
    const QString dir = tmp.path();
    QElapsedTimer setup;
    setup.start();
    lx::data::makeDataDirectory(dir);
    fill(dir, photos);
    std::printf("album of %d photos made in %.1f s   peak %.0f MB\n", photos, seconds(setup), lx::bench::peakMb());

    TDataModule2 data(dir);
    data.state().DataDir = dir;
    data.tbl_Album->setIndexName("NEV");
    if (!data.SwitchAlbum("0042", "Próba")) return 1;
    int afterScrollLoads = 0;
    QObject::connect(&data, &TDataModule2::thumbnailChanged,
                     [&](const QString&, const QImage&) { ++afterScrollLoads; });

    const QString only = argc > 3 ? QString(argv[3]) : QString();
    if (only.isEmpty() || only == "136") {
        TQuickReport136 fileList(&data);
        data.state().FileReportOn = 1;
        run(fileList, "TQuickReport136", dir + "/136.pdf");
        data.state().FileReportOn = 0;
        std::printf("TQuickReport136  thumbnails loaded by moves of the photo table: %d\n", afterScrollLoads);
    }
    if (only.isEmpty() || only == "132") {
        TQuickReport132 general(&data);
        run(general, "TQuickReport132", dir + "/132.pdf");
    }
    return 0;
}
