// A crash at any moment leaves every table readable with every record posted before it.

#include "platform/dbase/table.h"
#include "platform/dbase/dbffile.h"
#include "platform/dbase/tests/dbase_test_util.h"
#include "tests/support/testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

using namespace lx::dbase;
using namespace lx::dbase::test;

namespace {

TEST(DbaseDurability, KilledWriterLosesNoPostedRecord)
{
    lx::test::TempDir dir;
    const QString path = dir.file("Album.dbf");
    createTable(path, albumStructure());
    qint64 totalPosted = 0;
    for (int round = 0; round < 3; ++round) {
        QProcess child;
        child.start(QStringLiteral(DBASE_POSTER), {path});
        ASSERT_TRUE(child.waitForStarted(10000));
        qint64 lastPosted = 0;
        QByteArray pending;
        QElapsedTimer timer;
        timer.start();
        const qint64 target = 300 + round * 137;
        while (lastPosted < target && timer.elapsed() < 60000) {
            child.waitForReadyRead(1000);
            pending += child.readAllStandardOutput();
            const qsizetype nl = pending.lastIndexOf('\n');
            if (nl >= 0) {
                const QList<QByteArray> lines = pending.left(nl).split('\n');
                lastPosted = lines.last().toLongLong();
                pending = pending.mid(nl + 1);
            }
            ASSERT_NE(child.state(), QProcess::NotRunning) << child.readAllStandardError().toStdString();
        }
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(10000);
        ASSERT_GE(lastPosted, target);

        Table t;
        t.open(path, OpenMode::Shared, {"FOTOKSZ"});
        // Every record posted before the kill is there, whole, with its memo.
        qint64 seen = 0;
        for (t.first(); !t.eof(); t.next()) {
            const auto n = t.asInteger("FOTOKSZ");
            if (!n) continue;  // the record posted after an earlier round
            const qint64 i = *n;
            ++seen;
            if (i > lastPosted) continue;  // may or may not have made it
            ASSERT_EQ(t.asString("NEV"), QStringLiteral("rekord %1 árvíztűrő").arg(i));
            ASSERT_EQ(t.memo("LEIRAS"), QStringLiteral("memó %1 ").arg(i).repeated(int(i % 7) * 40 + 1));
            if (i % 3 == 0) {
                ASSERT_EQ(t.asString("LHDAT"), "2024.01.01");
            }
        }
        totalPosted += lastPosted;
        EXPECT_GE(seen, totalPosted);
        // The table takes further posts after the crash.
        t.append();
        t.setString("NEV", "utána");
        t.setMemo("LEIRAS", "utána");
        t.post();
        t.close();
        Table again;
        again.open(path);
        again.last();
        EXPECT_EQ(again.asString("NEV"), "utána");
        EXPECT_EQ(again.memo("LEIRAS"), "utána");
    }
}

TEST(DbaseDurability, InterruptedReplacementIsFinishedOrDropped)
{
    lx::test::TempDir dir;
    const QString path = dir.file("Album.dbf");
    createTable(path, albumStructure());
    {
        Table t;
        t.open(path);
        addRows(t, {{"régi", 1, false}});
        t.edit();
        t.setMemo("LEIRAS", "régi memó");
        t.post();
    }
    // A pack that died before writing its journal: the half-made files are dropped.
    QFile::copy(path, path + ".new");
    {
        QFile f(path + ".new");
        f.open(QIODevice::ReadWrite);
        f.resize(40);
    }
    Table t;
    t.open(path);
    EXPECT_EQ(t.asString("NEV"), "régi");
    EXPECT_FALSE(QFileInfo::exists(path + ".new"));
    t.close();

    // A replacement that died after its journal but before the renames: it is finished on open.
    const QString other = dir.file("Uj.dbf");
    createTable(other, albumStructure());
    {
        Table u;
        u.open(other);
        addRows(u, {{"új", 2, false}});
        u.edit();
        u.setMemo("LEIRAS", "új memó");
        u.post();
    }
    QFile::rename(other, path + ".new");
    QFile::rename(dir.file("Uj.dbt"), dir.file("Album.dbt.new"));
    {
        QFile j(path + ".replace");
        j.open(QIODevice::WriteOnly);
        j.write((dir.file("Album.dbt.new") + "\t" + dir.file("Album.dbt") + "\n" + path + ".new\t" + path + "\n").toUtf8());
    }
    t.open(path);
    EXPECT_EQ(t.asString("NEV"), "új");
    EXPECT_EQ(t.memo("LEIRAS"), "új memó");
    EXPECT_FALSE(QFileInfo::exists(path + ".replace"));
}

}  // namespace
