// Feeds arbitrary bytes to the table reader as a .DBF and its .DBT and reads every field of every
// record: the reader must answer with a DbError or data, never crash, hang or allocate wildly.
//
// Input layout: 2 bytes (little endian) = length of the .DBF part, then the .DBF bytes, then the
// .DBT bytes. An input starting with "MDX" is instead the production index file of the table that
// indextable.h makes (corpus/seed_index, from make_index_seed, is the one the engine writes): its
// header, tag headers and leaves are read the way an open reads them, whatever its stamps say; then
// the table is opened with it. Every order must then be the one the records give, whether the file
// was read or rebuilt, and the table's own file must stay as it was.

#include "fuzz/dbase/indextable.h"
#include "platform/dbase/mdxfile.h"
#include "platform/dbase/table.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QString workDir() {
    static const QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fuzz_dbase_XXXXXX"));
    return dir.path();
}

void writeFile(const QString& path, const uint8_t* data, size_t size) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(reinterpret_cast<const char*>(data), qint64(size));
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

[[noreturn]] void fault(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "fuzz_dbase: %s %s\n", what, qPrintable(detail));
    std::abort();
}

using Order = std::vector<lx::dbase::Bookmark>;

// The visible records in the order of `tag` (none: record order).
Order orderOf(lx::dbase::Table& t, const QString& tag) {
    t.selectTag(tag);
    bool atEnd = false;
    return t.visibleAfter(0, size_t(-1), &atEnd, true);
}

// The table the index-file inputs go with, and its orders as built from the records.
struct IndexTable {
    QString dbf;
    QString mdx;
    QByteArray bytes;                                     // the .DBF as made
    Order live;                                           // in record order
    std::map<QString, std::pair<QString, Order>> orders;  // by tag: its expression and its order
};

const IndexTable& indexTable() {
    static const IndexTable table = [] {
        using namespace lx::dbase;
        IndexTable it;
        it.dbf = fuzz::makeIndexTable(workDir());
        it.mdx = resolveTableFiles(it.dbf).mdx;
        QFile::remove(it.mdx);
        Table t;
        t.open(it.dbf, OpenMode::Exclusive, fuzz::indexTableTags());
        for (const QString& tag : t.tagNames()) it.orders[tag] = {t.tagExpression(tag), orderOf(t, tag)};
        it.live = orderOf(t, {});
        t.close();
        it.bytes = readFile(it.dbf);
        return it;
    }();
    return table;
}

// Reads the index file at `path` as an open does: the header (the first kMdxHeadBytes), each tag's
// branch nodes and leaves, every key, and the checksum of the pages.
uint64_t readIndexFile(const QString& path) {
    using namespace lx::dbase::detail;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    uint64_t touched = 0;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        const uint64_t size = uint64_t(st.st_size);
        std::vector<unsigned char> head(size_t(std::min<uint64_t>(size, kMdxHeadBytes)));
        MdxInfo info;
        if (::pread(fd, head.data(), head.size(), 0) == ssize_t(head.size())
            && parseMdx(head.data(), head.size(), info)) {
            MdxChecksum sums(size);
            MdxReader reader(fd, size, sums);
            for (const MdxTagInfo& tag : info.tags) {
                MdxTagLayout layout;
                if (!mdxTagLeaves(reader, info, tag, layout)) continue;
                for (const uint32_t page : layout.leafPages) {
                    MdxLeaf leaf;
                    if (!readMdxLeaf(reader, info, tag, page, leaf)) break;
                    for (uint32_t i = 0; i < leaf.count; ++i) {
                        touched += leaf.rec(i);
                        for (const char c : leaf.key(i)) touched += uint8_t(c);
                        double value = 0;
                        if (tag.keyType != 'C' && tag.keyLength >= 12 && mdxNumberValue(leaf.key(i).data(), value))
                            ++touched;
                    }
                }
            }
            uint64_t sum = 0;
            if (reader.checksum(sum) && sum == info.checksum) ++touched;
        }
    }
    ::close(fd);
    return touched;
}

// Opens the table with the index file of the input, which must give every order as the records do:
// a tag the file names over another expression holds every live record once.
void fuzzIndex(const uint8_t* data, size_t size) {
    using namespace lx::dbase;
    const IndexTable& it = indexTable();
    writeFile(it.mdx, data, size);
    fuzz::fitIndexFileToTable(it.mdx, it.dbf);
    volatile uint64_t sink = readIndexFile(it.mdx);
    (void)sink;
    Order sortedLive = it.live;
    std::sort(sortedLive.begin(), sortedLive.end());
    try {
        Table t;
        fuzz::openIndexTable(t, it.dbf);
        for (const QString& tag : t.tagNames()) {
            Order order = orderOf(t, tag);
            const auto known = it.orders.find(tag);
            if (known != it.orders.end() && known->second.first == t.tagExpression(tag)) {
                if (order != known->second.second) fault("an order other than the records give:", tag);
            } else {
                std::sort(order.begin(), order.end());
                if (order != sortedLive) fault("not every live record once in the order", tag);
            }
        }
        if (orderOf(t, {}) != it.live) fault("records lost or gained");
        t.close();
    } catch (const DbError& e) {
        fault("the table does not open with this index file:", e.message());
    }
    // The table file is left as it was, but for the date of its last change (bytes 1-3).
    QByteArray now = readFile(it.dbf);
    if (now.size() == it.bytes.size() && now.size() > 4) now.replace(1, 3, it.bytes.mid(1, 3));
    if (now != it.bytes) fault("the table file changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= 3 && data[0] == 'M' && data[1] == 'D' && data[2] == 'X') {
        fuzzIndex(data + 3, size - 3);
        return 0;
    }
    if (size < 2) return 0;
    size_t dbfLen = size_t(data[0] | (data[1] << 8));
    data += 2;
    size -= 2;
    if (dbfLen > size) dbfLen = size;
    // What an earlier input left (its index file, its change log) would make this one depend on it.
    QDir work(workDir());
    for (const QString& left : work.entryList({QStringLiteral("t.*")}, QDir::Files)) work.remove(left);
    const QString dbf = workDir() + QStringLiteral("/t.dbf");
    writeFile(dbf, data, dbfLen);
    writeFile(workDir() + QStringLiteral("/t.dbt"), data + dbfLen, size - dbfLen);
    using namespace lx::dbase;
    try {
        Table t;
        t.open(dbf);
        QStringList names;
        for (const FieldDef& f : t.fields()) names << f.name;
        for (const FieldDef& f : t.fields()) {
            if (f.type == FieldType::Char || f.isNumber()) {
                try {
                    t.selectTag(f.name);
                    t.findNearest(QStringLiteral("M"));
                } catch (const DbError&) {}
                break;
            }
        }
        int n = 0;
        for (t.first(); !t.eof() && n < 200; t.next(), ++n) {
            for (const FieldDef& f : t.fields()) {
                try {
                    if (f.type == FieldType::Picture)
                        (void)t.picture(f.name);
                    else
                        (void)t.asString(f.name);
                    (void)t.isNull(f.name);
                } catch (const DbError&) {}
            }
        }
        (void)t.recordCount();
        if (!names.isEmpty()) {
            try {
                t.setFilter(names.first() + QStringLiteral(" = 'a*' or ") + names.last() + QStringLiteral(" is null"));
                t.setFiltered(true);
                (void)t.recordCount();
                t.setFilter(names.first() + QStringLiteral(" = 'M' and ") + names.last()
                            + QStringLiteral(" is not null"));
                (void)t.recordCount();  // may go through the tag
            } catch (const DbError&) {}
        }
    } catch (const DbError&) {}
    return 0;
}
