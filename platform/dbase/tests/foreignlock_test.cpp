// A table file locked whole by another program (a spreadsheet that keeps its document's file locked,
// an xBase program packing or indexing): nothing waits for it for ever, and nothing is written.

#include "platform/dbase/dbffile.h"
#include "platform/dbase/lockwait.h"
#include "platform/dbase/table.h"
#include "platform/dbase/tests/dbase_test_util.h"
#include "tests/support/testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <chrono>
#include <optional>

using namespace lx::dbase;
using namespace lx::dbase::test;

namespace {

// Far more time than the engine waits for a lock, for a check that the work ends at all.
constexpr auto kGenerous =
    std::chrono::duration_cast<std::chrono::milliseconds>(detail::kLockWait * 3 + std::chrono::seconds(10));

TEST(DbaseForeignLock, OpenReadAndPostEndAndTheFilesStayAsTheyWere) {
    lx::test::TempDir dir;
    const QString dbf = dir.file("Cimtar.dbf");
    createIndexedTable(dbf, 20);
    // Two openers have the table before the lock is taken; one changes a record, so that the other
    // reads the change under the lock, and the index file is out of date (the next open writes it
    // anew, and so would the writer's close).
    Table reader;
    reader.open(dbf, OpenMode::Shared, indexTags());
    Table writer;
    writer.open(dbf, OpenMode::Shared, indexTags());
    writer.gotoBookmark(5);
    writer.edit();
    writer.setString("NEV", QStringLiteral("Őri Árpád"));
    writer.post();
    const QStringList files = {dbf, dir.file("Cimtar.dbt"), dir.file("Cimtar.MDX")};
    QList<QByteArray> before;
    for (const QString& f : files) before << readAll(f);

    lx::test::ForeignLock lock(dbf);
    ASSERT_TRUE(lock.held());

    Table t;
    EXPECT_TRUE(lock.endsWithin(kGenerous, [&] { t.open(dbf, OpenMode::Shared, indexTags()); }));
    ASSERT_TRUE(t.isOpen());
    t.selectTag({});
    EXPECT_EQ(names(t).size(), 20);

    QString seen;
    EXPECT_TRUE(lock.endsWithin(kGenerous, [&] {
        reader.refresh();
        reader.gotoBookmark(5);
        seen = reader.asString("NEV");
    }));
    EXPECT_EQ(seen, QStringLiteral("Őri Árpád"));

    std::optional<DbError> refused;
    EXPECT_TRUE(lock.endsWithin(kGenerous, [&] {
        t.gotoBookmark(7);
        t.edit();
        t.setString("NEV", QStringLiteral("nem kerül be"));
        try {
            t.post();
        } catch (const DbError& e) {
            refused = e;
            t.cancel();
        }
    }));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), DbCode::Locked);
    EXPECT_EQ(refused->message(), QStringLiteral("Cimtar: a tábla nem írható: egy másik program zárolja"));

    EXPECT_TRUE(lock.endsWithin(kGenerous, [&] {
        t.close();
        reader.close();
        writer.close();
    }));
    for (int i = 0; i < files.size(); ++i) EXPECT_EQ(readAll(files[i]), before[i]) << files[i].toStdString();

    // Once the other program lets go, the same post goes through.
    lock.release();
    t.open(dbf, OpenMode::Shared, indexTags());
    t.gotoBookmark(7);
    t.edit();
    t.setString("NEV", QStringLiteral("bekerül"));
    EXPECT_EQ(writeOutcome(t, [&] { t.post(); }), QStringLiteral("written"));
}

// One action waits for another program's lock once: within a scope, the first wait that runs out
// refuses its write, and every later lock try of the scope is made once without waiting: a write
// is refused at once, a read goes on without the lock. A scope inside it (a window the action
// opened) waits again, once; a try made after the lock is let go goes through.
TEST(DbaseForeignLock, WithinOneScopeTheLockIsWaitedForOnce) {
    lx::test::TempDir dir;
    const QString dbf = dir.file("Cimtar.dbf");
    createIndexedTable(dbf, 20);
    Table t;
    t.open(dbf, OpenMode::Shared, indexTags());
    lx::test::ForeignLock lock(dbf);
    ASSERT_TRUE(lock.held());

    const auto wait = std::chrono::milliseconds(detail::kLockWait).count();
    // The outcome of renaming record 7 and how long it took.
    const auto rename = [&](const char* name) {
        QElapsedTimer clock;
        clock.start();
        const QString outcome = writeOutcome(t, [&] {
            t.gotoBookmark(7);
            t.edit();
            t.setString("NEV", QString::fromUtf8(name));
            t.post();
        });
        return std::make_pair(outcome, clock.elapsed());
    };
    const QString refused = QStringLiteral("Cimtar: a tábla nem írható: egy másik program zárolja");
    {
        const LockWaitScope action;
        EXPECT_FALSE(LockWaitScope::spent());
        const auto first = rename("első");
        EXPECT_EQ(first.first, refused);
        EXPECT_GE(first.second, wait);
        EXPECT_TRUE(LockWaitScope::spent());

        const auto second = rename("második");
        EXPECT_EQ(second.first, refused);
        EXPECT_LT(second.second, wait / 2);

        QElapsedTimer clock;
        clock.start();
        Table reader;
        reader.open(dbf, OpenMode::Shared, indexTags());
        EXPECT_EQ(names(reader).size(), 20);
        EXPECT_LT(clock.elapsed(), wait / 2);

        {
            const LockWaitScope inner;
            const auto own = rename("belső");
            EXPECT_EQ(own.first, refused);
            EXPECT_GE(own.second, wait);
        }
        EXPECT_TRUE(LockWaitScope::spent());
        lock.release();
        EXPECT_EQ(rename("elengedve").first, QStringLiteral("written"));
    }
    EXPECT_FALSE(LockWaitScope::spent());
    ASSERT_TRUE(t.gotoBookmark(7));
    EXPECT_EQ(t.asString("NEV"), QStringLiteral("elengedve"));
}

}  // namespace
