#pragma once
// The table that fuzz_dbase reads its index-file inputs with, made by the engine the same way in the
// target and in make_index_seed, so that an index file written for one is current for the other.

#include "platform/dbase/table.h"

#include <QList>
#include <QString>
#include <QStringList>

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

}  // namespace lx::dbase::fuzz
