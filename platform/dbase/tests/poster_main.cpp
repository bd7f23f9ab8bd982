// Helper process for the durability tests: posts records into a table until it is killed.
//   dbase_poster <table> [first]   numbers its records from `first` (default 1) and prints the
//                                  number of each record once its post (and edit) has returned
//   dbase_poster <table> --append  appends bare records as fast as it can, printing one line
//                                  once it has started

#include "platform/dbase/table.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    try {
        lx::dbase::Table t;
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
