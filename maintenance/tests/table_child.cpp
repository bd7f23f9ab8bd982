// Child process of the maintenance tests, standing for another program using a table:
//   maintenance_table_child pack <table.dbf>                packs the table, then says "done"
//   maintenance_table_child hold <table.dbf> <field> <text> opens it exclusively, posts a record
//                                                           with that text, says "ready" and waits
#include "platform/dbase/table.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    lx::dbase::Table t;
    t.open(QString::fromLocal8Bit(argv[2]), lx::dbase::OpenMode::Exclusive);
    if (mode == QLatin1String("pack")) {
        std::puts("packing");
        std::fflush(stdout);
        t.pack();
        t.close();
        std::puts("done");
        return 0;
    }
    if (mode == QLatin1String("hold") && argc >= 5) {
        t.append();
        t.setString(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
        t.post();
        std::puts("ready");
        std::fflush(stdout);
        QThread::sleep(120);
        return 0;
    }
    return 2;
}
