// Opens a 100,000-record table in a data grid and scrolls it to the end, offscreen. Prints the time
// of each step and how many rows the grid knew and read, to show that the rows are fetched and read
// only as the view needs them. The floor of each step, measured in the same run: one block-wise
// scan of the table.
//
//   bench_dataset_grid [records]   (default 100000)

#include "bench/support/benchscan.h"
#include "platform/dataset/dbgrid.h"
#include "platform/dbase/structure.h"
#include "platform/dbase/table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using lx::dbase::FieldDef;

namespace {
double ms(QElapsedTimer& t) {
    const double v = t.nsecsElapsed() / 1e6;
    t.restart();
    return v;
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int records = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    QTemporaryDir dir;
    const QString path = dir.filePath("Foto.dbf");
    QElapsedTimer timer;
    timer.start();
    {
        lx::dbase::TableStructure s;
        s.fields = {FieldDef::text("CIM", 60),  FieldDef::text("TIP", 30),      FieldDef::text("TEMA", 30),
                    FieldDef::integer("AR", 7), FieldDef::text("TAROLDAT", 10), FieldDef::text("FOTOAZ", 7)};
        lx::dbase::createTable(path, s);
        lx::dbase::Table t;
        t.open(path);
        for (int i = 0; i < records; ++i) {
            t.append();
            t.setString("CIM", QStringLiteral("Fotó %1").arg(records - i, 6, 10, QLatin1Char('0')));
            t.setString("TIP", QStringLiteral("Típus %1").arg(i % 17));
            t.setString("TEMA", QStringLiteral("Téma %1").arg(i % 29));
            t.setInteger("AR", i % 5000);
            t.setString("TAROLDAT", QStringLiteral("2024.01.%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
            t.setString("FOTOAZ", QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')));
            t.post();
        }
        t.close();
    }
    std::printf("records: %d, table written in %.1f ms\n", records, ms(timer));
    lx::bench::scanSeconds(path, {"CIM"});
    const double floor = lx::bench::leastSeconds(3, [&] { lx::bench::scanSeconds(path, {"CIM"}); }) * 1000;
    timer.restart();

    lx::Table table;
    table.setTableName(path);
    table.setIndexName("CIM");
    table.open();
    lx::bench::figure("open table (tag CIM)", ms(timer), "ms", "floor", floor, "one block-wise scan of the table");

    lx::DataSource source(&table);
    lx::DBGrid grid;
    grid.resize(900, 600);
    grid.setColumns({{"CIM", "Cím", 300},
                     {"TIP", "Típus", 150},
                     {"TEMA", "Téma", 150},
                     {"AR", "Ár", 70, Qt::AlignCenter},
                     {"TAROLDAT", "Tárolás dátuma", 95, Qt::AlignCenter}});
    grid.setDataSource(&source);
    grid.show();
    if (!QTest::qWaitForWindowExposed(&grid)) return 1;
    QApplication::processEvents();
    lx::bench::figure("grid open and painted", ms(timer), "ms", "floor", floor,
                      QString("rows known %1, rows read %2")
                          .arg(grid.gridModel()->fetchedRows())
                          .arg(grid.gridModel()->cachedRows()));

    // Scroll with the scroll bar page by page for 200 pages, as a user dragging down would.
    for (int i = 0; i < 200; ++i) {
        QScrollBar* bar = grid.verticalScrollBar();
        bar->setValue(bar->value() + bar->pageStep());
        QApplication::processEvents();
    }
    lx::bench::figure("200 pages down", ms(timer), "ms", "floor", floor,
                      QString("rows known %1, rows read %2")
                          .arg(grid.gridModel()->fetchedRows())
                          .arg(grid.gridModel()->cachedRows()));

    // Ctrl+End: the table goes to its last record and the grid follows it.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(&grid, &end);
    QApplication::processEvents();
    const double toEnd = ms(timer);
    lx::bench::figure("Ctrl+End to the last row", toEnd, "ms", "floor", floor,
                      QString("rows known %1, rows read %2, current row %3")
                          .arg(grid.gridModel()->fetchedRows())
                          .arg(grid.gridModel()->cachedRows())
                          .arg(grid.currentIndex().row()));
    const QString lastTitle = table.fieldByName("CIM").asString();

    // Jump back to the top and to the end again through the scroll bar, everything known now.
    grid.verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QApplication::processEvents();
    lx::bench::figure("scroll bar top and end", ms(timer), "ms", "floor", floor,
                      QString("rows read %1").arg(grid.gridModel()->cachedRows()));

    const bool ok = grid.gridModel()->rowCount() == records && grid.currentIndex().row() == records - 1
                    && lastTitle == QStringLiteral("Fotó %1").arg(records, 6, 10, QLatin1Char('0'));
    std::printf("result: %s\n", ok ? "ok" : "WRONG");
    return ok ? 0 : 1;
}
