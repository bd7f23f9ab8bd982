#pragma once
// Index tags built in memory: the key expression of a tag (which fields, how a record's key is
// formed), and the ordered key set. This is the seam for a production index file: it needs the
// same key bytes (keyFor / searchKey) and the same order (memcmp of the keys, then record number).

#include "platform/dbase/dbffile.h"

#include <QString>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lx::dbase::detail {

class Collation;

class KeyExpression {
public:
    // Parses "FIELD" or "FIELD1+FIELD2+..." against the table's fields; DbError when invalid.
    static KeyExpression parse(const QString& table, const QString& expression, const std::vector<FieldLayout>& fields);

    const QString& text() const { return m_text; }
    bool numeric() const { return m_numeric; }
    // The key text of a record: the fields' stored text joined, trailing blanks dropped.
    QString keyText(const char* record) const;
    // The ordered key bytes of a record.
    void keyFor(const char* record, const Collation& coll, std::string& out) const;
    // The ordered key bytes of a search text; false when the text cannot be a key of this tag
    // (a numeric tag and a text that is not a number).
    bool searchKey(const QString& text, const Collation& coll, std::string& out) const;

private:
    QString m_text;
    std::vector<FieldLayout> m_parts;
    bool m_numeric = false;
};

struct TagEntry {
    uint32_t rec;
    mutable uint32_t off;  // into the key arena; moving it does not change the order
    uint32_t len;
};

struct TagProbe {
    std::string_view key;
    uint32_t rec;
};

class TagIndex {
public:
    TagIndex(QString name, KeyExpression expr);

    const QString& name() const { return m_name; }
    const KeyExpression& expression() const { return m_expr; }

    struct Less {
        using is_transparent = void;
        const std::string* arena;
        std::string_view k(const TagEntry& e) const { return std::string_view(arena->data() + e.off, e.len); }
        static bool lt(std::string_view a, uint32_t ra, std::string_view b, uint32_t rb)
        {
            const int c = a.compare(b);
            return c < 0 || (c == 0 && ra < rb);
        }
        bool operator()(const TagEntry& a, const TagEntry& b) const { return lt(k(a), a.rec, k(b), b.rec); }
        bool operator()(const TagEntry& a, const TagProbe& b) const { return lt(k(a), a.rec, b.key, b.rec); }
        bool operator()(const TagProbe& a, const TagEntry& b) const { return lt(a.key, a.rec, k(b), b.rec); }
    };
    using Set = std::set<TagEntry, Less>;
    using Iter = Set::const_iterator;

    // Builds the whole tag from the table file (records 1..count).
    void build(const DbfFile& file, uint32_t count, const Collation& coll);
    void clear();
    // Inserts or replaces the key of a record.
    void put(uint32_t rec, const char* record, const Collation& coll);
    void remove(uint32_t rec);
    bool contains(uint32_t rec) const { return rec > 0 && rec <= m_byRec.size() && m_byRec[rec - 1].len != kAbsent; }

    Iter begin() const { return m_set.begin(); }
    Iter end() const { return m_set.end(); }
    Iter find(uint32_t rec) const;
    Iter lowerBound(std::string_view key) const { return m_set.lower_bound(TagProbe{key, 0}); }
    Iter upperBound(std::string_view key) const { return m_set.upper_bound(TagProbe{key, UINT32_MAX}); }
    std::string_view keyOf(const TagEntry& e) const { return std::string_view(m_arena.data() + e.off, e.len); }
    size_t size() const { return m_set.size(); }
    size_t keyBytes() const { return m_arena.size(); }

private:
    static constexpr uint32_t kAbsent = UINT32_MAX;
    struct Slot { uint32_t off = 0; uint32_t len = kAbsent; };
    void compact();

    QString m_name;
    KeyExpression m_expr;
    std::string m_arena;
    size_t m_garbage = 0;
    std::vector<Slot> m_byRec;
    Set m_set;
};

}  // namespace lx::dbase::detail
