/*
 * Reads the metadata of JPEG and TIFF pictures from a file or from memory. TPhotoMeta chooses by
 * file extension between scanning JPEG segments and reading the start of a TIFF file, both through
 * Source, and hands the Exif block to a TImageInfo. That object walks the directories recursively,
 * turns entries into items and passes a maker note to TMakerNotes. Its BlockBytes and BigEndian
 * must be set before a walk, and AddFocalLength35 needs the finished items. Directory positions
 * are 1-based, while ByteBlock is read 0-based. A MetaError that gets as far as ReadFrom makes the
 * read fail.
 */
#include "photos/metadata/photometa.h"

#include "common/hufmt.h"
#include "common/numtext.h"
#include "photos/metadata/iptc.h"
#include "photos/metadata/makernotes.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace lx {

namespace {

// Guards against damaged files whose directories point at each other in endless variations: real
// files nest three or four directories deep and hold a few hundred entries.
constexpr int kMaxDepth = 16;
// Counts all directories of one TImageInfo, not only nested ones, so many small directories side
// by side are bounded too.
constexpr int kMaxDirectories = 64;
constexpr size_t kMaxItems = 20000;
// Entries may point at the same bytes, so their sum can far exceed the block: 5000 entries of
// 60000 bytes already make 300 million.
constexpr qint64 kMaxRawBytes = 64 * 1024 * 1024;

// Infinity and NaN become 0, which callers also read as a missing value.
qint64 RoundToInteger(double v) {
    if (!std::isfinite(v)) return 0;
    const double r = std::nearbyint(v);  // halves to the even neighbour
    // The bounds lie just inside the 64-bit range, because converting a double outside it to
    // qint64 is undefined.
    if (r >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (r <= -9.2e18) return std::numeric_limits<qint64>::min();
    return qint64(r);
}

int ClampInt(qint64 v) {
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TImageInfo

TImageInfo::TImageInfo(TPhotoMeta* owner, int collectMode) : CollectMode(collectMode), owner_(owner) {
    if (owner) FromTiff = owner->FromTiff();
    (void)ExifTagTable();  // captions filled once per run
    (void)GpsTagTable();
}

// One cursor serves all kinds: looking for one kind also moves past the others, which later calls
// will not return. At the end the item is reset to an empty one.
bool TImageInfo::NextItem(int kind, TTagEntry& item) {
    while (cursor_ < items_.size()) {
        const TTagEntry& e = items_[cursor_++];
        if (e.ItemKind == kind) {
            item = e;
            return true;
        }
    }
    item = TTagEntry();
    return false;
}

// The first match in list order wins, so a repeated name hides the later items.
int TImageInfo::IndexOfItem(const QString& name) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].TagName.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

QString TImageInfo::ItemText(const QString& name) const {
    const int i = IndexOfItem(name);
    return i >= 0 ? items_[size_t(i)].ValueText : QString();
}

// A missing item gives 0, the same as a stored zero; AddFocalLength35 treats both as absent.
double TImageInfo::ItemNumber(const QString& name) const {
    const int i = IndexOfItem(name);
    if (i < 0) return 0;
    const TTagEntry& e = items_[size_t(i)];
    return NumericValue(e.RawValue, e.ValueType, BigEndian);
}

qint64 TImageInfo::ItemInteger(const QString& name) const { return RoundToInteger(ItemNumber(name)); }

// Items with tag 0 are not stored. The result is the index of the last stored item, or -1 while
// the list is empty. Both limits are checked before the item is added.
int TImageInfo::AppendItem(TTagEntry&& item) {
    if (item.TagNumber != 0) {
        if (items_.size() >= kMaxItems) throw MetaError("Too many items");
        rawBytes_ += item.RawValue.size();
        if (rawBytes_ > kMaxRawBytes) throw MetaError("Too much item data");
        items_.push_back(std::move(item));
    }
    return int(items_.size()) - 1;
}

void TImageInfo::AppendMakerSubItem(const QString& name, const QString& text, quint16 tag) {
    TTagEntry e;
    e.ItemKind = 1;
    e.TagNumber = tag;
    e.TagName = name;
    e.TagCaption = name;
    e.ValueText = text;
    // The raw value is the UTF-8 form, so the length counts bytes and can exceed the number of
    // characters.
    e.RawValue = text.toUtf8();
    e.ValueLength = qint32(e.RawValue.size());
    e.ValueType = TiffAscii;
    AppendItem(std::move(e));
}

void TImageInfo::AppendStatus(const QString& text) {
    if (owner_) owner_->SetStatusText(owner_->StatusText() + text);
}

void TImageInfo::WalkSub(qint64 valuePos, qint64 base, qint64 length, int kind) {
    try {
        // Goes through quint32 so that an offset of 2147483648 or more does not turn negative.
        const qint64 sub = qint64(quint32(Read32(valuePos))) + base;
        // A directory that was already walked from the same base is not entered again, which
        // breaks loops between directories.
        if (visited_.count({base, sub})) return;
        if (depth_ >= kMaxDepth) return;
        ++depth_;
        // Depth is lowered on the error path too; otherwise each damaged sub-directory would use
        // up a level for its later siblings.
        try {
            WalkDirectory(sub, base, length, kind);
        } catch (...) {
            --depth_;
            throw;
        }
        --depth_;
    } catch (const MetaError&) {
        // a damaged sub-directory is abandoned; the parent goes on
    }
}

void TImageInfo::WalkDirectory(qint64 start, qint64 base, qint64 length, int kind) {
    // Marked before its entries are read, so an entry that points back to this directory is
    // already recognised.
    visited_.insert({base, start});
    if (++directories_ > kMaxDirectories) throw MetaError("Too many directories");
    const ByteBlock blk(BlockBytes, BigEndian);
    const qint64 count = Read16(start);
    if (12 * count + 2 > base + length) {
        if (owner_) owner_->SetStatusText(QStringLiteral("Illegally sized directory"));
        return;
    }
    for (qint64 i = 0; i < count; ++i) {
        // Skips the two count bytes; the reads below subtract one to turn this position into the
        // 0-based index of ByteBlock.
        const qint64 e = start + 2 + 12 * i;  // 1-based
        const quint16 tag = blk.Read16(e - 1);
        const quint16 type = blk.Read16(e + 1);
        const qint64 components = blk.ReadU32(e + 3);
        const qint64 size = components * TypeSize(type);
        if (size == 0) continue;
        // Short values sit in the entry's last four bytes. Otherwise the stored offset is moved by
        // base: in a JPEG an offset of 200 becomes position 209, which is index 208, eight bytes
        // of prefix plus 200.
        const qint64 valuePos = size <= 4 ? e + 8 : qint64(blk.ReadU32(e + 7)) + base;
        const TTagEntry& row = FindTagRow(tag, kind);
        if (row.TagNumber == 0) continue;  // a tag the table does not know: no item and no effect
        QByteArray raw = ItemValueBytes(tag, kind, type, blk.Slice(valuePos - 1, size));
        const bool decode = row.TagNumber > 0 && row.ValueDecoder;

        QString text;
        if (type == TiffAscii) {
            // Cameras pad texts to a fixed length with zero bytes: all trailing ones are dropped; a
            // zero byte inside the text shows as '.'.
            qint64 n = raw.size();
            while (n > 0 && raw.at(n - 1) == '\0') --n;
            text = ExifText(raw.constData(), n, decode ? -1 : 50);
        } else if (type == TiffUndefined) {
            qint64 n = raw.indexOf('\0');
            if (n < 0) n = raw.size();
            text = u'"' + BytesText(raw.constData(), n, decode ? -1 : 49) + u'"';
        } else {
            text = FormatValueText(raw, type, row.FormatPattern, row.List, BigEndian);
        }
        text = decode ? row.ValueDecoder(*this, text) : PrintableText(text);
        // An Exif user comment begins with an 8-byte character code, so the text starts after it;
        // a value with nothing more gives an empty text.
        if (tag == 0x9286)
            text = raw.size() > 8 ? lx::trimControl(ExifText(raw.constData() + 8, raw.size() - 8)) : QString();

        // Tag numbers have these meanings only in the main directories; the GPS table numbers its
        // tags separately.
        if (kind == MainDirectory) {
            switch (tag) {
            case 0x8769:
            case 0xA005:
            case 0x014A: WalkSub(valuePos, base, length, MainDirectory); break;
            case 0x8825: WalkSub(valuePos, base, length, GpsDirectory); break;
            case 0x927C: {
                // The note is decoded at once, from the make, model and version gathered so far.
                // This works because TIFF directories are sorted by tag: 0x010F comes before the
                // Exif link 0x8769, and 0x9000 before 0x927C. Maker items therefore precede the
                // item of the note itself.
                MakerNoteBytes = raw;
                MakerNotePosition = valuePos;
                TMakerNotes notes(FromTiff, *this);
                notes.ReadMakerNote();
                break;
            }
            case 0x0100:
            case 0xA002: PixelWidth = ClampInt(RoundToInteger(NumericValue(raw, type, BigEndian))); break;
            case 0x0101:
            case 0xA003: PixelHeight = ClampInt(RoundToInteger(NumericValue(raw, type, BigEndian))); break;
            case 0x010F: CameraMake = text.left(32); break;
            case 0x0110: CameraModel = text.left(40); break;
            // Kept as raw bytes, since LayoutFor compares them with a version such as 0210.
            case 0x9000: ExifVersionText = raw.left(6); break;
            default: break;
            }
        }
        TTagEntry item = row;
        item.ValueText = std::move(text);
        // Read before raw is moved away on the next line.
        item.ValueLength = qint32(raw.size());
        item.RawValue = std::move(raw);
        item.ValuePosition = qint32(
            std::clamp<qint64>(valuePos, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
        item.ValueType = type;
        AppendItem(std::move(item));
    }
    // the link to the next directory (the thumbnail's) is not followed
}

void TImageInfo::AddFocalLength35() {
    // A value written by the camera takes precedence over the computed one.
    if (IndexOfItem(QStringLiteral("FocalLengthin35mmFilm")) >= 0) return;
    qint64 unit = ItemInteger(QStringLiteral("FocalPlaneResolutionUnit"));
    if (unit <= 0) unit = ItemInteger(QStringLiteral("ResolutionUnit"));
    double factor;
    // Exif codes 2 for inches and 3 for centimetres; the factor is the millimetres in one unit.
    // Without a known unit nothing is added.
    if (unit == 2)
        factor = 25.4;
    else if (unit == 3)
        factor = 10;
    else
        return;
    const double f = ItemNumber(QStringLiteral("FocalLength"));
    if (f == 0) return;
    const qint64 xr = ItemInteger(QStringLiteral("FocalPlaneXResolution"));
    const qint64 yr = ItemInteger(QStringLiteral("FocalPlaneYResolution"));
    // Sensor size in millimetres. With unit 3, 1800 x 1200 pixels and 1000 pixels per centimetre
    // it is 18 x 12, a diagonal of 21.63; the multiplier is then 2, and a 50 mm lens gives
    // "100.00".
    const double width = xr > 0 ? factor * PixelWidth / double(xr) : 0;
    const double height = yr > 0 ? factor * PixelHeight / double(yr) : 0;
    if (!(width * height > 0)) return;
    const double multiplier = 43.26661531 / std::sqrt(width * width + height * height);
    const int r = TableRowOfName(QStringLiteral("FocalLengthIn35mmFilm"));
    if (r < 0) return;
    TTagEntry item = ExifTagTable()[size_t(r)];
    item.ValueText = format(QStringLiteral("%5.2f"), {f * multiplier});
    // The computed value exists only as text, so no bytes of the copied row may stand beside it.
    item.RawValue.clear();
    item.ValueLength = 0;
    item.FormatPattern = QStringLiteral("%s mm");
    item.ValueType = TiffSRational;
    AppendItem(std::move(item));
}

// ---------------------------------------------------------------------------------------------
// Byte sources: a file read through the C library's buffer, or bytes in memory.

class TPhotoMeta::Source {
public:
    // Keeps only the address, so the bytes must outlive the Source.
    explicit Source(const QByteArray& bytes) : mem_(&bytes) {}
    // Does not take ownership: ReadImageMetadata closes the file.
    explicit Source(std::FILE* f) : file_(f) {}

    bool ReadByte(unsigned char& b) {
        if (file_) {
            // Kept as int so that a 0xFF byte, which starts every JPEG marker, is not taken for
            // EOF.
            const int c = std::getc(file_);
            if (c == EOF) return false;
            b = static_cast<unsigned char>(c);
            return true;
        }
        if (pos_ >= mem_->size()) return false;
        b = static_cast<unsigned char>(mem_->at(pos_++));
        return true;
    }

    // May return fewer bytes than asked for, or 0 at the end; callers compare the count.
    qint64 Read(char* dst, qint64 n) {
        if (n <= 0) return 0;
        if (file_) return qint64(std::fread(dst, 1, size_t(n), file_));
        const qint64 k = std::min<qint64>(n, mem_->size() - pos_);
        if (k <= 0) return 0;
        std::memcpy(dst, mem_->constData() + pos_, size_t(k));
        pos_ += k;
        return k;
    }

private:
    const QByteArray* mem_ = nullptr;
    std::FILE* file_ = nullptr;
    qint64 pos_ = 0;
};

// ---------------------------------------------------------------------------------------------
// TPhotoMeta

TPhotoMeta::TPhotoMeta(int collectMode) : collectMode_(collectMode), segments_(kMaxSegments + 1) {
    // Must exist before ClearResults, which calls ClearItems on it.
    iptc_ = std::make_unique<TIptcReader>(this);
    ClearResults();
}

TPhotoMeta::~TPhotoMeta() = default;

TIptcReader* TPhotoMeta::IptcInfo() const { return hasIptc_ ? iptc_.get() : nullptr; }

void TPhotoMeta::ClearResults() {
    segmentCount_ = 0;
    exifSlot_ = iptcSlot_ = commentSlot_ = jfifSlot_ = -1;
    sourceFile_.clear();
    sourceTime_ = QDateTime();
    sourceSize_ = 0;
    status_.clear();
    exifInfo_.reset();
    hasIptc_ = false;
    iptc_->ClearItems();
    BigEndian = false;
    BlockBytes.clear();
    for (auto& s : segments_) s = tSection();
}

namespace {
enum class FileKind { Jpeg, Tiff, Other };
FileKind KindOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const qsizetype slash = fileName.lastIndexOf(u'/');
    // A dot before the last slash belongs to a folder name, not to an extension.
    if (dot < 0 || dot < slash) return FileKind::Other;
    const QString ext = fileName.mid(dot).toLower();
    if (ext == u".jpg" || ext == u".jpeg" || ext == u".jpe") return FileKind::Jpeg;
    if (ext == u".tif" || ext == u".tiff" || ext == u".nef") return FileKind::Tiff;
    return FileKind::Other;
}
}  // namespace

bool TPhotoMeta::ReadImageMetadata(const QString& fileName) {
    ClearResults();
    const QFileInfo fi(fileName);
    if (!fi.exists()) return false;
    sourceFile_ = fileName;
    sourceTime_ = fi.lastModified();
    sourceSize_ = fi.size();
    status_ = QStringLiteral("Not an EXIF file");
    const FileKind kind = KindOf(fileName);
    if (kind == FileKind::Other) return false;
    // Directories also exist as paths, so only regular files are opened.
    std::FILE* f = fi.isFile() ? std::fopen(QFile::encodeName(fileName).constData(), "rb") : nullptr;
    if (!f) {
        status_ = QStringLiteral("Illegal Exif construction");
        return false;
    }
    Source src(f);
    // ReadFrom turns a MetaError into false, so the file is closed after damaged data too.
    const bool ok = ReadFrom(src, fileName);
    std::fclose(f);
    return ok;
}

bool TPhotoMeta::ReadImageMetadataFromBytes(const QByteArray& bytes, const QString& fileName) {
    ClearResults();
    sourceFile_ = fileName;
    sourceSize_ = bytes.size();
    status_ = QStringLiteral("Not an EXIF file");
    if (KindOf(fileName) == FileKind::Other) return false;
    Source src(bytes);
    return ReadFrom(src, fileName);
}

bool TPhotoMeta::ReadFrom(Source& src, const QString& fileName) {
    bool ok = false;
    try {
        ok = KindOf(fileName) == FileKind::Jpeg ? ScanJpegMarkers(src) : ReadTiffBlock(src);
    } catch (const MetaError&) {
        ok = false;
    }
    // Needed only while reading; the TImageInfo keeps its own copy for later use.
    fromTiff_ = false;
    if (ok) {
        status_ = QStringLiteral("<none>");
        return true;
    }
    status_ = QStringLiteral("Not an EXIF file");
    return false;
}

bool TPhotoMeta::ScanJpegMarkers(Source& src) {
    unsigned char a = 0, b = 0;
    if (!src.ReadByte(a) || !src.ReadByte(b) || a != 0xFF || b != 0xD8) return false;
    segmentCount_ = 0;
    while (segmentCount_ < kMaxSegments) {
        unsigned char marker = 0xFF;
        bool eof = false;
        // Passes over the leading 0xFF and any fill bytes: FF FF E1 gives marker E1.
        while (marker == 0xFF)
            if (!src.ReadByte(marker)) {
                eof = true;
                break;
            }
        if (eof) break;
        ++segmentCount_;
        unsigned char hi = 0, lo = 0;
        if (!src.ReadByte(hi) || !src.ReadByte(lo)) break;
        tSection& seg = segments_[size_t(segmentCount_ - 1)];
        seg = tSection();
        seg.Marker = marker;
        // The stored length is big-endian and includes its own two bytes: 01 20 is 288, with 286
        // bytes still to read. Both length bytes stay at the front of the data, and the index
        // arithmetic for the Exif block counts on them.
        seg.SegmentSize = (hi << 8) | lo;
        if (seg.SegmentSize < 2) break;  // cannot hold its own length: nothing sensible follows
        seg.SegmentData.resize(seg.SegmentSize);
        seg.SegmentData[0] = char(hi);
        seg.SegmentData[1] = char(lo);
        if (src.Read(seg.SegmentData.data() + 2, seg.SegmentSize - 2) < seg.SegmentSize - 2) continue;

        // Gives up at the fifth segment if none of the first four held Exif, IPTC or a comment.
        if (segmentCount_ == 5 && exifSlot_ < 0 && iptcSlot_ < 0 && commentSlot_ < 0) break;
        const int slot = segmentCount_ - 1;
        bool stop = false;
        switch (marker) {
        case 0xD9:
        case 0xDA: stop = true; break;
        case 0xE0: jfifSlot_ = slot; break;
        case 0xE1:
            // Only the first APP1 among the first five segments becomes the Exif block.
            if (segmentCount_ > 5 || exifSlot_ >= 0) {
                --segmentCount_;  // a later APP1 (XMP and the like) is dropped; its slot is reused
            } else {
                exifSlot_ = slot;
                exifInfo_ = std::make_unique<TImageInfo>(this, collectMode_);
                BlockBytes = seg.SegmentData;
                OpenExifBlock(seg);
            }
            break;
        case 0xED:
            if (iptcSlot_ < 0) {
                iptcSlot_ = slot;
                iptc_->ClearItems();
                hasIptc_ = true;
            }
            break;
        case 0xFE: commentSlot_ = slot; break;
        default: break;
        }
        if (stop) break;
    }
    // A JFIF segment alone does not count as metadata.
    return exifSlot_ >= 0 || iptcSlot_ >= 0 || commentSlot_ >= 0;
}

void TPhotoMeta::OpenExifBlock(tSection& seg) {
    const QByteArray& d = seg.SegmentData;
    // The size test keeps the comparison inside the data; the header text follows the two length
    // bytes.
    if (d.size() < 7 || std::memcmp(d.constData() + 2, "Exif\0", 5) != 0) {
        status_ = QStringLiteral("Incorrect Exif header");
        return;
    }
    if (d.size() >= 10 && d[8] == 'I' && d[9] == 'I') {
        BigEndian = false;
    } else if (d.size() >= 10 && d[8] == 'M' && d[9] == 'M') {
        BigEndian = true;
    } else {
        status_ = QStringLiteral("Invalid Exif alignment marker");
        return;
    }
    TImageInfo& info = *exifInfo_;
    info.BlockBytes = d;
    info.BigEndian = BigEndian;
    // Position 13 is index 12, four bytes into the TIFF header at index 8, where the offset of the
    // first directory is stored.
    const qint64 offset = qint64(quint32(info.Read32(13)));
    // An offset of 0 is treated like the usual 8, directly after the TIFF header: 8 + 9 = 17.
    const qint64 start = offset == 0 ? 17 : offset + 9;
    info.WalkDirectory(start, 9, seg.SegmentSize - 6, MainDirectory);
    info.AddFocalLength35();
}

bool TPhotoMeta::ReadTiffBlock(Source& src) {
    fromTiff_ = true;
    char header[8];
    const qint64 got = src.Read(header, 8);
    if (got < 2) return false;
    const bool be = header[0] == 'M' && header[1] == 'M';
    if (!be && !(header[0] == 'I' && header[1] == 'I')) return false;
    if (got < 8) throw MetaError("Truncated TIFF header");
    // fromRawData does not copy, so hb is valid only while header is in scope.
    const ByteBlock hb(QByteArray::fromRawData(header, 8), be);
    // Counts from the start of the file, but buf begins at file byte 8. Subtracting 7 gives the
    // 1-based position: offset 8 becomes position 1.
    const qint64 firstOffset = hb.ReadU32(4);

    QByteArray buf(kTiffReadLimit, Qt::Uninitialized);
    const qint64 n = src.Read(buf.data(), kTiffReadLimit);
    buf.truncate(n);  // nothing beyond the end of the file is ever addressed
    tSection& seg = segments_[0];
    seg.SegmentData = buf;
    seg.SegmentSize = int(buf.size());
    segmentCount_ = 1;
    exifSlot_ = 0;
    exifInfo_ = std::make_unique<TImageInfo>(this, collectMode_);
    TImageInfo& info = *exifInfo_;
    // Makes the maker-note code count offsets from eight bytes before the buffer.
    info.FromTiff = true;
    BlockBytes = buf;
    BigEndian = be;
    info.BlockBytes = buf;
    info.BigEndian = be;
    // The first directory lies where the header says; a file whose directory is outside the part
    // read yields no items.
    info.WalkDirectory(firstOffset - 7, -7, kTiffReadLimit, MainDirectory);
    info.AddFocalLength35();
    return true;
}

}  // namespace lx
