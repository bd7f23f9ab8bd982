// A crash at any moment leaves every table readable with every record posted before it.

#include "platform/dbase/dbffile.h"
#include "platform/dbase/table.h"
#include "platform/dbase/tests/dbase_test_util.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <set>

using namespace lx::dbase;
using namespace lx::dbase::test;

namespace {

TEST(DbaseDurability, KilledWriterLosesNoPostedRecord) {
    lx::test::TempDir dir;
    const QString path = dir.file("Album.dbf");
    createTable(path, albumStructure());
    // Each round's writer numbers its records apart from the other rounds', so that a record a
    // kill left half-done (appended, not yet edited) is never taken for a posted one later.
    std::vector<std::pair<qint64, qint64>> posted;  // first and last number each round saw posted
    for (int round = 0; round < 3; ++round) {
        const qint64 first = qint64(round) * 1000000 + 1;
        QProcess child;
        child.start(lx::test::builtFile(DBASE_POSTER), {path, QString::number(first)});
        ASSERT_TRUE(child.waitForStarted(10000));
        qint64 lastPosted = 0;
        QByteArray pending;
        QElapsedTimer timer;
        timer.start();
        const qint64 target = first + 300 + round * 137;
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
        posted.emplace_back(first, lastPosted);

        Table t;
        t.open(path, OpenMode::Shared, {"FOTOKSZ"});
        // Every record posted before a kill is there once, whole, with its memo.
        std::set<qint64> seen;
        qint64 want = 0;
        for (const auto& [lo, hi] : posted) want += hi - lo + 1;
        for (t.first(); !t.eof(); t.next()) {
            const auto n = t.asInteger("FOTOKSZ");
            if (!n) continue;  // the record posted after an earlier round
            const qint64 i = *n;
            if (std::none_of(posted.begin(), posted.end(),
                             [i](const auto& r) { return i >= r.first && i <= r.second; }))
                continue;  // cut by a kill: may or may not have made it
            ASSERT_TRUE(seen.insert(i).second) << "twice: " << i;
            ASSERT_EQ(t.asString("NEV"), QStringLiteral("rekord %1 árvíztűrő").arg(i));
            ASSERT_EQ(t.memo("LEIRAS"), QStringLiteral("memó %1 ").arg(i).repeated(int(i % 7) * 40 + 1));
            if (i % 3 == 0) {
                ASSERT_EQ(t.asString("LHDAT"), "2024.01.01") << i;
            }
        }
        EXPECT_EQ(qint64(seen.size()), want);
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

TEST(DbaseDurability, OpeningWhileAnotherProcessAppendsNeverSeesDamage) {
    lx::test::TempDir dir;
    const QString path = dir.file("Napl.dbf");
    createTable(path, TableStructure{{FieldDef::text("NEV", 20), FieldDef::integer("FOTOKSZ")}});
    QProcess child;
    child.start(lx::test::builtFile(DBASE_POSTER), {path, "--append"});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(child.waitForReadyRead(10000)) << child.readAllStandardError().toStdString();
    qint64 lastCount = 0;
    int failures = 0;
    QString firstFailure;
    for (int i = 0; i < 4000 && child.state() == QProcess::Running; ++i) {
        Table t;
        try {
            t.open(path);
            EXPECT_GE(t.physicalRecordCount(), lastCount);
            lastCount = t.physicalRecordCount();
        } catch (const DbError& e) {
            if (failures++ == 0) firstFailure = e.message();
        }
    }
    const bool stillRunning = child.state() == QProcess::Running;
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(10000);
    EXPECT_TRUE(stillRunning) << child.readAllStandardError().toStdString();
    EXPECT_EQ(failures, 0) << firstFailure.toStdString();
    EXPECT_GT(lastCount, 1);
}

TEST(DbaseDurability, InterruptedReplacementIsFinishedOrDropped) {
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
        j.write(
            (dir.file("Album.dbt.new") + "\t" + dir.file("Album.dbt") + "\n" + path + ".new\t" + path + "\n").toUtf8());
    }
    t.open(path);
    EXPECT_EQ(t.asString("NEV"), "új");
    EXPECT_EQ(t.memo("LEIRAS"), "új memó");
    EXPECT_FALSE(QFileInfo::exists(path + ".replace"));
}

TEST(DbaseDurability, JournalIsFinishedAfterTheFolderMoved) {
    lx::test::TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("adat"));
    const QString path = dir.file("adat/Album.dbf");
    createTable(path, albumStructure());
    {
        Table t;
        t.open(path);
        addRows(t, {{"régi", 1, false}});
        t.edit();
        t.setMemo("LEIRAS", "régi memó");
        t.post();
    }
    const QString other = dir.file("adat/Uj.dbf");
    createTable(other, albumStructure());
    {
        Table u;
        u.open(other);
        addRows(u, {{"új", 2, false}});
        u.edit();
        u.setMemo("LEIRAS", "új memó");
        u.post();
    }
    // A replacement killed after its memo file was renamed into place and before the table was:
    // the journal, the new memo file beside the old table, the new table under its scratch name.
    // Its journal names whole paths, as journals once did.
    ASSERT_TRUE(QFile::rename(other, path + ".new"));
    QFile::remove(dir.file("adat/Album.dbt"));
    ASSERT_TRUE(QFile::rename(dir.file("adat/Uj.dbt"), dir.file("adat/Album.dbt")));
    {
        QFile j(path + ".replace");
        ASSERT_TRUE(j.open(QIODevice::WriteOnly));
        j.write(
            (dir.file("adat/Album.dbt.new") + "\t" + dir.file("adat/Album.dbt") + "\n" + path + ".new\t" + path + "\n")
                .toUtf8());
    }
    // The data folder moves before the next open.
    ASSERT_TRUE(QDir(dir.path()).rename("adat", "athelyezve"));
    const QString moved = dir.file("athelyezve/Album.dbf");
    Table t;
    t.open(moved);
    EXPECT_EQ(t.asString("NEV"), "új");
    EXPECT_EQ(t.memo("LEIRAS"), "új memó");
    EXPECT_FALSE(QFileInfo::exists(moved + ".replace"));
    EXPECT_FALSE(QFileInfo::exists(moved + ".new"));
    t.close();

    // The journals written now hold the file names only. (A folder where the table should go
    // makes the last rename fail, so that the journal stays to be read.)
    ASSERT_TRUE(QDir(dir.path()).mkpath("masik/Tabla.dbf/benne"));
    {
        QFile f(dir.file("masik/Tabla.dbf.new"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    EXPECT_THROW(detail::replaceFiles(dir.file("masik/Tabla.dbf"), {}, dir.file("masik/Tabla.dbf.new"), {}), DbError);
    QFile j(dir.file("masik/Tabla.dbf.replace"));
    ASSERT_TRUE(j.open(QIODevice::ReadOnly));
    EXPECT_EQ(j.readAll(), "Tabla.dbf.new\tTabla.dbf\n");
}

TEST(DbaseDurability, ScratchFilesOfAKilledWriterGoAtTheNextOpen) {
    lx::test::TempDir dir;
    const QString path = dir.file("Album.dbf");
    createTable(path, albumStructure());
    {
        Table t;
        t.open(path, OpenMode::Shared, {"NEV"});
        addRows(t, {{"első", 1, true}});
    }
    ASSERT_TRUE(QFileInfo::exists(dir.file("Album.MDX")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("Album.MDX.tmp")));  // the index file's own
    const QStringList scratch = {path + ".replace.tmp", dir.file("Album.MDX.tmp"), path + ".new",
                                 dir.file("Album.dbt.new")};
    auto leave = [&] {
        for (const QString& f : scratch) {
            QFile out(f);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write("félbehagyott");
        }
    };
    auto left = [&] {
        QStringList out;
        for (const QString& f : scratch)
            if (QFileInfo::exists(f)) out << QFileInfo(f).fileName();
        return out;
    };
    // While someone has the table open they may be a writer's files at work: they stay.
    Table first;
    first.open(path);
    leave();
    {
        Table second;
        second.open(path, OpenMode::Shared, {"NEV"});
        EXPECT_EQ(second.asString("NEV"), "első");
    }
    EXPECT_EQ(left().size(), scratch.size());
    first.close();
    Table t;
    t.open(path, OpenMode::Shared, {"NEV"});
    EXPECT_EQ(left(), QStringList());
    EXPECT_EQ(t.asString("NEV"), "első");
}
}  // namespace
