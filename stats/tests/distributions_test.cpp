/*
 * Checks the choices of the distribution windows against the schema, and then the windows
 * themselves, which count how often each value of a chosen field occurs. A caption in the combo
 * box selects the choice, the button runs it, and the result goes into an item model with one row
 * per value, a label and the number of rows. One showing allows one successful run: the button is
 * then disabled until the window is closed and shown again, which is why the tests close and show
 * between choices. Blank values give no row.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "data/datamodule.h"
#include "data/schema.h"
#include "forms/windowregistry.h"
#include "platform/dataset/table.h"
#include "stats/distributions.h"
#include "stats/statwindows.h"
#include "stats/windows.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::stats::DistributionWindow;
using lx::test::ScriptedMessages;

TEST(DistributionChoices, EveryChoiceCountsAFieldOfItsTable) {
    int total = 0;
    QStringList names;
    for (const lx::stats::DistributionKind& k : lx::stats::distributionKinds()) {
        names << QString::fromLatin1(k.name);
        const lx::data::TableSchema* schema = lx::data::findTable(QString::fromLatin1(k.table));
        ASSERT_NE(schema, nullptr) << k.name;
        QStringList captions;
        // The loop goes by reference because the last check compares addresses: the lookup must
        // return this very entry, and a copy would never be equal to it.
        for (const lx::stats::DistributionChoice& c : k.choices) {
            ++total;
            const bool has = std::any_of(schema->fields.begin(), schema->fields.end(),
                                         [&](const auto& f) { return f.name == QLatin1String(c.field); });
            EXPECT_TRUE(has) << k.name << " " << c.field;
            // Captions must be unique within a window, as the caption is the only key by which a
            // choice is found. Different windows may share one.
            EXPECT_FALSE(captions.contains(QString::fromUtf8(c.caption))) << k.name << " " << c.caption;
            captions << QString::fromUtf8(c.caption);
            const bool logical =
                QLatin1String(c.field) == QLatin1String("MAKRO") || QLatin1String(c.field) == QLatin1String("SOROZAT");
            // The two logical fields, MAKRO and SOROZAT, have no count label, and every other
            // choice must have one.
            EXPECT_EQ(QString::fromUtf8(c.countLabel).isEmpty(), logical) << k.name << " " << c.field;
            // The same caption in another window selects that window's own entry.
            EXPECT_EQ(lx::stats::findDistributionChoice(k, QString::fromUtf8(c.caption)), &c);
        }
    }
    EXPECT_EQ(total, 114);
    EXPECT_EQ(names, (QStringList{"TForm149", "TForm150", "TForm151", "TForm152", "TForm153", "TForm154", "TForm156",
                                  "TForm157", "TForm158", "TForm159", "TForm160", "TForm161"}));
    // The caption in the list may be shortened while the title is written out. These two entries
    // show that the two texts are kept apart.
    const auto* optika = lx::stats::findDistributionKind("TForm150");
    EXPECT_STREQ(lx::stats::findDistributionChoice(*optika, "Apertura tart.")->title, "Apertura tartomány");
    const auto* rvaku = lx::stats::findDistributionKind("TForm151");
    EXPECT_STREQ(lx::stats::findDistributionChoice(*rvaku, "Újrat. idő")->title, "Újratöltési idő");
}

class DistributionWindowTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        lx::stats::registerWindows(lx::forms::WindowRegistry::instance());
    }
    DistributionWindow* open(const char* name) {
        data();
        auto* w = qobject_cast<DistributionWindow*>(lx::forms::WindowRegistry::instance().window(name));
        EXPECT_NE(w, nullptr);
        w->show();
        return w;
    }
    // Reads the model behind the grid, value in column 0 and count in column 1, so the order of
    // the rows is checked along with their content.
    static QStringList rows(DistributionWindow* w) {
        QStringList out;
        for (int r = 0; r < w->model()->rowCount(); ++r)
            out << w->model()->item(r, 0)->text() + "=" + w->model()->item(r, 1)->text();
        return out;
    }
    // setEditText() puts in any text, listed or not, as if the user had typed it. A click on a
    // disabled button does nothing, so after a successful run a second call changes nothing.
    static void choose(DistributionWindow* w, const QString& text) {
        w->ComboBox1->setEditText(text);
        QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    }
};

TEST_F(DistributionWindowTest, CameraFieldsAreCountedAndTheButtonWaitsForTheNextShowing) {
    // The blanks are deliberate: one camera has no maker and another no ZOOM, while the Canon has
    // the ZOOM value 0, which must count as a value.
    addRows("T_Kamera", {{{"GYARTO", "Nikon"}, {"NEV", "D1"}, {"ZOOM", "3"}},
                         {{"GYARTO", "Canon"}, {"NEV", "A1"}, {"ZOOM", "0"}},
                         {{"GYARTO", "Nikon"}, {"NEV", "D2"}},
                         {{"GYARTO", ""}, {"NEV", "X"}, {"ZOOM", "3"}}});
    DistributionWindow* w = open("TForm149");
    EXPECT_EQ(w->windowTitle(), "Kamera adatok megoszlása:");
    // The count labels stay hidden until a run has given them something to show.
    EXPECT_FALSE(w->Label1->isVisibleTo(w));
    EXPECT_EQ(w->ComboBox1->currentText(), "Gyártó");

    ScriptedMessages msgs;
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(rows(w), (QStringList{"Canon=1", "Nikon=2"}));  // the blank maker is no row
    EXPECT_EQ(w->Label1->text(), "Gyártók száma");
    EXPECT_EQ(w->Label2->text(), "2");
    EXPECT_TRUE(w->Label2->isVisibleTo(w));
    EXPECT_EQ(w->model()->headerData(0, Qt::Horizontal).toString(), "Gyártó");
    EXPECT_EQ(w->model()->headerData(1, Qt::Horizontal).toString(), "Tárolva");
    EXPECT_FALSE(w->SpeedButton1->isEnabled());

    // Shown again: the button is back; "Zoom" typed runs as chosen from the list; 0 is a value.
    w->close();
    // Closing clears the rows, so the next showing does not begin with the result of an earlier
    // field.
    EXPECT_EQ(w->model()->rowCount(), 0);
    w->show();
    EXPECT_TRUE(w->SpeedButton1->isEnabled());
    choose(w, "Zoom");
    // The "0" comes from the Canon and the two "3" from the Nikon D1 and the camera without a
    // maker. The D2 has no ZOOM and is left out.
    EXPECT_EQ(rows(w), (QStringList{"0=1", "3=2"}));
    EXPECT_EQ(w->Label1->text(), "Zoom adatok száma");
    EXPECT_EQ(w->model()->headerData(0, Qt::Horizontal).toString(), "Zoom");

    // A text that is no caption: the message and nothing changes.
    w->close();
    w->show();
    choose(w, "Gyártó");
    msgs.expect(lx::MsgKind::Warning, "Nincs ilyen lehetőség !!!");
    w->close();
    w->show();
    // Only the capital letter differs from the caption "Zoom", so this also shows that the lookup
    // minds case.
    choose(w, "zoom");
    EXPECT_EQ(msgs.pending(), 0);
    EXPECT_EQ(msgs.shown().back().caption, "Figyelem:");
    // A refused text does not use up the showing. The button stays enabled, and the choice that
    // follows runs without closing the window first.
    EXPECT_TRUE(w->SpeedButton1->isEnabled());
    EXPECT_FALSE(w->Label2->isVisibleTo(w));
    EXPECT_EQ(w->model()->rowCount(), 0);

    // An all-blank field gives "0".
    choose(w, "Képstabilizátor");
    // No camera has a value in this field, so the run succeeds with no rows and the count reads
    // "0" instead of staying blank.
    EXPECT_EQ(w->Label2->text(), "0");
    EXPECT_EQ(w->model()->rowCount(), 0);
    w->close();
}

TEST_F(DistributionWindowTest, PhotoWindowsCountTheWholeAlbumFileAndFollowTheAlbumSwitch) {
    makeAlbum("0042", "Nyár",
              {{{"CIM", "a"}, {"FOTOAZ", "0000001"}, {"OSZTALYZ", "0"}, {"MAKRO", "T"}, {"TIP", "Tájkép"}},
               {{"CIM", "b"}, {"FOTOAZ", "0000002"}, {"OSZTALYZ", "3"}, {"MAKRO", "F"}, {"TIP", "Portré"}},
               {{"CIM", "c"}, {"FOTOAZ", "0000003"}, {"MAKRO", "T"}, {"TIP", "Tájkép"}},
               {{"CIM", "d"}, {"FOTOAZ", "0000004"}, {"OSZTALYZ", "3"}}});
    makeAlbum("0007", "Tél", {{{"CIM", "e"}, {"FOTOAZ", "0000005"}, {"TIP", "Makró"}}});
    ASSERT_TRUE(data().SwitchAlbum("0042", "Nyár"));
    // A filter on the album's photos changes nothing.
    data().tbl_Foto->setFilter("CIM = 'a'");
    // Under this filter only photo "a" is left. Counts such as "3=2" below can therefore only come
    // from the whole album.
    data().tbl_Foto->setFiltered(true);
    ScriptedMessages msgs;

    DistributionWindow* general = open("TForm156");
    choose(general, "Osztályzat");
    EXPECT_EQ(rows(general), (QStringList{"0=1", "3=2"}));  // 0 is a row, the blank grade is not
    choose(general, "Típus");                               // the button waits for the next showing
    EXPECT_EQ(rows(general), (QStringList{"0=1", "3=2"}));
    general->close();
    general->show();
    choose(general, "Típus");
    EXPECT_EQ(rows(general), (QStringList{"Portré=1", "Tájkép=2"}));
    general->close();

    DistributionWindow* info = open("TForm158");
    choose(info, "Makró kép");
    // The flags T, F and T give one row for each of the two values. The number is still shown,
    // though a logical field has no count label.
    EXPECT_EQ(info->model()->rowCount(), 2);  // true and false, the blank one left out
    EXPECT_EQ(info->Label1->text(), "");
    EXPECT_EQ(info->Label2->text(), "2");
    info->close();

    ASSERT_TRUE(data().SwitchAlbum("0007", "Tél"));
    // The window object is the one used before the switch. It must count the album bound at the
    // time of the run and hold on to nothing from 0042.
    general->show();
    choose(general, "Típus");
    EXPECT_EQ(rows(general), (QStringList{"Makró=1"}));
    general->close();
    EXPECT_TRUE(msgs.shown().empty());
}

}  // namespace
