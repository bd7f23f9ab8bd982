#pragma once

// Windows bitmap files made byte by byte, whole or damaged on purpose: a file header, a
// BITMAPINFOHEADER, a colour table and the pixel data exactly as the test gives them.

#include <QByteArray>
#include <QColor>
#include <QImage>

#include <initializer_list>

namespace lx::test {

enum BmpCompression { BmpRgb = 0, BmpRle8 = 1, BmpRle4 = 2 };

// Colour i of the tables these files carry; colour 0 is not black, so that a pixel the codes skip
// shows as colour 0 and not as memory that happened to be zero.
inline QRgb bmpColour(int i) { return qRgb((40 + 50 * i) % 256, (200 + 30 * i) % 256, (10 + 70 * i) % 256); }

// Bytes per stored row: the bits of a row rounded up to whole 32-bit words.
inline int bmpStride(int width, int bitCount) { return (width * bitCount + 31) / 32 * 4; }

// A bitmap file of width x height (a negative height: rows stored top down) with a table of
// `colours` colours (bmpColour) and `pixels` as its pixel data.
inline QByteArray bmpFile(int width, int height, int bitCount, int compression, const QByteArray& pixels,
                          int colours = 0) {
    QByteArray b(14 + 40 + 4 * colours, '\0');
    auto put = [&b](int at, quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, quint32(b.size() + pixels.size()), 4);
    put(10, quint32(b.size()), 4);
    put(14, 40, 4);
    put(18, quint32(width), 4);
    put(22, quint32(height), 4);
    put(26, 1, 2);
    put(28, quint32(bitCount), 2);
    put(30, quint32(compression), 4);
    put(34, quint32(pixels.size()), 4);
    put(46, quint32(colours), 4);
    for (int i = 0; i < colours; ++i) {
        const QRgb c = bmpColour(i);
        b[54 + 4 * i] = char(qBlue(c));
        b[55 + 4 * i] = char(qGreen(c));
        b[56 + 4 * i] = char(qRed(c));
    }
    return b + pixels;
}

// The whole pixel data of an uncompressed bitmap: every byte of every row `fill`.
inline QByteArray bmpRows(int width, int height, int bitCount, char fill = '\x21') {
    return QByteArray(bmpStride(width, bitCount) * height, fill);
}

// Run-length codes as bytes.
inline QByteArray bmpCodes(std::initializer_list<int> bytes) {
    QByteArray out;
    for (int v : bytes) out.append(char(v));
    return out;
}

}  // namespace lx::test
