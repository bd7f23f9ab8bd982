#pragma once
// The one catalogue fixture of the window tests: a pristine data directory made once per test
// program (every shipped table, the album templates), copied afresh for each test, filled with the
// rows the test names, and a data module opened on the copy. The window registry gets the module as
// its context, so windows open by name as they do in the program.

#include <gtest/gtest.h>

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

#include "data/datamodule.h"
#include "tests/support/testsupport.h"

namespace lx::test {

class CatalogTest : public ::testing::Test {
protected:
    // Field name and value text of one record, e.g. {{"NEV", "Nikon"}, {"ZOOM", "3"}}.
    using Row = QList<QPair<QString, QString>>;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Appends records to a table of the copy named by its component suffix ("T_Kamera", "Hinaplo")
    // or, for an album table, by album identifier and suffix ("0042_Foto", "0042_Foto_kateg"). Before data() the rows go straight into the file; afterwards through the data
    // module's open table of that name (refreshed), so windows see them.
    void addRows(const QString& table, const QList<Row>& rows);
    // Creates album `id` named `name`: its row in Album, its nine tables and its folder, and the
    // given photo records.
    void makeAlbum(const QString& id, const QString& name, const QList<Row>& photos = {});
    // The .DBF of `table` (named as for addRows) in the copy; empty when there is none.
    QString tableFile(const QString& table) const;
    // Every value of `field` in the records of `table` (named as for addRows), in record order,
    // read from the file (deleted records left out).
    QStringList fileValues(const QString& table, const QString& field) const;

    // The data module on the copy, opened on first use; it is the registry's context from then on.
    lx::data::TDataModule2& data();
    // Opens a registered window modally by name, as the menu does.
    static int exec(const QString& name);
    // Text of status-bar panel 1 as the album switch wrote it.
    QString albumPanel() const { return albumPanel_; }

    QString dir;  // the data directory of this test

private:
    TempDir tmp_;
    std::unique_ptr<lx::data::TDataModule2> module_;
    QString albumPanel_;
};

// Copies a directory tree.
bool copyTree(const QString& from, const QString& to);

// The folder LX_SCREENSHOTS names; empty when the variable is unset.
QString screenshotFolder();

// A screenshot runner on a window fixture: it saves pictures of windows into screenshotFolder() for a
// person to look at. Without that folder it is skipped before the fixture builds anything.
template <class Fixture>
class ScreenshotRun : public Fixture {
protected:
    static void SetUpTestSuite() {
        if (!screenshotFolder().isEmpty()) Fixture::SetUpTestSuite();
    }
    void SetUp() override {
        if (screenshotFolder().isEmpty()) GTEST_SKIP() << "LX_SCREENSHOTS names no folder";
        Fixture::SetUp();
    }
};

}  // namespace lx::test
