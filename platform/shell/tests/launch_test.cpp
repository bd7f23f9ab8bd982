#include "platform/shell/launch.h"

#include "tests/support/testsupport.h"

#include <QFile>
#include <QtTest/QTest>

#include <gtest/gtest.h>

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

TEST(Launch, AMissingOrNonExecutableProgramIsReportedAsNotStarted) {
    lx::test::TempDir dir;
    EXPECT_FALSE(lx::shell::startProgram(dir.file(QStringLiteral("nincs")), {}));
    QFile f(dir.file(QStringLiteral("szöveg")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(lx::shell::startProgram(f.fileName(), {}));
    EXPECT_FALSE(lx::shell::startProgram(dir.path(), {}));  // a folder
}

TEST(Launch, AMissingDocumentIsNotOpened) {
    lx::test::TempDir dir;
    EXPECT_FALSE(lx::shell::openDocument(dir.file(QStringLiteral("Leírás.pdf"))));
    EXPECT_FALSE(lx::shell::openDocument(dir.path()));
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
