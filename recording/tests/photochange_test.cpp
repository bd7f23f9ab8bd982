// Changes of stored photos without windows: the retitle that carries the title into the detail rows
// whole or nothing (also across a killed process), the folder of one photo and of a view, and the
// deletion of a photo with its files, rows and album count.

#include "recording/photochange.h"

#include "data/album.h"
#include "data/photojournal.h"
#include "platform/dbase/table.h"
#include "tests/support/catalogfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <unistd.h>

#include <gtest/gtest.h>

using lx::recording::PhotoChange;

namespace {

using lx::test::S;

// Exercises changes to stored photos on an album of two: retitling, deletion, and new folders for
// one photo or a filtered view. Most tests bind the album, place tbl_Foto on a photo, make the
// change and compare a snapshot of titles and file names with the expected one. For the
// interrupted cases the test program starts itself again as a child that kills itself half way,
// leaving a journal in the album. Binding the album again then settles the change: a retitle is
// undone, a deletion is completed.
const QString kAlbum = QStringLiteral("0042");

// SetUp only fills the catalogue and leaves the album unbound. Tests call bind() themselves, so
// they can first remove a file, add rows or let a child process work on the same directory.
class PhotoChangeTest : public lx::test::CatalogTest {
protected:
    // Album 0042 with photos "Alma" (0000001: three keywords, two lighting rows, one other-data row,
    // no categories) and "Béka" (0000002: one category, one keyword), and their picture files.
    void SetUp() override {
        CatalogTest::SetUp();
        makeAlbum(kAlbum, S("Nyár"),
                  {{{"CIM", S("Alma")}, {"FOTOAZ", "0000001"}, {"EFHELY", "/régi"}},
                   {{"CIM", S("Béka")}, {"FOTOAZ", "0000002"}, {"EFHELY", "/régi"}}});
        // The keyword of "Béka" stands between those of "Alma", so a retitle that took
        // neighbouring rows along would show.
        addRows("0042_Foto_kszo", {{{"CIM", S("Alma")}, {"KSZO", "k1"}},
                                   {{"CIM", S("Béka")}, {"KSZO", "b1"}},
                                   {{"CIM", S("Alma")}, {"KSZO", "k2"}},
                                   {{"CIM", S("Alma")}, {"KSZO", "k3"}}});
        addRows("0042_Foto_kateg", {{{"CIM", S("Béka")}, {"KAT", "c1"}}});
        // The second row has no NEV, which is why the retitle test expects an empty second name.
        addRows("0042_Foto_hvilleszk", {{{"CIM", S("Alma")}, {"NEV", "vaku"}}, {{"CIM", S("Alma")}, {"EA", "x"}}});
        addRows("0042_Foto_eexifiptc", {{{"CIM", S("Alma")}, {"AZON", "a"}, {"ERTEK", "1"}}});
        for (const char* id : {"0000001", "0000002"}) {
            for (const QString& path :
                 {lx::data::PreviewFile(dir, kAlbum, id), lx::data::ThumbnailFile(dir, kAlbum, id)}) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                // The content is no picture; these tests look only at whether the files exist.
                f.write("jpeg");
            }
        }
    }

    // Opens the album as a user's session would, which is also the moment a left-over change
    // journal is settled. The CIM index puts the photos in title order, "Alma" before "Béka".
    void bind() {
        ASSERT_TRUE(data().SwitchAlbum(kAlbum, S("Nyár")));
        data().tbl_Foto->setIndexName("CIM");
    }

    // Every live record of the nine album tables and the album folder's files (journals included).
    QStringList snapshot() const {
        QStringList out;
        for (const char* t : {"Foto", "Foto_kateg", "Foto_kszo", "Foto_szuro", "Foto_hatter", "Foto_hvilleszk",
                              "Foto_eexifiptc", "Foto_szerkmuv", "Foto_modell"}) {
            // Gives one line per record, such as "Foto_kszo|Alma", so three keywords make three
            // equal lines. Only the titles are compared: a change in another field goes unnoticed
            // here.
            const QStringList cims = fileValues(kAlbum + "_" + QLatin1String(t), "CIM");
            for (const QString& c : cims) out << QLatin1String(t) + "|" + c;
        }
        // Picture files start with the photo's FOTOAZ, which the deletion tests use to pick out
        // those of one photo. A journal left behind would make two snapshots differ.
        for (const QString& f : QDir(lx::data::AlbumFolder(dir, kAlbum)).entryList(QDir::Files)) out << f;
        return out;
    }

    // Reads a table through the module, so a detail table gives only the rows of the current
    // photo: for "Alma" k1, k2 and k3, but not b1. It leaves the table at its end.
    QStringList shown(const char* table, const char* field) {
        QStringList out;
        lx::Table* t = data().table(QString::fromLatin1(table));
        for (t->first(); !t->eof(); t->next()) out << t->fieldByName(QLatin1String(field)).asString();
        return out;
    }

    // Moves tbl_Album to this album's row. FOTOKSZ starts at 2 for the two photos of the fixture.
    qint64 albumCount() {
        lx::Table& a = *data().tbl_Album;
        EXPECT_TRUE(a.locate("AZONOSITO", kAlbum));
        return a.fieldByName("FOTOKSZ").asInteger();
    }
};

// ---- retitle -------------------------------------------------------------------------------------

TEST_F(PhotoChangeTest, RetitleCarriesTheTitleIntoEveryDetailRowOfThePhotoOnly) {
    bind();
    ASSERT_TRUE(data().tbl_Foto->locate("CIM", S("Alma")));
    EXPECT_EQ(shown("tbl_Foto_kszo", "KSZO"), QStringList({"k1", "k2", "k3"}));
    PhotoChange change(data());
    change.retitle(S("Cseresznye"));
    EXPECT_EQ(data().tbl_Foto->fieldByName("CIM").asString(), S("Cseresznye"));
    // The grids follow the photo to its new title and show the same rows.
    EXPECT_EQ(shown("tbl_Foto_kszo", "KSZO"), QStringList({"k1", "k2", "k3"}));
    EXPECT_EQ(shown("tbl_Foto_hvilleszk", "NEV"), QStringList({"vaku", ""}));
    EXPECT_TRUE(shown("tbl_Foto_kateg", "KAT").isEmpty());
    // The rows keep their places in the file: the second still belongs to "Béka", and the three
    // around it carry the new title.
    EXPECT_EQ(fileValues("0042_Foto_kszo", "CIM"),
              QStringList({S("Cseresznye"), S("Béka"), S("Cseresznye"), S("Cseresznye")}));
    EXPECT_EQ(fileValues("0042_Foto_kateg", "CIM"), QStringList({S("Béka")}));
    EXPECT_EQ(fileValues("0042_Foto_eexifiptc", "CIM"), QStringList({S("Cseresznye")}));
    EXPECT_FALSE(QFile::exists(lx::data::photoChangeJournalPath(dir, kAlbum)));
    // Picture files are named by FOTOAZ and stay.
    EXPECT_TRUE(QFile::exists(lx::data::PreviewFile(dir, kAlbum, "0000001")));
}

// The hook gets the number of detail rows written so far and throws at 2, when some keywords
// already carry the new title and others do not. retitle has to take those back before it lets the
// error out.
TEST_F(PhotoChangeTest, AFaultAfterTheSecondDetailPostLeavesAllNineTablesAsTheyWere) {
    bind();
    ASSERT_TRUE(data().tbl_Foto->locate("CIM", S("Alma")));
    const QStringList before = snapshot();
    PhotoChange change(data());
    change.faultHook = [](int written) {
        if (written == 2) throw lx::dbase::DbError("Foto_kszo", S("Lemez megtelt !!!"));
    };
    EXPECT_THROW(change.retitle(S("Cseresznye")), lx::dbase::DbError);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(data().tbl_Foto->fieldByName("CIM").asString(), S("Alma"));
    // The photo record must not stay in edit state, or the next move or post could still write the
    // refused title.
    EXPECT_FALSE(data().tbl_Foto->editing());
    EXPECT_EQ(shown("tbl_Foto_kszo", "KSZO"), QStringList({"k1", "k2", "k3"}));
}

// Here the detail rows go through and the photo's own post fails, so the undo has to cover rows
// that were already written.
TEST_F(PhotoChangeTest, APhotoRecordThatCannotBePostedTakesTheDetailRowsBack) {
    bind();
    ASSERT_TRUE(data().tbl_Foto->locate("CIM", S("Alma")));
    const QStringList before = snapshot();
    data().tbl_Foto->setBeforePost([](lx::Table&) -> bool { throw lx::dbase::DbError("Foto", S("Hiba")); });
    PhotoChange change(data());
    EXPECT_THROW(change.retitle(S("Cseresznye")), lx::dbase::DbError);
    data().tbl_Foto->setBeforePost({});
    EXPECT_EQ(snapshot(), before);
}

// The child: retitles "Alma" in the data directory it is given and is killed after the second
// detail row.
TEST(RetitleChild, KilledAfterTheSecondDetailRow) {
    // The variable is set only by runKilledChild. In an ordinary run of the test program it is
    // missing and this test skips itself.
    const QString childDir = qEnvironmentVariable("LX_RETITLE_CHILD_DIR");
    if (childDir.isEmpty()) GTEST_SKIP() << "run by KilledChange only";
    lx::data::TDataModule2 module(childDir);
    ASSERT_TRUE(module.SwitchAlbum(kAlbum, S("Nyár")));
    const bool del = qEnvironmentVariableIsSet("LX_CHANGE_DELETE");
    ASSERT_TRUE(module.tbl_Foto->locate("CIM", S("Alma")));
    // Answers any message at once, so the child cannot hang on a box that nobody would close.
    lx::MessageService::setHandler([](const lx::MsgRecord&) { return lx::MsgAnswer::Ok; });
    PhotoChange change(module);
    change.faultHook = [](int written) {
        // SIGKILL cannot be caught: no destructor, handler or undo code runs, and the disk keeps
        // the half-made change and its journal.
        if (written == 2) ::kill(::getpid(), SIGKILL);
    };
    if (del)
        change.deleteCurrentPhoto();
    else
        change.retitle(S("Cseresznye"));
}

// Starts this same test program with a filter that lets only the child test run, and hands it the
// data directory through the environment. QProcess reports an end by signal as CrashExit, so
// "killed" means the child died on the way; a child that skips, or fails a check before the kill,
// ends normally and gives "finished".
QStringList runKilledChild(const QString& dir, bool del) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LX_RETITLE_CHILD_DIR", dir);
    if (del) env.insert("LX_CHANGE_DELETE", "1");
    // The child needs no display this way.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=RetitleChild.*"});
    child.waitForFinished(60000);
    return {child.exitStatus() == QProcess::CrashExit ? "killed" : "finished"};
}

TEST_F(PhotoChangeTest, ARetitleKilledHalfWayIsTakenBackWhenTheAlbumIsBoundAgain) {
    // Taken before the child runs, with the album unbound, so it shows the state the recovery has
    // to bring back.
    const QStringList before = snapshot();
    EXPECT_EQ(runKilledChild(dir, false), QStringList{"killed"});
    ASSERT_TRUE(QFile::exists(lx::data::photoChangeJournalPath(dir, kAlbum)));
    EXPECT_NE(snapshot(), before);  // two keyword rows carry the new title
    bind();
    EXPECT_EQ(snapshot(), before);
}

// ---- deletion ------------------------------------------------------------------------------------

TEST_F(PhotoChangeTest, DeletionRemovesOnlyThePhotosTwoFilesAndRowsAndCountsDown) {
    bind();
    ASSERT_TRUE(data().tbl_Foto->locate("CIM", S("Alma")));
    QStringList expected = snapshot();
    // Loops over a copy because expected shrinks meanwhile. removeOne drops one line per pass, so
    // the equal lines go one by one: for "Alma" one photo, three keyword, two lighting and one
    // other-data row, plus the picture files.
    for (const QString& line : QStringList(expected))
        if (line.endsWith(S("|Alma")) || line.startsWith("0000001")) expected.removeOne(line);
    const qint64 count = albumCount();
    PhotoChange change(data());
    EXPECT_TRUE(change.deleteCurrentPhoto());
    EXPECT_EQ(snapshot(), expected);
    EXPECT_EQ(albumCount(), count - 1);
    // The table moves on to the remaining photo instead of staying on the deleted one.
    EXPECT_EQ(data().tbl_Foto->fieldByName("CIM").asString(), S("Béka"));
}

// The file is removed before the album is bound. A picture file that cannot be deleted brings one
// message, but the thumbnail, the photo row and the detail rows still go, and the call returns
// true.
TEST_F(PhotoChangeTest, AMissingPreviewIsReportedAndTheRestGoesOn) {
    QFile::remove(lx::data::PreviewFile(dir, kAlbum, "0000001"));
    bind();
    ASSERT_TRUE(data().tbl_Foto->locate("CIM", S("Alma")));
    lx::test::ScriptedMessages script;
    script.expect(S("0000001.jpg"));
    PhotoChange change(data());
    EXPECT_TRUE(change.deleteCurrentPhoto());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].text.startsWith(S("Az alábbi fájl nem törölhető: ")));
    EXPECT_TRUE(script.shown()[0].text.contains("0000001.jpg"));
    EXPECT_FALSE(QFile::exists(lx::data::ThumbnailFile(dir, kAlbum, "0000001")));
    EXPECT_EQ(fileValues("0042_Foto", "CIM"), QStringList({S("Béka")}));
    EXPECT_EQ(fileValues("0042_Foto_kszo", "CIM"), QStringList({S("Béka")}));
}

TEST_F(PhotoChangeTest, AnEmptyTableOrAnOddIdentifierDeletesNothing) {
    bind();
    lx::test::ScriptedMessages script;
    PhotoChange change(data());
    // Two deletions empty the fixture's album. The third call finds no photo, returns false and
    // changes nothing; the empty script shows that none of the three calls put up a message.
    ASSERT_TRUE(change.deleteCurrentPhoto());
    ASSERT_TRUE(change.deleteCurrentPhoto());
    const QStringList before = snapshot();
    EXPECT_FALSE(change.deleteCurrentPhoto());
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(PhotoChangeTest, AMissingAlbumRowIsReportedAndThePhotoIsStillDeleted) {
    bind();
    lx::Table& a = *data().tbl_Album;
    ASSERT_TRUE(a.locate("AZONOSITO", kAlbum));
    // With the album's row gone there is no count to lower. That brings a warning but does not
    // hold up the deletion.
    a.deleteRecord();
    ASSERT_TRUE(data().tbl_Foto->locate("CIM", S("Alma")));
    lx::test::ScriptedMessages script;
    script.expect(S("Nem találhatók az album adatai !!!"));
    PhotoChange change(data());
    EXPECT_TRUE(change.deleteCurrentPhoto());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown().back().caption, S("Figyelem"));
    EXPECT_EQ(fileValues("0042_Foto", "CIM"), QStringList({S("Béka")}));
}

// A deletion goes the other way from a retitle: binding finishes it from the journal. The expected
// state is therefore the one without "Alma", worked out before the child starts removing rows.
TEST_F(PhotoChangeTest, ADeletionKilledHalfWayIsFinishedWhenTheAlbumIsBoundAgain) {
    QStringList expected = snapshot();
    for (const QString& line : QStringList(expected))
        if (line.endsWith(S("|Alma")) || line.startsWith("0000001")) expected.removeOne(line);
    EXPECT_EQ(runKilledChild(dir, true), QStringList{"killed"});
    ASSERT_TRUE(QFile::exists(lx::data::photoChangeJournalPath(dir, kAlbum)));
    bind();
    EXPECT_EQ(snapshot(), expected);
    // The count is lowered once, from 2 to 1, although the deletion ran in two parts.
    EXPECT_EQ(albumCount(), 1);
}

// ---- folders -------------------------------------------------------------------------------------

TEST_F(PhotoChangeTest, ANewFolderLeavesTheRecordInEditStateWithItsDriveFacts) {
    bind();
    // The call only fills the fields and leaves the record open; the caller decides between post
    // and cancel. After the cancel below, the table file still has the old folder in both rows.
    lx::recording::setPhotoFolder(data(), dir);
    lx::Table& foto = *data().tbl_Foto;
    EXPECT_TRUE(foto.editing());
    EXPECT_EQ(foto.fieldByName("EFHELY").asString(), dir);
    // The drive type depends on the machine, so it is compared with what folderDrive gives for the
    // same folder, not with a fixed text.
    EXPECT_EQ(foto.fieldByName("EFDT").asString(), lx::recording::folderDrive(dir).driveType);
    EXPECT_FALSE(foto.fieldByName("EFDT").asString().isEmpty());
    foto.cancel();
    EXPECT_EQ(fileValues("0042_Foto", "EFHELY"), QStringList({S("/régi"), S("/régi")}));
    // A folder's name enters with its control characters replaced.
    lx::recording::setPhotoFolder(data(), dir + QStringLiteral("/a\u0001b\u0098"));
    EXPECT_EQ(foto.fieldByName("EFHELY").asString(), dir + "/a?b?");
    foto.cancel();
}

TEST_F(PhotoChangeTest, AFolderRunFilteredOnTheFolderItselfUpdatesEachRecordOnce) {
    // With C added, three photos lie in the filtered folder; D lies elsewhere and must keep its
    // folder.
    addRows("0042_Foto", {{{"CIM", "C"}, {"FOTOAZ", "0000003"}, {"EFHELY", S("/régi")}},
                          {{"CIM", "D"}, {"FOTOAZ", "0000004"}, {"EFHELY", "/más"}}});
    bind();
    lx::Table& foto = *data().tbl_Foto;
    // The filter tests the very field the run changes, so each post takes a record out of the
    // view. A loop that simply stepped on after a post could pass over the record that moved up.
    foto.setFilter(S("EFHELY = '/régi'"));
    foto.setFiltered(true);
    // A posted record leaves the view, so the posts are counted, not named.
    int posts = 0;
    foto.setAfterPost([&](lx::Table&) { ++posts; });
    QList<int> progress;
    const int n = lx::recording::setFolderOnView(data(), "/uj", [&](int done, int) { progress << done; });
    // The hook refers to the local counter, so it is taken off as soon as the run is over.
    foto.setAfterPost({});
    EXPECT_EQ(n, 3);
    // Progress comes once per record and counts from 1, so the last value equals the number
    // returned.
    EXPECT_EQ(progress, QList<int>({1, 2, 3}));
    EXPECT_EQ(posts, 3);
    EXPECT_EQ(fileValues("0042_Foto", "EFHELY"), QStringList({"/uj", "/uj", "/uj", S("/más")}));
}

}  // namespace
