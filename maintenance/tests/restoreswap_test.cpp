// The swap of a restore and its settling at a start, against renames that fail or are cut short at
// every step, damaged journals and a data directory that cannot be written: no file is ever missing
// everywhere, and nothing is removed until every file stands in its final place.
#include "maintenance/restoreswap.h"

#include "tests/support/testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace lx::maintenance;

namespace {

using lx::test::readAll;
using lx::test::writeFile;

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
    // The swap killed at the k-th move, anew for every start (a copy would be other files); true when
    // a staged file was then cut short.
    auto cutAt = [&](const QString& root, int k, bool shortStaged, bool* killed) {
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        placeOldFiles(root);
        *killed = swapKilledAt(root, k);
        bool undo = false;
        // A staged file that did not reach the disk whole: only the old set can be had.
        if (shortStaged)
            for (const QString& d : leftovers(root))
                if (d.contains(".visszaallitas-"))
                    for (const QString& f : QDir(root + u'/' + d).entryList(QDir::Files)) {
                        QFile::resize(root + u'/' + d + u'/' + f, 1);
                        undo = true;
                    }
        return undo;
    };
    for (const bool shortStaged : {false, true})
        for (int k = 1;; ++k) {
            const QString root = tmp.file("vagas");
            bool killed = false;
            const bool undo = cutAt(root, k, shortStaged, &killed);
            if (!killed) break;
            for (int n = 1;; ++n) {
                bool reached = false;
                for (const bool onwards : {false, true}) {
                    const std::string at = "kill at " + std::to_string(k) + (undo ? ", staged file short" : "")
                                           + ", start failing at " + std::to_string(n) + (onwards ? " onwards" : "");
                    cutAt(root, k, shortStaged, &killed);
                    ASSERT_TRUE(killed) << at;
                    useSeam(n, 0, onwards);
                    SwapRecovery r;
                    {
                        lx::test::ScriptedMessages msgs;
                        msgs.expect(lx::MsgKind::Warning, "Egy megszakadt visszaállítás");
                        r = recoverInterruptedSwap(root);
                        reached |= renames >= n;
                        if (r == SwapRecovery::Unsettled || r == SwapRecovery::Kept) {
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
                    if (r == SwapRecovery::Unsettled || r == SwapRecovery::Kept) {
                        // Kept: only the removals failed, every file stands in its final place.
                        if (r == SwapRecovery::Kept) {
                            EXPECT_EQ(setOf(root), undo ? "old" : "new") << at;
                        }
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

// A journal that does not fit what is on the disk exactly moves and removes nothing: the start says
// so and names the hidden folders and what they hold; the journal stays. Each case is a swap cut after
// the memo file went aside (a mixed set, with copies in both hidden folders), then a damaged journal or
// folder. A staged file of another size is no misfit: the old files come back.
TEST_F(RestoreSwapTest, AJournalThatDoesNotFitTheDiskIsNotActedOn) {
    struct Case {
        const char* what;
        std::function<QByteArray(const QByteArray&)> edit;
        std::function<void(const QString&)> disk = {};
        const char* journal = "visszaallitas.jnl";
        int folders = 4;
    };
    auto replaced = [](const char* from, const char* to) {
        return [=](const QByteArray& j) { return QByteArray(j).replace(from, to); };
    };
    auto removed = [](const char* pattern) {
        return [=](const QByteArray& j) {
            return QString::fromUtf8(j).remove(QRegularExpression(QString::fromLatin1(pattern))).toUtf8();
        };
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
        {"the new names of two entries swapped",
         [](const QByteArray& j) {
             return QByteArray(j)
                 .replace("\"new\":\"A.DBF\"", "@")
                 .replace("\"new\":\"B.DBT\"", "\"new\":\"A.DBF\"")
                 .replace("@", "\"new\":\"B.DBT\"");
         }},
        {"the new names of a moved and a staged entry swapped",
         [](const QByteArray& j) {
             return QByteArray(j)
                 .replace("\"new\":\"A.DBF\"", "@")
                 .replace("\"new\":\"C.MDX\"", "\"new\":\"A.DBF\"")
                 .replace("@", "\"new\":\"C.MDX\"");
         }},
        {"the old file of an entry removed", removed(R"("old":"b\.dbt","oldId":"[0-9:]*",)")},
        {"an identity removed", removed(R"("id":"[0-9:]*",)")},
        {"a staged file's identity of another file",
         [](const QByteArray& j) {
             return QString::fromUtf8(j)
                 .replace(QRegularExpression(R"("id":"[0-9:]*","new":"B\.DBT")"), R"("id":"0:1","new":"B.DBT")")
                 .toUtf8();
         }},
        {"a size out of range",
         [](const QByteArray& j) {
             return QString::fromUtf8(j).replace(QRegularExpression(R"("size":\d+)"), R"("size":1e300)").toUtf8();
         }},
        {"the empty aside folder of the album missing", [](const QByteArray& j) { return j; },
         [](const QString& root) {
             for (const QString& d : QDir(root + "/0042").entryList({".regi-*"}, QDir::Dirs | QDir::Hidden))
                 QDir(root + "/0042").rmdir(d);
         },
         "visszaallitas.jnl", 3},
        {"a new file's place taken in another letter case", [](const QByteArray& j) { return j; },
         [](const QString& root) { writeFile(root + "/c.mdx", "mas program irta"); }},
        {"an undo journal with a new name damaged", replaced("\"new\":\"B.DBT\"", "\"new\":\"B.DB1\""),
         [](const QString& root) { QFile::rename(swapJournalPath(root), swapJournalPath(root) + ".vissza"); },
         "visszaallitas.jnl.vissza"},
    };
    const QString root = tmp.file("eset");
    // The swap cut after the memo file went aside, anew for each case (a copy would be other files).
    auto cut = [&] {
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        placeOldFiles(root);
        return swapKilledAt(root, 4);
    };
    ASSERT_TRUE(cut());
    ASSERT_NE(setOf(root), "old");
    ASSERT_NE(setOf(root), "new");
    ASSERT_TRUE(readAll(swapJournalPath(root)).contains("\"old\":\"b.dbt\""))
        << readAll(swapJournalPath(root)).toStdString();
    for (const Case& c : cases) {
        ASSERT_TRUE(cut()) << c.what;
        const QByteArray journal = readAll(swapJournalPath(root));
        const QByteArray edited = c.edit(journal);
        ASSERT_TRUE(edited != journal || c.disk) << c.what;
        writeFile(swapJournalPath(root), edited);
        if (c.disk) c.disk(root);
        const QMap<QString, QByteArray> before = tree(root);
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Warning, QStringLiteral("(") + c.journal
                                              + ") nem egyezik a lemezen találtakkal, ezért a program semmit sem "
                                                "mozgatott és nem törölt. A visszaállítás előtti és a mentésből "
                                                "való állományok a rejtett ");
        EXPECT_EQ(recoverInterruptedSwap(root), SwapRecovery::Untrusted) << c.what;
        EXPECT_EQ(tree(root), before) << c.what;
        ASSERT_EQ(msgs.shown().size(), 1u) << c.what;
        const QString text = msgs.shown()[0].text;
        ASSERT_EQ(hiddenFolders(root).size(), c.folders) << c.what;
        for (const QString& f : hiddenFolders(root)) EXPECT_TRUE(text.contains(f)) << c.what << ": " << f.toStdString();
        // What the folders hold is named: the old memo file aside, the new files staged.
        for (const char* held : {"A.DBF, b.dbt)", "B.DBT", "C.MDX", "2.jpg"})
            EXPECT_TRUE(text.contains(held)) << c.what << ": " << held << " in " << text.toStdString();
    }
    // A staged file of another size: the journal fits, and the old set comes back.
    ASSERT_TRUE(cut());
    for (const QString& d : leftovers(root))
        if (d.startsWith("0042/.visszaallitas-")) QFile::resize(root + u'/' + d + "/2.jpg", 3);
    lx::test::ScriptedMessages msgs;
    msgs.expect(lx::MsgKind::Warning,
                "visszavonva: az adatállományok és a 0042 album nézőképei a visszaállítás előttiek");
    EXPECT_EQ(recoverInterruptedSwap(root), SwapRecovery::Undone);
    EXPECT_EQ(setOf(root), "old");
    EXPECT_TRUE(leftovers(root).isEmpty()) << leftovers(root).join(' ').toStdString();
}

// Once every file is in, the swap is finished, never undone, whatever is written to the files before
// the next start (the mark of the journal failing, or the program killed there): in place (another
// program appending), or anew (a file written beside and renamed over it, as an index is); the start
// moves none of them and removes only the old files. A later restore meanwhile is told the next start
// settles the earlier one.
TEST_F(RestoreSwapTest, ASwapWhoseFilesAreAllInIsFinishedWhateverIsWrittenToThemSince) {
    for (const bool killed : {false, true}) {
        const std::string at = killed ? "killed at the mark" : "the mark failing";
        const QString root = fresh(killed ? "jel-vagas" : "jel-hiba");
        const int mark = 2 * 3 + 2 + 1;
        if (killed) {
            ASSERT_TRUE(swapKilledAt(root, mark)) << at;
        } else {
            useSeam(mark);
            SwapFault fault;
            ASSERT_EQ(swapNewFiles(root, &fault), SwapOutcome::Done) << at;
            // The run says what is left for the next start.
            EXPECT_EQ(fault.folders.size(), 4) << at;
            EXPECT_TRUE(fault.files.isEmpty()) << at;
            setSwapRename(nullptr);
        }
        ASSERT_EQ(setOf(root), "new") << at;
        ASSERT_TRUE(QFile::exists(swapJournalPath(root))) << at;
        {
            StagingFolder later(root);
            writeFile(later.path() + "/A.DBF", "masik visszaallitas");
            SwapFault fault;
            EXPECT_EQ(swapInFiles({&later}, root, &fault), SwapOutcome::Failed) << at;
            EXPECT_TRUE(fault.pending && !fault.untrusted) << at;
            EXPECT_TRUE(swapFaultText(fault).contains("a program a következő indításkor rendezi")) << at;
        }
        // Another program appends to a table; the program writes an index and a picture anew.
        QFile table(root + "/A.DBF");
        ASSERT_TRUE(table.open(QIODevice::Append));
        table.write(" + uj rekord");
        table.close();
        for (const QString& name : {QString("C.MDX"), QString("0042/2.jpg")}) {
            writeFile(root + "/" + name + ".tmp", "ujra irva");
            ASSERT_EQ(std::rename(QFile::encodeName(root + "/" + name + ".tmp").constData(),
                                  QFile::encodeName(root + "/" + name).constData()),
                      0);
        }
        const QMap<QString, QByteArray> written = tree(root);
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Warning, "Egy megszakadt visszaállítás befejeződött: az adatállományok és a 0042 "
                                          "album nézőképei a mentésből valók !!!");
        EXPECT_EQ(recoverInterruptedSwap(root), SwapRecovery::Finished) << at;
        EXPECT_EQ(readAll(root + "/A.DBF"), "uj A tabla, hosszabb + uj rekord") << at;
        EXPECT_EQ(readAll(root + "/C.MDX"), "ujra irva") << at;
        EXPECT_EQ(readAll(root + "/0042/2.jpg"), "ujra irva") << at;
        EXPECT_EQ(readAll(root + "/B.DBT"), "uj memo!") << at;
        EXPECT_TRUE(leftovers(root).isEmpty()) << at << ": " << leftovers(root).join(' ').toStdString();
        QMap<QString, QByteArray> expected;
        for (auto it = written.cbegin(); it != written.cend(); ++it)
            if (!it.key().contains(".regi-") && !it.key().startsWith("visszaallitas.jnl"))
                expected.insert(it.key(), it.value());
        EXPECT_EQ(tree(root), expected) << at;
    }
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
// folders (and an empty aside folder) without a word, but not those another program holds.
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
    QDir().mkdir(root + "/0042/.regi-Ures02");
    StagingFolder running(root + "/0042");
    writeFile(running.path() + "/3.jpg", "most bontja ki");
    {
        lx::test::ScriptedMessages none;
        EXPECT_EQ(recoverInterruptedSwap(root), SwapRecovery::None);
    }
    QMap<QString, QByteArray> expected = placed;
    expected.insert(QDir(root).relativeFilePath(running.path()) + "/3.jpg", "most bontja ki");
    EXPECT_EQ(tree(root), expected);
    EXPECT_FALSE(QDir(root + "/.regi-Ures01").exists());
    EXPECT_FALSE(QDir(root + "/0042/.regi-Ures02").exists());
}

// Moves whose journal is gone (a swap cut after some moves, its journal deleted): an aside folder holds
// files, so the start moves and removes nothing, staging folders included, and says what the hidden
// folders hold, as for a journal it does not trust.
TEST_F(RestoreSwapTest, HiddenFoldersThatHoldMovedFilesWithoutAJournalAreLeftAndNamed) {
    const QString root = fresh("torolt-naplo");
    ASSERT_TRUE(swapKilledAt(root, 4));
    ASSERT_TRUE(QFile::remove(swapJournalPath(root)));
    const QMap<QString, QByteArray> before = tree(root);
    lx::test::ScriptedMessages msgs;
    msgs.expect(lx::MsgKind::Warning, "Egy megszakadt visszaállítás rejtett könyvtárai napló nélkül maradtak, ezért "
                                      "a program semmit sem mozgatott és nem törölt. A visszaállítás előtti és a "
                                      "mentésből való állományok a rejtett ");
    EXPECT_EQ(recoverInterruptedSwap(root), SwapRecovery::Untrusted);
    EXPECT_EQ(tree(root), before);
    ASSERT_EQ(msgs.shown().size(), 1u);
    const QString text = msgs.shown()[0].text;
    ASSERT_EQ(hiddenFolders(root).size(), 4);
    for (const QString& f : hiddenFolders(root)) EXPECT_TRUE(text.contains(f)) << f.toStdString();
    for (const char* held : {"(A.DBF, b.dbt)", "B.DBT", "C.MDX", "2.jpg"})
        EXPECT_TRUE(text.contains(held)) << held << " in " << text.toStdString();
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
