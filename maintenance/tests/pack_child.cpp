// Child process of the purge-interruption test: packs the table it is given, then says so.
#include "platform/dbase/table.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    lx::dbase::Table t;
    t.open(QString::fromLocal8Bit(argv[1]), lx::dbase::OpenMode::Exclusive);
    std::puts("packing");
    std::fflush(stdout);
    t.pack();
    t.close();
    std::puts("done");
    return 0;
}
