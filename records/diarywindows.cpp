/*
 * Builds the windows in which diary entries are browsed, added, changed, marked done, deleted,
 * searched and printed. They share the tbl_Hinaplo table with its filter and its current record,
 * so no entry is handed from window to window: the opener leaves the record current and the next
 * window works on it. TForm142 narrows the table to one day and must put the earlier filter back
 * on closing. The add, modify and delete windows hold a copy of the entry in plain fields and
 * touch the table only from their BitBtn2, while the list and view windows are bound to the data
 * source.
 */
#include "records/diarywindows.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ui/msgbox.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "forms/entermovesfocus.h"
#include "forms/windowregistry.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/dbgrid.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dataset/maskedit.h"
#include "platform/dbase/filterexpr.h"
#include "records/diary.h"
#include "records/diaryperiods.h"
#include "reports/fillreports.h"

namespace lx::records {

using lx::forms::buttonRow;
using lx::forms::handle;
using lx::forms::kCloseHint;
using lx::forms::makeButton;
using lx::forms::makeLabel;
using lx::forms::safely;

namespace {

constexpr auto kCentred = Qt::AlignCenter;

void warn(const QString& text) { lx::msg::warning(text); }
// Reports a step that was carried out, as information with a single OK button; refusals go through
// warn instead.
void procedureDone(const QString& text) {
    lx::MessageService::show(lx::MsgKind::Information, diarymsg::kProcedure, text, lx::MsgButtons::Ok);
}

}  // namespace

// ---- TForm142 --------------------------------------------------------------------------------------

TForm142::TForm142(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, lx::names::TForm142, QStringLiteral("Határidő napló karbantartás:")) {
    // The widgets made here get this window as parent, so Qt deletes them together with it and no
    // destructor has to.
    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    // A fixed locale keeps the month and day names Hungarian whatever the system language is.
    MonthCalendar1->setLocale(QLocale(QLocale::Hungarian, QLocale::Hungary));
    // ISO week numbers count weeks that begin on Monday, so the first column and the week numbers
    // in the margin have to agree.
    MonthCalendar1->setFirstDayOfWeek(Qt::Monday);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    MonthCalendar1->setGridVisible(true);
    lx::forms::setHint(MonthCalendar1, QStringLiteral("Aktuális dátum kiválasztása !"));

    Label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Napi bejegyzések:"), true);
    Label2 = makeLabel(this, QStringLiteral("Label2"), QString());
    Label3 = makeLabel(this, QStringLiteral("Label3"), QStringLiteral("Névnap:"), true);
    Label4 = makeLabel(this, QStringLiteral("Label4"), QString());
    Label5 = makeLabel(this, QStringLiteral("Label5"), QStringLiteral("Jelentés:"), true);
    Label6 = makeLabel(this, QStringLiteral("Label6"), QString());
    Label7 = makeLabel(this, QStringLiteral("Label7"), QStringLiteral("Leírás:"), true);
    // Names and meaning can run over several lines. They wrap and start at the top, level with
    // their headings, which are aligned to the top in the grid below.
    for (QLabel* l : {Label4, Label6}) {
        l->setWordWrap(true);
        l->setMinimumWidth(260);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    DBGrid1 = new lx::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(data.dsr_Hinaplo);
    DBGrid1->setColumns({{QStringLiteral("TIME"), QStringLiteral("Időp."), 50, kCentred},
                         {QStringLiteral("SZOV"), QStringLiteral("Szöveg"), 330},
                         {QStringLiteral("OK"), QStringLiteral("OK"), 45, kCentred}});
    // Entries change only through the buttons, which check them first; neither the grid nor the
    // memo accepts typing.
    DBGrid1->setReadOnly(true);
    DBGrid1->setMinimumSize(470, 160);

    DBMemo1 = new lx::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    // Grid and memo hang on the same data source, so the memo shows the description of the row
    // that is current in the grid.
    DBMemo1->setDataSource(data.dsr_Hinaplo);
    DBMemo1->setDataField(QStringLiteral("LEIR"));
    DBMemo1->setReadOnly(true);
    DBMemo1->setMinimumHeight(90);

    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Új tétel"));
    BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Módosítás"));
    BitBtn3 = makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("Törlés"));
    BitBtn5 = makeButton(this, QStringLiteral("BitBtn5"), QStringLiteral("OK"));
    BitBtn4 = makeButton(this, QStringLiteral("BitBtn4"), QStringLiteral("Befejezés"), kCloseHint);

    auto* day = new QGridLayout;
    day->addWidget(Label1, 0, 0);
    day->addWidget(Label2, 0, 1);
    day->addWidget(Label3, 1, 0, Qt::AlignTop);
    day->addWidget(Label4, 1, 1);
    day->addWidget(Label5, 2, 0, Qt::AlignTop);
    day->addWidget(Label6, 2, 1);
    day->setColumnStretch(1, 1);
    // Row 3 holds nothing and takes the spare height, which keeps the three filled rows together
    // at the top beside the calendar.
    day->setRowStretch(3, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(MonthCalendar1);
    top->addLayout(day, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(Label7);
    layout->addWidget(DBMemo1);
    layout->addLayout(buttonRow({BitBtn1, BitBtn2, BitBtn3, BitBtn5, BitBtn4}));

    // The day is taken when the calendar is clicked and when the focus leaves it.
    handle(MonthCalendar1, &QCalendarWidget::clicked, [this] { Hiv(); });
    // The calendar emits activated on Enter and on a double click. After a double click Hiv may
    // run again for the same day, which only sets the same filter once more.
    handle(MonthCalendar1, &QCalendarWidget::activated, [this] { Hiv(); });
    // Arrow keys move the selected date without a clicked or activated signal, so the day is also
    // taken when the focus leaves. For example, moving from the 10th to the 12th with the arrows
    // and pressing Tab lists the 12th. The signal is application-wide; passing this as context
    // ends the connection with the window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // The focus usually sits on a child widget inside the calendar, hence the ancestor test;
        // moving between its inner parts does not count as leaving. A null widget, as when the
        // focus goes to another program, counts as outside.
        auto inCalendar = [this](QWidget* w) { return w && (w == MonthCalendar1 || MonthCalendar1->isAncestorOf(w)); };
        // The visibility test keeps a hidden window from setting its day filter on the shared
        // table.
        if (isVisible() && inCalendar(old) && !inCalendar(now)) safely(MonthCalendar1, [this] { Hiv(); });
    });
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    handle(BitBtn5, &QPushButton::clicked, [this] { BitBtn5Click(); });
    handle(BitBtn4, &QPushButton::clicked, [this] { BitBtn4Click(); });
    fixSize();
}

// The same diaryDay form serves the DAT filter, the name day lookup and the day that TForm146
// gives to a new entry, so a stored entry matches the filter of its day. Change the form in one
// place only, in diaryDay.
QString TForm142::chosenDay() const { return diaryDay(MonthCalendar1->selectedDate()); }

// Remembers the filters of both tables before touching them, then starts on today. The name day
// filter stays off while the window is open, so a filter left there cannot hide the day being
// looked up. Selecting a date from code emits no clicked signal, so Hiv has to be called here.
void TForm142::FormShow() {
    lx::Table& diary = *data_.tbl_Hinaplo;
    lx::Table& nameDays = *data_.tbl_Nevnap;
    diaryFilter_ = {diary.filter(), diary.filtered()};
    nameDayFilter_ = {nameDays.filter(), nameDays.filtered()};
    saved_ = true;
    diary.setFiltered(false);
    nameDays.setFiltered(false);
    MonthCalendar1->setSelectedDate(QDate::currentDate());
    Hiv();
}

// Puts back what FormShow remembered. Without the saved_ guard, a close with no preceding show, or
// a second close, would overwrite the tables' filters with empty or outdated values. The text goes
// in before the switch, so the switch is set with the right text in place.
void TForm142::FormClose() {
    if (!saved_) return;
    saved_ = false;
    lx::Table& diary = *data_.tbl_Hinaplo;
    lx::Table& nameDays = *data_.tbl_Nevnap;
    diary.setFilter(diaryFilter_.text);
    diary.setFiltered(diaryFilter_.on);
    nameDays.setFilter(nameDayFilter_.text);
    nameDays.setFiltered(nameDayFilter_.on);
}

// Brings the window to the chosen day: the day label, its names and their meaning, then the table
// filter. The grid and the memo need no call of their own, since they follow the table through the
// data source. A day without entries leaves the table empty, which dayHasEntries relies on.
void TForm142::Hiv() {
    const QString day = chosenDay();
    Label2->setText(day);
    const NameDay names = findNameDay(*data_.tbl_Nevnap, day);
    Label4->setText(names.names);
    Label6->setText(names.meaning);
    lx::Table& diary = *data_.tbl_Hinaplo;
    // filterConstant turns the day into a constant of the filter language; the bare text would not
    // do as the right side of the comparison.
    diary.setFilter(QStringLiteral("DAT=") + lx::dbase::filterConstant(day));
    diary.setFiltered(true);
}

// Emptiness is judged under the filter set by Hiv, so it means that the chosen day has no entry,
// not that the diary is empty. The warning is given here, and callers just do nothing on false.
bool TForm142::dayHasEntries() {
    if (!data_.tbl_Hinaplo->isEmpty()) return true;
    warn(diarymsg::kNoEntry);
    return false;
}

// Adding needs no existing entry, so an empty day is accepted. The add window reads the day from
// MonthCalendar1 itself.
void TForm142::BitBtn1Click() { lx::forms::WindowRegistry::instance().exec(lx::names::TForm146); }

// The modify window loads the record that is current in the grid, so there must be one; the same
// holds for deleting.
void TForm142::BitBtn2Click() {
    if (dayHasEntries()) lx::forms::WindowRegistry::instance().exec(lx::names::TForm147);
}

void TForm142::BitBtn3Click() {
    if (dayHasEntries()) lx::forms::WindowRegistry::instance().exec(lx::names::TForm148);
}

// Acts on the current record at once, without a window. There is no dayHasEntries call because
// markDone reports an empty table itself as NoEntry.
void TForm142::BitBtn5Click() {
    switch (markDone(*data_.tbl_Hinaplo)) {
    case MarkDoneResult::NoEntry: warn(diarymsg::kNoEntry); break;
    case MarkDoneResult::AlreadyDone: warn(diarymsg::kAlreadyDone); break;
    case MarkDoneResult::Marked: procedureDone(diarymsg::kMarkedDone); break;
    }
}

void TForm142::BitBtn4Click() { close(); }

// ---- add, modify and delete windows ------------------------------------------------------------------

DiaryEntryWindow::DiaryEntryWindow(lx::data::TDataModule2& data, QWidget* parent, const QString& name,
                                   const QString& caption, const QString& storeCaption, bool readOnly)
    : CatalogDialog(data, parent, name, caption) {
    Label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Dátum"));
    Label2 = makeLabel(this, QStringLiteral("Label2"), QStringLiteral("Időpont"));
    Label3 = makeLabel(this, QStringLiteral("Label3"), QStringLiteral("Szöveg"));
    Label4 = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("Leírás"));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Read-only in the add and modify windows too: the day comes from the calendar or from the
    // stored entry and is not typed.
    Edit1->setReadOnly(true);
    Edit1->setFixedWidth(110);
    lx::forms::markInfoTip(Edit1);
    // In this mask each 9 is a place for a digit and the colon is fixed. It shapes the input but
    // does not limit it to real times, since 99:99 fits it too; the text is judged by problem() on
    // storing.
    MaskEdit1 = new lx::MaskEdit(QStringLiteral("99:99;1; "), this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setFixedWidth(70);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setMaxLength(50);
    Edit3->setMinimumWidth(400);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without wrapping, the lines appear as they were typed, and long ones are reached with the
    // horizontal scroll bar.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setMinimumHeight(150);
    // Only the delete window passes readOnly. Its fields just display the entry, so the two input
    // fields get no info tip.
    if (readOnly) {
        MaskEdit1->setReadOnly(true);
        Edit3->setReadOnly(true);
        Memo1->setReadOnly(true);
    } else {
        lx::forms::markInfoTip(MaskEdit1);
        lx::forms::markInfoTip(Edit3);
    }
    Label1->setBuddy(Edit1);
    Label2->setBuddy(MaskEdit1);
    Label3->setBuddy(Edit3);
    Label4->setBuddy(Memo1);

    BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), storeCaption);
    // BitBtn3 stays null in a read-only window. The button row below tests for that, and a derived
    // class that passes readOnly as true must not connect it.
    if (!readOnly) BitBtn3 = makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("Elvet"));
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), kCloseHint);

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 0, 1, Qt::AlignLeft);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(MaskEdit1, 1, 1, Qt::AlignLeft);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Edit3, 2, 1);
    grid->addWidget(Label4, 3, 0, Qt::AlignTop);
    grid->addWidget(Memo1, 3, 1);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    if (BitBtn3)
        layout->addLayout(buttonRow({BitBtn2, BitBtn3, BitBtn1}));
    else
        layout->addLayout(buttonRow({BitBtn2, BitBtn1}));

    // Memo1 is left out on purpose of use: Enter has to start a new line there instead of moving
    // the focus.
    lx::forms::onKeyPress(Edit1, [this](QKeyEvent* e) { return Edit1KeyPress(e); });
    lx::forms::onKeyPress(MaskEdit1, [this](QKeyEvent* e) { return MaskEdit1KeyPress(e); });
    lx::forms::onKeyPress(Edit3, [this](QKeyEvent* e) { return Edit3KeyPress(e); });
    // Only closing is common to the three windows. Each derived constructor connects BitBtn2, and
    // BitBtn3 where it exists, to its own action.
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
}

lx::Table& DiaryEntryWindow::diary() const { return *data_.tbl_Hinaplo; }

bool DiaryEntryWindow::Edit1KeyPress(QKeyEvent* key) { return lx::forms::EnterMovesFocus(Edit1, key); }
bool DiaryEntryWindow::MaskEdit1KeyPress(QKeyEvent* key) { return lx::forms::EnterMovesFocus(MaskEdit1, key); }
bool DiaryEntryWindow::Edit3KeyPress(QKeyEvent* key) { return lx::forms::EnterMovesFocus(Edit3, key); }

void DiaryEntryWindow::BitBtn1Click() { close(); }

// Fills the fields only and leaves the table alone, so it serves for loading an entry, for undoing
// edits and, with empty strings, for clearing.
void DiaryEntryWindow::showEntry(const QString& day, const QString& time, const QString& text,
                                 const QString& description) {
    Edit1->setText(day);
    MaskEdit1->setText(time);
    Edit3->setText(text);
    lx::forms::setMemoText(Memo1, description);
}

// Only the time and the text are checked: the day cannot be typed, and the description is not
// examined. An empty result means that the entry may be stored.
QString DiaryEntryWindow::problem() const { return diaryEntryProblem(MaskEdit1->text(), Edit3->text()); }

// TForm146: add ---------------------------------------------------------------------------------------

TForm146::TForm146(lx::data::TDataModule2& data, QWidget* parent)
    : DiaryEntryWindow(data, parent, lx::names::TForm146, QStringLiteral("Határidő napló bejegyzések felvétele:"),
                       QStringLiteral("Tárol"), false) {
    handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    fixSize();
}

// Prepares a blank entry on show, after "Elvet" and after each stored entry. The calendar is read
// anew each time, so the day follows the current selection.
void TForm146::emptyEntries() {
    // The day chosen in the maintenance window (today when it has not been opened).
    QString day = diaryDay(QDate::currentDate());
    // The lookup by name gives null when there is no such calendar to be found, and then today's
    // date stands.
    if (auto* calendar = lx::forms::WindowRegistry::instance().control<QCalendarWidget>(
            lx::names::TForm142, QStringLiteral("MonthCalendar1")))
        day = diaryDay(calendar->selectedDate());
    showEntry(day, QString(), QString(), QString());
}

void TForm146::FormShow() {
    emptyEntries();
    MaskEdit1->setFocus();
}

void TForm146::BitBtn3Click() { emptyEntries(); }

// A refused entry stays in the fields for correction. After a successful store the fields are
// cleared and the window stays open, so several entries for one day can be added in a row.
void TForm146::BitBtn2Click() {
    const QString refusal = problem();
    if (!refusal.isEmpty()) {
        warn(refusal);
        return;
    }
    // The final true asks for a new record; TForm147 passes false to rewrite the current one.
    storeEntry(diary(), {Edit1->text(), MaskEdit1->text(), Edit3->text(), lx::forms::memoText(Memo1)}, true);
    emptyEntries();
    MaskEdit1->setFocus();
}

// TForm147: modify ------------------------------------------------------------------------------------

TForm147::TForm147(lx::data::TDataModule2& data, QWidget* parent)
    : DiaryEntryWindow(data, parent, lx::names::TForm147, QStringLiteral("Határidő napló bejegyzések módosítása:"),
                       QStringLiteral("Tárol"), false) {
    handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    fixSize();
}

// Reads the current record again, so it also serves "Elvet": edits that were not stored are
// replaced by the stored values.
void TForm147::loadEntry() {
    const DiaryEntry e = currentEntry(diary());
    showEntry(e.day, e.time, e.text, e.description);
}

void TForm147::FormShow() {
    loadEntry();
    MaskEdit1->setFocus();
}

void TForm147::BitBtn3Click() { loadEntry(); }

// The fields are checked first and the table second, and nothing is written unless both pass.
void TForm147::BitBtn2Click() {
    const QString refusal = problem();
    if (!refusal.isEmpty()) {
        warn(refusal);
        return;
    }
    // TForm142 opens this window only for a day with entries, but the store needs a current record
    // however the window was opened.
    if (diary().isEmpty()) {
        warn(diarymsg::kNoEntry);
        return;
    }
    // The day of an entry never changes.
    const QString day = currentEntry(diary()).day;
    // The day comes from the record and not from Edit1. As it stays the same, the entry still
    // meets the DAT filter of TForm142 afterwards.
    storeEntry(diary(), {day, MaskEdit1->text(), Edit3->text(), lx::forms::memoText(Memo1)}, false);
    // Reloading shows the entry as the table now holds it.
    loadEntry();
    warn(diarymsg::kModified);
}

// TForm148: delete ------------------------------------------------------------------------------------

TForm148::TForm148(lx::data::TDataModule2& data, QWidget* parent)
    : DiaryEntryWindow(data, parent, lx::names::TForm148, QStringLiteral("Határidő napló bejegyzések törlése:"),
                       QStringLiteral("Töröl"), true) {
    handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    fixSize();
}

// Shows the entry that is about to go. No field can be edited here, so the focus goes straight to
// the delete button.
void TForm148::FormShow() {
    const DiaryEntry e = currentEntry(diary());
    showEntry(e.day, e.time, e.text, e.description);
    BitBtn2->setFocus();
}

// Deletes the current record after making sure that there is one. The window closes afterwards, so
// each opening removes at most one entry.
void TForm148::BitBtn2Click() {
    if (diary().isEmpty()) {
        warn(diarymsg::kNoEntry);
        return;
    }
    diary().deleteRecord();
    // Another record may be current after the deletion. The fields are emptied and not reloaded,
    // so neither the deleted entry nor a different one shows behind the message.
    showEntry(QString(), QString(), QString(), QString());
    procedureDone(diarymsg::kDeleted);
    close();
}

// ---- TForm143: search ----------------------------------------------------------------------------------

namespace {
// Describes the diary to the general search window, which does the work; TForm143 adds no
// behaviour of its own.
lx::forms::IncrementalSearchParams searchParams() {
    lx::forms::IncrementalSearchParams p;
    p.name = lx::names::TForm143;
    p.caption = QStringLiteral("Naplóbejegyzés keresés (szöveg szerint):");
    p.source = lx::names::dsr_Hinaplo;
    p.tag = QStringLiteral("SZOV");
    p.errorCaption = QStringLiteral("Határidő napló keresés:");
    // The view window is bound to the same data source, so it shows the record that is current
    // when it opens.
    p.viewWindow = lx::names::TForm145;
    p.columns = {{QStringLiteral("SZOV"), QStringLiteral("Szöveg"), 330},
                 {QStringLiteral("DAT"), QStringLiteral("Dátum"), 85, kCentred},
                 {QStringLiteral("TIME"), QStringLiteral("Időpont"), 60, kCentred},
                 {QStringLiteral("OK"), QStringLiteral("OK"), 45, kCentred}};
    p.entryCaption = QStringLiteral("Szöveg:");
    p.entryHint = QStringLiteral("Keresendő szöveg megadása !");
    // Equals the length limit of the text field in the add and modify windows; the two should
    // change together.
    p.entryMaxLength = 50;
    p.searchWholeTable = true;
    return p;
}
}  // namespace

TForm143::TForm143(lx::data::TDataModule2& data, QWidget* parent)
    : IncrementalSearchWindow(data, parent, searchParams()) {}

// ---- TForm144: due tasks ---------------------------------------------------------------------------------

TForm144::TForm144(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, lx::names::TForm144, QStringLiteral("Határidő napló szerinti aktuális feladatok:")) {
    // The heading for today is only the initial text; the caller replaces it with the heading of
    // its period.
    Label1 = makeLabel(this, QStringLiteral("Label1"),
                       QStringLiteral("Mai napra szóló határidő napló bejegyzések száma"), true);
    Label2 = makeLabel(this, QStringLiteral("Label2"), QStringLiteral("0"), true);
    Label1->setAlignment(Qt::AlignCenter);
    Label2->setAlignment(Qt::AlignCenter);
    DBGrid1 = new lx::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The window sets no filter itself. It lists what the caller's filter on tbl_Hinaplo lets
    // through, so that filter must be in place before the window opens.
    DBGrid1->setDataSource(data.dsr_Hinaplo);
    DBGrid1->setColumns({{QStringLiteral("DAT"), QStringLiteral("Dátum"), 85, kCentred},
                         {QStringLiteral("TIME"), QStringLiteral("Időpont"), 60, kCentred},
                         {QStringLiteral("SZOV"), QStringLiteral("Szöveg"), 350}});
    DBGrid1->setReadOnly(true);
    DBGrid1->setMinimumSize(540, 240);
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), kCloseHint);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttonRow({BitBtn1}));

    handle(DBGrid1, &lx::DBGrid::dblClicked, [this] { DBGrid1DblClick(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    // The table is handed over as a function, so it is fetched from the data module when asked for
    // and not fixed at construction.
    followRecordCount(Label2, [this]() -> lx::Table& { return *data_.tbl_Hinaplo; });
    fixSize();
}

void TForm144::FormShow() {
    Label2->setText(QString::number(data_.tbl_Hinaplo->recordCount()));
    DBGrid1->setFocus();
}

// The view works on the same cursor: it opens at the double-clicked row, and paging there moves
// the current row of this list as well.
void TForm144::DBGrid1DblClick() { lx::forms::WindowRegistry::instance().exec(lx::names::TForm145); }

void TForm144::BitBtn1Click() { close(); }

// ---- TForm145: entry view ------------------------------------------------------------------------------

TForm145::TForm145(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, lx::names::TForm145, QStringLiteral("Határidő napló bejegyzések áttekintése:")) {
    Label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Naplóbejegyzések száma"), true);
    Label2 = makeLabel(this, QStringLiteral("Label2"), QStringLiteral("0"), true);
    Label3 = makeLabel(this, QStringLiteral("Label3"), QStringLiteral("Dátum"));
    Label4 = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("Időpont"));
    Label5 = makeLabel(this, QStringLiteral("Label5"), QStringLiteral("Szöveg"));
    Label6 = makeLabel(this, QStringLiteral("Label6"), QStringLiteral("Leírás"));

    // Common set-up of the bound fields. Capturing by reference is fine because the lambda is used
    // only within the constructor.
    auto dbEdit = [&](const QString& name, const QString& field) {
        auto* e = new lx::DBEdit(this);
        e->setObjectName(name);
        e->setDataSource(data.dsr_Hinaplo);
        e->setDataField(field);
        e->setReadOnly(true);
        return e;
    };
    DBEdit1 = dbEdit(QStringLiteral("DBEdit1"), QStringLiteral("DAT"));
    DBEdit2 = dbEdit(QStringLiteral("DBEdit2"), QStringLiteral("TIME"));
    DBEdit4 = dbEdit(QStringLiteral("DBEdit4"), QStringLiteral("SZOV"));
    DBEdit1->setFixedWidth(110);
    DBEdit2->setFixedWidth(70);
    DBEdit4->setMinimumWidth(400);
    DBMemo1 = new lx::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(data.dsr_Hinaplo);
    DBMemo1->setDataField(QStringLiteral("LEIR"));
    DBMemo1->setReadOnly(true);
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemo1->setMinimumHeight(150);
    Label3->setBuddy(DBEdit1);
    Label4->setBuddy(DBEdit2);
    Label5->setBuddy(DBEdit4);
    Label6->setBuddy(DBMemo1);

    DBNavigator1 = new lx::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(data.dsr_Hinaplo);
    // Only the four moving buttons are offered, in keeping with the read-only fields; the hints
    // below follow the same order.
    DBNavigator1->setVisibleButtons(
        {lx::NavButton::First, lx::NavButton::Prior, lx::NavButton::Next, lx::NavButton::Last});
    DBNavigator1->setHints({QStringLiteral("Első|Első bejegyzés !"), QStringLiteral("Előző|Előző bejegyzés !"),
                            QStringLiteral("Következő|Következő bejegyzés !"),
                            QStringLiteral("Utolsó|Utolsó bejegyzés !")});
    SpeedButton1 = lx::forms::makeToolButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("document-print"),
                                             QStringLiteral("Nyomtatás|Adatok nyomtatása !"));
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), kCloseHint);

    auto* count = new QHBoxLayout;
    count->addWidget(Label1);
    count->addWidget(Label2);
    count->addStretch(1);
    auto* grid = new QGridLayout;
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(DBEdit1, 0, 1, Qt::AlignLeft);
    grid->addWidget(Label4, 1, 0);
    grid->addWidget(DBEdit2, 1, 1, Qt::AlignLeft);
    grid->addWidget(Label5, 2, 0);
    grid->addWidget(DBEdit4, 2, 1);
    grid->addWidget(Label6, 3, 0, Qt::AlignTop);
    grid->addWidget(DBMemo1, 3, 1);
    grid->setColumnStretch(1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(DBNavigator1);
    bottom->addWidget(SpeedButton1);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(count);
    layout->addLayout(grid, 1);
    layout->addLayout(bottom);

    lx::forms::onKeyPress(DBEdit1, [this](QKeyEvent* e) { return DBEdit1KeyPress(e); });
    lx::forms::onKeyPress(DBEdit2, [this](QKeyEvent* e) { return DBEdit2KeyPress(e); });
    lx::forms::onKeyPress(DBEdit4, [this](QKeyEvent* e) { return DBEdit4KeyPress(e); });
    handle(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    followRecordCount(Label2, [this]() -> lx::Table& { return *data_.tbl_Hinaplo; });
    fixSize();
}

// Counts under whatever filter the opener left on the table, so from TForm144 it is the number of
// due tasks and not of the whole diary.
void TForm145::FormShow() { Label2->setText(QString::number(data_.tbl_Hinaplo->recordCount())); }

bool TForm145::DBEdit1KeyPress(QKeyEvent* key) { return lx::forms::EnterMovesFocus(DBEdit1, key); }
bool TForm145::DBEdit2KeyPress(QKeyEvent* key) { return lx::forms::EnterMovesFocus(DBEdit2, key); }
bool TForm145::DBEdit4KeyPress(QKeyEvent* key) { return lx::forms::EnterMovesFocus(DBEdit4, key); }

void TForm145::SpeedButton1Click() {
    // The sheet is the program's one instance; the window makes it when nobody has yet.
    TQuickReport168* sheet = QuickReport168 ? QuickReport168 : new TQuickReport168(this);
    // The sheet is reused between printings, so values from the previous entry have to go before
    // the new ones are set.
    sheet->clearValues();
    sheet->QRLabel5->setCaption(DBEdit1->text());
    sheet->QRLabel6->setCaption(DBEdit2->text());
    lx::Table& diary = *data_.tbl_Hinaplo;
    // OK has no field in this window, so it is read from the record. An empty table has no record
    // to read from, and then the caption stays blank; the description below is handled the same
    // way.
    sheet->QRLabel8->setCaption(diary.isEmpty() ? QString() : diary.fieldByName(QStringLiteral("OK")).asString());
    sheet->QRLabel14->setCaption(DBEdit4->text());
    sheet->QRMemo1->setLines(
        lx::forms::memoLines(diary.isEmpty() ? QString() : diary.fieldByName(QStringLiteral("LEIR")).asString()));
    sheet->preview(this);
}

void TForm145::BitBtn1Click() { close(); }

}  // namespace lx::records
