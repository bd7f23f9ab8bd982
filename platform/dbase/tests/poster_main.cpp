// Helper process for the durability test: posts records into a table until it is killed, and
// prints the number of each record once its post has returned.

#include "platform/dbase/table.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    try {
        lx::dbase::Table t;
        t.open(QString::fromLocal8Bit(argv[1]), lx::dbase::OpenMode::Shared, {"NEV"});
        for (qint64 i = 1;; ++i) {
            t.append();
            t.setString("NEV", QStringLiteral("rekord %1 árvíztűrő").arg(i));
            t.setInteger("FOTOKSZ", i);
            t.setMemo("LEIRAS", QStringLiteral("memó %1 ").arg(i).repeated(int(i % 7) * 40 + 1));
            t.post();
            if (i % 3 == 0) {  // edits and deletes in between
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
