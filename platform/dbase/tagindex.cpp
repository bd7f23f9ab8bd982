#include "platform/dbase/tagindex.h"

#include "common/cp1250.h"
#include "platform/dbase/collation.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace lx::dbase::detail {

namespace {

void appendNumberKey(bool blank, double v, std::string& out)
{
    if (blank) {
        out.push_back('\0');
        return;
    }
    out.push_back('\1');
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    if (bits >> 63) bits = ~bits;
    else bits |= uint64_t(1) << 63;
    for (int i = 7; i >= 0; --i) out.push_back(char((bits >> (8 * i)) & 0xFF));
}

// Parses a stored number; false for blank or unreadable text (both order first).
bool parseStoredNumber(const char* p, int width, double& v)
{
    int b = 0, e = width;
    while (b < e && p[b] == ' ') ++b;
    while (e > b && p[e - 1] == ' ') --e;
    if (b == e) return false;
    const char* first = p + b;
    if (*first == '+') ++first;
    auto r = std::from_chars(first, p + e, v);
    return r.ec == std::errc() && r.ptr == p + e;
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
        const bool ok = parseStoredNumber(record + f.offset, f.def.width, v);
        appendNumberKey(!ok, v, out);
        return;
    }
    char16_t buf[1024];
    int n = 0;
    for (const FieldLayout& f : m_parts) {
        const auto* p = reinterpret_cast<const unsigned char*>(record + f.offset);
        for (int i = 0; i < f.def.width && n < 1024; ++i) buf[n++] = lx::cp1250ToUnicode(p[i]);
    }
    while (n > 0 && buf[n - 1] == u' ') --n;
    coll.appendSortKey(buf, n, out);
}

bool KeyExpression::searchKey(const QString& text, const Collation& coll, std::string& out) const
{
    out.clear();
    if (m_numeric) {
        QString t = text.trimmed();
        if (t.isEmpty()) {
            appendNumberKey(true, 0, out);
            return true;
        }
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok) return false;
        appendNumberKey(false, v, out);
        return true;
    }
    // Keys are stored in Windows-1250: characters it lacks become '?' in the key too.
    QString t = lx::fromCp1250(lx::toCp1250(text));
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1) == QLatin1Char(' ')) --n;
    t.truncate(n);
    coll.appendSortKey(t, out);
    return true;
}

TagIndex::TagIndex(QString name, KeyExpression expr)
    : m_name(std::move(name)), m_expr(std::move(expr)), m_set(Less{&m_arena})
{
}

void TagIndex::clear()
{
    m_set.clear();
    m_arena.clear();
    m_arena.shrink_to_fit();
    m_byRec.clear();
    m_garbage = 0;
}

void TagIndex::build(const DbfFile& file, uint32_t count, const Collation& coll)
{
    clear();
    m_byRec.assign(count, Slot{});
    std::vector<TagEntry> entries;
    entries.reserve(count);
    const int recLen = file.recordLength();
    const uint32_t chunk = std::max<uint32_t>(1, uint32_t((1u << 20) / uint32_t(recLen)));
    std::vector<char> buf(size_t(chunk) * size_t(recLen));
    std::string key;
    for (uint32_t rec = 1; rec <= count;) {
        const uint32_t got = file.readRecords(rec, std::min(chunk, count - rec + 1), buf.data());
        if (got == 0) break;
        for (uint32_t i = 0; i < got; ++i) {
            m_expr.keyFor(buf.data() + size_t(i) * size_t(recLen), coll, key);
            const uint32_t off = uint32_t(m_arena.size());
            m_arena.append(key);
            m_byRec[rec + i - 1] = Slot{off, uint32_t(key.size())};
            entries.push_back(TagEntry{rec + i, off, uint32_t(key.size())});
        }
        rec += got;
    }
    std::sort(entries.begin(), entries.end(), Less{&m_arena});
    m_set = Set(entries.begin(), entries.end(), Less{&m_arena});
}

TagIndex::Iter TagIndex::find(uint32_t rec) const
{
    if (!contains(rec)) return m_set.end();
    const Slot& s = m_byRec[rec - 1];
    return m_set.find(TagProbe{std::string_view(m_arena.data() + s.off, s.len), rec});
}

void TagIndex::remove(uint32_t rec)
{
    if (!contains(rec)) return;
    auto it = find(rec);
    if (it != m_set.end()) m_set.erase(it);
    m_garbage += m_byRec[rec - 1].len;
    m_byRec[rec - 1] = Slot{};
}

void TagIndex::put(uint32_t rec, const char* record, const Collation& coll)
{
    std::string key;
    m_expr.keyFor(record, coll, key);
    if (contains(rec)) {
        const Slot& s = m_byRec[rec - 1];
        if (std::string_view(m_arena.data() + s.off, s.len) == key) return;
        remove(rec);
    }
    if (m_byRec.size() < rec) m_byRec.resize(rec, Slot{});
    if (m_arena.size() + key.size() > UINT32_MAX - 1) compact();
    const uint32_t off = uint32_t(m_arena.size());
    m_arena.append(key);
    m_byRec[rec - 1] = Slot{off, uint32_t(key.size())};
    m_set.insert(TagEntry{rec, off, uint32_t(key.size())});
    if (m_garbage > 4096 && m_garbage > m_arena.size() / 2) compact();
}

void TagIndex::compact()
{
    std::string fresh;
    fresh.reserve(m_arena.size() - m_garbage);
    for (const TagEntry& e : m_set) {
        const uint32_t off = uint32_t(fresh.size());
        fresh.append(m_arena.data() + e.off, e.len);
        e.off = off;
        m_byRec[e.rec - 1].off = off;
    }
    m_arena.swap(fresh);
    m_garbage = 0;
}

}  // namespace lx::dbase::detail
