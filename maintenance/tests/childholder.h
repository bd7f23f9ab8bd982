#pragma once
// Another program holding a table: a child process opens it exclusively, posts one record and
// waits until it is killed.
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include "tests/support/testsupport.h"

namespace lx::test {

class ChildHoldingTable {
public:
    ChildHoldingTable(const QString& dbf, const QString& field, const QString& text) {
        proc_.start(lx::test::builtFile(LX_TABLE_CHILD), {QStringLiteral("hold"), dbf, field, text});
        EXPECT_TRUE(proc_.waitForStarted());
        while (!proc_.readAllStandardOutput().contains("ready") && proc_.state() == QProcess::Running)
            proc_.waitForReadyRead(1000);
        EXPECT_EQ(proc_.state(), QProcess::Running);
    }
    ~ChildHoldingTable() { stop(); }
    void stop() {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.kill();
            proc_.waitForFinished();
        }
    }

private:
    QProcess proc_;
};

}  // namespace lx::test
