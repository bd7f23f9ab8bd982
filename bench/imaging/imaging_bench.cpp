// Photo loading speed. For each photo: the bare libjpeg-turbo full-size decode (the floor of any
// road that needs the whole picture), the recording window's road (full-size picture, thumbnail and
// preview, both encoded), the previews-only road (thumbnail and preview from a JPEG decoded at the
// smallest scale that covers the preview, both encoded). Warm figures are medians of repetitions in
// this process; the cold figures time the first photo of a fresh process (this program started
// again with --cold).
//
// Peers make the same two files of a batch of photos (the 24-megapixel photo and the samples, several
// times over), each run over the whole batch, so that a peer pays its start-up once over many files
// as this program does: vipsthumbnail and ImageMagick's mogrify (told the size it needs, -define
// jpeg:size, so that it decodes at a reduced scale too), one run per size for each. Ours, vips and
// mogrify take turns, three rounds; the figures are per photo, medians of the rounds.
//
// Usage: imaging_bench [fixtures/photos folder] [repetitions]
//        imaging_bench --cold <photo> <output folder> <full|previews>   (one photo, prints ms)
//
// Run it on one core (taskset -c N) to compare like with like: vipsthumbnail is also told to use
// one thread.

#include "bench/support/benchfigure.h"
#include "photos/picture/photoloader.h"
#include "photos/picture/thumbnail.h"
#include "platform/jpeg/jpeg.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

using lx::picture::PictureSet;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// The floor: libjpeg-turbo decoding the whole file at full size into one reused row, nothing else.
bool bareDecode(const QByteArray& bytes) {
    jpeg_decompress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    err.output_message = [](j_common_ptr) {};  // damaged samples warn; the figures matter here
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

double bareMs(const QString& path) {
    QElapsedTimer t;
    t.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !bareDecode(file.readAll())) return -1;
    return t.nsecsElapsed() / 1e6;
}

// One road: load (file read and decode included), thumbnail and preview encoded at quality 90 and
// written as the catalogue stores them. Milliseconds; -1 when the photo gives no pictures.
double roadMs(lx::picture::PhotoLoader& loader, const QString& path, const QString& outDir, PictureSet set) {
    QElapsedTimer t;
    t.start();
    const lx::picture::PhotoLoadResult r = loader.load(path, {}, set);
    if (r.pictures.isEmpty()) return -1;
    if (!lx::picture::WritePictureFile(r.pictures.thumbnail, outDir + "/ours_s.jpg")
        || !lx::picture::WritePictureFile(r.pictures.preview, outDir + "/ours.jpg"))
        return -1;
    return t.nsecsElapsed() / 1e6;
}

// Wall time of a program run to its end; -1 when it fails. A run over many files may end with an
// error for the damaged samples among them (`anyExit`): it has still made the others.
double runMs(const QString& program, const QStringList& args, const QProcessEnvironment& env = {},
             bool anyExit = false) {
    QProcess p;
    if (!env.isEmpty()) p.setProcessEnvironment(env);
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || (!anyExit && p.exitCode() != 0))
        return -1;
    return t.nsecsElapsed() / 1e6;
}

struct Peers {
    QString mogrify;  // ImageMagick, called directly (not through a wrapper script)
    QString vips;
    QProcessEnvironment vipsEnv;

    // One run over every file of `files` for each of the two sizes; the files go to `outDir`.
    double mogrifyMs(const QStringList& files, const QString& outDir) const {
        if (mogrify.isEmpty()) return -1;
        double total = 0;
        for (const auto& [size, folder] : {std::pair{700, "im"}, std::pair{169, "im_s"}}) {
            QDir().mkpath(outDir + "/" + folder);
            const QString box = QString("%1x%1").arg(size);
            const double ms = runMs(mogrify, QStringList{"-path", outDir + "/" + folder, "-define", "jpeg:size=" + box,
                                                         "-resize", box + ">", "-quality", "90"}
                                                 + files);
            if (ms < 0) return -1;
            total += ms;
        }
        return total;
    }
    double vipsMs(const QStringList& files, const QString& outDir) const {
        if (vips.isEmpty()) return -1;
        double total = 0;
        for (const auto& [size, suffix] : {std::pair{700, ""}, std::pair{169, "_s"}}) {
            const double ms = runMs(
                vips,
                QStringList{"-s", QString::number(size), "-o", outDir + "/%s_vips" + suffix + ".jpg[Q=90]"} + files,
                vipsEnv, true);
            if (ms < 0) return -1;
            total += ms;
        }
        return total;
    }
};

QString findMogrify() {
    for (const char* name : {"mogrify-im6.q16", "mogrify"})
        if (const QString found = QStandardPaths::findExecutable(name); !found.isEmpty()) return found;
    return {};
}

// --cold: the first photo of this process, with nothing warmed up.
int coldRun(const QStringList& args) {
    const auto start = std::chrono::steady_clock::now();
    const PictureSet set = args.value(4) == "full" ? PictureSet::WithFullSize : PictureSet::PreviewsOnly;
    lx::picture::PhotoLoader loader;
    const double ms = roadMs(loader, args.value(2), args.value(3), set);
    const double sinceStart =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f %.3f\n", ms, sinceStart);
    return ms < 0 ? 1 : 0;
}

struct Cold {
    double inProcess = -1;  // the photo alone, in the fresh process
    double process = -1;    // the whole process, start to end
};

Cold coldFigures(const QString& self, const QString& path, const QString& outDir, const char* set) {
    std::vector<double> inside, whole;
    for (int i = 0; i < 3; ++i) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(self, {"--cold", path, outDir, set});
        if (!p.waitForFinished(300000) || p.exitCode() != 0) return {};
        whole.push_back(t.nsecsElapsed() / 1e6);
        const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
        inside.push_back(parts.value(0).toDouble());
    }
    return {median(inside), median(whole)};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == "--cold") return coldRun(args);

    const QString photos = args.size() > 1 ? args[1] : QStringLiteral(LUMIDEX_FIXTURES_DIR "/photos");
    const int reps = args.size() > 2 ? std::max(1, args[2].toInt()) : 5;
    Peers peers;
    peers.mogrify = findMogrify();
    peers.vips = QStandardPaths::findExecutable("vipsthumbnail");
    peers.vipsEnv = QProcessEnvironment::systemEnvironment();
    peers.vipsEnv.insert("VIPS_CONCURRENCY", "1");  // one thread, as our road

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

    // Cold first: nothing of this process has touched a photo yet in the children.
    const Cold coldPreviews = coldFigures(app.applicationFilePath(), big, tmp.path(), "previews");
    const Cold coldFull = coldFigures(app.applicationFilePath(), big, tmp.path(), "full");

    QStringList files{big};
    for (const QString& name : QDir(photos).entryList({"*.jpg"}, QDir::Files, QDir::Name)) files << photos + "/" + name;

    std::printf("Warm, in this process (medians, ms):\n");
    std::printf("%-28s %6s %8s %9s %9s %8s\n", "photo", "MP", "bare", "full+2", "previews", "p/bare");
    lx::picture::PhotoLoader loader;
    double bigBare = -1, bigPreviews = -1;
    for (const QString& path : files) {
        const auto probe = lx::jpeg::decodeFile(path);
        if (!probe.ok()) {
            std::printf("%-28s  (does not load: %s)\n", qPrintable(QFileInfo(path).fileName()),
                        qPrintable(probe.error));
            continue;
        }
        const double mp = probe.image.width() * double(probe.image.height()) / 1e6;
        const int n = mp >= 1 ? reps : reps * 4;
        std::vector<double> bare, full, previews;
        for (int i = 0; i < n; ++i) {
            bare.push_back(bareMs(path));
            full.push_back(roadMs(loader, path, tmp.path(), PictureSet::WithFullSize));
            previews.push_back(roadMs(loader, path, tmp.path(), PictureSet::PreviewsOnly));
        }
        const double b = median(bare), p = median(previews);
        std::printf("%-28s %6.2f %8.2f %9.2f %9.2f %8.2f\n", qPrintable(QFileInfo(path).fileName()), mp, b,
                    median(full), p, b > 0 ? p / b : 0);
        if (path == big) {
            bigBare = b;
            bigPreviews = p;
        }
    }

    // The batch: every loadable photo, four times over, each copy a file of its own.
    QStringList batch;
    const QString batchDir = tmp.filePath("batch");
    QDir().mkpath(batchDir);
    for (int copy = 0; copy < 4; ++copy)
        for (const QString& path : files) {
            if (!lx::jpeg::decodeFile(path).ok()) continue;
            const QString to = QString("%1/%2_%3").arg(batchDir).arg(copy).arg(QFileInfo(path).fileName());
            if (QFile::copy(path, to)) batch << to;
        }
    std::vector<double> oursBatch, vipsBatch, mogrifyBatch;
    for (int round = 0; round < 3; ++round) {
        const QString out = tmp.filePath(QString("out%1").arg(round));
        QDir().mkpath(out);
        QElapsedTimer t;
        t.start();
        bool ok = true;
        for (const QString& path : batch) ok = roadMs(loader, path, out, PictureSet::PreviewsOnly) >= 0 && ok;
        oursBatch.push_back(ok ? t.nsecsElapsed() / 1e6 / batch.size() : -1);
        const double v = peers.vipsMs(batch, out);
        vipsBatch.push_back(v < 0 ? -1 : v / batch.size());
        const double m = peers.mogrifyMs(batch, out);
        mogrifyBatch.push_back(m < 0 ? -1 : m / batch.size());
    }

    std::printf("\nThe 24-megapixel photo, thumbnail (169) and preview (700) both written as JPEG files:\n");
    std::printf("  bare full-size decode alone (warm)              %9.2f ms\n", bigBare);
    std::printf("  ours, previews road, warm                       %9.2f ms  (%.2f x the bare decode)\n", bigPreviews,
                bigBare > 0 ? bigPreviews / bigBare : 0);
    std::printf("  ours, previews road, cold first photo           %9.2f ms in a fresh process, %.2f ms the whole "
                "process\n",
                coldPreviews.inProcess, coldPreviews.process);
    std::printf("  ours, full-size road (recording window), cold   %9.2f ms in a fresh process, %.2f ms the whole "
                "process\n",
                coldFull.inProcess, coldFull.process);
    std::printf("\nbare: libjpeg-turbo full-size decode only (file read included); full+2: the recording window's "
                "road,\nfull-size picture + thumbnail + preview, both written; previews: the previews-only road "
                "(scaled decode),\nboth written; p/bare = previews / bare. Peers: mogrify %s, vipsthumbnail %s.\n\n",
                peers.mogrify.isEmpty() ? "not installed" : qPrintable(peers.mogrify),
                peers.vips.isEmpty() ? "not installed" : qPrintable(peers.vips));
    lx::bench::figure("previews road, 24-megapixel photo", bigPreviews, "ms", "floor", bigBare,
                      "the bare full-size decode of the photo");
    const QString batchNote = QString("per photo over %1 photos, one run per size over all of them").arg(batch.size());
    lx::bench::figure("thumbnail and preview, batch, against vipsthumbnail", median(oursBatch), "ms", "peer",
                      median(vipsBatch), batchNote);
    lx::bench::figure("thumbnail and preview, batch, against mogrify", median(oursBatch), "ms", "peer",
                      median(mogrifyBatch), batchNote);
    return 0;
}
