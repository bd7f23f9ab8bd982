#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

#include "app/startup.h"
#include "catalog/albumwindows.h"
#include "common/fileutil.h"
#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "maintenance/restoreswap.h"
#include "platform/dbase/dberror.h"
#include "tests/support/catalogfixture.h"
#include "tests/support/testsupport.h"

namespace {

TEST(StartUp, TheCreationOrderNamesEveryWindowOnceWithTheMainWindowFirst) {
    const QStringList& order = lx::app::creationOrder();
    EXPECT_EQ(QSet<QString>(order.begin(), order.end()).size(), order.size());
    EXPECT_EQ(order.first(), QStringLiteral("TForm1"));
    EXPECT_EQ(order.indexOf(QStringLiteral("TDataModule2")), 20);
    // The 191 names of the program's first windows end with TForm195; a window added since comes after.
    EXPECT_EQ(order.indexOf(QStringLiteral("TForm195")), 190);
    EXPECT_LT(order.indexOf(QStringLiteral("TForm72")), order.indexOf(QStringLiteral("TQuickReport73")));
    EXPECT_EQ(order.indexOf(QStringLiteral("TForm168")), -1);
}

TEST(StartUp, TheRegisteredWindowsAreTheWindowsOfTheCreationOrder) {
    // The main window, the data module and the report layouts are made by the program itself; every
    // other name of the order is a window the registry makes, and the registry makes nothing else.
    auto& registry = lx::forms::WindowRegistry::instance();
    registry.reset();
    lx::app::registerAllWindows(registry);
    const QStringList& order = lx::app::creationOrder();
    for (const QString& name : registry.names()) EXPECT_TRUE(order.contains(name)) << name.toStdString();
    for (const QString& name : order) {
        const bool madeByTheProgram = name == QLatin1String("TForm1") || name == QLatin1String("TDataModule2")
                                      || name.startsWith(QLatin1String("TQuickReport"));
        EXPECT_NE(registry.contains(name), madeByTheProgram) << name.toStdString();
    }
    registry.reset();
}

TEST(StartUp, AnyErrorAtStartUpIsShownAndEndsWithAFailureCode) {
    lx::test::ScriptedMessages boxes;
    boxes.expect(lx::MsgKind::Error, QStringLiteral("T_Tip.dbf: a fájl nem található"))
        .expect(lx::MsgKind::Error, QStringLiteral("Nem indítható a program"))
        .expect(lx::MsgKind::Error, QStringLiteral("Nincs elég szabad memória !!!"))
        .expect(lx::MsgKind::Error, QStringLiteral("Ismeretlen hiba történt !!!"));
    EXPECT_EQ(lx::app::guardedStart([]() -> int {
                  throw lx::dbase::DbError(QStringLiteral("T_Tip.dbf"), QStringLiteral("a fájl nem található"));
              }),
              1);
    EXPECT_EQ(lx::app::guardedStart([]() -> int { throw std::runtime_error("Nem indítható a program"); }), 1);
    EXPECT_EQ(lx::app::guardedStart([]() -> int { throw std::bad_alloc(); }), 1);
    EXPECT_EQ(lx::app::guardedStart([]() -> int { throw 7; }), 1);
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_EQ(lx::app::guardedStart([] { return 0; }), 0);
}

TEST(StartUp, ADirectoryWithoutTheTablesIsReportedAndNothingStarts) {
    lx::test::TempDir empty;
    lx::test::ScriptedMessages boxes;
    boxes.expect(lx::MsgKind::Error, QString());
    bool started = false;
    EXPECT_EQ(lx::app::guardedStart([&] {
                  lx::app::Program program(empty.path());
                  started = true;
                  return 0;
              }),
              1);
    EXPECT_FALSE(started);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_FALSE(boxes.shown()[0].text.isEmpty());
    EXPECT_EQ(lx::forms::WindowRegistry::instance().names(), QStringList());
}

// The program's application object guards every entry of its windows: text pasted into a window
// reaches the tables with "?" for its control characters.
class ProgramEntries : public lx::test::CatalogTest {};

TEST_F(ProgramEntries, TextPastedIntoAWindowReachesTheTablesWithQuestionMarksForControls) {
    lx::catalog::TForm47 w(data());
    w.show();
    QGuiApplication::clipboard()->setText(QStringLiteral("T\u0098l\u0001"));
    w.Edit1->paste();
    w.Memo1->paste();
    QCoreApplication::processEvents();
    lx::test::click(w.BitBtn2);
    EXPECT_EQ(fileValues(QStringLiteral("Album"), QStringLiteral("NEV")), QStringList{QStringLiteral("T?l?")});
    EXPECT_EQ(fileValues(QStringLiteral("Album"), QStringLiteral("LEIRAS")), QStringList{QStringLiteral("T?l?\r\n")});
}

// A restore whose swap was killed half-way (a table file moved aside, its new one not yet in) is
// finished when the program starts, before the tables open, and the user is told so.
bool renameUntilTheSecond(const QString& from, const QString& to) {
    static int count = 0;
    if (++count == 2) ::raise(SIGKILL);
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

class StartAfterACutSwap : public lx::test::CatalogTest {
protected:
    // Stages the camera table's files in `staging` as a backup holds them (without the engine's change
    // log), runs `meanwhile`, and swaps them in from a child killed at its second rename.
    void cutASwapOfTheCameraTable(lx::maintenance::StagingFolder& staging,
                                  const std::function<void()>& meanwhile = {}) {
        for (const QString& name : QDir(dir).entryList({QStringLiteral("t_kamera.*")}, QDir::Files)) {
            if (name.endsWith(QStringLiteral(".chg"), Qt::CaseInsensitive)) continue;
            ASSERT_TRUE(QFile::copy(dir + u'/' + name, staging.path() + u'/' + name));
        }
        if (meanwhile) meanwhile();
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            lx::maintenance::setSwapRename(&renameUntilTheSecond);
            lx::maintenance::SwapFault fault;
            lx::maintenance::swapInFiles({&staging}, dir, &fault);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
};

TEST_F(StartAfterACutSwap, TheSwapIsFinishedBeforeTheTablesOpen) {
    addRows(QStringLiteral("T_Kamera"), {{{"GYARTO", "Nikon"}, {"NEV", "D70"}}});
    lx::maintenance::StagingFolder staging(dir);
    cutASwapOfTheCameraTable(staging, [&] {
        addRows(QStringLiteral("T_Kamera"), {{{"GYARTO", "Canon"}, {"NEV", "EOS"}}});
    });
    if (HasFatalFailure()) return;
    ASSERT_FALSE(lx::findFileNoCase(dir, QStringLiteral("T_Kamera.DBF")));  // moved aside, the new one not in

    lx::test::ScriptedMessages boxes;
    boxes.expect(lx::MsgKind::Warning, QStringLiteral("Egy megszakadt visszaállítás befejeződött: az adatállományok"));
    lx::app::Program program(dir);
    EXPECT_TRUE(program.data().tbl_T_Kamera->active());
    EXPECT_EQ(fileValues(QStringLiteral("T_Kamera"), QStringLiteral("NEV")), QStringList{QStringLiteral("D70")});
    EXPECT_TRUE(
        QDir(dir)
            .entryList({QStringLiteral(".regi-*"), QStringLiteral(".visszaallitas-*")}, QDir::AllEntries | QDir::Hidden)
            .isEmpty());
}

// Every file under a folder, hidden ones too, by its path below it.
QMap<QString, QByteArray> everyByte(const QString& root) {
    QMap<QString, QByteArray> out;
    for (QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString p = it.next();
        out.insert(QDir(root).relativeFilePath(p), lx::test::readAll(p));
    }
    return out;
}

bool renameRefused(const QString&, const QString&) {
    errno = EIO;
    return false;
}

// A start that cannot settle a cut swap (its moves refused: files stay out of place) says so and
// opens no table: the program does not start, and no byte of the data directory changes.
TEST_F(StartAfterACutSwap, AStartThatCannotSettleTheSwapOpensNoTable) {
    addRows(QStringLiteral("T_Kamera"), {{{"GYARTO", "Nikon"}, {"NEV", "D70"}}});
    lx::maintenance::StagingFolder staging(dir);
    cutASwapOfTheCameraTable(staging);
    if (HasFatalFailure()) return;
    const QMap<QString, QByteArray> cut = everyByte(dir);
    lx::maintenance::setSwapRename(&renameRefused);
    lx::test::ScriptedMessages boxes;
    boxes.expect(lx::MsgKind::Warning, QStringLiteral("Egy megszakadt visszaállítás most nem zárható le"))
        .expect(lx::MsgKind::Error, QStringLiteral("A megszakadt visszaállítás lezárásáig a program nem dolgozik az "
                                                   "adatállományokkal, ezért most nem indul el !!!"));
    bool started = false;
    EXPECT_EQ(lx::app::guardedStart([&] {
                  lx::app::Program program(dir);
                  started = true;
                  return 0;
              }),
              1);
    lx::maintenance::setSwapRename(nullptr);
    EXPECT_FALSE(started);
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_EQ(everyByte(dir), cut);
}

}  // namespace
