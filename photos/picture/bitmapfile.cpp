#include "photos/picture/bitmapfile.h"

#include <algorithm>
#include <cstdlib>

namespace lx::picture {
namespace {

quint32 u32(const QByteArray& b, int at) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | quint8(b[at + i]);
    return v;
}
quint16 u16(const QByteArray& b, int at) { return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8)); }

constexpr int kFileHeader = 14;
constexpr quint32 kCoreHeader = 12;  // OS/2 1.x: 16-bit sizes, no compression, 3-byte colours
constexpr quint32 kInfoHeader = 40;
constexpr int kBitFields = 3;

}  // namespace

std::optional<BitmapLayout> readBitmapLayout(const QByteArray& head) {
    if (head.size() < kFileHeader + 4 || !head.startsWith("BM")) return std::nullopt;
    const quint32 headerSize = u32(head, 14);
    const bool core = headerSize == kCoreHeader;
    if (!core && headerSize < kInfoHeader) return std::nullopt;
    if (head.size() < kFileHeader + qint64(core ? kCoreHeader : kInfoHeader)) return std::nullopt;

    BitmapLayout l;
    qint64 height = 0;
    qint64 colours = 0;
    if (core) {
        l.width = qint16(u16(head, 18));
        height = qint16(u16(head, 20));
        l.bitCount = u16(head, 24);
    } else {
        l.width = qint32(u32(head, 18));
        height = qint32(u32(head, 22));
        l.bitCount = u16(head, 28);
        l.compression = int(u32(head, 30));
        colours = u32(head, 46);
    }
    if (l.width <= 0 || height == 0) return std::nullopt;
    if (l.bitCount != 1 && l.bitCount != 4 && l.bitCount != 8 && l.bitCount != 16 && l.bitCount != 24
        && l.bitCount != 32)
        return std::nullopt;
    l.topDown = height < 0;
    l.height = std::abs(height);
    l.stride = (l.width * l.bitCount + 31) / 32 * 4;

    // The headers, the colour masks that follow a 40-byte header and the colour table.
    if (l.bitCount > 8)
        colours = 0;
    else if (colours == 0)
        colours = qint64(1) << l.bitCount;
    const qint64 masks = headerSize == kInfoHeader && l.compression == kBitFields ? 12 : 0;
    const qint64 headersEnd = kFileHeader + qint64(headerSize) + masks + colours * (core ? 3 : 4);
    l.dataStart = std::max<qint64>(u32(head, 10), headersEnd);
    return l;
}

bool decodeBitmapRuns(const QByteArray& codes, const BitmapLayout& layout, QImage& picture) {
    if (!layout.runLength() || picture.format() != QImage::Format_Indexed8 || picture.width() != layout.width
        || picture.height() != layout.height)
        return false;
    const bool nibbles = layout.bitCount == 4;
    const qint64 w = layout.width, h = layout.height, n = codes.size();
    const auto* c = reinterpret_cast<const uchar*>(codes.constData());
    picture.fill(0u);
    qint64 x = 0, y = 0, i = 0;
    uchar* row = nullptr;
    auto startRow = [&] { row = picture.scanLine(int(layout.topDown ? y : h - 1 - y)); };
    startRow();
    // Pixel k of bytes that hold two pixels each: the high nibble first.
    auto nibble = [](uchar b, int k) -> uchar { return k % 2 ? b & 0x0F : b >> 4; };
    while (y < h) {
        if (i + 2 > n) return y == h - 1 && x >= w;  // no end mark, but the last row is full
        const int count = c[i], value = c[i + 1];
        i += 2;
        if (count > 0) {  // a run of one index (of two alternating ones when two share a byte)
            for (int k = 0; k < count; ++k, ++x)
                if (x < w) row[x] = nibbles ? nibble(uchar(value), k) : uchar(value);
            continue;
        }
        switch (value) {
        case 0:  // end of the line
            x = 0;
            ++y;
            if (y < h) startRow();
            break;
        case 1:  // end of the picture
            return true;
        case 2:  // a jump right and up; out of the picture it ends it
            if (i + 2 > n) return false;
            x += c[i];
            y += c[i + 1];
            i += 2;
            if (y < h) startRow();
            break;
        default: {  // `value` pixels as they are, padded to a 16-bit boundary
            const qint64 bytes = nibbles ? (value + 1) / 2 : value;
            if (i + bytes > n) return false;
            for (int k = 0; k < value; ++k, ++x)
                if (x < w) row[x] = nibbles ? nibble(c[i + k / 2], k) : c[i + k];
            i += bytes + (bytes & 1);
        }
        }
    }
    return true;
}

}  // namespace lx::picture
