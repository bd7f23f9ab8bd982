#pragma once
// Hungarian alphabetical order (case-sensitive) for index keys and text comparisons; sort keys
// compare with memcmp.

#include <QString>

#include <cstdint>
#include <memory>
#include <string>

struct UCollator;

namespace lx::dbase::detail {

class Collation {
public:
    Collation();
    ~Collation();
    Collation(const Collation&) = delete;
    Collation& operator=(const Collation&) = delete;

    // Appends the sort key of the UTF-16 text to out (without the terminating zero).
    void appendSortKey(const char16_t* text, int len, std::string& out) const;
    void appendSortKey(const QString& text, std::string& out) const {
        appendSortKey(reinterpret_cast<const char16_t*>(text.utf16()), int(text.size()), out);
    }
    int compare(const QString& a, const QString& b) const;
    // <0, 0, >0 as the sort key of a orders before, with or after that of b.
    int compare(const char16_t* a, int na, const char16_t* b, int nb) const;
    // The collator's version: texts ordered under another version may stand in another order.
    uint32_t version() const;

private:
    UCollator* coll_ = nullptr;
};

// One shared instance for the calling thread.
const Collation& hungarianCollation();

}  // namespace lx::dbase::detail
