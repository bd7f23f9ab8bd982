// The swap of a restore and its settling at a start, against renames that fail or are cut short at
// every step, damaged journals and a data directory that cannot be written: no file is ever missing
// everywhere, and nothing is removed until every file stands in its final place.
#include "maintenance/restoreswap.h"

#include "tests/support/testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace lx::maintenance;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// The renames of the swap: the n-th and the m-th fail (0: none), or every one from the n-th on; or the
// process is killed at the n-th.
int renames = 0;
int failAt = 0, failAlsoAt = 0;
bool failOnwards = false, killAt = false;
bool seamRename(const QString& from, const QString& to) {
    ++renames;
    if (killAt && renames == failAt) ::raise(SIGKILL);
    if (!killAt && (renames == failAt || renames == failAlsoAt || (failOnwards && failAt > 0 && renames > failAt))) {
        errno = EIO;
        return false;
    }
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void useSeam(int n, int m = 0, bool onwards = false, bool kill = false) {
    renames = 0;
    failAt = n;
    failAlsoAt = m;
    failOnwards = onwards;
    killAt = kill;
    setSwapRename(&seamRename);
}

// One restore's files: in the data directory a table replaced by one of the same name, a memo file
// replaced by one of another letter case and a new index file; in the album folder a picture
// replaced and a new one.
struct Named {
    const char* folder;
    const char* oldName;  // "" when the new file replaces none
    const char* newName;
    QByteArray oldBytes, newBytes;
};
const std::vector<Named>& restoreFiles() {
    static const std::vector<Named> files = {
        {"", "A.DBF", "A.DBF", "regi A tabla", "uj A tabla, hosszabb"},
        {"", "b.dbt", "B.DBT", "regi memo", "uj memo!"},
        {"", "", "C.MDX", "", "uj index"},
        {"0042", "1.jpg", "1.jpg", "regi kep", "uj kep, mas meretu"},
        {"0042", "", "2.jpg", "", "uj masodik kep"},
    };
    return files;
}

QString folderOf(const QString& root, const Named& n) {
    return QString(n.folder).isEmpty() ? root : root + u'/' + QString::fromLatin1(n.folder);
}

// The old files in place, and a file of the data directory that no restore touches.
void placeOldFiles(const QString& root) {
    QDir().mkpath(root + "/0042");
    writeFile(root + "/Config.DBF", "marad");
    for (const Named& n : restoreFiles())
        if (!QString(n.oldName).isEmpty()) writeFile(folderOf(root, n) + u'/' + n.oldName, n.oldBytes);
}

// Stages the new files and swaps them in, as a restore does.
SwapOutcome swapNewFiles(const QString& root, SwapFault* fault) {
    StagingFolder tables(root), pictures(root + "/0042");
    for (const Named& n : restoreFiles())
        writeFile((QString(n.folder).isEmpty() ? tables.path() : pictures.path()) + u'/' + n.newName, n.newBytes);
    return swapInFiles({&tables, &pictures}, root, fault);
}

// Stages and swaps in a process of its own, killed at the k-th rename; false when it was not.
bool swapKilledAt(const QString& root, int k);

// Every file under a folder, hidden ones too, by its path below it.
QMap<QString, QByteArray> tree(const QString& root) {
    QMap<QString, QByteArray> out;
    for (QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString p = it.next();
        out.insert(QDir(root).relativeFilePath(p), readAll(p));
    }
    return out;
}

// "old" when every target holds its old file (and no new one), "new" when every one holds its new
// file, otherwise what is where.
QString setOf(const QString& root) {
    bool allOld = true, allNew = true;
    QStringList seen;
    for (const Named& n : restoreFiles()) {
        const QString folder = folderOf(root, n);
        const QByteArray now = readAll(folder + u'/' + n.newName);
        const bool hasNew = QFile::exists(folder + u'/' + n.newName) && now == n.newBytes;
        const bool hasOld = QString(n.oldName).isEmpty() ? !QFile::exists(folder + u'/' + n.newName)
                                                         : readAll(folder + u'/' + n.oldName) == n.oldBytes;
        allOld &= hasOld && !hasNew;
        allNew &= hasNew
                  && (QString(n.oldName).isEmpty() || QString(n.oldName) == n.newName
                      || !QFile::exists(folder + u'/' + n.oldName));
        seen << QString(n.newName) + (hasNew ? ":uj" : hasOld ? ":regi" : ":?");
    }
    return allNew ? "new" : allOld ? "old" : "mixed " + seen.join(' ');
}

// The files no copy of which is left anywhere under the folder: of the old set unless the new one is
// in, of the new set unless the old one is (or the new set was cut short before).
QStringList lostFiles(const QString& root, bool newSetShort = false) {
    const QString set = setOf(root);
    QList<QByteArray> contents = tree(root).values();
    QStringList lost;
    for (const Named& n : restoreFiles()) {
        if (set != "new" && !QString(n.oldName).isEmpty() && !contents.contains(n.oldBytes)) lost << n.oldName;
        if (set != "old" && !newSetShort && !contents.contains(n.newBytes)) lost << n.newName;
    }
    return lost;
}

// The hidden folders of a swap and its journals left in the data directory.
QStringList leftovers(const QString& root) {
    QStringList out;
    for (QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString name = QFileInfo(it.next()).fileName();
        if (name.startsWith(".visszaallitas-") || name.startsWith(".regi-") || name.startsWith("visszaallitas.jnl"))
            out << QDir(root).relativeFilePath(it.filePath());
    }
    return out;
}

bool swapKilledAt(const QString& root, int k) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        useSeam(k, 0, false, true);
        SwapFault fault;
        swapNewFiles(root, &fault);
        ::_exit(0);
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A copy of a folder with its hidden files and folders.
bool copyTree(const QString& from, const QString& to) {
    if (!QDir().mkpath(to)) return false;
    for (const QFileInfo& fi :
         QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + fi.fileName();
        if (fi.isDir() ? !copyTree(fi.absoluteFilePath(), target) : !QFile::copy(fi.absoluteFilePath(), target))
            return false;
    }
    return true;
}

// The hidden folders of swaps below a data directory.
QStringList hiddenFolders(const QString& root) {
    QStringList out;
    for (const QString& f : leftovers(root))
        if (QFileInfo(root + u'/' + f).isDir()) out << f;
    return out;
}

class RestoreSwapTest : public ::testing::Test {
protected:
    void TearDown() override { setSwapRename(nullptr); }
    // A fresh data directory for one case.
    QString fresh(const QString& name) {
        const QString root = tmp.file(name);
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        placeOldFiles(root);
        return root;
    }
    // A start with every rename working: the files are all old or all new and nothing is left over.
    void settleAtStart(const QString& root, const std::string& at) {
        setSwapRename(nullptr);
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Warning, "Egy megszakadt visszaállítás");
        const SwapRecovery r = recoverInterruptedSwap(root);
        EXPECT_TRUE(r == SwapRecovery::Finished || r == SwapRecovery::Undone) << at;
        EXPECT_EQ(setOf(root), r == SwapRecovery::Finished ? "new" : "old") << at;
        EXPECT_TRUE(leftovers(root).isEmpty()) << at << ": " << leftovers(root).join(' ').toStdString();
    }
    lx::test::TempDir tmp;
};

// A rename of the swap failing at every step, once, twice (the second while the old files go back),
// or from there on: either every file is old and nothing is left, or every file is new, or every
// file is somewhere below the data directory with the journal and folders kept and the fault naming
// them, and the next start settles it.
TEST_F(RestoreSwapTest, ARenameFailingAtAnyStepOfTheSwapOrItsWayBackLosesNoFile) {
    int total = 0;
    {
        const QString root = fresh("kozben");
        useSeam(0);
        SwapFault fault;
        ASSERT_EQ(swapNewFiles(root, &fault), SwapOutcome::Done);
        total = renames;
        EXPECT_EQ(setOf(root), "new");
        EXPECT_TRUE(leftovers(root).isEmpty()) << leftovers(root).join(' ').toStdString();
        EXPECT_EQ(readAll(root + "/Config.DBF"), "marad");
    }
    ASSERT_EQ(total, 2 * 3 + 2 + 1);  // two moves for each replaced file, one for each new one, the mark
    for (int n = 1; n <= total; ++n)
        for (int m = 0; m <= 2 * total + 1; ++m) {
            if (m != 0 && m <= n) continue;
            const bool onwards = m == 2 * total + 1;
            const std::string at = "rename " + std::to_string(n) + " failing"
                                   + (onwards ? " and every one after"
                                      : m     ? " and " + std::to_string(m)
                                              : "");
            const QString root = fresh("kozben");
            useSeam(n, onwards ? 0 : m, onwards);
            SwapFault fault;
            const SwapOutcome outcome = swapNewFiles(root, &fault);
            EXPECT_TRUE(lostFiles(root).isEmpty()) << at << ": " << lostFiles(root).join(' ').toStdString();
            EXPECT_EQ(readAll(root + "/Config.DBF"), "marad") << at;
            if (outcome == SwapOutcome::Done) {
                // Only the mark of the journal or a removal failed: the next start removes the rest.
                EXPECT_EQ(setOf(root), "new") << at;
                if (!leftovers(root).isEmpty()) settleAtStart(root, at);
                continue;
            }
            if (outcome == SwapOutcome::Failed) {
                EXPECT_EQ(setOf(root), "old") << at;
                EXPECT_FALSE(fault.failed.isEmpty()) << at;
                EXPECT_TRUE(leftovers(root).isEmpty()) << at << ": " << leftovers(root).join(' ').toStdString();
                continue;
            }
            ASSERT_EQ(outcome, SwapOutcome::Unsettled) << at;
            EXPECT_NE(m + int(onwards), 0) << at << ": one failure is always put right";
            EXPECT_TRUE(QDir(root).entryList({"visszaallitas.jnl*"}, QDir::Files).size() == 1) << at;
            // Files out of place, or (the marks and removals failing too) a settled set with its journal.
            if (fault.files.isEmpty()) {
                EXPECT_FALSE(setOf(root).startsWith("mixed")) << at;
            }
            const QString text = swapFaultText(fault);
            for (const QString& f : fault.files) EXPECT_TRUE(text.contains(f)) << at;
            for (const QString& f : fault.folders) {
                EXPECT_TRUE(text.contains(f)) << at;
                EXPECT_TRUE(QDir(root + u'/' + f).exists()) << at << ": " << f.toStdString();
            }
            settleAtStart(root, at);
        }
}

// A restore killed at every move of its swap, then a start whose own renames fail at every step (once
// or from there on, as on a disk going bad), then a start that works. Those that cannot settle say so,
// naming what is not in place, and keep everything; none loses a file. With a staged file cut short,
// the start puts the old files back instead, under the same failures.
TEST_F(RestoreSwapTest, AStartWhoseRenamesFailAtAnyStepLosesNoFileAndSaysSo) {
    for (const bool shortStaged : {false, true})
        for (int k = 1;; ++k) {
            const QString root = fresh("vagas");
            if (!swapKilledAt(root, k)) break;
            // A staged file that did not reach the disk whole: only the old set can be had.
            bool undo = false;
            if (shortStaged)
                for (const QString& d : leftovers(root))
                    if (d.contains(".visszaallitas-"))
                        for (const QString& f : QDir(root + u'/' + d).entryList(QDir::Files)) {
                            QFile::resize(root + u'/' + d + u'/' + f, 1);
                            undo = true;
                        }
            const QString cut = tmp.file("vagas-elotte");
            QDir(cut).removeRecursively();
            ASSERT_TRUE(copyTree(root, cut));
            for (int n = 1;; ++n) {
                bool reached = false;
                for (const bool onwards : {false, true}) {
                    const std::string at = "kill at " + std::to_string(k) + (undo ? ", staged file short" : "")
                                           + ", start failing at " + std::to_string(n) + (onwards ? " onwards" : "");
                    QDir(root).removeRecursively();
                    ASSERT_TRUE(copyTree(cut, root));
                    useSeam(n, 0, onwards);
                    SwapRecovery r;
                    {
                        lx::test::ScriptedMessages msgs;
                        msgs.expect(lx::MsgKind::Warning, "Egy megszakadt visszaállítás");
                        r = recoverInterruptedSwap(root);
                        reached |= renames >= n;
                        if (r == SwapRecovery::Unsettled) {
                            ASSERT_EQ(msgs.shown().size(), 1u);
                            const QString text = msgs.shown()[0].text;
                            EXPECT_TRUE(text.contains("most nem zárható le (az adatállományok és a 0042 album "
                                                      "nézőképei)"))
                                << at << ": " << text.toStdString();
                            EXPECT_FALSE(text.contains("visszavonva")) << at;
                            EXPECT_TRUE(text.contains(".regi-")) << at << ": " << text.toStdString();
                        }
                    }
                    EXPECT_TRUE(lostFiles(root, undo).isEmpty())
                        << at << ": " << lostFiles(root, undo).join(' ').toStdString();
                    if (r == SwapRecovery::Unsettled) {
                        EXPECT_FALSE(QDir(root).entryList({"visszaallitas.jnl*"}, QDir::Files).isEmpty()) << at;
                        settleAtStart(root, at);
                    } else {
                        EXPECT_EQ(r, undo ? SwapRecovery::Undone : SwapRecovery::Finished) << at;
                        EXPECT_TRUE(leftovers(root).isEmpty()) << at;
                    }
                    EXPECT_EQ(setOf(root), undo ? "old" : "new") << at;
                    EXPECT_EQ(readAll(root + "/Config.DBF"), "marad") << at;
                }
                if (!reached) break;
            }
        }
}

// A journal that does not fit what is on the disk moves and removes nothing: the start says so and
// names the hidden folders; the journal stays. A staged file of another size is no misfit: the old
// files come back.
TEST_F(RestoreSwapTest, AJournalThatDoesNotFitTheDiskIsNotActedOn) {
    struct Case {
        const char* what;
        std::function<QByteArray(const QByteArray&)> edit;
    };
    auto replaced = [](const char* from, const char* to) {
        return [=](const QByteArray& j) { return QByteArray(j).replace(from, to); };
    };
    const Case cases[] = {
        {"not JSON", [](const QByteArray& j) { return j.left(j.size() / 2); }},
        {"no files", replaced("\"files\":", "\"fajlok\":")},
        {"an empty list of files",
         [](const QByteArray& j) {
             QByteArray out = j;
             for (qsizetype at = out.indexOf("\"files\":["); at >= 0; at = out.indexOf("\"files\":[", at + 1)) {
                 const qsizetype end = out.indexOf(']', at);
                 out.remove(at + 9, end - at - 9);
             }
             return out;
         }},
        {"a wrong old name", replaced("\"old\":\"b.dbt\"", "\"old\":\"A.DBF\"")},
        {"an old name that is nowhere", replaced("\"old\":\"b.dbt\"", "\"old\":\"x.dbt\"")},
        {"a wrong new name", replaced("\"new\":\"C.MDX\"", "\"new\":\"D.MDX\"")},
        {"a folder outside", replaced("\"target\":\"0042\"", "\"target\":\"..\"")},
    };
    // Cut after the memo file went aside: a mixed set, with copies in both hidden folders.
    const QString cut = tmp.file("vagott");
    {
        const QString root = fresh("vagott");
        ASSERT_TRUE(swapKilledAt(root, 4));
        ASSERT_NE(setOf(root), "old");
        ASSERT_NE(setOf(root), "new");
    }
    const QByteArray journal = readAll(swapJournalPath(cut));
    ASSERT_TRUE(journal.contains("\"old\":\"b.dbt\"")) << journal.toStdString();
    const QString root = tmp.file("eset");
    for (const Case& c : cases) {
        QDir(root).removeRecursively();
        ASSERT_TRUE(copyTree(cut, root));
        const QByteArray edited = c.edit(journal);
        ASSERT_NE(edited, journal) << c.what;
        writeFile(swapJournalPath(root), edited);
        const QMap<QString, QByteArray> before = tree(root);
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Warning, "(visszaallitas.jnl) nem egyezik a lemezen találtakkal, ezért a program "
                                          "semmit sem mozgatott és nem törölt. A visszaállítás előtti és a mentésből "
                                          "való állományok a rejtett ");
        EXPECT_EQ(recoverInterruptedSwap(root), SwapRecovery::Untrusted) << c.what;
        EXPECT_EQ(tree(root), before) << c.what;
        ASSERT_EQ(msgs.shown().size(), 1u);
        ASSERT_EQ(hiddenFolders(root).size(), 4) << c.what;
        for (const QString& f : hiddenFolders(root))
            EXPECT_TRUE(msgs.shown()[0].text.contains(f)) << c.what << ": " << f.toStdString();
    }
    // A staged file of another size: the journal fits, and the old set comes back.
    QDir(root).removeRecursively();
    ASSERT_TRUE(copyTree(cut, root));
    for (const QString& d : leftovers(root))
        if (d.startsWith("0042/.visszaallitas-")) QFile::resize(root + u'/' + d + "/2.jpg", 3);
    lx::test::ScriptedMessages msgs;
    msgs.expect(lx::MsgKind::Warning,
                "visszavonva: az adatállományok és a 0042 album nézőképei a visszaállítás előttiek");
    EXPECT_EQ(recoverInterruptedSwap(root), SwapRecovery::Undone);
    EXPECT_EQ(setOf(root), "old");
    EXPECT_TRUE(leftovers(root).isEmpty()) << leftovers(root).join(' ').toStdString();
}

// A restore while the journal of an earlier one is still there (not trusted, or not settled) begins
// nothing: a journal of its own would hide where the earlier one left its files.
TEST_F(RestoreSwapTest, ASwapBeginsNothingWhileAnEarlierJournalIsThere) {
    const QString root = fresh("korabbi");
    ASSERT_TRUE(swapKilledAt(root, 4));
    writeFile(swapJournalPath(root), "serult");
    const QMap<QString, QByteArray> before = tree(root);
    SwapFault fault;
    EXPECT_EQ(swapNewFiles(root, &fault), SwapOutcome::Failed);
    EXPECT_TRUE(fault.pending);
    EXPECT_EQ(fault.failed, "visszaallitas.jnl");
    EXPECT_EQ(tree(root), before);
}

// A restore cut before its journal was written moved nothing: the next start removes its staging
// folders (and an empty aside folder) without a word, but not those another program holds, and never
// an aside folder that holds files.
TEST_F(RestoreSwapTest, StagingFoldersOfARestoreCutBeforeItsJournalGoAtTheNextStart) {
    const QString root = fresh("journal-nelkul");
    const QMap<QString, QByteArray> placed = tree(root);
    {
        StagingFolder tables(root), pictures(root + "/0042");
        writeFile(tables.path() + "/A.DBF", "kibontva");
        writeFile(pictures.path() + "/1.jpg", "kibontva");
        tables.keep();
        pictures.keep();
    }
    QDir().mkdir(root + "/.regi-Ures01");
    QDir().mkdir(root + "/0042/.regi-Tele01");
    writeFile(root + "/0042/.regi-Tele01/1.jpg", "egyetlen peldany");
    StagingFolder running(root + "/0042");
    writeFile(running.path() + "/3.jpg", "most bontja ki");
    {
        lx::test::ScriptedMessages none;
        EXPECT_EQ(recoverInterruptedSwap(root), SwapRecovery::None);
    }
    QMap<QString, QByteArray> expected = placed;
    expected.insert("0042/.regi-Tele01/1.jpg", "egyetlen peldany");
    expected.insert(QDir(root).relativeFilePath(running.path()) + "/3.jpg", "most bontja ki");
    EXPECT_EQ(tree(root), expected);
    EXPECT_FALSE(QDir(root + "/.regi-Ures01").exists());
}

// A data directory that cannot be written: a start says the interrupted restore cannot be settled now
// and why, never that it was undone, and changes nothing; a staging folder cannot be made, and says why.
TEST_F(RestoreSwapTest, AReadOnlyDataDirectoryIsToldAndKeepsEverything) {
    const QString root = fresh("csak-olvashato");
    ASSERT_TRUE(swapKilledAt(root, 5));
    setSwapRename(nullptr);
    const QMap<QString, QByteArray> before = tree(root);
    const auto r = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto x = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    for (QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();)
        QFile::setPermissions(it.next(), r | x);
    QFile::setPermissions(root, r | x);
    QFile::setPermissions(tmp.path(), r | x | QFile::WriteOwner);
    const QString seen = lx::test::asOrdinaryUser([&] {
        QString text;
        lx::MessageService::setHandler([&](const lx::MsgRecord& m) {
            text += m.text;
            return lx::MsgAnswer::Ok;
        });
        const SwapRecovery result = recoverInterruptedSwap(root);
        StagingFolder staging(root);
        return QString::number(int(result)) + u'|' + text + u'|' + QString::number(staging.notWritable());
    });
    const auto w = QFile::WriteOwner;
    for (QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();)
        QFile::setPermissions(it.next(), r | x | w);
    QFile::setPermissions(root, r | x | w);
    const QStringList parts = seen.split(u'|');
    ASSERT_EQ(parts.size(), 3) << seen.toStdString();
    EXPECT_EQ(parts[0].toInt(), int(SwapRecovery::Unsettled)) << seen.toStdString();
    EXPECT_TRUE(parts[1].startsWith("Egy megszakadt visszaállítás most nem zárható le (az adatállományok és a 0042 "
                                    "album nézőképei). A könyvtár nem írható."))
        << seen.toStdString();
    EXPECT_FALSE(parts[1].contains("visszavonva")) << seen.toStdString();
    EXPECT_EQ(parts[2], "1") << seen.toStdString();
    EXPECT_EQ(tree(root), before);
    // Once it can be written, the start settles it.
    settleAtStart(root, "writable again");
    EXPECT_EQ(setOf(root), "new");
}

}  // namespace
