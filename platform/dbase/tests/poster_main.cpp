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

#include "platform/dbase/table.h"
#include "platform/dbase/tests/dbase_test_util.h"

#include <cstdio>
#include <cstring>
#include <thread>

namespace {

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
