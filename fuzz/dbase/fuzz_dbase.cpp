// Feeds arbitrary bytes to the table reader as a .DBF and its .DBT and reads every field of every
// record: the reader must answer with a DbError or data, never crash, hang or allocate wildly.
//
// Input layout: 2 bytes (little endian) = length of the .DBF part, then the .DBF bytes, then the
// .DBT bytes.

#include "platform/dbase/table.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

QString workDir()
{
    static const QString dir = [] {
        const QString d = QDir::tempPath() + QStringLiteral("/fuzz_dbase_%1").arg(::getpid());
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

void writeFile(const QString& path, const uint8_t* data, size_t size)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(reinterpret_cast<const char*>(data), qint64(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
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
                } catch (const DbError&) {
                }
                break;
            }
        }
        int n = 0;
        for (t.first(); !t.eof() && n < 200; t.next(), ++n) {
            for (const FieldDef& f : t.fields()) {
                try {
                    if (f.type == FieldType::Picture) (void)t.picture(f.name);
                    else (void)t.asString(f.name);
                    (void)t.isNull(f.name);
                } catch (const DbError&) {
                }
            }
        }
        (void)t.recordCount();
        if (!names.isEmpty()) {
            try {
                t.setFilter(names.first() + QStringLiteral(" = 'a*' or ") + names.last() + QStringLiteral(" is null"));
                t.setFiltered(true);
                (void)t.recordCount();
                t.setFilter(names.first() + QStringLiteral(" = 'M' and ") + names.last() + QStringLiteral(" is not null"));
                (void)t.recordCount();  // may go through the tag
            } catch (const DbError&) {
            }
        }
    } catch (const DbError&) {
    }
    return 0;
}
