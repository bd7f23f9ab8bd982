// A table file locked whole by another program (a spreadsheet that keeps its document's file locked,
// an xBase program packing or indexing): nothing waits for it for ever, and nothing is written.

#include "platform/dbase/dbffile.h"
#include "platform/dbase/table.h"
#include "platform/dbase/tests/dbase_test_util.h"
#include "tests/support/testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <future>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using namespace lx::dbase;
using namespace lx::dbase::test;

namespace {

// Another process holding a POSIX write lock on the whole of a file (0 to beyond its end), as
// LibreOffice does, until release() or the end of the object.
class ForeignLock {
public:
    explicit ForeignLock(const QString& path) {
        const QByteArray native = QFile::encodeName(path);
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            const int fd = ::open(native.constData(), O_RDWR);
            struct flock fl {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            fl.l_start = 0;
            fl.l_len = 0;  // to the end of the file, however far it grows
            const char ok = fd >= 0 && ::fcntl(fd, F_SETLK, &fl) == 0 ? 'y' : 'n';
            if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char ok = 'n';
        held_ = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 'y';
        ::close(ready[0]);
    }
    ~ForeignLock() { release(); }
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

    bool held() const { return held_; }
    void release() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        held_ = false;
    }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

// Whether `work` ends while the lock is held, given far more time than the engine's wait. When it
// does not, the lock is given up so that the work ends and the test goes on. Its DbError, if any,
// is passed on.
bool endsWhileLocked(ForeignLock& lock, const std::function<void()>& work) {
    const auto generous = detail::kLockWait * 3 + std::chrono::seconds(10);
    std::future<void> done = std::async(std::launch::async, work);
    const bool ended = done.wait_for(generous) == std::future_status::ready;
    if (!ended) lock.release();
    done.get();
    return ended;
}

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

    ForeignLock lock(dbf);
    ASSERT_TRUE(lock.held());

    Table t;
    EXPECT_TRUE(endsWhileLocked(lock, [&] { t.open(dbf, OpenMode::Shared, indexTags()); }));
    ASSERT_TRUE(t.isOpen());
    t.selectTag({});
    EXPECT_EQ(names(t).size(), 20);

    QString seen;
    EXPECT_TRUE(endsWhileLocked(lock, [&] {
        reader.refresh();
        reader.gotoBookmark(5);
        seen = reader.asString("NEV");
    }));
    EXPECT_EQ(seen, QStringLiteral("Őri Árpád"));

    std::optional<DbError> refused;
    EXPECT_TRUE(endsWhileLocked(lock, [&] {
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

    EXPECT_TRUE(endsWhileLocked(lock, [&] {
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
