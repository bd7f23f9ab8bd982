// Feeds arbitrary bytes to the table reader as a .DBF and its .DBT and reads every field of every
// record: the reader must answer with a DbError or data, never crash, hang or allocate wildly.
//
// Input layout: 2 bytes (little endian) = length of the .DBF part, then the .DBF bytes, then the
// .DBT bytes. An input starting with "MDX" is instead the production index file of a small sound
// table: it is parsed and walked directly, then the table is opened with it, read in tag order and
// closed (the file must be rebuilt or kept, never trusted over the records).

#include "platform/dbase/mdxfile.h"
#include "platform/dbase/table.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

QString workDir() {
    static const QString dir = [] {
        const QString d = QDir::tempPath() + QStringLiteral("/fuzz_dbase_%1").arg(::getpid());
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

void writeFile(const QString& path, const uint8_t* data, size_t size) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(reinterpret_cast<const char*>(data), qint64(size));
}

// A small table with a text, a number and a two-field tag; made once, its index file replaced per input.
QString indexTable() {
    static const QString path = [] {
        using namespace lx::dbase;
        const QString p = workDir() + QStringLiteral("/ix.dbf");
        createTable(p,
                    TableStructure{{FieldDef::text("NEV", 12), FieldDef::integer("SZAM", 6), FieldDef::text("TIP", 4)}},
                    true);
        Table t;
        t.open(p, OpenMode::Exclusive);
        for (int i = 0; i < 300; ++i) {
            t.append();
            t.setString("NEV", QStringLiteral("név %1").arg((i * 37) % 101));
            if (i % 7) t.setInteger("SZAM", (i * 13) % 97 - 40);
            t.setString("TIP", QStringLiteral("T%1").arg(i % 5));
            t.post();
            if (i % 11 == 0) t.deleteRecord();
        }
        return p;
    }();
    return path;
}

void fuzzIndex(const uint8_t* data, size_t size) {
    using namespace lx::dbase;
    lx::dbase::detail::MdxInfo info;
    if (lx::dbase::detail::parseMdx(data, size, info)) {
        for (const auto& tag : info.tags)
            lx::dbase::detail::walkMdxTag(data, size, info, tag, 100000,
                                          [](std::string_view, uint32_t) { return true; });
    }
    const QString dbf = indexTable();
    writeFile(workDir() + QStringLiteral("/ix.mdx"), data, size);
    try {
        Table t;
        t.open(dbf, OpenMode::Exclusive, {QStringLiteral("NEV")});
        int n = 0;
        for (const QString& tag : t.tagNames()) {
            t.selectTag(tag);
            for (t.first(); !t.eof(); t.next()) ++n;
        }
        if (n < 270) std::abort();  // every live record in every order
    } catch (const DbError&) {}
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
