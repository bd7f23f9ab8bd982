// A table added to the schema is kept by every upkeep run: backed up, restored, re-indexed and
// purged with the others, on a copy of the schema with one more fixed table.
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

using namespace lx::maintenance;

namespace {

// The schema with T_Proba, a fixed table with a memo field and a tag, among the fixed tables.
QList<lx::data::TableSchema> withProba() {
    lx::data::TableSchema proba;
    proba.component = QStringLiteral("tbl_T_Proba");
    proba.fileName = QStringLiteral("T_Proba.DBF");
    proba.fields = {lx::dbase::FieldDef::text(QStringLiteral("NEV"), 30),
                    lx::dbase::FieldDef::memo(QStringLiteral("LEIRAS"))};
    proba.tags = {lx::dbase::TagDef(QStringLiteral("NEV"), QStringLiteral("NEV"))};
    proba.upkeep.name = QStringLiteral("Próba");
    proba.upkeep.article = QStringLiteral("a");
    proba.upkeep.master = true;
    proba.upkeep.purgeCaption = QStringLiteral("Próba");
    proba.upkeep.purgeLabel = QStringLiteral("Próba:");
    QList<lx::data::TableSchema> tables = lx::data::catalogTables();
    tables.insert(lx::data::kFixedTableCount, proba);
    return tables;
}

class NewTableTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        lx::data::makeDataDirectory(dir, tables);
        module = std::make_unique<lx::data::TDataModule2>(dir, nullptr, tables);
        proba = module->table(QStringLiteral("tbl_T_Proba"));
        ASSERT_TRUE(proba && proba->active());
        for (const char* n : {"Alfa", "Béta", "Gamma"}) {
            proba->append();
            proba->fieldByName(QStringLiteral("NEV")).setAsString(QString::fromUtf8(n));
            proba->post();
        }
    }
    void TearDown() override {
        module.reset();
        CatalogTest::TearDown();
    }
    // NEV of the records of T_Proba's file, deleted ones left out.
    QStringList names() {
        lx::dbase::Table t;
        t.open(QDir(dir).filePath(QStringLiteral("T_Proba.DBF")));
        QStringList r;
        for (t.first(); !t.eof(); t.next()) r << t.asString(QStringLiteral("NEV")).trimmed();
        return r;
    }

    const QList<lx::data::TableSchema> tables = withProba();
    std::unique_ptr<lx::data::TDataModule2> module;
    lx::Table* proba = nullptr;
    lx::test::TempDir archiveDir;
};

TEST_F(NewTableTest, IsBackedUpAndRestored) {
    EXPECT_EQ(fixedArchiveNames(tables).filter(QStringLiteral("T_Proba")),
              QStringList({"T_Proba.DBF", "T_Proba.DBT", "T_Proba.MDX"}));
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
    EXPECT_EQ(archived.filter(QStringLiteral("T_Proba")), QStringList({"T_Proba.DBF", "T_Proba.DBT", "T_Proba.MDX"}));
    EXPECT_TRUE(proba->active());

    proba->first();
    proba->deleteRecord();
    ASSERT_EQ(names(), QStringList({"Béta", "Gamma"}));
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(QStringLiteral("Visszaállítva")).expect(QStringLiteral("visszaállítása megtörtént"));
        const RunOutcome r = runRestore(*module, o);
        ASSERT_TRUE(r.completed);
        EXPECT_FALSE(r.failed);
    }
    EXPECT_EQ(names(), QStringList({"Alfa", "Béta", "Gamma"}));
    EXPECT_TRUE(proba->active());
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
    EXPECT_EQ(lines.mid(lines.size() - 4, 2), QStringList({"Próba törzs adatainak indexelése...",
                                                           "Próba törzs adatainak indexelése rendben megtörtént !"}));
    EXPECT_EQ(reindexFixedSteps(tables).last().error, "Hiba történt a próba törzs adatainak indexelése közben !");
    EXPECT_EQ(reindexFixedSteps(tables).size(), reindexFixedSteps().size() + 1);
    EXPECT_TRUE(proba->active());
}

TEST_F(NewTableTest, IsOfferedAndPurgedBeforeTheAlbumTables) {
    const QList<DeletedBox> boxes = deletedBoxes(tables);
    ASSERT_EQ(boxes.size(), deletedBoxes().size() + 1);
    const DeletedBox& box = boxes[boxes.size() - 2];
    EXPECT_EQ(box.table, "T_Proba");
    EXPECT_EQ(box.checkBox, "CheckBox24");
    EXPECT_EQ(box.label, "Label123");
    EXPECT_EQ(box.labelCaption, "Próba:");
    EXPECT_EQ(QPair(box.row, box.column), QPair(5, 0));
    EXPECT_EQ(boxes.last().caption, "Fotó");

    proba->first();
    proba->deleteRecord();
    QStringList counts;
    DeletedRunView view;
    view.ticked = [&](int i) { return boxes[i].table == QLatin1String("T_Proba"); };
    view.setCount = [&](int i, const QString& text) { counts << boxes[i].caption + u'=' + text; };
    lx::test::ScriptedMessages msgs;
    msgs.expect(lx::MsgKind::Information, QStringLiteral("Törlés véglegesítés megtörtént !"));
    EXPECT_TRUE(runPurge(*module, view).isEmpty());
    EXPECT_EQ(counts, QStringList({"Próba=1"}));
    EXPECT_EQ(proba->physicalRecordCount(), 2);
}

}  // namespace
