#pragma once
// Builds small TIFF structures, Exif blocks and JPEG files byte by byte for the reader's tests.

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace lx::test {

class Bytes {
public:
    explicit Bytes(bool bigEndian) : be_(bigEndian) {}
    bool bigEndian() const { return be_; }
    QByteArray u16(std::initializer_list<int> v) const {
        QByteArray b;
        for (int x : v) put(b, quint32(x), 2);
        return b;
    }
    QByteArray u32(std::initializer_list<long long> v) const {
        QByteArray b;
        for (long long x : v) put(b, quint32(x), 4);
        return b;
    }
    // numerator, denominator pairs
    QByteArray rationals(std::initializer_list<std::pair<long long, long long>> v) const {
        QByteArray b;
        for (auto [n, d] : v) {
            put(b, quint32(n), 4);
            put(b, quint32(d), 4);
        }
        return b;
    }
    void put(QByteArray& b, quint32 v, int n) const {
        for (int i = 0; i < n; ++i) {
            const int shift = be_ ? 8 * (n - 1 - i) : 8 * i;
            b.append(char((v >> shift) & 0xFF));
        }
    }

private:
    bool be_;
};

struct Ifd;

// One directory entry: its value bytes (laid out inline or in the data area), or a sub-directory
// whose offset becomes the value, or a fixed offset for damaged structures.
struct Entry {
    quint16 tag;
    quint16 type;
    quint32 count;
    QByteArray value;
    const Ifd* sub = nullptr;
    std::optional<quint32> offset;  // stored as the value offset instead of laying the value out
};

struct Ifd {
    std::vector<Entry> entries;
    std::optional<quint16> countOverride;  // a damaged entry count
};

inline QByteArray ascii(const char* s) { return QByteArray(s, int(std::char_traits<char>::length(s)) + 1); }

// A TIFF structure ("II*\0" or "MM\0*", the first directory at `firstOffset`, 8 when not given);
// `pad` bytes of filler between the header and the first directory when firstOffset is larger.
class TiffBuilder {
public:
    explicit TiffBuilder(bool bigEndian) : b_(bigEndian) {}
    const Bytes& bytes() const { return b_; }

    QByteArray build(const Ifd& first, quint32 firstOffset = 8, std::optional<quint32> headerOffset = {}) {
        out_.clear();
        out_ += b_.bigEndian() ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
        b_.put(out_, headerOffset.value_or(firstOffset), 4);
        while (quint32(out_.size()) < firstOffset) out_.append(char(0xEE));
        place(first);
        return out_;
    }

private:
    quint32 place(const Ifd& ifd) {
        const quint32 at = quint32(out_.size());
        const int n = int(ifd.entries.size());
        b_.put(out_, ifd.countOverride.value_or(quint16(n)), 2);
        const qsizetype entriesAt = out_.size();
        out_.append(QByteArray(12 * n + 4, '\0'));
        for (int i = 0; i < n; ++i) {
            const Entry& e = ifd.entries[size_t(i)];
            QByteArray ent;
            b_.put(ent, e.tag, 2);
            b_.put(ent, e.type, 2);
            b_.put(ent, e.count, 4);
            if (e.sub) {
                b_.put(ent, place(*e.sub), 4);
            } else if (e.offset) {
                b_.put(ent, *e.offset, 4);
            } else if (e.value.size() <= 4) {
                QByteArray v = e.value;
                v.append(QByteArray(4 - v.size(), '\0'));
                ent += v;
            } else {
                b_.put(ent, quint32(out_.size()), 4);
                out_ += e.value;
                if (out_.size() % 2) out_.append('\0');
            }
            out_.replace(entriesAt + 12 * i, 12, ent);
        }
        return at;
    }

    Bytes b_;
    QByteArray out_;
};

// One JPEG segment: marker and payload (the two length bytes are added).
inline QByteArray segment(int marker, const QByteArray& payload) {
    QByteArray s;
    s.append(char(0xFF));
    s.append(char(marker));
    const int len = int(payload.size()) + 2;
    s.append(char((len >> 8) & 0xFF));
    s.append(char(len & 0xFF));
    return s + payload;
}

inline QByteArray exifSegment(const QByteArray& tiff) { return segment(0xE1, QByteArray("Exif\0\0", 6) + tiff); }

// SOI, the segments, then a start of scan and some image bytes.
inline QByteArray jpeg(std::initializer_list<QByteArray> segments) {
    QByteArray out("\xFF\xD8", 2);
    for (const QByteArray& s : segments) out += s;
    out += segment(0xDA, QByteArray(10, '\x01'));
    out += QByteArray(64, '\x55');
    out += QByteArray("\xFF\xD9", 2);
    return out;
}

}  // namespace lx::test
