/*
 * Exercises the data module on real table files: opening the fixed tables, binding albums in turn,
 * and the message boxes and signals that result. One data directory is built for the suite; each
 * fixture test works on its own copy, to which albums 0042 and 0007 are added before the module is
 * created. Message boxes are scripted, and Qt signals are gathered in lists for comparison. The
 * read-only tests form a second suite, which a fixture test starts on a tree that cannot be
 * written. The last test changes a table file behind the open module and compares its answers with
 * a fresh open.
 */
#include <gtest/gtest.h>

#include "data/album.h"
#include "data/datadir.h"
#include "data/datamodule.h"
#include "data/schema.h"
#include "platform/dbase/dberror.h"
#include "platform/dbase/structure.h"
#include "platform/dbase/table.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>

using lx::data::TDataModule2;

namespace {

// One row for an album's photo table. The texts are UTF-8 literals, so the accented ones go
// through QString::fromUtf8 before they are stored.
struct Photo {
    const char* cim;
    const char* fotoaz;
    const char* tip;
};

// A data directory with two albums: 0042 (three photos with categories) and 0007 (one photo).
class DataModuleTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. Afterwards pristine serves only as a source
    // for copying, so nothing one test writes can reach the next.
    static void SetUpTestSuite() {
        pristine = new lx::test::TempDir;
        lx::data::makeDataDirectory(pristine->path());
    }
    static void TearDownTestSuite() {
        delete pristine;
        pristine = nullptr;
    }

    // Copies files and descends into subfolders, creating the target folder first because
    // QFile::copy makes no directories. The ASSERT needs a void function and leaves only the
    // current level of the recursion when a copy fails.
    static void copyTree(const QString& from, const QString& to) {
        QDir().mkpath(to);
        for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (fi.isDir())
                copyTree(fi.absoluteFilePath(), to + "/" + fi.fileName());
            else
                ASSERT_TRUE(QFile::copy(fi.absoluteFilePath(), to + "/" + fi.fileName()));
        }
    }

    void SetUp() override {
        // Set before the helpers run, since makeAlbum and addDetails build their paths from dir.
        dir = tmp.path();
        copyTree(pristine->path(), dir);
        // Two photos share the type Tájkép, which the filter test counts on, and Cseresznye gets
        // no category below, so one photo has an empty detail set.
        makeAlbum(
            "0042",
            {{"Alma", "0000001", "Tájkép"}, {"Barack", "0000002", "Portré"}, {"Cseresznye", "0000003", "Tájkép"}});
        addDetails("0042", "kateg", "KAT", {{"Alma", "Gyümölcs"}, {"Alma", "Piros"}, {"Barack", "Nyár"}});
        makeAlbum("0007", {{"Dió", "0000009", "Tájkép"}});
        addDetails("0007", "kateg", "KAT", {{"Dió", "Ősz"}});
    }

    // Creates the album's table files, then fills the photo table through the dbase layer rather
    // than the data module, so the rows exist before a module opens them.
    void makeAlbum(const QString& id, const std::vector<Photo>& photos) {
        lx::data::createAlbumTables(dir, id);
        lx::dbase::Table t;
        t.open(dir + "/" + id + "_Foto.DBF");
        for (const Photo& p : photos) {
            t.append();
            t.setString("CIM", QString::fromUtf8(p.cim));
            t.setString("FOTOAZ", p.fotoaz);
            t.setString("TIP", QString::fromUtf8(p.tip));
            t.post();
        }
    }

    // Appends rows to one detail table, for example 0042_Foto_kateg.DBF for id 0042 and table
    // kateg. CIM repeats the photo's title and is what ties a row to its photo; a title may occur
    // more than once, as Alma does with two categories.
    void addDetails(const QString& id, const QString& table, const QString& field,
                    const std::vector<std::pair<const char*, const char*>>& rows) {
        lx::dbase::Table t;
        t.open(dir + "/" + id + "_Foto_" + table + ".DBF");
        for (const auto& r : rows) {
            t.append();
            t.setString("CIM", QString::fromUtf8(r.first));
            t.setString(field, QString::fromUtf8(r.second));
            t.post();
        }
    }

    // The panel callback is attached after construction, so panel holds only texts set later. It
    // captures the fixture, so the module must not outlive it; the tests keep the module in a
    // local pointer.
    std::unique_ptr<TDataModule2> makeModule() {
        auto m = std::make_unique<TDataModule2>(dir);
        m->state().setAlbumPanel = [this](const QString& s) { panel = s; };
        return m;
    }

    // Collects a field over the rows the table currently shows, so index order, filter and master
    // link all have their effect. It moves the cursor and leaves it at the end: call first()
    // before relying on a position.
    static QStringList values(lx::Table* t, const QString& field) {
        QStringList r;
        for (t->first(); !t->eof(); t->next()) r << t->fieldByName(field).asString();
        return r;
    }

    static lx::test::TempDir* pristine;
    lx::test::TempDir tmp;
    QString dir;
    QString panel;
};

lx::test::TempDir* DataModuleTest::pristine = nullptr;

}  // namespace

TEST_F(DataModuleTest, TagsOrderByTheSchemaExpressionsAlsoWithoutIndexFiles) {
    // The table layer knows no tag of the catalogue: DATTIME and GYARTOPTIP order by the
    // expressions of the schema, which the data module hands over, not by the index files.
    for (const char* f : {"Hinapl.MDX", "T_Szuro.MDX"}) ASSERT_TRUE(QFile::remove(dir + "/" + f)) << f;
    auto m = makeModule();
    lx::Table* h = m->tbl_Hinaplo;
    EXPECT_EQ(h->indexName(), "DATTIME");
    // Appended out of order on purpose: by date and then time the rows are 05.01 09:15 (a), 05.01
    // 17:30 (c) and 05.02 08:00 (b). Ordering by date alone would not settle a against c.
    for (const auto& [dat, time, szov] : {std::array<const char*, 3>{"2024.05.02", "08:00", "b"},
                                          {"2024.05.01", "17:30", "c"},
                                          {"2024.05.01", "09:15", "a"}}) {
        h->append();
        h->fieldByName("DAT").setAsString(dat);
        h->fieldByName("TIME").setAsString(time);
        h->fieldByName("SZOV").setAsString(szov);
        h->post();
    }
    EXPECT_EQ(values(h, "SZOV"), (QStringList{"a", "c", "b"}));
    lx::Table* f = m->tbl_T_Szuro;
    for (const auto& [gyarto, tip] : {std::array<const char*, 2>{"Hoya", "UV"}, {"B+W", "Pol"}, {"Hoya", "ND8"}}) {
        f->append();
        f->fieldByName("GYARTO").setAsString(gyarto);
        f->fieldByName("TIP").setAsString(tip);
        f->post();
    }
    // Maker comes first and type second: B+W with Pol, then Hoya with ND8 before Hoya with UV. By
    // type alone ND8 would lead.
    EXPECT_EQ(values(f, "TIP"), (QStringList{"Pol", "ND8", "UV"}));
    // Another tag and back: the expression stays the schema's.
    h->setIndexName("SZOV");
    h->setIndexName("DATTIME");
    EXPECT_EQ(values(h, "SZOV"), (QStringList{"a", "c", "b"}));
}

TEST_F(DataModuleTest, OpensTheFixedTablesWithTheirTagsAndLeavesTheAlbumSetClosed) {
    auto m = makeModule();
    // The constructor publishes the module through the global DataModule2, and the check after the
    // reset below shows that destruction clears it again.
    EXPECT_EQ(DataModule2, m.get());
    // Goes through the schema list instead of naming tables, so a table added to the schema is
    // checked here too: it must be open, on its design tag, and attached to its data source.
    for (const lx::data::TableSchema* s : lx::data::fixedTables()) {
        lx::Table* t = m->table(s->component);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->active()) << s->component.toStdString();
        EXPECT_EQ(t->indexName(), s->designTag()) << s->component.toStdString();
        EXPECT_EQ(m->dataSource(s->dataSource())->dataSet(), t);
    }
    EXPECT_EQ(m->tbl_Irsz->recordCount(), 3571);
    for (lx::Table* t : m->albumTableSet()) {
        EXPECT_FALSE(t->active());
        // An empty table name marks an album table as unbound; it gets a file name only when an
        // album is switched to.
        EXPECT_TRUE(t->tableName().isEmpty());
    }
    // The master link exists before an album is bound, so binding has only to supply the files.
    EXPECT_EQ(m->tbl_Foto_kateg->masterSource(), m->dsr_Foto);
    EXPECT_EQ(m->tbl_Foto_kateg->masterFields(), "CIM");
    m.reset();
    EXPECT_EQ(DataModule2, nullptr);
}

TEST_F(DataModuleTest, FixedTablesAreFoundWhateverTheLetterCaseOfTheirFiles) {
    // The table and its memo file are renamed together, as they belong to one table. The renamed
    // names differ from the schema's in letter case only.
    ASSERT_TRUE(QFile::rename(dir + "/T_Kamera.DBF", dir + "/t_kamera.dbf"));
    ASSERT_TRUE(QFile::rename(dir + "/T_Kamera.DBT", dir + "/t_kamera.dbt"));
    ASSERT_TRUE(QFile::rename(dir + "/Orsz.dbf", dir + "/ORSZ.DBF"));
    auto m = makeModule();
    EXPECT_TRUE(m->tbl_T_Kamera->active());
    // The row count shows that the renamed file itself was opened, not an empty table made in its
    // place.
    EXPECT_EQ(m->tbl_Orsz->recordCount(), 249);
    m->tbl_T_Kamera->append();
    m->tbl_T_Kamera->fieldByName("NEV").setAsString("X1");
    m->tbl_T_Kamera->fieldByName("LEIRAS").setAsString("leírás");
    ASSERT_TRUE(m->tbl_T_Kamera->post());
    EXPECT_FALSE(QFileInfo::exists(dir + "/T_Kamera.DBF"));  // no second table beside the first
}

TEST_F(DataModuleTest, AMissingFixedTableStopsTheCreation) {
    lx::dbase::deleteTable(dir + "/Config.DBF");
    // The exception leaves the constructor, so no module object exists afterwards and the global
    // pointer must not be left pointing at one.
    EXPECT_THROW(TDataModule2 m(dir), lx::dbase::DbError);
    EXPECT_EQ(DataModule2, nullptr);
}

// Another program that keeps a table file locked whole (a spreadsheet with the table open) does not
// stop the start: the module opens every table after a short wait and reads the locked one, whose
// index file is missing and cannot be written meanwhile.
TEST_F(DataModuleTest, ATableLockedByAnotherProgramDoesNotStopTheStart) {
    ASSERT_TRUE(QFile::remove(dir + "/Config.MDX"));
    QFile config(dir + "/Config.DBF");
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    // Taken before the lock is set, to be compared with the file's bytes after the start: opening
    // a locked table must not change it.
    const QByteArray before = config.readAll();
    lx::test::ForeignLock lock(dir + "/Config.DBF");
    ASSERT_TRUE(lock.held());
    std::unique_ptr<TDataModule2> m;
    // Far longer than the few seconds the engine waits for a lock.
    EXPECT_TRUE(lock.endsWithin(std::chrono::seconds(60), [&] { m = makeModule(); }));
    // The module is assigned inside the timed call, so the pointer has to be checked before it is
    // used.
    ASSERT_TRUE(m);
    for (const lx::data::TableSchema* s : lx::data::fixedTables())
        EXPECT_TRUE(m->table(s->component)->active()) << s->component.toStdString();
    // The table is on its tag although the index file was removed, so the order does not depend on
    // that file being there.
    EXPECT_EQ(m->tbl_Config->indexName(), "A");
    EXPECT_TRUE(config.seek(0));
    EXPECT_EQ(config.readAll(), before);
    // The missing index file is not created while the table is locked.
    EXPECT_FALSE(QFileInfo::exists(dir + "/Config.MDX"));
}

TEST_F(DataModuleTest, TwoAlbumsBindInTurnAndTheDetailTablesFollowThePhoto) {
    auto m = makeModule();
    ASSERT_TRUE(m->SwitchAlbum("0042", "Nyaralás"));
    EXPECT_EQ(m->state().CurrentAlbumId, "0042");
    EXPECT_EQ(m->state().CurrentAlbumName, "Nyaralás");
    EXPECT_EQ(panel, "Album:    0042 - Nyaralás");
    // The whole set has to move to the new album together; one table still on another album's file
    // would mix the rows of two albums.
    for (lx::Table* t : m->albumTableSet()) {
        EXPECT_TRUE(t->active());
        EXPECT_TRUE(QFileInfo(t->tableName()).fileName().startsWith("0042_")) << t->tableName().toStdString();
    }
    EXPECT_EQ(m->tbl_Foto->recordCount(), 3);
    EXPECT_EQ(m->tbl_Foto->fieldByName("CIM").asString(), "Alma");
    // Only Alma's two categories are visible out of the three rows in the file, because the detail
    // table is limited to the CIM of the current photo.
    EXPECT_EQ(values(m->tbl_Foto_kateg, "KAT"), QStringList({"Gyümölcs", "Piros"}));
    // Moving the photo cursor is enough to change the detail rows. No refresh call is needed, and
    // it does not matter that values() left the detail cursor at the end.
    m->tbl_Foto->next();
    EXPECT_EQ(values(m->tbl_Foto_kateg, "KAT"), QStringList({"Nyár"}));
    m->tbl_Foto->next();
    EXPECT_TRUE(m->tbl_Foto_kateg->isEmpty());

    ASSERT_TRUE(m->SwitchAlbum("0007", "Ősz"));
    EXPECT_EQ(panel, "Album:    0007 - Ősz");
    // The count drops from 3 to 1, so the rows come from the second album's file and not from the
    // one bound before.
    EXPECT_EQ(m->tbl_Foto->recordCount(), 1);
    EXPECT_EQ(values(m->tbl_Foto_kateg, "KAT"), QStringList({"Ősz"}));

    // The same album again reopens its files and starts from the first photo.
    m->tbl_Foto->last();
    ASSERT_TRUE(m->SwitchAlbum("0007", "Ősz"));
    EXPECT_EQ(m->tbl_Foto->fieldByName("CIM").asString(), "Dió");

    // Re-binding keeps the state and panel as they are.
    panel.clear();
    // The panel text was emptied just before, so a call of the callback during the re-binding
    // would show up as a non-empty text below.
    m->RebindCurrentAlbum();
    EXPECT_TRUE(m->tbl_Foto->active());
    EXPECT_EQ(m->state().CurrentAlbumId, "0007");
    EXPECT_TRUE(panel.isEmpty());
}

TEST_F(DataModuleTest, ARowInsertedIntoADetailTableTakesTheCurrentPhotosTitle) {
    auto m = makeModule();
    ASSERT_TRUE(m->SwitchAlbum("0042", "Nyaralás"));
    m->tbl_Foto->next();  // Barack
    m->tbl_Foto_kszo->append();
    // CIM is deliberately left unset: the title has to come from the master link, as the check
    // after the post shows.
    m->tbl_Foto_kszo->fieldByName("KSZO").setAsString("napsütés");
    ASSERT_TRUE(m->tbl_Foto_kszo->post());
    EXPECT_EQ(m->tbl_Foto_kszo->fieldByName("CIM").asString(), "Barack");
    m->tbl_Foto->first();
    // The new row belongs to Barack, so it disappears while Alma is current and comes back with
    // the next move.
    EXPECT_TRUE(m->tbl_Foto_kszo->isEmpty());
    m->tbl_Foto->next();
    EXPECT_EQ(values(m->tbl_Foto_kszo, "KSZO"), QStringList({"napsütés"}));
}

TEST_F(DataModuleTest, FilterCaseOptionAndTagOfTheAlbumTablesSurviveASwitch) {
    // The third album holds the same type in two spellings, tájkép and Tájkép. Both are found only
    // if the case option survives the switch along with the filter text.
    makeAlbum("0100", {{"Egy", "0000011", "Portré"}, {"Kettő", "0000012", "tájkép"}, {"Három", "0000013", "Tájkép"}});
    auto m = makeModule();
    ASSERT_TRUE(m->SwitchAlbum("0042", "Nyaralás"));
    m->tbl_Foto->setIndexName("TIP");
    m->tbl_Foto->setFilter("TIP = 'tájkép'");
    m->tbl_Foto->setFilterCaseInsensitive(true);
    m->tbl_Foto->setFiltered(true);
    // The count respects the filter: Alma and Cseresznye match, Barack does not, so 2 of the 3
    // photos remain.
    EXPECT_EQ(m->tbl_Foto->recordCount(), 2);

    ASSERT_TRUE(m->SwitchAlbum("0100", "Emberek"));
    EXPECT_TRUE(m->tbl_Foto->filtered());
    EXPECT_TRUE(m->tbl_Foto->filterCaseInsensitive());
    EXPECT_EQ(m->tbl_Foto->filter(), "TIP = 'tájkép'");
    EXPECT_EQ(m->tbl_Foto->indexName(), "TIP");
    QStringList titles = values(m->tbl_Foto, "CIM");
    // Sorted before comparing, because the test fixes which photos pass the filter and not how the
    // two spellings of the type are ordered.
    titles.sort();
    EXPECT_EQ(titles, QStringList({"Három", "Kettő"}));
    EXPECT_EQ(m->tbl_Foto->recordCount(), 2);
    // The detail table keeps its own tag; the TIP tag chosen for the photo table does not spread
    // to the rest of the set.
    EXPECT_EQ(m->tbl_Foto_kateg->indexName(), "CIM");
}

TEST_F(DataModuleTest, AMissingDetailTableFileMakesTheSwitchFailWithNoAlbumBound) {
    // One missing file of the set is enough to make the switch fail. Album 0042 is bound first, so
    // that there is an earlier album that could be left half bound.
    lx::dbase::deleteTable(dir + "/0007_Foto_szuro.DBF");
    auto m = makeModule();
    ASSERT_TRUE(m->SwitchAlbum("0042", "Nyaralás"));
    {
        lx::test::ScriptedMessages script;
        script.expect(lx::MsgKind::Error, "");
        EXPECT_FALSE(m->SwitchAlbum("0007", "Ősz"));
    }
    // A failed switch does not go back to the album bound before: the tables that did open are
    // closed again, and the set ends with no names and no album in the state.
    for (lx::Table* t : m->albumTableSet()) {
        EXPECT_FALSE(t->active()) << t->objectName().toStdString();
        EXPECT_TRUE(t->tableName().isEmpty()) << t->objectName().toStdString();
    }
    EXPECT_TRUE(m->state().CurrentAlbumId.isEmpty());
    EXPECT_TRUE(m->state().CurrentAlbumName.isEmpty());
    EXPECT_EQ(panel, "Album: Nincs kiválasztva !");

    // A good album binds again afterwards.
    ASSERT_TRUE(m->SwitchAlbum("0042", "Nyaralás"));
    EXPECT_EQ(m->tbl_Foto->recordCount(), 3);
}

TEST_F(DataModuleTest, AnUnusableDataDirectoryLeavesTheCurrentAlbumBound) {
    auto m = makeModule();
    ASSERT_TRUE(m->SwitchAlbum("0042", "Nyaralás"));
    // Only the directory in the state changes; the open tables still stand on the real one. The
    // switch therefore fails before it touches them, unlike the missing detail file, which costs
    // the bound album.
    m->state().DataDir = tmp.path() + "/gone";
    {
        lx::test::ScriptedMessages script;
        script.expect(lx::MsgKind::Warning, "Könyvtár nem állítható be !!! -> Az album nincs kiválasztva !!!");
        EXPECT_FALSE(m->SwitchAlbum("0007", "Ősz"));
        // Exactly one box may appear, so the failed switch is not reported a second time further
        // up.
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].caption, "Figyelem");
    }
    EXPECT_EQ(m->state().CurrentAlbumId, "0042");
    EXPECT_EQ(panel, "Album:    0042 - Nyaralás");
    EXPECT_TRUE(m->tbl_Foto->active());
    EXPECT_EQ(m->tbl_Foto->recordCount(), 3);
}

TEST_F(DataModuleTest, UnbindingClosesTheSetAndClearsTheState) {
    auto m = makeModule();
    ASSERT_TRUE(m->SwitchAlbum("0042", "Nyaralás"));
    // Leaves the same state as a failed switch: closed tables, an empty album id and the panel
    // text for no selection.
    m->UnbindAlbum();
    for (lx::Table* t : m->albumTableSet()) EXPECT_FALSE(t->active());
    EXPECT_TRUE(m->state().CurrentAlbumId.isEmpty());
    EXPECT_EQ(panel, "Album: Nincs kiválasztva !");
    m->RebindCurrentAlbum();  // nothing current: nothing happens
    EXPECT_FALSE(m->tbl_Foto->active());
}

TEST_F(DataModuleTest, DeleteConfirmationAsksOnceAndNoKeepsTheRecord) {
    auto m = makeModule();
    // Three tables ask before deleting and two do not. For the latter no box is scripted, and the
    // record must go on the first call.
    const struct {
        const char* table;
        const char* field;
        bool asks;
    } cases[] = {
        {"tbl_T_Tip", "TIP", true},       {"tbl_T_Kamera", "NEV", true}, {"tbl_Cimtar", "NEV", true},
        {"tbl_T_Ctip", "CIMTTIP", false}, {"tbl_Album", "NEV", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        lx::Table* t = m->table(c.table);
        t->append();
        t->fieldByName(c.field).setAsString("Egy");
        ASSERT_TRUE(t->post());
        // Counted after the post, so it includes the new row: No must leave this number and Yes
        // must lower it by one.
        const qint64 before = t->recordCount();
        if (c.asks) {
            lx::test::ScriptedMessages script;
            script.expect(lx::MsgKind::Confirmation, "Biztosan törölhető ?", lx::MsgAnswer::No);
            // The refusal comes back as false and not as an exception, and the cursor stays on the
            // record, so the second deleteRecord below works on the same row.
            EXPECT_FALSE(t->deleteRecord());
            EXPECT_EQ(t->recordCount(), before);
            EXPECT_EQ(script.shown().size(), 1u);
            EXPECT_EQ(script.shown()[0].caption, "Törlés jóváhagyás:");
        }
        {
            lx::test::ScriptedMessages script;
            if (c.asks) script.expect(lx::MsgKind::Confirmation, "Biztosan törölhető ?", lx::MsgAnswer::Yes);
            EXPECT_TRUE(t->deleteRecord());
            EXPECT_EQ(t->recordCount(), before - 1);
        }
    }
}

TEST_F(DataModuleTest, RecordCountNotificationsFollowTheTableOfEvents) {
    auto m = makeModule();
    QWidget addressWindow;
    // Registered but not shown yet, which is why tbl_Cimtar expects no notification in the loop;
    // the end of the test shows the window and deletes once more.
    m->registerWindow("TForm189", &addressWindow);
    QList<QPair<QString, qint64>> got;
    QObject::connect(m.get(), &TDataModule2::recordCountChanged,
                     [&](const QString& w, qint64 n) { got << qMakePair(w, n); });

    // Which operations on a table must notify its window. Tables that follow scrolling report on
    // any cursor move, while others report only on posts or deletes.
    const struct {
        const char* table;
        const char* field;
        const char* window;  // nullptr: no window follows the table
        bool onPost, onDelete, onScroll;
    } cases[] = {
        {"tbl_T_Tip", "TIP", "TForm3", true, true, true},
        {"tbl_T_Esem_tip", "ESEMTIP", "TForm12", true, true, true},
        {"tbl_T_Szprogr", "NEV", "TForm46", true, true, false},
        {"tbl_T_Kamera", "NEV", "TForm20", false, true, false},
        {"tbl_T_Esem", "MEGNEV", "TForm15", false, true, false},
        {"tbl_Cimtar", "NEV", "TForm189", false, false, false},  // its window is hidden
        {"tbl_T_Ctip", "CIMTTIP", nullptr, false, false, false},
    };
    // A null window gives false, so a table without a window goes through the same checks; the
    // separate isEmpty checks make sure that it sends nothing at all.
    auto notified = [&](const char* window) {
        return std::any_of(got.begin(), got.end(), [&](const auto& g) { return window && g.first == window; });
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        lx::Table* t = m->table(c.table);
        bool postNotified = false;
        // Two rows are needed so that next() below has a row to move to. The results of both posts
        // are combined, because a single post need not move the cursor.
        for (const char* v : {"A", "B"}) {
            got.clear();
            t->append();
            t->fieldByName(c.field).setAsString(v);
            ASSERT_TRUE(t->post());
            postNotified = postNotified || notified(c.window);
            if (!c.window) {
                EXPECT_TRUE(got.isEmpty());
            }
        }
        // A post may move the cursor, so the tables that follow scrolls are told then as well.
        EXPECT_EQ(postNotified, c.onPost || c.onScroll);

        got.clear();
        t->first();
        t->next();
        EXPECT_EQ(notified(c.window), c.onScroll) << "scroll";
        if (c.onScroll) {
            // The number sent is the table's record count after the two appends. The last entry is
            // taken, since first() and next() may each have sent one.
            EXPECT_EQ(got.last(), qMakePair(QString(c.window), qint64(2)));
        }

        got.clear();
        lx::test::ScriptedMessages script;
        // The name is turned into a QString so that texts are compared and not pointers.
        // tbl_T_Ctip deletes without asking, so no answer is scripted for it.
        if (QString(c.table) != "tbl_T_Ctip")
            script.expect(lx::MsgKind::Confirmation, "Biztosan törölhető ?", lx::MsgAnswer::Yes);
        ASSERT_TRUE(t->deleteRecord());
        EXPECT_EQ(notified(c.window), c.onDelete) << "delete";
        if (c.onDelete) {
            // One of the two rows is left, so the count is 1. The pair may stand anywhere in the
            // list, as a delete can also move the cursor and notify for that.
            EXPECT_TRUE(got.contains(qMakePair(QString(c.window), qint64(1))));
        }
        if (!c.window) {
            EXPECT_TRUE(got.isEmpty());
        }
    }

    // The address-book delete window is refreshed only while it is showing.
    addressWindow.show();
    got.clear();
    lx::test::ScriptedMessages script;
    script.expect("Biztosan törölhető ?", lx::MsgAnswer::Yes);
    ASSERT_TRUE(m->tbl_Cimtar->deleteRecord());
    // The loop left one row in tbl_Cimtar, so this delete brings the count to 0, and the showing
    // window is told exactly once.
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0], qMakePair(QString("TForm189"), qint64(0)));
}

TEST_F(DataModuleTest, EditingProgramKeyIsRebuiltAtEveryPost) {
    auto m = makeModule();
    lx::Table* t = m->tbl_T_Szprogr;
    t->append();
    t->fieldByName("GYARTO").setAsString("A");
    t->fieldByName("NEV").setAsString("B");
    t->fieldByName("VERZIO").setAsString("1");
    ASSERT_TRUE(t->post());
    // The test never writes GYARTONEVV. The post joins maker, name and version into it: A, B and 1
    // give AB1.
    EXPECT_EQ(t->fieldByName("GYARTONEVV").asString(), "AB1");
    t->edit();
    t->fieldByName("VERZIO").setAsString("2");
    ASSERT_TRUE(t->post());
    // An edit of the version alone rebuilds the whole key, so a search with the new value finds
    // the record.
    EXPECT_EQ(t->fieldByName("GYARTONEVV").asString(), "AB2");
    ASSERT_TRUE(t->findKey("AB2"));  // the design-time tag orders by the key
}

TEST_F(DataModuleTest, ThumbnailRefreshServesTheShowingPhotoWindows) {
    // 0000001 has a thumbnail, 0000002 none, 0000003 a damaged one.
    QDir(dir).mkpath("0042");
    QImage thumb(16, 12, QImage::Format_RGB32);
    thumb.fill(Qt::red);
    ASSERT_TRUE(thumb.save(lx::data::ThumbnailFile(dir, "0042", "0000001"), "JPG"));
    QFile bad(lx::data::ThumbnailFile(dir, "0042", "0000003"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("\xFF\xD8\xFF\xE0 not a picture");
    bad.close();

    auto m = makeModule();
    // The windows are only receivers: modify and view are shown, erase is registered but stays
    // hidden, and grid is hidden at first. Whoever is hidden must be missing from the lists below.
    QWidget modify, erase, view, grid;
    m->registerWindow("TForm55", &modify);
    m->registerWindow("TForm58", &erase);
    m->registerWindow("TForm122", &view);
    grid.setObjectName("TForm130");  // found by its name without registering
    modify.show();
    view.show();
    // Stores the window and the picture size in order of arrival, so the comparisons check the
    // receivers, their order and that none is told twice.
    QList<QPair<QString, QSize>> got;  // null picture: empty size
    QObject::connect(m.get(), &TDataModule2::thumbnailChanged, [&](const QString& w, const QImage& img) {
        got << qMakePair(w, img.isNull() ? QSize() : img.size());
    });

    // The picture after binding comes from the new album's folder.
    ASSERT_TRUE(m->SwitchAlbum("0042", "Nyaralás"));
    // Binding places the cursor on Alma, whose thumbnail is 16 by 12, and both showing windows get
    // it without a separate cursor move.
    EXPECT_EQ(got, (QList<QPair<QString, QSize>>{{"TForm55", QSize(16, 12)}, {"TForm122", QSize(16, 12)}}));

    got.clear();
    // A photo without a thumbnail still sends a null picture; without that message a window would
    // go on showing the previous photo's image.
    m->tbl_Foto->next();  // missing thumbnail
    EXPECT_EQ(got, (QList<QPair<QString, QSize>>{{"TForm55", QSize()}, {"TForm122", QSize()}}));

    got.clear();
    m->state().FileReportOn = 1;
    m->tbl_Foto->next();  // damaged thumbnail: no picture anywhere, every window still told
    // The file-data report loads its thumbnails itself; the move loads nothing for it.
    EXPECT_EQ(got, (QList<QPair<QString, QSize>>{{"TForm55", QSize()}, {"TForm122", QSize()}}));

    got.clear();
    modify.hide();
    view.hide();
    m->state().FileReportOn = 0;
    // Alma does have a thumbnail, so the empty list comes from the hidden windows and not from a
    // lack of a picture.
    m->tbl_Foto->first();
    EXPECT_TRUE(got.isEmpty());

    grid.show();
    // From Alma to Barack, who has no thumbnail: the grid, now showing, is told with a null
    // picture, and the two hidden windows are not.
    m->tbl_Foto->next();
    EXPECT_EQ(got, (QList<QPair<QString, QSize>>{{"TForm130", QSize()}}));
}

// A catalogue that its user cannot write (ReadOnlyCatalogueChild reads it as an ordinary user):
// nothing of it is written, whatever the module does on it.
TEST_F(DataModuleTest, ACatalogueThatCannotBeWrittenIsReadAndItsScratchTablesWork) {
    // The pattern selects both tests of the child suite. They find album 0042 in the tree because
    // SetUp has already put it into dir.
    lx::test::runOnReadOnlyTree(dir, "ReadOnlyCatalogueChild.*");
}

// Every fixed table opens, an album binds with its detail tables following the photo, a key is
// found; a write into the catalogue is refused with the read-only reason, while the scratch tables
// (statistics results, staging) take the program's rows in a private copy.
TEST(ReadOnlyCatalogueChild, ReadsTheCatalogueAndWritesOnlyItsScratchTables) {
    // The path is empty unless the test was started on a prepared tree, so a plain run of the test
    // program skips here.
    const QString dir = lx::test::readOnlyTree();
    if (dir.isEmpty()) GTEST_SKIP() << "run by ACatalogueThatCannotBeWrittenIsReadAndItsScratchTablesWork only";
    // If this user could write the folder, the checks for refused writes below would prove
    // nothing.
    ASSERT_FALSE(QFileInfo(dir).isWritable());
    // A plain TEST has no fixture, so the row collector of DataModuleTest is repeated here.
    const auto values = [](lx::Table* t, const QString& field) {
        QStringList r;
        for (t->first(); !t->eof(); t->next()) r << t->fieldByName(field).asString();
        return r;
    };
    TDataModule2 m(dir);
    for (const lx::data::TableSchema* s : lx::data::fixedTables()) {
        SCOPED_TRACE(s->component.toStdString());
        lx::Table* t = m.table(s->component);
        ASSERT_TRUE(t->active());
        // The schema's scratch mark decides: scratch tables accept writes, and the catalogue's
        // other fixed tables are read-only.
        EXPECT_EQ(t->engine().writable(), s->scratch);
    }
    ASSERT_TRUE(m.SwitchAlbum("0042", "Nyaralás"));
    EXPECT_EQ(values(m.tbl_Foto, "CIM"), QStringList({"Alma", "Barack", "Cseresznye"}));
    m.tbl_Foto->first();
    EXPECT_EQ(values(m.tbl_Foto_kateg, "KAT"), QStringList({"Gyümölcs", "Piros"}));
    // findKey searches by the active tag, so the town tag has to be set before a town name is
    // looked up.
    m.tbl_Irsz->setIndexName("TELEP");
    ASSERT_TRUE(m.tbl_Irsz->findKey("Szeged"));
    EXPECT_EQ(m.tbl_Irsz->fieldByName("IRSZ").asString(), "6700");

    m.tbl_T_Tip->append();
    m.tbl_T_Tip->fieldByName("TIP").setAsString("Portré");
    // append() and the field change are accepted in memory; the refusal comes at post(). If post()
    // returned normally, ADD_FAILURE would report it, because the catch block would then be
    // skipped.
    try {
        m.tbl_T_Tip->post();
        ADD_FAILURE() << "a write into the catalogue was taken";
    } catch (const lx::dbase::DbError& e) {
        EXPECT_EQ(e.code(), lx::dbase::DbCode::TableReadOnly);
        EXPECT_EQ(e.message(), "T_Tip: a tábla csak olvasható: a könyvtára nem írható");
    }
    // Drops the row still pending after the refused post, so the table does not stay in the middle
    // of an insert.
    m.tbl_T_Tip->cancel();

    lx::Table* stat = m.tbl_Stat_tmp;
    stat->append();
    stat->fieldByName("SZOV").setAsString("Tájkép");
    stat->fieldByName("TAR").setAsInteger(2);
    ASSERT_TRUE(stat->post());
    // Exactly one value comes back, so the scratch table held no earlier rows, and the integer
    // reads back as text.
    EXPECT_EQ(values(stat, "TAR"), QStringList{"2"});
}

// When the private folder of the scratch tables cannot be made either (the temporary folder is the
// catalogue's own, which its user cannot write), the start says so once, with the folder and the
// reason; the scratch tables are then read as they are.
TEST(ReadOnlyCatalogueChild, AScratchFolderThatCannotBeMadeIsToldAtStart) {
    const QString dir = lx::test::readOnlyTree();
    if (dir.isEmpty()) GTEST_SKIP() << "run by ACatalogueThatCannotBeWrittenIsReadAndItsScratchTablesWork only";
    // Remembers whether TMPDIR was set at all, since qgetenv alone cannot tell an unset variable
    // from an empty one and the restore has to treat them differently.
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // Has to happen before the module is built, because the private folder is made during
    // construction. Qt takes the temporary folder from this variable on Unix systems.
    qputenv("TMPDIR", QFile::encodeName(dir));
    std::unique_ptr<TDataModule2> m;
    {
        lx::test::ScriptedMessages boxes;
        // The expected text is put together while TMPDIR is still redirected, so QDir::tempPath()
        // names the same folder as the message.
        boxes.expect(lx::MsgKind::Warning,
                     "A munkatáblák ideiglenes mappája nem hozható létre: " + QDir::toNativeSeparators(QDir::tempPath())
                         + " (hozzáférés megtagadva), így a munkatáblák csak olvashatók !!!");
        m = std::make_unique<TDataModule2>(dir);
    }
    // The variable belongs to the whole process. It is put back before the checks below, so a
    // failing ASSERT cannot leave it changed for later tests.
    if (hadTemp)
        qputenv("TMPDIR", oldTemp);
    else
        qunsetenv("TMPDIR");
    for (const lx::data::TableSchema* s : lx::data::fixedTables()) {
        SCOPED_TRACE(s->component.toStdString());
        lx::Table* t = m->table(s->component);
        ASSERT_TRUE(t->active());
        // Without a private copy the scratch tables are read-only too, so here the schema's
        // scratch mark makes no difference.
        EXPECT_FALSE(t->engine().writable());
    }
}

namespace {

// What the searches of the country table answer: the country each search text lands on by name
// (as Keresés > Ország does), the whole order by name and by code.
QStringList countryAnswers(lx::Table& t) {
    QStringList out;
    // The search goes by the active tag, and an earlier call may have left the table on KOD, so
    // the name tag is set again each time.
    t.setIndexName(QStringLiteral("MEGNEV"));
    // Alb, Ang and Aru lead to countries that the last test renames or deletes; Zalb and Zaru lead
    // to where the renamed ones end up. findNearest accepts a text that matches no name exactly
    // and settles on a neighbouring record.
    for (const char* text : {"", "Alb", "Ang", "Aru", "Zalb", "Zaru", "Zzz"}) {
        t.findNearest(QString::fromUtf8(text));
        out << QString::fromUtf8(text) + QStringLiteral(" -> ") + t.fieldByName(QStringLiteral("MEGNEV")).asString();
    }
    QStringList byName, byCode;
    for (t.first(); !t.eof(); t.next()) byName << t.fieldByName(QStringLiteral("MEGNEV")).asString();
    t.setIndexName(QStringLiteral("KOD"));
    for (t.first(); !t.eof(); t.next()) byCode << t.fieldByName(QStringLiteral("KOD")).asString();
    // The order is fixed: seven search results, then the names and the codes as one joined line
    // each. The last test relies on it when it reads entry 1 as the answer for Alb.
    return out << byName.join(u'|') << byCode.join(u'|');
}

// The same answers from the table file opened afresh.
QStringList freshCountryAnswers(const QString& path) {
    // A table of its own, outside the data module, shares no cursor or order with the one under
    // test. The path and the schema's tags are set before open().
    lx::Table fresh;
    fresh.setTableName(path);
    fresh.setIndexDefs(lx::data::findTable(QStringLiteral("tbl_Orsz"))->tags);
    fresh.open();
    return countryAnswers(fresh);
}

}  // namespace

// Another program works on the country table while the program holds it (a read-only search
// table): renames a country in place, deletes one and packs the file in place, saves the table
// anew over it, changes it in place and keeps it locked. Each time Lumidex becomes the active
// application again, its searches answer as a fresh open of the file does.
TEST_F(DataModuleTest, BackFromAnotherProgramTheSearchTablesAnswerAsAFreshOpen) {
    auto m = makeModule();
    lx::Table& orsz = *m->tbl_Orsz;
    const QString path = orsz.tableName();
    // Reads the file anew on each call, so every change below builds on the result of the one
    // before it.
    const auto bytes = [&] {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    // Before anything changes, both ways must agree; otherwise a later difference could not be put
    // down to the other program.
    ASSERT_EQ(countryAnswers(orsz), freshCountryAnswers(path));
    // Declared outside the steps so that the lock taken in the last one is still held while the
    // answers are compared.
    std::optional<lx::test::ForeignLock> lock;
    const struct {
        const char* what;
        std::function<bool()> act;
        const char* found;  // what "Alb" finds afterwards
    } steps[] = {
        {"renamed in place",
         [&] {
             // The trailing space makes both texts eight characters long, so the new name fills
             // the same part of the fixed-width field. With Albánia gone from its place, Alb lands
             // on Algéria.
             return lx::test::rewriteInPlaceByAnotherProcess(
                 path, lx::test::dbfWithText(bytes(), QStringLiteral("Albánia "), QStringLiteral("Zalbánia")));
         },
         "Algéria"},
        {"deleted and packed in place",
         [&] {
             // Removing Angola and packing shortens the file and moves later records up, so record
             // positions remembered from before no longer fit. The answer for Alb stays Algéria.
             return lx::test::rewriteInPlaceByAnotherProcess(path,
                                                             lx::test::dbfPacked(bytes(), {QStringLiteral("Angola")}));
         },
         "Algéria"},
        {"saved anew",
         [&] {
             // Here the file is replaced under the same path, so a handle kept open on the old one
             // would not show the new contents.
             return lx::test::replaceByAnotherProcess(
                 path, lx::test::dbfWithText(bytes(), QStringLiteral("Aruba "), QStringLiteral("Zaruba")));
         },
         "Algéria"},
        {"changed in place and kept locked",
         [&] {
             // The change is made before the lock is taken, so the lock cannot stand in its way.
             // Algéria becomes Algír, which is now the first name from Alb onwards.
             const bool done = lx::test::rewriteInPlaceByAnotherProcess(
                 path, lx::test::dbfWithText(bytes(), QStringLiteral("Algéria"), QStringLiteral("Algír")));
             lock.emplace(path);
             return done && lock->held();
         },
         "Algír"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(step.act());
        // The signal is sent by hand in place of a real window switch. It has to come after the
        // change and before the searches, as it is what makes the module look at the file again.
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        const QStringList answers = countryAnswers(orsz);
        EXPECT_EQ(answers, freshCountryAnswers(path));
        // The fixed expectation is needed beside the comparison: if the change had not reached the
        // file, both tables would agree on the old answer.
        EXPECT_EQ(answers[1], QStringLiteral("Alb -> ") + QString::fromUtf8(step.found));
    }
}
