// libFuzzer target for the picture readers: the first byte picks the reader, the rest is the file.
//   0: JPEG decode, then thumbnail and preview of the picture and a JPEG encode of the thumbnail
//   1: TIFF read (through a file, as the catalogue reads TIFFs)

#include "photos/picture/thumbnail.h"
#include "photos/picture/tiffread.h"
#include "platform/jpeg/jpeg.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 2) {
    case 0: {
        const auto r = lx::jpeg::decode(bytes);
        if (r.ok()) {
            const QImage th = lx::picture::MakeThumbnail(r.image, lx::picture::kThumbnailLimit);
            const QImage pr = lx::picture::MakeThumbnail(r.image, lx::picture::kPreviewLimit);
            (void)pr;
            (void)lx::jpeg::encode(th, 90);
        }
        break;
    }
    case 1: {
        static const QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fuzz_imaging_XXXXXX"));
        static const QString path = dir.filePath(QStringLiteral("f.tif"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(bytes);
        f.close();
        QImage picture;
        lx::picture::LoadTiffIntoImage(path, picture);
        if (!picture.isNull()) (void)lx::picture::MakeThumbnail(picture, lx::picture::kThumbnailLimit);
        break;
    }
    }
    return 0;
}
