#pragma once
// The production index file (.MDX, dBASE IV multiple-index layout) of a table: written whole from
// the tags, read back for its tag names and key expressions, walked to check it against the table.
//
// Layout written: 1024-byte blocks of two 512-byte pages, page numbers counted in 512-byte pages;
// pages 0-3 the file header and the tag table (at byte 544, 32 bytes an entry, at most 47 tags);
// one block per tag header; then the B-tree nodes. A node: number of keys (4 bytes), 4 bytes
// unused, then items of (record or child page number, key) of the tag's item length. A branch
// node of n keys holds n + 1 child pointers, the last one after the n-th item; in a leaf that
// place holds 0. A branch key is the last key of its child. Character keys are the fields' bytes,
// blank-padded; numeric keys are 12-byte BCD. Bytes 48-63 of the header (unused by dBASE) hold the
// table's change stamps as of the writing, so that a file left behind by later writes is known to
// be stale.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace lx::dbase::detail {

constexpr int kMdxMaxTags = 47;
constexpr int kMdxMaxExpression = 220;

struct MdxStamp {
    uint32_t change = 0;
    uint32_t edit = 0;
    uint32_t records = 0;
    bool operator==(const MdxStamp&) const = default;
};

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
    int blockBytes = 0;
};

// Parses the file header, the tag table and the tag headers. False (info unusable) for anything
// that is not a sound multiple-index file.
bool parseMdx(const unsigned char* data, size_t size, MdxInfo& info);

// Walks a tag's B-tree in key order, calling fn(key, record) for every leaf item. False when the
// tree is damaged (pages out of range, loops, impossible counts) or when more than maxEntries
// items are found; fn returning false stops the walk (the result is then true).
bool walkMdxTag(const unsigned char* data, size_t size, const MdxInfo& info, const MdxTagInfo& tag, uint64_t maxEntries,
                const std::function<bool(std::string_view key, uint32_t rec)>& fn);

// One tag to write: its keys in order, key i of length keyLength at keys + i * keyLength.
struct MdxTagSource {
    QString name;
    QString expression;
    char keyType = 'C';
    int keyLength = 0;
    const std::vector<uint32_t>* recs = nullptr;  // record numbers in key order
    const std::function<const char*(uint32_t rec)>* keyOf = nullptr;
};

// Builds the whole file. Throws DbError when a tag cannot be stored (key too long, too many tags).
QByteArray buildMdx(const QString& tableName, const std::vector<MdxTagSource>& tags, const MdxStamp& stamp);

// 12-byte BCD key of a stored number text (blank or unreadable text: zero).
void mdxNumberKey(const char* text, int width, char out[12]);

}  // namespace lx::dbase::detail
