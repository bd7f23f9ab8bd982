/*
 * Turns one photo file into a thumbnail, a preview and, on request, the full picture. load picks a
 * reader by file extension; bitmap, TIFF and RAW readers deliver a working picture in opaque
 * RGB32, from which makePictures derives the set, while a JPEG wanted only for previews is decoded
 * small and goes through makePicturesFromScaled. Trouble travels two ways: result.error ends the
 * run, whereas RAW messages are collected as warnings. In both cases the pictures stay empty.
 */
#include "photos/picture/photoloader.h"

#include "common/hufmt.h"
#include "photos/picture/bitmapfile.h"
#include "photos/picture/thumbnail.h"
#include "photos/picture/tiffread.h"
#include "platform/jpeg/jpeg.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace lx::picture {
namespace {

// The working picture of every kind is opaque 32-bit RGB; TIFF's fourth byte is not shown.
QImage toOpaqueRgb32(QImage img) {
    if (img.isNull()) return img;
    if (img.format() == QImage::Format_RGB32) return img;
    if (img.format() == QImage::Format_ARGB32 || img.format() == QImage::Format_ARGB32_Premultiplied) {
        // Alpha is set to 255 in place, so the stored colour values stay as they are and the
        // pixels meet RGB32's rule of a 0xFF top byte: 0x00123456 becomes 0xFF123456. The buffer
        // can then be relabelled without a copy.
        for (int y = 0; y < img.height(); ++y) {
            auto* p = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) p[x] |= 0xFF000000u;
        }
        return img.reinterpretAsFormat(QImage::Format_RGB32) ? img : img.convertToFormat(QImage::Format_RGB32);
    }
    return img.convertToFormat(QImage::Format_RGB32);
}

// A bitmap is taken only whole: Qt's reader hands back a picture also when the pixel data end early
// or the run-length codes break off, with the rest left as whatever memory held before. Run-length
// pixels are decoded here (Qt leaves the pixels the codes skip undefined); Qt gives the colours.
// A file that cannot be opened is not damaged: it gives no picture and no error, as a TIFF does.
QImage readBitmap(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // peek leaves the read position at the start, where the image reader below must find the file
    // header.
    const std::optional<BitmapLayout> layout = readBitmapLayout(file.peek(kBitmapHeadBytes));
    if (layout) {
        // The size is checked from the headers alone, so an oversized picture is refused before
        // memory is taken for its pixels.
        error = lx::jpeg::checkSize(layout->width, layout->height);
        if (!error.isEmpty()) return {};
    }
    QImage img;
    // An uncompressed file must be long enough for all its rows: 10 x 10 pixels of 24 bits have a
    // stride of 32 bytes, so with data at byte 54 the file needs 54 + 320 = 374. Run-length data
    // has no length known beforehand; there decodeBitmapRuns finds out whether the codes reach the
    // end. Without a known layout nothing is read and the damage message is set.
    if (layout && (layout->runLength() || file.size() >= layout->wholeSize())) {
        QImageReader reader(&file, "BMP");
        reader.setAllocationLimit(1024);  // megabytes; the pixel limit above is the real bound
        img = reader.read();
        // The order of the tests matters: the size must match first, then the file, already
        // consumed by the reader, is moved back to the pixel data, and the decoder overwrites the
        // indexes in img while its colour table stays. A failure at any step drops the picture.
        if (img.width() != layout->width || img.height() != layout->height
            || (layout->runLength()
                && !(file.seek(layout->dataStart) && decodeBitmapRuns(file.readAll(), *layout, img))))
            img = QImage();
    }
    // Qt's reasons are English: the user sees ours.
    if (img.isNull()) error = QStringLiteral("Hibás vagy sérült bitmap fájl !!!");
    return img;
}

// A RAW library this program cannot use ends the run with the Hungarian message; its English reason
// goes to the log only.
bool rawLibraryUsable(PhotoLoadResult& result) {
    const QString why = lx::raw::RawDecoder::checkLibrary();
    if (why.isEmpty()) return true;
    qWarning("%s", qPrintable(why));
    result.error = rawMessageText(RawMessage::InfoLibrary);
    return false;
}

}  // namespace

PhotoKind photoKindOf(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    // The folder was cut off above, so a dot in a folder name does not count: "/a.jpg/scan" has no
    // extension and is taken as RAW.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString ext = dot < 0 ? QString() : name.mid(dot).toUpper();
    if (ext == QLatin1String(".BMP")) return PhotoKind::Bitmap;
    if (ext == QLatin1String(".JPG") || ext == QLatin1String(".JPEG") || ext == QLatin1String(".JPE"))
        return PhotoKind::Jpeg;
    if (ext == QLatin1String(".TIF") || ext == QLatin1String(".TIFF")) return PhotoKind::Tiff;
    return PhotoKind::Raw;
}

QString rawMessageText(RawMessage m) {
    switch (m) {
    case RawMessage::InfoLibrary: return QStringLiteral("A LibRaw nem megfelelő verziójú vagy hibás !!!");
    case RawMessage::InfoUnreadable: return QStringLiteral("A fájl adatok nem olvashatóak be !!!");
    case RawMessage::DecodeLibrary: return QStringLiteral("Rossz verziójú vagy hibás a LibRaw !!!");
    case RawMessage::DecodeInfoFailed: return QStringLiteral("Hiba történt a RAW adatok dekódolása közben !!!");
    case RawMessage::Interrupted: return QStringLiteral("Feldolgozás megszakítva !!!");
    case RawMessage::BadRawData: return QStringLiteral("Hibás RAW adatfájl !!!");
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return {};
}

RawShootingFacts formatRawFacts(const lx::raw::RawInfo& info) {
    RawShootingFacts f;
    f.iso = QString::number(info.iso);
    f.exposureTime = lx::format(QStringLiteral("%1.5f"), {double(info.exposureTime)}).trimmed();
    f.aperture = lx::format(QStringLiteral("%6f"), {double(info.aperture)}).trimmed();
    f.focalLength = lx::format(QStringLiteral("%6f"), {double(info.focalLength)}).trimmed();
    f.orientation = QString::number(info.rotation) + QStringLiteral(" degress");
    f.dateTaken = info.date.trimmed();
    f.make = info.make.trimmed();
    f.model = info.model.trimmed();
    return f;
}

void RawMaxSampleHook(lx::raw::DecodeOptions& options, int width, int height, const quint16* samples) {
    if (!samples || width <= 0 || height <= 0) return;
    // Counted in 64 bits, because the product can pass the int range: 30000 x 20000 pixels make
    // 2,400,000,000 samples.
    const qint64 count = qint64(width) * height * 4;
    const quint16 largest = *std::max_element(samples, samples + count);
    // A level already chosen is kept; only the -1 mark is replaced.
    if (options.level == -1) options.level = largest;
}

void RawIdleHook() {}

bool RawProgressCallback(int, int, int, void*) { return false; }

PhotoLoader::PhotoLoader() : decoder_(std::make_unique<lx::raw::RawDecoder>()) {
    hooks_.afterUnpack = RawMaxSampleHook;
    hooks_.beforeProcess = RawIdleHook;
    hooks_.progress = [](int stage, int total, int done) { return RawProgressCallback(stage, total, done, nullptr); };
}

PhotoLoader::~PhotoLoader() = default;

PhotoPictures makePictures(const QImage& full) {
    PhotoPictures p;
    if (full.isNull() || full.width() <= 0 || full.height() <= 0) return p;
    p.thumbnail = MakeThumbnail(full, kThumbnailLimit);
    p.preview = MakeThumbnail(full, kPreviewLimit);
    // QImage shares its data, so keeping the full picture here copies no pixels.
    p.full = full;
    p.fullSize = full.size();
    return p;
}

PhotoPictures makePicturesFromScaled(const QImage& scaled, QSize fullSize) {
    PhotoPictures p;
    if (scaled.isNull() || scaled.width() <= 0 || scaled.height() <= 0 || fullSize.isEmpty()) return p;
    // Both sizes are worked out from the full size, not from the reduced picture, whose rounded
    // sides could give a result one pixel off.
    p.thumbnail = StretchTo(scaled, thumbnailSize(fullSize, kThumbnailLimit));
    p.preview = StretchTo(scaled, thumbnailSize(fullSize, kPreviewLimit));
    p.fullSize = fullSize;
    return p;
}

// Works in two stages: read the shooting facts and hand them out, then decode with a new decoder.
// Each early return leaves working null, which load turns into empty pictures. Facts gathered in
// the first stage stay in the result even when the second one fails.
void PhotoLoader::loadRaw(const QString& path, PhotoLoadResult& result,
                          const std::function<void(const RawShootingFacts&)>& onRawFacts, QImage& working) {
    if (!rawLibraryUsable(result)) return;
    lx::raw::RawInfo info;
    int rc = decoder_->info(path, info);
    if (rc != lx::raw::Ok) {
        result.messages.push_back(rc == lx::raw::LibraryFault ? RawMessage::InfoLibrary : RawMessage::InfoUnreadable);
        return;
    }
    result.rawFacts = formatRawFacts(info);
    // The callback runs synchronously, so the caller has finished with the facts before the
    // decoding starts.
    if (onRawFacts) onRawFacts(*result.rawFacts);

    // A fresh decoder object for every decoding.
    decoder_ = std::make_unique<lx::raw::RawDecoder>();
    if (!rawLibraryUsable(result)) return;
    lx::raw::DecodeOptions options = lx::raw::RawDecoder::defaultOptions();
    // The new decoder object has not read this file yet, so the information call is repeated on
    // it; its failures get messages of their own, which tell the two stages apart.
    rc = decoder_->info(path, info);
    if (rc != lx::raw::Ok) {
        result.messages.push_back(rc == lx::raw::LibraryFault ? RawMessage::DecodeLibrary
                                                              : RawMessage::DecodeInfoFailed);
        return;
    }
    QImage decoded;
    // The options are local to this call, so a level stored by RawMaxSampleHook does not carry
    // over to the next photo.
    rc = decoder_->decode(path, options, hooks_, decoded);
    if (rc != lx::raw::Ok) {
        // A failed or stopped decoding gives no pictures.
        result.messages.push_back(rc == lx::raw::Interrupted ? RawMessage::Interrupted : RawMessage::BadRawData);
        return;
    }
    working = toOpaqueRgb32(std::move(decoded));
}

PhotoLoadResult PhotoLoader::load(const QString& path, const std::function<void(const RawShootingFacts&)>& onRawFacts,
                                  PictureSet set) {
    PhotoLoadResult result;
    result.kind = photoKindOf(path);
    QImage working;
    switch (result.kind) {
    case PhotoKind::Bitmap: working = toOpaqueRgb32(readBitmap(path, result.error)); break;
    case PhotoKind::Jpeg: {
        lx::jpeg::DecodeOptions options;
        // The decoder learns the full size only from the file, so it gets a function that answers
        // with the preview size to cover.
        if (set == PictureSet::PreviewsOnly)
            options.coverSize = [](QSize full) { return thumbnailSize(full, kPreviewLimit); };
        auto decoded = lx::jpeg::decodeFile(path, options);
        result.error = decoded.error;
        // This case must return here: the image may be reduced, and makePictures would record its
        // size as the full size.
        if (set == PictureSet::PreviewsOnly) {
            if (result.error.isEmpty()) result.pictures = makePicturesFromScaled(decoded.image, decoded.fullSize);
            return result;
        }
        working = std::move(decoded.image);
        break;
    }
    case PhotoKind::Tiff: {
        QImage tiff;
        // The result shows only a picture or none; no error is set for a TIFF.
        LoadTiffIntoImage(path, tiff);
        working = toOpaqueRgb32(std::move(tiff));
        break;
    }
    case PhotoKind::Raw: loadRaw(path, result, onRawFacts, working); break;
    }
    if (result.error.isEmpty()) {
        result.pictures = makePictures(working);
        // Only full is dropped; fullSize still tells the original dimensions.
        if (set == PictureSet::PreviewsOnly) result.pictures.full = QImage();
    }
    return result;
}

bool WritePictureFile(const QImage& picture, const QString& path, QString* error) {
    return lx::jpeg::encodeFile(picture, path, kJpegQuality, error);
}

}  // namespace lx::picture
