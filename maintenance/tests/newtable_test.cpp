// A table added to the schema is kept by every upkeep run: backed up, restored, re-indexed,
// purged and undeleted with the others, on a copy of the schema with one more fixed table.
#include "data/datadir.h"
#include "data/datamodule.h"
#include "data/schema.h"
#include "maintenance/backup.h"
#include "maintenance/deletedrecords.h"
#include "maintenance/reindex.h"
#include "platform/dataset/table.h"
#include "platform/dbase/table.h"
#include "tests/support/catalogfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

using namespace lx::maintenance;

namespace {

// The schema with T_Uj, a fixed table with a memo field and a tag, among the fixed tables.
QList<lx::data::TableSchema> withNewTable() {
    lx::data::TableSchema added;
    added.component = QStringLiteral("tbl_T_Uj");
    added.fileName = QStringLiteral("T_Uj.DBF");
    // The memo field gives the table a DBT file and the tag an MDX file, so the backup test can
    // look for three files.
    added.fields = {lx::dbase::FieldDef::text(QStringLiteral("NEV"), 30),
                    lx::dbase::FieldDef::memo(QStringLiteral("LEIRAS"))};
    added.tags = {lx::dbase::TagDef(QStringLiteral("NEV"), QStringLiteral("NEV"))};
    added.upkeep.name = QStringLiteral("Újtábla");
    // The article goes before the name in messages; the re-index test checks it in the error text.
    added.upkeep.article = QStringLiteral("a");
    added.upkeep.master = true;
    added.upkeep.purgeCaption = QStringLiteral("Újtábla");
    added.upkeep.purgeLabel = QStringLiteral("Újtábla:");
    added.upkeep.uniqueKeys = {QStringLiteral("NEV")};
    QList<lx::data::TableSchema> tables = lx::data::catalogTables();
    // A name the schema does not hold: its own tables stay as they are.
    if (lx::data::findTable(added.component)) ADD_FAILURE() << "the schema holds tbl_T_Uj already; choose another name";
    // This index is the place right after the built-in fixed tables, so the new one comes last
    // among them and before the album tables.
    tables.insert(lx::data::kFixedTableCount, added);
    return tables;
}

class NewTableTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        // The files of the larger schema, T_Uj included, have to exist before the module is built
        // and opens them.
        lx::data::makeDataDirectory(dir, tables);
        module = std::make_unique<lx::data::TDataModule2>(dir, nullptr, tables);
        added = module->table(QStringLiteral("tbl_T_Uj"));
        // If this fails in SetUp, the test body is skipped, so the tests may use the pointer
        // without checking it. TearDown still runs.
        ASSERT_TRUE(added && added->active());
        for (const char* n : {"Alfa", "Béta", "Gamma"}) {
            added->append();
            added->fieldByName(QStringLiteral("NEV")).setAsString(QString::fromUtf8(n));
            added->post();
        }
    }
    void TearDown() override {
        // The module goes first, while the base fixture it was built on still stands. From here on
        // the pointer in added is dead.
        module.reset();
        CatalogTest::TearDown();
    }
    // NEV of the records of T_Uj's file, deleted ones left out.
    QStringList names() {
        // A separate table object reads the file itself, so the result is what reached the disk
        // and not what the module holds in memory.
        lx::dbase::Table t;
        t.open(QDir(dir).filePath(QStringLiteral("T_Uj.DBF")));
        QStringList r;
        // Text fields are filled up with blanks to their width of 30, hence trimmed().
        for (t.first(); !t.eof(); t.next()) r << t.asString(QStringLiteral("NEV")).trimmed();
        return r;
    }

    const QList<lx::data::TableSchema> tables = withNewTable();
    std::unique_ptr<lx::data::TDataModule2> module;
    // Belongs to module and is valid only as long as it is.
    lx::Table* added = nullptr;
    lx::test::TempDir archiveDir;
};

TEST_F(NewTableTest, IsBackedUpAndRestored) {
    EXPECT_EQ(fixedArchiveNames(tables).filter(QStringLiteral("T_Uj")),
              QStringList({"T_Uj.DBF", "T_Uj.DBT", "T_Uj.MDX"}));
    RunOptions o;
    o.archive = archiveDir.path() + QStringLiteral("/ment.zip");
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(QStringLiteral("Adatállományok tömörítése megtörtént"))
            .expect(QStringLiteral("Adatállományok és nézőképek tömörítése megtörtént"));
        ASSERT_TRUE(runBackup(*module, o).completed);
    }
    QStringList archived;
    for (const lx::zip::Entry& e : lx::zip::listEntries(o.archive)) archived << e.name;
    EXPECT_EQ(archived.filter(QStringLiteral("T_Uj")), QStringList({"T_Uj.DBF", "T_Uj.DBT", "T_Uj.MDX"}));
    // The table must be open again after the run, as the next lines go on using it.
    EXPECT_TRUE(added->active());

    added->first();
    added->deleteRecord();
    // Proves that Alfa is gone from the disk. Otherwise the three names after the restore would
    // show nothing.
    ASSERT_EQ(names(), QStringList({"Béta", "Gamma"}));
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(QStringLiteral("Visszaállítva")).expect(QStringLiteral("visszaállítása megtörtént"));
        const RunOutcome r = runRestore(*module, o);
        ASSERT_TRUE(r.completed);
        EXPECT_FALSE(r.failed);
    }
    EXPECT_EQ(names(), QStringList({"Alfa", "Béta", "Gamma"}));
    EXPECT_TRUE(added->active());
}

TEST_F(NewTableTest, IsReindexedAfterTheOthers) {
    QStringList lines;
    ReindexView view;
    view.addLine = [&](const QString& l) { lines << l; };
    view.setDone = [](int) {};
    lx::test::ScriptedMessages msgs;
    msgs.expect(QStringLiteral("Adatállományok újraindexelése megtörtént !"));
    EXPECT_EQ(runReindex(*module, view), 0);
    ASSERT_GE(lines.size(), 4);
    // The last four lines are the start and finish of T_Uj and two more after them, so mid() takes
    // the first pair of the four. The size check above keeps the index from going negative.
    EXPECT_EQ(lines.mid(lines.size() - 4, 2), QStringList({"Újtábla törzs adatainak indexelése...",
                                                           "Újtábla törzs adatainak indexelése rendben megtörtént !"}));
    // The text joins the article "a" with the table name in lower case.
    EXPECT_EQ(reindexFixedSteps(tables).last().error, "Hiba történt a újtábla törzs adatainak indexelése közben !");
    EXPECT_EQ(reindexFixedSteps(tables).size(), reindexFixedSteps().size() + 1);
    EXPECT_TRUE(added->active());
}

TEST_F(NewTableTest, IsOfferedAndPurgedBeforeTheAlbumTables) {
    const QList<DeletedBox> boxes = deletedBoxes(tables);
    ASSERT_EQ(boxes.size(), deletedBoxes().size() + 1);
    // Last but one: the new table follows the other fixed ones, and the photo box stays at the
    // end.
    const DeletedBox& box = boxes[boxes.size() - 2];
    EXPECT_EQ(box.table, "T_Uj");
    EXPECT_EQ(box.labelCaption, "Újtábla:");
    EXPECT_EQ(boxes.last().caption, "Fotó");
    // The next number after every other box (today's 23: CheckBox24 with Label123, row 5, column 0),
    // at a place of its own.
    int highest = 0;
    QSet<QPair<int, int>> places;
    for (const DeletedBox& b : deletedBoxes()) {
        // "CheckBox" has 8 letters, so mid(8) turns "CheckBox23" into 23.
        highest = std::max(highest, b.checkBox.mid(8).toInt());
        places.insert({b.row, b.column});
    }
    EXPECT_EQ(box.checkBox, QStringLiteral("CheckBox%1").arg(highest + 1));
    EXPECT_EQ(box.label, QStringLiteral("Label%1").arg(highest + 100));
    EXPECT_FALSE(places.contains({box.row, box.column})) << box.row << ',' << box.column;

    added->first();
    added->deleteRecord();
    QStringList counts;
    DeletedRunView view;
    // The run asks by position, so the index is valid only for the list made from the same
    // enlarged schema.
    view.ticked = [&](int i) { return boxes[i].table == QLatin1String("T_Uj"); };
    view.setCount = [&](int i, const QString& text) { counts << boxes[i].caption + u'=' + text; };
    lx::test::ScriptedMessages msgs;
    msgs.expect(lx::MsgKind::Information, QStringLiteral("Törlés véglegesítés megtörtént !"));
    EXPECT_TRUE(runPurge(*module, view).isEmpty());
    EXPECT_EQ(counts, QStringList({"Újtábla=1"}));
    // The physical count includes records that are only marked deleted, so a fall from 3 to 2
    // shows that the record was really removed.
    EXPECT_EQ(added->physicalRecordCount(), 2);
}

TEST_F(NewTableTest, IsUndeletedKeepingDeletedWhatItsUniqueKeyWouldDuplicate) {
    const QList<DeletedBox> boxes = deletedBoxes(tables);
    added->first();  // Alfa
    added->deleteRecord();
    // first() passes over deleted records, so with Alfa gone it stops on Béta.
    added->first();  // Béta
    added->deleteRecord();
    added->append();  // a live Alfa takes the deleted one's key
    added->fieldByName(QStringLiteral("NEV")).setAsString(QStringLiteral("Alfa"));
    added->post();
    QStringList counts;
    DeletedRunView view;
    view.ticked = [&](int i) { return boxes[i].table == QLatin1String("T_Uj"); };
    view.setCount = [&](int i, const QString& text) { counts << boxes[i].caption + u'=' + text; };
    lx::test::ScriptedMessages msgs;
    msgs.expect(lx::MsgKind::Warning, QStringLiteral("(Újtábla): Alfa"));
    runUndelete(*module, view);
    // The file now holds a deleted Alfa, a deleted Béta, Gamma and a live Alfa. Béta alone can
    // come back, hence 1.
    EXPECT_EQ(counts, QStringList({"Újtábla=1"}));
    QStringList live = names();
    // The live Alfa was appended after Gamma, so sorting makes the check independent of record
    // order.
    live.sort();
    EXPECT_EQ(live, QStringList({"Alfa", "Béta", "Gamma"}));
}

}  // namespace
