// TForm141, the detail-data photo filter: rows typed as a user would, the run under "És" and
// "Vagy", the marks in the photo table's file, the clear button, "Alaphelyzet", the clearing of
// the main menu, the album switch, a failing run, and a randomized comparison with a plain
// per-photo evaluation on the linked detail tables.

#include "browse/detailfilter.h"
#include "browse/generalfilter.h"
#include "browse/windows.h"

#include "catalog/windows.h"
#include "data/datamodule.h"
#include "data/photofiles.h"
#include "forms/windowregistry.h"
#include "platform/dataset/errors.h"
#include "platform/dataset/table.h"
#include "platform/dbase/dberror.h"
#include "tests/support/catalogfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <random>

namespace {

using lx::test::S;

using lx::browse::DetailJoin;
using lx::browse::DetailRowText;

// Fixture around one small album whose detail rows are chosen so that each join and operator gives
// a different set of photos. A test types rows into TForm141 or calls runDetailFilter directly,
// then compares three places that must agree: the marks read through fileValues, the filter on the
// shared photo table, and the OtherFilterOn flag. The window works only after open(); tests
// without it switch the album themselves.
class DetailFilterTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        // Four photos: Rét has no detail rows at all.
        makeAlbum("0042", S("Nyár"),
                  {{{"CIM", S("Tó")}, {"TIP", "A"}, {"FOTOAZ", "0000001"}},
                   {{"CIM", "Hegy"}, {"TIP", "B"}, {"FOTOAZ", "0000002"}},
                   {{"CIM", S("Erdő")}, {"TIP", "A"}, {"FOTOAZ", "0000003"}},
                   {{"CIM", S("Rét")}, {"TIP", "B"}, {"FOTOAZ", "0000004"}}});
        // Tó alone holds both a and b, so two rows for a and b give Tó under All, but Tó, Hegy and
        // Erdő under Any. O'Hara puts a quote into the data, which a filter expression has to
        // double.
        addRows("0042_Foto_kszo", {{{"CIM", S("Tó")}, {"KSZO", "a"}},
                                   {{"CIM", S("Tó")}, {"KSZO", "b"}},
                                   {{"CIM", "Hegy"}, {"KSZO", "a"}},
                                   {{"CIM", "Hegy"}, {"KSZO", "O'Hara"}},
                                   {{"CIM", S("Erdő")}, {"KSZO", "b"}}});
        // Hegy has both a and c, so "<> a" still finds it through c, while Tó, with a alone, drops
        // out.
        addRows("0042_Foto_kateg", {{{"CIM", S("Tó")}, {"KAT", "a"}},
                                    {{"CIM", "Hegy"}, {"KAT", "a"}},
                                    {{"CIM", "Hegy"}, {"KAT", "c"}},
                                    {{"CIM", S("Erdő")}, {"KAT", "c"}}});
    }
    // The album is switched before the window is fetched and shown, so the form comes up on the
    // photos of 0042.
    void open() {
        ASSERT_TRUE(data().SwitchAlbum("0042", S("Nyár")));
        auto& registry = lx::forms::WindowRegistry::instance();
        lx::browse::registerWindows(registry);
        form = qobject_cast<TForm141*>(registry.window("TForm141"));
        ASSERT_NE(form, nullptr);
        form->show();
        QApplication::setActiveWindow(form);
        // Focus moves need the active window (a screen without a window manager may not give it).
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(form);
    }
    // The same table object the window filters, so a filter set by a run is visible here, and a
    // filter set here is visible to the window.
    lx::Table& foto() { return *data().tbl_Foto; }
    // The titles of the photos marked in the file.
    QStringList marked(const QString& album = QStringLiteral("0042")) {
        // Titles and marks are paired by index, so both lists have to come in the same record
        // order. Reading through fileValues leaves the filter and position of foto() alone, and
        // photos hidden by the filter are still looked at.
        const QStringList titles = fileValues(album + "_Foto", "CIM");
        const QStringList marks = fileValues(album + "_Foto", "SZTMP");
        QStringList out;
        for (int i = 0; i < titles.size(); ++i)
            if (marks[i] == "X") out << titles[i];
        return out;
    }
    // As a user: each control of the row in turn, its text typed.
    void fill(int row, const DetailRowText& r) {
        QWidget* controls[] = {form->captionCombo(row), form->operatorCombo(row), form->valueEdit(row)};
        const QString texts[] = {r.caption, r.op, r.value};
        for (int i = 0; i < 3; ++i) {
            // Focus moves from control to control as with the Tab key, so whatever the window does
            // on entering or leaving a control takes place here too.
            controls[i]->setFocus(Qt::TabFocusReason);
            // With the old text selected, the typed text replaces it instead of being added to it.
            if (auto* c = qobject_cast<QComboBox*>(controls[i])) c->lineEdit()->selectAll();
            if (auto* e = qobject_cast<QLineEdit*>(controls[i])) e->selectAll();
            // Typing an empty text would press no key and leave the old content in place; Delete
            // removes the selection instead.
            if (texts[i].isEmpty())
                QTest::keyClick(controls[i], Qt::Key_Delete);
            else
                lx::test::type(controls[i], texts[i]);
        }
    }
    // Rows beyond the given list keep what they held, so a window used before needs its rows
    // emptied first, by reset() or the clear button.
    void fillRows(const QList<DetailRowText>& rows, DetailJoin join) {
        for (int i = 0; i < rows.size(); ++i) fill(i, rows[i]);
        lx::test::click(join == DetailJoin::All ? form->RadioButton1 : form->RadioButton2);
    }
    // "Alaphelyzet" between runs: no filter, no marks, empty rows.
    void reset() { lx::test::click(form->BitBtn3); }
    TForm141* form = nullptr;
};

// Runs each case through the window and checks marks, filter, flag, count labels and percentage
// together. TForm122 is open meanwhile, because its count has to follow the filter as well.
TEST_F(DetailFilterTest, RowsMarkThePhotosThatMeetThemAllOrAny) {
    open();
    QWidget* record = lx::forms::WindowRegistry::instance().window("TForm122");
    record->show();
    form->raise();
    struct Case {
        QList<DetailRowText> rows;
        DetailJoin join;
        QStringList marked;
        const char* preview;
    };
    const Case cases[] = {
        {{{S("Kulcsszó"), "=", "a"}, {S("Kulcsszó"), "=", "b"}},
         DetailJoin::All,
         {S("Tó")},
         "Kulcsszó = a\nKulcsszó = b"},
        {{{S("Kulcsszó"), "=", "a"}, {S("Kulcsszó"), "=", "b"}},
         DetailJoin::Any,
         {S("Tó"), "Hegy", S("Erdő")},
         "Kulcsszó = a\nKulcsszó = b"},
        // "<>" matches a photo that has any row other than the value; no rows, no match.
        {{{S("Kategória"), "<>", "a"}}, DetailJoin::All, {"Hegy", S("Erdő")}, "Kategória <> a"},
        {{{S("Kulcsszó"), "<>", "zzz"}}, DetailJoin::Any, {S("Tó"), "Hegy", S("Erdő")}, "Kulcsszó <> zzz"},
        // Two rows on different tables, and a row that matches nothing.
        {{{S("Kulcsszó"), "=", "a"}, {S("Kategória"), "=", "c"}}, DetailJoin::All, {"Hegy"}, ""},
        {{{S("Kulcsszó"), "=", "nincs"}}, DetailJoin::Any, {}, ""},
        // A quote inside the value, blanks around the operator, a value with a leading blank.
        {{{S("Kulcsszó"), "=", "O'Hara"}}, DetailJoin::All, {"Hegy"}, "Kulcsszó = O'Hara"},
        {{{S("Kulcsszó"), " = ", "b"}}, DetailJoin::All, {S("Tó"), S("Erdő")}, "Kulcsszó = b"},
        {{{S("Kulcsszó"), "=", " b"}}, DetailJoin::All, {}, "Kulcsszó =  b"},
        // Rows 1 and 3 used, row 2 left empty.
        {{{S("Kategória"), "=", "a"}, {"", "", ""}, {S("Kulcsszó"), "=", "b"}},
         DetailJoin::Any,
         {S("Tó"), "Hegy", S("Erdő")},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.front().caption.toStdString() + " " + c.rows.front().op.toStdString() + " "
                     + c.rows.front().value.toStdString());
        // The case before leaves its filter set and BitBtn2 disabled, so without this the next
        // click would start no run.
        reset();
        fillRows(c.rows, c.join);
        // Focus leaves the row typed last before the preview and the join panel are read.
        form->BitBtn1->setFocus(Qt::TabFocusReason);
        // An empty preview in the table means that the preview is not compared for that case, not
        // that it should be empty.
        if (*c.preview) {
            EXPECT_EQ(form->Memo1->toPlainText(), S(c.preview));
        }
        EXPECT_EQ(form->Panel10->text(), c.join == DetailJoin::All ? S("ÉS") : S("VAGY"));
        lx::test::click(form->BitBtn2);
        EXPECT_EQ(marked(), c.marked);
        EXPECT_EQ(foto().filter(), "SZTMP = 'X'");
        EXPECT_TRUE(foto().filtered());
        // The flag tells that a run has finished, not that it found something: the "nincs" case
        // marks no photo and still ends with 1 and a record count of 0.
        EXPECT_EQ(data().state().OtherFilterOn, 1);
        EXPECT_EQ(foto().recordCount(), c.marked.size());
        EXPECT_EQ(form->Label2->text(), QString::number(c.marked.size()));
        EXPECT_TRUE(form->Label1->isVisible());
        // The record window was opened before the run, so its count can be right only if it is
        // refreshed when the filter is set.
        EXPECT_EQ(record->findChild<QLabel*>("Label2")->text(), QString::number(c.marked.size()));
        EXPECT_FALSE(form->BitBtn2->isEnabled());
        // The percentage counts photos examined, not photos matched, so it ends at 100% even where
        // nothing was marked.
        EXPECT_EQ(form->Label9->text(), "100%");
    }
}

// Checks the row rules first on detailRowsValid alone, then in the window, where a refusal must
// leave marks, filter and flag as they were.
TEST_F(DetailFilterTest, InvalidRowsAreRefusedAndChangeNothing) {
    struct Case {
        QList<DetailRowText> rows;
        bool valid;
    };
    // A row is either wholly empty or complete, and at least one must be complete. Blanks around
    // the operator are ignored, but blanks in the value count as text: " " is a valid value, and "
    // " in an otherwise empty row makes that row incomplete.
    const Case cases[] = {
        {{}, false},
        {{{"", "", ""}, {"", "", ""}}, false},
        {{{S("Kulcsszó"), "=", "a"}}, true},
        {{{S("Kulcsszó"), " <> ", " "}}, true},  // blanks around the operator; a blank value
        {{{S("Kulcsszó"), "", "a"}}, false},     // no operator
        {{{S("Kulcsszó"), "=", ""}}, false},     // no value
        {{{"", "=", "a"}}, false},
        {{{"", "", "   "}}, false},  // blanks typed into an unused row
        {{{S("Kulcsszó"), "LIKE", "a%"}}, false},
        {{{S("kulcsszó"), "=", "a"}}, false},  // captions are matched with their letter case
        // A caption or an operator typed outside the lists, alone in its row.
        {{{S("Kulcsszó"), "=", "a"}, {"Valami", "", ""}}, false},
        {{{S("Kulcsszó"), "=", "a"}, {"", "LIKE", ""}}, false},
        {{{S("Kulcsszó"), "=", "a"}, {"", "", ""}, {S("Modell neve"), "<", "b"}}, true},
    };
    for (const Case& c : cases) {
        QVector<DetailRowText> rows(c.rows.begin(), c.rows.end());
        EXPECT_EQ(lx::browse::detailRowsValid(rows), c.valid)
            << (rows.isEmpty() ? std::string("-")
                               : rows.first().caption.toStdString() + "|" + rows.last().caption.toStdString());
    }

    open();
    // The first row would be valid alone; the stray caption in the second must stop the whole run,
    // not just be skipped.
    fillRows({{S("Kulcsszó"), "=", "a"}, {"Valami", "", ""}}, DetailJoin::All);
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Warning, S("Hibás a szűrési feltétel !!!"));
        lx::test::click(form->BitBtn2);
        EXPECT_EQ(msgs.shown().back().caption, "Figyelem:");
    }
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_FALSE(foto().filtered());
    EXPECT_EQ(data().state().OtherFilterOn, 0);
    // After a refusal the button stays enabled, so the rows can be corrected and run again.
    EXPECT_TRUE(form->BitBtn2->isEnabled());

    // A second run while the filter is set is refused; "Beállít" is enabled again on the next showing.
    reset();
    fillRows({{S("Kulcsszó"), "=", "a"}}, DetailJoin::All);
    lx::test::click(form->BitBtn2);
    form->close();
    form->show();
    EXPECT_TRUE(form->BitBtn2->isEnabled());
    EXPECT_TRUE(form->Label2->isVisible());
    // The showing enables the button but does not drop the filter: the count is still that of the
    // first run, Tó and Hegy for a.
    EXPECT_EQ(form->Label2->text(), "2");
    fillRows({{S("Kulcsszó"), "=", "b"}}, DetailJoin::All);
    lx::test::ScriptedMessages msgs;
    msgs.expect(S("Szűrési feltétel már be van állítva (előbb törölni kell) !!!"));
    lx::test::click(form->BitBtn2);
    // The marks are still those for a. Had the second run gone through, b would have given Tó and
    // Erdő.
    EXPECT_EQ(marked(), (QStringList{S("Tó"), "Hegy"}));
}

// Halves go to the even neighbour: 1 of 8 is 12.5 and becomes 12, 3 of 8 is 37.5 and becomes 38, 5
// of 8 is 62.5 and becomes 62. A total of zero gives 0% instead of a division.
TEST_F(DetailFilterTest, PercentagesAreRoundedHalfToEven) {
    QStringList eight, three;
    for (int i = 1; i <= 8; ++i) eight << lx::browse::percentText(i, 8);
    for (int i = 1; i <= 3; ++i) three << lx::browse::percentText(i, 3);
    EXPECT_EQ(eight, (QStringList{"12%", "25%", "38%", "50%", "62%", "75%", "88%", "100%"}));
    EXPECT_EQ(three, (QStringList{"33%", "67%", "100%"}));
    EXPECT_EQ(lx::browse::percentText(0, 0), "0%");

    // A run reports each photo in turn.
    ASSERT_TRUE(data().SwitchAlbum("0042", S("Nyár")));
    QStringList steps;
    // The callback gets the number of photos done, starting at 1 and ending at the total. Rét,
    // which has no detail rows, is counted too, hence four steps.
    lx::browse::runDetailFilter(data(), {{S("Kulcsszó"), "=", "a"}}, DetailJoin::All,
                                [&](qint64 done, qint64 total) { steps << lx::browse::percentText(done, total); });
    EXPECT_EQ(steps, (QStringList{"25%", "50%", "75%", "100%"}));
}

TEST_F(DetailFilterTest, MarksStayInTheFileUntilTheClearOrTheReset) {
    open();
    fillRows({{S("Kategória"), "=", "c"}}, DetailJoin::All);
    lx::test::click(form->BitBtn2);
    EXPECT_EQ(marked(), (QStringList{"Hegy", S("Erdő")}));
    // The clear button: marks, filter and flag go, the rows are emptied, the percentage stays.
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Warning, S("Beállított szűrési feltétel törölve !!!"));
        lx::test::click(form->SpeedButton1);
    }
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_FALSE(foto().filtered());
    EXPECT_TRUE(foto().filter().isEmpty());
    EXPECT_EQ(data().state().OtherFilterOn, 0);
    EXPECT_TRUE(form->captionCombo(0)->currentText().isEmpty());
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(form->Panel10->text().isEmpty());
    // Unlike "Alaphelyzet" below, the clear button leaves the percentage of the last run standing.
    EXPECT_EQ(form->Label9->text(), "100%");
    EXPECT_FALSE(form->Label1->isVisible());
    EXPECT_TRUE(form->BitBtn2->isEnabled());

    // "Alaphelyzet": the same without a message, the percentage back to 0%.
    fillRows({{S("Kategória"), "=", "a"}}, DetailJoin::Any);
    lx::test::click(form->BitBtn2);
    EXPECT_EQ(marked(), (QStringList{S("Tó"), "Hegy"}));
    lx::test::click(form->BitBtn3);
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_FALSE(foto().filtered());
    EXPECT_EQ(data().state().OtherFilterOn, 0);
    EXPECT_EQ(form->Label9->text(), "0%");
    // The run before used Any, so this shows that the join goes back to All as well.
    EXPECT_TRUE(form->RadioButton1->isChecked());

    // The clear button also removes a general filter; with no filter it says so.
    foto().setFilter("TIP = 'A'");
    // Only the table's filter is set here, while OtherFilterOn stays 0, so the clear button has to
    // look at the table and not just at the flag.
    foto().setFiltered(true);
    lx::test::ScriptedMessages msgs;
    // Two clicks, two messages in this order: the first click finds the general filter and removes
    // it, the second finds nothing left.
    msgs.expect(S("Beállított szűrési feltétel törölve !!!")).expect(S("Nincs beállított szűrési feltétel !!!"));
    lx::test::click(form->SpeedButton1);
    EXPECT_FALSE(foto().filtered());
    EXPECT_EQ(foto().recordCount(), 4);
    lx::test::click(form->SpeedButton1);
}

// Clears the same run once through ClearPhotoFilter and once through the window's button, then
// compares everything the two leave behind, including the photo the cursor stands on.
TEST_F(DetailFilterTest, TheMenuClearingAndTheWindowsClearLeaveTheSameState) {
    open();
    struct State {
        QStringList marks;
        QString filter;
        bool filtered;
        int otherFilterOn;
        QString current;
        // The defaulted comparison covers all members, so a member added later is compared without
        // further code.
        bool operator==(const State&) const = default;
    };
    const auto state = [&] {
        return State{fileValues("0042_Foto", "SZTMP"), foto().filter(), foto().filtered(), data().state().OtherFilterOn,
                     foto().fieldByName("CIM").asString()};
    };
    // Closing and showing enables BitBtn2 again. The clearing by ClearPhotoFilter does not go
    // through the window's own buttons, so the second run cannot count on them for that.
    const auto run = [&] {
        form->close();
        form->show();
        fillRows({{S("Kulcsszó"), "=", "b"}}, DetailJoin::All);
        lx::test::click(form->BitBtn2);
        ASSERT_EQ(marked(), (QStringList{S("Tó"), S("Erdő")}));
    };
    lx::test::ScriptedMessages msgs;
    msgs.expect(S("Beállított szűrési feltétel törölve !!!")).expect(S("Beállított szűrési feltétel törölve !!!"));
    run();
    EXPECT_TRUE(lx::data::ClearPhotoFilter(data()));  // "Szűrés" > "Egyéb adatok" > "Törlés"
    const State menu = state();
    run();
    lx::test::click(form->SpeedButton1);
    const State window = state();
    // Two equal states could both be wrong, so the marks are also held against the expected four
    // empty values.
    EXPECT_EQ(menu.marks, QStringList(4, QString()));
    EXPECT_TRUE(menu == window) << menu.current.toStdString() << " / " << window.current.toStdString();
}

// With no photos there is no step to report, so the percentage stays at 0%, yet the run finishes:
// filter and flag are set and the count is 0.
TEST_F(DetailFilterTest, TheEmptyAlbumEndsLikeARunThatMarkedNothing) {
    makeAlbum("0043", S("Üres"));
    ASSERT_TRUE(data().SwitchAlbum("0043", S("Üres")));
    auto& registry = lx::forms::WindowRegistry::instance();
    lx::browse::registerWindows(registry);
    form = qobject_cast<TForm141*>(registry.window("TForm141"));
    form->show();
    fillRows({{S("Kulcsszó"), "=", "a"}}, DetailJoin::Any);
    lx::test::click(form->BitBtn2);
    EXPECT_EQ(data().state().OtherFilterOn, 1);
    EXPECT_TRUE(foto().filtered());
    EXPECT_EQ(form->Label2->text(), "0");
    EXPECT_EQ(form->Label9->text(), "0%");
}

TEST_F(DetailFilterTest, AFailingRunEndsWithTheButtonTheCursorAndNoFilter) {
    open();
    // The keyword table's file goes away while the album is open: reading it fails.
    const QStringList kszo = QDir(dir).entryList({"0042_Foto_kszo.*"}, QDir::Files);
    // Guards the test itself: if the name pattern matched no file, nothing would be removed and
    // the run would not fail.
    ASSERT_FALSE(kszo.isEmpty());
    for (const QString& f : kszo) ASSERT_TRUE(QFile::remove(QDir(dir).filePath(f)));
    QStringList errors;
    // An exception from a button's handler arrives at this handler instead of leaving the click.
    // The previous handler is put back right after the click, so later errors are not swallowed
    // here.
    const auto previous =
        lx::setControlErrorHandler([&](QObject*, const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    fillRows({{S("Kulcsszó"), "<>", "zzz"}}, DetailJoin::All);
    lx::test::click(form->BitBtn2);
    lx::setControlErrorHandler(previous);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_FALSE(foto().filtered());
    EXPECT_TRUE(foto().filter().isEmpty());
    EXPECT_EQ(data().state().OtherFilterOn, 0);
    EXPECT_TRUE(form->BitBtn2->isEnabled());
    // Qt keeps override cursors on a stack, so a null result means that each one set during the
    // run was also taken off on the failing path.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The other detail tables follow the photo table again.
    foto().first();
    const QString title = foto().fieldByName("CIM").asString();
    lx::Table& kateg = *data().tbl_Foto_kateg;
    // Each category row still visible must belong to the current photo. If the link were not
    // restored, rows of other photos would show up here.
    for (kateg.first(); !kateg.eof(); kateg.next()) EXPECT_EQ(kateg.fieldByName("CIM").asString(), title);
}

// The exception comes from the progress callback at the last photo, when the marks for a are
// already written. They stay, but filter and flag are set only after the loop and so remain
// untouched. In the failing run above nothing had been marked before the error.
TEST_F(DetailFilterTest, MarksWrittenBeforeAFailureStay) {
    ASSERT_TRUE(data().SwitchAlbum("0042", S("Nyár")));
    struct Stop {};
    EXPECT_THROW(lx::browse::runDetailFilter(data(), {{S("Kulcsszó"), "=", "a"}}, DetailJoin::All,
                                             [](qint64 done, qint64 total) {
                                                 if (done == total) throw Stop{};
                                             }),
                 Stop);
    EXPECT_EQ(marked(), (QStringList{S("Tó"), "Hegy"}));
    EXPECT_FALSE(foto().filtered());
    EXPECT_TRUE(foto().filter().isEmpty());
    EXPECT_EQ(data().state().OtherFilterOn, 0);
}

TEST_F(DetailFilterTest, SwitchingTheAlbumClearsTheDetailFilter) {
    // The other album holds a mark left by an earlier run.
    makeAlbum("0043", S("Tél"),
              {{{"CIM", "Jég"}, {"FOTOAZ", "0000001"}, {"SZTMP", "X"}}, {{"CIM", "Hó"}, {"FOTOAZ", "0000002"}}});
    open();
    lx::catalog::registerWindows(lx::forms::WindowRegistry::instance());
    fillRows({{S("Kulcsszó"), "=", "a"}}, DetailJoin::All);
    lx::test::click(form->BitBtn2);
    ASSERT_EQ(data().state().OtherFilterOn, 1);
    form->close();

    // TForm51 chooses the album on which the album table stands, so the cursor goes to 0043 before
    // its button is clicked.
    ASSERT_TRUE(data().tbl_Album->locate("AZONOSITO", "0043"));
    auto* choose = lx::forms::WindowRegistry::instance().window("TForm51");
    ASSERT_NE(choose, nullptr);
    choose->show();
    lx::test::ScriptedMessages msgs;
    msgs.expect(S("Az album kiválasztása megtörtént !!!"));
    lx::test::click(choose->findChild<QPushButton*>("BitBtn2"));
    EXPECT_EQ(data().state().CurrentAlbumId, "0043");
    EXPECT_EQ(data().state().OtherFilterOn, 0);
    EXPECT_FALSE(foto().filtered());
    // Jég carries an old mark and Hó does not, so a filter left over from 0042 would show one
    // photo here instead of two.
    EXPECT_EQ(foto().recordCount(), 2);
    // The marks of the album left behind are removed too, not just the filter on the table.
    EXPECT_TRUE(marked("0042").isEmpty());
}

// The run equals the plain evaluation photo by photo: each row's condition set on its detail table
// while the photo table stands on the photo, the photo matching when a detail row stays visible.
TEST_F(DetailFilterTest, RandomRunsEqualAPlainPerPhotoEvaluation) {
    // With a fixed seed the data and the rows are the same on each run, so a trial number in a
    // failure message is enough to repeat it.
    std::mt19937 random(20261217);
    // Gives 0 to n - 1, so n must be above zero. The remainder yields the same numbers with any
    // standard library, which uniform_int_distribution does not promise.
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // Holds an accented letter, an upper-case B beside b, and a quote, so that both evaluations
    // must agree on comparison and on quoting.
    const QStringList words = {"a", "b", "c", S("á"), "B", "d'e", "e"};
    makeAlbum("0044", "Sok");
    QList<Row> photos, keywords, categories, models;
    // The title ties the detail rows to their photo, so each must be unique; the padded number
    // runs from 000 to 299.
    for (int i = 0; i < 300; ++i) {
        const QString title = QStringLiteral("Kép %1").arg(i, 3, 10, QLatin1Char('0'));
        photos << Row{{"CIM", title}, {"FOTOAZ", QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'))}};
        // The start value is drawn once per photo, giving 0 to 3 keywords. Photos without rows and
        // repeated values both occur, and the evaluation must handle them.
        for (int k = pick(4); k > 0; --k) keywords << Row{{"CIM", title}, {"KSZO", words[pick(words.size())]}};
        for (int k = pick(3); k > 0; --k) categories << Row{{"CIM", title}, {"KAT", words[pick(words.size())]}};
        for (int k = pick(2); k > 0; --k) models << Row{{"CIM", title}, {"MODELL", words[pick(words.size())]}};
    }
    addRows("0044_Foto", photos);
    addRows("0044_Foto_kszo", keywords);
    addRows("0044_Foto_kateg", categories);
    addRows("0044_Foto_modell", models);
    ASSERT_TRUE(data().SwitchAlbum("0044", "Sok"));
    // Three parallel lists, read with one index: Kategória is at 1, which leads to tbl_Foto_kateg
    // and its field KAT. Their order must stay the same.
    const QStringList captions = {S("Kulcsszó"), S("Kategória"), S("Modell neve")};
    const QStringList tables = {"tbl_Foto_kszo", "tbl_Foto_kateg", "tbl_Foto_modell"};
    const QStringList fields = {"KSZO", "KAT", "MODELL"};
    const QStringList& ops = lx::browse::detailFilterOperators();

    for (int trial = 0; trial < 24; ++trial) {
        QVector<DetailRowText> rows;
        // One to three rows, which may name the same table more than once. Braces fix the order of
        // the three draws from left to right, so the seed gives the same rows everywhere.
        for (int r = 1 + pick(3); r > 0; --r)
            rows.push_back({captions[pick(3)], ops[pick(ops.size())], words[pick(words.size())]});
        const DetailJoin join = trial % 2 ? DetailJoin::Any : DetailJoin::All;
        lx::browse::runDetailFilter(data(), rows, join);
        // Taken before the filter is removed. The plain evaluation below then needs the whole
        // album visible, not just the marked photos.
        const QStringList got = marked("0044");

        lx::data::RemovePhotoFilter(data());
        QStringList expected;
        lx::Table& f = foto();
        // Moving the photo table also moves the linked detail tables, so each detail table shows
        // only the rows of the current photo.
        for (f.first(); !f.eof(); f.next()) {
            int used = 0, hits = 0;
            for (const DetailRowText& row : rows) {
                ++used;
                const int i = captions.indexOf(row.caption);
                lx::Table& detail = *data().table(tables[i]);
                // The row is already counted as used, so a photo without detail rows fails it
                // under All, even for "<>": used is 1, hits is 0.
                if (detail.isEmpty()) continue;
                QString value = row.value;
                // Inside a quoted literal a quote is written twice: d'e becomes 'd''e'.
                value.replace("'", "''");
                detail.setFilter(fields[i] + " " + row.op + " '" + value + "'");
                detail.setFiltered(true);
                if (!detail.isEmpty()) ++hits;
                // The next row may use the same table, and the emptiness check above would
                // otherwise see the old filter and take a photo with rows for one without.
                detail.setFilter(QString());
                detail.setFiltered(false);
            }
            // With two rows and one hit, All leaves the photo out and Any takes it.
            if (join == DetailJoin::All ? used == hits : hits > 0) expected << f.fieldByName("CIM").asString();
        }
        // The file order and the order of the open table need not be the same, so both lists are
        // sorted and compared as sets of titles.
        std::sort(expected.begin(), expected.end());
        QStringList sortedGot = got;
        std::sort(sortedGot.begin(), sortedGot.end());
        EXPECT_EQ(sortedGot, expected) << "trial " << trial << " rows " << rows.size();
    }
}

using DetailFilterScreenshot = lx::test::ScreenshotRun<DetailFilterTest>;

// Saves pictures of both filter windows filled with sample content. No filter is run: percentage,
// bar and count are put into the widgets directly, which is why 17 can stand beside an album of
// four photos.
TEST_F(DetailFilterScreenshot, BothFilterWindows) {
    open();
    const QString out = lx::test::screenshotFolder();
    fillRows({{S("Kulcsszó"), "=", "tenger"},
              {S("H. világítási eszköz"), "<>", S("Stúdióvaku")},
              {S("Szerkesztési művelet"), "=", S("Élesítés")}},
             DetailJoin::Any);
    form->BitBtn1->setFocus();
    form->Label9->setText("62%");
    form->ProgressBar1->setRange(0, 8);
    // 5 of 8 is 62.5, which fits the 62% written into the label above.
    form->ProgressBar1->setValue(5);
    form->Label2->setText("17");
    form->Label1->show();
    form->Label2->show();
    // Lets pending layout and paint events run first, so the picture shows the labels just made
    // visible.
    QApplication::processEvents();
    form->grab().save(QDir(out).filePath("TForm141.png"));

    auto* general = qobject_cast<TForm140*>(lx::forms::WindowRegistry::instance().window("TForm140"));
    general->show();
    general->fieldCombo(0)->setEditText(S("Készítés dátuma és idelye"));
    general->operatorCombo(0)->setEditText(">=");
    general->valueEdit(0)->setText("2024.05.01");
    general->connectiveCombo(0)->setEditText("And");
    general->fieldCombo(1)->setEditText(S("Osztályzat"));
    general->operatorCombo(1)->setEditText(">=");
    general->valueEdit(1)->setText("7");
    // The texts above are set by code and not typed, so the expression is built by an explicit
    // call before the picture is taken.
    general->BuildFilterExpression();
    QApplication::processEvents();
    general->grab().save(QDir(out).filePath("TForm140.png"));
}

}  // namespace
