#pragma once
// Index tags held in memory: the key expression of a tag (which fields, how a record's key is
// formed), and the ordered key set.
//
// A tag keeps each record's key as the index file stores it, without the blanks that pad it: the
// fields' bytes (Windows-1250) of a text tag, the 12-byte BCD of a number tag after an 8-byte order
// key. Text keys order by the Hungarian collation (see Collation), compared when needed, so that a
// tag read from the index file needs no collation work to be usable. The order of two keys is the
// order of their sort keys (memcmp), then the record number.

#include "platform/dbase/dbffile.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lx::dbase::detail {

class Collation;

// A key to compare with a tag's keys, made once: a search text, a range bound or a key of the tag.
struct KeyProbe {
    std::string key;      // as the tag keeps its keys (a number tag: the 8-byte order key only)
    std::u16string text;  // text tags: the key's characters
    bool odd = false;     // text tags: holds characters the collation ignores
};

class KeyExpression {
public:
    // Parses "FIELD" or "FIELD1+FIELD2+..." against the table's fields; DbError when invalid.
    static KeyExpression parse(const QString& table, const QString& expression, const std::vector<FieldLayout>& fields);

    const QString& text() const { return text_; }
    bool numeric() const { return numeric_; }
    // The key of a record as the tag keeps it.
    void keyFor(const char* record, std::string& out) const;
    // The probe of a search text; false when the text cannot be a key of this tag (a numeric tag
    // and a text that is not a number).
    bool searchProbe(const QString& text, KeyProbe& out) const;
    // The probe of a key the tag keeps.
    void probeOf(std::string_view key, KeyProbe& out) const;
    // <0, 0, >0 as the probe orders before, with or after the key.
    int compare(const KeyProbe& p, std::string_view key, const Collation& coll) const;
    // True when a kept key is the probe's key itself: the same text, or the same number.
    bool sameKey(const KeyProbe& p, std::string_view key) const;
    // Bytes whose memcmp order is the order of the keys (builds sort by them).
    void sortKey(std::string_view key, const Collation& coll, std::string& out) const;

    // The key as the index file stores it: 'N' (12-byte BCD) for a single number field, else 'C'
    // (the fields' bytes joined, blank-padded).
    char storedType() const { return numeric_ ? 'N' : 'C'; }
    int storedLength() const { return storedLength_; }
    void storedKey(std::string_view key, char* out) const;
    // The kept key of a stored one; false when the stored bytes cannot be a key of this tag.
    bool keyFromStored(std::string_view stored, std::string& out) const;

private:
    QString text_;
    std::vector<FieldLayout> parts_;
    bool numeric_ = false;
    int storedLength_ = 0;
};

// Keys of a tag, each with its length before it, in fixed-size chunks that never move (growing
// never copies old keys). Records with equal keys share one copy.
class KeyArena {
public:
    static constexpr uint32_t kChunkBits = 18;
    static constexpr uint32_t kChunk = 1u << kChunkBits;
    uint32_t add(std::string_view key);
    std::string_view at(uint32_t off) const {
        const auto* p = reinterpret_cast<const unsigned char*>(chunks_[off >> kChunkBits].get() + (off & (kChunk - 1)));
        if (p[0] < 0xFF) return std::string_view(reinterpret_cast<const char*>(p + 1), p[0]);
        return std::string_view(reinterpret_cast<const char*>(p + 3), size_t(p[1]) | size_t(p[2]) << 8);
    }
    size_t bytes() const { return bytes_; }
    bool full(size_t extra) const {
        return (chunks_.size() + 1) >= (size_t(1) << (32 - kChunkBits)) && used_ + extra + 3 > kChunk;
    }
    void clear();
    void swap(KeyArena& o) noexcept;
    // Takes over the keys of another arena after its own; returns what the other's offsets grow by.
    uint32_t append(KeyArena&& o);

private:
    std::vector<std::unique_ptr<char[]>> chunks_;
    uint32_t used_ = kChunk;
    size_t bytes_ = 0;
};

class TagIndex {
public:
    TagIndex(QString name, KeyExpression expr);
    TagIndex(const TagIndex&) = delete;
    TagIndex& operator=(const TagIndex&) = delete;

    const QString& name() const { return name_; }
    const KeyExpression& expression() const { return expr_; }

    // The ordered record numbers are a list of sorted blocks (a two-level tree): 4 bytes per
    // record, cheap inserts anywhere. Iterators stay valid only until the next change of the tag.
    class Iter {
    public:
        Iter() = default;
        uint32_t operator*() const { return (*blocks_)[b_][i_]; }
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
        Iter(const std::vector<std::vector<uint32_t>>* blocks, size_t b, size_t i) : blocks_(blocks), b_(b), i_(i) {}
        const std::vector<std::vector<uint32_t>>* blocks_ = nullptr;
        size_t b_ = 0, i_ = 0;
    };

    // Builds the whole tag from the table file (records 1..count).
    void build(const DbfFile& file, uint32_t count, const Collation& coll);
    // Takes the tag from the index file in `parts` parts that follow one another in key order:
    // load() for every key of a part in the file's order (parts may load on threads of their own,
    // one thread a part), then endLoad(). False (and the tag cleared) when a record number is out
    // of 1..count or repeated, a stored key cannot be a key of the tag, or not every record got its
    // key.
    void beginLoad(uint32_t count, size_t parts = 1);
    bool load(size_t part, std::string_view stored, uint32_t rec);
    bool endLoad();
    void clear();
    // Inserts or replaces the key of a record.
    void put(uint32_t rec, const char* record);
    // Whether the tag holds the record with the key its bytes make (`scratch` takes the key). Safe
    // from several threads while the tag does not change.
    bool holdsKey(uint32_t rec, const char* record, std::string& scratch) const {
        if (!contains(rec)) return false;
        expr_.keyFor(record, scratch);
        return keyOf(rec) == scratch;
    }
    bool contains(uint32_t rec) const { return rec > 0 && rec <= byRec_.size() && byRec_[rec - 1] != kAbsent; }
    // After a pack: record r becomes newNumber[r - 1], or leaves the tag when that is 0. The order
    // of the records that stay is kept.
    void renumber(const std::vector<uint32_t>& newNumber, uint32_t newCount);

    Iter begin() const { return Iter(&blocks_, 0, 0); }
    Iter end() const { return Iter(&blocks_, blocks_.size(), 0); }
    // The place of a record; the last place found or told (remember) is tried first.
    Iter find(uint32_t rec) const;
    void remember(const Iter& it) const {
        hintB_ = it.b_;
        hintI_ = it.i_;
    }
    Iter lowerBound(const KeyProbe& p) const { return bound(p, false); }
    Iter upperBound(const KeyProbe& p) const { return bound(p, true); }
    // The key of a record in the tag (contains(rec) must hold).
    std::string_view keyOf(uint32_t rec) const { return arena_.at(byRec_[rec - 1]); }
    int compare(const KeyProbe& p, uint32_t rec) const;
    // True when the record's key orders with the probe (compare() == 0), told by its bytes when
    // it is the probe's key itself.
    bool ordersWith(const KeyProbe& p, uint32_t rec) const {
        return expr_.sameKey(p, keyOf(rec)) || compare(p, rec) == 0;
    }
    size_t size() const { return size_; }

    // Whether a record's key was replaced or the tag built again since markBase(): the index file
    // then cannot be brought up to date by adding the keys of new records alone.
    bool changedSinceBase() const { return changed_; }
    void markBase() { changed_ = false; }

private:
    static constexpr uint32_t kAbsent = UINT32_MAX;
    static constexpr size_t kBlock = 512;
    Iter bound(const KeyProbe& p, bool upper) const;
    Iter lower(const KeyProbe& p, uint32_t rec) const;
    void insertEntry(const KeyProbe& p, uint32_t rec, std::string_view key);
    void eraseEntry(uint32_t rec);
    void compact();
    void addBlocks(const std::vector<uint32_t>& order);

    QString name_;
    KeyExpression expr_;
    KeyArena arena_;
    size_t garbage_ = 0;
    size_t size_ = 0;
    bool changed_ = false;
    struct LoadPart {
        KeyArena arena;
        std::vector<std::vector<uint32_t>> blocks;  // its records in order
        uint32_t last = 0;                          // the key loaded last
        std::string scratch;
    };
    uint32_t loadCount_ = 0;
    std::vector<LoadPart> parts_;
    std::vector<uint32_t> byRec_;  // offset of each record's key in the arena
    std::vector<std::vector<uint32_t>> blocks_;
    mutable size_t hintB_ = 0, hintI_ = 0;
};

}  // namespace lx::dbase::detail
