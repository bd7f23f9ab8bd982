/*
 * Tests the diary windows, from the plain checks on an entry up to whole sessions in which modal
 * windows are worked by clicks and keys. A session test queues one handler per expected dialog in
 * ScriptedModals and then opens the first window; a click that opens another window runs the next
 * handler before it returns. Expected message boxes are queued too, ahead of the clicks that raise
 * them. Results are read from the widgets, from the current record of the shared tbl_Hinaplo, and
 * from the values stored in the table. Tests that set a filter before such a session also check
 * that it is back afterwards.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "common/hufmt.h"
#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/dbgrid.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dataset/maskedit.h"
#include "platform/dbase/filterexpr.h"
#include "records/diary.h"
#include "records/diaryperiods.h"
#include "records/diarywindows.h"
#include "records/windows.h"
#include "reports/fillreports.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::test::click;
using lx::test::type;
using lx::test::typeInto;

using lx::records::diaryEntryProblem;
using lx::records::TForm142;
using lx::records::TForm143;
using lx::records::TForm144;
using lx::records::TForm145;
using lx::records::TForm146;
using lx::records::TForm147;
using lx::records::TForm148;
namespace dm = lx::records::diarymsg;

// An expected QString() means the entry is accepted. A wholly blank mask, "  :  ", asks for a
// time, while a mask with some digits but a blank position, such as "09:3 ", is a format error.
// Text made only of spaces counts as missing.
TEST(DiaryEntryCheck, TimeThenTextAreCheckedInOrder) {
    struct Case {
        const char* time;
        const char* text;
        QString problem;
    } cases[] = {
        {"  :  ", "Fogorvos", dm::kTimeRequired}, {"  :  ", "", dm::kTimeRequired},  // the time is checked first
        {"9 :30", "Fogorvos", dm::kTimeFormat},                                      // one position left blank
        {"09:3 ", "Fogorvos", dm::kTimeFormat},   {" 9:30", "Fogorvos", dm::kTimeFormat},
        {"09:30", "   ", dm::kTextRequired},      {"09:30", "", dm::kTextRequired},
        {"25:99", "Fogorvos", QString()},  // the digits are taken whatever their value
        {"09:30", " Fogorvos ", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(diaryEntryProblem(QString::fromUtf8(c.time), QString::fromUtf8(c.text)), c.problem)
            << "'" << c.time << "' '" << c.text << "'";
}

// Month and day are padded to two digits, so 5 January 2026 becomes "2026.01.05" and the texts
// sort in date order. The name-day key drops the year and its dot, so one name-day row serves that
// day in every year.
TEST(DiaryEntryCheck, DayTextAndNameDayKeyComeFromTheCalendarDate) {
    EXPECT_EQ(lx::records::diaryDay(QDate(2024, 2, 29)), QStringLiteral("2024.02.29"));
    EXPECT_EQ(lx::records::diaryDay(QDate(2026, 1, 5)), QStringLiteral("2026.01.05"));
    EXPECT_EQ(lx::records::nameDayKey(QStringLiteral("2026.12.31")), QStringLiteral("12.31"));
}

// The diary windows driven as a user drives them: each modal window is shown, worked with clicks and
// keys and closed by its "Befejezés" button.
class DiaryWindowsTest : public lx::test::CatalogTest {
protected:
    // Fetches the data module first and then registers the diary windows, so that they can be
    // opened by class name. Tests that need rows add them before calling this.
    lx::data::TDataModule2& module() {
        auto& d = data();
        lx::records::registerWindows(lx::forms::WindowRegistry::instance());
        return d;
    }
    // Chooses a day in the maintenance calendar with a click.
    static void chooseDay(TForm142* w, const QDate& day) {
        // QCalendarWidget does not emit clicked when the date is set from code, so the signal is
        // sent by hand. The date is set first, so that a slot reading selectedDate sees the new
        // day.
        w->MonthCalendar1->setSelectedDate(day);
        emit w->MonthCalendar1->clicked(day);
    }
    static int rows(lx::DBGrid* grid) { return grid->model()->rowCount(); }
    // Only digits are typed; the mask supplies the colon. The cursor goes to position 0 because a
    // masked field keeps its blank positions, and typing elsewhere would fill the wrong ones:
    // "0930" gives "09:30", while "9" leaves three positions blank.
    static void typeTime(lx::MaskEdit* e, const QString& digits) {
        e->clear();
        e->setFocus();
        e->setCursorPosition(0);
        QTest::keyClicks(e, digits);
    }
    // Reads the current record of the shared table, so it tells which row the open window has made
    // current.
    QString field(const char* name) { return data().tbl_Hinaplo->fieldByName(QString::fromLatin1(name)).asString(); }
};

TEST_F(DiaryWindowsTest, MaintenanceShowsTheDaysEntriesAndNameDayAndGivesTheFiltersBack) {
    // Today's 10:00 row is added before the 08:00 one, so finding Bank first proves ordering by
    // time and not by insertion.
    const QString today = lx::huDate(QDate::currentDate());
    addRows(QStringLiteral("Hinaplo"), {{{"DAT", today}, {"TIME", "10:00"}, {"SZOV", "Posta"}},
                                        {{"DAT", today}, {"TIME", "08:00"}, {"SZOV", "Bank"}, {"LEIR", "számla\r\n"}},
                                        {{"DAT", "2026.12.08"}, {"TIME", "12:00"}, {"SZOV", "Ebéd"}},
                                        {{"DAT", "2024.02.29"}, {"TIME", "12:00"}, {"SZOV", "Szökőnap"}}});
    auto& d = module();
    // One table has its filter on and the other has it off, so the checks at the end cover both
    // the filter text and the flag. The Posta filter would also hide Bank if the window did not
    // put its own in place.
    d.tbl_Hinaplo->setFilter(QStringLiteral("SZOV='Posta'"));
    d.tbl_Hinaplo->setFiltered(true);
    d.tbl_Nevnap->setFilter(QStringLiteral("DAT='01.01'"));
    d.tbl_Nevnap->setFiltered(false);

    lx::test::ScriptedModals modals;
    modals.then([&](QDialog* dlg) {
        auto* w = qobject_cast<TForm142*>(dlg);
        // The ASSERT macros need a function returning void, and this handler returns the dialog
        // result. So the check is an EXPECT, followed by an explicit return before the pointer is
        // used.
        EXPECT_NE(w, nullptr);
        if (!w) return 0;
        w->show();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Határidő napló karbantartás:"));
        // Today, with its two entries in time order, whatever filter was on before.
        EXPECT_EQ(w->Label2->text(), today);
        EXPECT_EQ(rows(w->DBGrid1), 2);
        EXPECT_EQ(field("SZOV"), QStringLiteral("Bank"));
        // The stored CR LF appears in the widget as a single newline, and the closing line break
        // is kept.
        EXPECT_EQ(w->DBMemo1->toPlainText(), QStringLiteral("számla\n"));
        // The name depends on the day the test runs, so only its presence is checked. The fixed
        // dates below check real names.
        EXPECT_NE(w->Label4->text(), QString());

        chooseDay(w, QDate(2026, 12, 8));
        EXPECT_EQ(w->Label2->text(), QStringLiteral("2026.12.08"));
        EXPECT_EQ(w->Label4->text(), QStringLiteral("Mária"));
        EXPECT_EQ(rows(w->DBGrid1), 1);
        EXPECT_EQ(field("SZOV"), QStringLiteral("Ebéd"));
        // The first and the last day of a month, and a day without a name-day row.
        chooseDay(w, QDate(2026, 3, 1));
        EXPECT_EQ(w->Label4->text(), QStringLiteral("Albin"));
        EXPECT_EQ(rows(w->DBGrid1), 0);
        chooseDay(w, QDate(2026, 2, 28));
        EXPECT_EQ(w->Label4->text(), QStringLiteral("Elemér"));
        chooseDay(w, QDate(2024, 2, 29));
        // Both labels fall back to the same text, yet the entry stored for 29 February is still
        // listed: a missing name-day row does not affect the diary rows.
        EXPECT_EQ(w->Label4->text(), QStringLiteral("Nem ismert"));
        EXPECT_EQ(w->Label6->text(), QStringLiteral("Nem ismert"));
        EXPECT_EQ(rows(w->DBGrid1), 1);
        // Moving in the calendar by keys takes the day when the focus leaves it.
        QApplication::setActiveWindow(w);
        // Focus changes are delivered only in an active window, and the steps below depend on the
        // calendar losing the focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        w->MonthCalendar1->setFocus();
        // The calendar hands its focus to an inner view, so the key goes to whichever widget
        // really holds it. Right moves from 29 February to 1 March 2024, but the label keeps the
        // old day until the grid takes the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        EXPECT_EQ(w->Label2->text(), QStringLiteral("2024.02.29"));
        w->DBGrid1->setFocus();
        EXPECT_EQ(w->Label2->text(), QStringLiteral("2024.03.01"));
        EXPECT_EQ(w->Label4->text(), QStringLiteral("Albin"));
        EXPECT_EQ(rows(w->DBGrid1), 0);
        click(w->BitBtn4);
        EXPECT_FALSE(w->isVisible());
        return w->result();
    });
    exec(QStringLiteral("TForm142"));
    EXPECT_EQ(d.tbl_Hinaplo->filter(), QStringLiteral("SZOV='Posta'"));
    EXPECT_TRUE(d.tbl_Hinaplo->filtered());
    EXPECT_EQ(d.tbl_Nevnap->filter(), QStringLiteral("DAT='01.01'"));
    EXPECT_FALSE(d.tbl_Nevnap->filtered());
}

// Five handlers are queued in opening order: TForm142, TForm146, TForm147 and TForm148 twice. The
// first one runs through the whole test, and the others run inside its add, modify and delete
// clicks. All of them share one queue of expected boxes, so a changed step order here also changes
// which box is due next.
TEST_F(DiaryWindowsTest, EntriesAreAddedModifiedMarkedDoneAndDeletedWithTheirMessages) {
    auto& d = module();
    const QDate day(2026, 3, 1);
    lx::test::ScriptedMessages boxes;
    lx::test::ScriptedModals modals;
    TForm142* w = nullptr;

    modals.then([&](QDialog* dlg) {
        w = qobject_cast<TForm142*>(dlg);
        w->show();
        chooseDay(w, day);
        // An empty day refuses modify, delete and done.
        boxes.expect(lx::MsgKind::Warning, dm::kNoEntry)
            .expect(lx::MsgKind::Warning, dm::kNoEntry)
            .expect(lx::MsgKind::Warning, dm::kNoEntry);
        click(w->BitBtn2);
        click(w->BitBtn3);
        click(w->BitBtn5);

        click(w->BitBtn1);  // add: the window below
        EXPECT_EQ(rows(w->DBGrid1), 2);
        EXPECT_EQ(field("SZOV"), QStringLiteral("Posta"));  // the entry stored last
        // 09:30 comes before 25:99; a click on the first row chooses it.
        QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {},
                          w->DBGrid1->visualRect(w->DBGrid1->model()->index(0, 1)).center());
        EXPECT_EQ(field("SZOV"), QStringLiteral("Fogorvos"));

        // The flag written here is checked as "True" in the TForm147 handler, after that window
        // has saved its own changes.
        boxes.expect(lx::MsgKind::Information, dm::kMarkedDone);
        click(w->BitBtn5);
        // Marking done is no toggle: a second click on the same entry only warns and leaves the
        // flag set.
        boxes.expect(lx::MsgKind::Warning, dm::kAlreadyDone);
        click(w->BitBtn5);

        // The modified time, 10:15, still sorts before 25:99, so this entry is the first one
        // deleted and Posta the second. The two TForm148 handlers are queued in that order.
        click(w->BitBtn2);  // modify
        click(w->BitBtn3);  // delete the first entry
        click(w->BitBtn3);  // and the second
        EXPECT_EQ(rows(w->DBGrid1), 0);
        // Deleting the last entry has to bring back the refusals of an empty day.
        boxes.expect(lx::MsgKind::Warning, dm::kNoEntry).expect(lx::MsgKind::Warning, dm::kNoEntry);
        click(w->BitBtn2);
        click(w->BitBtn5);
        click(w->BitBtn4);
        return 0;
    });
    modals.then([&](QDialog* dlg) {
        auto* a = qobject_cast<TForm146*>(dlg);
        a->show();
        QApplication::setActiveWindow(a);
        // The check after Return asks for the application's focus widget, which is only set while
        // the window is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(a));
        EXPECT_EQ(a->Edit1->text(), QStringLiteral("2026.03.01"));
        EXPECT_TRUE(a->Edit1->isReadOnly());
        EXPECT_EQ(a->MaskEdit1->text(), QStringLiteral("  :  "));
        // Saving is tried on each incomplete state in turn: no time, one digit, then a full time
        // without text. A refusal keeps the window open and what was typed, so 09:30 need not be
        // entered again before the save that succeeds.
        boxes.expect(lx::MsgKind::Warning, dm::kTimeRequired);
        click(a->BitBtn2);
        typeTime(a->MaskEdit1, QStringLiteral("9"));
        boxes.expect(lx::MsgKind::Warning, dm::kTimeFormat);
        click(a->BitBtn2);
        typeTime(a->MaskEdit1, QStringLiteral("0930"));
        // Return in the time field moves on to the text field instead of saving.
        QTest::keyClick(a->MaskEdit1, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), a->Edit3);
        boxes.expect(lx::MsgKind::Warning, dm::kTextRequired);
        click(a->BitBtn2);
        typeInto(a->Edit3, QStringLiteral("Fogorvos"));
        a->Memo1->setFocus();
        type(a->Memo1, QStringLiteral("első\nmásodik"));
        click(a->BitBtn2);
        // Stored without a message; the entries are empty again for the next one.
        EXPECT_EQ(a->MaskEdit1->text(), QStringLiteral("  :  "));
        EXPECT_EQ(a->Edit3->text(), QString());
        EXPECT_EQ(a->Memo1->toPlainText(), QString());
        EXPECT_EQ(a->Edit1->text(), QStringLiteral("2026.03.01"));
        // A time of 25:99 is stored as typed, in line with the entry check, and it sorts after
        // 09:30.
        typeTime(a->MaskEdit1, QStringLiteral("2599"));
        typeInto(a->Edit3, QStringLiteral("Posta"));
        click(a->BitBtn2);
        // "Elvet" empties what was typed.
        typeInto(a->Edit3, QStringLiteral("eldobott"));
        click(a->BitBtn3);
        EXPECT_EQ(a->Edit3->text(), QString());
        click(a->BitBtn1);
        EXPECT_FALSE(a->isVisible());
        EXPECT_EQ(fileValues(QStringLiteral("Hinaplo"), QStringLiteral("SZOV")),
                  (QStringList{QStringLiteral("Fogorvos"), QStringLiteral("Posta")}));
        EXPECT_EQ(fileValues(QStringLiteral("Hinaplo"), QStringLiteral("TIME")),
                  (QStringList{QStringLiteral("09:30"), QStringLiteral("25:99")}));
        EXPECT_EQ(fileValues(QStringLiteral("Hinaplo"), QStringLiteral("DAT")),
                  (QStringList{QStringLiteral("2026.03.01"), QStringLiteral("2026.03.01")}));
        // The typed newline is stored as CR LF, and a closing CR LF is added after the last line.
        // An empty description stays empty and gets no line break.
        EXPECT_EQ(fileValues(QStringLiteral("Hinaplo"), QStringLiteral("LEIR")),
                  (QStringList{QStringLiteral("első\r\nmásodik\r\n"), QString()}));
        // A new entry has a blank done flag, which is neither true nor false.
        EXPECT_EQ(fileValues(QStringLiteral("Hinaplo"), QStringLiteral("OK")), (QStringList{QString(), QString()}));
        return 0;
    });
    modals.then([&](QDialog* dlg) {
        auto* m = qobject_cast<TForm147*>(dlg);
        m->show();
        EXPECT_EQ(m->Edit1->text(), QStringLiteral("2026.03.01"));
        EXPECT_EQ(m->MaskEdit1->text(), QStringLiteral("09:30"));
        EXPECT_EQ(m->Edit3->text(), QStringLiteral("Fogorvos"));
        // The closing line break of the stored description is dropped when it is loaded for
        // editing, unlike in the main window's memo, which shows it.
        EXPECT_EQ(m->Memo1->toPlainText(), QStringLiteral("első\nmásodik"));
        // The text is emptied and the save refused, so that "Elvet" has something to undo. Here it
        // reloads the stored entry, whereas in the add window it empties the fields.
        typeInto(m->Edit3, QString());
        boxes.expect(lx::MsgKind::Warning, dm::kTextRequired);
        click(m->BitBtn2);
        click(m->BitBtn3);  // "Elvet": the stored values again
        EXPECT_EQ(m->Edit3->text(), QStringLiteral("Fogorvos"));
        typeInto(m->Edit3, QStringLiteral("Fogorvos, kontroll"));
        typeTime(m->MaskEdit1, QStringLiteral("1015"));
        // Success is announced with a Warning box, not an Information one, and the window stays
        // open showing the saved values.
        boxes.expect(lx::MsgKind::Warning, dm::kModified);
        click(m->BitBtn2);
        EXPECT_TRUE(m->isVisible());
        EXPECT_EQ(m->Edit3->text(), QStringLiteral("Fogorvos, kontroll"));
        click(m->BitBtn1);
        // The day and the done flag stay.
        EXPECT_EQ(fileValues(QStringLiteral("Hinaplo"), QStringLiteral("SZOV")),
                  (QStringList{QStringLiteral("Fogorvos, kontroll"), QStringLiteral("Posta")}));
        EXPECT_EQ(fileValues(QStringLiteral("Hinaplo"), QStringLiteral("TIME")),
                  (QStringList{QStringLiteral("10:15"), QStringLiteral("25:99")}));
        EXPECT_EQ(fileValues(QStringLiteral("Hinaplo"), QStringLiteral("DAT")),
                  (QStringList{QStringLiteral("2026.03.01"), QStringLiteral("2026.03.01")}));
        EXPECT_EQ(fileValues(QStringLiteral("Hinaplo"), QStringLiteral("OK")),
                  (QStringList{QStringLiteral("True"), QString()}));
        return 0;
    });
    // Queues one delete handler for each entry. The text is captured by value because the handlers
    // run later, inside exec, when the loop variable is gone.
    for (const char* text : {"Fogorvos, kontroll", "Posta"}) {
        modals.then([&, text](QDialog* dlg) {
            auto* del = qobject_cast<TForm148*>(dlg);
            del->show();
            EXPECT_EQ(del->Edit3->text(), QString::fromUtf8(text));
            EXPECT_TRUE(del->Edit3->isReadOnly());
            EXPECT_TRUE(del->MaskEdit1->isReadOnly());
            EXPECT_TRUE(del->Memo1->isReadOnly());
            boxes.expect(lx::MsgKind::Information, dm::kDeleted);
            click(del->BitBtn2);  // no question first
            EXPECT_FALSE(del->isVisible());
            // The dialog object outlives its closing, so its fields can still be read; they have
            // to be empty after the delete.
            EXPECT_EQ(del->Edit3->text(), QString());
            return 0;
        });
    }
    exec(QStringLiteral("TForm142"));
    EXPECT_EQ(fileValues(QStringLiteral("Hinaplo"), QStringLiteral("SZOV")), QStringList());
    // An expected box that never appeared would otherwise go unnoticed; zero pending means each
    // one was shown.
    EXPECT_EQ(boxes.pending(), 0);
    for (const auto& b : boxes.shown())
        if (b.text == dm::kMarkedDone || b.text == dm::kDeleted) {
            EXPECT_EQ(b.caption, QStringLiteral("Eljárás:"));
        }
    // The table had no filter when the window opened, so none may be left on.
    EXPECT_FALSE(d.tbl_Hinaplo->filtered());
}

TEST_F(DiaryWindowsTest, SearchRunsOverTheWholeDiaryInTextOrderAndGivesTheTagAndFilterBack) {
    addRows(QStringLiteral("Hinaplo"), {{{"DAT", "2026.12.16"}, {"TIME", "10:00"}, {"SZOV", "Posta"}},
                                        {{"DAT", "2026.12.17"}, {"TIME", "08:00"}, {"SZOV", "Bank"}},
                                        {{"DAT", "2026.12.18"}, {"TIME", "12:00"}, {"SZOV", "Pék"}},
                                        {{"DAT", "2026.12.16"}, {"TIME", "12:00"}, {"SZOV", "Ebéd"}}});
    auto& d = module();
    // This filter hides two of the four rows. The search has to list all four all the same and
    // bring the filter back on closing.
    d.tbl_Hinaplo->setFilter(QStringLiteral("DAT='2026.12.16'"));
    d.tbl_Hinaplo->setFiltered(true);
    // Fixes the starting order, because the same index name at the end means something only if it
    // was in use at the beginning.
    ASSERT_EQ(d.tbl_Hinaplo->indexName(), QStringLiteral("DATTIME"));

    lx::test::ScriptedModals modals;
    modals.then([&](QDialog* dlg) {
        auto* s = qobject_cast<TForm143*>(dlg);
        s->show();
        EXPECT_EQ(s->windowTitle(), QStringLiteral("Naplóbejegyzés keresés (szöveg szerint):"));
        EXPECT_EQ(rows(s->DBGrid1), 4);
        EXPECT_EQ(s->Edit1->maxLength(), 50);
        // Each keystroke moves to the first text with the typed beginning. In text order the rows
        // are Bank, Ebéd, Pék, Posta, so "P" finds Pék and "Po" finds Posta.
        QTest::keyClicks(s->Edit1, QStringLiteral("P"));
        EXPECT_EQ(field("SZOV"), QStringLiteral("Pék"));  // Hungarian order: Pék before Posta
        QTest::keyClicks(s->Edit1, QStringLiteral("o"));
        EXPECT_EQ(field("SZOV"), QStringLiteral("Posta"));
        click(s->BitBtn2);  // the entry view on the found entry
        // The entry view has meanwhile moved the shared table to Pék. Two Backspaces empty the
        // search field, and an empty search goes to the first row, Bank.
        QTest::keyClick(s->Edit1, Qt::Key_Backspace);
        QTest::keyClick(s->Edit1, Qt::Key_Backspace);
        EXPECT_EQ(field("SZOV"), QStringLiteral("Bank"));
        QTest::keyClick(s, Qt::Key_Escape);  // closing by Escape gives the table back as well
        EXPECT_FALSE(s->isVisible());
        return 0;
    });
    modals.then([&](QDialog* dlg) {
        auto* v = qobject_cast<TForm145*>(dlg);
        v->show();
        // The view counts all four entries because the search window has lifted the filter.
        EXPECT_EQ(v->Label2->text(), QStringLiteral("4"));
        EXPECT_EQ(v->DBEdit4->text(), QStringLiteral("Posta"));
        EXPECT_EQ(v->DBEdit1->text(), QStringLiteral("2026.12.16"));
        v->DBNavigator1->btnClick(lx::NavButton::Prior);  // text order: Pék
        EXPECT_EQ(v->DBEdit4->text(), QStringLiteral("Pék"));
        click(v->BitBtn1);
        return 0;
    });
    exec(QStringLiteral("TForm143"));
    EXPECT_EQ(d.tbl_Hinaplo->indexName(), QStringLiteral("DATTIME"));
    EXPECT_TRUE(d.tbl_Hinaplo->filtered());
    EXPECT_EQ(d.tbl_Hinaplo->filter(), QStringLiteral("DAT='2026.12.16'"));
    // With the filter back in force, only Posta and Ebéd of 2026.12.16 are counted.
    EXPECT_EQ(d.tbl_Hinaplo->recordCount(), 2);
}

TEST_F(DiaryWindowsTest, DueListShowsTheUndoneEntriesAndTheViewPrintsTheSheet) {
    // Of the three entries for 2026.12.16, the one with "T" is left out, while "F" and a missing
    // flag both count as undone, which gives 2. The fourth row belongs to the next day and must
    // not appear.
    addRows(
        QStringLiteral("Hinaplo"),
        {{{"DAT", "2026.12.16"}, {"TIME", "10:00"}, {"SZOV", "Posta"}, {"LEIR", "csomag\r\nlevél\r\n"}, {"OK", "F"}},
         {{"DAT", "2026.12.16"}, {"TIME", "08:00"}, {"SZOV", "Bank"}, {"OK", "T"}},
         {{"DAT", "2026.12.16"}, {"TIME", "14:30"}, {"SZOV", "Árvíztűrő tükörfúrógép"}},
         {{"DAT", "2026.12.17"}, {"TIME", "12:00"}, {"SZOV", "Ebéd"}}});
    auto& d = module();
    const QString pdf = QDir(dir).filePath(QStringLiteral("diary-sheet.pdf"));

    lx::test::ScriptedModals modals;
    modals.then([&](QDialog* dlg) {
        auto* list = qobject_cast<TForm144*>(dlg);
        list->show();
        EXPECT_EQ(list->Label1->text(), QStringLiteral("Mai napra szóló határidő napló bejegyzések száma"));
        EXPECT_EQ(list->Label2->text(), QStringLiteral("2"));
        EXPECT_EQ(rows(list->DBGrid1), 2);
        // Row 1 is the 14:30 entry, because the list runs in time order. visualRect gives viewport
        // coordinates, so the mouse events go to the viewport and not to the grid. The double
        // click opens the entry view, which the next handler works.
        const QPoint second = list->DBGrid1->visualRect(list->DBGrid1->model()->index(1, 2)).center();
        QTest::mouseClick(list->DBGrid1->viewport(), Qt::LeftButton, {}, second);
        QTest::mouseDClick(list->DBGrid1->viewport(), Qt::LeftButton, {}, second);
        click(list->BitBtn1);
        return 0;
    });
    modals.then([&](QDialog* dlg) {
        auto* v = qobject_cast<TForm145*>(dlg);
        v->show();
        EXPECT_EQ(v->Label2->text(), QStringLiteral("2"));
        EXPECT_EQ(v->DBEdit4->text(), QStringLiteral("Árvíztűrő tükörfúrógép"));
        // The navigator moves among the due entries only.
        v->DBNavigator1->btnClick(lx::NavButton::First);
        EXPECT_EQ(v->DBEdit4->text(), QStringLiteral("Posta"));
        v->DBNavigator1->btnClick(lx::NavButton::Last);
        // Next on the last due entry has to stay there and not run on to the row of the following
        // day.
        v->DBNavigator1->btnClick(lx::NavButton::Next);
        EXPECT_EQ(v->DBEdit4->text(), QStringLiteral("Árvíztűrő tükörfúrógép"));
        v->DBNavigator1->btnClick(lx::NavButton::First);
        // Each print opens a modal of its own: the first click runs the handler that exports the
        // PDF, the second one the handler after it.
        click(v->SpeedButton1);
        // A second print of an entry without description leaves nothing of the first.
        v->DBNavigator1->btnClick(lx::NavButton::Last);
        click(v->SpeedButton1);
        click(v->BitBtn1);
        return 0;
    });
    modals.then([&](QDialog*) {
        // The values are read from the global report object and not from the dialog passed in. A
        // failed EXPECT does not stop the handler, hence the separate null test before the first
        // use.
        EXPECT_NE(QuickReport168, nullptr);
        if (!QuickReport168) return 0;
        EXPECT_EQ(QuickReport168->QRLabel5->caption(), QStringLiteral("2026.12.16"));
        EXPECT_EQ(QuickReport168->QRLabel6->caption(), QStringLiteral("10:00"));
        // A stored "F" is printed as "False"; the second print shows that a flag never set is
        // printed as nothing.
        EXPECT_EQ(QuickReport168->QRLabel8->caption(), QStringLiteral("False"));
        EXPECT_EQ(QuickReport168->QRLabel14->caption(), QStringLiteral("Posta"));
        // The closing CR LF of the description does not produce an empty third line.
        EXPECT_EQ(QuickReport168->QRMemo1->lines(), (QStringList{QStringLiteral("csomag"), QStringLiteral("levél")}));
        QString error;
        // The file is written during the first print, because the second one fills the same report
        // with the other entry.
        EXPECT_TRUE(QuickReport168->exportPdf(pdf, &error)) << error.toStdString();
        return 0;
    });
    modals.then([&](QDialog*) {
        EXPECT_EQ(QuickReport168->QRLabel14->caption(), QStringLiteral("Árvíztűrő tükörfúrógép"));
        EXPECT_EQ(QuickReport168->QRLabel8->caption(), QString());
        EXPECT_TRUE(QuickReport168->QRMemo1->lines().isEmpty());
        return 0;
    });
    // The day is passed in, so the fixed rows are due whatever date the test runs on.
    lx::records::ShowDiaryPeriod(d, lx::records::DiaryPeriod::Today, QDate(2026, 12, 16));
    EXPECT_FALSE(d.tbl_Hinaplo->filtered());

    // The printed page: one page with the title, the values and the description.
    EXPECT_EQ(lx::test::pdfPageCount(pdf), 1);
    QProcess text;
    // Needs the pdftotext program on the path; the test stops at the next check if it cannot be
    // started. The dash as output name sends the text to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    // Accented labels are searched for as text, so the PDF must yield real characters and not just
    // draw their shapes.
    for (const char* part : {"Tárolt határidő napló bejegyzés", "Dátum:", "2026.12.16", "Időpont:", "10:00",
                             "OK:", "False", "Szöveg:", "Posta", "Leírás:", "csomag", "levél"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(part))) << part << "\n" << page.toStdString();
    if (const QString keep = qEnvironmentVariable("LX_DIARY_SHEET"); !keep.isEmpty()) {
        // QFile::copy does not overwrite an existing file, so the sheet kept from an earlier run
        // is removed first.
        QFile::remove(keep);
        QFile::copy(pdf, keep);
    }
}

}  // namespace

namespace {

// Every diary window shows its captions and buttons whole. With LX_SCREENSHOTS set to a folder, each
// window is also saved there as a picture.
TEST_F(DiaryWindowsTest, EveryWindowShowsItsCaptionsAndButtonsWhole) {
    const QString today = lx::huDate(QDate::currentDate());
    addRows(QStringLiteral("Hinaplo"),
            {{{"DAT", today},
              {"TIME", "09:30"},
              {"SZOV", "Fogorvos – Árvíztűrő tükörfúrógép"},
              {"LEIR", "Időpont egyeztetve.\r\nHozni: TAJ-kártya, beutaló.\r\n"}},
             {{"DAT", today}, {"TIME", "14:00"}, {"SZOV", "Posta: csomag feladása"}, {"OK", "T"}}});
    auto& d = module();
    const QString shots = qEnvironmentVariable("LX_SCREENSHOTS");
    // The windows are taken straight from the registry and not opened from one another, so the
    // table is narrowed to today's two entries here.
    d.tbl_Hinaplo->setFilter(QStringLiteral("DAT=") + lx::dbase::filterConstant(today));
    d.tbl_Hinaplo->setFiltered(true);
    for (const char* name : {"TForm142", "TForm143", "TForm144", "TForm145", "TForm146", "TForm147", "TForm148"}) {
        QWidget* w = lx::forms::WindowRegistry::instance().window(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->objectName(), QString::fromLatin1(name));
        w->show();
        // Lets the pending layout and show events run, so that the widths read below are the final
        // ones.
        QApplication::processEvents();
        for (QLabel* l : w->findChildren<QLabel*>()) {
            // A wrapping label breaks its text over several lines, so being narrower than its size
            // hint does not mean it is cut off. Empty and hidden labels have nothing to check.
            if (l->wordWrap() || l->text().isEmpty() || !l->isVisible()) continue;
            EXPECT_GE(l->width(), l->sizeHint().width()) << name << " " << l->objectName().toStdString();
        }
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            // Buttons without a text, such as those with only an icon, have no caption that could
            // be cut.
            if (!b->isVisible() || b->text().isEmpty()) continue;
            EXPECT_GE(b->width(), b->minimumSizeHint().width()) << name << " " << b->objectName().toStdString();
        }
        if (!shots.isEmpty()) w->grab().save(QDir(shots).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
        w->close();
    }
}

}  // namespace
