// The tools as a developer calls them: --help prints the usage on stdout and succeeds; a wrong call
// prints it on stderr and exits 2, with nothing on stdout.
#include <gtest/gtest.h>

#include <QProcess>

#include "tests/support/testsupport.h"

namespace {

struct Answer {
    int exitCode = -1;
    QString out, err;
};

Answer run(const char* builtPath, const QStringList& args) {
    QProcess p;
    p.start(lx::test::builtFile(builtPath), args);
    Answer a;
    if (!p.waitForFinished(60000)) return a;
    a.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    a.out = QString::fromUtf8(p.readAllStandardOutput());
    a.err = QString::fromUtf8(p.readAllStandardError());
    return a;
}

struct Tool {
    const char* path;
    const char* usage;  // the first line of its usage
};

const Tool kTools[] = {
    {LUMIDEX_MKDATA, "usage: lumidex-mkdata DIR"},
    {LUMIDEX_METADUMP, "usage: metadump [--maker] [--data-dir DIR] FILE..."},
    {LUMIDEX_CONTACTSHEET, "usage: slidora_contactsheet FAMILY [OUTPUT-DIR] [--size WxH] [--pictures OLD NEW]"},
};

TEST(ToolUsage, HelpPrintsTheUsageAndSucceeds) {
    for (const Tool& t : kTools) {
        SCOPED_TRACE(t.usage);
        const Answer a = run(t.path, {QStringLiteral("--help")});
        EXPECT_EQ(a.exitCode, 0);
        EXPECT_TRUE(a.out.startsWith(QString::fromUtf8(t.usage) + u'\n')) << a.out.toStdString();
        EXPECT_FALSE(a.err.contains(QStringLiteral("usage:"))) << a.err.toStdString();  // Qt may note its own
    }
}

TEST(ToolUsage, AWrongCallPrintsTheUsageOnStderrAndExits2) {
    const QStringList calls[] = {{QStringLiteral("--bogus")}, {}};
    for (const Tool& t : kTools)
        for (const QStringList& args : calls) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromUtf8(t.usage), args.join(u' ')).toStdString());
            const Answer a = run(t.path, args);
            EXPECT_EQ(a.exitCode, 2);
            EXPECT_EQ(a.out, QString());
            EXPECT_TRUE(a.err.contains(QString::fromUtf8(t.usage) + u'\n')) << a.err.toStdString();
        }
}

}  // namespace
