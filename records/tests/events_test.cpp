/*
 * Checks the rule for event start and end times, then drives the windows that add, modify, rename
 * and delete event records. A test usually seeds rows with addRows, gets a window by name through
 * the fixture, shows it, and works its widgets by key presses, setters and clicks. Message boxes
 * and modal dialogs are answered by scripts that must be set up before the click that raises them.
 * The windows and the tests share the tables of data(), so the filter, index or current record a
 * test sets decides what a window sees. Results are read back from those tables or through
 * fileValues.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "catalog/windows.h"
#include "common/hufmt.h"
#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/maskedit.h"
#include "records/events.h"
#include "records/eventwindows.h"
#include "records/windows.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::test::ScriptedMessages;

using lx::test::S;

// The time check on the texts the masked entries give (unfilled positions read as blanks).
TEST(EventTimes, BothUntouchedOrBothCompleteAreAccepted) {
    // The cases agree with a length test on trimmed text. "10:  " shrinks to three characters and
    // fails, while "1 :30" keeps all five because its blank is inside. Two untouched entries pass
    // as a pair, but one beside a complete time does not.
    struct Case {
        const char* start;
        const char* end;
        bool accepted;
    } cases[] = {
        {"  :  ", "  :  ", true},   // both untouched
        {"10:30", "  :  ", false},  // start only
        {"10:  ", "  :  ", false},  // hour only
        {"10:  ", "11:  ", false},  // hours only on both
        {"99:99", "00:00", true},   // no range check
        {"1 :30", "12:00", true},   // inner blank: first and last positions filled
        {"  :30", "12:00", false},  // leading blank leaves four characters
        {"10:30", "11:4 ", false},  // last position unfilled
    };
    for (const Case& c : cases)
        EXPECT_EQ(lx::records::EventTimesAccepted(S(c.start), S(c.end)), c.accepted) << c.start << "|" << c.end;
}

// Gives each test windows from the process-wide registry on top of the catalog fixture's data. The
// registry is reset before the base teardown, so it is emptied while the base fixture is still set
// up.
class EventTest : public lx::test::CatalogTest {
protected:
    void TearDown() override {
        lx::forms::WindowRegistry::instance().reset();
        CatalogTest::TearDown();
    }
    template <class W>
    W* window(const char* name) {
        // The data module is requested before any window is registered or made. Registration runs
        // again on every call, so it has to tolerate repetition: the caption test comes through
        // here four times.
        data();
        lx::records::registerWindows(lx::forms::WindowRegistry::instance());
        lx::catalog::registerWindows(lx::forms::WindowRegistry::instance());
        // The cast also gives null when the name belongs to a window of another class. EXPECT is
        // used because a fatal assertion cannot stand in a function that returns a value, so after
        // a failure the null pointer still reaches the caller.
        auto* w = qobject_cast<W*>(lx::forms::WindowRegistry::instance().window(QString::fromLatin1(name)));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void showActive(QWidget* w) {
        w->show();
        QApplication::setActiveWindow(w);
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Fills a masked entry from its first position, one key per character. A blank becomes a Right
    // key, which leaves that position unfilled: "0 :00" is typed as 0, Right, 0, 0.
    static void typeTime(lx::MaskEdit* m, const QString& text) {
        m->clear();
        QTest::keyClick(m, Qt::Key_Home);
        for (QChar c : text) {
            if (c == u':') continue;  // the mask steps over its colon
            if (c == u' ')
                QTest::keyClick(m, Qt::Key_Right);
            else
                QTest::keyClicks(m, QString(c));
        }
    }
};

TEST_F(EventTest, WindowsOpenByNameWithTheirCaptions) {
    const struct {
        const char* name;
        const char* caption;
    } windows[] = {{"TForm11", "Esemény adatok felvétele:"},
                   {"TForm13", "Esemény adatok módosítása:"},
                   {"TForm14", "Esemény megnevezésének módosítása:"},
                   {"TForm15", "Esemény adatok törlése:"}};
    for (const auto& w : windows) {
        // Asking for plain QWidget lets one loop serve four different window classes.
        QWidget* made = window<QWidget>(w.name);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->windowTitle(), S(w.caption));
        EXPECT_EQ(made->objectName(), QString::fromLatin1(w.name));
    }
}

TEST_F(EventTest, AddStoresTrimmedNameTimesAsTypedAndRefusesDuplicatesAndBadTimes) {
    addRows(QStringLiteral("T_Esem_tip"), {{{"ESEMTIP", "Esküvő"}}, {{"ESEMTIP", "Kirándulás"}}});
    addRows(QStringLiteral("T_Esem"), {{{"MEGNEV", "Balaton"}}});
    auto* w = window<lx::records::TForm11>("TForm11");
    showActive(w);
    // The label shows the number of event records: 1 for the seeded row, and 2 once the first
    // store succeeds.
    EXPECT_EQ(w->Label2->text(), QStringLiteral("1"));
    EXPECT_EQ(w->DateTimePicker1->date(), QDate::currentDate());

    // Empty name.
    {
        // The script lives in its own block, so its expectation covers this one click and is gone
        // before the next step.
        ScriptedMessages boxes;
        boxes.expect(S("Az esemény megnevezésének megadása kötelező !!!"));
        w->BitBtn2->click();
    }
    // A leading blank does not make a new name.
    w->Edit1->setText(QStringLiteral(" Balaton"));
    {
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, S("Már szerepel ilyen megnevezésű esemény az adatbázisban !!!"));
        w->BitBtn2->click();
    }
    EXPECT_EQ(w->Edit1->text(), QStringLiteral(" Balaton"));  // entries stay as typed
    // Start only: refused before the name is looked at.
    w->Edit1->setText(QStringLiteral("  Tokaj "));
    typeTime(w->MaskEdit1, QStringLiteral("10:30"));
    {
        ScriptedMessages boxes;
        boxes.expect(S("Az időpontok helyes formátuma -> oo:pp !!!"));
        w->BitBtn2->click();
    }
    // None of the three refusals so far has written a record.
    EXPECT_EQ(fileValues(QStringLiteral("T_Esem"), QStringLiteral("MEGNEV")), QStringList{QStringLiteral("Balaton")});

    // Both complete, out of range and with an inner blank: stored as typed.
    typeTime(w->MaskEdit1, QStringLiteral("99:99"));
    typeTime(w->MaskEdit2, QStringLiteral("0 :00"));
    w->ComboBox1->setKeyValue(S("Kirándulás"));
    w->DateTimePicker1->setDate(QDate(2024, 3, 9));
    w->Memo1->setPlainText(QStringLiteral("a\nb"));
    // Calling store() directly gives the test its result, which a click would not. On success it
    // also empties the name and the type, ready for the next event.
    ASSERT_TRUE(w->store());
    EXPECT_EQ(w->Label2->text(), QStringLiteral("2"));
    EXPECT_TRUE(w->Edit1->text().isEmpty());
    EXPECT_EQ(w->ComboBox1->keyValue(), QString());
    // Both untouched, no type.
    w->Edit1->setText(QStringLiteral("Zirc"));
    // No time or date is entered for this second event. Its blank times and today's date, checked
    // below, show that the first store also reset the time entries and the date picker, which held
    // 2024.03.09.
    ASSERT_TRUE(w->store());

    lx::Table& t = *data().tbl_T_Esem;
    // The name was entered as "  Tokaj ", so finding it under "Tokaj" shows that adding trims both
    // ends.
    ASSERT_TRUE(t.locate(QStringLiteral("MEGNEV"), QStringLiteral("Tokaj")));
    EXPECT_EQ(t.fieldByName(QStringLiteral("TIMETOL")).asString(), QStringLiteral("99:99"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("TIMEIG")).asString(), QStringLiteral("0 :00"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("TIP")).asString(), S("Kirándulás"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("DAT")).asString(), QStringLiteral("2024.03.09"));
    // Line breaks are stored as CR LF, and the last line gets one too, although the memo text had
    // none there.
    EXPECT_EQ(t.fieldByName(QStringLiteral("LEIR")).asString(), QStringLiteral("a\r\nb\r\n"));
    ASSERT_TRUE(t.locate(QStringLiteral("MEGNEV"), QStringLiteral("Zirc")));
    EXPECT_EQ(t.fieldByName(QStringLiteral("TIP")).asString(), QString());
    EXPECT_EQ(t.fieldByName(QStringLiteral("DAT")).asString(), lx::huDate(QDate::currentDate()));
    // Blanks around the colon (a text field gives back its trailing blanks trimmed).
    EXPECT_EQ(t.fieldByName(QStringLiteral("TIMETOL")).asString().trimmed(), QStringLiteral(":"));
    // The trimmed comparison above would also pass for a bare colon; this one shows that the two
    // leading blanks were kept.
    EXPECT_TRUE(t.fieldByName(QStringLiteral("TIMETOL")).asString().startsWith(QStringLiteral("  :")));
    w->close();
}

// The type chooser lists the event types as they stand after the type window closes.
TEST_F(EventTest, TypeChooserIsReadAgainAfterTheTypeWindow) {
    addRows(QStringLiteral("T_Esem_tip"), {{{"ESEMTIP", "Esküvő"}}});
    auto* w = window<lx::records::TForm11>("TForm11");
    showActive(w);
    // Opening the list once beforehand makes the chooser load it without the new type. The hit
    // after the type window can then come only from a second read.
    w->ComboBox1->showPopup();
    w->ComboBox1->hidePopup();
    EXPECT_EQ(w->ComboBox1->findText(QStringLiteral("Tánc")), -1);
    lx::test::ScriptedModals modals;
    // Runs while the type window is open, adding a type as a user would there.
    modals.then([&](QDialog*) {
        lx::Table& types = *data().tbl_T_Esem_tip;
        types.append();
        types.fieldByName(QStringLiteral("ESEMTIP")).setAsString(QStringLiteral("Tánc"));
        EXPECT_TRUE(types.post());
        return 0;
    });
    w->SpeedButton1->click();
    w->ComboBox1->showPopup();
    w->ComboBox1->hidePopup();
    EXPECT_NE(w->ComboBox1->findText(QStringLiteral("Tánc")), -1);
    w->close();
}

TEST_F(EventTest, AddProbesEveryRecordWhateverTheFilter) {
    addRows(QStringLiteral("T_Esem"), {{{"MEGNEV", "Balaton"}}, {{"MEGNEV", "Zirc"}}});
    lx::Table& t = *data().tbl_T_Esem;
    // The filter hides Balaton and leaves only Zirc in view, yet adding Balaton must still be
    // refused as a duplicate.
    t.setFilter(QStringLiteral("MEGNEV = 'Zirc'"));
    t.setFiltered(true);
    auto* w = window<lx::records::TForm11>("TForm11");
    showActive(w);
    w->Edit1->setText(QStringLiteral("Balaton"));
    {
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, S("Már szerepel ilyen megnevezésű esemény"));
        w->BitBtn2->click();
    }
    EXPECT_EQ(fileValues(QStringLiteral("T_Esem"), QStringLiteral("MEGNEV")).size(), 2);
    w->close();
}

TEST_F(EventTest, RenameRefusesItsOwnNameAndStoresTheNameAsTyped) {
    addRows(QStringLiteral("T_Esem"), {{{"MEGNEV", "Balaton"}}, {{"MEGNEV", "Zirc"}}});
    lx::Table& t = *data().tbl_T_Esem;
    t.setIndexName(QStringLiteral("MEGNEV"));
    // The rename window works on the table's current record, so the position is set before it
    // opens.
    ASSERT_TRUE(t.locate(QStringLiteral("MEGNEV"), QStringLiteral("Zirc")));
    auto* w = window<lx::records::TForm14>("TForm14");
    showActive(w);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("Zirc"));
    EXPECT_EQ(w->Label1->text(), S("Esemény megnevezése"));
    {
        // Saving the unchanged name is refused because the record's own name counts as a
        // duplicate.
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, S("Már szerepel ilyen megnevezésű esemény az adatállományban !!!"));
        w->BitBtn2->click();
    }
    w->Edit1->setText(QStringLiteral("Balaton"));
    {
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, S("Már szerepel ilyen megnevezésű esemény az adatállományban !!!"));
        w->BitBtn2->click();
    }
    EXPECT_EQ(t.fieldByName(QStringLiteral("MEGNEV")).asString(), QStringLiteral("Zirc"));
    w->Edit1->setText(QStringLiteral("   "));
    {
        ScriptedMessages boxes;
        boxes.expect(S("Esemény megnevezésének megadása kötelező !!!"));
        w->BitBtn2->click();
    }
    // A leading blank is stored.
    w->Edit1->setText(QStringLiteral(" Balaton"));
    w->BitBtn2->click();
    // Unlike adding, renaming does not trim, so " Balaton" counts as different from "Balaton". It
    // takes the place of Zirc, the second record.
    EXPECT_EQ(fileValues(QStringLiteral("T_Esem"), QStringLiteral("MEGNEV")),
              (QStringList{QStringLiteral("Balaton"), QStringLiteral(" Balaton")}));
    w->close();
}

TEST_F(EventTest, ModifyGuardsEditsAndDeleteAsksTheDataModule) {
    addRows(QStringLiteral("T_Esem"), {{{"MEGNEV", "Balaton"}, {"TIMETOL", "10:00"}}, {{"MEGNEV", "Zirc"}}});
    lx::Table& t = *data().tbl_T_Esem;
    t.setIndexName(QStringLiteral("MEGNEV"));
    // With the name index active, the first record is Balaton, which both windows below then show.
    t.first();
    auto* m = window<lx::records::TForm13>("TForm13");
    showActive(m);
    EXPECT_EQ(m->Label2->text(), QStringLiteral("2"));
    EXPECT_TRUE(m->DBEdit1->isReadOnly());
    EXPECT_EQ(m->DBEdit3->text(), QStringLiteral("10:00"));
    m->DBEdit3->setFocus();
    // One typed character is enough to put the table into edit state. Closing is then refused with
    // a message until the edit is cancelled.
    QTest::keyClicks(m->DBEdit3, QStringLiteral("1"));
    ASSERT_TRUE(t.editing());
    {
        ScriptedMessages boxes;
        boxes.expect(S("Az adatrekord szerkesztés alatt áll"));
        m->close();
    }
    EXPECT_TRUE(m->isVisible());
    t.cancel();
    m->close();
    EXPECT_FALSE(m->isVisible());

    auto* d = window<lx::records::TForm15>("TForm15");
    showActive(d);
    EXPECT_EQ(d->Label2->text(), QStringLiteral("2"));
    EXPECT_EQ(d->DBEdit1->text(), QStringLiteral("Balaton"));
    d->close();
}

// The modify window's buttons open nothing while the table is empty. With a record the type button
// opens the type window and the type list shows the types as they stand after it closes; the other
// button opens the rename.
TEST_F(EventTest, ModifyButtonsOpenNothingOnAnEmptyTableAndTheTypeListIsReadAgain) {
    auto* m = window<lx::records::TForm13>("TForm13");
    showActive(m);
    EXPECT_TRUE(m->locked());
    EXPECT_FALSE(m->SpeedButton1->isEnabled());
    EXPECT_FALSE(m->SpeedButton2->isEnabled());
    {
        // The handlers are called directly because a disabled button ignores clicks. The script is
        // empty, as no dialog may open.
        lx::test::ScriptedModals none;
        m->SpeedButton1Click();
        m->SpeedButton2Click();
    }
    m->close();

    addRows(QStringLiteral("T_Esem"), {{{"MEGNEV", "Balaton"}, {"TIP", "Esküvő"}}});
    addRows(QStringLiteral("T_Esem_tip"), {{{"ESEMTIP", "Esküvő"}}});
    data().tbl_T_Esem->first();
    // The same window object is shown again after the rows were added, so the lock and the buttons
    // must be worked out anew on each showing.
    showActive(m);
    EXPECT_FALSE(m->locked());
    EXPECT_TRUE(m->SpeedButton1->isEnabled());
    EXPECT_EQ(m->DBLookupComboBox1->keyValue(), S("Esküvő"));
    m->DBLookupComboBox1->showPopup();
    m->DBLookupComboBox1->hidePopup();
    EXPECT_EQ(m->DBLookupComboBox1->findText(QStringLiteral("Tánc")), -1);
    QStringList opened;
    {
        lx::test::ScriptedModals modals;
        // The scripts are used in order, the first for the type button and the second for the
        // rename button. Each notes the name of the dialog it met.
        modals
            .then([&](QDialog* d) {
                opened << d->objectName();
                lx::Table& types = *data().tbl_T_Esem_tip;
                types.append();
                types.fieldByName(QStringLiteral("ESEMTIP")).setAsString(QStringLiteral("Tánc"));
                EXPECT_TRUE(types.post());
                return 0;
            })
            .then([&](QDialog* d) {
                opened << d->objectName();
                return 0;
            });
        m->SpeedButton1->click();
        m->SpeedButton2->click();
    }
    EXPECT_EQ(opened, (QStringList{QStringLiteral("TForm12"), QStringLiteral("TForm14")}));
    m->DBLookupComboBox1->showPopup();
    m->DBLookupComboBox1->hidePopup();
    EXPECT_NE(m->DBLookupComboBox1->findText(QStringLiteral("Tánc")), -1);
    // Reading the types again must not lose the type already chosen for the record.
    EXPECT_EQ(m->DBLookupComboBox1->keyValue(), S("Esküvő"));
    m->close();
}

}  // namespace
