#pragma once
// Small fixtures for the table engine tests, made with the create API.

#include "platform/dbase/table.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace lx::dbase::test {

// Album-like table: NEV C25, LHDAT C10, AZONOSITO C4, FOTOKSZ N11, AR F20.4, OK L, LEIRAS M, KEP B.
inline TableStructure albumStructure() {
    return TableStructure{{FieldDef::text("NEV", 25), FieldDef::text("LHDAT", 10), FieldDef::text("AZONOSITO", 4),
                           FieldDef::integer("FOTOKSZ"), FieldDef::number("AR"), FieldDef::logical("OK"),
                           FieldDef::memo("LEIRAS"), FieldDef::picture("KEP")}};
}

struct Row {
    QString nev;
    qint64 fotoksz;
    bool ok;
};

// Appends rows (NEV, FOTOKSZ, OK) to an open table.
inline void addRows(Table& t, std::initializer_list<Row> rows) {
    for (const Row& r : rows) {
        t.append();
        t.setString("NEV", r.nev);
        t.setInteger("FOTOKSZ", r.fotoksz);
        t.setBool("OK", r.ok);
        t.post();
    }
}

// The NEV values of the visible records in the current order.
inline QStringList names(Table& t, const QString& field = QStringLiteral("NEV")) {
    QStringList out;
    for (t.first(); !t.eof(); t.next()) out << t.asString(field);
    return out;
}

// Tags over albumStructure() of every kind: a text field, a number field, two fields joined.
inline QList<TagDef> indexTags() { return {"NEV", "FOTOKSZ", {"NEVAZON", "NEV+AZONOSITO"}}; }

// Names that the Hungarian order puts apart from the byte order: digraphs (cs, dzs, gy, ly, ny,
// sz, zs) and their doubled forms, accents, letter case, and characters the collation ignores (a
// soft hyphen, a control character).
inline QString indexedName(int i) {
    static const QStringList names{QStringLiteral("Csaba"),    QStringLiteral("cukor"),    QStringLiteral("Cecília"),
                                   QStringLiteral("Dzsungel"), QStringLiteral("dzéta"),    QStringLiteral("Gyula"),
                                   QStringLiteral("gúla"),     QStringLiteral("Lyuk"),     QStringLiteral("loggyos"),
                                   QStringLiteral("anyja"),    QStringLiteral("annyi"),    QStringLiteral("Szőke"),
                                   QStringLiteral("sarok"),    QStringLiteral("ösz­szes"), QStringLiteral("összes"),
                                   QStringLiteral("Zsolt"),    QStringLiteral("zebra"),    QStringLiteral("öt"),
                                   QStringLiteral("Öt"),       QStringLiteral("ót"),       QStringLiteral("")};
    return names[i % names.size()] + (i % 4 ? QString::number(i % 23) : QString());
}

// Appends row i of the index tests: its name, a number with and without value, a code.
inline void addIndexedRow(Table& t, int i) {
    t.append();
    t.setString("NEV", indexedName(i));
    if (i % 7) t.setInteger("FOTOKSZ", (i * 7919) % 2003 - 1000);
    t.setString("AZONOSITO", QString::number(i % 11));
    t.post();
}

// Creates an album-like table with the tags of indexTags() and rows 0 .. rows - 1 of addIndexedRow;
// closed, so its index file is written.
inline void createIndexedTable(const QString& dbf, int rows) {
    createTable(dbf, albumStructure());
    Table t;
    t.open(dbf, OpenMode::Shared, indexTags());
    for (int i = 0; i < rows; ++i) addIndexedRow(t, i);
}

// What a write gives: "written", or the message it is refused with (a pending edit is cancelled).
inline QString writeOutcome(Table& t, const std::function<void()>& write) {
    try {
        write();
        return QStringLiteral("written");
    } catch (const DbError& e) {
        t.cancel();
        return e.message();
    }
}

// The bytes of a file; empty when it cannot be read.
inline QByteArray readAll(const QString& p) {
    QFile f(p);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Replaces a file's bytes.
inline void writeAll(const QString& p, const QByteArray& b) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

// The records of a table file's bytes, each with its deleted flag, without the header.
inline QList<QByteArray> recordBytes(const QByteArray& dbf) {
    if (dbf.size() < 32) return {};
    const auto u16 = [&](int at) { return int(uchar(dbf[at])) | int(uchar(dbf[at + 1])) << 8; };
    const int header = u16(8), length = u16(10);
    QList<QByteArray> out;
    for (qsizetype at = header; length > 0 && at + length <= dbf.size(); at += length) out << dbf.mid(at, length);
    return out;
}

// A minimal valid BMP (1x1, 24 bit).
inline QByteArray tinyBmp() {
    static const unsigned char bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,    0,    54,   0,    0,    0,    40,
                                        0,   0,   0,  1, 0, 0, 0, 1, 0,    0,    0,    1,    0,    24,   0,
                                        0,   0,   0,  0, 4, 0, 0, 0, 0x13, 0x0B, 0,    0,    0x13, 0x0B, 0,
                                        0,   0,   0,  0, 0, 0, 0, 0, 0,    0x00, 0x00, 0xFF, 0};
    return QByteArray(reinterpret_cast<const char*>(bmp), sizeof bmp);
}

}  // namespace lx::dbase::test
