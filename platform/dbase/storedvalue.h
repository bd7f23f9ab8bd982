#pragma once
// Reading the stored text of number fields and memo block numbers, shared by the table, the
// filters, the tags, the grouped counts and the table file's look at its memo file.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace lx::dbase::detail {

// True when every byte of the field is a blank or a zero byte (the field has no value).
inline bool blankBytes(const char* p, int width) {
    for (int i = 0; i < width; ++i)
        if (p[i] != ' ' && p[i] != '\0') return false;
    return true;
}

// True when a number field holds no value: blanks or zero bytes only, or '*' fill among blanks.
// dBASE fills a number too wide for its field with '*', and other programs (GIS tools) leave that
// fill for a number without a value; neither is a number, and neither is damage.
inline bool noNumberBytes(const char* p, int width) {
    for (int i = 0; i < width; ++i)
        if (p[i] != ' ' && p[i] != '\0' && p[i] != '*') return false;
    return true;
}

// True when the field `p` points at holds no value, by the field's kind (see noNumberBytes for
// numbers, blankBytes for the others).
inline bool noValueBytes(const char* p, int width, bool numberField) {
    return numberField ? noNumberBytes(p, width) : blankBytes(p, width);
}

// The block number a memo or picture field holds: digits, with blanks or zero bytes before and
// after them; 0 for a blank field. False for anything else, or a number past 32 bits.
inline bool storedBlockNumber(const char* p, int width, uint32_t& block) {
    uint64_t v = 0;
    bool digit = false;
    for (int i = 0; i < width; ++i) {
        const char c = p[i];
        if (c == ' ' || c == '\0') {
            if (digit) {
                for (int j = i; j < width; ++j)
                    if (p[j] != ' ' && p[j] != '\0') return false;
                break;
            }
            continue;
        }
        if (c < '0' || c > '9') return false;
        digit = true;
        v = v * 10 + uint64_t(c - '0');
        if (v > UINT32_MAX) return false;
    }
    block = uint32_t(v);
    return true;
}

// Parses a stored number ("  -12.5000", "+3"); false for blank or unreadable text ("nan" and
// "inf" included: no field holds them).
inline bool parseStoredNumber(const char* p, int width, double& v) {
    int b = 0, e = width;
    while (b < e && p[b] == ' ') ++b;
    while (e > b && p[e - 1] == ' ') --e;
    if (b == e) return false;
    const char* first = p + b;
    if (*first == '+') ++first;
    auto r = std::from_chars(first, p + e, v);
    return r.ec == std::errc() && r.ptr == p + e && std::isfinite(v);
}

// The stored byte of a logical field: 1 true ('T', 'Y'), 0 false ('F', 'N'), -1 no value (blank,
// '?', zero byte), -2 anything else.
inline int storedLogical(char c) {
    switch (c) {
    case 'T':
    case 't':
    case 'Y':
    case 'y': return 1;
    case 'F':
    case 'f':
    case 'N':
    case 'n': return 0;
    case ' ':
    case '?':
    case '\0': return -1;
    default: return -2;
    }
}

}  // namespace lx::dbase::detail
