#pragma once
// The EXIF, TIFF and GPS tag tables, their captions and value lists, and the routines that turn raw
// value bytes into display text.

#include "photos/metadata/tagentry.h"

#include <vector>

namespace lx {

// A byte-order-aware view on one block of bytes. Positions are 0-based indexes into the block;
// every 16- and 32-bit read is checked against the block and throws MetaError outside it.
struct ByteBlock {
    const unsigned char* Data = nullptr;
    qint64 Size = 0;
    bool BigEndian = false;

    ByteBlock() = default;
    ByteBlock(const QByteArray& bytes, bool be)
        : Data(reinterpret_cast<const unsigned char*>(bytes.constData())), Size(bytes.size()), BigEndian(be) {}

    bool Contains(qint64 pos, qint64 len) const { return pos >= 0 && len >= 0 && pos <= Size && len <= Size - pos; }
    quint16 Read16(qint64 pos) const;
    qint32 Read32(qint64 pos) const;
    quint32 ReadU32(qint64 pos) const { return static_cast<quint32>(Read32(pos)); }
    // `len` bytes from pos, cut short at the end of the block; empty when pos lies outside it.
    QByteArray Slice(qint64 pos, qint64 len) const;
};

enum DirectoryKind { MainDirectory = 1, GpsDirectory = 2 };

// The tables, captions filled. ExifTagTable has 251 rows (the last, tag 0 "Unknown", closes it),
// GpsTagTable 31.
const std::vector<TTagEntry>& ExifTagTable();
const std::vector<TTagEntry>& GpsTagTable();

// "DateTimeOriginal" -> "Date Time Original", "ISOSpeedRatings" -> "ISOSpeed Ratings".
QString SpacedCaption(const QString& name);

// The row of a tag in the table of a directory kind (the last matching row); the empty row (name
// "Unknown", tag 0) when the tag is not listed.
const TTagEntry& FindTagRow(quint16 tag, int kind);
// Index of the first EXIF row with that name (any letter case) among the first 250, or -1.
int TableRowOfName(const QString& name);

// The value bytes an item is read from: a number item that the EXIF standard gives one value
// (sizes, orientation, modes, flash ...) keeps only its first value when a camera wrote more
// ("100, 0"), as other readers take it; every other item keeps all of its bytes.
QByteArray ItemValueBytes(quint16 tag, int kind, int type, QByteArray raw);

// One component as an integer: the bytes as one number in the block's order; the signed types
// (SBYTE, SSHORT, SLONG, and the parts of SRATIONAL) are sign-extended, the others unsigned.
qint64 IntegerOfBytes(const unsigned char* bytes, int count, bool bigEndian, bool isSigned);

QString FormatValueText(const QByteArray& raw, int type, const QString& pattern, const ValueListDef* list,
                        bool bigEndian);
// The number a value stands for: integers over the whole raw value, the first rational's quotient,
// FLOAT and DOUBLE as stored; 0 for text, unknown types and any failure (a zero denominator too).
double NumericValue(const QByteArray& raw, int type, bool bigEndian);

// The word listed for a code in a "code:word,code:word" text; empty when the code is not listed.
QString ValueListText(const QString& list, qint64 code);
// The first 50 characters, each character below 32 shown as ".".
QString PrintableText(const QString& text);
// "n/d" or "w n/d" as a number; 0 on any failure.
double FractionValue(const QString& text);

// Value decoders of the EXIF and GPS tables.
QString ComponentsText(TImageInfo&, const QString& text);
QString ShutterSpeedText(TImageInfo&, const QString& text);
QString FlashText(TImageInfo&, const QString& text);
QString WideBytesText(TImageInfo&, const QString& text);
QString GpsCoordinateText(TImageInfo&, const QString& text);
QString GpsTimeText(TImageInfo&, const QString& text);

// Value text of raw bytes that hold text: decoded as Windows-1250, at most maxBytes of them.
QString BytesText(const char* bytes, qint64 count, qint64 maxBytes = -1);
// Value text of an EXIF text (ASCII values, the user comment): the bytes as UTF-8 when they are
// valid UTF-8 (newer software writes "©" and accented letters so; plain ASCII reads the same either
// way), at most maxChars characters of it; otherwise as BytesText reads them.
QString ExifText(const char* bytes, qint64 count, qint64 maxChars = -1);

}  // namespace lx
