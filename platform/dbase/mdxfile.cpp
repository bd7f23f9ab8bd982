#include "platform/dbase/mdxfile.h"

#include "common/cp1250.h"
#include "platform/dbase/dberror.h"

#include "platform/dbase/dbffile.h"

#include <QDate>
#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace lx::dbase::detail {

namespace {

constexpr int kPage = 512;
constexpr int kBlock = 1024;
constexpr int kTagTable = 544;
constexpr int kTagEntry = 32;
constexpr int kHeaderPages = 4;
constexpr int kMaxDepth = 64;
constexpr char kStampMagic[4] = {'S', 'T', 'M', 'P'};
constexpr char kSumMagic[4] = {'L', 'X', 'S', 'M'};
constexpr char kFileMagic[4] = {'L', 'X', 'T', 'F'};
constexpr int kPagesPerBlock = kBlock / kPage;

int itemLengthFor(int keyLength) { return (keyLength + 4 + 3) & ~3; }
// Keys per node, leaving room for the extra pointer after the last item.
int keysPerNode(int itemLength) { return (kBlock - 8) / itemLength - 1; }

// The nodes of one level of a tree, in key order: each node's page and last key.
struct Level {
    size_t keyLength = 0;
    std::vector<uint32_t> pages;
    std::string keys;  // keyLength bytes a node
    void add(uint32_t page, const char* lastKey) {
        pages.push_back(page);
        if (lastKey)
            keys.append(lastKey, keyLength);
        else
            keys.append(keyLength, ' ');
    }
    size_t size() const { return pages.size(); }
    const char* key(size_t i) const { return keys.data() + i * keyLength; }
};

// Splits n items into nodes of at most `cap` items, as evenly as possible.
std::vector<size_t> groups(size_t n, size_t cap) {
    std::vector<size_t> sizes;
    if (n == 0) return sizes;
    const size_t nodes = (n + cap - 1) / cap;
    for (size_t i = 0; i < nodes; ++i) sizes.push_back(n / nodes + (i < n % nodes ? 1 : 0));
    return sizes;
}

uint64_t rotl(uint64_t v, int r) { return (v << r) | (v >> (64 - r)); }

// The checksum's part for one page: sums of its 8-byte words and of their running sums (which
// tell words apart by place), over eight lanes, mixed with the page number. The file's checksum
// is the sum of its pages' parts, so that writing a page changes it by that page's parts alone.
uint64_t pageSum(uint32_t page, const unsigned char* p) {
    constexpr int kLanes = 8;
    uint64_t a[kLanes] = {}, b[kLanes] = {};
    for (int i = 0; i < kPage; i += 8 * kLanes) {
        for (int j = 0; j < kLanes; ++j) {
            uint64_t w;
            std::memcpy(&w, p + i + 8 * j, 8);
            a[j] += w;
            b[j] += a[j];
        }
    }
    constexpr uint64_t k1 = 0x9E3779B185EBCA87ull, k2 = 0xC2B2AE3D27D4EB4Full;
    uint64_t h = (uint64_t(page) + 1) * k1;
    for (int j = 0; j < kLanes; ++j) {
        h = (h ^ a[j]) * k2;
        h = rotl(h, 29) ^ b[j];
        h *= k1;
    }
    h ^= h >> 32;
    return h;
}

uint64_t blockSum(uint32_t page, const unsigned char* p) { return pageSum(page, p) + pageSum(page + 1, p + kPage); }

[[noreturn]] void writeFailed(const QString& table) {
    throw DbError(table,
                  QStringLiteral("az indexfájl nem írható: %1").arg(QString::fromLocal8Bit(std::strerror(errno))),
                  DbCode::IoError);
}

// The table file the header names.
void putTableFile(unsigned char* h, const MdxTableFile& file) {
    std::memcpy(h + 80, kFileMagic, 4);
    qToLittleEndian<quint64>(file.device, h + 84);
    qToLittleEndian<quint64>(file.inode, h + 92);
    qToLittleEndian<quint64>(file.size, h + 100);
    qToLittleEndian<qint64>(file.modified, h + 108);
    qToLittleEndian<qint64>(file.changed, h + 116);
}

// The header's fields that change whenever the file does: its length in pages, the dates, the
// stamps and the checksum.
void putHeaderState(unsigned char* h, uint32_t pages, const MdxStamp& stamp, uint64_t checksum) {
    const QDate today = QDate::currentDate();
    h[1] = h[44] = uint8_t(today.year() - 1900);
    h[2] = h[45] = uint8_t(today.month());
    h[3] = h[46] = uint8_t(today.day());
    qToLittleEndian<quint32>(pages, h + 32);
    qToLittleEndian<quint32>(pages, h + 36);
    std::memcpy(h + 48, kStampMagic, 4);
    qToLittleEndian<quint32>(stamp.change, h + 52);
    qToLittleEndian<quint32>(stamp.edit, h + 56);
    qToLittleEndian<quint32>(stamp.records, h + 60);
    std::memcpy(h + 64, kSumMagic, 4);
    qToLittleEndian<quint64>(checksum, h + 72);
    putTableFile(h, stamp.file);
}

// The stamps the header carries (zero where it has none).
MdxStamp headerStamp(const unsigned char* h) {
    MdxStamp s;
    if (std::memcmp(h + 48, kStampMagic, 4) != 0) return s;
    s.change = qFromLittleEndian<quint32>(h + 52);
    s.edit = qFromLittleEndian<quint32>(h + 56);
    s.records = qFromLittleEndian<quint32>(h + 60);
    if (std::memcmp(h + 80, kFileMagic, 4) == 0)
        s.file = MdxTableFile{qFromLittleEndian<quint64>(h + 84), qFromLittleEndian<quint64>(h + 92),
                              qFromLittleEndian<quint64>(h + 100), qFromLittleEndian<qint64>(h + 108),
                              qFromLittleEndian<qint64>(h + 116)};
    return s;
}

int64_t nanos(const struct timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

// A node of a tag, 1024 bytes: items of (record or child page, key); `last` is the pointer after
// the last item (0 in a leaf).
struct NodeBuilder {
    int keyLength;
    int itemLength;
    unsigned char bytes[kBlock];
    void start(uint32_t keys) {
        std::memset(bytes, 0, sizeof bytes);
        qToLittleEndian<quint32>(keys, bytes);
    }
    void item(size_t i, uint32_t pointer, const char* key) {
        unsigned char* p = bytes + 8 + i * size_t(itemLength);
        qToLittleEndian<quint32>(pointer, p);
        if (key) std::memcpy(p + 4, key, size_t(keyLength));
    }
};

// Nodes added at the end of the file, written a run at a time; their checksum parts are summed.
class PageSink {
public:
    PageSink(int fd, const QString& table, uint32_t firstPage) : fd_(fd), table_(table), next_(firstPage) {
        buf_.reserve(kRun);
    }
    uint32_t add(const unsigned char* node) {
        if (buf_.empty()) first_ = next_;
        buf_.insert(buf_.end(), node, node + kBlock);
        sum_ += blockSum(next_, node);
        const uint32_t page = next_;
        next_ += kPagesPerBlock;
        if (buf_.size() >= kRun) flush();
        return page;
    }
    void flush() {
        if (buf_.empty()) return;
        if (!pwriteAll(fd_, buf_.data(), buf_.size(), int64_t(first_) * kPage)) writeFailed(table_);
        buf_.clear();
    }
    uint32_t nextPage() const { return next_; }
    uint64_t sum() const { return sum_; }

private:
    static constexpr size_t kRun = size_t(1) << 20;
    int fd_;
    const QString& table_;
    uint32_t next_;
    uint32_t first_ = 0;
    uint64_t sum_ = 0;
    std::vector<unsigned char> buf_;
};

// Builds the branch levels above `level` (the nodes of one level, in key order) until one node is
// left; each new node's page comes from page(). Returns the root.
uint32_t buildBranches(Level level, NodeBuilder& node, size_t perNode,
                       const std::function<uint32_t(const unsigned char* node)>& place) {
    while (level.size() > 1) {
        Level up{level.keyLength, {}, {}};
        size_t c = 0;
        for (size_t n : groups(level.size(), perNode + 1)) {
            node.start(uint32_t(n - 1));
            for (size_t i = 0; i < n; ++i, ++c) node.item(i, level.pages[c], i + 1 < n ? level.key(c) : nullptr);
            up.add(place(node.bytes), level.key(c - 1));
        }
        level = std::move(up);
    }
    return level.pages.front();
}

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

bool mdxNumberValue(const char* key, double& value) {
    const auto* p = reinterpret_cast<const unsigned char*>(key);
    const int digits = (p[1] >> 2) & 0x1F;
    value = 0;
    if (digits == 0) return true;
    if (digits > 20) return false;
    char text[48];
    int n = 0;
    if (p[1] & 0x80) text[n++] = '-';
    text[n++] = '.';
    for (int i = 0; i < digits; ++i) {
        const int d = (i % 2 == 0) ? p[2 + i / 2] >> 4 : p[2 + i / 2] & 0x0F;
        if (d > 9) return false;
        text[n++] = char('0' + d);
    }
    n += std::snprintf(text + n, sizeof text - size_t(n), "e%d", int(p[0]) - 0x34);
    return std::from_chars(text, text + n, value).ec == std::errc();
}

MdxTableFile mdxTableFileFrom(const struct stat& st) {
    return MdxTableFile{uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size), nanos(st.st_mtim),
                        nanos(st.st_ctim)};
}

bool mdxTableFileOf(int fd, MdxTableFile& out) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    out = mdxTableFileFrom(st);
    return true;
}

int64_t mdxModifiedOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? nanos(st.st_mtim) : 0;
}

bool restampMdx(int fd, const MdxTableFile& file) {
    unsigned char h[kPage];
    if (!preadAll(fd, h, sizeof h, 0) || std::memcmp(h + 48, kStampMagic, 4) != 0
        || std::memcmp(h + 80, kFileMagic, 4) != 0)
        return false;
    putTableFile(h, file);
    return pwriteAll(fd, h, sizeof h, 0);
}

void settleMdx(int fd, const MdxStamp& stamp) {
    // Fine times (and the tick of a kernel clock) pass at once; the two seconds of a FAT file
    // system are not waited for: its index files are built again after a write that close.
    constexpr int kMostMs = 50;
    for (int waited = 0; !mdxNewerThanTable(mdxModifiedOf(fd), stamp) && waited < kMostMs; ++waited) {
        ::usleep(1000);
        ::futimens(fd, nullptr);
    }
}

bool mdxCurrent(const MdxInfo& info, uint64_t size, int64_t modified, const MdxStamp& table, uint32_t collation) {
    return info.hasChecksum && info.stamp == table && mdxNewerThanTable(modified, info.stamp)
           && info.collation == collation && uint64_t(info.pages) * kPage == size;
}

uint64_t mdxChecksum(const unsigned char* data, size_t size) {
    uint64_t sum = 0;
    for (size_t page = 1; (page + 1) * kPage <= size; ++page) sum += pageSum(uint32_t(page), data + page * kPage);
    return sum;
}

MdxLayout writeMdx(int fd, const QString& tableName, const std::vector<MdxTagSource>& tags, const MdxStamp& stamp,
                   uint32_t collation) {
    if (tags.size() > size_t(kMdxMaxTags))
        throw DbError(tableName, QStringLiteral("túl sok index (legfeljebb %1)").arg(kMdxMaxTags),
                      DbCode::InvalidParam);
    for (const MdxTagSource& t : tags) {
        if (t.keyLength <= 0 || keysPerNode(itemLengthFor(t.keyLength)) < 2)
            throw DbError(tableName, QStringLiteral("túl hosszú indexkulcs: %1").arg(t.name), DbCode::InvalidParam);
        if (lx::toCp1250(t.expression).size() >= size_t(kMdxMaxExpression))
            throw DbError(tableName, QStringLiteral("túl hosszú indexkifejezés: %1").arg(t.name), DbCode::InvalidParam);
    }
    // The header pages and one block per tag header come first; the nodes follow them.
    std::vector<unsigned char> head(size_t(kHeaderPages * kPage + int(tags.size()) * kBlock), 0);
    PageSink sink(fd, tableName, uint32_t(head.size() / kPage));
    MdxLayout layout;
    layout.tags.resize(tags.size());
    std::vector<uint32_t> roots;
    std::vector<char> key;
    for (size_t ti = 0; ti < tags.size(); ++ti) {
        const MdxTagSource& t = tags[ti];
        MdxTagLayout& tl = layout.tags[ti];
        NodeBuilder node{t.keyLength, itemLengthFor(t.keyLength), {}};
        const size_t perNode = size_t(keysPerNode(node.itemLength));
        key.resize(size_t(t.keyLength));
        Level level{size_t(t.keyLength), {}, {}};
        for (size_t n : groups(t.count, perNode)) {
            node.start(uint32_t(n));
            for (size_t i = 0; i < n; ++i) {
                const uint32_t rec = t.next();
                t.key(rec, key.data());
                node.item(i, rec, key.data());
            }
            const uint32_t page = sink.add(node.bytes);
            tl.leafPages.push_back(page);
            tl.leafCounts.push_back(uint32_t(n));
            level.add(page, key.data());
        }
        if (level.size() == 0) {  // an empty leaf
            node.start(0);
            const uint32_t page = sink.add(node.bytes);
            tl.leafPages.push_back(page);
            tl.leafCounts.push_back(0);
            level.add(page, nullptr);
        }
        roots.push_back(buildBranches(std::move(level), node, perNode, [&](const unsigned char* bytes) {
            const uint32_t page = sink.add(bytes);
            tl.branchPages.push_back(page);
            tl.branchSums.push_back(blockSum(page, bytes));
            return page;
        }));
    }
    sink.flush();
    const uint32_t nextPage = sink.nextPage();

    unsigned char* h = head.data();
    h[0] = 2;
    const std::string base = lx::toCp1250(tableName);
    std::memcpy(h + 4, base.data(), std::min<size_t>(base.size(), 15));
    qToLittleEndian<quint16>(uint16_t(kPagesPerBlock), h + 20);
    qToLittleEndian<quint16>(uint16_t(kBlock), h + 22);
    h[24] = 1;  // production index
    h[25] = 48;
    h[26] = kTagEntry;
    qToLittleEndian<quint16>(uint16_t(tags.size()), h + 28);
    qToLittleEndian<quint32>(collation, h + 68);

    // Tag table: the entries also form a binary tree by name (left, right, parent; 1-based).
    for (size_t i = 0; i < tags.size(); ++i) {
        const MdxTagSource& t = tags[i];
        unsigned char* e = h + kTagTable + i * kTagEntry;
        const uint32_t headerPage = uint32_t(kHeaderPages + i * kPagesPerBlock);
        qToLittleEndian<quint32>(headerPage, e);
        const QByteArray name = t.name.toUpper().toLatin1().left(10);
        std::memcpy(e + 4, name.constData(), size_t(name.size()));
        const bool plainField = !t.expression.contains(QLatin1Char('+'));
        e[15] = plainField ? 0x10 : 0x00;
        e[19] = 0x02;
        e[20] = uint8_t(t.keyType);
        if (i > 0) {
            size_t at = 0;
            for (;;) {
                unsigned char* ne = h + kTagTable + at * kTagEntry;
                const bool left = name < QByteArray(reinterpret_cast<const char*>(ne + 4));
                unsigned char& child = ne[left ? 16 : 17];
                if (child == 0) {
                    child = uint8_t(i + 1);
                    e[18] = uint8_t(at + 1);
                    break;
                }
                at = size_t(child - 1);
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
        layout.tags[i].headerPage = headerPage;
        layout.tags[i].name = QString::fromLatin1(name);
    }
    const uint64_t checksum = sink.sum() + mdxChecksum(h, head.size());
    putHeaderState(h, nextPage, stamp, checksum);
    if (!pwriteAll(fd, h, head.size(), 0)) writeFailed(tableName);
    layout.stamp = stamp;
    layout.checksum = checksum;
    layout.pages = nextPage;
    layout.known = true;
    return layout;
}

namespace {

// Writes the nodes of an in-place update: over old pages (their checksum parts are taken out first)
// or past the old end of the file, where they are gathered into runs.
class NodeWriter {
public:
    NodeWriter(int fd, const QString& table, uint64_t checksum, uint32_t end)
        : fd_(fd), table_(table), sum_(checksum), sink_(fd, table, end) {}
    void over(uint32_t page, const unsigned char* node) {
        unsigned char old[kBlock];
        if (!preadAll(fd_, old, kBlock, int64_t(page) * kPage)) writeFailed(table_);
        overKnown(page, node, blockSum(page, old));
    }
    // Over a node whose checksum part is known; nodes over pages one after another are written
    // together. Returns the new node's part.
    uint64_t overKnown(uint32_t page, const unsigned char* node, uint64_t oldSum) {
        const uint64_t sum = blockSum(page, node);
        sum_ += sum - oldSum;
        if (!over_.empty()
            && (overFirst_ + uint32_t(over_.size() / kPage) != page || over_.size() >= (size_t(1) << 20)))
            flushOver();
        if (over_.empty()) overFirst_ = page;
        over_.insert(over_.end(), node, node + kBlock);
        return sum;
    }
    uint32_t add(const unsigned char* node) { return sink_.add(node); }
    void flush() {
        sink_.flush();
        flushOver();
    }
    void headerPage(uint32_t page, uint32_t root) {
        unsigned char th[kPage];
        if (!preadAll(fd_, th, kPage, int64_t(page) * kPage)) writeFailed(table_);
        sum_ -= pageSum(page, th);
        qToLittleEndian<quint32>(root, th);
        qToLittleEndian<quint32>(end(), th + 4);
        sum_ += pageSum(page, th);
        if (!pwriteAll(fd_, th, kPage, int64_t(page) * kPage)) writeFailed(table_);
    }
    uint64_t checksum() const { return sum_ + sink_.sum(); }
    uint32_t end() const { return sink_.nextPage(); }

private:
    void flushOver() {
        if (!over_.empty() && !pwriteAll(fd_, over_.data(), over_.size(), int64_t(overFirst_) * kPage))
            writeFailed(table_);
        over_.clear();
    }
    int fd_;
    const QString& table_;
    uint64_t sum_;   // of the pages before the old end
    PageSink sink_;  // the pages past it
    uint32_t overFirst_ = 0;
    std::vector<unsigned char> over_;
};

}  // namespace

bool appendToMdx(int fd, const QString& tableName, MdxLayout& layout, const std::vector<MdxAppendSource>& tags,
                 const MdxStamp& stamp) {
    if (!layout.known || tags.size() != layout.tags.size()) return false;
    // The file must be the one the layout describes.
    unsigned char h[kPage];
    struct stat st {};
    if (!preadAll(fd, h, sizeof h, 0) || ::fstat(fd, &st) != 0) return false;
    if (std::memcmp(h + 48, kStampMagic, 4) != 0 || std::memcmp(h + 64, kSumMagic, 4) != 0
        || qFromLittleEndian<quint32>(h + 32) != layout.pages || uint64_t(st.st_size) != uint64_t(layout.pages) * kPage
        || qFromLittleEndian<quint64>(h + 72) != layout.checksum || !(headerStamp(h) == layout.stamp))
        return false;
    for (const MdxTagLayout& l : layout.tags)
        if (l.leafPages.empty() || l.leafPages.size() != l.leafCounts.size()) return false;

    // The nodes are written as they are made. Should the keys turn out not to fit the layout, the
    // header still carries the old stamps, which no longer match the table: the file is stale.
    NodeWriter out(fd, tableName, layout.checksum, layout.pages);
    std::vector<MdxTagLayout> fresh(tags.size());
    std::vector<std::pair<uint32_t, uint32_t>> roots;  // header page and new root of each tag changed
    std::vector<char> key;
    for (size_t ti = 0; ti < tags.size(); ++ti) {
        const MdxTagSource& t = tags[ti].source;
        const uint32_t fileRecords = tags[ti].fileRecords;
        const MdxTagLayout& old = layout.tags[ti];
        MdxTagLayout& tl = fresh[ti];
        tl.headerPage = old.headerPage;
        tl.name = old.name;
        NodeBuilder node{t.keyLength, itemLengthFor(t.keyLength), {}};
        const size_t perNode = size_t(keysPerNode(node.itemLength));
        const size_t len = size_t(t.keyLength);
        key.resize(len);
        // The records of the leaf at hand: its old ones (counted in `consumed`) and the new ones that
        // fall among them or after them. Keys are made only for the leaves written and for the
        // last key of the others.
        std::vector<uint32_t> recs;
        size_t leaf = 0;
        uint32_t consumed = 0;
        bool changed = false, anyNew = false;
        Level level{len, {}, {}};
        level.pages.reserve(old.leafPages.size() + 16);
        level.keys.reserve((old.leafPages.size() + 16) * len);
        tl.leafPages.reserve(old.leafPages.size() + 16);
        tl.leafCounts.reserve(old.leafPages.size() + 16);
        const auto finishLeaf = [&] {
            const size_t n = recs.size();
            if (!changed) {
                tl.leafPages.push_back(old.leafPages[leaf]);
                tl.leafCounts.push_back(uint32_t(n));
                if (n) t.key(recs.back(), key.data());
                level.add(old.leafPages[leaf], n ? key.data() : nullptr);
            } else {
                size_t at = 0;
                bool first = true;
                for (size_t g : groups(n, perNode)) {
                    node.start(uint32_t(g));
                    for (size_t i = 0; i < g; ++i, ++at) {
                        t.key(recs[at], key.data());
                        node.item(i, recs[at], key.data());
                    }
                    uint32_t page = old.leafPages[leaf];
                    if (first)
                        out.over(page, node.bytes);
                    else
                        page = out.add(node.bytes);
                    tl.leafPages.push_back(page);
                    tl.leafCounts.push_back(uint32_t(g));
                    level.add(page, key.data());
                    first = false;
                }
            }
            recs.clear();
            consumed = 0;
            changed = false;
        };
        for (size_t k = 0; k < t.count; ++k) {
            const uint32_t rec = t.next();
            if (rec <= fileRecords) {
                while (consumed == old.leafCounts[leaf]) {
                    if (leaf + 1 >= old.leafPages.size()) return false;  // more old keys than the file holds
                    finishLeaf();
                    ++leaf;
                }
                ++consumed;
            } else {
                changed = anyNew = true;
            }
            recs.push_back(rec);
        }
        if (consumed != old.leafCounts[leaf]) return false;
        finishLeaf();
        for (++leaf; leaf < old.leafPages.size(); ++leaf) {
            if (old.leafCounts[leaf] != 0) return false;  // fewer old keys than the file holds
            finishLeaf();
        }
        if (!anyNew) {  // the tag stays as it is
            tl = old;
            continue;
        }
        // The branch nodes are made anew, in the old branch pages first, taken in file order.
        std::vector<std::pair<uint32_t, uint64_t>> reusable;
        const bool sumsKnown = old.branchSums.size() == old.branchPages.size();
        for (size_t i = 0; i < old.branchPages.size(); ++i)
            reusable.emplace_back(old.branchPages[i], sumsKnown ? old.branchSums[i] : 0);
        std::sort(reusable.begin(), reusable.end());
        size_t reuse = 0;
        const uint32_t root = buildBranches(std::move(level), node, perNode, [&](const unsigned char* bytes) {
            uint32_t page;
            if (reuse < reusable.size()) {
                page = reusable[reuse].first;
                if (sumsKnown) {
                    tl.branchSums.push_back(out.overKnown(page, bytes, reusable[reuse].second));
                } else {
                    out.over(page, bytes);
                    tl.branchSums.push_back(blockSum(page, bytes));
                }
                ++reuse;
            } else {
                page = out.add(bytes);
                tl.branchSums.push_back(blockSum(page, bytes));
            }
            tl.branchPages.push_back(page);
            return page;
        });
        // Old branch pages left over stay in the file unused, listed for the next time.
        for (; reuse < reusable.size(); ++reuse) {
            tl.branchPages.push_back(reusable[reuse].first);
            tl.branchSums.push_back(reusable[reuse].second);
        }
        roots.emplace_back(tl.headerPage, root);
    }
    out.flush();
    for (const auto& [page, root] : roots) out.headerPage(page, root);
    // The header last: a writer killed before it leaves the old stamps, which no longer match the
    // table. Nothing is synced to the disk: should the machine stop with only part of the pages
    // there, the checksum no longer matches the pages and the file is rebuilt.
    putHeaderState(h, out.end(), stamp, out.checksum());
    if (!pwriteAll(fd, h, kPage, 0)) writeFailed(tableName);
    layout.tags = std::move(fresh);
    layout.stamp = stamp;
    layout.checksum = out.checksum();
    layout.pages = out.end();
    return true;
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
    info.pages = qFromLittleEndian<quint32>(data + 32);
    if (std::memcmp(data + 48, kStampMagic, 4) == 0) {
        info.hasStamp = true;
        info.stamp = headerStamp(data);
    }
    if (info.hasStamp && std::memcmp(data + 64, kSumMagic, 4) == 0) {
        info.hasChecksum = true;
        info.collation = qFromLittleEndian<quint32>(data + 68);
        info.checksum = qFromLittleEndian<quint64>(data + 72);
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

// Collects a tag's leaves below its branch nodes.
struct LeafFinder {
    MdxReader& reader;
    const MdxInfo& info;
    const MdxTagInfo& tag;
    MdxTagLayout& layout;
    int leafDepth = 0;
    std::vector<bool> seen;  // by page

    // The node at `page`, when it lies in the file and was not reached before.
    const unsigned char* visit(uint32_t page) {
        if (page < uint32_t(kHeaderPages) || uint64_t(page) * kPage + uint64_t(info.blockBytes) > reader.size())
            return nullptr;
        if (seen[page]) return nullptr;  // a loop or a shared node
        seen[page] = true;
        return reader.at(page, size_t(info.blockBytes));
    }
    // The key count of a node, or -1 when impossible; `leaf` tells whether it is a leaf.
    int64_t keys(const unsigned char* p, bool& leaf) const {
        const uint32_t n = qFromLittleEndian<quint32>(p);
        if (uint64_t(n + uint64_t(1)) * uint64_t(tag.itemLength) + 8 > uint64_t(info.blockBytes)) return -1;
        leaf = qFromLittleEndian<quint32>(p + 8 + size_t(n) * size_t(tag.itemLength)) == 0;
        return n;
    }
    bool node(uint32_t page, int depth) {
        if (depth == leafDepth) {
            if (page < uint32_t(kHeaderPages) || uint64_t(page) * kPage + uint64_t(info.blockBytes) > reader.size()
                || seen[page])
                return false;
            seen[page] = true;
            layout.leafPages.push_back(page);
            return true;
        }
        const unsigned char* p = visit(page);
        bool leaf = false;
        const int64_t n = p ? keys(p, leaf) : -1;
        if (n < 0 || leaf) return false;  // a leaf above the others
        layout.branchPages.push_back(page);
        layout.branchSums.push_back(info.blockBytes == kBlock ? blockSum(page, p) : 0);
        // The children are read through the same runs: the node's pointers are kept aside.
        const size_t item = size_t(tag.itemLength);
        std::vector<uint32_t> children(size_t(n) + 1);
        for (size_t i = 0; i <= size_t(n); ++i) children[i] = qFromLittleEndian<quint32>(p + 8 + i * item);
        for (const uint32_t child : children)
            if (!node(child, depth + 1)) return false;
        return true;
    }
};

}  // namespace

MdxChecksum::MdxChecksum(uint64_t size)
    : runs_(size_t((size + MdxReader::kRun - 1) / MdxReader::kRun)), summed_(new std::atomic<bool>[runs_]) {
    for (size_t i = 0; i < runs_; ++i) summed_[i].store(false, std::memory_order_relaxed);
}

MdxChecksum::~MdxChecksum() = default;

MdxReader::MdxReader(int fd, uint64_t size, MdxChecksum& sums) : fd_(fd), size_(size), sums_(sums) {
    for (Slot& s : slots_) s.data.reset(new unsigned char[kRun]);
}

MdxReader::~MdxReader() = default;

const unsigned char* MdxReader::load(uint64_t run) {
    Slot* pick = &slots_[0];
    for (Slot& s : slots_) {
        if (s.run == int64_t(run)) {
            s.used = ++clock_;
            return s.data.get();
        }
        if (s.used < pick->used) pick = &s;
    }
    const uint64_t off = run * kRun;
    const size_t n = size_t(std::min<uint64_t>(kRun, size_ - off));
    if (!preadAll(fd_, pick->data.get(), n, int64_t(off))) return nullptr;
    pick->run = int64_t(run);
    pick->used = ++clock_;
    if (run < sums_.runs_ && !sums_.summed_[run].exchange(true)) {
        uint64_t sum = 0;
        for (size_t at = 0; at + kPage <= n; at += kPage) {
            const uint64_t page = (off + at) / kPage;
            if (page > 0) sum += pageSum(uint32_t(page), pick->data.get() + at);
        }
        sums_.sum_.fetch_add(sum);
    }
    return pick->data.get();
}

const unsigned char* MdxReader::at(uint32_t page, size_t bytes) {
    const uint64_t off = uint64_t(page) * kPage;
    if (bytes == 0 || bytes > kRun || off + bytes > size_) return nullptr;
    const uint64_t run = off / kRun;
    const size_t in = size_t(off - run * kRun);
    if (in + bytes <= kRun) {
        const unsigned char* p = load(run);
        return p ? p + in : nullptr;
    }
    // Across two runs (never so in files written here).
    straddle_.resize(bytes);
    const unsigned char* a = load(run);
    if (!a) return nullptr;
    std::memcpy(straddle_.data(), a + in, kRun - in);
    const unsigned char* b = load(run + 1);
    if (!b) return nullptr;
    std::memcpy(straddle_.data() + (kRun - in), b, bytes - (kRun - in));
    return straddle_.data();
}

bool MdxReader::checksum(uint64_t& sum) {
    for (uint64_t run = 0; run < sums_.runs_; ++run)
        if (!sums_.summed_[run].load() && !load(run)) return false;
    sum = sums_.sum_.load();
    return true;
}

bool mdxTagLeaves(MdxReader& reader, const MdxInfo& info, const MdxTagInfo& tag, MdxTagLayout& layout) {
    layout = MdxTagLayout{};
    layout.name = tag.name;
    layout.headerPage = tag.headerPage;
    LeafFinder f{reader, info, tag, layout, 0, std::vector<bool>(size_t(reader.size() / kPage) + 1)};
    // The depth of the leaves: down the first children.
    uint32_t page = tag.rootPage;
    for (;;) {
        const unsigned char* p = f.visit(page);
        bool leaf = false;
        if (!p || f.keys(p, leaf) < 0) return false;
        if (leaf) break;
        page = qFromLittleEndian<quint32>(p + 8);
        if (++f.leafDepth > kMaxDepth) return false;
    }
    std::fill(f.seen.begin(), f.seen.end(), false);
    return f.node(tag.rootPage, 0);
}

bool readMdxLeaf(MdxReader& reader, const MdxInfo& info, const MdxTagInfo& tag, uint32_t page, MdxLeaf& leaf) {
    const unsigned char* p = reader.at(page, size_t(info.blockBytes));
    if (!p) return false;
    const uint32_t n = qFromLittleEndian<quint32>(p);
    if (uint64_t(n + uint64_t(1)) * uint64_t(tag.itemLength) + 8 > uint64_t(info.blockBytes)) return false;
    if (qFromLittleEndian<quint32>(p + 8 + size_t(n) * size_t(tag.itemLength)) != 0) return false;
    leaf = MdxLeaf{p + 8, n, tag.itemLength, tag.keyLength};
    return true;
}

}  // namespace lx::dbase::detail
