#include "photos/picture/tiffread.h"

#include "platform/jpeg/jpeg.h"

#include <QFile>

#include <memory>
#include <utility>
#include <vector>

#include <tiffio.h>

namespace lx::picture {
namespace {

// libtiff's own warnings and error texts are not shown to anyone.
int quietHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};

TIFF* openQuietly(const QString& name) {
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(opts, quietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, quietHandler, nullptr);
    // A damaged directory must not make libtiff ask for huge buffers.
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, tmsize_t(1) << 30);
    TIFF* tif = TIFFOpenExt(QFile::encodeName(name).constData(), "r", opts);
    TIFFOpenOptionsFree(opts);
    return tif;
}

// Whether at least one strip or tile of the first picture decodes. Only the first row of each is
// decoded, up to the first that gives it: a healthy file costs one row, and the full read that
// follows decodes every strip afresh.
bool anyDataDecodes(TIFF* tif) {
    const bool tiled = TIFFIsTiled(tif);
    const uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    const tmsize_t row = tiled ? TIFFVTileSize(tif, 1) : TIFFVStripSize(tif, 1);
    if (row <= 0) return false;
    std::vector<uchar> buffer(static_cast<size_t>(row));
    for (uint32_t i = 0; i < count; ++i) {
        const tmsize_t got =
            tiled ? TIFFReadEncodedTile(tif, i, buffer.data(), row) : TIFFReadEncodedStrip(tif, i, buffer.data(), row);
        if (got > 0) return true;
    }
    return false;
}

}  // namespace

void SwapRedBlue(int width, int height, uchar* firstPixel) {
    if (width <= 0 || height <= 0 || !firstPixel) return;
    const qint64 count = qint64(width) * height;
    uchar* p = firstPixel;
    for (qint64 i = 0; i < count; ++i, p += 4) std::swap(p[0], p[2]);
}

QImage ReadTiffIntoBitmap(const QString& name) {
    std::unique_ptr<TIFF, TiffCloser> tif(openQuietly(name));
    if (!tif) throw PictureError(QStringLiteral("Unable to open file '") + name + QStringLiteral("'"));

    uint32_t width = 0, height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    const QString sizeError = lx::jpeg::checkSize(width, height);
    if (!sizeError.isEmpty()) throw PictureError(sizeError);
    if (!anyDataDecodes(tif.get()))
        throw PictureError(QStringLiteral("Unable to decode TIFF image data of '") + name + QStringLiteral("'"));

    // libtiff's RGBA pixels are R, G, B, A bytes in memory; after the swap below they are the
    // B, G, R, A bytes of a 32-bit picture on little-endian machines.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the byte swap assumes a little-endian pixel layout");
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.bytesPerLine() != qsizetype(width) * 4)
        throw PictureError(QStringLiteral("Unable to create TBitmap buffer"));
    image.fill(0);

    // Top-left origin because QImage rows lie top row first.
    const int ok = TIFFReadRGBAImageOriented(tif.get(), width, height, reinterpret_cast<uint32_t*>(image.bits()),
                                             ORIENTATION_TOPLEFT, 0);
    tif.reset();
    if (!ok) throw PictureError(QStringLiteral("Unable to read TIFF image data of '") + name + QStringLiteral("'"));
    SwapRedBlue(int(width), int(height), image.bits());
    return image;
}

void LoadTiffIntoImage(const QString& name, QImage& holder) {
    try {
        holder = ReadTiffIntoBitmap(name);
    } catch (...) {
        holder = QImage();
    }
}

}  // namespace lx::picture
