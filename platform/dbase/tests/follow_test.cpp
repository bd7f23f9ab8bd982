// Following a table that another program or another opener changed in ways the change log cannot
// name record by record: the pass over every record holds no lock (writers of other processes go on
// meanwhile), and it leaves the tags exactly as a build from the records would.

#include "platform/dbase/changelog.h"
#include "platform/dbase/table.h"
#include "platform/dbase/tableimpl.h"
#include "platform/dbase/tests/dbase_test_util.h"
#include "platform/dbase/tests/tagorders.h"
#include "tests/support/testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace lx::dbase;
using namespace lx::dbase::test;

namespace followtest {

constexpr int kRows = 600;

void expectAsFromTheRecords(Table& t, const QString& dbf) {
    const TagOrders want = ordersFromTheRecords(dbf);
    const TagOrders got = tagOrdersOf(t);
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE(indexTags()[qsizetype(k)].name.toStdString());
        ASSERT_EQ(got[k].size(), want[k].size());
        for (size_t i = 0; i < want[k].size(); ++i) ASSERT_EQ(got[k][i], want[k][i]) << "position " << i;
    }
}

// Another program writes a file in place: its bytes replaced by `bytes`, the file cut to their
// length, a moment after the last write (where the file system keeps times in ticks, a tick later).
void writeInPlace(const QString& path, const QByteArray& bytes) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_EQ(f.write(bytes), bytes.size());
    ASSERT_TRUE(f.resize(bytes.size()));
}

// Another program sets the NEV of record r (the first field) in place.
void otherProgramSetsName(const QString& dbf, Bookmark r, const QByteArray& nev) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QFile f(dbf);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray head = f.read(12);
    const int headerLength = uchar(head[8]) | uchar(head[9]) << 8;
    const int recordLength = uchar(head[10]) | uchar(head[11]) << 8;
    ASSERT_TRUE(f.seek(qint64(headerLength) + qint64(r - 1) * recordLength + 1));
    ASSERT_EQ(f.write(nev.leftJustified(25, ' ')), 25);
}

// The pass hook of the test in hand.
std::function<void(uint32_t done, uint32_t count)> onPass;
void passHook(uint32_t done, uint32_t count) {
    if (onPass) onPass(done, count);
}

struct PassHook {
    explicit PassHook(std::function<void(uint32_t, uint32_t)> fn) {
        onPass = std::move(fn);
        detail::followPassHook = &passHook;
    }
    ~PassHook() {
        detail::followPassHook = nullptr;
        onPass = nullptr;
    }
};

// A process of its own opens the table and posts a new NEV into record r; its exit status: 0 when
// the post was written, 3 when it was refused for the lock, 2 on any other error.
int postInAnotherProcess(const QString& dbf, Bookmark r, const QString& nev) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        detail::followPassHook = nullptr;
        int status = 0;
        try {
            Table t;
            t.open(dbf, OpenMode::Shared, indexTags());
            if (!t.gotoBookmark(r)) ::_exit(2);
            t.edit();
            t.setString("NEV", nev);
            t.post();
            t.close();
        } catch (const DbError& e) {
            status = e.code() == DbCode::Locked ? 3 : 2;
        } catch (...) {
            status = 2;
        }
        ::_exit(status);
    }
    if (pid < 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace followtest

using namespace followtest;

// The follow of a change the change log cannot name (another program's write, or more in-place
// changes of another opener than the log holds) reads every record without a lock: a writer in
// another process that posts while the pass is half-way through is not kept waiting, and the tags
// then hold its post too, as a build from the records does. Also when the follow is made by a post
// of its own, which lets its write lock go for the pass.
TEST(FollowingEveryRecord, AWriterInAnotherProcessPostsWhileThePassRuns) {
    enum class Cause { OtherProgram, LogOverflow, OwnPostAfterOtherProgram };
    const struct {
        Cause cause;
        const char* what;
    } cases[] = {{Cause::OtherProgram, "another program's write, followed by a refresh"},
                 {Cause::LogOverflow, "more in-place changes than the change log holds"},
                 {Cause::OwnPostAfterOtherProgram, "another program's write, followed by a post"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lx::test::TempDir dir;
        const QString dbf = dir.file("Album.dbf");
        const QString dbt = dir.file("Album.dbt");
        createIndexedTable(dbf, kRows);
        Table holder;
        holder.open(dbf, OpenMode::Shared, indexTags());
        if (c.cause == Cause::LogOverflow) {
            Table other;
            other.open(dbf, OpenMode::Shared, indexTags());
            for (uint32_t i = 0; i < detail::ChangeLog::kSlots + 20; ++i) {
                ASSERT_TRUE(other.gotoBookmark(1 + i % kRows));
                other.edit();
                other.setString("NEV", QStringLiteral("Átírt %1").arg(i, 5, 10, QLatin1Char('0')));
                other.post();
            }
        } else {
            otherProgramSetsName(dbf, 7, "Aaa idegen");
        }
        int passes = 0;
        int childStatus = -1;
        {
            const PassHook hook([&](uint32_t done, uint32_t count) {
                // Half-way through the first pass.
                if (passes++ == 0 && done < count) childStatus = postInAnotherProcess(dbf, 5, "Zzz másik folyamat");
            });
            if (c.cause == Cause::OwnPostAfterOtherProgram) {
                ASSERT_TRUE(holder.gotoBookmark(9));
                holder.edit();
                holder.setString("NEV", QStringLiteral("Mmm saját"));
                holder.post();
            } else {
                EXPECT_TRUE(holder.refresh());
            }
        }
        ASSERT_GE(passes, 1) << "no pass over every record";
        EXPECT_EQ(childStatus, 0) << "the writer of another process was not let write";
        expectAsFromTheRecords(holder, dbf);
        // The others see both posts, and another opener that opens the table now agrees.
        Table fresh;
        fresh.open(dbf, OpenMode::Shared, indexTags());
        ASSERT_TRUE(fresh.gotoBookmark(5));
        EXPECT_EQ(fresh.asString("NEV"), QStringLiteral("Zzz másik folyamat"));
        if (c.cause == Cause::OwnPostAfterOtherProgram) {
            ASSERT_TRUE(fresh.gotoBookmark(9));
            EXPECT_EQ(fresh.asString("NEV"), QStringLiteral("Mmm saját"));
        }
        expectAsFromTheRecords(fresh, dbf);
    }
}

// Another program changes the table in place in every way it can (key fields, deletion marks,
// appends, a pack, nearly every key at once): the follow that compares each record's keys with the
// tags leaves them exactly as a build from the records does, for every tag kind.
TEST(FollowingEveryRecord, TheTagsAnswerAsABuildFromTheRecordsAfterAnyChangeInPlace) {
    const struct {
        const char* what;
        std::function<void(Table& copy)> change;
    } cases[] = {
        {"key fields changed",
         [](Table& t) {
             for (const Bookmark r : {3u, 50u, 51u, 77u, 598u}) {
                 ASSERT_TRUE(t.gotoBookmark(r));
                 t.edit();
                 t.setString("NEV", r % 2 ? QStringLiteral("Gyula %1").arg(r) : QString());
                 t.setString("AZONOSITO", QStringLiteral("x%1").arg(r % 7));
                 t.post();
             }
             ASSERT_TRUE(t.gotoBookmark(10));
             t.edit();
             t.setInteger("FOTOKSZ", -99999);
             t.post();
         }},
        {"deletion marks set and taken away",
         [](Table& t) {
             for (const Bookmark r : {2u, 4u, 300u}) {
                 ASSERT_TRUE(t.gotoBookmark(r));
                 t.deleteRecord();
             }
         }},
        {"records appended",
         [](Table& t) {
             addRows(t, {{"Aaa új", 1, true}, {"Zsolt új", 2, false}, {"", 3, true}});
         }},
        {"records appended and changed",
         [](Table& t) {
             addRows(t, {{"Öt új", 5, true}});
             ASSERT_TRUE(t.gotoBookmark(1));
             t.edit();
             t.setString("NEV", QStringLiteral("Zzz első"));
             t.post();
         }},
        {"packed",
         [](Table& t) {
             for (Bookmark r = 1; r <= kRows; r += 3) {
                 ASSERT_TRUE(t.gotoBookmark(r));
                 t.deleteRecord();
             }
             t.pack();
         }},
        {"nearly every key changed",
         [](Table& t) {
             for (Bookmark r = 1; r <= kRows; ++r) {
                 if (r % 10 == 0) continue;
                 ASSERT_TRUE(t.gotoBookmark(r));
                 t.edit();
                 t.setString("NEV", indexedName(int(r) * 7 + 3));
                 t.setInteger("FOTOKSZ", qint64(r % 13));
                 t.post();
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lx::test::TempDir dir;
        const QString dbf = dir.file("Album.dbf");
        const QString dbt = dir.file("Album.dbt");
        createIndexedTable(dbf, kRows);
        Table holder;
        holder.open(dbf, OpenMode::Shared, indexTags());
        // A record deleted before, which the change may bring back.
        ASSERT_TRUE(holder.gotoBookmark(4));
        holder.deleteRecord();
        holder.setShowDeleted(true);
        (void)tagOrdersOf(holder);

        // The other program's table as it leaves it: changed in a copy, written over the files in place.
        lx::test::TempDir other;
        ASSERT_TRUE(QFile::copy(dbf, other.file("Album.dbf")));
        ASSERT_TRUE(QFile::copy(dbt, other.file("Album.dbt")));
        {
            Table copy;
            copy.open(other.file("Album.dbf"), OpenMode::Exclusive);
            copy.setShowDeleted(true);
            if (std::string(c.what).starts_with("deletion")) {
                ASSERT_TRUE(copy.gotoBookmark(4));
                copy.recall();
            }
            c.change(copy);
        }
        QByteArray bytes = readAll(other.file("Album.dbf"));
        const QByteArray before = readAll(dbf);
        bytes.replace(16, 8, before.mid(16, 8));  // another program leaves the engine's stamps as they are
        writeInPlace(dbt, readAll(other.file("Album.dbt")));
        writeInPlace(dbf, bytes);

        EXPECT_TRUE(holder.refresh());
        expectAsFromTheRecords(holder, dbf);
        // Its next own post goes into the order as a build would place it.
        ASSERT_TRUE(holder.gotoBookmark(6));
        holder.edit();
        holder.setString("NEV", QStringLiteral("Cecília saját"));
        holder.post();
        expectAsFromTheRecords(holder, dbf);
    }
}
