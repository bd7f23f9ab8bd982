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
void appendNumberKey(double v, std::string& out)
{
    if (v == 0) v = 0.0;  // -0 and 0 are one key
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    if (bits >> 63) bits = ~bits;
    else bits |= uint64_t(1) << 63;
    for (int i = 7; i >= 0; --i) out.push_back(char((bits >> (8 * i)) & 0xFF));
}

}  // namespace

KeyExpression KeyExpression::parse(const QString& table, const QString& expression, const std::vector<FieldLayout>& fields)
{
    KeyExpression k;
    k.m_text = expression.trimmed().toUpper();
    const QStringList parts = k.m_text.split(QLatin1Char('+'));
    for (const QString& raw : parts) {
        const QString name = raw.trimmed();
        auto it = std::find_if(fields.begin(), fields.end(), [&](const FieldLayout& f) { return f.def.name == name; });
        if (name.isEmpty() || it == fields.end())
            throw DbError(table, QStringLiteral("hibás indexkifejezés: \"%1\"").arg(expression), DbCode::NoSuchTag);
        if (it->def.isBlob())
            throw DbError(table, QStringLiteral("memó mezőre nem lehet indexet építeni: %1").arg(name), DbCode::NoSuchTag);
        k.m_parts.push_back(*it);
    }
    k.m_numeric = k.m_parts.size() == 1 && k.m_parts[0].def.isNumber();
    return k;
}

QString KeyExpression::keyText(const char* record) const
{
    std::string raw;
    for (const FieldLayout& f : m_parts) raw.append(record + f.offset, size_t(f.def.width));
    size_t n = raw.size();
    while (n > 0 && raw[n - 1] == ' ') --n;
    if (m_numeric) {
        size_t b = 0;
        while (b < n && raw[b] == ' ') ++b;
        return QString::fromLatin1(raw.data() + b, qsizetype(n - b));
    }
    return lx::fromCp1250(std::string_view(raw.data(), n));
}

void KeyExpression::keyFor(const char* record, const Collation& coll, std::string& out) const
{
    out.clear();
    if (m_numeric) {
        const FieldLayout& f = m_parts[0];
        double v = 0;
        if (!parseStoredNumber(record + f.offset, f.def.width, v)) v = 0;
        appendNumberKey(v, out);
        return;
    }
    char raw[1024];
    char16_t buf[1024];
    int n = 0;
    for (const FieldLayout& f : m_parts) {
        const auto* p = reinterpret_cast<const unsigned char*>(record + f.offset);
        for (int i = 0; i < f.def.width && n < 1024; ++i) {
            raw[n] = char(p[i]);
            buf[n++] = lx::cp1250ToUnicode(p[i]);
        }
    }
    while (n > 0 && buf[n - 1] == u' ') --n;
    appendTextKey(buf, raw, n, coll, out);
}

void KeyExpression::appendTextKey(const char16_t* text, const char* raw, int n, const Collation& coll, std::string& out)
{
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

int KeyExpression::storedLength() const
{
    if (m_numeric) return 12;
    int n = 0;
    for (const FieldLayout& f : m_parts) n += f.def.width;
    return n;
}

void KeyExpression::storedKey(const char* record, char* out) const
{
    if (m_numeric) {
        mdxNumberKey(record + m_parts[0].offset, m_parts[0].def.width, out);
        return;
    }
    for (const FieldLayout& f : m_parts) {
        std::memcpy(out, record + f.offset, size_t(f.def.width));
        out += f.def.width;
    }
}

bool KeyExpression::searchKey(const QString& text, const Collation& coll, std::string& out) const
{
    out.clear();
    if (m_numeric) {
        double v = 0;
        if (readNumberText(text, m_parts[0].def, v) == TextRead::Refused) return false;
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

uint32_t KeyArena::add(std::string_view key)
{
    if (key.size() > kChunk)
        throw DbError(QString(), QStringLiteral("túl hosszú indexkulcs"), DbCode::General);
    if (m_chunks.empty() || m_used + key.size() > kChunk) {
        if (m_chunks.size() >= (size_t(1) << (32 - kChunkBits)))
            throw DbError(QString(), QStringLiteral("az index túl nagy"), DbCode::General);
        m_chunks.push_back(std::unique_ptr<char[]>(new char[kChunk]));
        m_used = 0;
    }
    const uint32_t off = (uint32_t(m_chunks.size() - 1) << kChunkBits) | m_used;
    std::memcpy(m_chunks.back().get() + m_used, key.data(), key.size());
    m_used += uint32_t(key.size());
    m_bytes += key.size();
    return off;
}

void KeyArena::clear()
{
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_used = kChunk;
    m_bytes = 0;
}

void KeyArena::swap(KeyArena& o) noexcept
{
    m_chunks.swap(o.m_chunks);
    std::swap(m_used, o.m_used);
    std::swap(m_bytes, o.m_bytes);
}

TagIndex::TagIndex(QString name, KeyExpression expr) : m_name(std::move(name)), m_expr(std::move(expr)) {}

void TagIndex::clear()
{
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_arena.clear();
    m_byRec.clear();
    m_byRec.shrink_to_fit();
    m_garbage = 0;
    m_size = 0;
}

void TagIndex::build(const DbfFile& file, uint32_t count, const Collation& coll)
{
    clear();
    m_byRec.reserve(size_t(count) + count / 4 + 16);  // room for appends without regrowing
    m_byRec.assign(count, Slot{});
    std::vector<TagEntry> entries;
    entries.reserve(count);
    // A small read buffer: fresh memory is what costs most here.
    std::vector<char> buf;
    std::string key;
    file.scanRecords(1, count, buf, [&](uint32_t rec, const char* data) {
        m_expr.keyFor(data, coll, key);
        const uint32_t off = m_arena.add(key);
        m_byRec[rec - 1] = Slot{off, uint32_t(key.size())};
        entries.push_back(TagEntry{rec, off, uint32_t(key.size())});
    });
    std::sort(entries.begin(), entries.end(), Less{&m_arena});
    m_size = entries.size();
    m_blocks.reserve(entries.size() / kBlock + 1);
    for (size_t b = 0; b < entries.size(); b += kBlock) {
        const size_t e = std::min(entries.size(), b + kBlock);
        m_blocks.emplace_back(entries.begin() + qsizetype(b), entries.begin() + qsizetype(e));
    }
}

TagIndex::Iter TagIndex::lower(const TagProbe& p) const
{
    const Less less{&m_arena};
    // First block whose last entry is not below the probe.
    auto bit = std::partition_point(m_blocks.begin(), m_blocks.end(),
                                    [&](const std::vector<TagEntry>& blk) { return less(blk.back(), p); });
    if (bit == m_blocks.end()) return end();
    auto it = std::lower_bound(bit->begin(), bit->end(), p, less);
    return Iter(&m_blocks, size_t(bit - m_blocks.begin()), size_t(it - bit->begin()));
}

TagIndex::Iter TagIndex::upper(const TagProbe& p) const
{
    const Less less{&m_arena};
    auto bit = std::partition_point(m_blocks.begin(), m_blocks.end(),
                                    [&](const std::vector<TagEntry>& blk) { return !less(p, blk.back()); });
    if (bit == m_blocks.end()) return end();
    auto it = std::upper_bound(bit->begin(), bit->end(), p, less);
    return Iter(&m_blocks, size_t(bit - m_blocks.begin()), size_t(it - bit->begin()));
}

TagIndex::Iter TagIndex::find(uint32_t rec) const
{
    if (!contains(rec)) return end();
    const Slot& s = m_byRec[rec - 1];
    Iter it = lower(TagProbe{m_arena.view(s.off, s.len), rec});
    if (it == end() || it->rec != rec) return end();
    return it;
}

void TagIndex::insertEntry(const TagEntry& e)
{
    const Less less{&m_arena};
    ++m_size;
    if (m_blocks.empty()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(kBlock);
        m_blocks.back().push_back(e);
        return;
    }
    auto bit = std::partition_point(m_blocks.begin(), m_blocks.end(),
                                    [&](const std::vector<TagEntry>& blk) { return less(blk.back(), e); });
    if (bit == m_blocks.end()) --bit;
    auto& blk = *bit;
    blk.insert(std::lower_bound(blk.begin(), blk.end(), e, less), e);
    if (blk.size() >= 2 * kBlock) {
        std::vector<TagEntry> upperHalf(blk.begin() + qsizetype(kBlock), blk.end());
        blk.resize(kBlock);
        m_blocks.insert(bit + 1, std::move(upperHalf));
    }
}

void TagIndex::eraseEntry(const TagProbe& p)
{
    Iter it = lower(p);
    if (it == end() || it->rec != p.rec) return;
    auto& blk = m_blocks[it.m_b];
    blk.erase(blk.begin() + qsizetype(it.m_i));
    if (blk.empty()) m_blocks.erase(m_blocks.begin() + qsizetype(it.m_b));
    --m_size;
}

void TagIndex::remove(uint32_t rec)
{
    if (!contains(rec)) return;
    const Slot s = m_byRec[rec - 1];
    eraseEntry(TagProbe{m_arena.view(s.off, s.len), rec});
    m_garbage += s.len;
    m_byRec[rec - 1] = Slot{};
}

void TagIndex::put(uint32_t rec, const char* record, const Collation& coll)
{
    std::string key;
    m_expr.keyFor(record, coll, key);
    if (contains(rec)) {
        const Slot& s = m_byRec[rec - 1];
        if (m_arena.view(s.off, s.len) == key) return;
        remove(rec);
    }
    if (m_byRec.size() < rec) m_byRec.resize(rec, Slot{});
    if (m_arena.full(key.size())) compact();
    const uint32_t off = m_arena.add(key);
    m_byRec[rec - 1] = Slot{off, uint32_t(key.size())};
    insertEntry(TagEntry{rec, off, uint32_t(key.size())});
    if (m_garbage > (1u << 20) && m_garbage > m_arena.bytes() / 2) compact();
}

void TagIndex::compact()
{
    KeyArena fresh;
    for (auto& blk : m_blocks)
        for (TagEntry& e : blk) {
            const uint32_t off = fresh.add(m_arena.view(e.off, e.len));
            e.off = off;
            m_byRec[e.rec - 1].off = off;
        }
    m_arena.swap(fresh);
    m_garbage = 0;
}

}  // namespace lx::dbase::detail
