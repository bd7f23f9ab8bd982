#include "platform/dbase/tagindex.h"

#include "common/cp1250.h"
#include "platform/dbase/collation.h"
#include "platform/dbase/mdxfile.h"
#include "platform/dbase/valuetext.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace lx::dbase::detail {

namespace {

constexpr size_t kOrderBytes = 8;  // the order key before a number tag's BCD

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

// A text key holding a character the collation ignores (control characters, soft hyphen, unused
// code points): its sort key alone does not tell it from the text without that character.
bool oddText(std::string_view raw) {
    for (const char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98 || b == 0xAD)
            return true;
    }
    return false;
}

// The characters of a text key, in a buffer of the caller's for short keys.
class KeyChars {
public:
    explicit KeyChars(std::string_view raw) {
        char16_t* p =
            raw.size() <= sizeof small_ / sizeof small_[0] ? small_ : (large_.resize(raw.size()), large_.data());
        for (size_t i = 0; i < raw.size(); ++i) p[i] = lx::cp1250ToUnicode(static_cast<unsigned char>(raw[i]));
        data_ = p;
        size_ = int(raw.size());
    }
    const char16_t* data() const { return data_; }
    int size() const { return size_; }

private:
    char16_t small_[256];
    std::u16string large_;
    const char16_t* data_ = nullptr;
    int size_ = 0;
};

int sign(int c) { return (c > 0) - (c < 0); }

// A stored text key without the blanks that pad it, eight at a time where it can.
std::string_view withoutPadding(std::string_view stored) {
    size_t n = stored.size();
    constexpr uint64_t kBlanks = 0x2020202020202020ull;
    for (uint64_t w; n >= 8 && (std::memcpy(&w, stored.data() + n - 8, 8), w == kBlanks);) n -= 8;
    while (n > 0 && stored[n - 1] == ' ') --n;
    return stored.substr(0, n);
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
    k.storedLength_ = 0;
    for (const FieldLayout& f : k.parts_) k.storedLength_ += f.def.width;
    if (k.numeric_) k.storedLength_ = 12;
    return k;
}

void KeyExpression::keyFor(const char* record, std::string& out) const {
    out.clear();
    if (numeric_) {
        char bcd[12];
        mdxNumberKey(record + parts_[0].offset, parts_[0].def.width, bcd);
        double v = 0;
        mdxNumberValue(bcd, v);
        appendNumberKey(v, out);
        out.append(bcd, sizeof bcd);
        return;
    }
    for (const FieldLayout& f : parts_) out.append(record + f.offset, size_t(f.def.width));
    while (!out.empty() && out.back() == ' ') out.pop_back();
}

bool KeyExpression::searchProbe(const QString& text, KeyProbe& out) const {
    out.key.clear();
    out.text.clear();
    out.odd = false;
    if (numeric_) {
        double v = 0;
        if (readNumberText(text, parts_[0].def, v) == TextRead::Refused) return false;
        appendNumberKey(v, out.key);  // no value orders as 0
        return true;
    }
    // Keys are stored in Windows-1250: characters it lacks become '?' in the key too.
    std::string raw = lx::toCp1250(text);
    while (!raw.empty() && raw.back() == ' ') raw.pop_back();
    probeOf(raw, out);
    return true;
}

void KeyExpression::probeOf(std::string_view key, KeyProbe& out) const {
    if (numeric_) {
        out.key.assign(key.substr(0, kOrderBytes));
        out.text.clear();
        out.odd = false;
        return;
    }
    out.key.assign(key);
    out.text.resize(key.size());
    for (size_t i = 0; i < key.size(); ++i) out.text[i] = lx::cp1250ToUnicode(static_cast<unsigned char>(key[i]));
    out.odd = oddText(key);
}

int KeyExpression::compare(const KeyProbe& p, std::string_view key, const Collation& coll) const {
    if (numeric_) return sign(std::memcmp(p.key.data(), key.data(), kOrderBytes));
    const KeyChars k(key);
    const int c = coll.compare(p.text.data(), int(p.text.size()), k.data(), k.size());
    if (c != 0) return sign(c);
    // The sort keys are equal. A key with an ignored character carries its text after its sort
    // key (see sortKey): it orders after the one without, and two such keys by their texts.
    const bool odd = oddText(key);
    if (p.odd != odd) return p.odd ? 1 : -1;
    return p.odd ? sign(std::string_view(p.key).compare(key)) : 0;
}

bool KeyExpression::sameKey(const KeyProbe& p, std::string_view key) const {
    if (numeric_) return std::memcmp(p.key.data(), key.data(), kOrderBytes) == 0;
    return std::string_view(p.key) == key;
}

void KeyExpression::sortKey(std::string_view key, const Collation& coll, std::string& out) const {
    out.clear();
    if (numeric_) {
        out.assign(key.substr(0, kOrderBytes));
        return;
    }
    // The collation key orders the keys. It tells every two Windows-1250 texts apart except those
    // that differ in characters the collation ignores; a text holding such a character gets a zero
    // byte and the text itself appended, so that keys are equal only when the texts are identical.
    const KeyChars k(key);
    coll.appendSortKey(k.data(), k.size(), out);
    if (oddText(key)) {
        out.push_back('\0');
        out.append(key);
    }
}

void KeyExpression::storedKey(std::string_view key, char* out) const {
    if (numeric_) {
        std::memcpy(out, key.data() + kOrderBytes, 12);
        return;
    }
    const size_t len = size_t(storedLength());
    std::memcpy(out, key.data(), key.size());
    std::memset(out + key.size(), ' ', len - key.size());
}

bool KeyExpression::keyFromStored(std::string_view stored, std::string& out) const {
    out.clear();
    if (stored.size() != size_t(storedLength())) return false;
    if (numeric_) {
        double v = 0;
        if (!mdxNumberValue(stored.data(), v)) return false;
        appendNumberKey(v, out);
        out.append(stored);
        return true;
    }
    out.assign(withoutPadding(stored));
    return true;
}

uint32_t KeyArena::add(std::string_view key) {
    if (key.size() > 0xFFFF) throw DbError(QString(), QStringLiteral("túl hosszú indexkulcs"), DbCode::General);
    const size_t head = key.size() < 0xFF ? 1 : 3;
    const size_t need = head + key.size();
    if (chunks_.empty() || used_ + need > kChunk) {
        if (chunks_.size() >= (size_t(1) << (32 - kChunkBits)))
            throw DbError(QString(), QStringLiteral("az index túl nagy"), DbCode::General);
        chunks_.push_back(std::unique_ptr<char[]>(new char[kChunk]));
        used_ = 0;
    }
    const uint32_t off = (uint32_t(chunks_.size() - 1) << kChunkBits) | used_;
    auto* p = reinterpret_cast<unsigned char*>(chunks_.back().get() + used_);
    if (head == 1) {
        p[0] = static_cast<unsigned char>(key.size());
    } else {
        p[0] = 0xFF;
        p[1] = static_cast<unsigned char>(key.size() & 0xFF);
        p[2] = static_cast<unsigned char>(key.size() >> 8);
    }
    std::memcpy(p + head, key.data(), key.size());
    used_ += uint32_t(need);
    bytes_ += need;
    return off;
}

void KeyArena::clear() {
    chunks_.clear();
    chunks_.shrink_to_fit();
    used_ = kChunk;
    bytes_ = 0;
}

uint32_t KeyArena::append(KeyArena&& o) {
    if (chunks_.size() + o.chunks_.size() > (size_t(1) << (32 - kChunkBits)))
        throw DbError(QString(), QStringLiteral("az index túl nagy"), DbCode::General);
    const uint32_t shift = uint32_t(chunks_.size()) << kChunkBits;
    if (o.chunks_.empty()) return shift;
    for (auto& c : o.chunks_) chunks_.push_back(std::move(c));
    used_ = o.used_;
    bytes_ += o.bytes_;
    o.clear();
    return shift;
}

void KeyArena::swap(KeyArena& o) noexcept {
    chunks_.swap(o.chunks_);
    std::swap(used_, o.used_);
    std::swap(bytes_, o.bytes_);
}

TagIndex::TagIndex(QString name, KeyExpression expr) : name_(std::move(name)), expr_(std::move(expr)) {}

void TagIndex::clear() {
    parts_.clear();
    blocks_.clear();
    blocks_.shrink_to_fit();
    arena_.clear();
    byRec_.clear();
    byRec_.shrink_to_fit();
    garbage_ = 0;
    size_ = 0;
    hintB_ = hintI_ = 0;
}

void TagIndex::addBlocks(const std::vector<uint32_t>& order) {
    blocks_.clear();
    blocks_.reserve(order.size() / kBlock + 1);
    for (size_t b = 0; b < order.size(); b += kBlock) {
        const size_t e = std::min(order.size(), b + kBlock);
        blocks_.emplace_back(order.begin() + qsizetype(b), order.begin() + qsizetype(e));
    }
    size_ = order.size();
}

void TagIndex::build(const DbfFile& file, uint32_t count, const Collation& coll) {
    clear();
    changed_ = true;
    byRec_.reserve(size_t(count) + count / 4 + 16);  // room for appends without regrowing
    byRec_.assign(count, kAbsent);
    // The sort keys live only while the records are sorted.
    struct Sorted {
        uint32_t rec;
        uint32_t len;
        size_t off;
    };
    std::vector<Sorted> entries;
    entries.reserve(count);
    std::vector<char> sortBytes;
    sortBytes.reserve(size_t(count) * 24);
    // A small read buffer: fresh memory is what costs most here.
    std::vector<char> buf;
    std::string key, sort;
    file.scanRecords(1, count, buf, [&](uint32_t rec, const char* data) {
        expr_.keyFor(data, key);
        byRec_[rec - 1] = arena_.add(key);
        expr_.sortKey(key, coll, sort);
        entries.push_back(Sorted{rec, uint32_t(sort.size()), sortBytes.size()});
        sortBytes.insert(sortBytes.end(), sort.begin(), sort.end());
    });
    const char* base = sortBytes.data();
    std::sort(entries.begin(), entries.end(), [base](const Sorted& a, const Sorted& b) {
        const int c = std::string_view(base + a.off, a.len).compare(std::string_view(base + b.off, b.len));
        return c < 0 || (c == 0 && a.rec < b.rec);
    });
    sortBytes = {};
    std::vector<uint32_t> order;
    order.reserve(entries.size());
    for (const Sorted& e : entries) order.push_back(e.rec);
    entries = {};
    addBlocks(order);
    compact();
}

void TagIndex::beginLoad(uint32_t count, size_t parts) {
    clear();
    changed_ = false;
    loadCount_ = count;
    byRec_.reserve(size_t(count) + count / 4 + 16);
    byRec_.assign(count, kAbsent);
    parts_.clear();
    parts_.resize(std::max<size_t>(parts, 1));
}

bool TagIndex::load(size_t part, std::string_view stored, uint32_t rec) {
    if (rec == 0 || rec > loadCount_) return false;
    LoadPart& p = parts_[part];
    std::string_view key;
    if (expr_.numeric()) {
        if (!expr_.keyFromStored(stored, p.scratch)) return false;
        key = p.scratch;
    } else {
        if (stored.size() != size_t(expr_.storedLength())) return false;
        key = withoutPadding(stored);
    }
    // Equal keys stand together in the file's order: they share one copy.
    if (p.blocks.empty() || p.arena.at(p.last) != key) p.last = p.arena.add(key);
    // A record twice in one part is refused here; a record in two parts (a damaged file) leaves
    // another record without a key, which endLoad() finds.
    std::atomic_ref<uint32_t> slot(byRec_[rec - 1]);
    if (slot.load(std::memory_order_relaxed) != kAbsent) return false;
    slot.store(p.last, std::memory_order_relaxed);
    if (p.blocks.empty() || p.blocks.back().size() >= kBlock) {
        p.blocks.emplace_back();
        p.blocks.back().reserve(kBlock);
    }
    p.blocks.back().push_back(rec);
    return true;
}

bool TagIndex::endLoad() {
    size_t total = 0;
    for (const LoadPart& p : parts_)
        for (const auto& blk : p.blocks) total += blk.size();
    if (total != loadCount_ || std::find(byRec_.begin(), byRec_.end(), kAbsent) != byRec_.end()) {
        clear();
        return false;
    }
    // The parts' keys go into one arena, their offsets moved along, and their blocks follow one
    // another.
    arena_.clear();
    for (LoadPart& p : parts_) {
        const uint32_t shift = arena_.append(std::move(p.arena));
        for (auto& blk : p.blocks) {
            if (shift != 0)
                for (const uint32_t rec : blk) byRec_[rec - 1] += shift;
            blocks_.push_back(std::move(blk));
        }
    }
    parts_.clear();
    size_ = total;
    return true;
}

int TagIndex::compare(const KeyProbe& p, uint32_t rec) const {
    return expr_.compare(p, keyOf(rec), hungarianCollation());
}

TagIndex::Iter TagIndex::lower(const KeyProbe& p, uint32_t rec) const {
    const Collation& coll = hungarianCollation();
    // An entry orders before (p, rec).
    const auto before = [&](uint32_t e) {
        const int c = expr_.compare(p, keyOf(e), coll);
        return c > 0 || (c == 0 && e < rec);
    };
    auto bit = std::partition_point(blocks_.begin(), blocks_.end(),
                                    [&](const std::vector<uint32_t>& blk) { return before(blk.back()); });
    if (bit == blocks_.end()) return end();
    auto it = std::partition_point(bit->begin(), bit->end(), before);
    return Iter(&blocks_, size_t(bit - blocks_.begin()), size_t(it - bit->begin()));
}

TagIndex::Iter TagIndex::bound(const KeyProbe& p, bool upper) const { return lower(p, upper ? UINT32_MAX : 0); }

TagIndex::Iter TagIndex::find(uint32_t rec) const {
    if (!contains(rec)) return end();
    // The place last found or told, and the places beside it (a cursor steps one at a time).
    if (hintB_ < blocks_.size() && hintI_ < blocks_[hintB_].size()) {
        Iter h(&blocks_, hintB_, hintI_);
        if (*h == rec) return h;
        Iter n = h;
        ++n;
        if (n != end() && *n == rec) {
            remember(n);
            return n;
        }
        if (h != begin()) {
            Iter p = h;
            --p;
            if (*p == rec) {
                remember(p);
                return p;
            }
        }
    }
    KeyProbe p;
    expr_.probeOf(keyOf(rec), p);
    Iter it = lower(p, rec);
    if (it == end() || *it != rec) return end();
    remember(it);
    return it;
}

void TagIndex::insertEntry(const KeyProbe& p, uint32_t rec, std::string_view key) {
    ++size_;
    if (blocks_.empty()) {
        byRec_[rec - 1] = arena_.add(key);
        blocks_.emplace_back();
        blocks_.back().reserve(kBlock);
        blocks_.back().push_back(rec);
        return;
    }
    const Collation& coll = hungarianCollation();
    const auto before = [&](uint32_t e) {
        const int c = expr_.compare(p, keyOf(e), coll);
        return c > 0 || (c == 0 && e < rec);
    };
    // New records mostly go last (appends in key order): one comparison finds that.
    auto bit = before(blocks_.back().back())
                   ? blocks_.end() - 1
                   : std::partition_point(blocks_.begin(), blocks_.end(),
                                          [&](const std::vector<uint32_t>& blk) { return before(blk.back()); });
    if (bit == blocks_.end()) --bit;
    auto& blk = *bit;
    const auto at = std::partition_point(blk.begin(), blk.end(), before);
    // A record whose key is already there shares that key's copy.
    uint32_t off = kAbsent;
    if (at != blk.begin() && keyOf(*(at - 1)) == key)
        off = byRec_[*(at - 1) - 1];
    else if (at != blk.end() && keyOf(*at) == key)
        off = byRec_[*at - 1];
    byRec_[rec - 1] = off != kAbsent ? off : arena_.add(key);
    blk.insert(at, rec);
    if (blk.size() >= 2 * kBlock) {
        std::vector<uint32_t> upperHalf(blk.begin() + qsizetype(kBlock), blk.end());
        blk.resize(kBlock);
        blocks_.insert(bit + 1, std::move(upperHalf));
    }
}

void TagIndex::eraseEntry(uint32_t rec) {
    Iter it = find(rec);
    if (it == end()) return;
    auto& blk = blocks_[it.b_];
    blk.erase(blk.begin() + qsizetype(it.i_));
    if (blk.empty()) blocks_.erase(blocks_.begin() + qsizetype(it.b_));
    --size_;
}

void TagIndex::put(uint32_t rec, const char* record) {
    std::string key;
    expr_.keyFor(record, key);
    if (contains(rec)) {
        const std::string_view old = keyOf(rec);
        if (old == key) return;
        garbage_ += old.size() + 1;
        eraseEntry(rec);
        byRec_[rec - 1] = kAbsent;
        changed_ = true;
    }
    if (byRec_.size() < rec) byRec_.resize(rec, kAbsent);
    if (arena_.full(key.size())) compact();
    KeyProbe p;
    expr_.probeOf(key, p);
    insertEntry(p, rec, key);
    if (garbage_ > (1u << 20) && garbage_ > arena_.bytes() / 2) compact();
}

void TagIndex::compact() {
    KeyArena fresh;
    uint32_t last = kAbsent;
    for (const auto& blk : blocks_)
        for (const uint32_t rec : blk) {
            const std::string_view key = keyOf(rec);
            if (last == kAbsent || fresh.at(last) != key) last = fresh.add(key);
            byRec_[rec - 1] = last;
        }
    arena_.swap(fresh);
    garbage_ = 0;
}

void TagIndex::renumber(const std::vector<uint32_t>& newNumber, uint32_t newCount) {
    // New numbers never exceed old ones and keep their order, so both lists shrink in place: the
    // keys of the records left out stay in the arena until it is compacted.
    const auto numberOf = [&](uint32_t rec) {
        const uint32_t n = rec <= newNumber.size() ? newNumber[rec - 1] : 0;
        return n <= newCount && n <= rec ? n : 0;
    };
    size_t kept = 0;
    for (auto& blk : blocks_) {
        size_t out = 0;
        for (const uint32_t rec : blk)
            if (const uint32_t n = numberOf(rec)) blk[out++] = n;
        blk.resize(out);
        kept += out;
    }
    blocks_.erase(std::remove_if(blocks_.begin(), blocks_.end(), [](const auto& b) { return b.empty(); }),
                  blocks_.end());
    const size_t old = byRec_.size();
    for (uint32_t rec = 1; rec <= old; ++rec)
        if (const uint32_t n = numberOf(rec)) byRec_[n - 1] = byRec_[rec - 1];
    byRec_.resize(newCount, kAbsent);
    garbage_ += old > kept ? (old - kept) * 8 : 0;  // about what the keys left out hold
    size_ = kept;
    changed_ = true;
    hintB_ = hintI_ = 0;
    if (garbage_ > (1u << 20) && garbage_ > arena_.bytes() / 2) compact();
}

}  // namespace lx::dbase::detail
