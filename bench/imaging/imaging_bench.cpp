// Photo loading speed: for each photo, full-size load, thumbnail and preview, both encoded and
// written, against the bare libjpeg-turbo decode of the same file and against ImageMagick's
// convert making the same two files.
//
// Usage: imaging_bench [fixtures/photos folder] [repetitions]

#include "photos/picture/photoloader.h"
#include "photos/picture/thumbnail.h"
#include "platform/jpeg/jpeg.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The floor: libjpeg-turbo decoding the whole file at full size into one reused row, nothing else.
bool bareDecode(const QByteArray& bytes)
{
    jpeg_decompress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    err.output_message = [](j_common_ptr) {}; // damaged samples warn; the figures matter here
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

struct Figures {
    double bare = 0, load = 0, pictures = 0, encode = 0, total = 0, withFiles = 0, magick = -1;
};

Figures measure(const QString& path, const QString& outDir, int reps, const QString& convert)
{
    Figures f;
    std::vector<double> bare, load, pictures, encode, total, withFiles, magick;
    lx::picture::PhotoLoader loader;
    for (int i = 0; i < reps; ++i) {
        QElapsedTimer t;
        t.start();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return f;
        if (!bareDecode(file.readAll()))
            return f;
        bare.push_back(t.nsecsElapsed() / 1e6);

        // Our road: file kind, full-size decode, thumbnail and preview, both encoded at quality 90;
        // then both written as files, as the catalogue stores them.
        t.restart();
        const lx::picture::PhotoLoadResult r = loader.load(path);
        if (r.pictures.isEmpty())
            return f;
        QElapsedTimer e;
        e.start();
        const QByteArray thumbJpeg = lx::jpeg::encode(r.pictures.thumbnail, lx::picture::kJpegQuality);
        const QByteArray previewJpeg = lx::jpeg::encode(r.pictures.preview, lx::picture::kJpegQuality);
        encode.push_back(e.nsecsElapsed() / 1e6);
        total.push_back(t.nsecsElapsed() / 1e6);
        // Writing encodes again, so only the difference to the in-memory encode is added.
        e.restart();
        lx::picture::WritePictureFile(r.pictures.thumbnail, outDir + "/ours_s.jpg");
        lx::picture::WritePictureFile(r.pictures.preview, outDir + "/ours.jpg");
        withFiles.push_back(total.back() + std::max(0.0, e.nsecsElapsed() / 1e6 - encode.back()));

        // Split of the load: decode alone (while the loaded picture is still held, so into a fresh
        // buffer, as for the first photo of a run), then the two pictures.
        t.restart();
        const auto decoded = lx::jpeg::decodeFile(path);
        load.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        const QImage th = lx::picture::MakeThumbnail(decoded.image, lx::picture::kThumbnailLimit);
        const QImage pr = lx::picture::MakeThumbnail(decoded.image, lx::picture::kPreviewLimit);
        pictures.push_back(t.nsecsElapsed() / 1e6);
        Q_UNUSED(th);
        Q_UNUSED(pr);

        if (!convert.isEmpty()) {
            t.restart();
            QProcess p;
            p.start(convert, {path, "-quality", "90", "(", "+clone", "-resize", "700x700>", "-write",
                              outDir + "/im.jpg", "+delete", ")", "-resize", "169x169>", outDir + "/im_s.jpg"});
            if (p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
                magick.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    f.bare = median(bare);
    f.load = median(load);
    f.pictures = median(pictures);
    f.encode = median(encode);
    f.total = median(total);
    f.withFiles = median(withFiles);
    if (!magick.empty())
        f.magick = median(magick);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString photos = args.size() > 1 ? args[1] : QStringLiteral(LUMIDEX_FIXTURES_DIR "/photos");
    const int reps = args.size() > 2 ? std::max(1, args[2].toInt()) : 5;
    const QString convert = QStandardPaths::findExecutable("convert");

    QTemporaryDir tmp;
    if (!tmp.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }

    // A 24-megapixel photo made from a sample scaled up.
    const QString big = tmp.filePath("big24mp.jpg");
    {
        const auto src = lx::jpeg::decodeFile(photos + "/DSCN0010.jpg");
        if (!src.ok()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(photos + "/DSCN0010.jpg"));
            return 1;
        }
        const QImage scaled = src.image.scaled(6000, 4000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!lx::jpeg::encodeFile(scaled, big, 90)) {
            std::fprintf(stderr, "cannot write the 24-megapixel photo\n");
            return 1;
        }
    }

    QStringList files{big};
    for (const QString& name : QDir(photos).entryList({"*.jpg"}, QDir::Files, QDir::Name))
        files << photos + "/" + name;

    std::printf("%-28s %6s %8s %8s %8s %8s %8s %8s %9s %7s %7s\n", "photo", "MP", "bare ms", "decode", "pictures",
                "encode", "total", "+files", "convert", "t/bare", "IM/f");
    for (const QString& path : files) {
        const auto probe = lx::jpeg::decodeFile(path);
        if (!probe.ok()) {
            std::printf("%-28s  (does not load: %s)\n", qPrintable(QFileInfo(path).fileName()), qPrintable(probe.error));
            continue;
        }
        const double mp = probe.image.width() * double(probe.image.height()) / 1e6;
        const int n = mp >= 1 ? reps : reps * 4;
        const Figures f = measure(path, tmp.path(), n, convert);
        std::printf("%-28s %6.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %9.2f %7.2f %7.1f\n",
                    qPrintable(QFileInfo(path).fileName()), mp, f.bare, f.load, f.pictures, f.encode, f.total,
                    f.withFiles, f.magick, f.bare > 0 ? f.total / f.bare : 0,
                    f.magick > 0 && f.withFiles > 0 ? f.magick / f.withFiles : 0);
    }
    std::printf("\nbare: libjpeg-turbo full-size decode only (file read included); decode, pictures: our decode "
                "and the two stretches alone;\ntotal: load + thumbnail + preview + both encoded; +files: total "
                "with both files written; convert: ImageMagick making the same two files.\nt/bare = total / bare, "
                "IM/f = convert / +files; medians of the repetitions.\n");
    return 0;
}
