#pragma once

// Test photos stored turned or mirrored, with the EXIF orientation that says so (written by
// exiftool). Upright, each shows four coloured quarters: red top left, green top right, blue bottom
// left, yellow bottom right. The stored pixels are painted from the orientation's meaning ("the
// stored top row is the visual right side, ..."), not from the decoder's code.

#include "platform/jpeg/jpeg.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cstdlib>

namespace lx::test {

inline const QRgb kRed = qRgb(220, 30, 30);
inline const QRgb kGreen = qRgb(30, 200, 40);
inline const QRgb kBlue = qRgb(30, 40, 220);
inline const QRgb kYellow = qRgb(230, 220, 30);

// The corners of the upright picture: top left, top right, bottom left, bottom right.
struct Corners {
    QRgb topLeft, topRight, bottomLeft, bottomRight;
};

// What lies in the stored picture's corners for each orientation (index 1 ... 8), read off the
// EXIF definition of where the stored top row and left column are to be seen.
inline Corners storedCorners(int orientation) {
    const QRgb R = kRed, G = kGreen, B = kBlue, Y = kYellow;
    switch (orientation) {
    case 2: return {G, R, Y, B};  // top row at the top, left column at the right
    case 3: return {Y, B, G, R};  // top row at the bottom, left column at the right
    case 4: return {B, Y, R, G};  // top row at the bottom, left column at the left
    case 5: return {R, B, G, Y};  // top row at the left, left column at the top
    case 6: return {G, Y, R, B};  // top row at the right, left column at the top
    case 7: return {Y, G, B, R};  // top row at the right, left column at the bottom
    case 8: return {B, R, Y, G};  // top row at the left, left column at the bottom
    default: return {R, G, B, Y};
    }
}

// The stored picture of an upright picture of size `upright`: its sides swap for 5 ... 8.
inline QImage storedPicture(QSize upright, int orientation) {
    const QSize size = orientation >= 5 ? upright.transposed() : upright;
    const Corners c = storedCorners(orientation);
    QImage img(size, QImage::Format_RGB32);
    const int w = size.width(), h = size.height();
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, QColor(c.topLeft));
    p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(c.topRight));
    p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(c.bottomLeft));
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(c.bottomRight));
    return img;
}

inline QString exiftoolPath() { return QStandardPaths::findExecutable(QStringLiteral("exiftool")); }

// Writes the stored pictures of all eight orientations as JPEG files in `folder` (named by
// fileName(orientation)) and sets their EXIF orientations in one exiftool run. False (with the
// reason) when a step fails.
template <typename NameFn>
bool writeOrientedJpegs(const QString& folder, QSize upright, NameFn fileName, QString* why = nullptr) {
    QStringList args;
    for (int o = 1; o <= 8; ++o) {
        const QString path = folder + QLatin1Char('/') + fileName(o);
        QString error;
        if (!lx::jpeg::encodeFile(storedPicture(upright, o), path, 90, &error)) {
            if (why) *why = error;
            return false;
        }
        if (o > 1) args << QStringLiteral("-execute");
        args << QStringLiteral("-Orientation=%1").arg(o) << path;
    }
    // The options after -common_args hold for each of the commands; -n takes the number as it is.
    args << QStringLiteral("-common_args") << QStringLiteral("-q") << QStringLiteral("-n")
         << QStringLiteral("-overwrite_original");
    QProcess p;
    p.start(exiftoolPath(), args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (why) *why = QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

inline bool nearColour(QRgb a, QRgb b, int tolerance = 48) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The corners of a picture, each taken a little inside so that no JPEG edge effect counts.
inline Corners cornersOf(const QImage& img) {
    const int w = img.width(), h = img.height();
    const int dx = std::max(0, std::min(2, w / 8)), dy = std::max(0, std::min(2, h / 8));
    return {img.pixel(dx, dy), img.pixel(w - 1 - dx, dy), img.pixel(dx, h - 1 - dy), img.pixel(w - 1 - dx, h - 1 - dy)};
}

// True when the picture's corners show the colours of `expected`.
inline bool hasCorners(const QImage& img, const Corners& expected) {
    if (img.isNull()) return false;
    const Corners c = cornersOf(img);
    return nearColour(c.topLeft, expected.topLeft) && nearColour(c.topRight, expected.topRight)
           && nearColour(c.bottomLeft, expected.bottomLeft) && nearColour(c.bottomRight, expected.bottomRight);
}

inline bool isUpright(const QImage& img) { return hasCorners(img, storedCorners(1)); }

}  // namespace lx::test
