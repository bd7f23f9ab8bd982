// Reads the metadata of 2,000 files (the sample photos repeated), from memory and from disk, with
// the catalogue's reader and with libexiv2, and prints files per second for each.
//
//   metadata_bench [files=2000] [photo folder]

#include "bench/support/benchfigure.h"
#include "photos/metadata/iptc.h"
#include "photos/metadata/photometa.h"

#include <exiv2/exiv2.hpp>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Times two metadata readers on the same inputs and reports their speeds side by side. main loads
// the sample photos once, then makes four runs through filesPerSecond: both readers on the loaded
// bytes, then both on the paths. Each run passes a callback that reads one photo and returns its
// item count. The counts gather in one shared total, printed at the end, which keeps the reads'
// results in use.
struct Sample {
    QString path;
    QByteArray bytes;
};

// With 2000 files, indices 0 to 199 are read untimed and then 0 to 1999 timed, so check covers
// 2200 reads. Below 10 files the division gives 0 and there is no warm-up.
double filesPerSecond(int files, const std::function<size_t(int)>& readOne, size_t& check) {
    // one warm-up pass over a tenth, then the timed run
    for (int i = 0; i < files / 10; ++i) check += readOne(i);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < files; ++i) check += readOne(i);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return files / s;
}

// EXIF entries are counted whatever found says, while the IPTC block is read only when found is
// true. ReadFromImage comes before ItemCount so that the IPTC parsing falls inside the timed work.
size_t touchOurs(lx::TPhotoMeta& meta, bool found) {
    size_t n = 0;
    if (lx::TImageInfo* info = meta.ExifInfo()) n += size_t(info->Count());
    if (found && meta.IptcInfo()) {
        meta.IptcInfo()->ReadFromImage();
        n += size_t(meta.IptcInfo()->ItemCount());
    }
    return n;
}

size_t touchExiv2(Exiv2::Image& img) {
    // Opening an image does not fill its metadata containers; without this call both counts would
    // be 0.
    img.readMetadata();
    return img.exifData().count() + img.iptcData().count();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Text that is not a number becomes 0 in atoi and is raised to 1, so the loops and the rate
    // have at least one file.
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(LUMIDEX_FIXTURES_DIR "/photos");
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);

    std::vector<Sample> samples;
    for (const QString& name : QDir(dir).entryList({"*.jpg", "*.jpeg", "*.tif", "*.tiff"}, QDir::Files, QDir::Name)) {
        QFile f(QDir(dir).filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        samples.push_back({f.fileName(), f.readAll()});
    }
    if (samples.empty()) {
        std::fprintf(stderr, "no photos in %s\n", qPrintable(dir));
        return 1;
    }
    // Wraps around the samples: with 6 loaded, index 8 gives sample 2. The modulo needs the check
    // for an empty list above.
    auto sample = [&](int i) -> const Sample& { return samples[size_t(i) % samples.size()]; };

    lx::TPhotoMeta meta(255);
    size_t check = 0;
    const double oursMem = filesPerSecond(
        files,
        [&](int i) {
            const Sample& s = sample(i);
            return touchOurs(meta, meta.ReadImageMetadataFromBytes(s.bytes, s.path));
        },
        check);
    const double exivMem = filesPerSecond(
        files,
        [&](int i) {
            const Sample& s = sample(i);
            // A photo that libexiv2 rejects adds 0 items but still counts as a file in the rate,
            // and the run goes on.
            try {
                auto img = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(s.bytes.constData()),
                                                     long(s.bytes.size()));
                return touchExiv2(*img);
            } catch (const std::exception&) {
                return size_t(0);
            }
        },
        check);
    // The photos were already read once while loading, so the system may serve these reads from
    // its file cache.
    const double oursDisk = filesPerSecond(
        files,
        [&](int i) {
            const Sample& s = sample(i);
            return touchOurs(meta, meta.ReadImageMetadata(s.path));
        },
        check);
    const double exivDisk = filesPerSecond(
        files,
        [&](int i) {
            const Sample& s = sample(i);
            try {
                auto img = Exiv2::ImageFactory::open(s.path.toStdString());
                return touchExiv2(*img);
            } catch (const std::exception&) {
                return size_t(0);
            }
        },
        check);

    std::printf("%d files (%zu sample photos repeated)\n", files, samples.size());
    std::printf("in memory: reader %.0f files/s, exiv2 %.0f files/s, ratio %.2f\n", oursMem, exivMem,
                oursMem / exivMem);
    std::printf("from disk: reader %.0f files/s, exiv2 %.0f files/s, ratio %.2f\n", oursDisk, exivDisk,
                oursDisk / exivDisk);
    std::printf("(items touched: %zu)\n", check);
    // 1000 divided by files per second gives milliseconds per photo: 500 files/s becomes 2 ms.
    lx::bench::figure("metadata of a photo, in memory", 1000 / oursMem, "ms", "peer", 1000 / exivMem, "libexiv2");
    lx::bench::figure("metadata of a photo, from disk", 1000 / oursDisk, "ms", "peer", 1000 / exivDisk, "libexiv2");
    return 0;
}
