#include "platform/dbase/tagindex.h"

#include "common/cp1250.h"
#include "platform/dbase/collation.h"
#include "platform/dbase/mdxfile.h"
#include "platform/dbase/storedvalue.h"
#include "platform/dbase/valuetext.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace lx::dbase::detail {

namespace {

// Numbers order by value, as dBASE readers order them; a field without a value (or with text that
// is not a number) orders as 0, which is also what the index file stores for it.
void appendNumberKey(double v, std::string& out) {
    if (v == 0) v = 0.0;  // -0 and 0 are one key
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    if (bits >> 63)
        bits = ~bits;
    else
        bits |= uint64_t(1) << 63;
    for (int i = 7; i >= 0; --i) out.push_back(char((bits >> (8 * i)) & 0xFF));
}

}  // namespace

KeyExpression KeyExpression::parse(const QString& table, const QString& expression,
                                   const std::vector<FieldLayout>& fields) {
    KeyExpression k;
    k.text_ = expression.trimmed().toUpper();
    const QStringList parts = k.text_.split(QLatin1Char('+'));
    for (const QString& raw : parts) {
        const QString name = raw.trimmed();
        auto it = std::find_if(fields.begin(), fields.end(), [&](const FieldLayout& f) { return f.def.name == name; });
        if (name.isEmpty() || it == fields.end())
            throw DbError(table, QStringLiteral("hibás indexkifejezés: \"%1\"").arg(expression), DbCode::NoSuchTag);
        if (it->def.isBlob())
            throw DbError(table, QStringLiteral("memó mezőre nem lehet indexet építeni: %1").arg(name),
                          DbCode::NoSuchTag);
        k.parts_.push_back(*it);
    }
    k.numeric_ = k.parts_.size() == 1 && k.parts_[0].def.isNumber();
    return k;
}

QString KeyExpression::keyText(const char* record) const {
    std::string raw;
    for (const FieldLayout& f : parts_) raw.append(record + f.offset, size_t(f.def.width));
    size_t n = raw.size();
    while (n > 0 && raw[n - 1] == ' ') --n;
    if (numeric_) {
        size_t b = 0;
        while (b < n && raw[b] == ' ') ++b;
        return QString::fromLatin1(raw.data() + b, qsizetype(n - b));
    }
    return lx::fromCp1250(std::string_view(raw.data(), n));
}

void KeyExpression::keyFor(const char* record, const Collation& coll, std::string& out) const {
    out.clear();
    if (numeric_) {
        const FieldLayout& f = parts_[0];
        double v = 0;
        if (!parseStoredNumber(record + f.offset, f.def.width, v)) v = 0;
        appendNumberKey(v, out);
        return;
    }
    char raw[1024];
    char16_t buf[1024];
    int n = 0;
    for (const FieldLayout& f : parts_) {
        const auto* p = reinterpret_cast<const unsigned char*>(record + f.offset);
        for (int i = 0; i < f.def.width && n < 1024; ++i) {
            raw[n] = char(p[i]);
            buf[n++] = lx::cp1250ToUnicode(p[i]);
        }
    }
    while (n > 0 && buf[n - 1] == u' ') --n;
    appendTextKey(buf, raw, n, coll, out);
}

void KeyExpression::appendTextKey(const char16_t* text, const char* raw, int n, const Collation& coll,
                                  std::string& out) {
    // The collation key orders the keys. It tells every two Windows-1250 texts apart except those
    // that differ in characters the collation ignores (control characters, soft hyphen, unused
    // code points); a text holding such a character gets a zero byte and the text itself appended,
    // so that keys are equal only when the texts are identical.
    coll.appendSortKey(text, n, out);
    for (int i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(raw[i]);
        if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98 || b == 0xAD) {
            out.push_back('\0');
            out.append(raw, size_t(n));
            break;
        }
    }
}

int KeyExpression::storedLength() const {
    if (numeric_) return 12;
    int n = 0;
    for (const FieldLayout& f : parts_) n += f.def.width;
    return n;
}

void KeyExpression::storedKey(const char* record, char* out) const {
    if (numeric_) {
        mdxNumberKey(record + parts_[0].offset, parts_[0].def.width, out);
        return;
    }
    for (const FieldLayout& f : parts_) {
        std::memcpy(out, record + f.offset, size_t(f.def.width));
        out += f.def.width;
    }
}

bool KeyExpression::searchKey(const QString& text, const Collation& coll, std::string& out) const {
    out.clear();
    if (numeric_) {
        double v = 0;
        if (readNumberText(text, parts_[0].def, v) == TextRead::Refused) return false;
        appendNumberKey(v, out);  // no value orders as 0
        return true;
    }
    // Keys are stored in Windows-1250: characters it lacks become '?' in the key too.
    std::string raw = lx::toCp1250(text);
    while (!raw.empty() && raw.back() == ' ') raw.pop_back();
    const QString t = lx::fromCp1250(raw);
    appendTextKey(reinterpret_cast<const char16_t*>(t.utf16()), raw.data(), int(raw.size()), coll, out);
    return true;
}

uint32_t KeyArena::add(std::string_view key) {
    if (key.size() > kChunk) throw DbError(QString(), QStringLiteral("túl hosszú indexkulcs"), DbCode::General);
    if (chunks_.empty() || used_ + key.size() > kChunk) {
        if (chunks_.size() >= (size_t(1) << (32 - kChunkBits)))
            throw DbError(QString(), QStringLiteral("az index túl nagy"), DbCode::General);
        chunks_.push_back(std::unique_ptr<char[]>(new char[kChunk]));
        used_ = 0;
    }
    const uint32_t off = (uint32_t(chunks_.size() - 1) << kChunkBits) | used_;
    std::memcpy(chunks_.back().get() + used_, key.data(), key.size());
    used_ += uint32_t(key.size());
    bytes_ += key.size();
    return off;
}

void KeyArena::clear() {
    chunks_.clear();
    chunks_.shrink_to_fit();
    used_ = kChunk;
    bytes_ = 0;
}

void KeyArena::swap(KeyArena& o) noexcept {
    chunks_.swap(o.chunks_);
    std::swap(used_, o.used_);
    std::swap(bytes_, o.bytes_);
}

TagIndex::TagIndex(QString name, KeyExpression expr) : name_(std::move(name)), expr_(std::move(expr)) {}

void TagIndex::clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    arena_.clear();
    byRec_.clear();
    byRec_.shrink_to_fit();
    garbage_ = 0;
    size_ = 0;
}

void TagIndex::build(const DbfFile& file, uint32_t count, const Collation& coll) {
    clear();
    byRec_.reserve(size_t(count) + count / 4 + 16);  // room for appends without regrowing
    byRec_.assign(count, Slot{});
    std::vector<TagEntry> entries;
    entries.reserve(count);
    // A small read buffer: fresh memory is what costs most here.
    std::vector<char> buf;
    std::string key;
    file.scanRecords(1, count, buf, [&](uint32_t rec, const char* data) {
        expr_.keyFor(data, coll, key);
        const uint32_t off = arena_.add(key);
        byRec_[rec - 1] = Slot{off, uint32_t(key.size())};
        entries.push_back(TagEntry{rec, off, uint32_t(key.size())});
    });
    std::sort(entries.begin(), entries.end(), Less{&arena_});
    size_ = entries.size();
    blocks_.reserve(entries.size() / kBlock + 1);
    for (size_t b = 0; b < entries.size(); b += kBlock) {
        const size_t e = std::min(entries.size(), b + kBlock);
        blocks_.emplace_back(entries.begin() + qsizetype(b), entries.begin() + qsizetype(e));
    }
}

TagIndex::Iter TagIndex::lower(const TagProbe& p) const {
    const Less less{&arena_};
    // First block whose last entry is not below the probe.
    auto bit = std::partition_point(blocks_.begin(), blocks_.end(),
                                    [&](const std::vector<TagEntry>& blk) { return less(blk.back(), p); });
    if (bit == blocks_.end()) return end();
    auto it = std::lower_bound(bit->begin(), bit->end(), p, less);
    return Iter(&blocks_, size_t(bit - blocks_.begin()), size_t(it - bit->begin()));
}

TagIndex::Iter TagIndex::upper(const TagProbe& p) const {
    const Less less{&arena_};
    auto bit = std::partition_point(blocks_.begin(), blocks_.end(),
                                    [&](const std::vector<TagEntry>& blk) { return !less(p, blk.back()); });
    if (bit == blocks_.end()) return end();
    auto it = std::upper_bound(bit->begin(), bit->end(), p, less);
    return Iter(&blocks_, size_t(bit - blocks_.begin()), size_t(it - bit->begin()));
}

TagIndex::Iter TagIndex::find(uint32_t rec) const {
    if (!contains(rec)) return end();
    const Slot& s = byRec_[rec - 1];
    Iter it = lower(TagProbe{arena_.view(s.off, s.len), rec});
    if (it == end() || it->rec != rec) return end();
    return it;
}

void TagIndex::insertEntry(const TagEntry& e) {
    const Less less{&arena_};
    ++size_;
    if (blocks_.empty()) {
        blocks_.emplace_back();
        blocks_.back().reserve(kBlock);
        blocks_.back().push_back(e);
        return;
    }
    auto bit = std::partition_point(blocks_.begin(), blocks_.end(),
                                    [&](const std::vector<TagEntry>& blk) { return less(blk.back(), e); });
    if (bit == blocks_.end()) --bit;
    auto& blk = *bit;
    blk.insert(std::lower_bound(blk.begin(), blk.end(), e, less), e);
    if (blk.size() >= 2 * kBlock) {
        std::vector<TagEntry> upperHalf(blk.begin() + qsizetype(kBlock), blk.end());
        blk.resize(kBlock);
        blocks_.insert(bit + 1, std::move(upperHalf));
    }
}

void TagIndex::eraseEntry(const TagProbe& p) {
    Iter it = lower(p);
    if (it == end() || it->rec != p.rec) return;
    auto& blk = blocks_[it.b_];
    blk.erase(blk.begin() + qsizetype(it.i_));
    if (blk.empty()) blocks_.erase(blocks_.begin() + qsizetype(it.b_));
    --size_;
}

void TagIndex::remove(uint32_t rec) {
    if (!contains(rec)) return;
    const Slot s = byRec_[rec - 1];
    eraseEntry(TagProbe{arena_.view(s.off, s.len), rec});
    garbage_ += s.len;
    byRec_[rec - 1] = Slot{};
}

void TagIndex::put(uint32_t rec, const char* record, const Collation& coll) {
    std::string key;
    expr_.keyFor(record, coll, key);
    if (contains(rec)) {
        const Slot& s = byRec_[rec - 1];
        if (arena_.view(s.off, s.len) == key) return;
        remove(rec);
    }
    if (byRec_.size() < rec) byRec_.resize(rec, Slot{});
    if (arena_.full(key.size())) compact();
    const uint32_t off = arena_.add(key);
    byRec_[rec - 1] = Slot{off, uint32_t(key.size())};
    insertEntry(TagEntry{rec, off, uint32_t(key.size())});
    if (garbage_ > (1u << 20) && garbage_ > arena_.bytes() / 2) compact();
}

void TagIndex::compact() {
    KeyArena fresh;
    for (auto& blk : blocks_)
        for (TagEntry& e : blk) {
            const uint32_t off = fresh.add(arena_.view(e.off, e.len));
            e.off = off;
            byRec_[e.rec - 1].off = off;
        }
    arena_.swap(fresh);
    garbage_ = 0;
}

}  // namespace lx::dbase::detail
