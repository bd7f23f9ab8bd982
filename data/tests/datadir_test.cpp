/*
 * Makes data directories in temporary folders with makeDataDirectory or the lumidex-mkdata tool
 * and reads them back. The expected tables and fields come from the catalogue in data/schema.h and
 * the expected row counts from the shipped lists, so both follow a change there. Several tests
 * make a directory, alter it, run makeDataDirectory again and compare the report's created and
 * kept lists with the files on disk. The others check the reference lists, their parser, the
 * tool's exit codes and whether a foreign dBASE reader can read the tables.
 */
#include <gtest/gtest.h>

#include "common/cp1250.h"
#include "data/album.h"
#include "data/datadir.h"
#include "data/schema.h"
#include "platform/dbase/dberror.h"
#include "platform/dbase/structure.h"
#include "platform/dbase/table.h"
#include "tests/support/testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSet>

#include <stdexcept>

namespace {

// Path, size, time and content hash of every file under a folder.
QMap<QString, QString> snapshot(const QString& dir) {
    // Keyed by relative path, so two snapshots are equal only when the same files exist with the
    // same values; an added, removed or renamed file makes them differ.
    QMap<QString, QString> r;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        const QFileInfo fi(p);
        // The modification time is part of the value, so a file rewritten with the same bytes
        // still counts as changed.
        r.insert(QDir(dir).relativeFilePath(p),
                 QString::number(fi.size()) + "/" + QString::number(fi.lastModified().toMSecsSinceEpoch()) + "/"
                     + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
    }
    return r;
}

// Data rows of a shipped list: its lines that are not blank, less the header. "h\na\nb\n" splits
// into four pieces, three of them not blank, which gives 2. A list that cannot be opened fails the
// test and yields -1, which no record count equals.
int csvRows(const QString& name) {
    QFile f(QStringLiteral(LUMIDEX_REFERENCE_DIR "/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    int lines = 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.trimmed().isEmpty()) ++lines;
    return lines - 1;  // header
}

// dir() is a folder inside the temporary one that does not exist yet, so the code under test has
// to create it. Each test gets its own fixture object and with it its own folder.
class DataDirTest : public ::testing::Test {
protected:
    lx::test::TempDir tmp;
    QString dir() const { return tmp.path() + "/catalog"; }
};

}  // namespace

TEST_F(DataDirTest, FreshDirectoryHoldsEveryTableTemplateAndReferenceRow) {
    const lx::data::DataDirReport report = lx::data::makeDataDirectory(dir());
    EXPECT_TRUE(report.kept.isEmpty());

    for (const lx::data::TableSchema* s : lx::data::fixedTables()) {
        SCOPED_TRACE(s->fileName.toStdString());
        // Spelled as the data module names it, so the exact-spelling path works too.
        ASSERT_TRUE(QFileInfo::exists(dir() + "/" + s->fileName));
        lx::dbase::Table t;
        t.open(dir() + "/" + s->fileName, lx::dbase::OpenMode::Shared, s->tags);
        // Must stop the test when the counts differ, since the loop below indexes both lists with
        // the same i.
        ASSERT_EQ(t.fields().size(), s->fields.size());
        for (int i = 0; i < s->fields.size(); ++i) {
            EXPECT_EQ(t.fields()[i].name, s->fields[i].name);
            EXPECT_EQ(t.fields()[i].type, s->fields[i].type);
            EXPECT_EQ(t.fields()[i].width, s->fields[i].width);
        }
        // Reference tables come filled; their counts are compared with the lists further down.
        if (!s->reference) {
            EXPECT_EQ(t.recordCount(), 0);
        }
        // Compares two truth values, so a memo file beside a table without blob fields fails just
        // as a missing one does. Either letter case of the extension is accepted.
        EXPECT_EQ(QFileInfo::exists(dir() + "/" + QFileInfo(s->fileName).completeBaseName() + ".DBT")
                      || QFileInfo::exists(dir() + "/" + QFileInfo(s->fileName).completeBaseName() + ".dbt"),
                  s->hasBlobs());
    }
    // The fixed number guards the loop below, which would pass on an empty or shortened list.
    EXPECT_EQ(lx::data::albumTemplateDataFiles().size(), 19);
    for (const QString& name : lx::data::albumTemplateDataFiles())
        EXPECT_TRUE(QFileInfo::exists(dir() + "/Base_tbl/" + name)) << name.toStdString();
    {
        // The photo template's index file names its four tags: a table opened without asking for
        // any gets them from the file.
        lx::dbase::Table foto;
        foto.open(dir() + "/Base_tbl/Foto.DBF");
        EXPECT_EQ(foto.tagNames(), (QStringList{"CIM", "TIP", "TEMA", "ESEMENY"}));
    }

    // Reference tables hold exactly the shipped lists.
    const struct {
        const char* file;
        const char* csv;
    } refs[] = {{"Irsz.DBF", "irsz.csv"}, {"Orsz.dbf", "orszag.csv"}, {"Nevn.DBF", "nevnap.csv"}};
    for (const auto& r : refs) {
        lx::dbase::Table t;
        t.open(dir() + "/" + r.file);
        EXPECT_EQ(t.recordCount(), csvRows(r.csv)) << r.file;
    }
    // Accented text survives the code page; lookups by tag work on the shipped rows.
    lx::dbase::Table irsz;
    irsz.open(dir() + "/Irsz.DBF", lx::dbase::OpenMode::Shared, {"IRSZ", "TELEP"});
    irsz.selectTag("TELEP");
    // The letter ő exists in Windows-1250 but not in Latin-1, so this lookup also fails if the
    // wrong code page was used for the rows or the index.
    ASSERT_TRUE(irsz.findKey("Győr"));
    EXPECT_EQ(irsz.asString("TELK"), "96");
    lx::dbase::Table orsz;
    orsz.open(dir() + "/Orsz.dbf", lx::dbase::OpenMode::Shared, {"MEGNEV", "KOD"});
    orsz.selectTag("KOD");
    ASSERT_TRUE(orsz.findKey("HUN"));
    EXPECT_EQ(orsz.asString("MEGNEV"), "Magyarország");
    EXPECT_EQ(orsz.asString("JEL"), "H");
    lx::dbase::Table nevn;
    nevn.open(dir() + "/Nevn.DBF", lx::dbase::OpenMode::Shared, {"DAT"});
    // No selectTag here: DAT is the only tag asked for, and the search uses it at once.
    ASSERT_TRUE(nevn.findKey("12.08"));
    EXPECT_EQ(nevn.asString("NEV"), "Mária");

    // Nothing is left of the scratch work.
    EXPECT_TRUE(QDir(dir()).entryList({".mkdata-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

// The tables are Windows-1250: every line of every file of the reference folder must be stored as
// it is written, not with a '?' in place of a letter the code page lacks.
TEST(ReferenceLists, EveryShippedLineFitsWindows1250) {
    const QStringList files = QDir(QStringLiteral(LUMIDEX_REFERENCE_DIR)).entryList(QDir::Files, QDir::Name);
    // Without a file known to be there, a wrong or empty folder would give the loop nothing to
    // check and the test would pass.
    EXPECT_TRUE(files.contains("orszag.csv"));
    for (const QString& name : files) {
        QFile f(QStringLiteral(LUMIDEX_REFERENCE_DIR "/") + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lx::cp1250Holds(lines[i]))
                << name.toStdString() << ":" << i + 1 << ": " << lines[i].toStdString();
    }
}

TEST_F(DataDirTest, PhotoTemplateKeepsALongSourcePathWhole) {
    // The folder and file name of a source photo (EFHELY, EFNEV) are 254 characters wide in the
    // template every album is copied from, so a deep Linux path is stored whole.
    lx::data::makeDataDirectory(dir());
    const QString foto = dir() + "/Base_tbl/Foto.DBF";
    QString folder = "/media/fotós/Külső_lemez";
    while (folder.size() < 254) folder += "/Nyári_túra_árvíztűrő";
    // The start has 24 characters and each added part 21, so eleven rounds give 24 + 231 = 255 and
    // the cut leaves 254, exactly the field's width. The accented letters take one byte each in
    // Windows-1250 but two in UTF-8, so a width counted in UTF-8 bytes would cut the path short.
    folder = folder.left(254);
    // 250 letters and the four of ".jpg" fill the 254 characters exactly; losing even one would
    // damage the extension.
    const QString name = QString(250, QLatin1Char('k')) + ".jpg";
    {
        lx::dbase::Table t;
        t.open(foto, lx::dbase::OpenMode::Exclusive);
        for (const char* field : {"EFHELY", "EFNEV"}) {
            const int i = t.fieldIndex(field);
            ASSERT_GE(i, 0) << field;
            EXPECT_EQ(t.fields()[i].width, 254) << field;
        }
        t.append();
        t.setString("EFHELY", folder);
        t.setString("EFNEV", name);
        t.post();
        t.close();
    }
    // A second Table object opened after the first is closed, so the values come from the file and
    // not from the first one's record buffer.
    lx::dbase::Table t;
    t.open(foto);
    ASSERT_EQ(t.recordCount(), 1);
    t.first();
    EXPECT_EQ(t.asString("EFHELY").toStdString(), folder.toStdString());
    EXPECT_EQ(t.asString("EFNEV").toStdString(), name.toStdString());
}

TEST_F(DataDirTest, SecondRunChangesNothingAndKeepsUserData) {
    lx::data::makeDataDirectory(dir());
    {
        lx::dbase::Table t;
        t.open(dir() + "/T_Tip.dbf");
        t.append();
        t.setString("TIP", "Portré");
        t.post();
    }
    // A table spelled in another letter case counts as present.
    ASSERT_TRUE(QFile::rename(dir() + "/T_Tema.dbf", dir() + "/t_tema.DBF"));
    // Taken after the new row and the renaming, so the comparison at the end proves that both
    // survive the second run.
    const auto before = snapshot(dir());

    const lx::data::DataDirReport second = lx::data::makeDataDirectory(dir());
    EXPECT_TRUE(second.created.isEmpty()) << second.created.join(", ").toStdString();
    // kept has one entry for each table, whereas created names single files, with a memo or index
    // file listed beside its .DBF.
    EXPECT_EQ(second.kept.size(), lx::data::kFixedTableCount + lx::data::kAlbumTableCount);
    EXPECT_EQ(snapshot(dir()), before);
}

TEST_F(DataDirTest, MissingTablesAreAddedBesideExistingOnes) {
    lx::data::makeDataDirectory(dir());
    lx::dbase::deleteTable(dir() + "/Album.dbf");
    lx::dbase::deleteTable(dir() + "/Base_tbl/Foto.DBF");
    const lx::data::DataDirReport r = lx::data::makeDataDirectory(dir());
    EXPECT_TRUE(r.created.contains("Album.dbf"));
    EXPECT_TRUE(r.created.contains("Base_tbl/Foto.DBF"));
    EXPECT_TRUE(r.created.contains("Base_tbl/Foto.DBT"));
    // Two tables were deleted, hence 2 less; their memo and index files do not change this count.
    EXPECT_EQ(r.kept.size(), lx::data::kFixedTableCount + lx::data::kAlbumTableCount - 2);
}

// An index file left behind by a table whose .DBF is gone belongs to no table: the table made in its
// place gets its own index file instead, whatever the letter case of the one left behind.
TEST_F(DataDirTest, IndexFileLeftWithoutItsTableIsReplaced) {
    lx::data::makeDataDirectory(dir());
    ASSERT_TRUE(QFile::remove(dir() + "/Irsz.DBF"));
    {
        // The name is right but the content is no index, so reusing the file because it exists
        // would break the lookup at the end of the test.
        QFile stale(dir() + "/Irsz.MDX");
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
        stale.write("not an index of this table");
    }
    ASSERT_TRUE(QFile::remove(dir() + "/T_Tip.dbf"));
    // The second case: a valid index file, left under another spelling than the one the new
    // table's index gets.
    ASSERT_TRUE(QFile::rename(dir() + "/T_Tip.MDX", dir() + "/t_tip.mdx"));

    const lx::data::DataDirReport r = lx::data::makeDataDirectory(dir());
    // Compared as sets, so the order in which the files are made does not matter.
    EXPECT_EQ(QSet<QString>(r.created.begin(), r.created.end()),
              (QSet<QString>{"Irsz.DBF", "Irsz.MDX", "T_Tip.dbf", "T_Tip.MDX"}));
    // Name filters of QDir ignore letter case by default, so a t_tip.mdx still lying there would
    // show up as a fifth entry. The sorting does heed case, which puts T_Tip.MDX before T_Tip.dbf.
    EXPECT_EQ(QDir(dir()).entryList({"irsz.*", "t_tip.*"}, QDir::Files, QDir::Name),
              (QStringList{"Irsz.DBF", "Irsz.MDX", "T_Tip.MDX", "T_Tip.dbf"}));
    lx::dbase::Table t;
    t.open(dir() + "/Irsz.DBF");
    EXPECT_EQ(t.recordCount(), csvRows("irsz.csv"));
    // The table was opened without naming tags, so TELEP has to come from the index file just
    // made.
    t.selectTag("TELEP");
    EXPECT_TRUE(t.findKey("Eger"));
}

TEST(ReferenceList, MalformedListsAreRefusedWithTheirLine) {
    // Mixed line ends, a blank line and an empty last field in one list: the blank line gives no
    // row, and "3;" gives two fields, the second empty.
    const lx::data::ReferenceList ok = lx::data::parseReferenceList("x.csv", "A;B\r\n1;2\n\n3;\n");
    EXPECT_EQ(ok.header, QStringList({"A", "B"}));
    ASSERT_EQ(ok.rows.size(), 2);
    EXPECT_EQ(ok.rows[1], QStringList({"3", ""}));
    try {
        lx::data::parseReferenceList("x.csv", "A;B\n1;2\n1;2;3\n");
        FAIL() << "a row with too many fields was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
    }
    EXPECT_THROW(lx::data::parseReferenceList("x.csv", ""), std::runtime_error);
}

TEST_F(DataDirTest, ToolMakesTheDirectoryAndRefusesBadArguments) {
    QProcess p;
    p.start(lx::test::builtFile(LUMIDEX_MKDATA_EXE), {dir()});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir() + "/Hinapl.DBF"));

    // The same QProcess is started again, which works only once the previous run has ended; that
    // is why each waitForFinished is asserted. Exit code 2 stands for wrong arguments, 1 for a
    // directory that could not be made.
    p.start(lx::test::builtFile(LUMIDEX_MKDATA_EXE), {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 2);

    // A file where the folder should be is an error, not a crash.
    QFile blocker(tmp.path() + "/notadir");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    p.start(lx::test::builtFile(LUMIDEX_MKDATA_EXE), {tmp.path() + "/notadir"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_FALSE(p.readAllStandardError().isEmpty());
}

TEST_F(DataDirTest, AnotherDbaseReaderReadsTheShippedTables) {
    lx::data::makeDataDirectory(dir());
    // dbfread (a third-party reader) must read every table with its fields and records.
    const QString script = QStringLiteral(R"(
import sys, os, dbfread
d = sys.argv[1]
for folder in (d, os.path.join(d, 'Base_tbl')):
    for name in sorted(os.listdir(folder)):
        if name.lower().endswith('.dbf'):
            t = dbfread.DBF(os.path.join(folder, name), encoding='cp1250', char_decode_errors='strict')
            rows = list(t)
            print(os.path.relpath(os.path.join(folder, name), d), len(t.field_names), len(rows))
t = dbfread.DBF(os.path.join(d, 'Irsz.DBF'), encoding='cp1250')
print('first', next(iter(t))['TELEP'])
)");
    // The script prints a line with path, field count and row count for each table, then "first"
    // and the place name of the first Irsz record. Strict decoding raises an error on a byte that
    // Windows-1250 does not define, which ends the script with a non-zero exit code.
    QProcess p;
    // Debian's interpreter carries python3-dbfread; a python3 earlier on PATH may not.
    const QString python = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    p.start(python, {"-c", script, dir()});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QMap<QString, QPair<int, int>> seen;
    QString first;
    // The lines are split at spaces, so a table's path must not contain one. The place name may,
    // which is why the rest of its line is joined again.
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(' ');
        if (parts[0] == "first")
            first = parts.mid(1).join(' ');
        else
            seen.insert(parts[0], {parts[1].toInt(), parts[2].toInt()});
    }
    EXPECT_EQ(seen.size(), lx::data::kFixedTableCount + lx::data::kAlbumTableCount);
    for (const lx::data::TableSchema& s : lx::data::catalogTables()) {
        const QString rel = s.kind == lx::data::TableKind::Fixed ? s.fileName : "Base_tbl/" + s.templateName;
        // Asserted before the lookup, because operator[] on this map would quietly insert an entry
        // of zeros for a missing table.
        ASSERT_TRUE(seen.contains(rel)) << rel.toStdString();
        EXPECT_EQ(seen[rel].first, s.fields.size()) << rel.toStdString();
    }
    EXPECT_EQ(seen["Irsz.DBF"].second, csvRows("irsz.csv"));
    EXPECT_EQ(seen["Orsz.dbf"].second, csvRows("orszag.csv"));
    EXPECT_EQ(seen["Nevn.DBF"].second, csvRows("nevnap.csv"));
    // dbfread goes through the records in file order and uses no index, so this checks the first
    // stored row of Irsz and not the first by a tag.
    EXPECT_EQ(first, "Budapest");
}
