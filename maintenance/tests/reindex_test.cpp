// The re-index run on the catalogue fixture.
#include "maintenance/reindex.h"

#include "data/datamodule.h"
#include "maintenance/tests/childholder.h"
#include "platform/dataset/table.h"
#include "platform/dbase/table.h"
#include "tests/support/catalogfixture.h"

#include <QDir>
#include <QHash>

using namespace lx::maintenance;

namespace {

// Runs runReindex against a catalogue built for each test and checks what the run tells its view,
// what it returns and what state it leaves in the data module. A test fills the fixture with
// albums or rows, calls data(), scripts the closing message and then runs. The view writes into
// two members of the fixture, the lines in the order they came and the latest progress count, and
// the assertions read those. The expected texts are literal tables parsed here, while step counts
// come from the program's own step lists, so a table added to the schema breaks neither kind of
// check. The last test has a child process hold one table, to show that a failing step does not
// stop the run.
class ReindexTest : public lx::test::CatalogTest {
protected:
    // Both callbacks capture this and write into the fixture, so the returned view may be a
    // temporary passed straight to runReindex, but must not outlive the test.
    ReindexView view() {
        ReindexView v;
        v.addLine = [this](const QString& l) { lines << l; };
        // Each call overwrites the count, so after the run it holds the last value reported, which
        // the tests compare with the total number of steps.
        v.setDone = [this](int n) { done = n; };
        return v;
    }
    // Never cleared here: gtest builds a new fixture object for each test, so one run's lines are
    // all it holds, and positions counted from the end are reliable.
    QStringList lines;
    int done = 0;
};

// Today's steps as the run has always written them: table | start | error | success, the fixed
// tables' in run order (the album steps go after the 20th), then the nine album steps. A table added
// to the schema adds its own step; these stay as they are.
const char* const kFixedSteps = R"(
T_Ctip|Címtár típus törzs adatainak indexelése...|Hiba történt a címtár típus törzs adatainak indexelése közben !|Címtár típus törzs adatainak indexelése rendben megtörtént !
T_Egyebvil|Egyéb világítási eszköz törzs adatainak indexelése...|Hiba történt az egyéb világítási eszköz törzs adatainak indexelése közben !|Egyéb világítási eszköz törzs adatainak indexelése rendben megtörtént !
T_Esem|Esemény törzs adatainak indexelése...|Hiba történt az esemény törzs adatainak indexelése közben !|Esemény törzs adatainak indexelése rendben megtörtént !
T_Esem_tip|Esemény típus törzs adatainak indexelése...|Hiba történt az esemény típus törzs adatainak indexelése közben !|Esemény típus törzs adatainak indexelése rendben megtörtént !
T_Fenykepmod|Fotózási mód törzs adatainak indexelése...|Hiba történt a fotózási mód törzs adatainak indexelése közben !|Fotózási mód törzs adatainak indexelése rendben megtörtént !
T_Fenymermod|Fénymérési mód törzs adatainak indexelése...|Hiba történt a fénymérési mód törzs adatainak indexelése közben !|Fénymérési mód törzs adatainak indexelése rendben megtörtént !
T_Fokuszmod|Fókuszmód törzs adatainak indexelése...|Hiba történt a fókuszmód törzs adatainak indexelése közben !|Fókuszmód törzs adatainak indexelése rendben megtörtént !
T_Kamera|Kamera törzs adatainak indexelése...|Hiba történt a kamera törzs adatainak indexelése közben !|Kamera törzs adatainak indexelése rendben megtörtént !
T_Mufenyl|Műfénylámpa törzs adatainak indexelése...|Hiba történt a műfénylámpa törzs adatainak indexelése közben !|Műfénylámpa törzs adatainak indexelése rendben megtörtént !
T_Optika|Optika törzs adatainak indexelése...|Hiba történt az optika törzs adatainak indexelése közben !|Optika törzs adatainak indexelése rendben megtörtént !
T_Rvaku|Rendszervaku törzs adatainak indexelése...|Hiba történt a rendszervaku törzs adatainak indexelése közben !|Rendszervaku törzs adatainak indexelése rendben megtörtént !
T_Svaku|Stúdió vaku törzs adatainak indexelése...|Hiba történt a stúdió vaku törzs adatainak indexelése közben !|Stúdió vaku törzs adatainak indexelése rendben megtörtént !
T_Szinter|Színtér törzs adatainak indexelése...|Hiba történt a színtér törzs adatainak indexelése közben !|Színtér törzs adatainak indexelése rendben megtörtént !
T_Szprogr|Szerkesztő program törzs adatainak indexelése...|Hiba történt a szerkesztő program törzs adatainak indexelése közben !|Szerkesztő program törzs adatainak indexelése rendben megtörtént !
T_Szuro|Szűrő törzs adatainak indexelése...|Hiba történt a szűrő törzs adatainak indexelése közben !|Szűrő törzs adatainak indexelése rendben megtörtént !
T_Tema|Téma törzs adatainak indexelése...|Hiba történt a téma törzs adatainak indexelése közben !|Téma törzs adatainak indexelése rendben megtörtént !
T_Tip|Típus törzs adatainak indexelése...|Hiba történt a típus törzs adatainak indexelése közben !|Típus törzs adatainak indexelése rendben megtörtént !
T_Vakuzmod|Vakuzási mód törzs adatainak indexelése...|Hiba történt a vakuzási mód törzs adatainak indexelése közben !|Vakuzási mód törzs indexelése rendben megtörtént !
Cimtar|Címtár adattábla adatainak indexelése...|Hiba történt a címtár adattábla adatainak indexelése közben !|Címtár adattábla adatainak indexelése rendben megtörtént !
Album|Album adattábla adatainak indexelése...|Hiba történt az album adattábla adatainak indexelése közben !|Album adattábla adatainak indexelése rendben megtörtént !
M_naplo|Mentési napló adattábla adatainak indexelése...|Hiba történt a mentési napló adattábla adatainak indexelése közben !|Mentési napló adattábla adatainak indexelése rendben megtörtént !
Irsz|Irányító szám adattábla adatainak indexelése...|Hiba történt az irányító szám adattábla adatainak indexelése közben !|Irányító szám adattábla adatainak indexelése rendben megtörtént !
Orsz|Ország adattábla adatainak indexelése...|Hiba történt az ország adattábla adatainak indexelése közben !|Ország adattábla adatainak indexelése rendben megtörtént !
Hinaplo|Határidő napló adattábla adatainak indexelése...|Hiba történt a határidő napló adattábla adatainak indexelése közben !|Határidő napló adattábla adatainak indexelése rendben megtörtént !
Nevnap|Névnap adattábla adatainak indexelése...|Hiba történt a névnap adattábla adatainak indexelése közben !|Névnap adattábla adatainak indexelése rendben megtörtént !
Cimtar_Tmp|Egyéb adattáblák adatainak indexelése (1)...|Hiba történt az egyéb adattáblák adatainak indexelése közben (1) !|Egyéb adattáblák adatainak indexelése rendben megtörtént (1) !
Foto_eexifiptc_tmp|Egyéb adattáblák adatainak indexelése (2)...|Hiba történt az egyéb adattáblák adatainak indexelése közben (2) !|Egyéb adattáblák adatainak indexelése rendben megtörtént (2) !
Foto_hatter_tmp|Egyéb adattáblák adatainak indexelése (3)...|Hiba történt az egyéb adattáblák adatainak indexelése közben (3) !|Egyéb adattáblák adatainak indexelése rendben megtörtént (3) !
Foto_hvilleszk_tmp|Egyéb adattáblák adatainak indexelése (4)...|Hiba történt az egyéb adattáblák adatainak indexelése közben (4) !|Egyéb adattáblák adatainak indexelése rendben megtörtént (4) !
Foto_kateg_tmp|Egyéb adattáblák adatainak indexelése (5)...|Hiba történt az egyéb adattáblák adatainak indexelése közben (5) !|Egyéb adattáblák adatainak indexelése rendben megtörtént (5) !
Foto_kszo_tmp|Egyéb adattáblák adatainak indexelése (6)...|Hiba történt az egyéb adattáblák adatainak indexelése közben (6) !|Egyéb adattáblák adatainak indexelése rendben megtörtént (6) !
Foto_szerkmuv_tmp|Egyéb adattáblák adatainak indexelése (7)...|Hiba történt az egyéb adattáblák adatainak indexelése közben (7) !|Egyéb adattáblák adatainak indexelése rendben megtörtént (7) !
Foto_szuro_tmp|Egyéb adattáblák adatainak indexelése (8)...|Hiba történt az egyéb adattáblák adatainak indexelése közben (8) !|Egyéb adattáblák adatainak indexelése rendben megtörtént (8) !
Foto_modell_tmp|Egyéb adattáblák adatainak indexelése (9)...|Hiba történt az egyéb adattáblák adatainak indexelése közben (9) !|Egyéb adattáblák adatainak indexelése rendben megtörtént (9) !
Config|Egyéb adattáblák adatainak indexelése (10)...|Hiba történt az egyéb adattáblák adatainak indexelése közben (10) !|Egyéb adattáblák adatainak indexelése rendben megtörtént (10) !
Stat_tmp|Egyéb adattáblák adatainak indexelése (11)...|Hiba történt az egyéb adattáblák adatainak indexelése közben (11) !|Egyéb adattáblák adatainak indexelése rendben megtörtént (11) !
Tmp|Egyéb adattáblák adatainak indexelése (12)...|Hiba történt az egyéb adattáblák adatainak indexelése közben (12) !|Egyéb adattáblák adatainak indexelése rendben megtörtént (12) !
)";
// Same four fields as above. These steps are repeated for each album, which is why they stand
// apart from the fixed ones and are counted once per album in the progress totals.
const char* const kAlbumSteps = R"(
Foto|Fotó adattábla adatainak indexelése...|Hiba történt a fotó adattábla adatainak indexelése közben !|Fotó adattábla adatainak indexelése rendben megtörtént !
Foto_eexifiptc|Egyéb exif / iptc adattábla adatainak indexelése...|Hiba történt az egyéb exif / iptc adattábla adatainak indexelése közben !|Egyéb exif / iptc adattábla adatainak indexelése rendben megtörtént !
Foto_hatter|Háttér adattábla adatainak indexelése...|Hiba történt a háttér adattábla adatainak indexelése közben !|Háttér adattábla adatainak indexelése rendben megtörtént !
Foto_hvilleszk|Használt világítási eszköz adattábla adatainak indexelése...|Hiba történt a használt világítási eszköz adattábla adatainak indexelése közben !|Használt világítási eszköz adattábla adatainak indexelése rendben megtörtént !
Foto_kateg|Kategória adattábla adatainak indexelése...|Hiba történt a kategória adattábla adatainak indexelése közben !|Kategória adattábla adatainak indexelése rendben megtörtént !
Foto_kszo|Keresőszó adattábla adatainak indexelése...|Hiba történt a keresőszó adattábla adatainak indexelése közben !|Keresőszó adattábla adatainak indexelése rendben megtörtént !
Foto_szerkmuv|Szerkesztési művelet adattábla adatainak indexelése...|Hiba történt a szerkesztési művelet adattábla adatainak indexelése közben !|Szerkesztési művelet adattábla adatainak indexelése rendben megtörtént !
Foto_szuro|Használt szűrő adattábla adatainak indexelése...|Hiba történt a használt szűrő adattábla adatainak indexelése közben !|Használt szűrő adattábla adatainak indexelése rendben megtörtént !
Foto_modell|Modell adattábla adatainak indexelése...|Hiba történt a modell adattábla adatainak indexelése közben !|Modell adattábla adatainak indexelése rendben megtörtént !
)";

// One row of the texts above, with the fields in the order the row has them; the aggregate
// initialisation below depends on that order.
struct ExpectedStep {
    QString table, start, error, success;
};
// Turns one of the raw strings into rows, keeping their order, since the position of a row is its
// expected place in the run.
QList<ExpectedStep> expectedSteps(const char* text) {
    QList<ExpectedStep> r;
    // The raw strings begin and end with a line break, so splitting leaves an empty first and last
    // part; skipping empty parts keeps these from becoming rows without fields.
    for (const QString& line : QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split('|');
        // Each row must have exactly three separators: with fewer, the indexing runs past the
        // list, and with more, the rest of the text would be dropped unnoticed.
        r << ExpectedStep{f[0], f[1], f[2], f[3]};
    }
    return r;
}

// Checks the texts first, table by table, and then the order, by running with one album and
// comparing the lines written. Steps of tables not listed above are tolerated in both halves.
TEST_F(ReindexTest, TodaysTablesKeepTheirStepTextsAndTheirOrder) {
    const QList<ExpectedStep> fixed = expectedSteps(kFixedSteps), album = expectedSteps(kAlbumSteps);
    // Guards the parsing and the literal itself: a row lost from the text would otherwise just go
    // unchecked. The position 20 used below also relies on this list being complete.
    ASSERT_EQ(fixed.size(), 37);
    ASSERT_EQ(album.size(), 9);
    // Fixed and album steps go into one lookup by table name, so the texts are compared without
    // regard to position; the order is left to the run below.
    QHash<QString, ReindexStep> steps;
    for (const ReindexStep& s : reindexFixedSteps()) steps.insert(s.table, s);
    for (const ReindexStep& s : reindexAlbumSteps()) steps.insert(s.table, s);
    for (const ExpectedStep& e : fixed + album) {
        // Must come before the lookup: operator[] on a QHash inserts an empty step for a missing
        // key, and the failure would then show up as three confusing text differences.
        ASSERT_TRUE(steps.contains(e.table)) << e.table.toStdString();
        const ReindexStep& s = steps[e.table];
        EXPECT_EQ(s.start, e.start);
        EXPECT_EQ(s.error, e.error);
        EXPECT_EQ(s.success, e.success);
    }

    // The run with one album: the lines of today's tables in today's order.
    makeAlbum("0001", "Alma");
    // The result is dropped. The call stands here so that the first use of the data module comes
    // after the album is made and before the messages are scripted.
    data();
    lx::test::ScriptedMessages msgs;
    msgs.expect("megtörtént");
    EXPECT_EQ(runReindex(data(), view()), 0);
    QStringList want;
    for (int i = 0; i < fixed.size(); ++i) {
        // Index 20 is the 21st fixed step, M_naplo, so the album steps are expected between Album
        // and M_naplo. With one album the list comes to 37 * 2 + 9 * 2 = 92 lines.
        if (i == 20)
            for (const ExpectedStep& e : album) want << e.start << e.success;
        want << fixed[i].start << fixed[i].success;
    }
    // Keeps only lines that are expected, which drops the closing summary and the steps of newer
    // tables. Order and repeats still count: a step run twice makes this list longer, and a failed
    // step leaves its success line missing.
    QStringList todays;
    for (const QString& l : lines)
        if (want.contains(l)) todays << l;
    EXPECT_EQ(todays, want);
}

TEST_F(ReindexTest, NoAlbumRunsTheFixedStepsOnly) {
    // Taken from the program's list and not written as 37, so the test holds when the schema
    // grows.
    const int fixed = int(reindexFixedSteps().size());
    data();
    lx::test::ScriptedMessages msgs;
    msgs.expect(lx::MsgKind::Information, "Adatállományok újraindexelése megtörtént !");
    EXPECT_EQ(runReindex(data(), view()), 0);
    EXPECT_EQ(done, fixed);
    // Two lines for each step, start and success, plus the empty line and the error count that
    // close the run. With 37 steps that is 76 lines.
    EXPECT_EQ(lines.size(), fixed * 2 + 2);
    EXPECT_EQ(lines.last(), "Fellépett hibák száma: 0");
    EXPECT_EQ(lines[lines.size() - 2], "");
    // The run must leave the tables open for the program to go on using; one fixed table is looked
    // at here.
    EXPECT_TRUE(data().tbl_T_Kamera->active());
}

// The run has to bind each album in turn to index its tables, so the album chosen beforehand must
// be put back at the end.
TEST_F(ReindexTest, TwoAlbumsRunTheirStepsEachAndTheSavedAlbumIsBoundAgain) {
    makeAlbum("0001", "Alma");
    makeAlbum("0002", "Körte");
    data();
    ASSERT_TRUE(data().SwitchAlbum("0002", "Körte"));
    lx::test::ScriptedMessages msgs;
    msgs.expect("megtörtént");
    EXPECT_EQ(runReindex(data(), view()), 0);
    // The count covers the album steps once per album: with the 37 and 9 steps listed above, 37 +
    // 2 * 9 = 55.
    EXPECT_EQ(done, reindexFixedSteps().size() + 2 * reindexAlbumSteps().size());
    // The saved id alone would not prove the binding, so the table is also checked to be open and
    // to carry the album's id in its name. Letter case is ignored there.
    EXPECT_EQ(data().state().CurrentAlbumId, "0002");
    EXPECT_TRUE(data().tbl_Foto->active());
    EXPECT_TRUE(data().tbl_Foto->tableName().contains("0002_Foto", Qt::CaseInsensitive));
}

// With no album chosen, the walk leaves none bound afterwards (not the last album it indexed).
TEST_F(ReindexTest, WithNoAlbumChosenNoneIsBoundAfterTheRun) {
    makeAlbum("0001", "Alma");
    makeAlbum("0002", "Körte");
    data();
    // The precondition of the test: making albums must not have chosen one, or the checks at the
    // end would say nothing.
    ASSERT_TRUE(data().state().CurrentAlbumId.isEmpty());
    lx::test::ScriptedMessages msgs;
    msgs.expect("megtörtént");
    EXPECT_EQ(runReindex(data(), view()), 0);
    // The same total as with a chosen album, so both albums were indexed although none was
    // selected.
    EXPECT_EQ(done, reindexFixedSteps().size() + 2 * reindexAlbumSteps().size());
    EXPECT_EQ(data().state().CurrentAlbumId, "");
    EXPECT_FALSE(data().tbl_Foto->active());
}

// A step that fails writes its start, its error text and a line naming the table, and the next
// step follows directly.
TEST_F(ReindexTest, AHeldTableIsReportedAndTheRunGoesOn) {
    addRows("T_Kamera", {{{"GYARTO", "Nikon"}, {"NEV", "D70"}, {"GYARTOPNEV", "NikonD70"}}});
    data();
    // QDir name filters ignore letter case by default, so this finds the file under the spelling
    // it has on the disk, which the path needs where file names are case-sensitive.
    const QString kamera = dir + "/" + QDir(dir).entryList({"T_Kamera.dbf"}, QDir::Files).value(0);
    // The module's own table is closed before the child process takes the file, so the child is
    // the one holding it when the run gets there.
    data().tbl_T_Kamera->close();
    lx::test::ChildHoldingTable child(kamera, "NEV", "Gyermek");
    lx::test::ScriptedMessages msgs;
    msgs.expect("megtörtént");
    // The return value is the number of failed steps, the same number the last line reports.
    EXPECT_EQ(runReindex(data(), view()), 1);
    // The failed step counts as done too, so progress still reaches the full total.
    EXPECT_EQ(done, reindexFixedSteps().size());
    const int at = lines.indexOf("Kamera törzs adatainak indexelése...");
    // indexOf gives -1 for a missing line, and the offsets below would then read from the start of
    // the list, so the test has to stop here.
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines[at + 1], "Hiba történt a kamera törzs adatainak indexelése közben !");
    EXPECT_TRUE(lines[at + 2].contains("T_Kamera")) << lines[at + 2].toStdString();
    EXPECT_EQ(lines[at + 3], "Műfénylámpa törzs adatainak indexelése...");
    EXPECT_EQ(lines.last(), "Fellépett hibák száma: 1");
    // Only success texts contain this phrase, so the count shows that every step but one
    // succeeded, those after the held table included.
    EXPECT_EQ(lines.filter("rendben megtörtént").size(), reindexFixedSteps().size() - 1);
    // The child must end before the file is read back. Both the row added at the start and the
    // child's own row have to be there, so the failed step cost no data.
    child.stop();
    EXPECT_EQ(fileValues("T_Kamera", "NEV"), QStringList({"D70", "Gyermek"}));
}

}  // namespace
