// A purge killed at any moment loses no live record and no memo: the child packs a large table and
// is killed after various delays; the table then opens with every live record and its memo.
#include "platform/dbase/structure.h"
#include "platform/dbase/table.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Kills a packing child process after ten different delays, each time on a fresh copy of one
// prepared table, and checks what is left. The table has 30000 records with a third marked
// deleted. Afterwards the copy must be either wholly unpacked or wholly packed, with the same live
// records and memos in both cases.
TEST(PurgeInterrupted, NoLiveRecordOrMemoIsLost) {
    lx::test::TempDir pristine;
    const QString src = pristine.file("Nagy.DBF");
    constexpr int kRecords = 30000;
    {
        lx::dbase::TableStructure s;
        s.fields = {lx::dbase::FieldDef::text("CIM", 20), lx::dbase::FieldDef::memo("LEIRAS")};
        lx::dbase::createTable(src, s);
        lx::dbase::Table t;
        t.open(src, lx::dbase::OpenMode::Exclusive, {lx::dbase::TagDef("CIM", "CIM")});
        for (int i = 0; i < kRecords; ++i) {
            t.append();
            t.setString("CIM", QString::number(i));
            t.setMemo("LEIRAS", QStringLiteral("Leírás %1 ").arg(i).repeated(3));
            t.post();
        }
        t.first();
        int i = 0;
        while (!t.eof()) {
            // deleteRecord() moves on to the next record by itself, so calling next() as well
            // would skip one. Positions 0, 3, 6 and so on are deleted: 10000 records.
            if (i++ % 3 == 0)
                t.deleteRecord();
            else
                t.next();
        }
    }
    const QStringList files = QDir(pristine.path()).entryList(QDir::Files);
    int completed = 0;
    for (int delayMs : {0, 1, 3, 6, 10, 20, 40, 80, 160, 320}) {
        lx::test::TempDir run;
        for (const QString& f : files) ASSERT_TRUE(QFile::copy(pristine.file(f), run.file(f)));
        QProcess child;
        child.start(lx::test::builtFile(LX_TABLE_CHILD), {"pack", run.file("Nagy.DBF")});
        ASSERT_TRUE(child.waitForStarted());
        QThread::msleep(delayMs);
        child.kill();
        child.waitForFinished();
        // "done" is printed after the pack, so it marks a child that finished before the kill.
        if (child.readAllStandardOutput().contains("done")) ++completed;

        lx::dbase::Table t;
        t.open(run.file("Nagy.DBF"), lx::dbase::OpenMode::Shared, {lx::dbase::TagDef("CIM", "CIM")});
        const qint64 physical = t.physicalRecordCount();
        // Either 30000 records or 30000 - 10000 = 20000; a number between them would be a
        // half-done pack.
        EXPECT_TRUE(physical == kRecords || physical == kRecords - (kRecords + 2) / 3)
            << delayMs << " ms: " << physical;
        int live = 0;
        bool memosRight = true;
        for (t.first(); !t.eof(); t.next()) {
            ++live;
            const QString cim = t.asString("CIM");
            // The expected memo is built from the record's own CIM, so a memo attached to the
            // wrong record is caught too.
            memosRight &= t.memo("LEIRAS") == QStringLiteral("Leírás %1 ").arg(cim).repeated(3);
        }
        EXPECT_EQ(live, kRecords - (kRecords + 2) / 3) << delayMs << " ms";
        EXPECT_TRUE(memosRight) << delayMs << " ms";
        t.close();
    }
    RecordProperty("completed_packs", completed);
}

}  // namespace
