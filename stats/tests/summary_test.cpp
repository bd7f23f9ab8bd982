/*
 * Checks the figures that summarise an album's photos, first as plain values and then in the
 * window that lists them. The value tests feed texts to focalLengthValue(), shutterTimeValue() and
 * PhotoSummary, where photos are added one at a time and rows() returns named results. The window
 * tests switch to an album, show TForm176 and, for the full run, set a filter on the photos and
 * click its button. They show which rows follow that filter and what closing and reopening resets.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "platform/dataset/table.h"
#include "stats/statwindows.h"
#include "stats/summary.h"
#include "stats/windows.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::stats::PhotoSummary;

// Both readers take the number at the start of the text, with a comma or a point as decimal sign.
// The focal length stops at a "/", while the shutter time goes on to divide: "1/250" gives 1 for
// the first and 0.004 for the second.
TEST(SummaryValues, FocalLengthAndShutterTimeReadTheirLeadingRun) {
    struct Case {
        const char* text;
        std::optional<double> focal, shutter;
    } cases[] = {
        {"18,5 mm", 18.5, 18.5},
        {"50.0 mm", 50, 50},
        {" 35 mm", std::nullopt, std::nullopt},  // a leading blank: no run
        {"", std::nullopt, std::nullopt},
        {",", std::nullopt, std::nullopt},  // a lone comma does not convert
        {"1,2,3", std::nullopt, std::nullopt},
        {"1/250", 1, 0.004},
        {"1/3", 1, 0.3333},
        {"2,5", 2.5, 2.5},
        {"1/0", 1, std::nullopt},      // zero denominator
        {"1/2/3", 1, std::nullopt},    // a second "/"
        {"1,5/2", 1.5, std::nullopt},  // a comma before the "/"
        {"/5", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Compares the optionals themselves, so "no value" and 0 are different results.
        EXPECT_EQ(lx::stats::focalLengthValue(c.text), c.focal) << c.text;
        const auto s = lx::stats::shutterTimeValue(c.text);
        // Stops on a mismatch, because the comparison below dereferences both optionals.
        ASSERT_EQ(s.has_value(), c.shutter.has_value()) << c.text;
        if (s) {
            // Allows only rounding noise, so the expected 0.3333 for "1/3" means that the quotient
            // is rounded to four decimals.
            EXPECT_DOUBLE_EQ(*s, *c.shutter) << c.text;
        }
    }
}

// One photo's texts in the order of PhotoSummary::summaryFields().
QStringList photo(const char* grade, const char* focal = "", const char* shutter = "", const char* width = "",
                  const char* drive = "", const char* taken = "", const char* size = "", const char* iptc = "") {
    // The position decides which field a text belongs to, so this list must change together with
    // summaryFields(). The blanks are fields that these tests do not set.
    return {grade, "", "", taken, focal, shutter, width, "", "", "", size, iptc, drive};
}

QString value(const QList<QPair<QString, QString>>& rows, const QString& name) {
    for (const auto& r : rows)
        if (r.first == name) return r.second;
    // A visible marker, so that a wrong row name is not taken for an empty value.
    return "(missing)";
}

// Adds the same four photos in each of their 24 orders to a fresh summary. A minimum that depended
// on which photo came first, or on a blank one coming first, would fail in some order.
TEST(SummaryValues, MinimaAndMaximaDoNotDependOnRecordOrder) {
    const QList<QStringList> photos = {photo("3", "18,5 mm", "1/250", "0", "Fixed", "2024.05.01 10:00", "0", "Pécs"),
                                       photo("7", "50.0 mm", "1/3", "800", "fixed", "2023.01.02 09:00", "5000000000"),
                                       photo("5", "x", "2,5", "600", "CDROM", "  ", "", ""),
                                       photo("", ",", "1/0", "", "REMOTE", "", "300", "")};
    // next_permutation() walks through all the orders only when it starts from the sorted one.
    std::vector<int> order = {0, 1, 2, 3};
    do {
        PhotoSummary s;
        for (int i : order) s.add(photos[i]);
        const auto rows = s.rows({});
        // All 36 rows are present even though rows() gets an empty argument.
        ASSERT_EQ(rows.size(), 36);
        EXPECT_EQ(value(rows, "Legkisebb osztályzat"), "3");
        EXPECT_EQ(value(rows, "Legnagyobb osztályzat"), "7");
        // "x" and "," give no number and are passed over. The output uses a decimal comma and
        // drops needless zeros, so "50.0 mm" comes back as "50 mm".
        EXPECT_EQ(value(rows, "Legkisebb fókusztávolság"), "18,5 mm");
        EXPECT_EQ(value(rows, "Legnagyobb fókusztávolság"), "50 mm");
        // The readable times are 0.004, 0.3333 and 2.5 seconds; "1/0" gives no value and so cannot
        // become the smallest or the largest.
        EXPECT_EQ(value(rows, "Legrövidebb záridő"), "0,004 sec");
        EXPECT_EQ(value(rows, "Leghosszabb záridő"), "2,5 sec");
        EXPECT_EQ(value(rows, "Legkisebb szélesség"), "600");  // a stored 0 is no value
        EXPECT_EQ(value(rows, "Legnagyobb szélesség"), "800");
        // The blank date of the third photo and the empty one of the fourth are skipped; as text
        // they would sort before any real date.
        EXPECT_EQ(value(rows, "Legkorábbi készítés dátuma"), "2023.01.02 09:00");
        EXPECT_EQ(value(rows, "Legújabb készítés dátuma"), "2024.05.01 10:00");
        EXPECT_EQ(value(rows, "Legkisebb fotó fájl méret"), "300");
        EXPECT_EQ(value(rows, "Legnagyobb fotó fájl méret"), "5000000000");  // 64-bit
        // Only the first photo has a text in this field; empty ones do not count.
        EXPECT_EQ(value(rows, "IPTC adatok száma"), "1");
        EXPECT_EQ(value(rows, "Fix (HDD) lemezek száma"), "2");  // "fixed" counts here
        // The drive text "CDROM" is not counted as a removable disk here, while "REMOTE" in
        // capitals does count as a network one.
        EXPECT_EQ(value(rows, "Cserélhető (CD, DVD) lemezek száma"), "0");
        EXPECT_EQ(value(rows, "Távoli (hálózati) lemezek száma"), "1");
    } while (std::next_permutation(order.begin(), order.end()));
}

// Without any grade or focal length the results are 0, not blank. A grade of 0 is a real value,
// unlike the width of 0 above, so it wins as the minimum over 3 and 7.
TEST(SummaryValues, EmptyGradesGiveZeroAndAStoredZeroGradeIsTheSmallest) {
    PhotoSummary blank;
    blank.add(photo(""));
    blank.add(photo(""));
    EXPECT_EQ(value(blank.rows({}), "Legkisebb osztályzat"), "0");
    EXPECT_EQ(value(blank.rows({}), "Legnagyobb osztályzat"), "0");
    EXPECT_EQ(value(blank.rows({}), "Legkisebb fókusztávolság"), "0 mm");
    PhotoSummary zero;
    for (const char* g : {"3", "0", "7"}) zero.add(photo(g));
    EXPECT_EQ(value(zero.rows({}), "Legkisebb osztályzat"), "0");
    EXPECT_EQ(value(zero.rows({}), "Legnagyobb osztályzat"), "7");
}

class SummaryWindowTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        lx::stats::registerWindows(lx::forms::WindowRegistry::instance());
    }
};

// An album without photos shows an empty bar, not Qt's busy animation of a bar without steps.
TEST_F(SummaryWindowTest, TheBarOfAnEmptyAlbumRestsEmpty) {
    makeAlbum("0042", "Nyár");
    ASSERT_TRUE(data().SwitchAlbum("0042", "Nyár"));
    auto* w = qobject_cast<lx::stats::TForm176*>(lx::forms::WindowRegistry::instance().window("TForm176"));
    ASSERT_NE(w, nullptr);
    w->show();
    EXPECT_EQ(w->Label2->text(), "0");
    // Qt shows the busy animation when minimum and maximum are both 0, so the range must keep at
    // least one step even with no photos.
    EXPECT_GT(w->ProgressBar1->maximum(), w->ProgressBar1->minimum());
    EXPECT_EQ(w->ProgressBar1->value(), w->ProgressBar1->minimum());
    w->close();
}

TEST_F(SummaryWindowTest, RowsOneToTwentySixFollowTheFilterTheDistinctCountsDoNot) {
    makeAlbum("0042", "Nyár",
              {{{"CIM", "a"}, {"FOTOAZ", "0000001"}, {"OSZTALYZ", "2"}, {"ESEMENY", "Esküvő"}, {"TIP", "Tájkép"}},
               {{"CIM", "b"}, {"FOTOAZ", "0000002"}, {"OSZTALYZ", "5"}, {"ESEMENY", "Esküvő"}, {"TIP", "Portré"}},
               {{"CIM", "c"}, {"FOTOAZ", "0000003"}, {"OSZTALYZ", "4"}, {"ESEMENY", "Esküvő"}},
               {{"CIM", "d"}, {"FOTOAZ", "0000004"}, {"OSZTALYZ", "1"}}});
    addRows("0042_Foto_szuro",
            {{{"CIM", "a"}, {"SZURO", "UV"}}, {{"CIM", "b"}, {"SZURO", "UV"}}, {{"CIM", "d"}, {"SZURO", "Pol"}}});
    ASSERT_TRUE(data().SwitchAlbum("0042", "Nyár"));
    // Lets through the grades 2 and 4, photos "a" and "c". It is set before the window is shown,
    // whose photo count is already expected to be 2.
    data().tbl_Foto->setFilter("OSZTALYZ >= 2 AND OSZTALYZ <= 4");
    data().tbl_Foto->setFiltered(true);
    lx::test::ScriptedMessages msgs;

    data();
    auto* w = qobject_cast<lx::stats::TForm176*>(lx::forms::WindowRegistry::instance().window("TForm176"));
    ASSERT_NE(w, nullptr);
    w->show();
    EXPECT_EQ(w->Label2->text(), "2");
    EXPECT_EQ(w->Label4->text(), "0%");
    QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
    // A finished run leaves the button disabled until the window is closed and shown again.
    EXPECT_FALSE(w->BitBtn2->isEnabled());
    // Stops the test if rows are missing, since cell() below dereferences the items it looks up.
    ASSERT_EQ(w->ValueListEditor1->rowCount(), 36);
    // Takes row numbers counted from 1, as in the test's name, while the widget counts from 0.
    auto cell = [&](int row, int col) { return w->ValueListEditor1->item(row - 1, col)->text(); };
    EXPECT_EQ(cell(1, 0), "Legkisebb osztályzat");
    EXPECT_EQ(cell(1, 1), "2");
    EXPECT_EQ(cell(2, 1), "4");
    EXPECT_EQ(cell(27, 0), "Típusok száma");
    // "Tájkép" comes from photo "a" and "Portré" from photo "b", which the filter hides. Following
    // the filter would give 1.
    EXPECT_EQ(cell(27, 1), "2");  // every photo of the file
    EXPECT_EQ(cell(29, 1), "1");  // one event, the blank one not counted
    // "Pol" belongs only to photo "d", also hidden by the filter, and "UV" is counted once
    // although two photos have it.
    EXPECT_EQ(cell(33, 1), "2");  // filters UV and Pol
    EXPECT_EQ(w->Label4->text(), "100%");
    // Two photos pass the filter, so the progress text changes after each one: 1 of 2 and 2 of 2.
    EXPECT_EQ(w->repaints(), 2);  // 50% and 100%
    // The cursor ends on the last photo that the filter lets through.
    EXPECT_EQ(data().tbl_Foto->fieldByName("CIM").asString(), "c");
    w->close();
    // Showing the window again starts it afresh, with the button enabled and the old results gone.
    w->show();
    EXPECT_TRUE(w->BitBtn2->isEnabled());
    EXPECT_EQ(w->ValueListEditor1->rowCount(), 0);
    w->close();
    EXPECT_TRUE(msgs.shown().empty());
}

}  // namespace
