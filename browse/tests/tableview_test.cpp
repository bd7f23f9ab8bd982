// TForm130 as a user drives it: the thumbnail notice, a row click moving the photo table and its
// detail grids, the column chooser kept across showings, the filter refusal and the map clearing.

#include "browse/tableview.h"

#include "browse/maparea.h"
#include "data/album.h"
#include "data/datamodule.h"
#include "forms/columnchooser.h"
#include "forms/windowregistry.h"
#include "photos/picture/pictureholder.h"
#include "platform/dataset/dbgrid.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dataset/table.h"
#include "tests/support/catalogfixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using lx::test::S;

// visualRect gives viewport coordinates, so the click has to go to the viewport and not to the
// grid. The row must be scrolled into view, or its centre lies outside the visible area. A real
// mouse event is used so that the grid's own click handling moves the table.
void clickRow(lx::DBGrid* g, int row) {
    const QRect r = g->visualRect(g->model()->index(row, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
}

// Of the three photos only the first has a thumbnail and only the second has a category row.
// Moving between rows 0 and 1 therefore changes the picture and the detail grid in opposite
// directions, and neither can pass by keeping its old content.
class TableViewTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        makeAlbum("0042", S("Nyár"),
                  {{{"CIM", S("Alma")}, {"FOTOAZ", "0000001"}, {"ISO", "100"}},
                   {{"CIM", S("Bárány")}, {"FOTOAZ", "0000002"}, {"ISO", "200"}},
                   {{"CIM", S("Cica")}, {"FOTOAZ", "0000003"}, {"ISO", "400"}}});
        // The detail row carries the title of its photo, here the second one.
        addRows("0042_Foto_kateg", {{{"CIM", S("Bárány")}, {"KAT", S("Állatok")}}});
        QImage thumb(40, 30, QImage::Format_RGB32);
        thumb.fill(Qt::green);
        ASSERT_TRUE(thumb.save(lx::data::ThumbnailFile(dir, "0042", "0000001"), "JPG"));
        ASSERT_TRUE(data().SwitchAlbum("0042", S("Nyár")));
        data().tbl_Foto->first();
        form = std::make_unique<TForm130>(data());
    }
    void TearDown() override {
        // The form goes before the base class cleans up, because it works on data().
        form.reset();
        CatalogTest::TearDown();
    }
    std::unique_ptr<TForm130> form;
};

TEST_F(TableViewTest, ThumbnailNoticeAndDetailGridsFollowARowClick) {
    form->show();
    EXPECT_EQ(form->Label10->text(), "3");
    EXPECT_EQ(form->DBGrid1->gridColumnCount(), 62);
    EXPECT_FALSE(form->Image1->isEmpty());
    // isVisibleTo tells whether the label would show if the form did, so the result does not
    // depend on the state of the form's own window.
    EXPECT_FALSE(form->Label83->isVisibleTo(form.get()));

    clickRow(form->DBGrid1, 1);
    EXPECT_EQ(data().tbl_Foto->fieldByName("FOTOAZ").asString(), "0000002");
    EXPECT_TRUE(form->Image1->isEmpty());
    EXPECT_TRUE(form->Label83->isVisibleTo(form.get()));
    // The first detail grid lists the categories: one row for Bárány and, after the click back to
    // Alma, none. The pointer is kept because the same grid is read again at the end.
    lx::DBGrid* kateg = form->detailGrids[0];
    ASSERT_EQ(kateg->model()->rowCount(), 1);
    EXPECT_EQ(kateg->model()->data(kateg->model()->index(0, 0)).toString(), S("Állatok"));

    clickRow(form->DBGrid1, 0);
    EXPECT_EQ(data().tbl_Foto->fieldByName("FOTOAZ").asString(), "0000001");
    EXPECT_FALSE(form->Label83->isVisibleTo(form.get()));
    EXPECT_EQ(kateg->model()->rowCount(), 0);
}

TEST_F(TableViewTest, HiddenSensitivityColumnStaysHiddenAfterReopening) {
    form->show();
    // The menu item and the column title differ for the same column: "Érzékenység" in the menu,
    // "ISO" above column 28.
    QAction* iso = form->PopupMenu2->itemByCaption(S("Érzékenység"));
    ASSERT_NE(iso, nullptr);
    EXPECT_EQ(form->DBGrid1->gridColumn(28).title, "ISO");
    form->PopupMenu2->choose(iso);
    EXPECT_FALSE(form->DBGrid1->isColumnVisible(28));
    // The neighbours on both sides are checked to catch an item that is tied to the wrong column
    // by one place.
    EXPECT_TRUE(form->DBGrid1->isColumnVisible(27));
    EXPECT_TRUE(form->DBGrid1->isColumnVisible(29));
    // The same form object is closed and shown again, so this covers a choice kept between
    // showings of one window, not one kept for a newly built form.
    form->close();
    form->show();
    EXPECT_FALSE(form->DBGrid1->isColumnVisible(28));
    EXPECT_FALSE(iso->isChecked());
    // Items that differ from their titles, and the items in column order.
    ASSERT_EQ(form->PopupMenu2->actions().size(), 62);
    EXPECT_EQ(form->PopupMenu2->actions()[57]->text(), S("Fájl helye"));
    EXPECT_EQ(form->PopupMenu2->actions()[56]->text(), S("Fájl neve"));
}

TEST_F(TableViewTest, GeneralFilterRefusedWhileTheDetailFilterIsOn) {
    auto& registry = lx::forms::WindowRegistry::instance();
    // The button opens its window by name through the registry, so a bare dialog under that name
    // is enough. Its object name is what the modal script records below.
    registry.add("TForm140", [](const lx::forms::WindowContext&) -> QWidget* {
        auto* d = new QDialog;
        d->setObjectName("TForm140");
        return d;
    });
    form->show();
    QStringList opened;
    {
        // With the flag at 1 the click must end in the warning. If it opened the window as well,
        // `opened` would not hold exactly one name at the end.
        data().state().OtherFilterOn = 1;
        lx::test::ScriptedMessages msgs;
        msgs.expect(S("Az egyéb adatok alapján történő szűrés már be van állítva !!!  Előbb azt kell törölni !!!"));
        lx::test::click(form->SpeedButton1);
    }
    {
        data().state().OtherFilterOn = 0;
        lx::test::ScriptedModals modals;
        // The script answers the dialog with Rejected, so the modal call returns without a user.
        modals.then([&](QDialog* d) {
            opened << d->objectName();
            return int(QDialog::Rejected);
        });
        lx::test::click(form->SpeedButton1);
    }
    EXPECT_EQ(opened, QStringList{"TForm140"});
}

// A map page shown is deleted by the next navigation and by closing the view.
// The navigator's "last" moves the grid to the last photo, not only the cursor.
TEST_F(TableViewTest, LastScrollsTheGridToTheLastPhoto) {
    QList<Row> photos;
    // Numbers are padded to two digits so that text order equals number order: "Kép 09" comes
    // before "Kép 10", and "Kép 60" lands on row 59. The test tells something only while the
    // viewport shows fewer than sixty rows.
    for (int i = 1; i <= 60; ++i)
        photos.append({{"CIM", QStringLiteral("Kép %1").arg(i, 2, 10, QChar(u'0'))},
                       {"FOTOAZ", QStringLiteral("%1").arg(i, 7, 10, QChar(u'0'))}});
    makeAlbum("0043", S("Ősz"), photos);
    ASSERT_TRUE(data().SwitchAlbum("0043", S("Ősz")));
    data().tbl_Foto->first();
    form->show();
    // Row positions are measured next, and they are settled only once the window is really on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    lx::DBGrid* grid = form->DBGrid1;
    // Takes the row's height position but the middle of the viewport across, so sideways scrolling
    // does not matter. A row cut at the edge still counts when its middle line is visible.
    const auto rowShown = [grid](int row) {
        const QRect r = grid->visualRect(grid->model()->index(row, grid->currentIndex().column()));
        return r.isValid() && grid->viewport()->rect().contains(QPoint(grid->viewport()->width() / 2, r.center().y()));
    };
    ASSERT_TRUE(rowShown(0));
    form->DBNavigator8->btnClick(lx::NavButton::Last);
    QApplication::processEvents();
    EXPECT_EQ(data().tbl_Foto->fieldByName("CIM").asString(), "Kép 60");
    // The cursor of the table, the current row of the grid and the scroll position are checked
    // apart, since the first can move without the other two.
    EXPECT_EQ(grid->currentIndex().row(), 59);
    EXPECT_TRUE(rowShown(59));
    // The picture is saved only when LX_SCREENSHOTS is set and has no part in the result.
    if (const QString out = qEnvironmentVariable("LX_SCREENSHOTS"); !out.isEmpty())
        form->grab().save(QDir(out).filePath("TForm130_last.png"));
    form->DBNavigator8->btnClick(lx::NavButton::First);
    QApplication::processEvents();
    EXPECT_TRUE(rowShown(0));
}

// No column title is cut: each column is at least as wide as its title needs.
TEST_F(TableViewTest, EveryColumnTitleShowsWhole) {
    form->show();
    QHeaderView* header = form->DBGrid1->horizontalHeader();
    for (int i = 0; i < header->count(); ++i) {
        // A hidden section has size 0, so there is no title width to compare.
        if (header->isSectionHidden(i)) continue;
        EXPECT_GE(header->sectionSize(i), header->sectionSizeHint(i))
            << form->DBGrid1->model()->headerData(i, Qt::Horizontal).toString().toStdString();
    }
}

TEST_F(TableViewTest, NavigationAndClosingDeleteTheMapPage) {
    // Replaces the connection test with a fixed yes, so the text of Label61 does not depend on the
    // network of the machine.
    form->mapArea->map().connected = [] { return true; };
    form->show();
    const QString page = QDir(dir).filePath("GPS.html");
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The page file and the label are put in place by hand, as if a map had been shown, so no map
    // has to be loaded.
    form->mapArea->Label70->show();
    form->DBNavigator8->btnClick(lx::NavButton::Next);
    EXPECT_FALSE(QFile::exists(page));
    EXPECT_FALSE(form->mapArea->Label70->isVisibleTo(form.get()));
    EXPECT_EQ(form->mapArea->Label61->text(), "Internet kapcsolat: RENDBEN.");
    // The navigation has removed the file, so it is made again through the same QFile; otherwise
    // the check after closing would pass with nothing to delete.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    form->close();
    EXPECT_FALSE(QFile::exists(page));
}

}  // namespace

namespace {

using TableViewScreenshot = lx::test::ScreenshotRun<TableViewTest>;

TEST_F(TableViewScreenshot, TableView) {
    form->show();
    // Lets the pending layout and paint work finish before the window is grabbed.
    QApplication::processEvents();
    form->grab().save(QDir(lx::test::screenshotFolder()).filePath("TForm130.png"));
}

}  // namespace
