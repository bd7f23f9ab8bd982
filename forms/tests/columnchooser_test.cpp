#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QVBoxLayout>

#include "forms/columnchooser.h"
#include "platform/dataset/dbgrid.h"

namespace {

using lx::forms::ColumnChooser;
using lx::forms::ColumnChooserItem;

QVector<lx::GridColumn> threeColumns() {
    return {{"NEV", "Név", 100}, {"ISO", "ISO", 80}, {"MEGJ", "Megjegyzés", 120}};
}

// One item per column, item i for column i: captions default to the titles, an override replaces
// one; choosing an item clears its mark and hides only its column, choosing again shows it in its
// old place; the choice outlives hiding and showing the window.
TEST(ColumnChooser, ItemPerColumnHidesAndShowsItsOwnColumnAndKeepsTheChoice) {
    QDialog w;
    auto* grid = new lx::DBGrid(&w);
    (new QVBoxLayout(&w))->addWidget(grid);
    grid->setColumns(threeColumns());
    auto* chooser = new ColumnChooser(grid, ColumnChooser::itemPerColumn(grid, {{1, "Érzékenység"}}), "PopupMenu2");
    EXPECT_EQ(chooser->objectName(), "PopupMenu2");
    EXPECT_EQ(grid->contextMenuPolicy(), Qt::CustomContextMenu);
    ASSERT_EQ(chooser->actions().size(), 3);
    EXPECT_EQ(chooser->actions()[0]->text(), "Név");
    EXPECT_EQ(chooser->actions()[1]->text(), "Érzékenység");
    for (QAction* a : chooser->actions()) EXPECT_TRUE(a->isCheckable() && a->isChecked());
    w.show();

    QAction* iso = chooser->itemByCaption("Érzékenység");
    ASSERT_EQ(iso, chooser->itemForColumn(1));
    chooser->choose(iso);
    EXPECT_FALSE(iso->isChecked());
    EXPECT_FALSE(grid->isColumnVisible(1));
    EXPECT_TRUE(grid->isColumnVisible(0));
    EXPECT_TRUE(grid->isColumnVisible(2));

    w.hide();
    w.show();
    EXPECT_FALSE(grid->isColumnVisible(1));
    EXPECT_FALSE(iso->isChecked());

    chooser->choose(iso);
    EXPECT_TRUE(iso->isChecked());
    EXPECT_TRUE(grid->isColumnVisible(1));
    EXPECT_EQ(grid->gridColumn(1).field, "ISO");
}

// With separators the table binds items to columns, not the position in the menu; a column that
// starts hidden starts unchecked.
TEST(ColumnChooser, TableWithSeparatorsBindsItemsToTheirColumns) {
    lx::DBGrid grid;
    QVector<lx::GridColumn> cols = threeColumns();
    cols[0].visible = false;
    grid.setColumns(cols);
    grid.show();
    ColumnChooser chooser(&grid, {{2, {}}, {-1, {}}, {0, "Megnevezés"}, {-1, {}}, {1, {}}}, "PopupMenu1");
    const QList<QAction*> acts = chooser.actions();
    ASSERT_EQ(acts.size(), 5);
    EXPECT_TRUE(acts[1]->isSeparator());
    EXPECT_TRUE(acts[3]->isSeparator());
    EXPECT_EQ(acts[0]->text(), "Megjegyzés");
    EXPECT_FALSE(acts[2]->isChecked());
    EXPECT_EQ(chooser.itemForColumn(0), acts[2]);
    EXPECT_EQ(chooser.itemForColumn(5), nullptr);

    chooser.choose(acts[0]);  // first item in the menu, last column
    EXPECT_FALSE(grid.isColumnVisible(2));
    EXPECT_TRUE(grid.isColumnVisible(1));
    chooser.choose(acts[2]);
    EXPECT_TRUE(grid.isColumnVisible(0));
}

}  // namespace
