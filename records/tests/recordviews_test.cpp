/*
 * Tests the windows that show a single record, above all how the camera view prints it. The print
 * button narrows the camera table to the type name of the current record, runs the camera list
 * report in a preview and then puts the table back. Filter, case option, index, current record and
 * the report's title are shared with the user, so the tests read them during the preview and again
 * afterwards, once after a print that works and once after one that fails.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QToolButton>

#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/report/preview.h"
#include "records/recordviews.h"
#include "records/windows.h"
#include "reports/listreports.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::records::RecordViewWindow;

class RecordViewTest : public lx::test::CatalogTest {
protected:
    // The registry outlives a single test, so it is emptied here before the base class tears down.
    void TearDown() override {
        lx::forms::WindowRegistry::instance().reset();
        CatalogTest::TearDown();
    }
    RecordViewWindow* window(const char* name) {
        data();
        lx::records::registerWindows(lx::forms::WindowRegistry::instance());
        return qobject_cast<RecordViewWindow*>(lx::forms::WindowRegistry::instance().window(QString::fromLatin1(name)));
    }
};

TEST_F(RecordViewTest, EveryViewOpensByNameWithItsCaption) {
    for (const auto& k : lx::records::recordViewKinds()) {
        auto* w = window(k.window);
        ASSERT_NE(w, nullptr) << k.window;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(k.caption));
        // The picture control exists exactly for the kinds whose equipment number is not negative.
        EXPECT_EQ(w->DBImage1 != nullptr, k.equipment >= 0);
    }
    // The loop compares titles with the descriptions themselves; this one is held against a
    // written-out text.
    EXPECT_EQ(window("TForm106")->windowTitle(), QString::fromUtf8("Stúdióvaku adatok áttekintése"));
}

// Two makers share a type name: the print shows both, the user's filter comes back and the printed
// camera is current again, under either index.
TEST_F(RecordViewTest, CameraPrintKeepsTheFilterAndThePrintedRecord) {
    addRows(QStringLiteral("T_Kamera"), {{{"GYARTO", "Alfa"}, {"NEV", "X1"}, {"GYARTOPNEV", "AlfaX1"}},
                                         {{"GYARTO", "Beta"}, {"NEV", "X1"}, {"GYARTOPNEV", "BetaX1"}},
                                         {{"GYARTO", "Gamma"}, {"NEV", "O'Neil"}, {"GYARTOPNEV", "GammaO'Neil"}},
                                         {{"GYARTO", "Delta"}, {"NEV", "Z"}, {"GYARTOPNEV", "DeltaZ"}}});
    lx::Table& t = *data().tbl_T_Kamera;
    // Hides one of the four cameras, so the view counts three. The restored filter can thus be
    // told from none at all.
    t.setFilter(QStringLiteral("GYARTO <> 'Delta'"));
    t.setFiltered(true);
    auto* w = window("TForm94");
    ASSERT_NE(w, nullptr);
    w->show();
    EXPECT_EQ(w->Label2->text(), QStringLiteral("3"));
    for (const QString& tag : {QStringLiteral("GYARTOPNEV"), QStringLiteral("NEV")}) {
        SCOPED_TRACE(tag.toStdString());
        // BetaX1 shares its type name with AlfaX1, so two records print; the name with an
        // apostrophe stands alone and also tests quoting in the print's filter.
        for (auto [key, expected] : {std::pair{"BetaX1", 2}, {"GammaO'Neil", 1}}) {
            t.setIndexName(tag);
            // Located by maker and type together, because the type name alone would stop at either
            // X1.
            ASSERT_TRUE(t.locate(QStringLiteral("GYARTOPNEV"), QString::fromLatin1(key)));
            lx::test::ScriptedModals modals;
            modals.then([&](QDialog* d) {
                // Runs while the preview is open, so this is the narrowed count and not the user's
                // three.
                EXPECT_EQ(t.recordCount(), expected) << key;
                auto* preview = qobject_cast<lx::report::ReportPreview*>(d);
                // One page per record. A dialog of another class gives -1 and fails the check
                // instead of dereferencing null.
                EXPECT_EQ(preview ? preview->pageCount() : -1, expected) << key;
                return 0;
            });
            w->SpeedButton2->click();
            EXPECT_EQ(t.fieldByName(QStringLiteral("GYARTOPNEV")).asString(), QString::fromLatin1(key));
            EXPECT_EQ(t.filter(), QStringLiteral("GYARTO <> 'Delta'"));
            EXPECT_TRUE(t.filtered());
            EXPECT_EQ(t.indexName(), tag);
        }
    }
    EXPECT_EQ(w->Label2->text(), QStringLiteral("3"));
    w->close();
}

// The view prints through the run's camera list, which stays the run's afterwards. When that report
// fails while its pages are built, the error is reported and the user's filter text, its switch and
// case option, the list title and the printed record are back.
TEST_F(RecordViewTest, AFailingCameraPrintRestoresFilterCaseOptionTitleAndRecord) {
    addRows(QStringLiteral("T_Kamera"), {{{"GYARTO", "Alfa"}, {"NEV", "X1"}, {"GYARTOPNEV", "AlfaX1"}},
                                         {{"GYARTO", "Beta"}, {"NEV", "x1"}, {"GYARTOPNEV", "Betax1"}},
                                         {{"GYARTO", "Delta"}, {"NEV", "Z"}, {"GYARTOPNEV", "DeltaZ"}}});
    lx::Table& t = *data().tbl_T_Kamera;
    TQuickReport91 report(&data());
    // Lower case on purpose: the filter hides Delta only while the case option is on. If the
    // option were lost, the record count at the end would be three instead of two.
    t.setFilter(QStringLiteral("GYARTO <> 'delta'"));
    t.setFilterCaseInsensitive(true);
    t.setFiltered(true);
    auto* w = window("TForm94");
    ASSERT_NE(w, nullptr);
    w->show();
    ASSERT_TRUE(t.locate(QStringLiteral("GYARTOPNEV"), QStringLiteral("Betax1")));
    // A bookmark marks the record itself, so the final check doesn't depend on names that differ
    // only in case.
    const lx::Bookmark printed = t.bookmark();

    // A print that works: the exact type name only ("x1", not "X1"), through the run's report.
    {
        lx::test::ScriptedModals modals;
        modals.then([&](QDialog* d) {
            auto* preview = qobject_cast<lx::report::ReportPreview*>(d);
            // One page, although the user's case option would let "x1" match "X1" as well; the
            // print has to compare exactly while it runs.
            EXPECT_EQ(preview ? preview->pageCount() : -1, 1);
            EXPECT_EQ(report.QRLabel1->caption(), QString::fromUtf8("Tárolt Kamera Adatai"));
            return 0;
        });
        w->SpeedButton2->click();
    }
    EXPECT_EQ(QuickReport91, &report);

    // Throws when the detail band is about to print, after the title and the filter have been
    // changed for this print, so there is something to restore.
    report.detail()->setBeforePrint([](lx::report::Band&) { throw std::runtime_error("nyomtatási hiba"); });
    {
        lx::test::ScriptedModals modals;  // no preview may open
        lx::test::ScriptedMessages boxes;
        boxes.expect(QString::fromUtf8("nyomtatási hiba"));
        w->SpeedButton2->click();
        EXPECT_EQ(boxes.shown().size(), 1u);
    }
    // The list's own title is back; during the print it was the single-record title checked above.
    EXPECT_EQ(report.QRLabel1->caption(), QString::fromUtf8("Kamera Adatok Listája"));
    EXPECT_EQ(t.filter(), QStringLiteral("GYARTO <> 'delta'"));
    EXPECT_TRUE(t.filtered());
    EXPECT_TRUE(t.filterCaseInsensitive());
    EXPECT_EQ(t.bookmark(), printed);
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(QuickReport91, &report);
    w->close();
}

}  // namespace
