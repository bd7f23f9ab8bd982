#pragma once

// JPEG reading and writing with libjpeg-turbo, shared by the catalogue and the slide-show program.
// Nothing here ever exits the process: every codec error comes back as a text.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace lx::jpeg {

// Largest picture we are willing to allocate (width x height, in pixels).
inline constexpr qint64 kMaxPixels = 200'000'000;

// The message for a picture whose size is refused.
QString tooLargeText();
// The message for a JPEG file the codec cannot read.
QString damagedJpegText();

// Pictures and sizes are upright unless DecodeOptions::upright asks for the stored layout.
struct DecodeResult {
    QImage image;         // Format_RGB32; null on failure
    QSize fullSize;       // the picture's size at full scale (also when it was decoded smaller)
    int orientation = 1;  // the file's EXIF orientation (1 ... 8; 1 when it has none)
    QString error;        // why the picture could not be read (a message for the user); empty on success
    bool ok() const { return !image.isNull(); }
};

struct DecodeOptions {
    // Given the upright full size, the size the caller needs (empty or invalid: full size). The
    // picture is decoded at the smallest of libjpeg's scales n/8 whose upright size still covers it
    // in both directions: it may come out larger than asked, and smaller only when the full size
    // itself is.
    std::function<QSize(QSize)> coverSize;
    // Turn and mirror the picture upright by its EXIF orientation.
    bool upright = true;
};

// Decodes a whole JPEG file, by default at full size and upright.
DecodeResult decodeFile(const QString& path, const DecodeOptions& options = {});

// Decodes JPEG bytes held in memory, by default at full size and upright.
DecodeResult decode(const QByteArray& bytes, const DecodeOptions& options = {});

// The EXIF orientation (1 ... 8) of the JPEG bytes; 1 when they carry none or a value out of range.
int exifOrientation(const QByteArray& bytes);

// The picture as it should be seen, for a picture stored with the given EXIF orientation:
// 2 mirrors it, 3 turns it half round, 4 flips it, 5 transposes it, 6 turns it a quarter clockwise,
// 7 transposes it the other way, 8 turns it a quarter anticlockwise; 1 and unknown values keep it.
QImage orientUpright(const QImage& stored, int orientation);

// The size of a picture of size `stored` once orientUpright has turned it.
QSize uprightSize(QSize stored, int orientation);

// Encodes the picture as a baseline JPEG of the given quality (1..100) and writes it to path.
// The new file is written beside the old one and renamed over it only when it is whole, so a
// failure leaves the old file as it was.
bool encodeFile(const QImage& img, const QString& path, int quality, QString* error = nullptr);

// Encodes the picture into memory; an empty array on failure.
QByteArray encode(const QImage& img, int quality, QString* error = nullptr);

// Checks a picture size against the limits above; an empty text when it is acceptable.
QString checkSize(qint64 width, qint64 height);

// A new picture for full-size photos, its pixels undefined (as QImage's own constructor leaves
// them). Large ones lie on 2 MB boundaries with huge pages asked for, so that filling them does not
// fault on every 4 KB page, and the last large buffer released is kept for the next one of a
// similar size. Null when the size is refused or the memory is not there.
QImage makeImage(int width, int height, QImage::Format format);

}  // namespace lx::jpeg
