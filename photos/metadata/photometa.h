#pragma once
// The image metadata reader: scans a JPEG file's segments (or reads a TIFF-type file), walks the
// EXIF directories into a flat list of items with a caption and a value text, decodes the maker
// notes into further items and keeps the IPTC segment for the IPTC reader. It only reads.
//
// Names in this library: the program's design names most members of its classes in PascalCase
// (ReadImageMetadata, TagName, BigEndian), so every type, member and routine here is PascalCase,
// also those the design does not name; constants are kPascalCase, private data members end in an
// underscore, locals and parameters are camelCase.

#include "photos/metadata/exiftags.h"
#include "photos/metadata/tagentry.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace lx {

class TPhotoMeta;
class TIptcReader;

// Byte-order-aware base of both reader classes.
class tEndInd {
public:
    bool BigEndian = false;  // Motorola ("MM") when true, Intel ("II") otherwise
    QByteArray BlockBytes;   // the bytes the reads address

    // 1-based positions, as the directory structures count them; throw MetaError outside the block.
    quint16 Read16(qint64 position) const { return ByteBlock(BlockBytes, BigEndian).Read16(position - 1); }
    qint32 Read32(qint64 position) const { return ByteBlock(BlockBytes, BigEndian).Read32(position - 1); }
};

// One JPEG segment.
struct tSection {
    QByteArray SegmentData;  // the two length bytes followed by the rest of the segment
    int Marker = 0;
    int SegmentSize = 0;
};

// The item list of one Exif block (or TIFF-type file).
class TImageInfo : public tEndInd {
public:
    TImageInfo(TPhotoMeta* owner, int collectMode);

    int CollectMode = 255;
    bool FromTiff = false;

    QString CameraMake;          // at most 32 characters
    QString CameraModel;         // at most 40
    QByteArray ExifVersionText;  // at most 6 bytes
    int PixelWidth = 0;
    int PixelHeight = 0;
    QByteArray MakerNoteBytes;
    qint64 MakerNotePosition = 0;  // 1-based position in the block

    const std::vector<TTagEntry>& Items() const { return items_; }
    int Count() const { return int(items_.size()); }

    void RestartItems() { cursor_ = 0; }
    // The next item of that kind in list order; false (and an empty item) when none is left.
    bool NextItem(int kind, TTagEntry& item);
    int IndexOfItem(const QString& name) const;
    QString ItemText(const QString& name) const;
    double ItemNumber(const QString& name) const;
    qint64 ItemInteger(const QString& name) const;
    // Appends the item unless its tag number is 0; returns count - 1.
    int AppendItem(TTagEntry&& item);
    // A maker item made by a setting decoder: kind 1, name and caption `name`, ASCII value `text`.
    void AppendMakerSubItem(const QString& name, const QString& text, quint16 tag);

    // Walks one directory of the Exif block. `start` is the 1-based position of its entry count,
    // `base` is added to stored offsets to give positions, `length` is the block length the size
    // check uses. Throws MetaError on a read outside the block.
    void WalkDirectory(qint64 start, qint64 base, qint64 length, int kind);
    // Adds the derived 35 mm focal length when the file does not carry one.
    void AddFocalLength35();

    // Appends to the owner's status text (maker-note errors).
    void AppendStatus(const QString& text);

private:
    void WalkSub(qint64 valuePos, qint64 base, qint64 length, int kind);

    TPhotoMeta* owner_;
    std::vector<TTagEntry> items_;
    size_t cursor_ = 0;
    std::set<std::pair<qint64, qint64>> visited_;  // (base, start) of every directory walked
    int depth_ = 0;                                // sub-directory nesting
    int directories_ = 0;                          // directories walked
    qint64 rawBytes_ = 0;                          // raw value bytes held by the items
};

class TPhotoMeta : public tEndInd {
public:
    explicit TPhotoMeta(int collectMode = 255);
    ~TPhotoMeta();
    TPhotoMeta(const TPhotoMeta&) = delete;
    TPhotoMeta& operator=(const TPhotoMeta&) = delete;

    // Reads one file; true when an Exif, IPTC or comment block was found. The file is chosen by its
    // extension: .jpg/.jpeg/.jpe are scanned as JPEG, .tif/.tiff/.nef read as TIFF.
    bool ReadImageMetadata(const QString& fileName);
    // The same over bytes already in memory; `fileName` gives the extension and SourceFile.
    bool ReadImageMetadataFromBytes(const QByteArray& bytes, const QString& fileName);

    bool HasExifBlock() const { return exifSlot_ >= 0; }
    TImageInfo* ExifInfo() const { return exifInfo_.get(); }
    // The IPTC reader of the last file, or null when it had no IPTC segment.
    TIptcReader* IptcInfo() const;
    void ClearResults();

    const QString& StatusText() const { return status_; }
    void SetStatusText(const QString& s) { status_ = s; }
    const QString& SourceFile() const { return sourceFile_; }
    const QDateTime& SourceTime() const { return sourceTime_; }
    qint64 SourceSize() const { return sourceSize_; }
    int CollectMode() const { return collectMode_; }
    bool FromTiff() const { return fromTiff_; }
    int SegmentCount() const { return segmentCount_; }
    // Segment data of the first APP13 segment and of the last COM segment; empty when none.
    QByteArray IptcBlockData() const {
        return iptcSlot_ >= 0 ? segments_[size_t(iptcSlot_)].SegmentData : QByteArray();
    }
    QByteArray CommentBlockData() const {
        return commentSlot_ >= 0 ? segments_[size_t(commentSlot_)].SegmentData : QByteArray();
    }

    static constexpr int kMaxSegments = 20;
    static constexpr qint64 kTiffReadLimit = 256000;

private:
    class Source;
    bool ReadFrom(Source& src, const QString& fileName);
    bool ScanJpegMarkers(Source& src);
    void OpenExifBlock(tSection& seg);
    bool ReadTiffBlock(Source& src);

    int collectMode_;
    std::vector<tSection> segments_;
    bool fromTiff_ = false;
    int segmentCount_ = 0;
    int exifSlot_ = -1, iptcSlot_ = -1, commentSlot_ = -1, jfifSlot_ = -1;
    QString sourceFile_;
    QDateTime sourceTime_;
    qint64 sourceSize_ = 0;
    QString status_;
    std::unique_ptr<TImageInfo> exifInfo_;
    std::unique_ptr<TIptcReader> iptc_;  // kept for the reader's life; valid as IptcInfo when hasIptc_
    bool hasIptc_ = false;
};

}  // namespace lx
