// Table files: creation, file operations, damaged files, grouped counts, reading by other tools.

#include "platform/dbase/groupcount.h"
#include "platform/dbase/table.h"
#include "platform/dbase/tests/dbase_test_util.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>

using namespace lx::dbase;
using namespace lx::dbase::test;

namespace {

// Builds small dBase tables in temporary folders and checks them from outside the Table class: as
// raw header bytes, as folder listings, through counting functions that take only a path, and
// through a Python reader. Tests of refusals first make a good table, then change its bytes, its
// permissions or the code page stated for it, and expect a DbError. Where a table is altered or
// handed to another reader, it is usually closed first, so that the files on disk are complete.
// Byte offsets used for the damage follow the layout that the first test pins down.
TEST(DbaseFiles, CreateWritesTheAgreedLayout) {
    lx::test::TempDir dir;
    const QString p = dir.file("Hinapl.DBF");
    createTable(p, TableStructure{{FieldDef::text("DAT", 10), FieldDef::text("TIME", 5), FieldDef::memo("LEIR"),
                                   FieldDef::logical("OK")}});
    const QByteArray h = readAll(p);
    // 32 bytes of fixed header, four field descriptors of 32 bytes, the 0x0D that ends the list
    // and the 0x1A end mark: 162 bytes with no record yet.
    ASSERT_EQ(h.size(), 32 + 4 * 32 + 1 + 1);
    EXPECT_EQ(uchar(h[0]), 0x8B);   // memo fields present
    EXPECT_EQ(uchar(h[28]), 0);     // no index file
    EXPECT_EQ(uchar(h[29]), 0xC8);  // Windows-1250
    EXPECT_EQ(uchar(h[32 + 4 * 32]), 0x0D);
    EXPECT_EQ(uchar(h[h.size() - 1]), 0x1A);
    // The record length is stored low byte first. It counts one deletion flag, 10 and 5 for the
    // texts, 10 for the memo's block number and 1 for the logical, 27 in total.
    EXPECT_EQ(uchar(h[10]) | (uchar(h[11]) << 8), 1 + 10 + 5 + 10 + 1);
    EXPECT_TRUE(QFileInfo::exists(dir.file("Hinapl.DBT")));
    // Even with no memo stored, the memo file holds its header block, so the first memo goes to
    // block 1.
    EXPECT_EQ(readAll(dir.file("Hinapl.DBT")).size(), 512);

    const QString plain = dir.file("T_Tip.dbf");
    createTable(plain, TableStructure{{FieldDef::text("TIP", 30)}});
    EXPECT_EQ(uchar(readAll(plain)[0]), 0x03);
    EXPECT_FALSE(QFileInfo::exists(dir.file("T_Tip.dbt")));

    EXPECT_THROW(createTable(plain, TableStructure{{FieldDef::text("TIP", 30)}}), DbError);  // exists
    // Each structure breaks one rule: no fields, width 0, width over 254, two names equal but for
    // letter case, a 12-character name, a letter outside ASCII, a number 21 wide.
    const TableStructure bad[] = {
        {},
        {{FieldDef::text("TIP", 0)}},
        {{FieldDef::text("TIP", 255)}},
        {{FieldDef::text("TIP", 5), FieldDef::text("tip", 5)}},
        {{FieldDef::text("TOOLONGNAME1", 5)}},
        {{FieldDef::text("ÁR", 5)}},
        {{FieldDef::integer("N", 21)}},
    };
    for (const auto& s : bad) EXPECT_THROW(createTable(dir.file("bad.dbf"), s), DbError);
    // A refused structure must leave no file behind. Otherwise the later cases could throw merely
    // because bad.dbf exists, as in the check before the list.
    EXPECT_FALSE(QFileInfo::exists(dir.file("bad.dbf")));
}

TEST(DbaseFiles, FilesResolveWithoutLetterCaseAndTravelTogether) {
    lx::test::TempDir dir;
    createTable(dir.file("T_Kamera.DBF"), TableStructure{{FieldDef::text("NEV", 20), FieldDef::memo("LEIRAS")}});
    // The content is not a real index. Only the name matters here: copy, rename and delete have to
    // take the file along with its table.
    writeAll(dir.file("T_Kamera.MDX"), "index");
    {
        Table t;
        t.open(dir.file("t_kamera.dbf"));
        // The path reported is the name as it stands on disk, not the spelling passed to open.
        EXPECT_EQ(QFileInfo(t.path()).fileName(), "T_Kamera.DBF");
        t.append();
        t.setString("NEV", "Nikon D70");
        t.setMemo("LEIRAS", "leírás");
        t.post();
    }
    // The source is given in capitals and without an extension. Companion files take the letter
    // case of the target's extension: .dbf gives .dbt and .mdx here, .DBF gives .DBT and .MDX in
    // the rename below.
    copyTable(dir.file("T_KAMERA"), dir.file("Masolat.dbf"));
    renameTable(dir.file("T_Kamera.DBF"), dir.file("Uj_Nev.DBF"));
    EXPECT_FALSE(tableExists(dir.file("T_Kamera.DBF")));
    EXPECT_TRUE(QFileInfo::exists(dir.file("Uj_Nev.DBT")));
    EXPECT_TRUE(QFileInfo::exists(dir.file("Uj_Nev.MDX")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("T_Kamera.DBT")));
    // The second name differs in case from the copy's Masolat.dbf, so the look-up is tried on
    // copied files too.
    for (const char* name : {"Uj_Nev.DBF", "masolat.DBF"}) {
        Table t;
        t.open(dir.file(name));
        EXPECT_EQ(t.asString("NEV"), "Nikon D70");
        EXPECT_EQ(t.memo("LEIRAS"), "leírás");
    }
    EXPECT_THROW(renameTable(dir.file("Uj_Nev.DBF"), dir.file("Masolat.dbf")), DbError);  // target exists
    deleteTable(dir.file("UJ_NEV.dbf"));
    // Deleting took the renamed table's memo and index files as well; the three files of the copy
    // are untouched.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"Masolat.dbf", "Masolat.dbt", "Masolat.mdx"}));
    EXPECT_THROW(deleteTable(dir.file("Uj_Nev.DBF")), DbError);
    Table t;
    try {
        t.open(dir.file("Nincs.dbf"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), DbCode::NoSuchTable);
    }
    EXPECT_THROW(t.open("relative/Masolat.dbf"), DbError);
}

// Builds a valid two-record table with a memo and returns its bytes, for damaging.
QByteArray sampleTable(const lx::test::TempDir& dir, QByteArray* dbt = nullptr) {
    const QString p = dir.file("minta.dbf");
    createTable(p, TableStructure{{FieldDef::text("NEV", 10), FieldDef::memo("LEIR"), FieldDef::picture("KEP")}}, true);
    Table t;
    t.open(p);
    // Record 1 gets NEV "0" and record 2 gets "1", each with its own memo chain; KEP stays blank.
    // With 512-byte blocks the chains start at offsets 512 and 1024 of the memo file, which the
    // memo damage test relies on.
    for (int i = 0; i < 2; ++i) {
        t.append();
        t.setString("NEV", QString::number(i));
        t.setMemo("LEIR", "memo");
        t.post();
    }
    t.close();
    if (dbt) *dbt = readAll(dir.file("minta.dbt"));
    return readAll(p);
}

TEST(DbaseFiles, DamagedFilesGiveDatabaseErrors) {
    lx::test::TempDir dir;
    // The undamaged minta.dbt stays in the folder, so a refusal below comes from the .dbf and not
    // from a missing memo file.
    const QByteArray good = sampleTable(dir);
    struct Damage {
        const char* what;
        std::function<QByteArray(QByteArray)> apply;
    };
    const Damage cases[] = {
        {"empty file", [](QByteArray) { return QByteArray(); }},
        {"short header", [](QByteArray b) { return b.left(20); }},
        {"foreign version byte",
         [](QByteArray b) {
             b[0] = char(0x30);
             return b;
         }},
        {"field list past the end",
         [](QByteArray b) {
             // With three fields the 0x0D end mark is at offset 32 + 96 = 128. Overwriting it
             // makes the field list run on into the records.
             b[32 + 3 * 32] = 'X';
             return b;
         }},
        {"header length past the file",
         [](QByteArray b) {
             // Bytes 8 and 9 hold the header length, low byte first, so this claims 0x7FFF = 32767
             // bytes.
             b[8] = char(0xFF);
             b[9] = char(0x7F);
             return b;
         }},
        {"record count larger than the file",
         [](QByteArray b) {
             // The three low bytes of the count at offset 4 become 0xFFFFFF, which claims 16777215
             // records where the file has two.
             b[4] = char(0xFF);
             b[5] = char(0xFF);
             b[6] = char(0xFF);
             return b;
         }},
        {"record length not the fields' sum",
         [](QByteArray b) {
             // The fields need 1 + 10 + 10 + 10 = 31 bytes; the header now says 32.
             b[10] = char(b[10] + 1);
             return b;
         }},
        {"unknown field type",
         [](QByteArray b) {
             // The type letter is byte 11 of a field descriptor, and the first descriptor starts
             // at offset 32. The width changed in the next case is byte 16.
             b[32 + 11] = 'Q';
             return b;
         }},
        {"zero field width",
         [](QByteArray b) {
             b[32 + 16] = 0;
             return b;
         }},
        {"a text file", [](QByteArray) { return QByteArray("NEV;LEIR\r\nalma;körte\r\n").repeated(20); }},
    };
    for (const Damage& d : cases) {
        writeAll(dir.file("minta.dbf"), d.apply(good));
        Table t;
        try {
            t.open(dir.file("minta.dbf"));
            ADD_FAILURE() << "opened: " << d.what;
        } catch (const DbError& e) {
            // The message has to begin with the table's name, so that a user with several tables
            // can tell which one is damaged.
            EXPECT_TRUE(e.message().startsWith("minta")) << d.what << ": " << e.message().toStdString();
        }
        // The counting functions are given a path instead of an open table, so they must refuse
        // the same damage.
        EXPECT_THROW(groupCounts(dir.file("minta.dbf"), "NEV"), DbError) << d.what;
    }
}

TEST(DbaseFiles, DamagedMemoChainsFailOnlyThatField) {
    lx::test::TempDir dir;
    QByteArray dbt;
    QByteArray dbf = sampleTable(dir, &dbt);
    // For this table the header takes 32 + 96 + 1 = 129 bytes and a record 31. Record data starts
    // right after the header, and each record begins with its deletion flag.
    const int hl = uchar(dbf[8]) | (uchar(dbf[9]) << 8);
    const int rl = uchar(dbf[10]) | (uchar(dbf[11]) << 8);
    // Record 1: memo block far past the end; record 2: a picture pointing at the memo text.
    dbf.replace(hl + 1 + 10, 10, "    999999");
    // Within a record, LEIR starts at 1 + 10 and KEP at 1 + 20. In record 2 that copies the ten
    // bytes at offset 171 to offset 181, so both fields name the same block.
    dbf.replace(hl + rl + 1 + 20, 10, dbf.mid(hl + rl + 1 + 10, 10));
    writeAll(dir.file("minta.dbf"), dbf);
    Table t;
    t.open(dir.file("minta.dbf"));
    EXPECT_EQ(t.asString("NEV"), "0");
    // The damaged reference is found only when the memo is read. Opening the table, reading NEV
    // and moving to the next record still work.
    EXPECT_THROW(t.memo("LEIR"), DbError);
    t.next();
    EXPECT_EQ(t.memo("LEIR"), "memo");
    EXPECT_THROW(t.picture("KEP"), DbError);  // not a BMP
    // A broken chain header and a length past the end of the memo file.
    QByteArray broken = dbt;
    broken[1024] = 'x';  // the chain of record 2
    writeAll(dir.file("minta.dbt"), broken);
    // The memo file was replaced under the open table, and this same memo was read well a moment
    // ago, so the error shows that the field is read from the file again.
    EXPECT_THROW(t.memo("LEIR"), DbError);
    broken = dbt;
    // The chain's length is a four-byte number at its offset 4, low byte first. 0x7F in its third
    // byte adds 0x7F0000 = 8323072, far more than the file holds. Starting again from the good
    // bytes keeps this the only damage.
    broken[1024 + 6] = char(0x7F);
    writeAll(dir.file("minta.dbt"), broken);
    EXPECT_THROW(t.memo("LEIR"), DbError);
}

TEST(DbaseFiles, GroupedCountsReadTheFileWhateverTheFilter) {
    lx::test::TempDir dir;
    const QString p = dir.file("0042_Foto.DBF");
    createTable(p, TableStructure{{FieldDef::text("TIP", 20), FieldDef::integer("AR", 7),
                                   FieldDef::text("TAROLDAT", 10), FieldDef::logical("MAKRO")}});
    Table t;
    t.open(p);
    struct R {
        const char* tip;
        const char* ar;
        const char* dat;
        const char* makro;
    };
    // The rows include a blank in each column, and a last row that would change several counts if
    // deletion were ignored.
    for (const R& r :
         {R{"tájkép", "100", "2024.01.05", "T"}, R{"Portré", "0", "2024.02.01", "F"}, R{"tájkép", "", "2023.12.31", ""},
          R{"", "250", "2024.01.31", "T"}, R{"állat", "100", "", "T"}, R{"törölt", "100", "2024.01.10", "F"}}) {
        t.append();
        t.setString("TIP", r.tip);
        t.setString("AR", r.ar);
        t.setString("TAROLDAT", r.dat);
        t.setString("MAKRO", r.makro);
        t.post();
    }
    // After post the table still stands on the record just added, so this deletes "törölt".
    t.deleteRecord();  // the last one
    // Through the table only "Portré" is now visible; the counts below must still take in the
    // other records.
    t.setFilter("TIP = 'Portré'");
    t.setFiltered(true);

    auto rows = [](const QList<GroupCount>& g) {
        QStringList out;
        for (const auto& r : g) out << QStringLiteral("%1=%2").arg(r.value).arg(r.count);
        return out;
    };
    // Blank values form no group and the deleted row is left out. The order is alphabetical for
    // Hungarian: by character codes "Portré" would come before "állat".
    EXPECT_EQ(rows(groupCounts(p, "TIP")), (QStringList{"állat=1", "Portré=1", "tájkép=2"}));
    // The blank AR is not counted as 0, and the deleted row's 100 is missing from the 100 group.
    EXPECT_EQ(rows(groupCounts(p, "AR")), (QStringList{"0=1", "100=2", "250=1"}));
    EXPECT_EQ(rows(groupCounts(p, "MAKRO")), (QStringList{"False=1", "True=3"}));
    EXPECT_EQ(distinctCount(p, "TIP"), 3);
    // Both ends belong to the range: 2024.01.05 and 2024.01.31 count. The deleted 2024.01.10 does
    // not, nor does the blank date.
    EXPECT_EQ(countBetween(p, "TAROLDAT", "2024.01.01", "2024.01.31"), 2);
    EXPECT_EQ(countBetween(p, "AR", "0", "100"), 3);
    EXPECT_EQ(countBetween(p, "AR", 101.0, 1000.0), 1);
    EXPECT_THROW(countBetween(p, "AR", "a", "b"), DbError);
    EXPECT_THROW(groupCounts(p, "NINCS"), DbError);
}

// A table whose file or folder cannot be written still opens and reads; every write (post of a new
// or a changed record, delete, empty) is refused with that reason, never as a bare system error.
TEST(DbaseFiles, ATableThatCannotBeWrittenRefusesWritesSayingWhy) {
    struct Case {
        const char* what;
        QFile::Permissions folder;
        QFile::Permissions files;
        const char* reason;
    };
    const auto r = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto w = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    const auto x = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    // In the first case the files are read-only in a writable folder; in the second the files
    // could be written but the folder could not. The reason reported must tell the two apart.
    const Case cases[] = {
        {"file", r | w | x, r, "a fájl nem írható"},
        {"folder", r | x, r | w, "a könyvtára nem írható"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lx::test::TempDir dir;
        const QString p = dir.file("Config.DBF");
        createTable(p, albumStructure());
        {
            Table t;
            t.open(p);
            addRows(t, {{"első", 1, true}});
        }
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::setPermissions(dir.file(f), c.files));
        ASSERT_TRUE(QFile::setPermissions(dir.path(), c.folder));
        // Permission bits do not hold back root, so the table is used through asOrdinaryUser. What
        // happened comes back as one string, the record names first and then one outcome per
        // write, and is checked outside.
        const QString seen = lx::test::asOrdinaryUser([&] {
            QStringList out;
            Table t;
            try {
                t.open(p);
                out << names(t).join(u',');
            } catch (const DbError& e) {
                // A failed open returns a single part, so the size check below stops the test and
                // prints this message.
                return QStringLiteral("open: ") + e.message();
            }
            // The four writes run on the same open table, so each also shows that the refusal
            // before it left the table usable.
            const std::function<void()> writes[] = {
                [&] {
                    t.append();
                    t.setString("NEV", "új");
                    t.post();
                },
                [&] {
                    t.first();
                    t.edit();
                    t.setMemo("LEIRAS", "más");
                    t.post();
                },
                [&] {
                    t.first();
                    t.deleteRecord();
                },
                [&] { t.empty(); },
            };
            for (const auto& write : writes) out << writeOutcome(t, write);
            return out.join(u'|');
        });
        // The folder must be writable again before its files can be removed and before the table
        // is opened for the last check.
        QFile::setPermissions(dir.path(), r | w | x);
        const QStringList parts = seen.split(u'|');
        ASSERT_EQ(parts.size(), 5) << seen.toStdString();
        EXPECT_EQ(parts[0].toStdString(), "első");
        const QString refusal = QStringLiteral("Config: a tábla csak olvasható: ") + QString::fromUtf8(c.reason);
        for (int i = 1; i < parts.size(); ++i) EXPECT_EQ(parts[i].toStdString(), refusal.toStdString()) << i;
        Table t;
        t.open(p);
        // The refused append, delete and empty have left the list of records as it was.
        EXPECT_EQ(names(t), QStringList{QStringLiteral("első")});
    }
}

TEST(DbaseFiles, DbfreadReadsWhatWeWrite) {
    // A non-zero exit code means that the interpreter or the module is not available, which skips
    // the test instead of failing it.
    if (QProcess::execute("/usr/bin/python3", {"-c", "import dbfread"}) != 0)
        GTEST_SKIP() << "python3-dbfread is not installed";
    lx::test::TempDir dir;
    const QString p = dir.file("Album.dbf");
    createTable(p, albumStructure());
    Table t;
    t.open(p);
    t.append();
    t.setString("NEV", "Nyári képek – Őrség");
    t.setInteger("FOTOKSZ", 12);
    t.setFloat("AR", 99.5);
    t.setBool("OK", true);
    t.setMemo("LEIRAS", "Első sor\r\nMásodik: őű");
    t.post();
    // dbfread leaves deleted records out when iterating, so the expected output is one line. A
    // wrongly written deletion flag would print a second.
    t.append();
    t.setString("NEV", "törölt");
    t.post();
    t.deleteRecord();
    t.close();
    QProcess py;
    // With encoding=None dbfread picks the encoding from the language driver byte in the header,
    // so the accented letters also test that byte.
    py.start("/usr/bin/python3", {"-c",
                                  "import sys, dbfread\n"
                                  "for r in dbfread.DBF(sys.argv[1], encoding=None):\n"
                                  "    print(repr([r['NEV'], r['FOTOKSZ'], r['AR'], r['OK'], r['LEIRAS']]))\n",
                                  p});
    ASSERT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    // Python's repr prints the memo's line break as the characters \r\n, hence the doubled
    // backslashes here; trimmed() drops the newline added by print.
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(),
              QStringLiteral("['Nyári képek – Őrség', 12, 99.5, True, 'Első sor\\r\\nMásodik: őű']"));
}

// A table in another code page than Windows-1250 is refused at open, whatever the language driver
// byte or the .cpg file beside it says, and nothing is written to it; no code page stated, or
// Windows-1250 stated either way, reads as always.
TEST(DbaseFiles, OnlyATableInWindows1250IsOpened) {
    struct Case {
        uchar languageDriver;
        const char* cpgName;  // none: no code page file
        QByteArray cpg;
        QString refusal;  // empty: accepted
    };
    const QString other = QStringLiteral("Cimtar: a tábla kódlapja nem Windows-1250, hanem ");
    const QByteArray bom = "\xEF\xBB\xBF";  // UTF-8's byte-order mark
    // One statement of another code page is enough for a refusal, even if the other says
    // Windows-1250; a blank .cpg states nothing. QByteArrayLiteral keeps the NUL bytes that a
    // plain string conversion would stop at. In the last case 39 X, a control byte and "YZ" make
    // 42 characters; the cut at 40 leaves the X's and one '?'.
    const Case cases[] = {
        {0x64, nullptr, {}, other + "CP852 (nyelvi meghajtó: 0x64)"},
        {0x5A, nullptr, {}, other + "ismeretlen kódlap (nyelvi meghajtó: 0x5a)"},
        {0x00, "Cimtar.cpg", "UTF-8\n", other + "UTF-8 (a .cpg fájl szerint)"},
        {0xC8, "CIMTAR.CPG", "UTF-8", other + "UTF-8 (a .cpg fájl szerint)"},
        {0x64, "Cimtar.cpg", "1250", other + "CP852 (nyelvi meghajtó: 0x64)"},
        {0x00, nullptr, {}, {}},
        {0xC8, "Cimtar.cpg", "1250", {}},
        {0x00, "cimtar.Cpg", " ANSI 1250\r\n", {}},
        {0x00, "Cimtar.cpg", "windows-1250", {}},
        {0xC8, "Cimtar.cpg", "CP1250", {}},
        {0x00, "Cimtar.cpg", " \n", {}},
        // A byte-order mark before the name and NUL or blank bytes after it are no part of it.
        {0x00, "Cimtar.cpg", bom + "1250", {}},
        {0xC8, "Cimtar.cpg", QByteArrayLiteral("cp1250\0\0\0\0"), {}},
        {0x00, "Cimtar.cpg", bom + QByteArrayLiteral("ANSI 1250 \r\n\0\0 \0"), {}},
        {0x00, "Cimtar.cpg", bom + QByteArrayLiteral("UTF-8\0\0"), other + "UTF-8 (a .cpg fájl szerint)"},
        {0x00, "Cimtar.cpg", QByteArray(1, '\0') + "1250", other + "?1250 (a .cpg fájl szerint)"},
        // The name is quoted as printable text only, at most 40 characters of it.
        {0x00, "Cimtar.cpg", QByteArrayLiteral("KOI8\x1B[2J\tR\x7F\0x\xC5\x91"),
         other + "KOI8?[2J?R??x?? (a .cpg fájl szerint)"},
        {0x00, "Cimtar.cpg", QByteArray(39, 'X') + "\x01YZ", other + QString(39, u'X') + "? (a .cpg fájl szerint)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("0x%1 %2").arg(c.languageDriver, 2, 16).arg(QString::fromLatin1(c.cpg)).toStdString());
        lx::test::TempDir dir;
        const QString dbf = dir.file("Cimtar.dbf");
        createIndexedTable(dbf, 3);
        {
            Table t;
            t.open(dbf);
            // Record 2 gets letters whose bytes depend on the code page, so a wrong decoding would
            // show in the comparison below.
            t.gotoBookmark(2);
            t.edit();
            t.setString("NEV", QStringLiteral("Őri Árpád"));
            t.post();
        }
        QByteArray bytes = readAll(dbf);
        bytes[29] = char(c.languageDriver);
        writeAll(dbf, bytes);
        if (c.cpgName) writeAll(dir.file(c.cpgName), c.cpg);
        // The snapshot is taken after the header byte and the .cpg file are in place, so later
        // differences can come only from the open attempts.
        const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        QList<QByteArray> before;
        for (const QString& f : files) before << readAll(dir.file(f));

        for (const OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
            Table t;
            try {
                t.open(dbf, mode);
                t.gotoBookmark(2);
                EXPECT_EQ(t.asString("NEV"), QStringLiteral("Őri Árpád"));
                // Reached only if the open succeeded, so a case that should be refused fails here.
                // An accepted case that throws fails in the handler, where its message is compared
                // with an empty text.
                EXPECT_TRUE(c.refusal.isEmpty());
                t.edit();
                t.setString("AZONOSITO", QStringLiteral("ő"));
                t.post();
            } catch (const DbError& e) {
                EXPECT_EQ(e.message(), c.refusal);
                EXPECT_EQ(e.code(), DbCode::CodePage);
                EXPECT_FALSE(t.isOpen());
            }
        }
        if (!c.refusal.isEmpty()) {
            // Neither open mode may leave an extra file beside a refused table or change a byte of
            // those present.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), files);
            for (int i = 0; i < files.size(); ++i)
                EXPECT_EQ(readAll(dir.file(files[i])), before[i]) << files[i].toStdString();
        }
    }
}

}  // namespace
