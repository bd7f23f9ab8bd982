// Speed and memory of a long list report: one page per record, each with a few text lines, a
// memo box and a 169-pixel JPEG thumbnail loaded in the detail band's per-record hook.
//
//   bench_report [records] [work directory] [image|file]
//
// "image" hands each thumbnail to the picture box as a decoded picture, "file" as its file (the
// default). Prints, one figure a line (bench/support/benchfigure.h): pages per second prepared and
// written to PDF, the size of the temporary page file, the time the preview needs for its first page
// and for its last page, and the peak resident memory (getrusage) after each step. The records and
// thumbnails are made by a child process.

#include "bench/support/benchalbum.h"
#include "bench/support/benchfigure.h"
#include "bench/support/setupchild.h"
#include "platform/dataset/table.h"
#include "platform/dbase/structure.h"
#include "platform/dbase/table.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using lx::bench::figure;
using lx::bench::peakMb;

QString thumbName(const QString& dir, int i) { return dir + QString("/%1_s.jpg").arg(i, 7, 10, QChar('0')); }

// A 169-pixel thumbnail per record, each with its own number drawn in, like a real album's.
void makeThumbnails(const QString& dir, int count) {
    QImage base(QStringLiteral(LUMIDEX_FIXTURES_DIR "/photos/landscape_6.jpg"));
    if (base.isNull()) {
        base = QImage(640, 480, QImage::Format_RGB32);
        base.fill(qRgb(90, 140, 60));
    }
    base = base.scaled(169, 169, Qt::KeepAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        QImage img = base.copy();
        QPainter p(&img);
        p.setPen(Qt::white);
        p.drawText(img.rect(), Qt::AlignCenter, QString::number(i));
        p.end();
        img.save(thumbName(dir, i), "JPG", 85);
    }
}

void makeTable(const QString& path, int records) {
    using lx::dbase::FieldDef;
    lx::dbase::createTable(path,
                           {{FieldDef::text("CIM", 40), FieldDef::text("FOTOAZ", 7), FieldDef::text("TEMA", 30),
                             FieldDef::text("EFNEV", 60), FieldDef::memo("LEIRAS")}},
                           true);
    lx::dbase::Table t;
    t.open(path);
    for (int i = 0; i < records; ++i) {
        t.append();
        t.setString("CIM", QString("Kép %1").arg(i, 6, 10, QChar('0')));
        t.setString("FOTOAZ", QString("%1").arg(i, 7, 10, QChar('0')));
        t.setString("TEMA", QString("Téma %1").arg(i % 40));
        t.setString("EFNEV", QString("DSC_%1.JPG").arg(i, 5, 10, QChar('0')));
        t.setMemo("LEIRAS", QString("Leírás a(z) %1. képhez.\r\nMásodik sor: tájkép, délutáni fény.\r\n"
                                    "Harmadik sor árvíztűrő tükörfúrógéppel.\r\n")
                                .arg(i));
        t.post();
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (lx::bench::isSetUpChild(argc, argv)) {  // --set-up <records> <work directory>
        const int records = QString(argv[2]).toInt();
        const QString dir = QString::fromLocal8Bit(argv[3]);
        makeThumbnails(dir, records);
        makeTable(dir + "/foto.dbf", records);
        return 0;
    }
    const int records = argc > 1 ? QString(argv[1]).toInt() : 10000;
    QTemporaryDir tmp(argc > 2 ? QString(argv[2]) + "/bench_report_XXXXXX" : QDir::tempPath() + "/bench_report_XXXXXX");
    const bool asImage = argc > 3 && QString(argv[3]) == "image";
    const QString dir = tmp.path();
    // LUMIDEX_BENCH_KEEP=1 keeps the work directory with the PDF file for a look.
    if (qEnvironmentVariableIsSet("LUMIDEX_BENCH_KEEP")) {
        tmp.setAutoRemove(false);
        std::printf("# work directory: %s\n", qPrintable(dir));
    }

    QElapsedTimer t;
    t.start();
    if (!lx::bench::setUpInChild({QString::number(records), dir})) {
        std::printf("# the records could not be made\n");
        return 1;
    }
    std::printf("# %d records and thumbnails made in %.1f s by a child process\n", records, t.nsecsElapsed() / 1e9);

    using namespace lx::report;
    lx::Table table;
    table.setTableName(dir + "/foto.dbf");
    table.open();
    // What the table engine needs to open the table, apart from the pages.
    figure("report.table_open_peak", peakMb(), "MB");

    Report report;
    report.setReportTitle("Fájl adatok");
    report.setDataSet(&table);
    report.addPageHeader(11.4)->addLabel("QRLabel1", {2.1, 2.1, 185.2, 6.5}, "Fotó Adatok Listája",
                                         ReportFont::arial(14, true, false, true), Qt::AlignHCenter | Qt::AlignTop);
    Band* d = report.addDetail(254);
    const char* fields[][2] = {{"Cím:", "CIM"}, {"Azonosító:", "FOTOAZ"}, {"Téma:", "TEMA"}, {"Fájl név:", "EFNEV"}};
    double y = 2.1;
    for (auto [caption, field] : fields) {
        d->addLabel(QString("cap") + field, {2.1, y, 30, 5}, caption, ReportFont::arial(10, true));
        d->addField(field, {35, y, 100, 5}, &table, field, ReportFont::arial(10));
        y += 6.35;
    }
    d->addRichText("QRDBRichText1", {2.1, y + 6.35, 129.4, 60}, &table, "LEIRAS", ReportFont::arial(10));
    Picture* thumb = d->addPicture("QRImage1", {140, y + 6.35, 47.6, 47.6}, true);
    d->setBeforePrint([&](Band&) {
        const QString path = thumbName(dir, table.fieldByName("FOTOAZ").asString().toInt());
        if (asImage)
            thumb->setPicture(QImage(path));
        else
            thumb->setPictureFile(path);
    });
    Band* f = report.addPageFooter(10.6);
    f->addSysData("QRSysData1", {2.1, 2.1, 60, 4.5}, SysDataKind::DateTime, ReportFont::arial(9, true, true));
    f->addSysData("QRSysData2", {150, 2.1, 25, 4.5}, SysDataKind::PageNumber, ReportFont::arial(9, true, true),
                  Qt::AlignRight | Qt::AlignTop);

    t.restart();
    const Document& doc = report.prepare();
    const double prepared = t.nsecsElapsed() / 1e9;
    const int pages = doc.pageCount();
    figure("report.pages", pages, "pages");
    figure("report.prepare", prepared, "s");
    figure("report.prepare_rate", pages / prepared, "pages/s", "aim", 200);
    figure("report.prepare_peak", peakMb(), "MB", "aim", 400);
    figure("report.page_file", doc.pages.fileName().isEmpty() ? 0 : QFileInfo(doc.pages.fileName()).size() / 1e6, "MB");

    t.restart();
    {
        ReportPreview preview(doc);
        preview.show();
        QApplication::processEvents();
        preview.grab();
        figure("report.preview_first", t.nsecsElapsed() / 1e9, "s", "aim", 1);
        t.restart();
        preview.setCurrentPage(preview.pageCount());
        QApplication::processEvents();
        preview.grab();
        figure("report.preview_last", t.nsecsElapsed() / 1e9, "s", "aim", 1);
        if (preview.currentPage() != pages) std::printf("# preview ended on page %d\n", preview.currentPage());
        figure("report.preview_peak", peakMb(), "MB", "aim", 400);
    }

    t.restart();
    const QString pdf = dir + "/list.pdf";
    QString error;
    if (!report.exportPdf(pdf, &error)) {
        std::printf("# PDF failed: %s\n", qPrintable(error));
        return 1;
    }
    const double written = t.nsecsElapsed() / 1e9;
    figure("report.pdf", written, "s");
    figure("report.pdf_rate", pages / written, "pages/s");
    figure("report.pdf_size", QFileInfo(pdf).size() / 1e6, "MB");
    figure("report.peak", peakMb(), "MB", "aim", 400);
    return 0;
}
