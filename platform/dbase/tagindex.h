#pragma once
// Index tags built in memory: the key expression of a tag (which fields, how a record's key is
// formed), and the ordered key set. This is the seam for a production index file: it needs the
// same key bytes (keyFor / searchKey) and the same order (memcmp of the keys, then record number).

#include "platform/dbase/dbffile.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lx::dbase::detail {

class Collation;

class KeyExpression {
public:
    // Parses "FIELD" or "FIELD1+FIELD2+..." against the table's fields; DbError when invalid.
    static KeyExpression parse(const QString& table, const QString& expression, const std::vector<FieldLayout>& fields);

    const QString& text() const { return text_; }
    bool numeric() const { return numeric_; }
    // The key text of a record: the fields' stored text joined, trailing blanks dropped.
    QString keyText(const char* record) const;
    // The ordered key bytes of a record.
    void keyFor(const char* record, const Collation& coll, std::string& out) const;
    // The ordered key bytes of a search text; false when the text cannot be a key of this tag
    // (a numeric tag and a text that is not a number).
    bool searchKey(const QString& text, const Collation& coll, std::string& out) const;
    // The key as the index file stores it: 'N' (12-byte BCD) for a single number field, else
    // 'C' (the fields' bytes joined).
    char storedType() const { return numeric_ ? 'N' : 'C'; }
    int storedLength() const;
    void storedKey(const char* record, char* out) const;

private:
    static void appendTextKey(const char16_t* text, const char* raw, int n, const Collation& coll, std::string& out);
    QString text_;
    std::vector<FieldLayout> parts_;
    bool numeric_ = false;
};

struct TagEntry {
    uint32_t rec;
    uint32_t off;  // into the key arena
    uint32_t len;
};

// Key bytes of a tag, in fixed-size chunks that never move (growing never copies old keys).
class KeyArena {
public:
    static constexpr uint32_t kChunkBits = 18;
    static constexpr uint32_t kChunk = 1u << kChunkBits;
    uint32_t add(std::string_view key);
    const char* at(uint32_t off) const { return chunks_[off >> kChunkBits].get() + (off & (kChunk - 1)); }
    std::string_view view(uint32_t off, uint32_t len) const { return std::string_view(at(off), len); }
    size_t bytes() const { return bytes_; }
    bool full(size_t extra) const {
        return (chunks_.size() + 1) >= (size_t(1) << (32 - kChunkBits)) && used_ + extra > kChunk;
    }
    void clear();
    void swap(KeyArena& o) noexcept;

private:
    std::vector<std::unique_ptr<char[]>> chunks_;
    uint32_t used_ = kChunk;
    size_t bytes_ = 0;
};

struct TagProbe {
    std::string_view key;
    uint32_t rec;
};

class TagIndex {
public:
    TagIndex(QString name, KeyExpression expr);
    TagIndex(const TagIndex&) = delete;
    TagIndex& operator=(const TagIndex&) = delete;

    const QString& name() const { return name_; }
    const KeyExpression& expression() const { return expr_; }

    // Order: key bytes (memcmp), then record number.
    struct Less {
        const KeyArena* arena;
        std::string_view k(const TagEntry& e) const { return arena->view(e.off, e.len); }
        static bool lt(std::string_view a, uint32_t ra, std::string_view b, uint32_t rb) {
            const int c = a.compare(b);
            return c < 0 || (c == 0 && ra < rb);
        }
        bool operator()(const TagEntry& a, const TagEntry& b) const { return lt(k(a), a.rec, k(b), b.rec); }
        bool operator()(const TagEntry& a, const TagProbe& b) const { return lt(k(a), a.rec, b.key, b.rec); }
        bool operator()(const TagProbe& a, const TagEntry& b) const { return lt(a.key, a.rec, k(b), b.rec); }
    };

    // The ordered key set is a list of sorted blocks (a two-level tree): 12 bytes per entry, cheap
    // inserts anywhere. Iterators stay valid only until the next change of the tag.
    class Iter {
    public:
        Iter() = default;
        const TagEntry& operator*() const { return (*blocks_)[b_][i_]; }
        const TagEntry* operator->() const { return &(*blocks_)[b_][i_]; }
        Iter& operator++() {
            if (++i_ >= (*blocks_)[b_].size()) {
                ++b_;
                i_ = 0;
            }
            return *this;
        }
        Iter& operator--() {
            if (i_ == 0) {
                --b_;
                i_ = (*blocks_)[b_].size() - 1;
            } else
                --i_;
            return *this;
        }
        bool operator==(const Iter& o) const { return b_ == o.b_ && i_ == o.i_; }
        bool operator!=(const Iter& o) const { return !(*this == o); }

    private:
        friend class TagIndex;
        Iter(const std::vector<std::vector<TagEntry>>* blocks, size_t b, size_t i) : blocks_(blocks), b_(b), i_(i) {}
        const std::vector<std::vector<TagEntry>>* blocks_ = nullptr;
        size_t b_ = 0, i_ = 0;
    };

    // Builds the whole tag from the table file (records 1..count).
    void build(const DbfFile& file, uint32_t count, const Collation& coll);
    void clear();
    // Inserts or replaces the key of a record.
    void put(uint32_t rec, const char* record, const Collation& coll);
    void remove(uint32_t rec);
    bool contains(uint32_t rec) const { return rec > 0 && rec <= byRec_.size() && byRec_[rec - 1].len != kAbsent; }

    Iter begin() const { return Iter(&blocks_, 0, 0); }
    Iter end() const { return Iter(&blocks_, blocks_.size(), 0); }
    Iter find(uint32_t rec) const;
    Iter lowerBound(std::string_view key) const { return lower(TagProbe{key, 0}); }
    Iter upperBound(std::string_view key) const { return upper(TagProbe{key, UINT32_MAX}); }
    std::string_view keyOf(const TagEntry& e) const { return arena_.view(e.off, e.len); }
    size_t size() const { return size_; }
    size_t keyBytes() const { return arena_.bytes(); }

private:
    static constexpr uint32_t kAbsent = UINT32_MAX;
    static constexpr size_t kBlock = 512;
    struct Slot {
        uint32_t off = 0;
        uint32_t len = kAbsent;
    };
    Iter lower(const TagProbe& p) const;
    Iter upper(const TagProbe& p) const;
    void insertEntry(const TagEntry& e);
    void eraseEntry(const TagProbe& p);
    void compact();

    QString name_;
    KeyExpression expr_;
    KeyArena arena_;
    size_t garbage_ = 0;
    size_t size_ = 0;
    std::vector<Slot> byRec_;
    std::vector<std::vector<TagEntry>> blocks_;
};

}  // namespace lx::dbase::detail
