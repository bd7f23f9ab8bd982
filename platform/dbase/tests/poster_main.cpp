// Helper process for the durability tests: posts records into a table until it is killed.
//   dbase_poster <table> [first]   numbers its records from `first` (default 1) and prints the
//                                  number of each record once its post (and edit) has returned
//   dbase_poster <table> --append  appends bare records as fast as it can, printing one line
//                                  once it has started
//   dbase_poster <table> --index <action> [count]
//                                  works with the tags of indexTags() and leaves the index file as
//                                  the action does: "append" adds count records and closes, "hang"
//                                  adds count records, renames the second record, prints "posted"
//                                  and waits to be killed, "edit" renames every fifth
//                                  record and closes, "pack" deletes every third record and packs
//   dbase_poster <table> --fault <fault> <k> <action>
//                                  opens the table with the tags of indexTags(), does the action
//                                  and closes, the k-th write from the start of the action being
//                                  faulty: "kill" kills the process before it, "pause" prints
//                                  "paused" and the path of the file it writes, and waits for a
//                                  line on the standard input before it,
//                                  "eintr" is interrupted once, "zero": it and every later one
//                                  write nothing and report no error. The
//                                  actions: "edit" renames the second record of the NEV order,
//                                  "append" adds a record, "batch" renames five records at once,
//                                  "exclusive" is "edit" with the table opened exclusively, "pack"
//                                  deletes the third record of the NEV order and packs. Prints
//                                  "done" once the table is closed.

#include "platform/dbase/table.h"
#include "platform/dbase/tests/dbase_test_util.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

// The faulty write of --fault: which one (counted from arming, 0 = none) and how.
enum class Fault { Kill, Pause, Zero, Interrupt };
Fault fault = Fault::Kill;
int faultyWrite = 0;
long long writesSeen = 0;

ssize_t writeWithFault(int fd, const void* buf, size_t n, off_t off) {
    if (faultyWrite > 0) {
        ++writesSeen;
        if (fault == Fault::Zero && writesSeen >= faultyWrite) return 0;
        if (writesSeen == faultyWrite) {
            switch (fault) {
            case Fault::Kill: ::raise(SIGKILL); break;
            case Fault::Pause: {
                // Says which file the write is for.
                char link[64], target[4096] = {};
                std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
                if (::readlink(link, target, sizeof target - 1) < 0) target[0] = '\0';
                std::printf("paused %s\n", target);
                std::fflush(stdout);
                std::getchar();
                break;
            }
            case Fault::Zero: break;
            case Fault::Interrupt: errno = EINTR; return -1;
            }
        }
    }
    return ::syscall(SYS_pwrite64, fd, buf, n, off);
}

}  // namespace

// Every positioned write of the engine in this program passes here.
extern "C" ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) { return writeWithFault(fd, buf, n, off); }
extern "C" ssize_t pwrite64(int fd, const void* buf, size_t n, off_t off) { return writeWithFault(fd, buf, n, off); }

namespace {

int faultAction(const QString& path, const char* how, int k, const char* action) {
    using namespace lx::dbase;
    fault = std::strcmp(how, "zero") == 0    ? Fault::Zero
            : std::strcmp(how, "eintr") == 0 ? Fault::Interrupt
            : std::strcmp(how, "pause") == 0 ? Fault::Pause
                                             : Fault::Kill;
    const bool pack = std::strcmp(action, "pack") == 0;
    const bool exclusive = pack || std::strcmp(action, "exclusive") == 0;
    Table t;
    t.open(path, exclusive ? OpenMode::Exclusive : OpenMode::Shared, test::indexTags());
    t.selectTag("NEV");
    std::vector<Bookmark> inOrder;
    for (t.first(); !t.eof(); t.next()) inOrder.push_back(t.recNo());
    if (pack) {
        t.gotoBookmark(inOrder.at(2));
        t.deleteRecord();
    }
    faultyWrite = k;
    if (pack) {
        t.pack();
    } else if (std::strcmp(action, "edit") == 0 || exclusive) {
        t.gotoBookmark(inOrder.at(1));
        t.edit();
        t.setString("NEV", QStringLiteral("Zzz átírt"));
        t.post();
    } else if (std::strcmp(action, "append") == 0) {
        t.append();
        t.setString("NEV", QStringLiteral("Aaa új"));
        t.setInteger("FOTOKSZ", 5);
        t.post();
    } else if (std::strcmp(action, "batch") == 0) {
        t.setTextOfRecords({inOrder.at(1), inOrder.at(3), inOrder.at(5), inOrder.at(7), inOrder.at(9)}, "NEV",
                           QStringLiteral("Zzz köteg"));
    } else {
        return 2;
    }
    t.close();
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}

int indexAction(const QString& path, const char* action, int count) {
    using namespace lx::dbase;
    Table t;
    const bool pack = std::strcmp(action, "pack") == 0;
    t.open(path, pack ? OpenMode::Exclusive : OpenMode::Shared, test::indexTags());
    if (std::strcmp(action, "append") == 0 || std::strcmp(action, "hang") == 0) {
        const int first = int(t.physicalRecordCount());
        for (int i = first; i < first + count; ++i) test::addIndexedRow(t, i);
        if (action[0] == 'h') {
            t.gotoBookmark(2);
            t.edit();
            t.setString("NEV", QStringLiteral("Zzz utolsó"));
            t.post();
            std::printf("posted\n");
            std::fflush(stdout);
            for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    } else if (std::strcmp(action, "edit") == 0) {
        t.selectTag({});
        int i = 0;
        for (t.first(); !t.eof(); t.next(), ++i) {
            if (i % 5) continue;
            t.edit();
            t.setString("NEV", test::indexedName(i * 7 + 3));
            t.post();
        }
    } else if (pack) {
        t.selectTag({});
        int i = 0;
        for (t.first(); !t.eof(); ++i) {
            if (i % 3 == 0)
                t.deleteRecord();
            else
                t.next();
        }
        t.pack();
    } else {
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    try {
        lx::dbase::Table t;
        if (argc > 5 && std::strcmp(argv[2], "--fault") == 0)
            return faultAction(QString::fromLocal8Bit(argv[1]), argv[3], std::atoi(argv[4]), argv[5]);
        if (argc > 3 && std::strcmp(argv[2], "--index") == 0)
            return indexAction(QString::fromLocal8Bit(argv[1]), argv[3], argc > 4 ? std::atoi(argv[4]) : 0);
        if (argc > 2 && std::strcmp(argv[2], "--append") == 0) {
            t.open(QString::fromLocal8Bit(argv[1]));
            for (qint64 i = 1;; ++i) {
                t.append();
                t.setInteger("FOTOKSZ", i);
                t.post();
                if (i == 1) {
                    std::printf("started\n");
                    std::fflush(stdout);
                }
            }
        }
        const qint64 first = argc > 2 ? QByteArray(argv[2]).toLongLong() : 1;
        t.open(QString::fromLocal8Bit(argv[1]), lx::dbase::OpenMode::Shared, {"NEV"});
        for (qint64 i = first;; ++i) {
            t.append();
            t.setString("NEV", QStringLiteral("rekord %1 árvíztűrő").arg(i));
            t.setInteger("FOTOKSZ", i);
            t.setMemo("LEIRAS", QStringLiteral("memó %1 ").arg(i).repeated(int(i % 7) * 40 + 1));
            t.post();
            if (i % 3 == 0) {  // an edit in between
                t.edit();
                t.setString("LHDAT", "2024.01.01");
                t.post();
            }
            std::printf("%lld\n", static_cast<long long>(i));
            std::fflush(stdout);
        }
    } catch (const lx::dbase::DbError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
