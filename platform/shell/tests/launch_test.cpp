#include "platform/shell/launch.h"

#include "platform/shell/tests/fakelauncher.h"

#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

// A program that writes each of its arguments on a line of `out`, and its working folder last.
QString argumentWriter(const lx::test::TempDir& dir, const QString& out) {
    const QString path = dir.file(QStringLiteral("írj ki"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\npwd >> \"$0.tmp\"\nmv \"$0.tmp\" '");
    f.write(out.toUtf8());
    f.write("'\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

QStringList linesOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

TEST(Launch, ArgumentsWithBlanksQuotesAndShellSignsArriveUnchanged) {
    lx::test::TempDir dir;
    const QString out = dir.file(QStringLiteral("args.txt"));
    const QString program = argumentWriter(dir, out);
    const QStringList args{QStringLiteral("/adat/\"Fotók\" 'régi'/Tmp"), QStringLiteral("$HOME; rm -rf x"),
                           QStringLiteral("`date`"), QString()};
    ASSERT_TRUE(lx::shell::startProgram(program, args, dir.path()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 20000));
    EXPECT_EQ(linesOf(out), args + QStringList{dir.path()});
}

// The processes whose parent is this one and that have ended without being reaped.
int unreapedChildren() {
    int count = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // pid (name) state ppid ...: the name may hold blanks and parentheses, so read after its last ")".
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[0] == "Z" && fields[1].toLongLong() == ::getpid()) ++count;
    }
    return count;
}

// A started program that has ended leaves no defunct process behind, also where this program is the
// one that takes in the orphans of its children (the first process of a container, as run.sh's exec
// can make Lumidex), where a program started to outlive its parent would be handed back to it.
TEST(Launch, AStartedProgramThatEndsIsReaped) {
    struct TakeInOrphans {
        TakeInOrphans() { EXPECT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
        ~TakeInOrphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } orphans;
    lx::test::TempDir dir;
    const QString out = dir.file(QStringLiteral("args.txt"));
    for (int show = 0; show < 3; ++show) {
        QFile::remove(out);
        ASSERT_TRUE(lx::shell::startProgram(argumentWriter(dir, out), {QString::number(show)}, dir.path()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 20000));
    }
    EXPECT_TRUE(QTest::qWaitFor([] { return unreapedChildren() == 0; }, 20000)) << unreapedChildren();
}

TEST(Launch, AMissingOrNonExecutableProgramIsReportedAsNotStarted) {
    lx::test::TempDir dir;
    EXPECT_FALSE(lx::shell::startProgram(dir.file(QStringLiteral("nincs")), {}));
    QFile f(dir.file(QStringLiteral("szöveg")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(lx::shell::startProgram(f.fileName(), {}));
    EXPECT_FALSE(lx::shell::startProgram(dir.path(), {}));  // a folder
}

// Every failure of an open is told to the caller once: at once when nothing could be asked to open
// the target, later when the launcher ends without having started a program (3: no program for the
// type, 5: the file cannot be read). A launcher that succeeds tells nothing, nor one whose program
// was started and then ended with an error or was closed abnormally (4): the target was shown.
TEST(Launch, EachFailedOpenIsToldOnceAtOnceOrWhenTheLauncherEnds) {
    lx::test::TempDir dir;
    const QString photo = dir.file(QStringLiteral("Fotó 'régi' $x.jpg"));
    QFile f(photo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    lx::test::FakeLauncher launcher;
    struct Case {
        const char* name;
        bool address;
        QString target;
        int exitCode;
        QString handedOver;  // what the launcher gets; empty: it is not asked
        bool atOnce;         // the call itself answers false
        int failures;
    };
    const Case cases[] = {
        {"document opened", false, photo, 0, photo, false, 0},
        {"web address opened", true, QStringLiteral("https://example.org/a b"), 0,
         QStringLiteral("https://example.org/a%20b"), false, 0},
        {"missing document", false, dir.file(QStringLiteral("Leírás.pdf")), 0, {}, true, 1},
        {"a folder", false, dir.path(), 0, {}, true, 1},
        {"no program for the type", false, photo, 3, photo, false, 1},
        {"unreadable for the launcher", false, photo, 5, photo, false, 1},
        {"viewer closed abnormally", false, photo, 4, photo, false, 0},
        {"mail program ended with an error", true, QStringLiteral("mailto:anna@example.hu"), 4,
         QStringLiteral("mailto:anna@example.hu"), false, 0},
        {"no program for the address", true, QStringLiteral("mailto:anna@example.hu"), 3,
         QStringLiteral("mailto:anna@example.hu"), false, 1},
    };
    std::vector<int> failures(std::size(cases), 0);
    QStringList expectedTargets;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        launcher.setExitCode(c.exitCode);
        const lx::shell::OpenFailed failed = [&failures, i] { ++failures[i]; };
        const bool ok =
            c.address ? lx::shell::openAddress(c.target, failed) : lx::shell::openDocument(c.target, failed);
        EXPECT_EQ(ok, !c.atOnce);
        if (c.atOnce) {
            EXPECT_EQ(failures[i], 1);
        }
        if (!c.handedOver.isEmpty()) expectedTargets << c.handedOver;
        // One launcher at a time, so that the exit code of the next case does not reach this one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return launcher.targets().size() == expectedTargets.size(); }, 20000));
        if (c.failures > 0) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return failures[i] == c.failures; }, 20000));
        }
    }
    EXPECT_EQ(launcher.targets(), expectedTargets);
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(failures[i], cases[i].failures) << cases[i].name;
}

TEST(Launch, HandlersTakeThePlaceOfTheRealCallsUntilRemoved) {
    QStringList seen;
    auto prevStart = lx::shell::setStartHandler([&](const QString& p, const QStringList& a, const QString& w) {
        seen << p << a << w;
        return true;
    });
    auto prevOpen = lx::shell::setOpenHandler([&](const QString& p) {
        seen << p;
        return true;
    });
    EXPECT_TRUE(lx::shell::startProgram(QStringLiteral("/nincs/ilyen"), {QStringLiteral("a b")}, QStringLiteral("/w")));
    EXPECT_TRUE(lx::shell::openDocument(QStringLiteral("/nincs/Leírás.pdf")));
    EXPECT_EQ(seen, (QStringList{"/nincs/ilyen", "a b", "/w", "/nincs/Leírás.pdf"}));
    lx::shell::setStartHandler(prevStart);
    lx::shell::setOpenHandler(prevOpen);
    EXPECT_FALSE(lx::shell::startProgram(QStringLiteral("/nincs/ilyen"), {}));
}

}  // namespace
