// TForm139 (the order of the photo table) and the four photo searches TForm88, TForm192, TForm193
// and TForm194, driven as a user would: radio buttons and "Beállít", keys typed and deleted in the
// search entry, "Befejezés" against the close box, and the buttons that open other windows.

#include "browse/photosearches.h"
#include "browse/sortorder.h"
#include "browse/windows.h"

#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "platform/dataset/dbgrid.h"
#include "platform/dataset/table.h"
#include "tests/support/catalogfixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using lx::test::S;

class SortSearchTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        // Titles whose Hungarian order differs from their code order: accented vowels sort with
        // their plain ones, "Cs" is a letter of its own after "C" (so "Cz" comes before it).
        makeAlbum("0042", S("Nyár"),
                  {{{"CIM", S("Eper")}, {"TIP", "B"}, {"TEMA", "d"}, {"ESEMENY", "Z"}, {"FOTOAZ", "0000001"}},
                   {{"CIM", S("Alma")}, {"TIP", "A"}, {"TEMA", "c"}, {"ESEMENY", "Y"}, {"FOTOAZ", "0000002"}},
                   {{"CIM", S("Csiga")}, {"TIP", "C"}, {"TEMA", "b"}, {"ESEMENY", "X"}, {"FOTOAZ", "0000003"}},
                   {{"CIM", S("Ágnes")}, {"TIP", "D"}, {"TEMA", "a"}, {"ESEMENY", "W"}, {"FOTOAZ", "0000004"}},
                   {{"CIM", S("Czuczor")}, {"TIP", "E"}, {"TEMA", "e"}, {"ESEMENY", "V"}, {"FOTOAZ", "0000005"}},
                   {{"CIM", S("Édes")}, {"TIP", "F"}, {"TEMA", "f"}, {"ESEMENY", "U"}, {"FOTOAZ", "0000006"}},
                   {{"CIM", S("Cica")}, {"TIP", "G"}, {"TEMA", "g"}, {"ESEMENY", "T"}, {"FOTOAZ", "0000007"}}});
        ASSERT_TRUE(data().SwitchAlbum("0042", S("Nyár")));
        lx::browse::registerWindows(lx::forms::WindowRegistry::instance());
    }
    lx::Table& foto() { return *data().tbl_Foto; }
    QString title() { return foto().fieldByName("CIM").asString(); }
    template <class W>
    W* window(const char* name) {
        return qobject_cast<W*>(lx::forms::WindowRegistry::instance().window(QString::fromLatin1(name)));
    }
};

TEST_F(SortSearchTest, SortWindowChecksTheTagInUseAndKeepsThePreviousButtonForOthers) {
    auto* form = window<TForm139>("TForm139");
    ASSERT_NE(form, nullptr);
    const QList<QRadioButton*> buttons = {form->RadioButton1, form->RadioButton2, form->RadioButton3,
                                          form->RadioButton4};
    const auto checked = [&] {
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked()) return i;
        return -1;
    };
    // An unknown tag at the first showing checks nothing, and "Beállít" then changes nothing.
    foto().setIndexName(QString());
    form->show();
    EXPECT_EQ(checked(), -1);
    lx::test::click(form->BitBtn2);
    EXPECT_EQ(foto().indexName(), QString());
    form->close();

    struct Case {
        const char* tag;
        int expected;  // the button checked after showing
    };
    const Case cases[] = {{"TEMA", 2},
                          {"CIM", 0},
                          {"ESEMENY", 1},
                          {"TIP", 3},
                          // Compared exactly: other names keep the button of the last showing.
                          {"tip", 3},
                          {"", 3},
                          {"FOTOAZ", 3},
                          {"ESEMENY", 1},
                          {" CIM", 1}};
    for (const Case& c : cases) {
        foto().setIndexName(QString::fromLatin1(c.tag));
        form->show();
        EXPECT_EQ(checked(), c.expected) << c.tag;
        form->close();
    }
}

TEST_F(SortSearchTest, SortWindowSetsTheCheckedTagAndKeepsTheCurrentPhoto) {
    auto* form = window<TForm139>("TForm139");
    foto().setIndexName("CIM");
    ASSERT_TRUE(foto().locate("CIM", S("Csiga")));
    form->show();
    EXPECT_TRUE(form->RadioButton1->isChecked());
    lx::test::click(form->RadioButton2);
    lx::test::click(form->BitBtn2);
    EXPECT_EQ(foto().indexName(), "ESEMENY");
    EXPECT_EQ(title(), S("Csiga"));
    EXPECT_TRUE(form->isVisible());  // "Beállít" leaves the window open
    foto().next();
    EXPECT_EQ(title(), S("Alma"));  // the next event after X is Y
    lx::test::click(form->RadioButton4);
    lx::test::click(form->BitBtn2);
    EXPECT_EQ(foto().indexName(), "TIP");
    EXPECT_EQ(title(), S("Alma"));
    lx::test::click(form->BitBtn1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(foto().indexName(), "TIP");
}

TEST_F(SortSearchTest, TypingAndDeletingMovesToTheNearestTitleInHungarianOrder) {
    auto* form = window<lx::browse::PhotoSearchWindow>("TForm88");
    ASSERT_NE(form, nullptr);
    form->show();
    form->Edit1->setFocus();
    struct Step {
        const char* typed;  // keys typed; "\b" deletes the last letter
        const char* title;  // the photo current afterwards
    };
    const Step steps[] = {
        {"Á", "Ágnes"}, {"l", "Alma"},   {"\b", "Ágnes"}, {"\b", "Ágnes"},  // empty text: the first title
        {"C", "Cica"},  {"s", "Csiga"},  {"\b", "Cica"},  {"z", "Czuczor"},  {"\b\b", "Ágnes"},
        {"É", "Édes"},  {"\b", "Ágnes"}, {"Ep", "Eper"},  {"\b\bZ", "Eper"},  // past the last key: the last photo
    };
    for (const Step& s : steps) {
        for (const QChar c : S(s.typed)) {
            if (c == QLatin1Char('\b'))
                QTest::keyClick(form->Edit1, Qt::Key_Backspace);
            else
                lx::test::type(form->Edit1, QString(c));
        }
        EXPECT_EQ(title(), S(s.title)) << "after " << s.typed << " the text is " << form->Edit1->text().toStdString();
    }
    EXPECT_EQ(foto().indexName(), "CIM");
    EXPECT_EQ(form->Edit1->maxLength(), 60);
}

// Grades another program left in place, a GIS tool's '*' for no grade and a letter that is no
// number: the search lists those photos whole (title, type and the rest) with the grade empty, and
// a click on their rows says nothing.
TEST_F(SortSearchTest, PhotosWhoseGradeCannotBeReadAreListedWhole) {
    lx::test::writeFieldInPlace(tableFile("0042_Foto"), 1, "OSZTALYZ", "*");  // Eper
    lx::test::writeFieldInPlace(tableFile("0042_Foto"), 2, "OSZTALYZ", "x");  // Alma
    foto().refresh();
    auto* form = window<lx::browse::PhotoSearchWindow>("TForm88");
    lx::test::ScriptedMessages none;
    form->show();
    lx::DBGrid* grid = form->DBGrid1;
    const auto row = [&](int r) {
        QStringList cells;
        for (int col : {0, 1, 3, 4}) cells << grid->model()->index(r, col).data().toString();
        return cells;
    };
    ASSERT_EQ(grid->model()->rowCount(), 7);  // Ágnes, Alma, Cica, Czuczor, Csiga, Édes, Eper
    EXPECT_EQ(row(1), QStringList({S("Alma"), "A", "Y", ""}));
    EXPECT_EQ(row(6), QStringList({S("Eper"), "B", "Z", ""}));
    for (int r : {1, 6}) {
        const QRect cell = grid->visualRect(grid->model()->index(r, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(title(), row(r).first());
    }
    form->close();
}

TEST_F(SortSearchTest, FinishGivesTheSavedTagBackAndTheCloseBoxLeavesTheSearchTag) {
    for (const lx::browse::PhotoSearchKind& kind : lx::browse::photoSearchKinds()) {
        SCOPED_TRACE(kind.window);
        auto* form = window<lx::browse::PhotoSearchWindow>(kind.window);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), S(kind.caption));
        EXPECT_EQ(form->Edit1->maxLength(), kind.length);
        EXPECT_EQ(form->Edit1->toolTip(), S(kind.hint));
        // The window's own key column, and only that one, has the info-tip colour.
        ASSERT_EQ(form->DBGrid1->gridColumnCount(), 15);
        for (int i = 0; i < 15; ++i) {
            const lx::GridColumn& c = form->DBGrid1->gridColumn(i);
            EXPECT_EQ(c.color.isValid(), c.field == QLatin1String(kind.tag)) << c.field.toStdString();
        }

        foto().setIndexName("TEMA");
        form->show();
        EXPECT_EQ(foto().indexName(), kind.tag);
        lx::test::click(form->BitBtn1);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(foto().indexName(), "TEMA");

        foto().setIndexName("TIP");
        form->show();
        form->close();  // the title bar's close box
        EXPECT_EQ(foto().indexName(), kind.tag);
    }
    EXPECT_EQ(lx::browse::photoSearchKinds()[2].hint, S("Keresendő téma megadása !"));
    EXPECT_EQ(lx::browse::photoSearchKinds()[3].hint, S("Keresendő esemény megadása !"));
}

TEST_F(SortSearchTest, SearchButtonsOpenTheViewTheFiltersAndThePreview) {
    auto* form = window<lx::browse::PhotoSearchWindow>("TForm193");
    form->show();
    QStringList opened;
    {
        lx::test::ScriptedModals modals;
        for (int i = 0; i < 3; ++i)
            modals.then([&](QDialog* d) {
                opened << d->objectName();
                return int(QDialog::Rejected);
            });
        lx::test::click(form->BitBtn2);       // "Megtekint"
        lx::test::click(form->SpeedButton1);  // "- Á"
        lx::test::click(form->SpeedButton3);  // "- E"
    }
    EXPECT_EQ(opened, (QStringList{"TForm122", "TForm140", "TForm141"}));

    lx::test::ScriptedMessages msgs;
    msgs.expect(S("A nézőkép nem található !!!"))
        .expect(S("Az egyéb adatok alapján történő szűrés már be van állítva !!!  Előbb azt kell törölni !!!"));
    form->Nezokep1->trigger();
    data().state().OtherFilterOn = 1;
    lx::test::click(form->SpeedButton1);
    EXPECT_EQ(msgs.shown().front().caption, S("Hiba trörtént:"));
}

}  // namespace

namespace {

using SortSearchScreenshot = lx::test::ScreenshotRun<SortSearchTest>;

TEST_F(SortSearchScreenshot, SearchAndSortWindows) {
    const QString out = lx::test::screenshotFolder();
    auto* form = window<lx::browse::PhotoSearchWindow>("TForm192");
    form->show();
    lx::test::type(form->Edit1, "C");
    QApplication::processEvents();
    form->grab().save(QDir(out).filePath("TForm192.png"));
    auto* sort = window<TForm139>("TForm139");
    sort->show();
    QApplication::processEvents();
    sort->grab().save(QDir(out).filePath("TForm139.png"));
}

}  // namespace
