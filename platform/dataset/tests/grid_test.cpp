#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/dbgrid.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dataset/tests/fixture.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using lx::DataSetState;
using lx::DataSource;
using lx::GridColumn;
using lx::Table;
using lx::dbase::FieldDef;
using lx::test::CapturedErrors;
namespace t = lx::test;

namespace {

QString cell(lx::DBGrid& g, int row, int col) {
    return g.model()->data(g.model()->index(row, col), Qt::DisplayRole).toString();
}

void clickRow(lx::DBGrid& g, int row) {
    const QRect r = g.visualRect(g.model()->index(row, 0));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, r.center());
}

class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.setTableName(
            t::makeTable(dir.file("T_Szuro.dbf"),
                         {FieldDef::text("GYARTO", 20), FieldDef::text("TIP", 20), FieldDef::integer("ATMERO", 4)},
                         {{"Hoya", "UV", "52"}, {"B+W", "Pol", "58"}, {"Hoya", "ND8", "67"}, {"Cokin", "Grad", "77"}}));
        table.setIndexName("TIP");
        table.open();
        source.setDataSet(&table);
        grid.setDataSource(&source);
        grid.setColumns({{"TIP", "Típus", 120}, {"ATMERO", "Átmérő", 75, Qt::AlignCenter}});
        grid.resize(400, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    t::TempDir dir;
    Table table;
    DataSource source;
    lx::DBGrid grid;
};

TEST_F(GridTest, ShowsColumnsInTagOrderWithBlueTextAndBoldNavyTitles) {
    ASSERT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(cell(grid, 0, 0), "Grad");
    EXPECT_EQ(cell(grid, 3, 0), "UV");
    EXPECT_EQ(cell(grid, 3, 1), "52");
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Átmérő");
    EXPECT_EQ(grid.columnWidth(0), 120);
    EXPECT_EQ(grid.model()->data(grid.model()->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 128));
    EXPECT_TRUE(grid.model()->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    grid.setColumnVisible(1, false);
    EXPECT_TRUE(grid.isColumnHidden(1));
}

TEST_F(GridTest, FilteredTableShowsOnlyItsRowsAndClicksMoveTheCursor) {
    table.setFilter("GYARTO = 'Hoya'");
    table.setFiltered(true);
    ASSERT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(cell(grid, 0, 0), "ND8");
    EXPECT_EQ(cell(grid, 1, 0), "UV");
    EXPECT_EQ(grid.currentIndex().row(), 0);

    int scrolls = 0;
    table.setAfterScroll([&](Table&) { ++scrolls; });
    clickRow(grid, 1);
    EXPECT_EQ(table.fieldByName("TIP").asString(), "UV");
    EXPECT_EQ(scrolls, 1);

    // A move of the table moves the grid's current row and its indicator.
    table.first();
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QString::fromUtf8("\u25B6"));
    EXPECT_TRUE(grid.model()->headerData(1, Qt::Vertical, Qt::DisplayRole).toString().isEmpty());
}

TEST_F(GridTest, EditingACellWritesThroughTheTable) {
    CapturedErrors errors;
    table.first();  // Grad 77
    auto* m = grid.model();
    ASSERT_TRUE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->setData(m->index(0, 1), "82", Qt::EditRole));
    EXPECT_EQ(table.state(), DataSetState::Edit);
    EXPECT_EQ(cell(grid, 0, 1), "82");
    EXPECT_FALSE(m->setData(m->index(0, 1), "nagy", Qt::EditRole));
    ASSERT_EQ(errors.list.size(), 1u);
    EXPECT_EQ(errors.list[0].sender, &grid);
    EXPECT_TRUE(errors.list[0].message.contains("ATMERO"));

    clickRow(grid, 2);  // the first move after the refused text stays on the record
    EXPECT_EQ(table.state(), DataSetState::Edit);
    EXPECT_EQ(grid.currentIndex().row(), 0);
    clickRow(grid, 2);  // moving posts the change
    EXPECT_EQ(table.state(), DataSetState::Browse);
    ASSERT_TRUE(table.locate("TIP", "Grad"));
    EXPECT_EQ(table.fieldByName("ATMERO").asInteger(), 82);

    grid.setReadOnly(true);
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(GridTest, InsertedRecordShowsWhereItStartsUntilPostedOrCancelled) {
    lx::DBNavigator nav;
    nav.setDataSource(&source);
    table.findKey("ND8");  // row 1
    nav.btnClick(lx::NavButton::Insert);
    ASSERT_EQ(grid.model()->rowCount(), 5);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    EXPECT_TRUE(cell(grid, 1, 0).isEmpty());
    EXPECT_EQ(cell(grid, 2, 0), "ND8");
    EXPECT_EQ(grid.model()->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), "*");
    nav.btnClick(lx::NavButton::Cancel);
    EXPECT_EQ(grid.model()->rowCount(), 4);

    table.append();
    table.fieldByName("TIP").setAsString("Csillag");
    EXPECT_EQ(cell(grid, 4, 0), "Csillag");
    table.post();
    ASSERT_EQ(grid.model()->rowCount(), 5);
    EXPECT_EQ(cell(grid, 0, 0), "Csillag");
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

TEST(GridLazy, LargeTableFetchesRowsAsNeededAndReadsOnlyShownOnes) {
    t::TempDir dir;
    std::vector<QStringList> rows;
    for (int i = 0; i < 3000; ++i) rows.push_back({QString("N%1").arg(i, 5, 10, QChar('0'))});
    Table table;
    table.setTableName(t::makeTable(dir.file("Big.dbf"), {FieldDef::text("NEV", 10)}, rows));
    table.setIndexName("NEV");
    table.open();
    DataSource source(&table);
    lx::DBGrid grid;
    grid.resize(300, 200);
    grid.setDataSource(&source);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    auto* m = grid.gridModel();
    EXPECT_LT(m->fetchedRows(), 3000);
    table.last();
    EXPECT_EQ(m->rowCount(), 3000);
    EXPECT_EQ(grid.currentIndex().row(), 2999);
    QApplication::processEvents();
    EXPECT_EQ(cell(grid, 2999, 0), "N02999");
    EXPECT_LT(m->cachedRows(), 200);
}

TEST(GridMasterDetail, DetailGridFollowsTheMaster) {
    t::TempDir dir;
    Table master, detail;
    master.setTableName(t::makeTable(dir.file("Foto.dbf"), {FieldDef::text("CIM", 60)}, {{"A"}, {"B"}}));
    master.setIndexName("CIM");
    detail.setTableName(t::makeTable(dir.file("Foto_kateg.dbf"), {FieldDef::text("CIM", 60), FieldDef::text("KAT", 30)},
                                     {{"A", "egy"}, {"B", "ketto"}, {"B", "harom"}}));
    detail.setIndexName("CIM");
    DataSource ms(&master), ds(&detail);
    detail.setMasterSource(&ms);
    detail.setMasterFields("CIM");
    master.open();
    detail.open();
    lx::DBGrid grid;
    grid.setDataSource(&ds);
    grid.setColumns({{"KAT", "Kategória", 200}});
    grid.show();
    EXPECT_EQ(grid.model()->rowCount(), 1);
    master.next();
    EXPECT_EQ(grid.model()->rowCount(), 2);
    // A hidden grid catches up when shown again.
    grid.hide();
    master.first();
    grid.show();
    EXPECT_EQ(grid.model()->rowCount(), 1);
    EXPECT_EQ(cell(grid, 0, 0), "egy");
    master.close();
    EXPECT_EQ(grid.model()->rowCount(), 0);
}

}  // namespace

namespace {

TEST_F(GridTest, PostTakesTheTextOfAnOpenCellEditor) {
    CapturedErrors errors;
    lx::DBNavigator nav;
    nav.setDataSource(&source);
    table.first();  // Grad 77
    grid.setFocus();
    const QModelIndex idx = grid.model()->index(0, 1);
    grid.setCurrentIndex(idx);
    grid.edit(idx);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText("x9");
    nav.btnClick(lx::NavButton::Post);  // the bad number stops the post, reported by the navigator
    ASSERT_EQ(errors.list.size(), 1u);
    EXPECT_EQ(errors.list[0].sender, &nav);
    EXPECT_EQ(table.state(), DataSetState::Edit);

    editor->setText("90");
    nav.btnClick(lx::NavButton::Post);
    EXPECT_EQ(table.state(), DataSetState::Browse);
    ASSERT_TRUE(table.locate("TIP", "Grad"));
    EXPECT_EQ(table.fieldByName("ATMERO").asInteger(), 90);
}

TEST_F(GridTest, APostRaisesTheCellEditorsErrorToItsCaller) {
    // The post asks the open cell editor for its text; the text's error passes the delegate (Qt's
    // code) as a value and is raised to whoever posted, here the program itself.
    CapturedErrors errors;
    table.first();  // Grad 77
    grid.setFocus();
    const QModelIndex idx = grid.model()->index(0, 1);
    grid.setCurrentIndex(idx);
    grid.edit(idx);
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText("x9");
    for (int round = 0; round < 2; ++round) {
        EXPECT_THROW(table.post(), lx::ConversionError);
        EXPECT_EQ(table.state(), DataSetState::Edit);
        ASSERT_TRUE(editor);  // the editor stays open with the text
        EXPECT_EQ(editor->text(), "x9");
    }
    EXPECT_TRUE(errors.list.empty());  // raised to the caller, not reported by the grid

    editor->setText("91");
    table.post();
    EXPECT_EQ(table.state(), DataSetState::Browse);
    ASSERT_TRUE(table.locate("TIP", "Grad"));
    EXPECT_EQ(table.fieldByName("ATMERO").asInteger(), 91);
}

}  // namespace

namespace {

// A number another program left unreadable in place hides nothing else of its row: the grid and the
// entries show it empty and a click on its row reports nothing. Editing the record, by typing into
// an entry or the grid or by the navigator, names the field in a warning, and the post keeps its
// stored text. '*' fill is a number without a value: nothing is named for it.
TEST_F(GridTest, ANumberLeftUnreadableShowsEmptyAndIsNamedWhenTheRecordIsEdited) {
    CapturedErrors errors;
    table.close();
    t::writeFieldInPlace(table.tableName(), 1, "ATMERO", "5x 8");  // UV
    t::writeFieldInPlace(table.tableName(), 2, "ATMERO", "****");  // Pol
    table.open();
    lx::DBEdit tip, atmero;
    tip.setDataSource(&source);
    tip.setDataField("TIP");
    atmero.setDataSource(&source);
    atmero.setDataField("ATMERO");
    lx::DBNavigator navigator;
    navigator.setDataSource(&source);

    ASSERT_EQ(grid.model()->rowCount(), 4);  // Grad, ND8, Pol, UV
    EXPECT_EQ(cell(grid, 2, 0), "Pol");
    EXPECT_EQ(cell(grid, 2, 1), "");
    EXPECT_EQ(cell(grid, 3, 0), "UV");
    EXPECT_EQ(cell(grid, 3, 1), "");
    clickRow(grid, 3);
    EXPECT_EQ(tip.text(), "UV");
    EXPECT_EQ(atmero.text(), "");
    EXPECT_TRUE(errors.list.empty()) << errors.list[0].message.toStdString();

    enum class By { Entry, Cell, Navigator };
    for (By by : {By::Entry, By::Cell, By::Navigator}) {
        SCOPED_TRACE(int(by));
        ASSERT_TRUE(table.locate("TIP", "UV"));
        {
            t::ScriptedMessages boxes;
            boxes.expect(lx::MsgKind::Warning, "Hibás számérték a mezőben: ATMERO.");
            switch (by) {
            case By::Entry: t::typeInto(&tip, "UV"); break;
            case By::Cell:
                grid.setFocus();
                grid.setCurrentIndex(grid.model()->index(3, 0));
                QTest::keyClick(&grid, Qt::Key_F2);
                break;
            case By::Navigator: navigator.btnClick(lx::NavButton::Edit); break;
            }
            EXPECT_EQ(table.state(), DataSetState::Edit);
        }
        table.fieldByName("GYARTO").setAsString("Hoya" + QString::number(int(by)));
        ASSERT_TRUE(table.post());
        EXPECT_TRUE(errors.list.empty());
        QFile file(table.tableName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        EXPECT_TRUE(stored.contains("Hoya" + QByteArray::number(int(by)) + QByteArray(15, ' ') + "UV"));
        EXPECT_TRUE(stored.contains("5x 8")) << "the stored text is kept";
    }

    // The record whose number has no value opens for editing without a word.
    ASSERT_TRUE(table.locate("TIP", "Pol"));
    t::ScriptedMessages none;
    t::typeInto(&tip, "Pol");
    EXPECT_EQ(table.state(), DataSetState::Edit);
    EXPECT_TRUE(table.fieldByName("ATMERO").isNull());
    table.cancel();
}

TEST_F(GridTest, DoubleClickOnAReadOnlyGridMovesAndReportsWithoutEditing) {
    grid.setReadOnly(true);
    int doubles = 0;
    QObject::connect(&grid, &lx::DBGrid::dblClicked, [&] { ++doubles; });
    const QRect r = grid.visualRect(grid.model()->index(2, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(table.fieldByName("TIP").asString(), cell(grid, 2, 0));
    EXPECT_EQ(table.state(), DataSetState::Browse);
}

}  // namespace

namespace {

TEST_F(GridTest, TypingInACellEditsAndABadNumberKeepsTheRowCurrent) {
    CapturedErrors errors;
    table.first();  // Grad 77, row 0
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, 1));
    QTest::keyClicks(&grid, "8");  // any key opens the cell editor
    EXPECT_EQ(table.state(), DataSetState::Edit);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText("8x");
    clickRow(grid, 2);  // leaving the row commits the cell; the text does not convert
    ASSERT_EQ(errors.list.size(), 1u);
    EXPECT_EQ(errors.list[0].sender, &grid);
    EXPECT_EQ(table.state(), DataSetState::Edit);
    EXPECT_EQ(table.fieldByName("TIP").asString(), "Grad");
    EXPECT_EQ(grid.currentIndex().row(), 0);

    table.cancel();
    EXPECT_EQ(cell(grid, 0, 1), "77");
}

}  // namespace

namespace {

// The record numbers of every grid row, and those the table's cursor steps through.
std::vector<lx::Bookmark> gridRows(lx::DBGrid& g) {
    std::vector<lx::Bookmark> out;
    for (int r = 0; r < g.gridModel()->rowCount(); ++r) out.push_back(g.gridModel()->bookmarkAt(r));
    return out;
}

std::vector<lx::Bookmark> steppedRows(Table& t) {
    const lx::Bookmark keep = t.recNo();
    std::vector<lx::Bookmark> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(t.recNo());
    t.gotoBookmark(keep);
    return out;
}

// A grid that jumps deep into a filtered table with deleted records shows the rows stepping
// gives, and follows records deleted, changed and added by another opener.
TEST(GridLazy, DeepJumpInAFilteredTableShowsTheSteppedRowsAndOtherOpenersChanges) {
    t::TempDir dir;
    std::vector<QStringList> rows;
    for (int i = 0; i < 6000; ++i)
        rows.push_back({QString("N%1").arg((i * 37) % 6000, 5, 10, QChar('0')), i % 3 == 0 ? "x" : "y"});
    const QString path = t::makeTable(dir.file("Big.dbf"), {FieldDef::text("NEV", 10), FieldDef::text("JEL", 1)}, rows);
    {
        lx::dbase::Table other;
        other.open(path);
        for (lx::Bookmark b : {3u, 4000u, 5998u}) {
            ASSERT_TRUE(other.gotoBookmark(b));
            other.deleteRecord();
        }
    }
    Table table;
    table.setTableName(path);
    table.setIndexName("NEV");
    table.open();
    table.setFilter("JEL = 'x'");
    table.setFiltered(true);
    DataSource source(&table);
    lx::DBGrid grid;
    grid.resize(300, 200);
    grid.setDataSource(&source);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    const auto want = steppedRows(table);
    ASSERT_EQ(want.size(), 1998u);
    ASSERT_TRUE(table.locate("NEV", "N05550"));
    const lx::Bookmark deep = table.recNo();
    const int row = int(std::find(want.begin(), want.end(), deep) - want.begin());
    EXPECT_EQ(grid.currentIndex().row(), row);
    EXPECT_EQ(cell(grid, row, 0), "N05550");
    table.last();
    EXPECT_EQ(gridRows(grid), want);
    EXPECT_EQ(grid.currentIndex().row(), int(want.size()) - 1);

    // Another opener deletes a shown record, takes one out of the filter, brings one in and
    // appends one; the grid shows what stepping gives once the table is read again.
    {
        lx::dbase::Table other;
        other.open(path);
        ASSERT_TRUE(other.gotoBookmark(want[10]));
        other.deleteRecord();
        ASSERT_TRUE(other.gotoBookmark(want[20]));
        other.edit();
        other.setString("JEL", "y");
        other.post();
        ASSERT_TRUE(other.gotoBookmark(2));
        other.edit();
        other.setString("JEL", "x");
        other.post();
        other.append();
        other.setString("NEV", "N99999");
        other.setString("JEL", "x");
        other.post();
    }
    table.refresh();
    table.last();
    const auto changed = steppedRows(table);
    ASSERT_EQ(changed.size(), want.size());  // one out, one gone, two in
    EXPECT_NE(changed, want);
    EXPECT_EQ(gridRows(grid), changed);
    EXPECT_EQ(cell(grid, int(changed.size()) - 1, 0), "N99999");
    EXPECT_EQ(grid.currentIndex().row(), int(changed.size()) - 1);

    // A record deleted here leaves the grid as well.
    ASSERT_TRUE(table.locate("NEV", "N05550"));
    table.deleteRecord();
    table.last();
    const auto after = steppedRows(table);
    EXPECT_EQ(after.size(), changed.size() - 1);
    EXPECT_EQ(gridRows(grid), after);
}

}  // namespace

namespace {

// The source's store check is asked by its navigator and grid before they store the pending row
// (the post; a move, insert or refresh while the row holds changes) and by nobody else; a refusal
// leaves the row being edited and the grid on it.
TEST_F(GridTest, NavigatorAndGridAskTheSourceBeforeStoringThePendingRow) {
    CapturedErrors errors;
    lx::DBNavigator nav;
    nav.setDataSource(&source);
    int asked = 0;
    bool allow = false;
    source.setStoreCheck([&](Table& tb) {
        ++asked;
        EXPECT_TRUE(tb.editing());
        return allow;
    });
    struct Step {
        bool typed;  // the row holds changes
        lx::NavButton button;
        bool gridClick;
        bool asks;
    };
    const Step steps[] = {
        {false, lx::NavButton::Post, false, true},   {true, lx::NavButton::Post, false, true},
        {true, lx::NavButton::Next, false, true},    {true, lx::NavButton::First, false, true},
        {true, lx::NavButton::Insert, false, true},  {true, lx::NavButton::Refresh, false, true},
        {true, lx::NavButton::Post, true, true},     {true, lx::NavButton::Edit, false, false},
        {false, lx::NavButton::First, false, false},  // an untouched new row is only dropped
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(int(s.button) * 2 + s.gridClick);
        table.cancel();
        nav.btnClick(lx::NavButton::Insert);
        if (s.typed) table.fieldByName("GYARTO").setAsString("Kenko");
        asked = 0;
        if (s.gridClick)
            clickRow(grid, grid.gridModel()->isInsertRow(0) ? 1 : 0);
        else
            nav.btnClick(s.button);
        EXPECT_EQ(asked, s.asks ? 1 : 0);
        if (s.asks) {
            EXPECT_EQ(table.state(), DataSetState::Insert);
            EXPECT_TRUE(grid.gridModel()->isInsertRow(grid.currentIndex().row()));
        }
    }
    EXPECT_EQ(table.recordCount(), 4);
    EXPECT_TRUE(errors.list.empty());
    // The program's own post is not asked; an allowed one stores the row.
    table.append();
    table.fieldByName("TIP").setAsString("CPL");
    asked = 0;
    EXPECT_TRUE(table.post());
    EXPECT_EQ(asked, 0);
    allow = true;
    nav.btnClick(lx::NavButton::Insert);
    table.fieldByName("TIP").setAsString("ND4");
    nav.btnClick(lx::NavButton::Post);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(table.recordCount(), 6);
}

}  // namespace
