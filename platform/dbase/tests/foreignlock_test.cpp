// A table file locked whole by another program (a spreadsheet that keeps its document's file locked,
// an xBase program packing or indexing): nothing waits for it for ever, and nothing is written.

#include "platform/dbase/dbffile.h"
#include "platform/dbase/table.h"
#include "platform/dbase/tests/dbase_test_util.h"
#include "tests/support/testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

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

}  // namespace
