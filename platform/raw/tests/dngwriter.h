#pragma once

// Writes tiny uncompressed DNG files for tests: a 16-bit RGGB mosaic with the tags LibRaw needs
// and an EXIF directory with the shooting facts.

#include <QByteArray>
#include <QString>

#include <functional>

namespace lx::test {

struct DngParams {
    int width = 64;
    int height = 48;
    int orientation = 1;  // TIFF orientation tag: 1 upright, 6 needs 90 degrees clockwise
    int iso = 400;
    int exposureDenominator = 250;  // exposure time 1/denominator seconds
    int fNumberTenths = 56;         // f/5.6
    int focalLength = 50;
    int whiteLevel = 4095;
    QString make = QStringLiteral("Lumidex");
    QString model = QStringLiteral("Test Cam");
    QString date = QStringLiteral("2024:05:17 10:20:30");
    // Raw sample at (x, y) of the mosaic; default: left half bright, right half dark.
    std::function<quint16(int x, int y)> sample;
};

QByteArray makeDng(const DngParams& params);
bool writeDng(const QString& path, const DngParams& params);

}  // namespace lx::test
