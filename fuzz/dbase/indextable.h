#pragma once
// The table that fuzz_dbase reads its index-file inputs with, made by the engine the same way in the
// target and in make_index_seed, so that an index file written for one is current for the other.

#include "platform/dbase/mdxfile.h"
#include "platform/dbase/table.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

namespace lx::dbase::fuzz {

// A text, a number and a two-field tag: keys of both kinds, one of them an expression.
inline QList<TagDef> indexTableTags() { return {"NEV", "SZAM", {"NEVTIP", "NEV+TIP"}}; }

// Creates <dir>/ix.dbf with 300 records (every eleventh deleted, some numbers blank) and its index
// file; returns the table's path. Names that the Hungarian order puts apart from the byte order
// give the text tags branch nodes and equal keys.
inline QString makeIndexTable(const QString& dir) {
    static const QStringList names{QStringLiteral("Csaba"), QStringLiteral("cukor"),  QStringLiteral("Dzsungel"),
                                   QStringLiteral("dzéta"), QStringLiteral("Gyula"),  QStringLiteral("gúla"),
                                   QStringLiteral("anyja"), QStringLiteral("annyi"),  QStringLiteral("Szőke"),
                                   QStringLiteral("sarok"), QStringLiteral("összes"), QStringLiteral("öt"),
                                   QStringLiteral("Zsolt"), QStringLiteral("zebra"),  QStringLiteral("Árvíz")};
    const QString path = dir + QStringLiteral("/ix.dbf");
    createTable(path,
                TableStructure{{FieldDef::text("NEV", 12), FieldDef::integer("SZAM", 6), FieldDef::text("TIP", 4)}},
                true);
    Table t;
    t.open(path, OpenMode::Exclusive, indexTableTags());
    for (int i = 0; i < 300; ++i) {
        t.append();
        t.setString("NEV", QStringLiteral("%1 %2").arg(names[(i * 7) % names.size()]).arg((i * 37) % 11));
        if (i % 7) t.setInteger("SZAM", (i * 13) % 97 - 40);
        t.setString("TIP", QStringLiteral("T%1").arg(i % 5));
        t.post();
        if (i % 11 == 0) t.deleteRecord();
    }
    t.close();
    return path;
}

// Opens the table as the target does: one tag asked for by name, the others named by the index file.
inline void openIndexTable(Table& t, const QString& path) {
    t.open(path, OpenMode::Exclusive, {QStringLiteral("NEV")});
}

// An index file names the table file it was written for (which file, its length and times), and
// the table made here is another file each time: the index file at `mdx` is made to name the table
// file at `dbf` as it is now, and to be newer than it, so that an input is read as it stands and
// not set aside before its bytes are read. A file that names no table file is left alone.
inline void fitIndexFileToTable(const QString& mdx, const QString& dbf) {
    const int table = ::open(QFile::encodeName(dbf).constData(), O_RDONLY | O_CLOEXEC);
    if (table < 0) return;
    detail::MdxStamp now;
    const bool known = detail::mdxTableFileOf(table, now.file);
    ::close(table);
    const int fd = ::open(QFile::encodeName(mdx).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return;
    if (known && detail::restampMdx(fd, now.file)) detail::settleMdx(fd, now);
    ::close(fd);
}

}  // namespace lx::dbase::fuzz
