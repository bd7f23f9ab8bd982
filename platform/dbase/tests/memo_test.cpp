// Memo files: each in its own format, checked before they are trusted.

#include "common/cp1250.h"
#include "platform/dbase/table.h"
#include "platform/dbase/tests/dbase_test_util.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QProcess>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace lx::dbase;
using namespace lx::dbase::test;

namespace {

quint32 nextFreeBlock(const QString& dbt) { return qFromLittleEndian<quint32>(readAll(dbt).constData()); }

const QString kLongMemo = QStringLiteral("hosszú memó, két blokkon át; ").repeated(22);

// A dBASE III table with a memo field as dBASE III writes it: version byte 0x83 (or as given: a
// program that rewrites the table alone may leave 0x03 over the same memo file); each memo text
// starts at a 512-byte block of the .DBT and ends with 0x1A 0x1A (the last with one 0x1A and the
// file not filled up to a whole block, as some writers leave it); the .DBT header is the next free
// block and nothing else (some writers add the block size at bytes 20-21, as dBASE IV has it).
void writeDbaseThreeTable(const QString& dbf, const QString& dbt, uchar version = 0x83, bool blockSize = false) {
    const QStringList memos = {QStringLiteral("első memó"), kLongMemo, QStringLiteral("rövid")};
    QByteArray memo(512, '\0');
    QList<int> blocks;
    for (int i = 0; i < memos.size(); ++i) {
        blocks << int(memo.size() / 512);
        memo += lx::toCp1250Bytes(memos[i]) + (i + 1 < memos.size() ? "\x1A\x1A" : "\x1A");
        if (i + 1 < memos.size()) memo.append(QByteArray((512 - memo.size() % 512) % 512, '\0'));
    }
    qToLittleEndian<quint32>(quint32((memo.size() + 511) / 512), memo.data());
    if (blockSize) qToLittleEndian<quint16>(512, memo.data() + 20);
    writeAll(dbt, memo);

    QByteArray h(32, '\0');
    h[0] = char(version);
    h[1] = 95;
    h[2] = 6;
    h[3] = 1;
    qToLittleEndian<quint32>(3, h.data() + 4);
    qToLittleEndian<quint16>(32 + 2 * 32 + 1, h.data() + 8);
    qToLittleEndian<quint16>(1 + 10 + 10, h.data() + 10);
    auto field = [](const char* name, char type, int width) {
        QByteArray d(32, '\0');
        d.replace(0, int(qstrlen(name)), name);
        d[11] = type;
        d[16] = char(width);
        return d;
    };
    QByteArray file = h + field("NEV", 'C', 10) + field("LEIR", 'M', 10) + '\x0D';
    const char* names[] = {"alma", "korte", "szilva"};
    for (int i = 0; i < 3; ++i)
        file +=
            ' ' + QByteArray(names[i]).leftJustified(10, ' ') + QByteArray::number(blocks[i]).rightJustified(10, ' ');
    file += '\x1A';
    writeAll(dbf, file);
}

// The memo texts of the table as dbfread reads them, one line each (nothing when dbfread is not
// installed).
std::optional<QString> dbfreadMemos(const QString& dbf, const char* field) {
    if (QProcess::execute("/usr/bin/python3", {"-c", "import dbfread"}) != 0) return std::nullopt;
    QProcess py;
    py.start("/usr/bin/python3", {"-c",
                                  QStringLiteral("import sys, dbfread\n"
                                                 "for r in dbfread.DBF(sys.argv[1], encoding='cp1250'):\n"
                                                 "    print(r['%1'])\n")
                                      .arg(QLatin1String(field)),
                                  dbf});
    py.waitForFinished(30000);
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    return QString::fromUtf8(py.readAllStandardOutput()).trimmed();
}

TEST(DbaseMemo, DbaseThreeTableKeepsItsOwnMemoFormat) {
    lx::test::TempDir dir;
    const QString dbf = dir.file("REGI.DBF");
    const QString dbt = dir.file("REGI.DBT");
    writeDbaseThreeTable(dbf, dbt);
    Table t;
    t.open(dbf);
    QStringList seen;
    for (t.first(); !t.eof(); t.next()) seen << t.asString("NEV") + "=" + t.memo("LEIR");
    EXPECT_EQ(seen, (QStringList{"alma=első memó", "korte=" + kLongMemo, "szilva=rövid"}));

    // New values go after the last one, in dBASE III form.
    t.first();
    t.edit();
    t.setMemo("LEIR", "új szöveg");
    t.post();
    QByteArray memo = readAll(dbt);
    EXPECT_EQ(nextFreeBlock(dbt), 6u);
    EXPECT_EQ(memo.mid(5 * 512, 11), lx::toCp1250Bytes("új szöveg") + "\x1A\x1A");
    t.append();
    t.setString("NEV", "negyedik");
    t.setMemo("LEIR", "ötödik memó");
    t.post();
    EXPECT_EQ(nextFreeBlock(dbt), 7u);
    EXPECT_EQ(readAll(dbt).mid(6 * 512, 13), lx::toCp1250Bytes("ötödik memó") + "\x1A\x1A");
    // Its end mark cannot be stored inside a value.
    t.edit();
    t.setMemo("LEIR", QStringLiteral("egy\x1A"
                                     "kettő"));
    EXPECT_THROW(t.post(), DbError);
    t.cancel();
    EXPECT_EQ(t.memo("LEIR"), "ötödik memó");
    t.close();
    EXPECT_EQ(uchar(readAll(dbf)[0]), 0x83);
    const QString expected = QStringList{"új szöveg", kLongMemo, "rövid", "ötödik memó"}.join('\n');
    if (const auto read = dbfreadMemos(dbf, "LEIR")) {
        EXPECT_EQ(*read, expected);
    }

    // Pack keeps the table a dBASE III one.
    t.open(dbf, OpenMode::Exclusive);
    t.first();
    t.next();
    t.deleteRecord();
    t.pack();
    seen.clear();
    for (t.first(); !t.eof(); t.next()) seen << t.memo("LEIR");
    EXPECT_EQ(seen, (QStringList{"új szöveg", "rövid", "ötödik memó"}));
    t.close();
    EXPECT_EQ(uchar(readAll(dbf)[0]), 0x83);
    memo = readAll(dbt);
    EXPECT_EQ(memo.mid(512, 11), lx::toCp1250Bytes("új szöveg") + "\x1A\x1A");
    EXPECT_EQ(nextFreeBlock(dbt), 4u);
    EXPECT_FALSE(memo.contains(QByteArray("\xFF\xFF\x08\x00", 4)));
    if (const auto packed = dbfreadMemos(dbf, "LEIR")) {
        EXPECT_EQ(*packed, QStringList({"új szöveg", "rövid", "ötödik memó"}).join('\n'));
    }
}

// The memo file's layout is told from the file, not from the table's version byte, which other
// programs set as they please: reading gives the texts whole and a new value is written in the
// file's own layout.
TEST(DbaseMemo, TheMemoFileTellsItsLayoutWhateverTheVersionByte) {
    const QByteArray ivHead("\xFF\xFF\x08\x00", 4);
    for (const auto& [version, blockSize] : {std::pair{0x03, false}, {0x8B, false}, {0x83, true}}) {
        SCOPED_TRACE(version);
        lx::test::TempDir dir;
        const QString dbf = dir.file("REGI.DBF");
        const QString dbt = dir.file("REGI.DBT");
        writeDbaseThreeTable(dbf, dbt, uchar(version), blockSize);
        Table t;
        t.open(dbf);
        QStringList seen;
        for (t.first(); !t.eof(); t.next()) seen << t.memo("LEIR");
        EXPECT_EQ(seen, (QStringList{"első memó", kLongMemo, "rövid"}));
        t.last();
        t.edit();
        t.setMemo("LEIR", "új szöveg");
        t.post();
        const QByteArray memo = readAll(dbt);
        EXPECT_EQ(memo.mid(5 * 512), lx::toCp1250Bytes("új szöveg") + "\x1A\x1A" + QByteArray(512 - 11, '\0'));
        EXPECT_FALSE(memo.contains(ivHead));
        EXPECT_EQ(t.memo("LEIR"), "új szöveg");
    }

    // A dBASE IV memo file under a version byte that says dBASE III or no memo.
    for (const uchar version : {0x83, 0x03}) {
        SCOPED_TRACE(version);
        lx::test::TempDir dir;
        const QString dbf = dir.file("Album.dbf");
        createTable(dbf, albumStructure());
        {
            Table t;
            t.open(dbf);
            t.append();
            t.setMemo("LEIRAS", kLongMemo);
            t.post();
        }
        QByteArray bytes = readAll(dbf);
        bytes[0] = char(version);
        writeAll(dbf, bytes);
        Table t;
        t.open(dbf);
        EXPECT_EQ(t.memo("LEIRAS"), kLongMemo);
        t.edit();
        t.setMemo("LEIRAS", "új szöveg");
        t.post();
        EXPECT_EQ(readAll(dir.file("Album.dbt")).mid(3 * 512, 4), ivHead);
        EXPECT_EQ(t.memo("LEIRAS"), "új szöveg");
    }

    // A dBASE IV memo file whose first value is damaged stays one: that value is reported, the
    // others read.
    {
        lx::test::TempDir dir;
        const QString dbf = dir.file("Album.dbf");
        createTable(dbf, albumStructure());
        {
            Table t;
            t.open(dbf);
            for (const char* text : {"egy", "kettő"}) {
                t.append();
                t.setMemo("LEIRAS", QString::fromUtf8(text));
                t.post();
            }
        }
        QByteArray memo = readAll(dir.file("Album.dbt"));
        memo.replace(512, 4, QByteArray(4, '\0'));
        writeAll(dir.file("Album.dbt"), memo);
        Table t;
        t.open(dbf);
        t.gotoBookmark(2);
        EXPECT_EQ(t.memo("LEIRAS"), "kettő");
        t.gotoBookmark(1);
        try {
            t.memo("LEIRAS");
            ADD_FAILURE() << "a damaged value was read";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), "Album: hibás memóblokk (1)");
        }
    }

    // A memo file without values goes by the version byte: dBASE III under 0x83.
    lx::test::TempDir dir;
    const QString dbf = dir.file("Ures.dbf");
    createTable(dbf, TableStructure{{FieldDef::text("NEV", 10), FieldDef::memo("LEIR")}});
    QByteArray bytes = readAll(dbf);
    bytes[0] = char(0x83);
    writeAll(dbf, bytes);
    QByteArray bare(512, '\0');
    bare[0] = 1;
    writeAll(dir.file("Ures.dbt"), bare);
    Table t;
    t.open(dbf);
    t.append();
    t.setMemo("LEIR", "első");
    t.post();
    EXPECT_EQ(readAll(dir.file("Ures.dbt")).mid(512, 6), lx::toCp1250Bytes("első") + "\x1A\x1A");
    EXPECT_EQ(t.memo("LEIR"), "első");
}

// A memo file another program made with a header and nothing else: block 1 holds no value (some
// writers end the file with a 0x1A there), so the first value goes to block 2. What the engine wrote
// reads back the same in every later session, whatever the layout was taken to be at first: block
// 1, free, tells nothing.
TEST(DbaseMemo, ValuesWrittenAfterAFreeFirstBlockReadBackAfterAReopen) {
    struct Case {
        uchar version;
        QByteArray afterHeader;  // the bytes of block 1 as the other program left them
    };
    const Case cases[] = {
        {0x8B, "\x1A"},
        {0x03, "\x1A"},
        {0x83, "\x1A"},
        {0x8B, "szemét egy régi, senki által nem hivatkozott blokkban"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("0x%1 %2").arg(c.version, 2, 16).arg(c.afterHeader.size()).toStdString());
        lx::test::TempDir dir;
        const QString dbf = dir.file("Leiras.dbf");
        createTable(dbf, TableStructure{{FieldDef::text("NEV", 10), FieldDef::memo("LEIR")}});
        QByteArray bytes = readAll(dbf);
        bytes[0] = char(c.version);
        writeAll(dbf, bytes);
        QByteArray memo(512, '\0');
        memo[0] = 1;  // the next free block; no block size, no layout marks
        writeAll(dir.file("Leiras.dbt"), memo + c.afterHeader);

        QStringList stored = {QStringLiteral("első"), kLongMemo, QStringLiteral("harmadik")};
        {
            Table t;
            t.open(dbf);
            for (const QString& m : stored) {
                t.append();
                t.setString("NEV", m.left(10));
                t.setMemo("LEIR", m);
                t.post();
            }
        }
        auto memos = [&] {
            Table t;
            t.open(dbf);
            QStringList seen;
            for (t.first(); !t.eof(); t.next()) seen << t.memo("LEIR");
            return seen;
        };
        EXPECT_EQ(memos(), stored);
        // A later session's values are read back alike, beside the first ones.
        {
            Table t;
            t.open(dbf);
            t.gotoBookmark(2);
            t.edit();
            t.setMemo("LEIR", QStringLiteral("második, újra"));
            t.post();
        }
        stored[1] = QStringLiteral("második, újra");
        EXPECT_EQ(memos(), stored);
    }
}

TEST(DbaseMemo, ValuesOfEveryLengthAroundTheBlockEdgesReadBackWhole) {
    lx::test::TempDir dir;
    const QString path = dir.file("Album.dbf");
    createTable(path, albumStructure());
    Table t;
    t.open(path);
    // A block holds the 8-byte chain header and 504 bytes of value.
    const int lengths[] = {1, 7, 8, 9, 503, 504, 505, 1015, 1016, 1017, 5000};
    const auto value = [](int n) {
        QString v;
        for (int i = 0; i < n; ++i) v += QChar(u'a' + i % 26);
        return v;
    };
    for (int n : lengths) {
        t.append();
        t.setString("NEV", QString::number(n));
        t.setMemo("LEIRAS", value(n));
        t.post();
    }
    t.close();
    t.open(path);
    for (int n : lengths) {
        ASSERT_TRUE(t.locate("NEV", QString::number(n)));
        EXPECT_EQ(t.memo("LEIRAS"), value(n)) << n;
    }
}

TEST(DbaseMemo, NextFreeBlockIsCheckedAgainstTheFileSize) {
    struct Case {
        const char* what;
        quint32 next;
    };
    const Case cases[] = {
        {"far past the end", 1000000},
        {"about to wrap around", 0xFFFFFFFFu},
        {"inside the memos", 1},
        {"zero", 0},
    };
    for (const Case& c : cases) {
        lx::test::TempDir dir;
        const QString path = dir.file("Album.dbf");
        createTable(path, albumStructure());
        Table t;
        t.open(path);
        const QStringList memos = {"első", kLongMemo, "harmadik", "negyedik"};
        for (int i = 0; i < 2; ++i) {
            t.append();
            t.setMemo("LEIRAS", memos[i]);
            t.post();
        }
        const qint64 size = readAll(dir.file("Album.dbt")).size();
        t.close();
        QByteArray dbt = readAll(dir.file("Album.dbt"));
        qToLittleEndian<quint32>(c.next, dbt.data());
        writeAll(dir.file("Album.dbt"), dbt);

        t.open(path);
        for (int i = 2; i < 4; ++i) {
            t.append();
            t.setMemo("LEIRAS", memos[i]);
            t.post();
        }
        t.close();
        // Both went after the old end, and the header points past them again.
        const qint64 grown = readAll(dir.file("Album.dbt")).size();
        EXPECT_EQ(grown, size + 2 * 512) << c.what;
        EXPECT_EQ(nextFreeBlock(dir.file("Album.dbt")), quint32(grown / 512)) << c.what;
        t.open(path);
        QStringList seen;
        for (t.first(); !t.eof(); t.next()) seen << t.memo("LEIRAS");
        EXPECT_EQ(seen, memos) << c.what;
    }
}

// A memo file whose header no longer fits its values (its block size damaged, or the file cut short
// before a value a record names ends): a new value must not go into a block a record names, where
// that record would read it as its own. The write is refused naming the memo file, and the file
// stays as it was.
TEST(DbaseMemo, ANewValueNeverGoesIntoABlockARecordNames) {
    struct Case {
        const char* what;
        std::function<void(QByteArray& dbt)> damage;
    };
    const Case cases[] = {
        {"block size 32768 in the header", [](QByteArray& dbt) { qToLittleEndian<quint16>(0x8000, dbt.data() + 20); }},
        {"block size 1024 in the header", [](QByteArray& dbt) { qToLittleEndian<quint16>(1024, dbt.data() + 20); }},
        {"cut inside the last value", [](QByteArray& dbt) { dbt.truncate(3 * 512); }},
        {"cut before the last value", [](QByteArray& dbt) { dbt.truncate(2 * 512); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lx::test::TempDir dir;
        const QString path = dir.file("Album.dbf");
        const QString dbtPath = dir.file("Album.dbt");
        createTable(path, albumStructure());
        {
            Table t;
            t.open(path);
            addRows(t, {{"egy", 1, true}, {"kettő", 2, true}, {"három", 3, true}});
            for (Bookmark r : {1, 2}) {
                ASSERT_TRUE(t.gotoBookmark(r));
                t.edit();
                t.setMemo("LEIRAS", r == 1 ? QStringLiteral("az első rekordé") : kLongMemo);
                t.post();
            }
        }
        QByteArray dbt = readAll(dbtPath);
        ASSERT_EQ(dbt.size(), 4 * 512);
        c.damage(dbt);
        writeAll(dbtPath, dbt);

        Table t;
        t.open(path);
        ASSERT_TRUE(t.gotoBookmark(3));
        const QString outcome = writeOutcome(t, [&] {
            t.edit();
            t.setMemo("LEIRAS", QStringLiteral("a harmadik rekordé"));
            t.post();
        });
        EXPECT_TRUE(outcome.contains(QStringLiteral("a memófájl sérült")) && outcome.contains(dbtPath))
            << outcome.toStdString();
        EXPECT_EQ(readAll(dbtPath), dbt);
        for (Bookmark r : {1, 2}) {
            ASSERT_TRUE(t.gotoBookmark(r));
            QString seen;
            try {
                seen = t.memo("LEIRAS");
            } catch (const DbError&) {}
            EXPECT_NE(seen, QStringLiteral("a harmadik rekordé")) << r;
        }
    }
}

TEST(DbaseMemo, AMemoFileThatIsNotTheTablesOwnIsRefused) {
    lx::test::TempDir dir;
    const QString path = dir.file("Album.dbf");
    createTable(path, albumStructure());
    {
        Table t;
        t.open(path);
        for (const char* m : {"egy", "kettő", "három"}) {
            t.append();
            t.setString("NEV", m);
            t.setMemo("LEIRAS", QStringLiteral("memó: %1").arg(QString::fromUtf8(m)).repeated(30));
            t.post();
        }
        t.first();
        t.deleteRecord();
    }
    const QByteArray oldDbf = readAll(path);
    const QByteArray oldDbt = readAll(dir.file("Album.dbt"));
    {
        Table t;
        t.open(path, OpenMode::Exclusive);
        t.pack();
    }
    const QByteArray newDbf = readAll(path);
    const QByteArray newDbt = readAll(dir.file("Album.dbt"));
    // The old table beside the packed memo file, and the other way round.
    for (const auto& [dbfBytes, dbtBytes] : {std::pair{oldDbf, newDbt}, std::pair{newDbf, oldDbt}}) {
        writeAll(path, dbfBytes);
        writeAll(dir.file("Album.dbt"), dbtBytes);
        Table t;
        try {
            t.open(path);
            ADD_FAILURE() << "opened with a memo file of another table";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), DbCode::Corrupt);
            EXPECT_TRUE(e.message().contains("memófájl")) << e.message().toStdString();
        }
    }
    // The right pair opens; so do files another program rewrote without the pairing.
    auto memos = [&] {
        Table t;
        t.open(path);
        QStringList seen;
        for (t.first(); !t.eof(); t.next()) seen << t.memo("LEIRAS").left(9);
        return seen;
    };
    writeAll(path, newDbf);
    writeAll(dir.file("Album.dbt"), newDbt);
    EXPECT_EQ(memos(), (QStringList{"memó: ket", "memó: hár"}));
    QByteArray plainDbt = newDbt;
    plainDbt.replace(24, 8, QByteArray(8, '\0'));
    writeAll(dir.file("Album.dbt"), plainDbt);
    EXPECT_EQ(memos(), (QStringList{"memó: ket", "memó: hár"}));
    QByteArray plainDbf = newDbf;
    plainDbf.replace(24, 4, QByteArray(4, '\0'));
    writeAll(path, plainDbf);
    writeAll(dir.file("Album.dbt"), newDbt);
    EXPECT_EQ(memos(), (QStringList{"memó: ket", "memó: hár"}));
}

}  // namespace
