/*
 * Checks the table of detail kinds against the schema, and then the windows that count the detail
 * rows of an album's photos. A window walks the photo table as filtered, takes the detail rows
 * with each photo's title and gathers a count per value in Stat_tmp, which the tests read back as
 * value=count. Stat_tmp is shared working storage: a run starts by clearing what was left in it
 * and closing the window empties it again. Most of the expected numbers follow from the keyword
 * rows of makeKeywordAlbum().
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "data/datamodule.h"
#include "data/schema.h"
#include "forms/windowregistry.h"
#include "platform/dataset/table.h"
#include "platform/dbase/table.h"
#include "stats/detaildistributions.h"
#include "stats/statwindows.h"
#include "stats/windows.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::stats::DetailWindow;

TEST(DetailKinds, EveryKindCountsAFieldOfItsDetailTable) {
    QStringList names;
    for (const lx::stats::DetailKind& k : lx::stats::detailKinds()) {
        names << k.name;
        const lx::data::TableSchema* schema = lx::data::findTable(QString::fromLatin1(k.table));
        ASSERT_NE(schema, nullptr) << k.name;
        EXPECT_TRUE(std::any_of(schema->fields.begin(), schema->fields.end(), [&](const auto& f) {
            return f.name == QLatin1String(k.field);
        })) << k.name;
        // The counted value becomes SZOV, the first field of Stat_tmp. A wider source field could
        // be cut there, and two values with the same beginning would then fall together.
        const auto* stat = lx::data::findTable("tbl_Stat_tmp");
        for (const auto& f : schema->fields) {  // SZOV holds every counted value whole
            if (f.name == QLatin1String(k.field)) {
                EXPECT_LE(f.width, stat->fields.first().width) << k.name;
            }
        }
    }
    // The list fixes the order as well as the names. The numbers are not continuous: there is no
    // TForm168 among the kinds.
    EXPECT_EQ(names, (QStringList{"TForm162", "TForm163", "TForm164", "TForm165", "TForm166", "TForm167", "TForm169",
                                  "TForm170"}));
    EXPECT_STREQ(lx::stats::findDetailKind("TForm167")->lookupError, "Szerkesztési művelet keresés:");
}

// The rows of Stat_tmp as value=count.
QStringList countsIn(lx::Table& t) {
    QStringList rows;
    // Rows come in the table's current order, and the cursor is left at the end. A blank value
    // reads as "=1", with nothing before the sign.
    for (t.first(); !t.eof(); t.next()) rows << t.fieldByName("SZOV").asString() + "=" + t.fieldByName("NA").asString();
    return rows;
}

class DetailWindowTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        lx::stats::registerWindows(lx::forms::WindowRegistry::instance());
        makeKeywordAlbum();
        // The album is bound only after its files are written, so the tables open with all the
        // rows in place.
        ASSERT_TRUE(data().SwitchAlbum("0042", "Tél"));
    }
    // Album 0042 "Tél": ten photos, every third graded 5, and keywords of some of them.
    void makeKeywordAlbum() {
        QList<Row> photos;
        for (int i = 1; i <= 10; ++i)
            photos << Row{{"CIM", QString("Kép %1").arg(i, 2, 10, QChar('0'))},
                          {"FOTOAZ", QString("%1").arg(i, 7, 10, QChar('0'))},
                          {"OSZTALYZ", QString::number(i % 3 == 0 ? 5 : 1)}};
        makeAlbum("0042", "Tél", photos);
        // The rows cover the cases that matter: the same keyword twice on Kép 03, "Téli" beside
        // "Tél" to show that values are compared whole, and a blank keyword on Kép 02. "Tél"
        // stands in four rows in all.
        addRows("0042_Foto_kszo", {{{"CIM", "Kép 03"}, {"KSZO", "Tél"}},
                                   {{"CIM", "Kép 03"}, {"KSZO", "Tél"}},
                                   {{"CIM", "Kép 06"}, {"KSZO", "Tél"}},
                                   {{"CIM", "Kép 09"}, {"KSZO", "Tél"}},
                                   {{"CIM", "Kép 09"}, {"KSZO", "Téli"}},
                                   {{"CIM", "Kép 01"}, {"KSZO", "Nyár"}},
                                   {{"CIM", "Kép 02"}, {"KSZO", ""}}});
    }
    DetailWindow* open(const char* name) {
        auto* w = qobject_cast<DetailWindow*>(lx::forms::WindowRegistry::instance().window(name));
        EXPECT_NE(w, nullptr);
        w->show();
        return w;
    }
    QStringList statRows() { return countsIn(*data().tbl_Stat_tmp); }
};

TEST_F(DetailWindowTest, AFilterLimitsTheWalkAndEveryDetailRowCounts) {
    addRows("Stat_tmp", {{{"SZOV", "Tél"}, {"NA", "100"}}});  // left over by a crash
    data().tbl_Foto->setFilter("OSZTALYZ = 5");               // Kép 03, 06, 09
    data().tbl_Foto->setFiltered(true);
    lx::test::ScriptedMessages msgs;
    DetailWindow* w = open("TForm163");
    // The bar's range is set at showing from the filtered photo count, 3 of the 10, so the filter
    // has to be on before the window opens.
    EXPECT_EQ(w->ProgressBar1->maximum(), 3);
    EXPECT_FALSE(w->Label2->isVisibleTo(w));
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    // Kép 03 gives two rows of "Tél", Kép 06 and Kép 09 one each, which makes 4. A leftover row
    // that was not cleared would have made it 104.
    EXPECT_EQ(statRows(), (QStringList{"Tél=4", "Téli=1"}));
    EXPECT_EQ(w->ProgressBar1->value(), 3);
    EXPECT_EQ(w->Label1->text(), "Kulcsszavak száma");
    // The figure is the number of different values, 2, and not the 5 detail rows counted.
    EXPECT_EQ(w->Label2->text(), "2");
    EXPECT_FALSE(w->SpeedButton1->isEnabled());
    EXPECT_EQ(data().tbl_Foto->fieldByName("CIM").asString(), "Kép 09");  // the last photo walked
    w->close();
    // Read from the file itself, to show that closing the window empties what is stored and not
    // just what is displayed.
    EXPECT_EQ(fileValues("Stat_tmp", "SZOV"), QStringList{});
    EXPECT_TRUE(msgs.shown().empty());
}

TEST_F(DetailWindowTest, WithoutAFilterTheBlankValueIsARowAndNoRowsGiveZero) {
    lx::test::ScriptedMessages msgs;
    DetailWindow* w = open("TForm163");
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    // The blank keyword of Kép 02 is a row of its own here, whereas the distribution windows leave
    // blank values out.
    EXPECT_EQ(statRows(), (QStringList{"=1", "Nyár=1", "Tél=4", "Téli=1"}));
    EXPECT_EQ(w->Label2->text(), "4");
    w->close();
    w->show();
    EXPECT_TRUE(w->SpeedButton1->isEnabled());
    EXPECT_EQ(data().tbl_Stat_tmp->recordCount(), 0);
    w->close();

    // The album has no rows in this window's detail table. All ten photos are still walked, so the
    // bar reaches 10 while the count is "0".
    DetailWindow* models = open("TForm169");
    QTest::mouseClick(models->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(models->Label2->text(), "0");
    EXPECT_EQ(models->ProgressBar1->value(), 10);
    models->close();
    EXPECT_TRUE(msgs.shown().empty());
}

// Every photo shown counts the rows of its title, a second photo of the same title too; a deleted
// row counts for none.
TEST_F(DetailWindowTest, EachPhotoShownCountsTheRowsOfItsTitleAndDeletedRowsNone) {
    // An eleventh photo with the title of the third. The two rows of Kép 03 count once for each
    // photo, so "Tél" becomes 2 + 2 + 1 + 1 = 6.
    addRows("0042_Foto", {{{"CIM", "Kép 03"}, {"FOTOAZ", "0000011"}}});
    {
        // The row is deleted through a separate opener, limited to this block so that it is gone
        // before the window runs. It is the only "Nyár" row, so that value must vanish from the
        // result.
        lx::dbase::Table kszo;
        kszo.open(dir + "/0042_Foto_kszo.dbf");
        ASSERT_TRUE(kszo.locate("KSZO", "Nyár"));
        kszo.deleteRecord();
    }
    // The photo was added to the file after the album had been bound, so the open table has to
    // read it again.
    data().tbl_Foto->refresh();
    lx::test::ScriptedMessages msgs;
    DetailWindow* w = open("TForm163");
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(statRows(), (QStringList{"=1", "Tél=6", "Téli=1"}));
    w->close();
}

// A catalogue that its user cannot write is counted as any other, its results shown from a private
// Stat_tmp (ReadOnlyCatalogueChild counts it as an ordinary user).
class ReadOnlyCatalogueTest : public DetailWindowTest {
protected:
    // Calls the base set-up directly and skips that of DetailWindowTest, which would bind the
    // album in this process.
    void SetUp() override {
        CatalogTest::SetUp();
        makeKeywordAlbum();  // and nothing of it open here
    }
};

TEST_F(ReadOnlyCatalogueTest, ACatalogueThatCannotBeWrittenIsCountedToo) {
    lx::test::runOnReadOnlyTree(dir, "ReadOnlyCatalogueChild.*");
}

TEST(ReadOnlyCatalogueChild, CountsTheKeywordsAndEmptiesTheResultsAtClose) {
    const QString dir = lx::test::readOnlyTree();
    // In an ordinary run of the test program no tree is handed over, and the test skips itself. It
    // does its work only when the test above starts it.
    if (dir.isEmpty()) GTEST_SKIP() << "run by ACatalogueThatCannotBeWrittenIsCountedToo only";
    TDataModule2 m(dir);
    ASSERT_TRUE(m.SwitchAlbum("0042", "Tél"));
    auto& registry = lx::forms::WindowRegistry::instance();
    lx::stats::registerWindows(registry);
    // This test has no fixture to connect the registry with a data module, so it does so itself,
    // before asking for the window.
    registry.setContext(&m, nullptr);
    lx::test::ScriptedMessages msgs;
    auto* w = qobject_cast<DetailWindow*>(registry.window("TForm163"));
    ASSERT_NE(w, nullptr);
    w->show();
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(w->Label2->text(), "4");
    EXPECT_EQ(countsIn(*m.tbl_Stat_tmp), (QStringList{"=1", "Nyár=1", "Tél=4", "Téli=1"}));
    w->close();
    EXPECT_EQ(m.tbl_Stat_tmp->recordCount(), 0);
    EXPECT_TRUE(msgs.shown().empty());
    // The registry outlives this function while the data module is a local. It is reset here so
    // that it does not keep a pointer to a destroyed module.
    registry.reset();
}

TEST_F(DetailWindowTest, AStatTmpHeldByAnotherOpenerIsReportedAndNothingRuns) {
    addRows("Stat_tmp", {{{"SZOV", "Tél"}, {"NA", "100"}}});
    lx::dbase::Table other;  // another opener of the file
    other.open(dir + "/Stat_tmp.DBF");
    lx::test::ScriptedMessages msgs;
    DetailWindow* w = open("TForm163");
    msgs.expect(lx::MsgKind::Error, "");
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(msgs.pending(), 0);
    // The run stops before anything is counted, and the button stays enabled so that the user can
    // try again once the file is free.
    EXPECT_TRUE(w->SpeedButton1->isEnabled());
    EXPECT_FALSE(w->Label2->isVisibleTo(w));
    EXPECT_EQ(statRows(), (QStringList{"Tél=100"}));  // nothing added to the leftover row
    // The other opener goes first, because closing the window empties Stat_tmp and needs the file
    // for that.
    other.close();
    w->close();
}

}  // namespace
