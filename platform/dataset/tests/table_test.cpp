#include "common/cp1250.h"
#include "platform/dataset/datasource.h"
#include "platform/dataset/tests/fixture.h"
#include "platform/dbase/tableimpl.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

using lx::DataSetState;
using lx::Table;
using lx::dbase::FieldDef;
namespace t = lx::test;

namespace {

// Types: NEV text, DB integer, SULY float, OK logical.
QString typesTable(const t::TempDir& dir) {
    return t::makeTable(
        dir.file("Types.dbf"),
        {FieldDef::text("NEV", 20), FieldDef::integer("DB", 6), FieldDef::number("SULY"), FieldDef::logical("OK")},
        {{"Cecil", "3", "1,5", "T"}, {"alma", "1", "", "F"}, {"Bela", "2", "2,25", ""}});
}

struct Counter {
    int scroll = 0, post = 0, del = 0;
};

class TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.setTableName(typesTable(dir));
        table.setIndexName("NEV");
        table.setAfterScroll([this](Table&) { ++events.scroll; });
        table.setAfterPost([this](Table&) { ++events.post; });
        table.setAfterDelete([this](Table&) { ++events.del; });
        table.open();
    }
    t::TempDir dir;
    Table table;
    Counter events;
};

TEST_F(TableTest, OpensOnItsTagAndWalksInHungarianOrder) {
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_EQ(events.scroll, 1);  // opening is a move
    EXPECT_EQ(t::column(table, "NEV"), (QStringList{"alma", "Bela", "Cecil"}));
    EXPECT_EQ(table.recordCount(), 3);
}

TEST_F(TableTest, EditPostWritesAndCancelRestores) {
    table.first();
    table.edit();
    table.fieldByName("NEV").setAsString("Aladar");
    EXPECT_TRUE(table.modified());
    table.cancel();
    EXPECT_EQ(table.fieldByName("NEV").asString(), "alma");
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_EQ(events.post, 0);

    table.edit();
    table.fieldByName("DB").setAsString(" 42 ");
    ASSERT_TRUE(table.post());
    EXPECT_EQ(events.post, 1);
    // A second opener sees the posted value in the file.
    lx::dbase::Table other;
    other.open(table.tableName());
    ASSERT_TRUE(other.locate("NEV", "alma"));
    EXPECT_EQ(other.asInteger("DB").value_or(-1), 42);
}

TEST_F(TableTest, MovesPostChangedRecordsAndDropUnchangedNewOnes) {
    table.first();
    table.edit();
    table.fieldByName("DB").setAsInteger(7);
    table.next();  // implicit post
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_EQ(events.post, 1);
    ASSERT_TRUE(table.locate("NEV", "alma"));
    EXPECT_EQ(table.fieldByName("DB").asInteger(), 7);

    table.append();  // nothing typed: dropped by the move
    table.first();
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_EQ(events.post, 1);
}

TEST_F(TableTest, BeforePostMayChangeFieldsOrCancel) {
    table.setBeforePost([](Table& tb) {
        auto f = tb.fieldByName("NEV");
        if (f.asString().isEmpty()) return false;
        f.setAsString(f.asString().toUpper());
        return true;
    });
    table.append();
    table.fieldByName("DB").setAsInteger(9);
    EXPECT_FALSE(table.post());
    EXPECT_EQ(table.state(), DataSetState::Insert);
    table.fieldByName("NEV").setAsString("dora");
    EXPECT_TRUE(table.post());
    EXPECT_EQ(table.fieldByName("NEV").asString(), "DORA");
    EXPECT_EQ(table.recordCount(), 4);
}

TEST_F(TableTest, BeforeDeleteMayRefuseSilently) {
    bool allow = false;
    table.setBeforeDelete([&](Table&) { return allow; });
    table.first();
    EXPECT_FALSE(table.deleteRecord());
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_EQ(events.del, 0);
    allow = true;
    const int scrolls = events.scroll;
    EXPECT_TRUE(table.deleteRecord());
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_EQ(events.del, 1);
    EXPECT_EQ(events.scroll, scrolls + 1);
    EXPECT_EQ(table.fieldByName("NEV").asString(), "Bela");
}

TEST_F(TableTest, SearchesMoveAndFireScrollOnlyWhenFound) {
    const int before = events.scroll;
    EXPECT_FALSE(table.findKey("Zoltan"));
    EXPECT_FALSE(table.locate("NEV", "nincs"));
    EXPECT_EQ(events.scroll, before);
    EXPECT_TRUE(table.findKey("Bela"));
    EXPECT_EQ(table.fieldByName("DB").asInteger(), 2);
    EXPECT_TRUE(table.findNearest("C"));
    EXPECT_EQ(table.fieldByName("NEV").asString(), "Cecil");
    EXPECT_TRUE(table.locate("NEV", "ALMA", true));
    EXPECT_EQ(events.scroll, before + 3);

    const lx::Bookmark mark = table.bookmark();
    table.last();
    EXPECT_TRUE(table.gotoBookmark(mark));
    EXPECT_EQ(table.fieldByName("NEV").asString(), "alma");
}

TEST_F(TableTest, FilterLimitsRecordsAndRefusedTextKeepsThePrevious) {
    table.setFilter("DB >= 2");
    table.setFiltered(true);
    EXPECT_EQ(t::column(table, "NEV"), (QStringList{"Bela", "Cecil"}));
    EXPECT_THROW(table.setFilter("DB >>> 2"), lx::dbase::DbError);
    EXPECT_EQ(table.filter(), "DB >= 2");
    EXPECT_EQ(table.recordCount(), 2);

    table.setFilter("NEV = 'ALMA'");
    EXPECT_EQ(table.recordCount(), 0);
    table.setFilterCaseInsensitive(true);
    EXPECT_EQ(table.recordCount(), 1);
    // An empty text with filtering on lets every record through; a new text applies at once.
    table.setFilter("");
    EXPECT_EQ(table.recordCount(), 3);
    table.setFilter("DB = 3");
    EXPECT_EQ(table.recordCount(), 1);
    table.setFiltered(false);
    EXPECT_EQ(table.recordCount(), 3);
}

TEST_F(TableTest, TextToNumberConversionNamesTheField) {
    table.first();
    table.edit();
    struct Case {
        const char* field;
        const char* text;
        bool ok;
        const char* stored;
    };
    const Case cases[] = {
        {"SULY", "12,5", true, "12,5"},  {"SULY", " 3 ", true, "3"},      {"SULY", "", true, ""},
        {"SULY", "1.5", false, nullptr}, {"SULY", "abc", false, nullptr}, {"SULY", ",", false, nullptr},
        {"DB", "12", true, "12"},        {"DB", "1,5", false, nullptr},   {"DB", "x1", false, nullptr},
        {"OK", "True", true, "True"},    {"OK", "nope", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- '" + c.text + "'");
        auto f = table.fieldByName(c.field);
        if (c.ok) {
            f.setAsString(c.text);
            EXPECT_EQ(f.asString(), c.stored);
        } else {
            try {
                f.setAsString(c.text);
                ADD_FAILURE() << "no conversion error";
            } catch (const lx::ConversionError& e) {
                EXPECT_EQ(e.field(), c.field);
                EXPECT_TRUE(e.message().contains(c.field));
            }
        }
    }
}

TEST_F(TableTest, SettingFieldsWhileBrowsingIsRefused) {
    EXPECT_THROW(table.fieldByName("NEV").setAsString("x"), lx::dbase::DbError);
    EXPECT_THROW(table.fieldByName("NINCS"), lx::dbase::DbError);
}

TEST_F(TableTest, DisabledControlsAreNotToldButReReadAfterwards) {
    lx::DataSource ds(&table);
    int changes = 0;
    QObject::connect(&ds, &lx::DataSource::dataChange, [&](const QString&) { ++changes; });
    table.disableControls();
    const int scrolls = events.scroll;
    t::column(table, "NEV");
    EXPECT_EQ(changes, 0);
    EXPECT_GT(events.scroll, scrolls);  // events still run during the walk
    table.enableControls();
    EXPECT_EQ(changes, 1);
}

TEST(TableState, ClosedTableRefusesMovesAndKeepsBinding) {
    t::TempDir dir;
    Table table;
    EXPECT_THROW(table.open(), lx::dbase::DbError);  // no file bound
    table.setTableName(typesTable(dir));
    EXPECT_THROW(table.first(), lx::dbase::DbError);
    table.setFilter("DB = 1");
    table.setFiltered(true);
    table.open();
    EXPECT_EQ(table.recordCount(), 1);
    EXPECT_THROW(table.setTableName(dir.file("other.dbf")), lx::dbase::DbError);
    table.close();
    EXPECT_EQ(table.state(), DataSetState::Inactive);
}

// ---- master-detail -----------------------------------------------------------------------------

class MasterDetailTest : public ::testing::Test {
protected:
    void SetUp() override {
        master.setTableName(
            t::makeTable(dir.file("Foto.dbf"), {FieldDef::text("CIM", 60)}, {{"Nyar"}, {"Osz"}, {"Tel"}}));
        master.setIndexName("CIM");
        detail.setTableName(t::makeTable(dir.file("Foto_kszo.dbf"),
                                         {FieldDef::text("CIM", 60), FieldDef::text("KSZO", 30)},
                                         {{"Nyar", "strand"}, {"Tel", "ho"}, {"Nyar", "nap"}, {"", "arva"}}));
        detail.setIndexName("CIM");
        detail.setMasterSource(&masterSource);
        detail.setMasterFields("CIM");
        detail.setAfterScroll([this](Table&) { ++detailScrolls; });
        master.open();
        detail.open();
    }
    QStringList keywords() {
        QStringList k = t::column(detail, "KSZO");
        k.sort();
        return k;
    }
    t::TempDir dir;
    Table master;
    lx::DataSource masterSource{&master};
    Table detail;
    int detailScrolls = 0;
};

TEST_F(MasterDetailTest, DetailFollowsEveryMasterMove) {
    EXPECT_EQ(keywords(), (QStringList{"nap", "strand"}));
    const int before = detailScrolls;
    master.next();
    EXPECT_GT(detailScrolls, before);
    EXPECT_TRUE(keywords().isEmpty());
    EXPECT_TRUE(detail.isEmpty());
    EXPECT_EQ(detail.recordCount(), 0);
    master.last();
    EXPECT_EQ(keywords(), (QStringList{"ho"}));
    EXPECT_TRUE(master.findKey("Nyar"));
    EXPECT_EQ(detail.recordCount(), 2);
}

// Another program saves the detail table anew over the open one: a refresh shows the new file's
// rows, still only those of the current master, and a post goes into the new file.
TEST_F(MasterDetailTest, ARefreshShowsTheDetailTableAnotherProgramPutInItsPlace) {
    const QString path = detail.tableName();
    const QString saved = t::makeTable(dir.file("uj.dbf"), {FieldDef::text("CIM", 60), FieldDef::text("KSZO", 30)},
                                       {{"Tel", "ho"}, {"Nyar", "homok"}, {"Nyar", "strand"}});
    ASSERT_EQ(::rename(QFile::encodeName(saved).constData(), QFile::encodeName(path).constData()), 0);
    detail.refresh();
    EXPECT_EQ(keywords(), (QStringList{"homok", "strand"}));
    detail.insert();
    detail.fieldByName("KSZO").setAsString("nap");
    ASSERT_TRUE(detail.post());
    master.last();
    EXPECT_EQ(keywords(), (QStringList{"ho"}));
    detail.close();
    lx::dbase::Table onDisk;
    onDisk.open(path);
    QStringList all;
    for (onDisk.first(); !onDisk.eof(); onDisk.next()) all << onDisk.asString("KSZO");
    EXPECT_EQ(all, (QStringList{"ho", "homok", "strand", "nap"}));
}

TEST_F(MasterDetailTest, InsertedDetailTakesTheMasterKey) {
    master.last();  // Tel
    detail.insert();
    detail.fieldByName("KSZO").setAsString("jeg");
    ASSERT_TRUE(detail.post());
    EXPECT_EQ(keywords(), (QStringList{"ho", "jeg"}));
    master.first();
    EXPECT_EQ(keywords(), (QStringList{"nap", "strand"}));
}

TEST_F(MasterDetailTest, EmptyOrClosedMasterShowsNoDetailRows) {
    // The orphan row with an empty title must not appear when the master has no record.
    master.setFilter("CIM = 'nincs ilyen'");
    master.setFiltered(true);
    EXPECT_TRUE(master.isEmpty());
    EXPECT_TRUE(detail.isEmpty());
    EXPECT_TRUE(detail.eof());
    bool atEnd = false;
    EXPECT_TRUE(detail.fetchBookmarks(0, 10, &atEnd).isEmpty());
    master.setFiltered(false);
    EXPECT_EQ(keywords(), (QStringList{"nap", "strand"}));
    master.close();
    EXPECT_TRUE(detail.isEmpty());
}

TEST_F(MasterDetailTest, PendingDetailEditIsPostedWhenTheMasterMoves) {
    detail.first();
    detail.edit();
    detail.fieldByName("KSZO").setAsString("tenger");
    master.next();
    EXPECT_EQ(detail.state(), DataSetState::Browse);
    master.first();
    const QStringList k = keywords();
    EXPECT_EQ(k.size(), 2);
    EXPECT_TRUE(k.contains("tenger"));
}

}  // namespace

namespace {

TEST_F(TableTest, DirectFileLayerWorkIsTakenOverByResync) {
    lx::DataSource ds(&table);
    int changes = 0;
    QObject::connect(&ds, &lx::DataSource::dataChange, [&](const QString&) { ++changes; });
    table.first();
    table.deleteRecord();  // alma
    EXPECT_EQ(table.recordCount(), 2);
    // Restoring deleted records goes through the file layer's cursor.
    auto& e = table.engine();
    e.setShowDeleted(true);
    ASSERT_TRUE(e.locate("NEV", "alma"));
    e.recall();
    e.setShowDeleted(false);
    const int before = changes;
    table.resync();
    EXPECT_GT(changes, before);
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_EQ(table.fieldByName("NEV").asString(), "alma");
    EXPECT_FALSE(table.eof());
}

}  // namespace

namespace {

TEST_F(TableTest, RecordPostedOutOfTheFilterLeavesTheView) {
    table.setFilter("DB >= 2");
    table.setFiltered(true);
    table.first();  // Bela 2
    table.edit();
    table.fieldByName("DB").setAsInteger(0);
    ASSERT_TRUE(table.post());
    EXPECT_EQ(table.fieldByName("NEV").asString(), "Cecil");
    EXPECT_EQ(table.recordCount(), 1);
    bool atEnd = false;
    EXPECT_EQ(table.fetchBookmarks(0, 10, &atEnd).size(), 1);
    EXPECT_EQ(table.fieldByName("NEV").asString(), "Cecil");  // the walk left the cursor in place

    table.edit();  // the last one too: nothing is left
    table.fieldByName("DB").setAsInteger(0);
    ASSERT_TRUE(table.post());
    EXPECT_TRUE(table.isEmpty());
    EXPECT_TRUE(table.fieldByName("NEV").isNull());
    EXPECT_EQ(table.fieldByName("NEV").asString(), "");
}

}  // namespace

namespace {

TEST_F(MasterDetailTest, DetailFollowsAlsoWhileTheMastersControlsAreDisabled) {
    master.disableControls();
    master.last();  // Tel
    EXPECT_EQ(keywords(), (QStringList{"ho"}));
    master.enableControls();
}

}  // namespace

namespace {

TEST_F(TableTest, ScanVisibleReadsTheFilteredRecordsInOrderWithoutMovingOrEvents) {
    table.setFilter("DB >= 2");
    table.setFiltered(true);
    table.last();  // Cecil
    const int scrolls = events.scroll;
    QStringList seen;
    EXPECT_EQ(table.scanVisible({"NEV", "DB"}, [&](const QStringList& v) { seen << v.join("/"); }), 2);
    EXPECT_EQ(seen, (QStringList{"Bela/2", "Cecil/3"}));
    EXPECT_EQ(table.fieldByName("NEV").asString(), "Cecil");
    EXPECT_EQ(events.scroll, scrolls);
    table.edit();  // not browsing: nothing is read
    EXPECT_EQ(table.scanVisible({"NEV"}, [&](const QStringList&) { ADD_FAILURE(); }), 0);
    table.cancel();
}

TEST_F(TableTest, ScanVisibleSeesAnotherOpenersPostsAndDeletesAndKeepsTheCursor) {
    table.first();  // alma
    lx::dbase::Table other;
    other.open(table.tableName(), lx::dbase::OpenMode::Shared, {"NEV"});
    ASSERT_TRUE(other.findKey("Bela"));
    other.edit();
    other.setString("DB", "7");
    other.post();
    ASSERT_TRUE(other.findKey("Cecil"));
    other.deleteRecord();
    other.append();
    other.setString("NEV", "Aron");
    other.setString("DB", "5");
    other.post();
    QStringList seen;
    EXPECT_EQ(table.scanVisible({"NEV", "DB"}, [&](const QStringList& v) { seen << v.join("/"); }), 3);
    EXPECT_EQ(seen, (QStringList{"alma/1", "Aron/5", "Bela/7"}));
    EXPECT_EQ(table.fieldByName("NEV").asString(), "alma");
    // The current record deleted by the other opener: nothing is walked and the cursor stays.
    ASSERT_TRUE(other.findKey("alma"));
    other.deleteRecord();
    EXPECT_EQ(table.scanVisible({"NEV"}, [&](const QStringList&) { ADD_FAILURE(); }), 0);
    EXPECT_EQ(table.recNo(), 2u);
}

}  // namespace

namespace {

// Titles that another program wrote from UTF-8 text hold the five bytes Windows-1250 leaves
// undefined ("Á" is C3 81, "Ő" C5 90, "Ř" C5 98): each photo shows its own detail rows, and no
// others, from the tag as built, from the index file as written, and after a re-post of the photo.
TEST(MasterDetailCodec, TitlesHoldingTheUndefinedBytesShowTheirDetailRows) {
    t::TempDir dir;
    const QList<QByteArray> titles{"\xC3\x81lom", "Ara\x83",           "\xC3\x88ve",
                                   "\xC5\x90sz",  "\xC5\x98\xC3\xADm", "x\x81\x83\x88\x90\x98y"};
    std::vector<QStringList> photos, keywords;
    QList<QByteArray> plain;
    for (int i = 0; i < titles.size(); ++i) {
        // Placeholders of the same length, replaced in the files' bytes below, and the same text
        // without the undefined bytes, which the collation alone does not tell apart.
        const QString placeholder = QString(QLatin1Char(char('A' + i))).repeated(titles[i].size());
        plain << titles[i];
        for (const char b : QByteArray("\x81\x83\x88\x90\x98")) plain[i].replace(b, QByteArray());
        photos.push_back({placeholder});
        photos.push_back({lx::fromCp1250(plain[i])});
        keywords.push_back({placeholder, QStringLiteral("k%1a").arg(i)});
        keywords.push_back({lx::fromCp1250(plain[i]), QStringLiteral("p%1").arg(i)});
        keywords.push_back({placeholder, QStringLiteral("k%1b").arg(i)});
    }
    const QString fotoPath = t::makeTable(dir.file("Foto.dbf"), {FieldDef::text("CIM", 60)}, photos);
    const QString kszoPath =
        t::makeTable(dir.file("Foto_kszo.dbf"), {FieldDef::text("CIM", 60), FieldDef::text("KSZO", 30)}, keywords);
    for (const QString& path : {fotoPath, kszoPath}) {
        ASSERT_TRUE(lx::dbase::resolveTableFiles(path).mdx.isEmpty());  // tags are built from the records
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        for (int i = 0; i < titles.size(); ++i) bytes.replace(QByteArray(titles[i].size(), char('A' + i)), titles[i]);
        f.seek(0);
        f.write(bytes);
    }

    QStringList want;
    for (int i = 0; i < titles.size(); ++i) want << QStringLiteral("k%1a k%1b").arg(i) << QStringLiteral("p%1").arg(i);
    std::sort(want.begin(), want.end());

    Table master, detail;
    lx::DataSource masterSource{&master};
    master.setTableName(fotoPath);
    master.setIndexName("CIM");
    detail.setTableName(kszoPath);
    detail.setIndexName("CIM");
    detail.setMasterSource(&masterSource);
    detail.setMasterFields("CIM");
    // The keywords each photo shows, sorted by photo.
    auto shown = [&] {
        QStringList out;
        for (master.first(); !master.eof(); master.next()) {
            QStringList k = t::column(detail, "KSZO");
            k.sort();
            out << k.join(QLatin1Char(' '));
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    master.open();
    detail.open();
    EXPECT_EQ(shown(), want);

    // A re-post of each photo with its title set again from what was read keeps the link.
    for (master.first(); !master.eof(); master.next()) {
        master.edit();
        master.fieldByName("CIM").setAsString(master.fieldByName("CIM").asString());
        ASSERT_TRUE(master.post());
    }
    EXPECT_EQ(shown(), want);
    for (int i = 0; i < titles.size(); ++i) EXPECT_TRUE(master.findKey(lx::fromCp1250(titles[i]))) << i;
    detail.close();
    master.close();

    // The index files as written, then a fresh rebuild from the records.
    master.open();
    detail.open();
    EXPECT_EQ(shown(), want);
    detail.close();
    master.close();
    for (const QString& path : {fotoPath, kszoPath}) QFile::remove(lx::dbase::resolveTableFiles(path).mdx);
    master.open();
    detail.open();
    EXPECT_EQ(shown(), want);
}

}  // namespace

// ---- what other programs did to the file ---------------------------------------------------------

namespace {

// A control's end of a binding that counts what it is told.
struct CountingLink : lx::DataLink {
    int changed = 0, active = 0;
    void dataSetChanged() override { ++changed; }
    void activeChanged() override { ++active; }
};

// Another program writes `to` over `from` in the file, in place, as it is (same length, no stamp).
void editInPlace(const QString& path, const QByteArray& from, const QByteArray& to) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const qsizetype at = bytes.indexOf(from);
    ASSERT_GE(at, 0);
    ASSERT_TRUE(f.seek(at));
    ASSERT_EQ(f.write(to), to.size());
}

// Another program saves the table anew over `path` (a new file renamed over it), with `rows`.
void replaceTable(const t::TempDir& dir, const QString& path, const std::vector<QStringList>& rows) {
    const QString saved = t::makeTable(
        dir.file("uj.dbf"),
        {FieldDef::text("NEV", 20), FieldDef::integer("DB", 6), FieldDef::number("SULY"), FieldDef::logical("OK")},
        rows);
    ASSERT_EQ(::rename(QFile::encodeName(saved).constData(), QFile::encodeName(path).constData()), 0);
}

}  // namespace

// followFile looks again at the file: a table nobody changed is left as it is and its controls are
// not bothered; an edit in place, a replacement and a deletion mark of another program are read;
// a record being edited keeps what was typed.
TEST_F(TableTest, FollowingTheFileReadsWhatAnotherProgramDidAndLeavesAnEditAlone) {
    lx::DataSource source(&table);
    CountingLink link;
    link.setDataSource(&source);
    ASSERT_TRUE(table.findKey("Bela"));
    link.changed = 0;
    EXPECT_FALSE(table.followFile());
    EXPECT_EQ(link.changed, 0);

    editInPlace(table.tableName(), "Cecil", "Aaron");
    EXPECT_TRUE(table.followFile());
    EXPECT_GT(link.changed, 0);
    EXPECT_EQ(table.fieldByName("NEV").asString(), "Bela");  // the current record stays
    EXPECT_EQ(t::column(table, "NEV"), (QStringList{"Aaron", "alma", "Bela"}));

    table.first();
    table.edit();
    table.fieldByName("NEV").setAsString("Gépelt");
    replaceTable(dir, table.tableName(), {{"Dora", "4", "", ""}, {"Ede", "5", "", ""}});
    EXPECT_FALSE(table.followFile());
    EXPECT_EQ(table.state(), DataSetState::Edit);
    EXPECT_EQ(table.fieldByName("NEV").asString(), "Gépelt");
    table.cancel();
    EXPECT_TRUE(table.followFile());
    EXPECT_EQ(t::column(table, "NEV"), (QStringList{"Dora", "Ede"}));

    // dBASE's deletion mark, set by another program.
    editInPlace(table.tableName(), " Dora", "*Dora");
    EXPECT_TRUE(table.followFile());
    EXPECT_EQ(t::column(table, "NEV"), (QStringList{"Ede"}));
    EXPECT_EQ(table.recordCount(), 1);
}

// A follow that reads every record of a big table (here after another program's change of one
// record) shows the wait cursor while it reads, and takes it away after.
TEST(FollowingABigTable, ShowsTheWaitCursorWhileItReadsEveryRecord) {
    t::TempDir dir;
    std::vector<QStringList> rows;
    for (int i = 0; i < 20500; ++i) rows.push_back({QStringLiteral("Nev %1").arg(i, 5, 10, QLatin1Char('0'))});
    Table big;
    big.setTableName(t::makeTable(dir.file("Nagy.dbf"), {FieldDef::text("NEV", 20)}, rows));
    big.setIndexName("NEV");
    big.open();
    editInPlace(big.tableName(), "Nev 12345", "Aaa 12345");
    // Each part of the pass, on a thread of its own: whether the cursor is the wait cursor then.
    static std::atomic<int> parts, waiting;
    parts = waiting = 0;
    lx::dbase::detail::followPassHook = [](uint32_t, uint32_t) {
        const QCursor* c = QGuiApplication::overrideCursor();
        ++parts;
        if (c && c->shape() == Qt::WaitCursor) ++waiting;
    };
    const bool followed = big.followFile();
    lx::dbase::detail::followPassHook = nullptr;
    EXPECT_TRUE(followed);
    EXPECT_GT(parts, 0);
    EXPECT_EQ(waiting, parts);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(t::column(big, "NEV").first(), "Aaa 12345");
}

// A write refused because another program replaced the table file: the table is opened again from
// its path, the refusal says so, what was typed is dropped (not written anywhere), and the next
// write goes into the new file. A file deleted without a new one is only refused; a new file that
// cannot be opened closes the table, and the refusal says why.
TEST_F(TableTest, AWriteRefusedOverAReplacedFileReadsTheNewOneAndSaysSo) {
    const struct {
        const char* name;
        std::function<void(Table&)> write;
    } writes[] = {
        {"edit",
         [](Table& tb) {
             tb.edit();
             tb.fieldByName("NEV").setAsString("Gépelt");
             tb.post();
         }},
        {"insert",
         [](Table& tb) {
             tb.append();
             tb.fieldByName("NEV").setAsString("Gépelt");
             tb.post();
         }},
        {"move after typing",
         [](Table& tb) {
             tb.edit();
             tb.fieldByName("NEV").setAsString("Gépelt");
             tb.next();
         }},
        {"delete", [](Table& tb) { tb.deleteRecord(); }},
        {"text of records", [](Table& tb) { tb.setTextOfRecords({tb.recNo()}, "NEV", "Gépelt"); }},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        t::TempDir d;
        Table tb;
        tb.setTableName(typesTable(d));
        tb.setIndexName("NEV");
        tb.open();
        lx::DataSource source(&tb);
        CountingLink link;
        link.setDataSource(&source);
        ASSERT_TRUE(tb.findKey("Bela"));
        replaceTable(d, tb.tableName(), {{"Bela", "7", "", ""}, {"Zoltan", "8", "", ""}});
        link.changed = 0;
        try {
            w.write(tb);
            ADD_FAILURE() << "written into a replaced file";
        } catch (const lx::dbase::DbError& e) {
            EXPECT_EQ(e.code(), lx::dbase::DbCode::Replaced);
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("Types: a táblát egy másik program lecserélte vagy törölte, a változás nem íródott ki")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().endsWith(lx::readAgainText())) << e.message().toStdString();
        }
        EXPECT_EQ(tb.state(), DataSetState::Browse);
        EXPECT_GT(link.changed, 0);
        EXPECT_EQ(t::column(tb, "NEV"), (QStringList{"Bela", "Zoltan"}));
        EXPECT_EQ(t::column(tb, "DB"), (QStringList{"7", "8"}));
        tb.first();
        tb.edit();
        tb.fieldByName("NEV").setAsString("Aladar");
        ASSERT_TRUE(tb.post());
        tb.close();
        lx::dbase::Table onDisk;
        onDisk.open(d.file("Types.dbf"));
        QStringList all;
        for (onDisk.first(); !onDisk.eof(); onDisk.next()) all << onDisk.asString("NEV");
        EXPECT_EQ(all, (QStringList{"Aladar", "Zoltan"}));
    }

    // Deleted, nothing in its place: refused as it is; the table stays on what it read.
    ASSERT_TRUE(table.findKey("Bela"));
    ASSERT_TRUE(QFile::remove(table.tableName()));
    try {
        table.deleteRecord();
        ADD_FAILURE() << "deleted from a removed file";
    } catch (const lx::dbase::DbError& e) {
        EXPECT_EQ(e.code(), lx::dbase::DbCode::Replaced);
        EXPECT_FALSE(e.message().contains(lx::readAgainText())) << e.message().toStdString();
    }
    EXPECT_EQ(t::column(table, "NEV"), (QStringList{"alma", "Bela", "Cecil"}));

    // A new file that is no table: the table is closed, and its controls are told.
    lx::DataSource source(&table);
    CountingLink link;
    link.setDataSource(&source);
    t::TempDir junk;
    QFile bad(junk.file("bad.dbf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("nem tábla");
    bad.close();
    ASSERT_EQ(::rename(QFile::encodeName(bad.fileName()).constData(), QFile::encodeName(table.tableName()).constData()),
              0);
    table.first();
    table.edit();
    table.fieldByName("NEV").setAsString("Gépelt");
    try {
        table.post();
        ADD_FAILURE() << "written into a replaced file";
    } catch (const lx::dbase::DbError& e) {
        EXPECT_EQ(e.code(), lx::dbase::DbCode::Replaced);
        EXPECT_TRUE(e.message().contains(QStringLiteral("A tábla nem nyitható meg újra: ")))
            << e.message().toStdString();
    }
    EXPECT_EQ(table.state(), DataSetState::Inactive);
    EXPECT_FALSE(table.active());
    EXPECT_GT(link.active, 0);
}

// A table closed because another program's new file was refused is not closed for good: while the
// file at its path is refused, every follow looks at it again silently and every use says that the
// table is closed and why; once the file fits again, the next follow opens it and its controls read it.
TEST_F(TableTest, ATableClosedForARefusedFileOpensAgainOnceItsFileFits) {
    lx::DataSource source(&table);
    CountingLink link;
    link.setDataSource(&source);
    const auto saveJunk = [&] {
        t::TempDir junk;
        t::writeFile(junk.file("bad.dbf"), "nem tábla");
        ASSERT_EQ(::rename(QFile::encodeName(junk.file("bad.dbf")).constData(),
                           QFile::encodeName(table.tableName()).constData()),
                  0);
    };
    saveJunk();
    QString refusal;
    try {
        table.followFile();
        ADD_FAILURE() << "a file that is no table was taken";
    } catch (const lx::dbase::DbError& e) {
        refusal = e.message();
    }
    EXPECT_FALSE(table.active());
    EXPECT_GT(link.active, 0);
    ASSERT_FALSE(table.closedBecause().isEmpty());
    EXPECT_TRUE(table.closedBecause().startsWith(QStringLiteral("Types: sérült vagy nem dBASE tábla")))
        << table.closedBecause().toStdString();
    const QString closed = QStringLiteral("Types: a tábla le van zárva, mert ") + table.closedBecause().mid(7)
                           + QStringLiteral(". A tábla újra megnyílik, amint a fájlja ismét megfelelő lesz !!!");
    EXPECT_EQ(refusal, closed);

    // Every use names the refusal, never "nincs megnyitva".
    const std::pair<const char*, std::function<void()>> uses[] = {
        {"move", [&] { table.first(); }},        {"count", [&] { table.recordCount(); }},
        {"new record", [&] { table.append(); }}, {"field", [&] { table.fieldByName("NEV"); }},
        {"refresh", [&] { table.refresh(); }},
    };
    for (const auto& [what, use] : uses) {
        try {
            use();
            ADD_FAILURE() << what << " worked on a closed table";
        } catch (const lx::dbase::DbError& e) {
            EXPECT_EQ(e.message(), closed) << what;
        }
    }

    // Still refused: the follow stays silent and the table closed.
    link.active = 0;
    EXPECT_FALSE(table.followFile());
    EXPECT_FALSE(table.active());
    EXPECT_EQ(link.active, 0);

    // A table file again: the follow opens it on its tag, and the controls are told.
    replaceTable(dir, table.tableName(), {{"Dora", "4", "", ""}, {"Ede", "5", "", ""}});
    EXPECT_TRUE(table.followFile());
    EXPECT_TRUE(table.active());
    EXPECT_GT(link.active, 0);
    EXPECT_TRUE(table.closedBecause().isEmpty());
    EXPECT_EQ(t::column(table, "NEV"), (QStringList{"Dora", "Ede"}));
    EXPECT_FALSE(table.followFile());

    // Bound to another file meanwhile, a closed table is not the refused one any more.
    saveJunk();
    EXPECT_THROW(table.followFile(), lx::dbase::DbError);
    table.setTableName(dir.file("Types.dbf"));
    EXPECT_TRUE(table.closedBecause().isEmpty());
    EXPECT_FALSE(table.followFile());
    EXPECT_FALSE(table.active());
}
