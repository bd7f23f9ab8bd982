/*
 * Wraps one ICU collator so that index keys and direct comparisons follow the same Hungarian
 * order. hungarianCollation() opens it on a thread's first call and keeps it until that thread
 * ends. Sort keys go behind whatever the output string already holds, so a caller can build one
 * key from several parts.
 */
#include "platform/dbase/collation.h"

#include "platform/dbase/dberror.h"

#include <unicode/ucol.h>
#include <unicode/uversion.h>

namespace lx::dbase::detail {

Collation::Collation() {
    UErrorCode status = U_ZERO_ERROR;
    coll_ = ucol_open("hu_HU", &status);
    if (U_FAILURE(status) || !coll_)
        throw DbError(QString(), QStringLiteral("a magyar rendezési sorrend nem érhető el"), DbCode::General);
    // Tertiary strength: letters, accents and case order the texts. Keys append the text itself
    // after it (see KeyExpression), so that only identical texts give equal keys.
    ucol_setStrength(coll_, UCOL_TERTIARY);
}

Collation::~Collation() {
    if (coll_) ucol_close(coll_);
}

void Collation::appendSortKey(const char16_t* text, int len, std::string& out) const {
    const size_t start = out.size();
    size_t cap = size_t(len) * 4 + 16;
    for (;;) {
        out.resize(start + cap);
        const int32_t n = ucol_getSortKey(coll_, reinterpret_cast<const UChar*>(text), len,
                                          reinterpret_cast<uint8_t*>(out.data() + start), int32_t(cap));
        if (n <= int32_t(cap)) {
            // n counts the terminating zero byte.
            out.resize(start + size_t(n > 0 ? n - 1 : 0));
            return;
        }
        // The key did not fit and n is the size it needs: 5 units give a cap of 36, and n = 50
        // makes the second pass run with 50.
        cap = size_t(n);
    }
}

int Collation::compare(const QString& a, const QString& b) const {
    return int(ucol_strcoll(coll_, reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                            reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size())));
}

int Collation::compare(const char16_t* a, int na, const char16_t* b, int nb) const {
    return int(ucol_strcoll(coll_, reinterpret_cast<const UChar*>(a), na, reinterpret_cast<const UChar*>(b), nb));
}

uint32_t Collation::version() const {
    UVersionInfo v;
    ucol_getVersion(coll_, v);
    return uint32_t(v[0]) << 24 | uint32_t(v[1]) << 16 | uint32_t(v[2]) << 8 | uint32_t(v[3]);
}

const Collation& hungarianCollation() {
    thread_local std::unique_ptr<Collation> coll;
    // A constructor that throws leaves coll empty, so the next call tries again.
    if (!coll) coll = std::make_unique<Collation>();
    return *coll;
}

}  // namespace lx::dbase::detail
