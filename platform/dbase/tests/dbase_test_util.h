#pragma once
// Small fixtures for the table engine tests, made with the create API.

#include "platform/dbase/table.h"

#include <QString>
#include <QStringList>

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

// A minimal valid BMP (1x1, 24 bit).
inline QByteArray tinyBmp() {
    static const unsigned char bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,    0,    54,   0,    0,    0,    40,
                                        0,   0,   0,  1, 0, 0, 0, 1, 0,    0,    0,    1,    0,    24,   0,
                                        0,   0,   0,  0, 4, 0, 0, 0, 0x13, 0x0B, 0,    0,    0x13, 0x0B, 0,
                                        0,   0,   0,  0, 0, 0, 0, 0, 0,    0x00, 0x00, 0xFF, 0};
    return QByteArray(reinterpret_cast<const char*>(bmp), sizeof bmp);
}

}  // namespace lx::dbase::test
