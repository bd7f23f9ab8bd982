// Handing work to other programs: the slide show's picture folder and command line, the update
// information file with the updater, and the manual.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QtTest/QTest>

#include "app/slideshow.h"
#include "app/update.h"
#include "common/launch_token.h"
#include "data/album.h"
#include "data/datamodule.h"
#include "platform/dataset/table.h"
#include "platform/shell/launch.h"
#include "platform/shell/tests/fakelauncher.h"
#include "tests/support/catalogfixture.h"

namespace {

// One recorded start, kept as separate parts so that tests can compare the arguments without any
// quoting.
struct Started {
    QString program;
    QStringList args;
    QString workDir;
};

// Records the programs started and documents opened while it lives.
class ShellRecorder {
public:
    // Swaps in handlers that note the request and answer with the given result, so no real program
    // runs. The lambdas hold this, so a recorder must stay at its address while it is installed.
    explicit ShellRecorder(bool starts = true, bool opens = true) {
        prevStart_ =
            lx::shell::setStartHandler([this, starts](const QString& p, const QStringList& a, const QString& w) {
                started.push_back({p, a, w});
                return starts;
            });
        prevOpen_ = lx::shell::setOpenHandler([this, opens](const QString& p) {
            opened << p;
            return opens;
        });
    }
    // Puts the former handlers back; nested recorders therefore have to end in reverse order, as
    // scoped locals do.
    ~ShellRecorder() {
        lx::shell::setStartHandler(prevStart_);
        lx::shell::setOpenHandler(prevOpen_);
    }
    std::vector<Started> started;
    QStringList opened;

private:
    lx::shell::StartHandler prevStart_;
    lx::shell::OpenHandler prevOpen_;
};

class HandOffTest : public lx::test::CatalogTest {
protected:
    // QFile::copy does not overwrite, so the target must not exist yet. A failed ASSERT leaves
    // only this helper, and the calling test runs on.
    void copyPhoto(const QString& fixture, const QString& to) {
        ASSERT_TRUE(QFile::copy(lx::test::photo(fixture), to)) << to.toStdString();
    }
    // Lists plain files only, leaving subfolders out, and sorts them so that comparisons do not
    // depend on directory order.
    QStringList filesIn(const QString& folder) {
        QStringList l = QDir(folder).entryList(QDir::Files);
        l.sort();
        return l;
    }
    // A second temporary folder, apart from the catalogue's data directory, for program folders,
    // copies and recorded paths.
    lx::test::TempDir other;
};

TEST_F(HandOffTest, TheFilteredPreviewsGoToTmpInIndexOrderAndSlidoraGetsFolderAndTokenIntact) {
    // A data directory whose path holds blanks and both kinds of quotes.
    const QString odd = other.path() + QStringLiteral("/Fotó \"régi\" 'adat' $HOME");
    // The tree is copied and dir repointed before the album, the previews and the data module are
    // set up, so the steps after it work on the odd path.
    ASSERT_TRUE(lx::test::copyTree(dir, odd));
    dir = odd;
    const QString album = QStringLiteral("0042");
    // Titles are entered out of order: Cédrus is 0000001 and Alma is 0000002. An index order by
    // title therefore differs from both the entry order and the number order.
    makeAlbum(album, QStringLiteral("Nyaralás"),
              {{{"CIM", "Cédrus"}, {"FOTOAZ", "0000001"}},
               {{"CIM", "Alma"}, {"FOTOAZ", "0000002"}},
               {{"CIM", "Bükk"}, {"FOTOAZ", "0000003"}},
               {{"CIM", "Dió"}, {"FOTOAZ", "0000004"}},
               {{"CIM", "Éger"}, {"FOTOAZ", "0000005"}}});
    // Pairs picture i with photo number i + 1, so Nikon_COOLPIX_P1.jpg becomes the preview of
    // 0000003, which the content check further down relies on.
    const char* pictures[] = {"DSCN0010.jpg", "landscape_6.jpg", "Nikon_COOLPIX_P1.jpg", "no_exif.jpg"};
    for (int i = 0; i < 4; ++i)
        copyPhoto(QString::fromLatin1(pictures[i]),
                  lx::data::PreviewFile(dir, album, QStringLiteral("000000%1").arg(i + 1)));
    // "Éger" has no preview. Tmp holds an earlier run's file and a folder of its own.
    const QString tmp = lx::app::slideShowFolder(dir);
    // The subfolder must survive the clearing of Tmp, while the stale 9999999.jpg must go.
    ASSERT_TRUE(QDir().mkpath(tmp + QStringLiteral("/megőrzött")));
    QFile old(tmp + QStringLiteral("/9999999.jpg"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();

    auto& d = data();
    ASSERT_TRUE(d.SwitchAlbum(album, QStringLiteral("Nyaralás")));
    d.tbl_Foto->setIndexName(QStringLiteral("CIM"));
    // Dió has a preview, so only the filter can keep it out. Of five photos the filter leaves
    // four, and the missing preview of Éger leaves three.
    d.tbl_Foto->setFilter(QStringLiteral("CIM<>'Dió'"));
    d.tbl_Foto->setFiltered(true);

    ShellRecorder shell;
    lx::test::ScriptedMessages none;
    const QString programDir = other.path() + QStringLiteral("/bin dir");
    const QStringList copied = lx::app::LaunchSlideShow(d, programDir);
    EXPECT_EQ(copied, (QStringList{"0000002.jpg", "0000003.jpg", "0000001.jpg"}));  // Alma, Bükk, Cédrus
    // Sorted by name here, so this checks the folder's content and the removal of the old file;
    // the title order is covered by the returned list.
    EXPECT_EQ(filesIn(tmp), (QStringList{"0000001.jpg", "0000002.jpg", "0000003.jpg"}));
    EXPECT_TRUE(QDir(tmp + QStringLiteral("/megőrzött")).exists());
    QFile copy(tmp + QStringLiteral("/0000003.jpg"));
    QFile source(lx::test::photo(QStringLiteral("Nikon_COOLPIX_P1.jpg")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
    // Equal bytes mean that the preview is copied as it is and not encoded again.
    EXPECT_EQ(copy.readAll(), source.readAll());

    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].program, programDir + QStringLiteral("/Slidora"));
    // Folder and token are two separate list entries, so the blanks, quotes and dollar sign in the
    // path need no escaping.
    EXPECT_EQ(shell.started[0].args, (QStringList{tmp, QString::fromLatin1(lx::kLaunchToken)}));
    EXPECT_EQ(QString::fromLatin1(lx::kLaunchToken).size(), 14);
    // The walk goes through the album's own table and leaves its cursor at the end.
    EXPECT_TRUE(d.tbl_Foto->eof());
}

// Goes through three refusals in turn, each getting one step further than the last: no album open,
// an album without photos, and a Tmp folder that cannot be made. The single recorder spans them
// all, so the final check covers every attempt.
TEST_F(HandOffTest, WithoutAlbumOrPhotosOrAWritableTmpNothingIsCopiedOrStarted) {
    makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyaralás"));
    auto& d = data();
    ShellRecorder shell;
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Warning, QStringLiteral("Nincs kiválasztva a használni kívánt album !!!"));
        lx::app::LaunchSlideShow(d, dir);
    }
    ASSERT_TRUE(d.SwitchAlbum(QStringLiteral("0042"), QStringLiteral("Nyaralás")));
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Warning, QStringLiteral("Nincsenek fotók az albumban !!!"));
        lx::app::LaunchSlideShow(d, dir);
    }
    // The empty album is noticed before the folder is made. The next step needs this too, since a
    // file is about to take that very name.
    EXPECT_FALSE(QDir(lx::app::slideShowFolder(dir)).exists());

    addRows(QStringLiteral("0042_Foto"), {{{"CIM", "Tó"}, {"FOTOAZ", "0000001"}}});
    // Tmp cannot be made: a file of that name is in the way.
    QFile blocker(lx::app::slideShowFolder(dir));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Warning, QStringLiteral("TMP könyvtár nem hozható létre !!!"));
        lx::app::LaunchSlideShow(d, dir);
    }
    EXPECT_TRUE(shell.started.empty());
}

// Compares the encoder with known results, then derives the lengths of real lines. The first
// character is 32 plus the byte count, and every started group of three bytes becomes four
// characters. The empty line gives a lone backtick, the sign used for zero in place of a blank.
// The last sample states its size of 4 because a plain literal would end at the zero byte.
TEST(UpdateInfo, EncodedLinesEqualTheCommonUuencodeBodyLines) {
    // Body lines of Python's binascii.b2a_uu(line, backtick=True), without the line end.
    const std::pair<QByteArray, QByteArray> known[] = {
        {"PROGRAM NAME    : Lumidex", "94%)/1U)!32!.04U%(\"`@(#H@3'5M:61E>```"},
        {"PROXY USING     : 0", "34%)/6%D@55-)3D<@(\"`@(#H@,```"},
        {"PROGRAM VERSION : 2.0.0.0", "94%)/1U)!32!615)324].(#H@,BXP+C`N,```"},
        {"", "`"},
        {QByteArray("\xe1\xe9\xff\x00", 4), "$X>G_````"},
    };
    for (const auto& [plain, encoded] : known) EXPECT_EQ(lx::app::uuencodeLine(plain), encoded) << plain.toStdString();

    const QList<QByteArray> lines = lx::app::updateInfoPlainLines();
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], QByteArray("PROGRAM NAME    : Lumidex"));
    EXPECT_EQ(lines[6], QByteArray("PROXY USING     : 0"));
    EXPECT_EQ(lines[3], QByteArray("SERVER DIR      : anon_ftp/updates"));
    EXPECT_EQ(lines[11], QByteArray("PROXY TYPE      : Nil"));
    // Labels are padded to 16 characters, so the first colon stands in the same column on each
    // line.
    for (const QByteArray& l : lines) EXPECT_EQ(l.indexOf(": "), 16) << l.toStdString();
    // The line has 16 + 2 + 7 = 25 bytes: nine groups make 36 characters, plus the length
    // character gives 37. That character is 32 + 25 = 57, which is '9'. The last group holds one
    // real byte, so its two padding characters are backticks.
    EXPECT_EQ(lx::app::uuencodeLine(lines[0]).size(), 37);
    EXPECT_EQ(lx::app::uuencodeLine(lines[0]).at(0), '9');
    EXPECT_TRUE(lx::app::uuencodeLine(lines[0]).endsWith("``"));
    // Here 16 + 2 + 1 = 19 bytes make seven groups, so 28 characters and the length character.
    EXPECT_EQ(lx::app::uuencodeLine(lines[6]).size(), 29);

    const QByteArray file = lx::app::updateInfoFile();
    EXPECT_EQ(file.count("\r\n"), 12);
    EXPECT_TRUE(file.endsWith("\r\n"));
    EXPECT_EQ(file.split('\n').at(6), lx::app::uuencodeLine(lines[6]) + "\r");
}

// The updater is the one beside the program, as Slidora is; the information file is written into the
// folder the configuration names, which is the updater's working folder.
TEST_F(HandOffTest, TheUpdaterStartsFromTheProgramsFolderWithTheInfoFileAndThenTheCatalogueEnds) {
    // Different from the program folder on purpose, so that mixing up the two would show; the
    // blank and the quotes test that the path is passed on unchanged.
    const QString recordedDir = other.path() + QStringLiteral("/adat \"dir\"");
    const QString programDir = other.path() + QStringLiteral("/bin dir");
    ASSERT_TRUE(QDir().mkpath(recordedDir));
    addRows(QStringLiteral("Config"), {{{"A", "PRDIR"}, {"B", recordedDir}}});
    auto& d = data();
    // Kept to show that the updater's folder is handed to the start call and the catalogue's own
    // current directory is not changed.
    const QString workingDir = QDir::currentPath();
    int ended = 0;
    {
        ShellRecorder shell;
        lx::test::ScriptedMessages none;
        // The callback stands for ending the catalogue. It only counts here, and it must run once,
        // after a successful start.
        EXPECT_TRUE(lx::app::UpdateLauncher(d, programDir, [&] { ++ended; }));
        ASSERT_EQ(shell.started.size(), 1u);
        EXPECT_EQ(shell.started[0].program, programDir + QStringLiteral("/Update.exe"));
        EXPECT_EQ(shell.started[0].args, QStringList{QStringLiteral("update.nfo")});
        EXPECT_EQ(shell.started[0].workDir, recordedDir);
    }
    EXPECT_EQ(ended, 1);
    QFile nfo(recordedDir + QStringLiteral("/update.nfo"));
    ASSERT_TRUE(nfo.open(QIODevice::ReadOnly));
    EXPECT_EQ(nfo.readAll(), lx::app::updateInfoFile());
    EXPECT_EQ(QDir::currentPath(), workingDir);
}

// Three failures, each with its own message: no program directory recorded, no updater to start,
// and a folder that does not exist. In none of them may the callback run, or the catalogue would
// close without an update under way.
TEST_F(HandOffTest, AMissingUpdaterOrProgramDirectoryIsSaidAndTheCatalogueKeepsRunning) {
    auto& d = data();
    int ended = 0;
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, QStringLiteral("Program könyvtár nem állítható be !!!"));
        EXPECT_FALSE(lx::app::UpdateLauncher(d, other.path(), [&] { ++ended; }));
    }
    // The real start: there is no updater in the program directory.
    addRows(QStringLiteral("Config"), {{{"A", "PRDIR"}, {"B", other.path()}}});
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error,
                     QStringLiteral("Az Update.exe frissítő program nem található vagy nem indítható !!!"));
        EXPECT_FALSE(lx::app::UpdateLauncher(d, other.path(), [&] { ++ended; }));
    }
    // The information file is written before the start is tried, so it stays behind when the
    // updater is missing.
    EXPECT_TRUE(QFile::exists(other.file(QStringLiteral("update.nfo"))));
    // A program directory that cannot take the file.
    d.tbl_Config->first();
    // Changes the recorded folder to one that does not exist, through the data module's own table,
    // so the next call reads the new value.
    d.tbl_Config->edit();
    d.tbl_Config->fieldByName(QStringLiteral("B")).setAsString(other.path() + QStringLiteral("/nincs ilyen"));
    d.tbl_Config->post();
    {
        ShellRecorder shell;
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, QStringLiteral("Az update.nfo állomány nem hozható létre !!!"));
        EXPECT_FALSE(lx::app::UpdateLauncher(d, other.path(), [&] { ++ended; }));
        // Failing to write the file ends the attempt before any start; the recorder would have
        // noted one.
        EXPECT_TRUE(shell.started.empty());
    }
    EXPECT_EQ(ended, 0);
}

// Covers both ways that opening can fail, a missing file found at once and a viewer failing later,
// and then a successful opening. The same text is used for both failures.
TEST_F(HandOffTest, TheManualOpensFromTheProgramDirectoryOrSaysItCannot) {
    const QString programDir = other.path() + QStringLiteral("/bin dir");
    ASSERT_TRUE(QDir().mkpath(programDir));
    const QString manual = programDir + QStringLiteral("/Leírás.pdf");
    EXPECT_EQ(lx::app::manualFile(programDir), manual);
    const QString cannot =
        QStringLiteral("Leírás.pdf állomány nem található vagy nincs telepítve PDF olvasó program !!!");
    lx::test::FakeLauncher launcher(3);  // no viewer for the type
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, cannot);
        EXPECT_FALSE(lx::app::OpenManual(programDir));  // the file is not there: said at once
        EXPECT_EQ(boxes.pending(), 0);
    }
    QFile pdf(manual);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, cannot);
        // True only means that the request was passed on, so a caller cannot take it as proof that
        // the manual opened.
        EXPECT_TRUE(lx::app::OpenManual(programDir));  // handed on; the launcher fails afterwards
        // The failure is reported later through the event loop, which qWaitFor keeps running while
        // it polls, for at most 20 seconds. The message script has to stay alive until then.
        EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.pending() == 0; }, 20000));
    }
    // A single target although two calls were made: the missing file was turned down before
    // reaching the launcher.
    EXPECT_EQ(launcher.targets(), QStringList{manual});
    // Installed only now, because it replaces the open handler and the launcher would not have
    // been reached in the steps above.
    ShellRecorder shell;
    lx::test::ScriptedMessages none;
    EXPECT_TRUE(lx::app::OpenManual(programDir));
    EXPECT_EQ(shell.opened, QStringList{manual});
}

// The album has one photo but no preview file was made for it. The start is still attempted, so
// the message is about the missing program and not about an empty album.
TEST_F(HandOffTest, ASlideShowProgramThatCannotStartIsSaid) {
    makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyaralás"), {{{"CIM", "Tó"}, {"FOTOAZ", "0000001"}}});
    auto& d = data();
    ASSERT_TRUE(d.SwitchAlbum(QStringLiteral("0042"), QStringLiteral("Nyaralás")));
    lx::test::ScriptedMessages boxes;
    boxes.expect(lx::MsgKind::Error,
                 QStringLiteral("A Slidora diavetítő program nem található vagy nem indítható !!!"));
    lx::app::LaunchSlideShow(d, other.path());  // the real start: no Slidora there
}

}  // namespace
