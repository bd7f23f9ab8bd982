// Group recording speed. Makes N JPEG photos of 12 megapixels from the fixture photos (each with the
// EXIF block of its fixture and an IPTC block of its own), an album of M photos, then records the N
// files through the group run and, in the same program, times the bare libjpeg-turbo decode of the
// same files. It also measures the longest time the user-interface thread was kept from its event
// loop during the run (a 5 ms timer; the question boxes are answered at once).
//
//   recording_bench [photos] [album photos]   (defaults 500 and 100000)

#include "bench/support/benchfigure.h"
#include "common/fileutil.h"
#include "common/ui/msgbox.h"
#include "data/album.h"
#include "data/datadir.h"
#include "data/datamodule.h"
#include "data/photofiles.h"
#include "platform/dbase/table.h"
#include "recording/grouprecording.h"
#include "recording/photorecorder.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

double ms(QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// The APP1 (Exif) segment of a JPEG file, marker included; empty when none.
QByteArray exifSegment(const QByteArray& jpeg) {
    int pos = 2;
    while (pos + 4 <= jpeg.size() && uchar(jpeg[pos]) == 0xFF) {
        const int marker = uchar(jpeg[pos + 1]);
        const int len = (uchar(jpeg[pos + 2]) << 8) | uchar(jpeg[pos + 3]);
        if (marker == 0xE1 && jpeg.mid(pos + 4, 4) == "Exif") return jpeg.mid(pos, len + 2);
        if (marker == 0xDA) break;
        pos += len + 2;
    }
    return {};
}

// An APP13 segment holding one IPTC block with an object name, a city and keywords.
QByteArray iptcSegment(const QString& title, int i) {
    QByteArray iptc;
    auto add = [&iptc](int tag, const QByteArray& v) {
        iptc += char(0x1C);
        iptc += char(2);
        iptc += char(tag);
        iptc += char(v.size() >> 8);
        iptc += char(v.size() & 0xFF);
        iptc += v;
    };
    add(5, title.toUtf8());
    add(90, QByteArray("Budapest"));
    add(25, QByteArray("tenger"));
    add(25, QByteArray("nyar") + QByteArray::number(i % 7));
    if (iptc.size() % 2) iptc += char(0);
    QByteArray res("8BIM\x04\x04\x00\x00", 8);
    const quint32 n = quint32(iptc.size());
    res += char(n >> 24);
    res += char(n >> 16);
    res += char(n >> 8);
    res += char(n);
    res += iptc;
    QByteArray body = QByteArray("Photoshop 3.0", 13) + char(0) + res;
    QByteArray seg("\xFF\xED", 2);
    const int len = body.size() + 2;
    seg += char(len >> 8);
    seg += char(len & 0xFF);
    return seg + body;
}

bool bareDecode(const QByteArray& bytes) {
    jpeg_decompress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    err.output_message = [](j_common_ptr) {};
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    if (jpeg_read_header(&c, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&c);
        return false;
    }
    jpeg_start_decompress(&c);
    std::vector<JSAMPLE> row(size_t(c.output_width) * c.output_components);
    while (c.output_scanline < c.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&c, &r, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int photos = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
    const int albumPhotos = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;

    QTemporaryDir tmp;
    const QString dataDir = tmp.filePath("data");
    const QString photoDir = tmp.filePath("photos");
    QDir().mkpath(dataDir);
    QDir().mkpath(photoDir);
    QElapsedTimer timer;

    // The photos: each fixture scaled to 4000 x 3000, with its EXIF block and an IPTC block of its own.
    timer.start();
    const QStringList fixtures{"Canon_DIGITAL_IXUS_400.jpg", "Nikon_COOLPIX_P1.jpg",   "DSCN0010.jpg",
                               "Fujifilm_FinePix_E500.jpg",  "Panasonic_DMC-FZ30.jpg", "olympus-c960.jpg"};
    std::vector<QByteArray> bodies, exifs;
    for (const QString& f : fixtures) {
        QFile in(QDir(LUMIDEX_FIXTURES_DIR).filePath("photos/" + f));
        if (!in.open(QIODevice::ReadOnly)) return 1;
        const QByteArray bytes = in.readAll();
        exifs.push_back(exifSegment(bytes));
        QImage big = QImage::fromData(bytes).scaled(4000, 3000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter p(&big);
        p.setPen(Qt::white);
        for (int y = 0; y < 3000; y += 37) p.drawLine(0, y, 4000, 3000 - y);  // detail, so the file is not trivial
        p.end();
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        big.save(&buf, "JPEG", 90);
        bodies.push_back(out.mid(2));  // without SOI
    }
    QStringList files;
    qint64 bytesTotal = 0;
    for (int i = 0; i < photos; ++i) {
        const size_t k = size_t(i) % fixtures.size();
        const QString path = QDir(photoDir).filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        const QByteArray bytes =
            QByteArray("\xFF\xD8", 2) + exifs[k] + iptcSegment(QStringLiteral("Fotó %1").arg(i), i) + bodies[k];
        f.write(bytes);
        bytesTotal += bytes.size();
        files << path;
    }
    std::printf("photos made: %d of 4000 x 3000 (%.1f MB) in %.0f ms\n", photos, bytesTotal / 1e6, ms(timer));

    // The catalogue with an album of albumPhotos photos.
    timer.restart();
    lx::data::makeDataDirectory(dataDir);
    lx::data::createAlbumTables(dataDir, "0042");
    QDir().mkpath(lx::data::AlbumFolder(dataDir, "0042"));
    {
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
            foto.setString("CIM", QStringLiteral("Régi fotó %1").arg(i));
            foto.setString("FOTOAZ", QStringLiteral("%1").arg(i * 97 % 9999999, 7, 10, QLatin1Char('0')));
            foto.setString("TAROLDAT", "2024.01.01");
            foto.post();
        }
    }
    std::printf("album of %d photos made in %.0f ms\n", albumPhotos, ms(timer));

    // The bare decode of the same files.
    timer.restart();
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || !bareDecode(f.readAll())) return 1;
    }
    const double bare = ms(timer);

    // The group run.
    lx::data::TDataModule2 data(dataDir);
    if (!data.SwitchAlbum("0042", "Nagy album")) return 1;
    lx::MessageService::setHandler([](const lx::MsgRecord&) { return lx::MsgAnswer::No; });
    lx::recording::PhotoRecorder recorder(data);
    lx::recording::GroupRecording run(recorder);
    QElapsedTimer tick;
    double worstStall = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        worstStall = std::max(worstStall, ms(tick));
        tick.restart();
    });
    int perFileReports = 0;
    QObject::connect(&run, &lx::recording::GroupRecording::fileDone, [&](int) { ++perFileReports; });
    timer.restart();
    tick.start();
    probe.start();
    run.run(files);
    probe.stop();
    const double group = ms(timer);
    const auto& c = run.counters();
    std::printf("bare libjpeg-turbo decode: %8.1f ms per photo\n", bare / photos);
    std::printf("group recording:           %8.1f ms per photo  (ratio %.2f, aim <= 1.5)\n", group / photos,
                group / bare);
    std::printf("stored %d, failed %d, reports %d, album photos now %lld\n", c.StoredCount, c.FailedCount,
                perFileReports, static_cast<long long>(data.tbl_Foto->recordCount()));
    std::printf("longest stall of the user-interface thread: %.1f ms (aim <= 200)\n", worstStall);
    lx::bench::figure("group recording, per photo", group / photos, "ms", "floor", bare / photos,
                      "the bare libjpeg-turbo decode of the same files; aim at most 1.5");
    lx::bench::figure("longest stall of the user-interface thread", worstStall, "ms", "aim", 200);
    return 0;
}
