#pragma once

// What Qt's bitmap reader does not tell: whether a Windows bitmap file holds all of its pixels. Qt
// hands back a picture even when the pixel data end early or the run-length codes break off, with
// the rows it never reached (and the pixels the codes skip) left as whatever memory held before.

#include <QByteArray>
#include <QImage>

#include <limits>
#include <optional>

namespace lx::picture {

// The bytes of a bitmap file that hold its headers and colour table, at most.
inline constexpr qint64 kBitmapHeadBytes = 14 + 124 + 12 + 256 * 4;

// The layout of a bitmap's pixel data as its headers give it.
struct BitmapLayout {
    qint64 width = 0;
    qint64 height = 0;  // always positive
    bool topDown = false;
    int bitCount = 0;
    int compression = 0;
    qint64 dataStart = 0;  // where the pixel data begin: the header's offset, never inside the headers
    qint64 stride = 0;     // bytes per stored row of an uncompressed bitmap

    bool runLength() const { return (compression == 1 && bitCount == 8) || (compression == 2 && bitCount == 4); }
    // The file size an uncompressed bitmap needs for all of its rows (the largest value when that
    // is beyond any file).
    qint64 wholeSize() const {
        qint64 rows = 0, size = 0;
        if (__builtin_mul_overflow(stride, height, &rows) || __builtin_add_overflow(dataStart, rows, &size))
            return std::numeric_limits<qint64>::max();
        return size;
    }
};

// Reads the layout from the first bytes of a file (kBitmapHeadBytes or all of a shorter file);
// nothing when they are no bitmap headers this reader knows (a core header of 12 bytes or an info
// header of 40 bytes or more).
std::optional<BitmapLayout> readBitmapLayout(const QByteArray& head);

// Decodes run-length coded pixel data (`codes`, from the layout's dataStart to the end of the file)
// into `picture`, an 8-bit indexed picture of the bitmap's size whose colour table is the file's;
// every pixel the codes skip (by the end of a line, a jump or the end of the picture) takes colour
// 0, and pixels coded past the end of a row (encoders code the padding of a row, too) or the top of
// the picture are dropped. False, with the picture undefined, when the codes end before the
// picture does.
bool decodeBitmapRuns(const QByteArray& codes, const BitmapLayout& layout, QImage& picture);

}  // namespace lx::picture
