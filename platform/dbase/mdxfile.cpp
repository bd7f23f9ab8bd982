#include "platform/dbase/mdxfile.h"

#include "common/cp1250.h"
#include "platform/dbase/dberror.h"

#include <QDate>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

namespace lx::dbase::detail {

namespace {

constexpr int kPage = 512;
constexpr int kBlock = 1024;
constexpr int kTagTable = 544;
constexpr int kTagEntry = 32;
constexpr int kHeaderPages = 4;
constexpr int kMaxDepth = 64;
constexpr char kStampMagic[4] = {'S', 'T', 'M', 'P'};

int itemLengthFor(int keyLength) { return (keyLength + 4 + 3) & ~3; }
// Keys per node, leaving room for the extra pointer after the last item.
int keysPerNode(int itemLength) { return (kBlock - 8) / itemLength - 1; }

struct NodeRef {
    uint32_t page;
    std::string lastKey;
};

}  // namespace

void mdxNumberKey(const char* text, int width, char out[12]) {
    std::memset(out, 0, 12);
    out[0] = 0x34;
    out[1] = 0x01;
    int b = 0, e = width;
    while (b < e && (text[b] == ' ' || text[b] == '\0')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\0')) --e;
    bool neg = false;
    if (b < e && (text[b] == '-' || text[b] == '+')) neg = text[b++] == '-';
    std::string intPart, fracPart;
    bool dot = false;
    for (int i = b; i < e; ++i) {
        const char c = text[i];
        if (c == '.' && !dot)
            dot = true;
        else if (c >= '0' && c <= '9')
            (dot ? fracPart : intPart).push_back(c);
        else
            return;  // unreadable: zero
    }
    size_t lead = 0;
    while (lead < intPart.size() && intPart[lead] == '0') ++lead;
    intPart.erase(0, lead);
    int exponent = int(intPart.size());
    std::string digits = intPart + fracPart;
    if (intPart.empty()) {
        size_t z = 0;
        while (z < fracPart.size() && fracPart[z] == '0') ++z;
        exponent = -int(z);
        digits = fracPart.substr(z);
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) return;  // zero
    if (digits.size() > 20) digits.resize(20);
    out[0] = char(0x34 + exponent);
    out[1] = char((digits.size() << 2) | 0x01 | (neg ? 0x80 : 0));
    for (size_t i = 0; i < digits.size(); ++i) {
        const int d = digits[i] - '0';
        out[2 + i / 2] = char(uint8_t(out[2 + i / 2]) | (i % 2 == 0 ? d << 4 : d));
    }
}

QByteArray buildMdx(const QString& tableName, const std::vector<MdxTagSource>& tags, const MdxStamp& stamp) {
    if (tags.size() > size_t(kMdxMaxTags))
        throw DbError(tableName, QStringLiteral("túl sok index (legfeljebb %1)").arg(kMdxMaxTags),
                      DbCode::InvalidParam);
    for (const MdxTagSource& t : tags) {
        if (t.keyLength <= 0 || keysPerNode(itemLengthFor(t.keyLength)) < 2)
            throw DbError(tableName, QStringLiteral("túl hosszú indexkulcs: %1").arg(t.name), DbCode::InvalidParam);
        if (lx::toCp1250(t.expression).size() >= size_t(kMdxMaxExpression))
            throw DbError(tableName, QStringLiteral("túl hosszú indexkifejezés: %1").arg(t.name), DbCode::InvalidParam);
    }
    const int pagesPerBlock = kBlock / kPage;
    QByteArray out(kHeaderPages * kPage + int(tags.size()) * kBlock, '\0');
    uint32_t nextPage = uint32_t(out.size() / kPage);
    auto newNode = [&]() -> std::pair<uint32_t, unsigned char*> {
        const uint32_t page = nextPage;
        nextPage += uint32_t(pagesPerBlock);
        out.append(QByteArray(kBlock, '\0'));
        return {page, reinterpret_cast<unsigned char*>(out.data()) + qsizetype(page) * kPage};
    };
    // Splits n items into nodes of at most `cap` items, as evenly as possible.
    auto groups = [](size_t n, size_t cap) {
        std::vector<size_t> sizes;
        if (n == 0) return sizes;
        const size_t nodes = (n + cap - 1) / cap;
        for (size_t i = 0; i < nodes; ++i) sizes.push_back(n / nodes + (i < n % nodes ? 1 : 0));
        return sizes;
    };

    std::vector<uint32_t> roots;
    for (const MdxTagSource& t : tags) {
        const int itemLen = itemLengthFor(t.keyLength);
        const size_t perNode = size_t(keysPerNode(itemLen));
        const std::vector<uint32_t>& recs = *t.recs;
        const auto& keyOf = *t.keyOf;
        std::vector<NodeRef> level;
        size_t at = 0;
        for (size_t n : groups(recs.size(), perNode)) {
            auto [page, p] = newNode();
            qToLittleEndian<quint32>(uint32_t(n), p);
            for (size_t i = 0; i < n; ++i, ++at) {
                unsigned char* item = p + 8 + i * size_t(itemLen);
                qToLittleEndian<quint32>(recs[at], item);
                std::memcpy(item + 4, keyOf(recs[at]), size_t(t.keyLength));
            }
            level.push_back({page, std::string(reinterpret_cast<const char*>(p + 8 + (n - 1) * size_t(itemLen) + 4),
                                               size_t(t.keyLength))});
        }
        if (level.empty()) level.push_back({newNode().first, std::string()});  // an empty leaf
        while (level.size() > 1) {
            std::vector<NodeRef> up;
            size_t c = 0;
            for (size_t n : groups(level.size(), perNode + 1)) {
                auto [page, p] = newNode();
                qToLittleEndian<quint32>(uint32_t(n - 1), p);
                for (size_t i = 0; i < n; ++i, ++c) {
                    unsigned char* item = p + 8 + i * size_t(itemLen);
                    qToLittleEndian<quint32>(level[c].page, item);
                    if (i + 1 < n) std::memcpy(item + 4, level[c].lastKey.data(), size_t(t.keyLength));
                }
                up.push_back({page, level[c - 1].lastKey});
            }
            level.swap(up);
        }
        roots.push_back(level.front().page);
    }

    auto* h = reinterpret_cast<unsigned char*>(out.data());
    const QDate today = QDate::currentDate();
    h[0] = 2;
    h[1] = h[44] = uint8_t(today.year() - 1900);
    h[2] = h[45] = uint8_t(today.month());
    h[3] = h[46] = uint8_t(today.day());
    const std::string base = lx::toCp1250(tableName);
    std::memcpy(h + 4, base.data(), std::min<size_t>(base.size(), 15));
    qToLittleEndian<quint16>(uint16_t(pagesPerBlock), h + 20);
    qToLittleEndian<quint16>(uint16_t(kBlock), h + 22);
    h[24] = 1;  // production index
    h[25] = 48;
    h[26] = kTagEntry;
    qToLittleEndian<quint16>(uint16_t(tags.size()), h + 28);
    qToLittleEndian<quint32>(nextPage, h + 32);
    qToLittleEndian<quint32>(nextPage, h + 36);
    std::memcpy(h + 48, kStampMagic, 4);
    qToLittleEndian<quint32>(stamp.change, h + 52);
    qToLittleEndian<quint32>(stamp.edit, h + 56);
    qToLittleEndian<quint32>(stamp.records, h + 60);

    // Tag table: the entries also form a binary tree by name (left, right, parent; 1-based).
    for (size_t i = 0; i < tags.size(); ++i) {
        const MdxTagSource& t = tags[i];
        unsigned char* e = h + kTagTable + i * kTagEntry;
        const uint32_t headerPage = uint32_t(kHeaderPages + i * pagesPerBlock);
        qToLittleEndian<quint32>(headerPage, e);
        const QByteArray name = t.name.toUpper().toLatin1().left(10);
        std::memcpy(e + 4, name.constData(), size_t(name.size()));
        const bool plainField = !t.expression.contains(QLatin1Char('+'));
        e[15] = plainField ? 0x10 : 0x00;
        e[19] = 0x02;
        e[20] = uint8_t(t.keyType);
        if (i > 0) {
            size_t node = 0;
            for (;;) {
                unsigned char* ne = h + kTagTable + node * kTagEntry;
                const bool left = name < QByteArray(reinterpret_cast<const char*>(ne + 4));
                unsigned char& child = ne[left ? 16 : 17];
                if (child == 0) {
                    child = uint8_t(i + 1);
                    e[18] = uint8_t(node + 1);
                    break;
                }
                node = size_t(child - 1);
            }
        }
        unsigned char* th = h + qsizetype(headerPage) * kPage;
        const int itemLen = itemLengthFor(t.keyLength);
        qToLittleEndian<quint32>(roots[i], th);
        qToLittleEndian<quint32>(nextPage, th + 4);
        th[8] = e[15];
        th[9] = uint8_t(t.keyType);
        qToLittleEndian<quint16>(uint16_t(t.keyLength), th + 12);
        qToLittleEndian<quint16>(uint16_t(keysPerNode(itemLen)), th + 14);
        qToLittleEndian<quint16>(0, th + 16);
        qToLittleEndian<quint16>(uint16_t(itemLen), th + 18);
        th[23] = 0;  // not unique
        const std::string expr = lx::toCp1250(t.expression);
        std::memcpy(th + 24, expr.data(), expr.size());
    }
    return out;
}

bool parseMdx(const unsigned char* data, size_t size, MdxInfo& info) {
    info = MdxInfo{};
    if (size < size_t(kHeaderPages * kPage) || data[0] != 2) return false;
    const int pagesPerBlock = qFromLittleEndian<quint16>(data + 20);
    const int blockBytes = qFromLittleEndian<quint16>(data + 22);
    if (pagesPerBlock < 1 || pagesPerBlock > 32 || blockBytes != pagesPerBlock * kPage) return false;
    if (data[26] != kTagEntry) return false;
    const int count = qFromLittleEndian<quint16>(data + 28);
    if (count > kMdxMaxTags) return false;
    info.blockBytes = blockBytes;
    if (std::memcmp(data + 48, kStampMagic, 4) == 0) {
        info.hasStamp = true;
        info.stamp = MdxStamp{qFromLittleEndian<quint32>(data + 52), qFromLittleEndian<quint32>(data + 56),
                              qFromLittleEndian<quint32>(data + 60)};
    }
    for (int i = 0; i < count; ++i) {
        const unsigned char* e = data + kTagTable + i * kTagEntry;
        MdxTagInfo t;
        t.headerPage = qFromLittleEndian<quint32>(e);
        if (t.headerPage < uint32_t(kHeaderPages) || uint64_t(t.headerPage) * kPage + kPage > size) return false;
        for (int k = 4; k < 15 && e[k] != 0; ++k) {
            if (e[k] <= ' ' || e[k] >= 0x7F) return false;
            t.name += QLatin1Char(char(e[k]));
        }
        if (t.name.isEmpty()) return false;
        const unsigned char* th = data + size_t(t.headerPage) * kPage;
        t.rootPage = qFromLittleEndian<quint32>(th);
        t.keyType = char(th[9]);
        if (t.keyType != 'C' && t.keyType != 'N' && t.keyType != 'D') return false;
        t.keyLength = qFromLittleEndian<quint16>(th + 12);
        t.itemLength = qFromLittleEndian<quint16>(th + 18);
        // An item (and the pointer after the last one) must leave room for two keys in a node.
        if (t.keyLength < 1 || t.itemLength < t.keyLength + 4 || 8 + 3 * t.itemLength > blockBytes) return false;
        int n = 0;
        while (n < kMdxMaxExpression && th[24 + n] != 0) ++n;
        if (n == 0 || n == kMdxMaxExpression) return false;
        t.expression = lx::fromCp1250(std::string_view(reinterpret_cast<const char*>(th + 24), size_t(n))).trimmed();
        if (t.expression.isEmpty()) return false;
        info.tags.push_back(std::move(t));
    }
    return true;
}

namespace {

struct Walker {
    const unsigned char* data;
    size_t size;
    const MdxInfo& info;
    const MdxTagInfo& tag;
    uint64_t maxEntries;
    const std::function<bool(std::string_view, uint32_t)>& fn;
    std::unordered_set<uint32_t> seen;
    uint64_t entries = 0;
    bool stopped = false;

    bool node(uint32_t page, int depth) {
        if (depth > kMaxDepth || page < uint32_t(kHeaderPages)) return false;
        if (uint64_t(page) * kPage + uint64_t(info.blockBytes) > size) return false;
        if (!seen.insert(page).second) return false;  // a loop or a shared node
        const unsigned char* p = data + size_t(page) * kPage;
        const uint32_t n = qFromLittleEndian<quint32>(p);
        if (uint64_t(n + uint64_t(1)) * uint64_t(tag.itemLength) + 8 > uint64_t(info.blockBytes)) return false;
        const size_t item = size_t(tag.itemLength);
        const uint32_t last = qFromLittleEndian<quint32>(p + 8 + size_t(n) * item);
        if (last == 0) {  // leaf
            for (uint32_t i = 0; i < n; ++i) {
                const unsigned char* it = p + 8 + size_t(i) * item;
                if (++entries > maxEntries) return false;
                if (!fn(std::string_view(reinterpret_cast<const char*>(it + 4), size_t(tag.keyLength)),
                        qFromLittleEndian<quint32>(it))) {
                    stopped = true;
                    return true;
                }
            }
            return true;
        }
        for (uint32_t i = 0; i <= n; ++i) {
            if (!node(qFromLittleEndian<quint32>(p + 8 + size_t(i) * item), depth + 1)) return false;
            if (stopped) return true;
        }
        return true;
    }
};

}  // namespace

bool walkMdxTag(const unsigned char* data, size_t size, const MdxInfo& info, const MdxTagInfo& tag, uint64_t maxEntries,
                const std::function<bool(std::string_view key, uint32_t rec)>& fn) {
    Walker w{data, size, info, tag, maxEntries, fn, {}, 0, false};
    return w.node(tag.rootPage, 0);
}

}  // namespace lx::dbase::detail
