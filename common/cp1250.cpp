/*
 * Converts between UTF-16 text and single-byte code page text through one table, kHigh, which
 * covers the upper 128 bytes; the lower 128 equal their code points. Decoding indexes that table
 * directly, while encoding searches a reverse map derived from it, so the two directions cannot
 * drift apart. The remaining functions build on this pair or filter control characters before text
 * is stored.
 */
#include "common/cp1250.h"

#include <array>
#include <unordered_map>

namespace lx {
namespace {

// Unicode code points of the bytes 0x80..0xFF. The five bytes the code page leaves undefined
// (0x81, 0x83, 0x88, 0x90, 0x98) are read as the C1 control of the same value, and that control is
// written back as its byte: every byte maps to one character and back.
constexpr std::array<char16_t, 128> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

const std::unordered_map<char16_t, char>& reverseMap() {
    // Built on the first call and only read afterwards; the language makes this initialization
    // safe between threads. It holds the upper half only, so callers must handle characters below
    // 0x80 themselves.
    static const std::unordered_map<char16_t, char> map = [] {
        std::unordered_map<char16_t, char> m;
        for (int i = 0; i < 128; ++i) m.emplace(kHigh[i], static_cast<char>(0x80 + i));
        return m;
    }();
    return map;
}

}  // namespace

// Byte 0x8A, for example, reads kHigh[10], which is U+0160.
char16_t cp1250ToUnicode(unsigned char byte) { return byte < 0x80 ? char16_t(byte) : kHigh[byte - 0x80]; }

QString fromCp1250(std::string_view bytes) {
    QString out;
    // Each byte gives exactly one UTF-16 unit, so the final length is known before the loop.
    out.resize(static_cast<qsizetype>(bytes.size()));
    QChar* d = out.data();
    for (size_t i = 0; i < bytes.size(); ++i) d[i] = QChar(cp1250ToUnicode(static_cast<unsigned char>(bytes[i])));
    return out;
}

// The result can be shorter than the text in UTF-16 units, since a surrogate pair becomes a single
// '?'; a lone surrogate also gives one.
std::string toCp1250(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    const auto& rev = reverseMap();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        auto it = rev.find(c);
        if (it != rev.end()) {
            out.push_back(it->second);
        } else {
            // A character the code page lacks; a surrogate pair stands for one character.
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
            out.push_back('?');
        }
    }
    return out;
}

QString fromCp1250(const QByteArray& bytes) {
    // The explicit length keeps zero bytes inside the array from ending the text early.
    return fromCp1250(std::string_view(bytes.constData(), size_t(bytes.size())));
}

QByteArray toCp1250Bytes(const QString& text) {
    const std::string s = toCp1250(text);
    return QByteArray(s.data(), qsizetype(s.size()));
}

// A '?' already in the text survives the round trip and does not count as a loss; empty text gives
// true.
bool cp1250Holds(const QString& text) { return fromCp1250(toCp1250(text)) == text; }

bool isControl(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

// Works on a copy and replaces one for one, so the length stays the same: "a", tab, "b" becomes
// "a?b", or stays as it is with multiLine. Printable characters that the code page lacks pass
// through here and turn into '?' only in toCp1250.
QString enteredText(const QString& text, bool multiLine) {
    QString out = text;
    for (QChar& c : out)
        if (isControl(c) && !(multiLine && (c == u'\n' || c == u'\r' || c == u'\t'))) c = u'?';
    return out;
}

}  // namespace lx
