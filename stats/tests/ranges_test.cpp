/*
 * Checks how pairs of lower and upper bounds are validated and how photos are counted between
 * them. The first test calls checkRanges() directly with a table of entries, expected messages and
 * accepted rows. The window tests build an album of five photos, type bounds into a RangeWindow
 * and use run() to press its button and read the counts from the Stat_tmp table while the result
 * dialog is open. That timing matters, because closing the dialog empties the table.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "platform/dataset/dbgrid.h"
#include "platform/dataset/maskedit.h"
#include "platform/dataset/table.h"
#include "stats/ranges.h"
#include "stats/statwindows.h"
#include "stats/windows.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::stats::RangeKind;
using lx::stats::RangeRow;

// Flattens the rows to one string, such as "5-9|10-20", so that a single comparison covers their
// number, order and bounds.
QString rowsText(const QList<RangeRow>& rows) {
    QStringList out;
    for (const RangeRow& r : rows) out << r.lo + "-" + r.hi;
    return out.join("|");
}

TEST(RangeChecks, EachKindTellsItsOwnProblems) {
    // Each case gives the entries as lower, upper, lower, upper. Refused entries are expected to
    // leave no rows. Equal bounds pass, and blank pairs between filled ones are skipped. The pair
    // 9 and 10 passes only when compared as numbers, since as text "9" is greater than "10".
    struct Case {
        const char* kind;
        QStringList entries;
        const char* message;  // "" when usable
        const char* rows;
    } cases[] = {
        {"TForm171", {}, "Nincs megadva dátum kategória !!!", ""},
        {"TForm171", {"    .  .  ", "    .  .  "}, "Nincs megadva dátum kategória !!!", ""},
        {"TForm171", {"    .05.  ", "2008.12.31"}, "A dátum kategória alsó és felső értékét is meg kell adni !!!", ""},
        {"TForm171", {"2008.  .  ", "2008.12.31"}, "", "2008.  .-2008.12.31"},  // the year alone is filled
        {"TForm171",
         {"2008.12.31", "2008.01.01"},
         "A dátum kategória alsó értéke nem lehet nagyobb mint a felső érték !!!",
         ""},
        {"TForm171", {"2008.01.01", "2008.01.01"}, "", "2008.01.01-2008.01.01"},
        {"TForm173", {"", "", "", "", "", "", "", "", "", ""}, "Nincs megadva árkategória !!!", ""},
        {"TForm173", {"5", ""}, "Az árkategória alsó és felső öszzegét is meg kell adni !!!", ""},
        {"TForm173", {"20", "5"}, "Az árkategória alsó összege nem lehet nagyobb mint a felső öszzeg !!!", ""},
        {"TForm173", {"5      ", "9      ", "", "", "", "", "10", "20"}, "", "5-9|10-20"},  // rows 1 and 4
        {"TForm174", {"", "", "1", ""}, "Az kategória alsó és felső értékét is meg kell adni !!!", ""},
        {"TForm174", {"1", ""}, "A kategória alsó és felső értékét is meg kell adni !!!", ""},
        {"TForm175", {"9", "10"}, "", "9-10"},  // integers, not texts
        {"TForm175", {"10", "9"}, "Az kategória alsó értéke nem lehet nagyobb mint a felső érték !!!", ""},
        {"TForm175", {"", ""}, "Nincs megadva kategória !!!", ""},
    };
    for (const Case& c : cases) {
        // Pads short cases to ten entries, the five pairs that checkRanges() is given throughout
        // this test.
        QStringList entries = c.entries;
        while (entries.size() < 10) entries << "";
        QList<RangeRow> rows;
        const RangeKind* kind = lx::stats::findRangeKind(c.kind);
        // Stops the test on an unknown kind name, as the pointer is dereferenced on the next line.
        ASSERT_NE(kind, nullptr);
        // The messages hold accented letters, so they are decoded as UTF-8. An empty expected
        // message also equals a null QString, so either form of "no problem" is accepted.
        EXPECT_EQ(lx::stats::checkRanges(*kind, entries, &rows), QString::fromUtf8(c.message))
            << c.kind << " " << c.entries.join("|").toStdString();
        EXPECT_EQ(rowsText(rows), QString::fromUtf8(c.rows)) << c.kind;
    }
    QList<RangeRow> rows;
    // A blank inside a number is not reported as a message but thrown, while the trailing blanks
    // of "5      " in the table above are accepted.
    EXPECT_THROW(lx::stats::checkRanges(*lx::stats::findRangeKind("TForm173"),
                                        {"1 2", "30", "", "", "", "", "", "", "", ""}, &rows),
                 std::runtime_error);
}

// Sets up the album that the window tests count. The prices are 5, 12, 20, 0 and none, and three
// of the photos have dates, so the expected counts below can be worked out by hand.
class RangeWindowTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        lx::stats::registerWindows(lx::forms::WindowRegistry::instance());
        makeAlbum("0042", "Nyár",
                  {{{"CIM", "a"}, {"FOTOAZ", "0000001"}, {"AR", "5"}, {"TAROLDAT", "2008.03.01"}},
                   {{"CIM", "b"}, {"FOTOAZ", "0000002"}, {"AR", "12"}, {"TAROLDAT", "2008.07.15"}},
                   {{"CIM", "c"}, {"FOTOAZ", "0000003"}, {"AR", "20"}, {"TAROLDAT", "2009.01.01"}},
                   {{"CIM", "d"}, {"FOTOAZ", "0000004"}, {"AR", "0"}},
                   {{"CIM", "e"}, {"FOTOAZ", "0000005"}}});
        ASSERT_TRUE(data().SwitchAlbum("0042", "Nyár"));
        // A filter on the photos is ignored by the counts.
        data().tbl_Foto->setFilter("CIM = 'a'");
        // The filter leaves one photo of the five visible. A count that followed it would come out
        // as 0 or 1 for every range.
        data().tbl_Foto->setFiltered(true);
    }
    lx::stats::RangeWindow* open(const char* name) {
        auto* w = qobject_cast<lx::stats::RangeWindow*>(lx::forms::WindowRegistry::instance().window(name));
        EXPECT_NE(w, nullptr);
        w->show();
        return w;
    }
    // Runs "Elkészít" and reads the result window's rows (SZOV=TAR), closing it.
    QStringList run(lx::stats::RangeWindow* w, QString* caption = nullptr, QString* headline = nullptr) {
        // Filled by the handler below through a reference while the click is being processed, so
        // it is complete once mouseClick() returns.
        QStringList rows;
        lx::test::ScriptedModals modals;
        modals.then([&](QDialog* d) {
            auto* r = qobject_cast<lx::stats::TForm172*>(d);
            EXPECT_NE(r, nullptr);
            r->show();
            // Both output texts are optional, and they are read here because the dialog exists for
            // certain only while the handler runs.
            if (caption) *caption = r->windowTitle();
            if (headline) *headline = r->Label1->text() + "/" + r->Label2->text();
            // Has to be read before close(), which empties this table.
            lx::Table& t = *data().tbl_Stat_tmp;
            for (t.first(); !t.eof(); t.next())
                rows << t.fieldByName("SZOV").asString() + "=" + t.fieldByName("TAR").asString();
            r->close();
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
        // Shows that the dialog did open; otherwise an empty list could be mistaken for a run
        // without rows.
        EXPECT_EQ(modals.pending(), 0);
        return rows;
    }
};

TEST_F(RangeWindowTest, PriceRangesAreListedInTextOrderAndStatTmpIsEmptiedOnClose) {
    lx::test::ScriptedMessages msgs;
    lx::stats::RangeWindow* w = open("TForm173");
    // Entries 2n and 2n+1 form one range. Entries 6 and 7 are left blank below, which makes a gap
    // before the last pair.
    auto set = [&](int i, const char* t) { w->MaskEdits[i]->setText(t); };
    set(0, "5");
    set(1, "9");
    set(2, "10");
    set(3, "20");
    set(4, "0");
    set(5, "100");  // overlaps both
    set(8, "13");
    set(9, "19");  // no photo
    QString caption, headline;
    // Bounds are inclusive and a photo may count in several ranges. From 0 to 100 come 0, 5, 12
    // and 20, and the photo without a price is left out; from 10 to 20 come 12 and 20; from 5 to 9
    // comes 5 alone. Text order puts "5 - 9" after "13 - 19", and a range without photos is still
    // listed with 0.
    EXPECT_EQ(run(w, &caption, &headline), (QStringList{"0 - 100=4", "10 - 20=2", "13 - 19=0", "5 - 9=1"}));
    EXPECT_EQ(caption, "Fotók árkategória szerinti megoszlása:");
    EXPECT_EQ(headline, "Árkategóriák száma/4");
    // Closing the result dialog inside run() has already emptied the table.
    EXPECT_EQ(fileValues("Stat_tmp", "SZOV"), QStringList{});
    // One visible record shows that counting all five photos did not switch off or replace the
    // user's filter.
    EXPECT_EQ(data().tbl_Foto->recordCount(), 1);  // the filter is still on
    // The entries stay and the run can be repeated.
    EXPECT_EQ(run(w).size(), 4);
    w->close();
    EXPECT_TRUE(msgs.shown().empty());
}

TEST_F(RangeWindowTest, DateRangesCompareAsTextAndEachMessageStopsBeforeAnythingIsWritten) {
    lx::stats::RangeWindow* w = open("TForm171");
    w->MaskEdits[0]->setText("2008.01.01");
    w->MaskEdits[1]->setText("2008.06.30");
    // Only the year is typed, so month and day stay blank in the mask. This is the fourth pair;
    // the second and third are empty.
    w->MaskEdits[6]->setText("2008");
    w->MaskEdits[7]->setText("2008.12.31");
    // A blank sorts before any digit, so "2008.  ." lies below every full date of 2008. The first
    // range therefore takes 2008.03.01 and 2008.07.15 but not 2009.01.01, and the second takes
    // only 2008.03.01. The same rule puts the partial date first in the list.
    EXPECT_EQ(run(w), (QStringList{"2008.  . - 2008.12.31=2", "2008.01.01 - 2008.06.30=1"}));

    lx::test::ScriptedMessages msgs;
    // The expected message is queued before the click that raises it.
    msgs.expect(lx::MsgKind::Error, "A dátum kategória alsó értéke nem lehet nagyobb mint a felső érték !!!");
    // The second pair is reversed while the other two stay valid, so one bad pair is enough to
    // refuse the whole run.
    w->MaskEdits[2]->setText("2009.01.01");
    w->MaskEdits[3]->setText("2008.01.01");
    QTest::mouseClick(w->BitBtn2, Qt::LeftButton);  // no result window
    EXPECT_EQ(msgs.pending(), 0);
    EXPECT_EQ(msgs.shown().back().caption, "Hiba:");
    // Closing and showing again must clear the entries, which is why the next click reports that
    // nothing was given.
    w->close();
    w->show();
    for (lx::MaskEdit* e : w->MaskEdits) EXPECT_TRUE(e->isEmpty());
    msgs.expect(lx::MsgKind::Error, "Nincs megadva dátum kategória !!!");
    QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
    EXPECT_EQ(msgs.pending(), 0);
    w->close();
}

// A row left in the table from before must not appear among the new results. The equal bounds 0
// and 0 are a valid range, and its count of 0 is listed too.
TEST_F(RangeWindowTest, LeftoverRowsAreEmptiedBeforeARun) {
    addRows("Stat_tmp", {{{"SZOV", "régi"}, {"TAR", "7"}}});
    lx::stats::RangeWindow* w = open("TForm175");
    w->MaskEdits[0]->setText("0");
    w->MaskEdits[1]->setText("0");
    EXPECT_EQ(run(w), (QStringList{"0 - 0=0"}));
    w->close();
}

}  // namespace
