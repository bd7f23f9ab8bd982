#pragma once
// One metadata item, and the row type of every tag table (EXIF, GPS, maker notes, IPTC).

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <stdexcept>

namespace lx {

class TImageInfo;

// Turns the value text formed so far into the text shown; may append further items to the reader
// it runs for (the Canon setting lists do). Throws MetaError when it cannot read its input.
using ValueDecoderFn = QString (*)(TImageInfo& reader, const QString& text);

// A code -> word pair of a value list.
struct ValueListEntry {
    qint64 Code;
    const char* Word;  // UTF-8
};

// A value list in structured form; the row's `ValueList` text is built from it.
struct ValueListDef {
    const ValueListEntry* Entries;
    int Count;
    // The word listed for code, or an empty text when the code is not listed.
    QString WordOf(qint64 code) const;
    // "code:word,code:word,..."
    QString Text() const;
};

struct TTagEntry {
    qint32 ItemKind = 0;       // 0 main and GPS directories, 1 maker notes
    quint16 ValueType = 0;     // TIFF value type 1..12
    quint16 RecordNumber = 0;  // IPTC record; 0 in EXIF items
    quint16 TagNumber = 0;     // 0 marks an empty item
    QString TagName;
    QString TagCaption;
    QString ValueList;
    QString ValueText;
    QByteArray RawValue;
    qint32 ValuePosition = 0;  // 1-based position of the value's first byte in its block
    QString FormatPattern;
    qint32 ValueLength = 0;
    ValueDecoderFn ValueDecoder = nullptr;

    // Structured form of ValueList (same content), used for fast look-ups.
    const ValueListDef* List = nullptr;
};

// Bytes per component by value type 0..12; types above 12 have no size (their entries are skipped).
inline constexpr int TypeSizes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
inline int TypeSize(int type) { return type >= 0 && type <= 12 ? TypeSizes[type] : 0; }

enum TiffType : quint16 {
    TiffByte = 1,
    TiffAscii = 2,
    TiffShort = 3,
    TiffLong = 4,
    TiffRational = 5,
    TiffSByte = 6,
    TiffUndefined = 7,
    TiffSShort = 8,
    TiffSLong = 9,
    TiffSRational = 10,
    TiffFloat = 11,
    TiffDouble = 12
};

// A reader error: a read outside the block or a value a decoder cannot read.
class MetaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace lx
