/*
 * Finds the IPTC resource inside a Photoshop segment, cuts it into datasets and keeps those of
 * records 2 and 8 as named items with a caption and a text. ParseIptcBlock sets the bounds and the
 * character set first, then has ReadDataset move one shared position from dataset to dataset,
 * merging repeatable values and appending the others. The remaining item methods look entries up
 * by name in the reader's own list and take a fresh row from the dataset table when a name is new.
 * That table is shared by the whole program: its rows stay fixed once built, while its captions
 * can be reloaded at run time and are therefore guarded by one mutex.
 */
#include "photos/metadata/iptc.h"

#include "common/cp1250.h"
#include "common/fileutil.h"
#include "photos/metadata/exiftags.h"
#include "photos/metadata/photometa.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <mutex>
#include <optional>

namespace lx {

namespace {

// The constant form of a table row. BuildTable turns it into a TTagEntry, with MaxLength going
// into ValueLength; ReadDataset does not cut values to that length.
struct IptcRowDef {
    quint16 Record;
    quint16 Dataset;
    const char* Name;
    const char* Caption;
    int MaxLength;
};

// The order matters: Table() keeps the same order, and the caption loaders pair row i there with
// row i here. The name SKIP marks a dataset that ReadDataset must not look up as a known item.
const IptcRowDef kIptcRows[] = {
    {2, 0, "SKIP", "Record Version", 64},
    {2, 3, "ObjectType", "Object Type Ref", 67},
    {2, 4, "ObjectAttr", "Object Attribute Ref", 67},
    {2, 5, "ObjectName", "Object name", 64},
    {2, 7, "EditStatus", "Edit Status", 64},
    {2, 8, "EditorialUpdate", "Editorial Update", 2},
    {2, 10, "Urgency", "Urgency", 1},
    {2, 12, "SubRef", "Subject Reference", 236},
    {2, 15, "Category", "Category", 3},
    {2, 20, "SuppCategory", "Supplemental category", 32},
    {2, 22, "FixtureID", "Fixture ID", 32},
    {2, 25, "Keywords", "Keywords", 64},
    {2, 26, "ContentLocCode", "Content Location Code", 3},
    {2, 27, "ContentLocName", "Content Location Name", 64},
    {2, 30, "ReleaseDate", "Release Date", 8},
    {2, 35, "ReleaseTime", "Release Time", 11},
    {2, 37, "ExpireDate", "Expiration Date", 8},
    {2, 38, "ExpireTime", "Expiration Time", 11},
    {2, 40, "SpecialInstru", "Special Instructions", 256},
    {2, 42, "ActionAdvised", "Action Advised", 2},
    {2, 45, "RefService", "Reference Service", 10},
    {2, 47, "RefDate", "Reference Date", 8},
    {2, 50, "RefNumber", "Reference Number", 8},
    {2, 55, "DateCreated", "Date created", 8},
    {2, 60, "TimeCreated", "Time created", 11},
    {2, 62, "DigitizeDate", "Digital Creation Date", 8},
    {2, 63, "DigitizeTime", "Digital Creation Time", 11},
    {2, 65, "OriginatingProgram", "Originating Program", 32},
    {2, 70, "ProgramVersion", "Program version", 10},
    {2, 75, "ObjectCycle", "Object Cycle", 1},
    {2, 80, "ByLine", "ByLine", 32},
    {2, 85, "ByLineTitle", "ByLine Title", 32},
    {2, 90, "City", "City", 32},
    {2, 92, "SubLocation", "Sublocation", 32},
    {2, 95, "State", "Province/State", 32},
    {2, 100, "LocationCode", "Country/Primary Location Code", 3},
    {2, 101, "LocationName", "Country/Primary Location Name", 64},
    {2, 103, "TransmissionRef", "Original Transmission Reference", 32},
    {2, 105, "ImageHeadline", "Image headline", 256},
    {2, 110, "ImageCredit", "Image credit", 32},
    {2, 115, "Source", "Source", 32},
    {2, 116, "Copyright", "Copyright Notice", 128},
    {2, 118, "Contact", "Contact", 128},
    {2, 120, "ImageCaption", "Image caption", 2000},
    {2, 122, "ImageCaptionWriter", "Image caption writer", 32},
    {2, 130, "ImageType", "Image type", 2},
    {2, 131, "Orientation", "Image Orientation", 1},
    {2, 135, "LangID", "Language ID", 3},
    {8, 10, "Subfile", "Subfile", 2},
};

std::vector<TTagEntry> BuildTable() {
    std::vector<TTagEntry> rows;
    for (const IptcRowDef& d : kIptcRows) {
        TTagEntry e;
        e.RecordNumber = d.Record;
        e.TagNumber = d.Dataset;
        e.TagName = QString::fromLatin1(d.Name);
        e.TagCaption = QString::fromLatin1(d.Caption);
        e.ValueLength = d.MaxLength;
        rows.push_back(std::move(e));
    }
    return rows;
}

// Built on first use; the language makes that initialisation happen once even when several threads
// arrive together. Rows are not added, removed or reordered afterwards, so an index from
// TableIndexOfName stays valid.
std::vector<TTagEntry>& Table() {
    static std::vector<TTagEntry> rows = BuildTable();
    return rows;
}

// Only the captions of the table change, when the item names are read again; a recording run does
// that when it starts, while files of an earlier run may still be read on worker threads. Every read
// and change of a caption holds this lock.
std::mutex& CaptionLock() {
    // The mutex is not recursive: code that holds it must not call TableRow, IptcTagTable or
    // RestoreDefaultCaptions, which lock it themselves.
    static std::mutex lock;
    return lock;
}

// A copy of table row `i`, its caption as it is now.
TTagEntry TableRow(size_t i) {
    std::lock_guard<std::mutex> hold(CaptionLock());
    return Table()[i];
}

bool IsRepeatable(quint16 dataset) { return dataset == 20 || dataset == 25; }

// The data of the IPTC resource (ID 0x0404) of a Photoshop segment, as [begin, end) indexes into
// the segment data; false when the segment has the signature but no such resource.
bool IptcResource(const QByteArray& seg, qint64 sigEnd, qint64& begin, qint64& end) {
    const auto* d = reinterpret_cast<const unsigned char*>(seg.constData());
    const qint64 n = seg.size();
    qint64 p = sigEnd;
    // 12 bytes is the smallest resource header: 4 for the signature, 2 for the ID, 2 for an empty
    // padded name and 4 for the size.
    while (p + 12 <= n) {
        if (std::memcmp(d + p, "8BIM", 4) != 0 && std::memcmp(d + p, "PHUT", 4) != 0
            && std::memcmp(d + p, "AgHg", 4) != 0 && std::memcmp(d + p, "DCSR", 4) != 0
            && std::memcmp(d + p, "MeSa", 4) != 0)
            return false;
        const int id = (d[p + 4] << 8) | d[p + 5];
        qint64 q = p + 6;
        const qint64 nameLen = d[q];
        // The length byte counts towards the padding. An empty name takes 1 + 1 pad byte, so the
        // size stands at p + 8; a name of 3 characters takes 4 bytes and needs no pad.
        q += 1 + nameLen;
        if ((1 + nameLen) % 2) ++q;  // the name is padded to an even length
        if (q + 4 > n) return false;
        // Put together in 64 bits, so a size with its top bit set stays positive and q + size
        // cannot overflow.
        const qint64 size = (qint64(d[q]) << 24) | (qint64(d[q + 1]) << 16) | (qint64(d[q + 2]) << 8) | d[q + 3];
        q += 4;
        if (id == 0x0404) {
            begin = q;
            // A size that runs past the segment is cut to what is there, so the datasets present
            // are still read.
            end = std::min(n, q + size);
            return true;
        }
        // Resource data is padded to an even length too: a size of 5 moves on by 6 bytes.
        p = q + size + (size % 2);
    }
    return false;
}

// Whether the envelope record (1) in [begin, end) names UTF-8 as the coded character set of the
// texts: dataset 1:90 holding ISO 2022's escape sequence ESC % G.
bool EnvelopeNamesUtf8(const unsigned char* d, qint64 begin, qint64 end) {
    // Moves to the first marker 0x1C followed by record number 1; when there is none, the loop
    // below does not start and the answer is false.
    qint64 p = begin;
    while (p + 1 < end && !(d[p] == 0x1C && d[p + 1] == 1)) ++p;
    // Here p stands on the marker byte, unlike the position in ReadDataset, which stands one byte
    // later. The five header bytes must lie inside the range before the length is read.
    while (p + 5 <= end && d[p] == 0x1C && d[p + 1] == 1) {
        const qint64 length = (qint64(d[p + 3]) << 8) | d[p + 4];
        if (length & 0x8000) return false;  // an extended dataset: not one the envelope's 1:90 is
        const qint64 value = p + 5;
        if (d[p + 2] == 90) return length == 3 && value + 3 <= end && std::memcmp(d + value, "\x1B%G", 3) == 0;
        p = value + length;
    }
    return false;
}

}  // namespace

std::vector<TTagEntry> IptcTagTable() {
    std::lock_guard<std::mutex> hold(CaptionLock());
    return Table();
}

// Takes no lock: only captions change after the table is built, and this compares names.
int TableIndexOfName(const QString& name) {
    const auto& rows = Table();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].TagName.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// The old list goes through the same filter, so its own duplicates vanish as well and the spelling
// met first stays. "Sea, sky" merged with "SKY,sun" gives "Sea,sky,sun".
QString MergeCommaLists(const QString& oldList, const QString& newList) {
    QStringList items;
    auto add = [&items](const QString& list) {
        for (const QString& part : list.split(u',')) {
            const QString t = part.trimmed();
            if (t.isEmpty()) continue;
            bool present = false;
            for (const QString& have : items)
                if (have.compare(t, Qt::CaseInsensitive) == 0) {
                    present = true;
                    break;
                }
            if (!present) items << t;
        }
    };
    add(oldList);
    add(newList);
    return items.join(u',');
}

// Without an owner the present items are left as they are.
void TIptcReader::ReadFromImage() {
    if (owner_) ParseIptcBlock(owner_->IptcBlockData());
}

// Expects pos on the record number, just after the 0x1C marker, with four header bytes before end.
// The bytes 02 19 00 03 and a 3-byte value give record 2, dataset 25, and pos grows by 4 + 3 + 1 =
// 8, to the next record number.
TTagEntry TIptcReader::ReadDataset(const unsigned char* d, qint64 end, qint64& pos) const {
    const quint16 record = d[pos];
    const quint16 dataset = d[pos + 1];
    const qint64 length = (qint64(d[pos + 2]) << 8) | d[pos + 3];
    const qint64 valueStart = pos + 4;
    // A length of 10 with only 4 bytes left gives a 4-byte value; pos still moves by the full
    // length, beyond end, which stops the caller's loop.
    const qint64 valueLen = std::max<qint64>(0, std::min(length, end - valueStart));
    // Must come before the early return below, or a dataset of another record would be read again
    // without end.
    pos += 4 + length + 1;  // over the value and the marker byte of the next dataset
    TTagEntry item;
    if (record != 2 && record != 8) return item;  // tag 0: dropped
    const char* bytes = reinterpret_cast<const char*>(d + valueStart);
    const QString value = utf8_ ? ExifText(bytes, valueLen) : BytesText(bytes, valueLen);
    std::optional<size_t> row;
    const std::vector<TTagEntry>& rows = Table();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].RecordNumber == record && rows[i].TagNumber == dataset) {
            row = i;
            break;
        }
    // An unlisted dataset, say 2:200, becomes "Custom_200". The SKIP row also lands here, as
    // "Custom_0" with tag number 0, and AppendItem then drops it.
    if (row && rows[*row].TagName != u"SKIP") {
        // The search above needs no lock because it reads only fixed fields; the row is copied
        // through TableRow since its caption may be changing on another thread.
        item = TableRow(*row);
    } else {
        item.TagName = item.TagCaption = QStringLiteral("Custom_") + QString::number(dataset);
        item.TagNumber = dataset;
        item.RecordNumber = record;
        item.ValueLength = 64;
    }
    item.ValueText = value;
    item.RawValue = QByteArray(reinterpret_cast<const char*>(d + valueStart), qsizetype(valueLen));
    return item;
}

void TIptcReader::ParseIptcBlock(const QByteArray& seg) {
    // Clearing first means that parsing twice replaces the items instead of doubling them, and
    // that each early return below leaves an empty list.
    ClearItems();
    utf8_ = false;
    const auto* d = reinterpret_cast<const unsigned char*>(seg.constData());
    // The datasets are read inside the IPTC resource of the Photoshop block; a segment without the
    // signature is scanned from its 13th byte on.
    static const QByteArray signature("Photoshop 3.0");
    qint64 begin = 12, end = seg.size();
    const qsizetype sig = seg.indexOf(signature);
    if (sig >= 0) {
        // The extra 1 steps over the zero byte that ends the signature text.
        if (!IptcResource(seg, sig + signature.size() + 1, begin, end)) return;
    }
    qint64 pos = -1;
    for (qint64 i = begin; i + 1 < end; ++i) {
        // Looks for the first dataset of record 2 or 8. Envelope datasets before it do not become
        // items; they are only asked for the character set.
        if (d[i] == 0x1C && (d[i + 1] == 2 || d[i + 1] == 8)) {
            pos = i + 1;
            break;
        }
    }
    if (pos < 0) return;
    // Has to be settled before the loop, as ReadDataset picks the decoder by utf8_. The range ends
    // at the marker of the first dataset found, pos - 1.
    utf8_ = EnvelopeNamesUtf8(d, begin, pos - 1);
    // Keeps the four header bytes at pos to pos + 3 inside the block. Each turn moves pos by at
    // least 5, so the loop ends even on zero lengths.
    while (pos < end - 3) {
        TTagEntry item = ReadDataset(d, end, pos);
        if (item.TagNumber != 0 && IsRepeatable(item.TagNumber))
            AddListValue(item.TagName, item.ValueText);
        else
            AppendItem(item);
    }
}

// Changes this reader's item only, not the shared table. An empty caption changes nothing, yet the
// index is still returned.
int TIptcReader::SetItemCaption(const QString& name, const QString& caption) {
    const int i = IndexOfName(name);
    if (i >= 0 && !caption.isEmpty()) items_[size_t(i)].TagCaption = caption;
    return i;
}

// Does not look for an item of the same name, so duplicates can stand side by side and name
// lookups find the first. For a dropped item the result is the index of the last item already
// there, or -1 in an empty list.
int TIptcReader::AppendItem(const TTagEntry& item) {
    if (item.TagNumber != 0) items_.push_back(item);
    return int(items_.size()) - 1;
}

int TIptcReader::IndexOfName(const QString& name) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].TagName.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

void TIptcReader::RemoveItem(const QString& name) {
    const int i = IndexOfName(name);
    if (i >= 0) items_.erase(items_.begin() + i);
}

// An empty value leaves an existing item's text alone but is stored when the item is new. A name
// found neither in the list nor in the table gives -1.
int TIptcReader::SetValue(const QString& name, const QString& value) {
    const int i = IndexOfName(name);
    if (i >= 0) {
        if (!value.isEmpty()) items_[size_t(i)].ValueText = value;
        return i;
    }
    const int r = TableIndexOfName(name);
    if (r < 0) return -1;
    TTagEntry item = TableRow(size_t(r));
    item.ValueText = value;
    return AppendItem(item);
}

int TIptcReader::AddListValue(const QString& name, const QString& value) {
    const int i = IndexOfName(name);
    // Merging into an empty list trims the first value and removes its duplicates, so the item
    // starts in the form later merges expect.
    if (i < 0) return SetValue(name, MergeCommaLists(QString(), value));
    if (!value.isEmpty()) items_[size_t(i)].ValueText = MergeCommaLists(items_[size_t(i)].ValueText, value);
    return i;
}

int TIptcReader::SetOrAddValue(const QString& name, const QString& value) {
    const int r = TableIndexOfName(name);
    if (r < 0) return -1;
    return IsRepeatable(Table()[size_t(r)].TagNumber) ? AddListValue(name, value) : SetValue(name, value);
}

// The default stands in for a missing item only; an item whose text is empty gives the empty text.
QString TIptcReader::ValueOf(const QString& name, const QString& defaultValue) const {
    const int i = IndexOfName(name);
    return i >= 0 ? items_[size_t(i)].ValueText : defaultValue;
}

bool TIptcReader::ReadFromFile(const QString& fileName) {
    ClearItems();
    if (!owner_) return false;
    // The owner keeps its IPTC reader for its whole life, so this works on that very instance too.
    if (owner_->ReadImageMetadata(fileName) && owner_->IptcInfo()) ParseIptcBlock(owner_->IptcBlockData());
    return HasItems();
}

QString TIptcReader::LoadItemCaptions(const QString& fileName) {
    // The file is read first; the captions are then put back and given the file's under one hold
    // of the lock, so that a file read on another thread meanwhile sees one load or the other.
    QFile f(fileName);
    if (!f.exists()) {
        RestoreDefaultCaptions();
        return {};
    }
    const QString unreadable =
        QStringLiteral("Az IPTC elemnevek állománya nem olvasható: %1 !!!").arg(QDir::toNativeSeparators(fileName));
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
    // Catches both a failed open and a read that broke off midway, so captions are not taken from
    // half a file.
    if (!f.isOpen() || f.error() != QFileDevice::NoError) {
        RestoreDefaultCaptions();
        return unreadable;
    }
    const QString text = fromCp1250(bytes);
    QStringList lines = text.split(u'\n');
    // Lines may end in CR LF; a CR left in place would become part of the caption.
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    // Taken only now because the early exits above call RestoreDefaultCaptions, which takes the
    // same lock.
    std::lock_guard<std::mutex> hold(CaptionLock());
    auto& rows = Table();
    for (size_t i = 0; i < rows.size(); ++i) {
        TTagEntry& row = rows[i];
        row.TagCaption = QString::fromLatin1(kIptcRows[i].Caption);
        for (const QString& line : lines) {
            // Split at the first "=", with no trimming: "City=a=b" gives "a=b", while "City =x"
            // matches no dataset.
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0) continue;
            if (line.left(eq).compare(row.TagName, Qt::CaseInsensitive) != 0) continue;
            const QString caption = line.mid(eq + 1);
            // An empty caption still ends the search, so "City=" followed by "City=Town" leaves
            // the built-in caption.
            if (!caption.isEmpty()) row.TagCaption = caption;
            break;  // the first such line counts
        }
    }
    return {};
}

QString TIptcReader::LoadItemCaptionsFromDataDir(const QString& dataDir) {
    if (const auto path = findFileNoCase(dataDir, QStringLiteral("transIn.Txt"))) return LoadItemCaptions(*path);
    RestoreDefaultCaptions();
    return {};
}

void TIptcReader::RestoreDefaultCaptions() {
    std::lock_guard<std::mutex> hold(CaptionLock());
    auto& rows = Table();
    for (size_t i = 0; i < rows.size(); ++i) rows[i].TagCaption = QString::fromLatin1(kIptcRows[i].Caption);
}

}  // namespace lx
