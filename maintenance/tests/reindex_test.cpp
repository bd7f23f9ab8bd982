// The re-index run on the catalogue fixture.
#include "maintenance/reindex.h"

#include "data/datamodule.h"
#include "maintenance/tests/childholder.h"
#include "platform/dataset/table.h"
#include "platform/dbase/table.h"
#include "tests/support/catalogfixture.h"

#include <QDir>

using namespace lx::maintenance;

namespace {

class ReindexTest : public lx::test::CatalogTest {
protected:
    ReindexView view() {
        ReindexView v;
        v.addLine = [this](const QString& l) { lines << l; };
        v.setDone = [this](int n) { done = n; };
        return v;
    }
    QStringList lines;
    int done = 0;
};

TEST_F(ReindexTest, StepTexts) {
    ASSERT_EQ(reindexFixedSteps().size(), 37);
    ASSERT_EQ(reindexAlbumSteps().size(), 9);
    EXPECT_EQ(reindexFixedSteps()[0].error, "Hiba történt a címtár típus törzs adatainak indexelése közben !");
    EXPECT_EQ(reindexFixedSteps()[8].success, "Műfénylámpa törzs adatainak indexelése rendben megtörtént !");
    EXPECT_EQ(reindexFixedSteps()[17].success, "Vakuzási mód törzs indexelése rendben megtörtént !");
    EXPECT_EQ(reindexFixedSteps()[25].start, "Egyéb adattáblák adatainak indexelése (1)...");
    EXPECT_EQ(reindexAlbumSteps()[1].error,
              "Hiba történt az egyéb exif / iptc adattábla adatainak indexelése közben !");
}

TEST_F(ReindexTest, NoAlbumRuns37Steps) {
    data();
    lx::test::ScriptedMessages msgs;
    msgs.expect(lx::MsgKind::Information, "Adatállományok újraindexelése megtörtént !");
    EXPECT_EQ(runReindex(data(), view()), 0);
    EXPECT_EQ(done, 37);
    EXPECT_EQ(lines.size(), 37 * 2 + 2);
    EXPECT_EQ(lines.last(), "Fellépett hibák száma: 0");
    EXPECT_EQ(lines[lines.size() - 2], "");
    EXPECT_TRUE(data().tbl_T_Kamera->active());
}

TEST_F(ReindexTest, TwoAlbumsRun55StepsAndTheSavedAlbumIsBoundAgain) {
    makeAlbum("0001", "Alma");
    makeAlbum("0002", "Körte");
    data();
    ASSERT_TRUE(data().SwitchAlbum("0002", "Körte"));
    lx::test::ScriptedMessages msgs;
    msgs.expect("megtörtént");
    EXPECT_EQ(runReindex(data(), view()), 0);
    EXPECT_EQ(done, 55);
    EXPECT_EQ(data().state().CurrentAlbumId, "0002");
    EXPECT_TRUE(data().tbl_Foto->active());
    EXPECT_TRUE(data().tbl_Foto->tableName().contains("0002_Foto", Qt::CaseInsensitive));
}

// With no album chosen, the walk leaves none bound afterwards (not the last album it indexed).
TEST_F(ReindexTest, WithNoAlbumChosenNoneIsBoundAfterTheRun) {
    makeAlbum("0001", "Alma");
    makeAlbum("0002", "Körte");
    data();
    ASSERT_TRUE(data().state().CurrentAlbumId.isEmpty());
    lx::test::ScriptedMessages msgs;
    msgs.expect("megtörtént");
    EXPECT_EQ(runReindex(data(), view()), 0);
    EXPECT_EQ(done, 55);
    EXPECT_EQ(data().state().CurrentAlbumId, "");
    EXPECT_FALSE(data().tbl_Foto->active());
}

TEST_F(ReindexTest, AHeldTableIsReportedAndTheRunGoesOn) {
    addRows("T_Kamera", {{{"GYARTO", "Nikon"}, {"NEV", "D70"}, {"GYARTOPNEV", "NikonD70"}}});
    data();
    const QString kamera = dir + "/" + QDir(dir).entryList({"T_Kamera.dbf"}, QDir::Files).value(0);
    data().tbl_T_Kamera->close();
    lx::test::ChildHoldingTable child(kamera, "NEV", "Gyermek");
    lx::test::ScriptedMessages msgs;
    msgs.expect("megtörtént");
    EXPECT_EQ(runReindex(data(), view()), 1);
    EXPECT_EQ(done, 37);
    const int at = lines.indexOf("Kamera törzs adatainak indexelése...");
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines[at + 1], "Hiba történt a kamera törzs adatainak indexelése közben !");
    EXPECT_TRUE(lines[at + 2].contains("T_Kamera")) << lines[at + 2].toStdString();
    EXPECT_EQ(lines[at + 3], "Műfénylámpa törzs adatainak indexelése...");
    EXPECT_EQ(lines.last(), "Fellépett hibák száma: 1");
    EXPECT_EQ(lines.filter("rendben megtörtént").size(), 36);
    child.stop();
    EXPECT_EQ(fileValues("T_Kamera", "NEV"), QStringList({"D70", "Gyermek"}));
}

}  // namespace
