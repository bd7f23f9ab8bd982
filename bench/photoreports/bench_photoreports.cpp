// Speed and memory of the photo lists on one album: the file-data list TQuickReport136 (a thumbnail
// per photo) and the general list TQuickReport132 (3 categories and 5 keywords per photo) are
// prepared, shown in the preview offscreen on their first and last page, and written to PDF.
//
//   bench_photoreports [photos] [work directory] [136|132: only that list]
//
// Every photo has a 169-pixel JPEG thumbnail (hard links to 16 different files). The album is made by
// a child process. Figures one a line (bench/support/benchfigure.h), named list136.* and list132.*; peak
// memory is the process's peak resident size so far (getrusage), printed after each step.

#include "bench/support/benchalbum.h"
#include "bench/support/benchfigure.h"
#include "bench/support/setupchild.h"
#include "data/album.h"
#include "data/datadir.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "platform/dataset/table.h"
#include "platform/dbase/table.h"
#include "platform/report/preview.h"
#include "reports/photoreports.h"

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

using lx::bench::figure;
using lx::bench::peakMb;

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
    const auto fig = [&](const char* what, double value, const char* unit, double aim = 0) {
        const QByteArray full = (name + "." + what).toUtf8();
        if (aim > 0)
            figure(full.constData(), value, unit, "aim", aim);
        else
            figure(full.constData(), value, unit);
    };
    QElapsedTimer t;
    t.start();
    const lx::report::Document& doc = report.prepare();
    const double prepare = seconds(t);
    const int pages = doc.pageCount();
    fig("pages", pages, "pages");
    fig("prepare", prepare, "s");
    fig("prepare_rate", pages / prepare, "pages/s", 200);
    fig("prepare_peak", peakMb(), "MB", 400);
    fig("page_file", doc.pages.fileName().isEmpty() ? 0 : QFileInfo(doc.pages.fileName()).size() / 1e6, "MB");

    t.restart();
    {
        lx::report::ReportPreview preview(doc);
        preview.show();
        QApplication::processEvents();
        preview.grab();
        fig("preview_first", seconds(t), "s", 1);
        t.restart();
        preview.setCurrentPage(preview.pageCount());
        QApplication::processEvents();
        preview.grab();
        fig("preview_last", seconds(t), "s", 1);
        if (preview.currentPage() != pages)
            std::printf("# %s: preview ended on page %d\n", qPrintable(name), preview.currentPage());
        fig("preview_peak", peakMb(), "MB", 400);
        preview.close();
    }
    t.restart();
    QString error;
    if (!report.exportPdf(pdf, &error)) std::printf("# %s: PDF failed: %s\n", qPrintable(name), qPrintable(error));
    const double written = seconds(t);
    fig("pdf", written, "s");
    fig("pdf_rate", pages / written, "pages/s");
    fig("pdf_size", QFileInfo(pdf).size() / 1e6, "MB");
    fig("peak", peakMb(), "MB", 400);
    QFile::remove(pdf);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (lx::bench::isSetUpChild(argc, argv)) {  // --set-up <photos> <work directory>
        const QString dir = QString::fromLocal8Bit(argv[3]);
        lx::data::makeDataDirectory(dir);
        fill(dir, QString(argv[2]).toInt());
        return 0;
    }
    const int photos = argc > 1 ? QString(argv[1]).toInt() : 10000;
    QTemporaryDir tmp(argc > 2 ? QString(argv[2]) + "/bench_photoreports_XXXXXX"
                               : QDir::tempPath() + "/bench_photoreports_XXXXXX");
    const QString dir = tmp.path();
    QElapsedTimer setup;
    setup.start();
    if (!lx::bench::setUpInChild({QString::number(photos), dir})) {
        std::printf("# the album could not be made\n");
        return 1;
    }
    std::printf("# album of %d photos made in %.1f s by a child process\n", photos, seconds(setup));

    TDataModule2 data(dir);
    data.state().DataDir = dir;
    data.tbl_Album->setIndexName("NEV");
    if (!data.SwitchAlbum("0042", "Próba")) return 1;
    // What the table engine needs to open the album, apart from the pages.
    figure("album_open_peak", peakMb(), "MB");
    int afterScrollLoads = 0;
    QObject::connect(&data, &TDataModule2::thumbnailChanged,
                     [&](const QString&, const QImage&) { ++afterScrollLoads; });

    const QString only = argc > 3 ? QString(argv[3]) : QString();
    if (only.isEmpty() || only == "136") {
        TQuickReport136 fileList(&data);
        data.state().FileReportOn = 1;
        run(fileList, "list136", dir + "/136.pdf");
        data.state().FileReportOn = 0;
        figure("list136.thumbnails_loaded_by_moves", afterScrollLoads, "loads");
    }
    if (only.isEmpty() || only == "132") {
        TQuickReport132 general(&data);
        run(general, "list132", dir + "/132.pdf");
    }
    return 0;
}
