#include "photos/picture/tiffread.h"

#include "platform/jpeg/jpeg.h"

#include <QFile>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <tiffio.h>

namespace lx::picture {
namespace {

// libtiff's warnings are not shown to anyone; its errors are not shown either, only counted.
int quietHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }
int countingHandler(TIFF*, void* errors, const char*, const char*, va_list) {
    ++*static_cast<int*>(errors);
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};

// Opens `name` for reading; every error libtiff raises on it from now on adds one to `errors`.
TIFF* openQuietly(const QString& name, int* errors) {
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(opts, countingHandler, errors);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, quietHandler, nullptr);
    // A damaged directory must not make libtiff ask for huge buffers.
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, tmsize_t(1) << 30);
    TIFF* tif = TIFFOpenExt(QFile::encodeName(name).constData(), "r", opts);
    TIFFOpenOptionsFree(opts);
    return tif;
}

// libtiff's RGBA reader with its put routine wrapped: libtiff hands every strip or tile to the put
// routine, also one whose decoding failed (the read goes on past errors), so a piece counts as
// decoded when no error was raised since the piece before it. `image` is the first member, so the
// pointer libtiff passes back leads to the rest.
struct CountingRead {
    TIFFRGBAImage image{};
    const int* errors = nullptr;
    int errorsBefore = 0;
    tileContigRoutine contig = nullptr;
    tileSeparateRoutine separate = nullptr;
    quint64 decodedPixels = 0;

    static CountingRead& of(TIFFRGBAImage* img) { return *reinterpret_cast<CountingRead*>(img); }
    void piece(uint32_t w, uint32_t h) {
        if (*errors == errorsBefore) decodedPixels += quint64(w) * h;
        errorsBefore = *errors;
    }
    static void putContig(TIFFRGBAImage* img, uint32_t* raster, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                          int32_t fromSkew, int32_t toSkew, unsigned char* p) {
        CountingRead& read = of(img);
        read.piece(w, h);
        read.contig(img, raster, x, y, w, h, fromSkew, toSkew, p);
    }
    static void putSeparate(TIFFRGBAImage* img, uint32_t* raster, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                            int32_t fromSkew, int32_t toSkew, unsigned char* r, unsigned char* g, unsigned char* b,
                            unsigned char* a) {
        CountingRead& read = of(img);
        read.piece(w, h);
        read.separate(img, raster, x, y, w, h, fromSkew, toSkew, r, g, b, a);
    }
};
static_assert(std::is_standard_layout_v<CountingRead>, "libtiff's image pointer must lead to the whole read");

// Whether the first row of some strip or tile (of the first plane) decodes without an error: a piece
// that goes bad further down still holds the rows above its damage. Only asked when every piece of
// the read raised an error, so it costs nothing for a sound file.
bool anyPieceStartsDecoding(TIFF* tif, const int* errors) {
    const bool tiled = TIFFIsTiled(tif) != 0;
    const tmsize_t rowBytes = tiled ? TIFFVTileSize(tif, 1) : TIFFVStripSize(tif, 1);
    if (rowBytes <= 0) return false;
    uint32_t pieces = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    uint16_t planar = PLANARCONFIG_CONTIG, samples = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    if (planar == PLANARCONFIG_SEPARATE && samples > 1) pieces /= samples;
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    for (uint32_t piece = 0; piece < pieces; ++piece) {
        const int before = *errors;
        const tmsize_t got = tiled ? TIFFReadEncodedTile(tif, piece, row.data(), rowBytes)
                                   : TIFFReadEncodedStrip(tif, piece, row.data(), rowBytes);
        if (got > 0 && *errors == before) return true;
    }
    return false;
}

enum class ReadOutcome { Unreadable, NothingDecoded, Read };

// Reads the whole picture top row first into `raster` (width x height RGBA pixels), past damaged
// strips or tiles; `errors` is the count the file's error handler keeps.
ReadOutcome readRgba(TIFF* tif, const int* errors, uint32_t width, uint32_t height, uint32_t* raster) {
    char why[1024] = "";
    CountingRead read;
    if (!TIFFRGBAImageOK(tif, why) || !TIFFRGBAImageBegin(&read.image, tif, 0, why)) return ReadOutcome::Unreadable;
    read.image.req_orientation = ORIENTATION_TOPLEFT;
    read.errors = errors;
    read.errorsBefore = *errors;
    if (read.image.isContig) {
        read.contig = read.image.put.contig;
        if (read.contig) read.image.put.contig = &CountingRead::putContig;
    } else {
        read.separate = read.image.put.separate;
        if (read.separate) read.image.put.separate = &CountingRead::putSeparate;
    }
    const int ok = TIFFRGBAImageGet(&read.image, raster, width, height);
    // Asked before the end of the read: the read may have set how libtiff hands over the rows (JPEG's
    // YCbCr as RGB), and a row is measured as the read took it.
    const bool anyRow = ok && (read.decodedPixels > 0 || anyPieceStartsDecoding(tif, errors));
    TIFFRGBAImageEnd(&read.image);
    if (!ok) return ReadOutcome::Unreadable;
    return anyRow ? ReadOutcome::Read : ReadOutcome::NothingDecoded;
}

}  // namespace

void SwapRedBlue(int width, int height, uchar* firstPixel) {
    if (width <= 0 || height <= 0 || !firstPixel) return;
    const qint64 count = qint64(width) * height;
    uchar* p = firstPixel;
    for (qint64 i = 0; i < count; ++i, p += 4) std::swap(p[0], p[2]);
}

QImage ReadTiffIntoBitmap(const QString& name) {
    int errors = 0;
    std::unique_ptr<TIFF, TiffCloser> tif(openQuietly(name, &errors));
    if (!tif) throw PictureError(QStringLiteral("Unable to open file '") + name + QStringLiteral("'"));

    uint32_t width = 0, height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    const QString sizeError = lx::jpeg::checkSize(width, height);
    if (!sizeError.isEmpty()) throw PictureError(sizeError);

    // libtiff's RGBA pixels are R, G, B, A bytes in memory; after the swap below they are the
    // B, G, R, A bytes of a 32-bit picture on little-endian machines.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the byte swap assumes a little-endian pixel layout");
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.bytesPerLine() != qsizetype(width) * 4)
        throw PictureError(QStringLiteral("Unable to create TBitmap buffer"));
    image.fill(0);

    // Top-left origin because QImage rows lie top row first.
    const ReadOutcome read = readRgba(tif.get(), &errors, width, height, reinterpret_cast<uint32_t*>(image.bits()));
    tif.reset();
    if (read == ReadOutcome::Unreadable)
        throw PictureError(QStringLiteral("Unable to read TIFF image data of '") + name + QStringLiteral("'"));
    if (read == ReadOutcome::NothingDecoded)
        throw PictureError(QStringLiteral("Unable to decode TIFF image data of '") + name + QStringLiteral("'"));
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
