#pragma once

// Small grey TIFF files made byte by byte: the directory before the image rows, one row per strip,
// so that cutting the file loses rows but keeps the directory, and the compression tag says
// whatever the test wants, also a scheme that nothing decodes.

#include <QByteArray>

namespace lx::test {

// Compression tag values: no compression, Deflate, and one that libtiff has no decoder for.
enum TiffCompression : quint16 { TiffUncompressed = 1, TiffDeflate = 8, TiffUndecodable = 28163 };

// A w x h grey TIFF whose rows are stored as they are (top half 200, bottom half 50), under the
// compression tag `compression`; with any other value than TiffUncompressed no row decodes.
inline QByteArray greyTiff(int w, int h, quint16 compression = TiffUncompressed) {
    QByteArray out;
    auto u16 = [&](int v) { out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](quint32 v) {
        u16(int(v & 0xFFFF));
        u16(int(v >> 16));
    };
    const int entries = 9;
    const quint32 ifdSize = 2 + entries * 12 + 4;
    const quint32 offsetsAt = 8 + ifdSize, countsAt = offsetsAt + 4 * h, dataAt = countsAt + 4 * h;
    out.append("II*\0", 4);
    u32(8);
    u16(entries);
    auto entry = [&](int tag, int type, quint32 count, quint32 value) {
        u16(tag);
        u16(type);
        u32(count);
        u32(value);
    };
    entry(256, 4, 1, quint32(w));
    entry(257, 4, 1, quint32(h));
    entry(258, 3, 1, 8);
    entry(259, 3, 1, compression);
    entry(262, 3, 1, 1);
    entry(273, 4, quint32(h), offsetsAt);
    entry(277, 3, 1, 1);
    entry(278, 4, 1, 1);
    entry(279, 4, quint32(h), countsAt);
    u32(0);
    for (int y = 0; y < h; ++y) u32(dataAt + quint32(y * w));
    for (int y = 0; y < h; ++y) u32(quint32(w));
    for (int y = 0; y < h; ++y) out.append(QByteArray(w, char(y < h / 2 ? 200 : 50)));
    return out;
}

}  // namespace lx::test
