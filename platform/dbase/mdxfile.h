#pragma once
// The production index file (.MDX, dBASE IV multiple-index layout) of a table: written whole from
// the tags, read back for its tag names, key expressions and keys, and brought up to date in place
// when records were only added.
//
// Layout written: 1024-byte blocks of two 512-byte pages, page numbers counted in 512-byte pages;
// pages 0-3 the file header and the tag table (at byte 544, 32 bytes an entry, at most 47 tags);
// one block per tag header; then the B-tree nodes. A node: number of keys (4 bytes), 4 bytes
// unused, then items of (record or child page number, key) of the tag's item length. A branch
// node of n keys holds n + 1 child pointers, the last one after the n-th item; in a leaf that
// place holds 0. A branch key is the last key of its child. Character keys are the fields' bytes,
// blank-padded; numeric keys are 12-byte BCD.
//
// Bytes 48-123 of the header (unused by dBASE) say what the file stands for: the table's change
// stamps as of the writing and the table file itself as it was then (which file, its length and
// times), so that a file left behind by later writes of any program is known to be stale; the
// version of the collation that ordered its text keys; and a checksum of every page after the
// first, so that a file changed by anyone else (another program, a damaged disk) is known too.

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace lx::dbase::detail {

constexpr int kMdxMaxTags = 47;
constexpr int kMdxMaxExpression = 220;

// The table file as fstat shows it: which file it is, its length and the times of its last write
// and last change (nanoseconds). Every write changes them, whoever makes it.
struct MdxTableFile {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modified = 0;
    int64_t changed = 0;
    bool operator==(const MdxTableFile&) const = default;
};
// The table file open at fd as it is now; false when fstat fails.
bool mdxTableFileOf(int fd, MdxTableFile& out);
// The table file as a stat of it shows it.
MdxTableFile mdxTableFileFrom(const struct stat& st);
// The time of the last write of the file open at fd (nanoseconds); 0 when fstat fails.
int64_t mdxModifiedOf(int fd);

// What an index file was written for: the table's change stamps and record count, and its file.
struct MdxStamp {
    uint32_t change = 0;
    uint32_t edit = 0;
    uint32_t records = 0;
    MdxTableFile file;
    bool operator==(const MdxStamp&) const = default;
};

// Waits (a few milliseconds at most) until the index file written at fd can be told newer than the
// table file it was written for, touching it meanwhile: a file system that keeps coarse times gives
// a write in the same tick the same time, so a table file written again in the tick of its index
// file would not show it in its times. An index file that does not get newer in that while is not
// taken as current (see mdxNewerThanTable).
void settleMdx(int fd, const MdxStamp& stamp);
// Whether an index file last written at `modified` is newer than the table file as it was written
// for it.
inline bool mdxNewerThanTable(int64_t modified, const MdxStamp& stamp) { return modified > stamp.file.modified; }
// Makes the header of the index file at fd name `file` as the table file it was written for, every
// other byte staying; false when its header names none or cannot be written. The engine stamps its
// own files as it writes them; this carries a file written for one table file over to another file
// of the same bytes (the fuzz target's inputs).
bool restampMdx(int fd, const MdxTableFile& file);

struct MdxTagInfo {
    QString name;        // upper-case, at most 10 characters
    QString expression;  // as stored
    char keyType = 'C';  // 'C', 'N' or 'D'
    int keyLength = 0;
    int itemLength = 0;
    uint32_t headerPage = 0;
    uint32_t rootPage = 0;
};

struct MdxInfo {
    std::vector<MdxTagInfo> tags;
    MdxStamp stamp;
    bool hasStamp = false;
    bool hasChecksum = false;  // written by this program: the collation version and checksum hold
    uint32_t collation = 0;
    uint64_t checksum = 0;
    uint32_t pages = 0;  // the file's length in pages, as its header says
    int blockBytes = 0;
};

// Whether an index file is current for the table as `table` shows it now (its change stamps, record
// count and file): written by this program for exactly that, later than that table file's last
// write (mdxNewerThanTable), its text keys ordered by the collation of version `collation`, and as
// long as its header says. `info` is its parsed header, `size` its length and `modified` the time of
// its last write. Its pages are not read here: one whose pages do not sum to the header's checksum
// is not current either, which is known once they are read (MdxReader::checksum).
bool mdxCurrent(const MdxInfo& info, uint64_t size, int64_t modified, const MdxStamp& table, uint32_t collation);

// Bytes the header needs to be parsed: the header pages and a tag header for every tag.
constexpr size_t kMdxHeadBytes = 2048 + size_t(kMdxMaxTags) * 1024;

// Parses the file header, the tag table and the tag headers. False (info unusable) for anything
// that is not a sound multiple-index file.
bool parseMdx(const unsigned char* data, size_t size, MdxInfo& info);

// The checksum the header carries, of the file's bytes.
uint64_t mdxChecksum(const unsigned char* data, size_t size);

// Where a tag's nodes lie, as far as bringing the file up to date in place needs to know.
struct MdxTagLayout {
    QString name;
    uint32_t headerPage = 0;
    std::vector<uint32_t> leafPages;  // the leaves in key order
    std::vector<uint32_t> leafCounts;
    std::vector<uint32_t> branchPages;
    std::vector<uint64_t> branchSums;  // the checksum part of each branch node as it stands
};

// What the program knows of an index file it wrote or read: enough to add keys in place.
struct MdxLayout {
    std::vector<MdxTagLayout> tags;  // in the order of the file's tags
    MdxStamp stamp;
    uint64_t checksum = 0;
    uint32_t pages = 0;
    bool known = false;
};

// The checksum of an index file, summed as its runs of pages are read by one reader or several at
// once (each run counts once).
class MdxChecksum {
public:
    explicit MdxChecksum(uint64_t size);
    ~MdxChecksum();
    MdxChecksum(const MdxChecksum&) = delete;
    MdxChecksum& operator=(const MdxChecksum&) = delete;

private:
    friend class MdxReader;
    size_t runs_;
    std::unique_ptr<std::atomic<bool>[]> summed_;
    std::atomic<uint64_t> sum_{0};
};

// Reads an index file's nodes through a few runs of pages kept in memory (a file written here
// keeps each tag's leaves together, so that reading a tag reads each run about once), and adds
// each run's pages to the checksum as it is first read. Readers on several threads may share a
// descriptor and a checksum.
class MdxReader {
public:
    MdxReader(int fd, uint64_t size, MdxChecksum& sums);
    ~MdxReader();
    MdxReader(const MdxReader&) = delete;
    MdxReader& operator=(const MdxReader&) = delete;
    uint64_t size() const { return size_; }
    // `bytes` bytes from the start of `page`, valid until the next call; nullptr when they lie past
    // the end of the file or cannot be read.
    const unsigned char* at(uint32_t page, size_t bytes);
    // The checksum of the whole file (the pages no reader has read yet are read now); false when
    // reading fails.
    bool checksum(uint64_t& sum);

    static constexpr size_t kRun = size_t(64) << 10;

private:
    struct Slot {
        int64_t run = -1;
        uint64_t used = 0;
        std::unique_ptr<unsigned char[]> data;
    };
    const unsigned char* load(uint64_t run);
    int fd_;
    uint64_t size_;
    MdxChecksum& sums_;
    Slot slots_[4];
    uint64_t clock_ = 0;
    std::vector<unsigned char> straddle_;
};

// The leaves of a tag in key order and its branch nodes, found by walking the branch nodes down to
// the depth of its first leaf (the leaves themselves are not read; their counts are left empty).
// False when the tree is damaged: pages out of range, loops, impossible counts, leaves at
// different depths.
bool mdxTagLeaves(MdxReader& reader, const MdxInfo& info, const MdxTagInfo& tag, MdxTagLayout& layout);

// The items of a leaf, each a record number (4 bytes, little-endian) and a key.
struct MdxLeaf {
    const unsigned char* items = nullptr;
    uint32_t count = 0;
    int itemLength = 0;
    int keyLength = 0;
    uint32_t rec(uint32_t i) const {
        const unsigned char* p = items + size_t(i) * size_t(itemLength);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    std::string_view key(uint32_t i) const {
        return std::string_view(reinterpret_cast<const char*>(items + size_t(i) * size_t(itemLength) + 4),
                                size_t(keyLength));
    }
};
// Reads the leaf at `page` (valid until the reader's next call); false when it is no sound leaf.
bool readMdxLeaf(MdxReader& reader, const MdxInfo& info, const MdxTagInfo& tag, uint32_t page, MdxLeaf& leaf);

// One tag to write: its keys in order. next() gives the record number of the next key, count
// times; key() the stored key (of keyLength bytes) of a record next() gave.
struct MdxTagSource {
    QString name;
    QString expression;
    char keyType = 'C';
    int keyLength = 0;
    size_t count = 0;
    std::function<uint32_t()> next;
    std::function<void(uint32_t rec, char* key)> key;
};

// Writes the whole file to fd (empty, opened for writing) and returns its layout. Throws DbError
// when a tag cannot be stored (key too long, too many tags) or the file cannot be written.
MdxLayout writeMdx(int fd, const QString& tableName, const std::vector<MdxTagSource>& tags, const MdxStamp& stamp,
                   uint32_t collation);

// One tag of an in-place update: all its keys in order, as for writing (source), of which those
// of records up to fileRecords are in the file already and the others are new.
struct MdxAppendSource {
    MdxTagSource source;
    uint32_t fileRecords = 0;
};

// Adds the new keys to the file at fd (opened for reading and writing), which must be the one
// `layout` describes: the leaves that take keys are written again (split when full), the branch
// nodes are built anew, and the header, with the new stamp and checksum, is written last. False when the file is not the one described or the keys do not fit
// what it holds; DbError when writing fails. Either way the header keeps its old stamps, so that
// a file written in part is known to be stale. On success the layout describes the file as it is
// now.
bool appendToMdx(int fd, const QString& tableName, MdxLayout& layout, const std::vector<MdxAppendSource>& tags,
                 const MdxStamp& stamp);

// 12-byte BCD key of a stored number text (blank or unreadable text: zero).
void mdxNumberKey(const char* text, int width, char out[12]);
// The value of a 12-byte BCD key; false when the bytes are no such key.
bool mdxNumberValue(const char* key, double& value);

}  // namespace lx::dbase::detail
