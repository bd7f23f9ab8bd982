/*
 * Builds a small uncompressed DNG in memory for tests, with all numbers little-endian. The typed
 * entry helpers encode tag values, directory() lays them out, and makeDng() joins the header, main
 * directory, EXIF directory and 16-bit samples in that order. Offsets inside the file are
 * absolute, so each block must land exactly where the directories say it does. writeDng() stores
 * the result on disk.
 */
#include "platform/raw/tests/dngwriter.h"

#include <QFile>

#include <map>
#include <vector>

namespace lx::test {
namespace {

// Field type codes as TIFF defines them; they are written to the file, so the values are fixed.
enum Type { BYTE = 1, ASCII = 2, SHORT = 3, LONG = 4, RATIONAL = 5, SRATIONAL = 10 };

// The count is in values, not bytes: three rationals have count 3 but 24 bytes of data.
struct Entry {
    int type;
    quint32 count;
    QByteArray data;  // little-endian value bytes
};

void put16(QByteArray& b, quint32 v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
void put32(QByteArray& b, quint32 v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

Entry shortEntry(std::initializer_list<quint32> values) {
    Entry e{SHORT, quint32(values.size()), {}};
    for (auto v : values) put16(e.data, v);
    return e;
}
Entry longEntry(quint32 v) {
    Entry e{LONG, 1, {}};
    put32(e.data, v);
    return e;
}
Entry byteEntry(std::initializer_list<quint32> values) {
    Entry e{BYTE, quint32(values.size()), {}};
    for (auto v : values) e.data.append(char(v));
    return e;
}
// The closing NUL belongs to the value and is counted, so a two-letter text has count 3.
Entry asciiEntry(const QString& s) {
    QByteArray d = s.toLatin1();
    d.append('\0');
    return Entry{ASCII, quint32(d.size()), d};
}
// Each value is a numerator and a denominator of four bytes. The cast keeps the bits of negative
// numbers, so one function serves both the signed and unsigned types.
Entry rationalEntry(int type, std::initializer_list<std::pair<qint32, qint32>> values) {
    Entry e{type, quint32(values.size()), {}};
    for (auto [n, d] : values) {
        put32(e.data, quint32(n));
        put32(e.data, quint32(d));
    }
    return e;
}

// Lays out one directory at `at`; values that do not fit in four bytes follow it.
QByteArray directory(const std::map<int, Entry>& entries, quint32 at, quint32 next) {
    QByteArray dir, extra;
    // Two bytes of entry count, twelve per entry and four for the next directory's offset come
    // first. With 25 entries at offset 8, the longer values start at 314.
    const quint32 extraAt = at + 2 + 12 * quint32(entries.size()) + 4;
    put16(dir, quint32(entries.size()));
    // The map iterates by rising tag number, the order TIFF requires.
    for (const auto& [tag, e] : entries) {
        put16(dir, quint32(tag));
        put16(dir, quint32(e.type));
        put32(dir, e.count);
        // Short values sit in the offset field itself, left-aligned: the SHORT 16 becomes 10 00 00
        // 00 in hex.
        if (e.data.size() <= 4) {
            dir.append(e.data);
            dir.append(QByteArray(4 - e.data.size(), '\0'));
        } else {
            // Keeps each value on an even offset, provided the directory itself starts on one.
            if (extra.size() % 2) extra.append('\0');
            put32(dir, extraAt + quint32(extra.size()));
            extra.append(e.data);
        }
    }
    put32(dir, next);
    return dir + extra;
}

}  // namespace

QByteArray makeDng(const DngParams& params) {
    const int w = params.width, h = params.height;
    // Without a sample function the left half is bright and the right half dark: at width 64,
    // columns 0 to 31 hold 3000 and the rest 200.
    auto sample = params.sample ? params.sample : [w](int x, int) { return quint16(x < w / 2 ? 3000 : 200); };

    std::map<int, Entry> exif = {
        {33434, rationalEntry(RATIONAL, {{1, params.exposureDenominator}})},
        {33437, rationalEntry(RATIONAL, {{params.fNumberTenths, 10}})},
        {34855, shortEntry({quint32(params.iso)})},
        {36867, asciiEntry(params.date)},
        {37386, rationalEntry(RATIONAL, {{params.focalLength, 1}})},
    };

    // Describes one strip holding the whole picture as a colour filter mosaic, repeating red,
    // green over green, blue. A 64 x 48 picture gives a strip of 6144 bytes.
    std::map<int, Entry> ifd0 = {
        {254, longEntry(0)},
        {256, longEntry(quint32(w))},
        {257, longEntry(quint32(h))},
        {258, shortEntry({16})},
        {259, shortEntry({1})},
        {262, shortEntry({32803})},
        {271, asciiEntry(params.make)},
        {272, asciiEntry(params.model)},
        {273, longEntry(0)},  // strip offset, set below
        {274, shortEntry({quint32(params.orientation)})},
        {277, shortEntry({1})},
        {278, longEntry(quint32(h))},
        {279, longEntry(quint32(w * h * 2))},
        {284, shortEntry({1})},
        {306, asciiEntry(params.date)},
        {33421, shortEntry({2, 2})},
        {33422, byteEntry({0, 1, 1, 2})},
        {34665, longEntry(0)},  // EXIF directory offset, set below
        {50706, byteEntry({1, 4, 0, 0})},
        {50707, byteEntry({1, 1, 0, 0})},
        {50708, asciiEntry(params.make + " " + params.model)},
        {50717, longEntry(quint32(params.whiteLevel))},
        {50721, rationalEntry(SRATIONAL, {{1, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}})},
        {50728, rationalEntry(RATIONAL, {{1, 1}, {1, 1}, {1, 1}})},
        {50778, shortEntry({21})},
    };

    // Two passes: the first finds the sizes, the second writes the real offsets.
    QByteArray ifd0Bytes = directory(ifd0, 8, 0);
    // Rounds up to an even offset for the EXIF directory.
    const quint32 exifAt = 8 + quint32(ifd0Bytes.size()) + (ifd0Bytes.size() % 2);
    const QByteArray exifBytes = directory(exif, exifAt, 0);
    const quint32 stripAt = exifAt + quint32(exifBytes.size()) + 16;
    // The placeholder was also a single LONG, so the directory keeps its length and the offsets
    // computed from it stay right.
    ifd0[273] = longEntry(stripAt);
    ifd0[34665] = longEntry(exifAt);
    ifd0Bytes = directory(ifd0, 8, 0);

    // The explicit length keeps the NUL, which is part of the four-byte signature.
    QByteArray out("II*\0", 4);
    put32(out, 8);
    out.append(ifd0Bytes);
    out.append(QByteArray(int(exifAt) - out.size(), '\0'));
    out.append(exifBytes);
    // Zero-fills the 16-byte gap so that the samples begin exactly at stripAt.
    out.append(QByteArray(int(stripAt) - out.size(), '\0'));
    // Samples go row by row from the top, two bytes each and without row padding, matching the
    // strip size declared above.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) put16(out, sample(x, y));
    return out;
}

// Replaces an existing file; false when it cannot be opened or the write reports an error.
bool writeDng(const QString& path, const DngParams& params) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(makeDng(params)) >= 0;
}

}  // namespace lx::test
