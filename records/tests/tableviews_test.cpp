/*
 * Checks the table views from two sides: a plain test compares the static list of view kinds with
 * the table schema, and the fixture tests open windows through the window registry and read their
 * labels, grid and column menu. The fixture fetches a window by name and resets the registry after
 * each test. Rows are added and filters set before show(), and the count label is read after it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QSet>

#include "data/datamodule.h"
#include "data/schema.h"
#include "forms/columnchooser.h"
#include "forms/windowregistry.h"
#include "platform/dataset/dbgrid.h"
#include "records/tableviews.h"
#include "records/windows.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::records::TableViewKind;
using lx::records::tableViewKinds;
using lx::records::TableViewWindow;

TEST(TableViewKinds, ColumnsNameFieldsOfTheirTables) {
    const QList<qsizetype> counts = {45, 13, 16, 20, 14, 6, 5, 13};
    // Stops the test on a size mismatch, because the loop uses the same index for counts, which
    // has eight entries.
    ASSERT_EQ(tableViewKinds().size(), 8);
    for (int i = 0; i < tableViewKinds().size(); ++i) {
        const TableViewKind& k = tableViewKinds()[i];
        SCOPED_TRACE(k.window);
        EXPECT_EQ(k.columns.size(), counts[i]);
        // The first four characters of the source name are replaced by "tbl_" to get the table's
        // name in the schema.
        const lx::data::TableSchema* schema =
            lx::data::findTable(QStringLiteral("tbl_") + QString::fromLatin1(k.source).mid(4));
        ASSERT_NE(schema, nullptr);
        QSet<QString> names;
        for (const auto& f : schema->fields) names.insert(f.name);
        for (const auto& c : k.columns) EXPECT_TRUE(names.contains(QString::fromLatin1(c.field))) << c.field;
    }
}

class TableViewTest : public lx::test::CatalogTest {
protected:
    // The registry is reached through a static instance that outlives a test, so it is reset here,
    // before the base fixture takes down its own state.
    void TearDown() override {
        lx::forms::WindowRegistry::instance().reset();
        CatalogTest::TearDown();
    }
    // Registers the windows again on each call, then looks one up. The cast gives null when the
    // window is not a TableViewWindow, which is why callers assert on the result first.
    TableViewWindow* window(const char* name) {
        data();
        lx::records::registerWindows(lx::forms::WindowRegistry::instance());
        return qobject_cast<TableViewWindow*>(lx::forms::WindowRegistry::instance().window(QString::fromLatin1(name)));
    }
};

TEST_F(TableViewTest, EachViewCountsItsOwnTable) {
    // The three tables get 2, 1 and 3 rows, so a window counting another of these tables would
    // show a wrong number.
    addRows(QStringLiteral("T_Esem"), {{{"MEGNEV", "A"}}, {{"MEGNEV", "B"}}});
    addRows(QStringLiteral("T_Svaku"), {{{"GYARTO", "X"}, {"NEV", "1"}, {"GYARTOPNEV", "X1"}}});
    addRows(QStringLiteral("T_Egyebvil"), {{{"GYARTO", "X"}, {"NEV", "1"}, {"GYARTOPNEV", "X1"}},
                                           {{"GYARTO", "X"}, {"NEV", "2"}, {"GYARTOPNEV", "X2"}},
                                           {{"GYARTO", "X"}, {"NEV", "3"}, {"GYARTOPNEV", "X3"}}});
    // The first element spells out std::pair because the bare braces after it have no type to
    // deduce from.
    for (auto [name, count] : {std::pair{"TForm93", "2"}, {"TForm109", "1"}, {"TForm116", "3"}}) {
        auto* w = window(name);
        ASSERT_NE(w, nullptr) << name;
        w->show();
        EXPECT_EQ(w->Label2->text(), QString::fromLatin1(count)) << name;
        w->close();
    }
    // With a filter on, the filtered count.
    data().tbl_T_Esem->setFilter(QStringLiteral("MEGNEV = 'B'"));
    // One of the two event rows matches 'B', so a count that ignored the filter would give 2
    // instead of 1.
    data().tbl_T_Esem->setFiltered(true);
    auto* events = window("TForm93");
    events->show();
    EXPECT_EQ(events->Label2->text(), QStringLiteral("1"));
    EXPECT_EQ(events->PopupMenu1, nullptr);  // the event view has no chooser
    events->close();
}

TEST_F(TableViewTest, AddressBookItemsSkipTheSeparatorsAndHiddenColumnsStayHidden) {
    auto* w = window("TForm76");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(" Címtár megjelenítés - Táblázatos:"));
    const QList<QAction*> actions = w->PopupMenu1->actions();
    ASSERT_EQ(actions.size(), 18);
    // Five separators among 18 actions leave 13 column items. Two of them stand before action 7,
    // so that action belongs to column 7 - 2 = 5.
    for (int sep : {1, 3, 8, 11, 14}) EXPECT_TRUE(actions[sep]->isSeparator()) << sep;
    QAction* house = actions[7];
    EXPECT_EQ(house->text(), QString::fromUtf8("Ház szám"));
    EXPECT_EQ(w->PopupMenu1->itemForColumn(5), house);
    EXPECT_EQ(w->DBGrid1->gridColumn(5).field, QStringLiteral("HAZSZ"));

    w->show();
    // A dragged column keeps its item: the item addresses the column, not the place it shows at.
    w->DBGrid1->horizontalHeader()->moveSection(5, 0);
    w->PopupMenu1->choose(house);
    EXPECT_FALSE(house->isChecked());
    EXPECT_FALSE(w->DBGrid1->isColumnVisible(5));
    EXPECT_TRUE(w->DBGrid1->isColumnVisible(0));
    w->close();
    // Showing the window again must not bring the column back; only a second choose() of the same
    // item does.
    w->show();
    EXPECT_FALSE(house->isChecked());
    EXPECT_FALSE(w->DBGrid1->isColumnVisible(5));
    w->PopupMenu1->choose(house);
    EXPECT_TRUE(w->DBGrid1->isColumnVisible(5));
    w->close();
}

TEST_F(TableViewTest, CameraItemsCarryTheirOwnCaptions) {
    auto* w = window("TForm96");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->PopupMenu1->actions().size(), 45);
    EXPECT_EQ(w->PopupMenu1->itemForColumn(13)->text(), QStringLiteral("ISO minimum"));
    // Column 13 has a longer text in the menu than in the grid heading, so neither can be derived
    // from the other.
    EXPECT_EQ(w->DBGrid1->gridColumn(13).title, QStringLiteral("ISO min."));
}

}  // namespace
