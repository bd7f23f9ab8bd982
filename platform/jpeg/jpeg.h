#pragma once

// JPEG reading and writing with libjpeg-turbo, shared by the catalogue and the slide-show program.
// Nothing here ever exits the process: every codec error comes back as a text.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace lx::jpeg {

// Largest picture we are willing to allocate (width x height, in pixels).
inline constexpr qint64 kMaxPixels = 200'000'000;

struct DecodeResult {
    QImage image;   // Format_RGB32 at full size; null on failure
    QString error;  // why the picture could not be read; empty on success
    bool ok() const { return !image.isNull(); }
};

// Decodes a whole JPEG file at full size.
DecodeResult decodeFile(const QString& path);

// Decodes JPEG bytes held in memory at full size.
DecodeResult decode(const QByteArray& bytes);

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

} // namespace lx::jpeg
