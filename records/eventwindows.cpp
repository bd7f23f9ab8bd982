/*
 * Builds the windows that add, modify, rename and delete the event records of T_Esem, and
 * registers them. The add window works on unbound entries: its store checks them, probes the name
 * on the kEventTag index and only then appends a record. The modify and delete windows bind their
 * controls to the kSource data source, so edits and deletions go through the navigator. A name is
 * changed only in the rename window, which the modify window opens. The add, modify and delete
 * windows share one arrangement of controls through layOut.
 */
#include "records/eventwindows.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "common/hufmt.h"
#include "common/ui/msgbox.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "forms/emptytablelock.h"
#include "forms/entermovesfocus.h"
#include "forms/uniquekey.h"
#include "forms/windowregistry.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dataset/maskedit.h"
#include "records/events.h"

namespace lx::records {

using lx::forms::enterMoves;
using lx::forms::handle;
using lx::forms::headerRow;
using lx::forms::kCloseHint;
using lx::forms::kNavigatorHints;
using lx::forms::makeButton;
using lx::forms::withButton;

namespace {

// Both time entries of the add window use this mask, and EventTimesAccepted relies on its five
// positions: a filled entry such as "12:30" is five characters long, an untouched one trims to the
// colon at most.
const QString kTimeMask = QStringLiteral("99:99;1;_");
const QString kSource = lx::names::dsr_T_Esem;
const QString kTypeSource = lx::names::dsr_T_Esem_tip;
// Constants in one file are initialised from top to bottom, so kTypeSource has to stay above
// kTypes, which is built from it.
const TypeListKind kTypes{kTypeSource, QStringLiteral("ESEMTIP"), 25};
// The add and modify windows make their type button from this one description. It names TForm12 as
// the window to open, which must agree with the name TForm11::SpeedButton1Click runs directly.
const OpenerButton kTypesButton{
    QStringLiteral("SpeedButton1"), QStringLiteral("..."), QStringLiteral("document-properties"),
    QStringLiteral("Esemény típus törzs karbantartása|Esemény típus törzs karbantartása !"), lx::names::TForm12};
const OpenerButton kRenameButton{QStringLiteral("SpeedButton2"), QStringLiteral("..."), QStringLiteral("edit-rename"),
                                 QStringLiteral("Megnevezés módosítása|Megnevezés módosítása !"), lx::names::TForm14};

// The entries in rows of label and control, the times side by side with "-" between them, the
// description under them.
void layOut(QWidget* w, QHBoxLayout* header, const QList<QPair<QString, QWidget*>>& fields, QWidget* from, QWidget* to,
            QWidget* memo) {
    // Label1 and Label2 are the count labels in the header, so numbering starts at Label3. With
    // three fields the captions are Label3 to Label5, the times take Label6 and Label7, the dash
    // Label8, and after the row is advanced the description gets 4 + 5 = Label9.
    auto* grid = new QGridLayout;
    int row = 0;
    for (const auto& [label, control] : fields) {
        grid->addWidget(lx::forms::makeLabel(w, QStringLiteral("Label%1").arg(row + 3), label), row, 0);
        grid->addWidget(control, row, 1, Qt::AlignLeft);
        ++row;
    }
    // The two time entries side by side, each under its label, "-" between them.
    auto* times = new QGridLayout;
    times->addWidget(lx::forms::makeLabel(w, QStringLiteral("Label%1").arg(row + 3), QStringLiteral("Időpont - tól")),
                     0, 0);
    times->addWidget(lx::forms::makeLabel(w, QStringLiteral("Label%1").arg(row + 4), QStringLiteral("Időpont - ig")), 0,
                     2);
    times->addWidget(from, 1, 0);
    times->addWidget(lx::forms::makeLabel(w, QStringLiteral("Label%1").arg(row + 5), QStringLiteral("-")), 1, 1);
    times->addWidget(to, 1, 2);
    // Column 3 holds nothing and takes the spare width, which keeps the two time entries close
    // together at the left instead of spreading them over the row.
    times->setColumnStretch(3, 1);
    grid->addLayout(times, row, 1);
    ++row;
    grid->addWidget(lx::forms::makeLabel(w, QStringLiteral("Label%1").arg(row + 5), QStringLiteral("Leírás")), row, 0,
                    Qt::AlignTop);
    grid->addWidget(memo, row, 1);
    grid->setColumnStretch(1, 1);
    // Installs the layout on the window itself. Qt accepts one top-level layout per widget, so
    // layOut may run just once for a window, after its controls have been made.
    auto* layout = new QVBoxLayout(w);
    layout->addLayout(header);
    layout->addLayout(grid);
}

// Width in pixels for n characters, measured in digits of the widget's current font, with three
// digits added as room for the frame and margins: n = 30 gives 33 digit widths, n = 5 gives 8.
int charWidth(const QWidget* w, int n) { return w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (n + 3); }

}  // namespace

// ---- EventWindow -------------------------------------------------------------------------------------------

EventWindow::EventWindow(lx::data::TDataModule2& data, QWidget* parent, const QString& name, const QString& caption)
    : CountedWindow(data, parent, name, caption) {
    // Done in the shared constructor, so the add, modify and delete windows all have it. TForm14
    // derives from the rename window instead and does not pass through here.
    followCountChanges();
}

lx::Table& EventWindow::table() const { return *data_.tbl_T_Esem; }

// ---- add ---------------------------------------------------------------------------------------------------

TForm11::TForm11(lx::data::TDataModule2& data, QWidget* parent)
    : EventWindow(data, parent, lx::names::TForm11, QStringLiteral("Esemény adatok felvétele:")) {
    BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Tárol"),
                         QStringLiteral("Tárol|Megadott adatok tárolása !"));
    BitBtn3 = makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("Elvet"),
                         QStringLiteral("Elvet|Megadott adatok elvetése !"));
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), kCloseHint);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The limit of 30 has to agree with entryMaxLength in eventRenameParams, otherwise a name
    // could be typed in one window and not in the other.
    Edit1->setMaxLength(30);
    Edit1->setFixedWidth(charWidth(this, 30));
    lx::forms::markInfoTip(Edit1);
    ComboBox1 = makeTypeList(this, QStringLiteral("ComboBox1"), data, kTypes);
    SpeedButton1 = makeOpenerButton(this, kTypesButton);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    MaskEdit1 = new lx::MaskEdit(kTimeMask, this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit2 = new lx::MaskEdit(kTimeMask, this);
    MaskEdit2->setObjectName(QStringLiteral("MaskEdit2"));
    for (lx::MaskEdit* m : {MaskEdit1, MaskEdit2}) m->setFixedWidth(charWidth(this, 5));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMinimumHeight(120);
    // The list type is spelled out because the pointers have different classes and could not be
    // deduced as one type. Memo1 is left out, since Enter has to start a new line in the
    // description.
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, ComboBox1, DateTimePicker1, MaskEdit1, MaskEdit2})
        enterMoves(w);

    layOut(this, headerRow({BitBtn2, BitBtn3}, Label1, Label2, BitBtn1),
           {{QStringLiteral("Esemény megnevezése"), Edit1},
            {QStringLiteral("Esemény típusa"), withButton(this, ComboBox1, SpeedButton1)},
            {QStringLiteral("Dátum"), DateTimePicker1}},
           MaskEdit1, MaskEdit2, Memo1);

    handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    handle(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    fixSize();
}

// Each showing starts from blank entries, so input left from an earlier showing is dropped.
void TForm11::FormShow() {
    resetEntries();
    Edit1->setFocus();
}

// Gives the blank state used on showing, after "Elvet" and after a successful store. The count is
// refreshed with it, so a stored record shows up in the labels. The type list is reloaded before
// the choice is cleared, which brings in types changed meanwhile; the date falls back to today.
void TForm11::resetEntries() {
    showCount();
    Edit1->clear();
    ComboBox1->reloadList();
    ComboBox1->setKeyValue(QString());
    DateTimePicker1->setDate(QDate::currentDate());
    MaskEdit1->clear();
    MaskEdit2->clear();
    Memo1->clear();
}

void TForm11::BitBtn3Click() {
    resetEntries();
    Edit1->setFocus();
}

// The list is reloaded once the type window has returned, so its changes can be chosen at once.
// The choice is carried over by its key, because the reload may not keep it.
void TForm11::SpeedButton1Click() {
    lx::forms::WindowRegistry::instance().exec(lx::names::TForm12);
    const QString chosen = ComboBox1->keyValue();
    ComboBox1->reloadList();
    ComboBox1->setKeyValue(chosen);
}

// Runs the checks from cheapest to dearest and touches the table only when the entries are
// acceptable. A refused entry gives false and leaves everything typed in place for correction; a
// record that cannot be posted ends in an exception, not in false.
bool TForm11::store() {
    // The trimmed text serves the empty check, the probe and the stored field alike, so "  Ball "
    // is looked up and saved as "Ball", and a name of blanks counts as missing.
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        lx::msg::warning(QStringLiteral("Az esemény megnevezésének megadása kötelező !!!"));
        return false;
    }
    // Two untouched times pass, and so do "08:00" and "09:30". One filled and one untouched time
    // are refused, as is "12:3", which has only four characters after trimming.
    if (!EventTimesAccepted(MaskEdit1->text(), MaskEdit2->text())) {
        lx::msg::warning(QStringLiteral("Az időpontok helyes formátuma -> oo:pp !!!"));
        return false;
    }
    lx::Table& t = table();
    // The probe looks the name up on this tag, so the index is selected first. It is not set back
    // afterwards, and the table stays on the name order.
    t.setIndexName(QString::fromLatin1(kEventTag));
    // A name that cannot be looked up is not taken as free: the store stops with the error.
    switch (lx::forms::probeKey(t, QString::fromLatin1(kEventTag), name, QStringLiteral("Esemény adatok keresése:"))) {
    case lx::forms::KeyProbe::Failed: return false;
    case lx::forms::KeyProbe::Taken:
        lx::MessageService::show(lx::MsgKind::Error, QStringLiteral("Hiba történt:"),
                                 QStringLiteral("Már szerepel ilyen megnevezésű esemény az adatbázisban !!!"),
                                 lx::MsgButtons::Ok);
        return false;
    case lx::forms::KeyProbe::Free: break;
    }
    // From here the table holds an unfinished record, so each way out must either post or cancel
    // it. That is why the append waits until all checks have passed.
    t.append();
    try {
        t.fieldByName(QStringLiteral("MEGNEV")).setAsString(name);
        t.fieldByName(QStringLiteral("DAT")).setAsString(lx::huDate(DateTimePicker1->date()));
        // The times are written as the mask returns them, untrimmed, so an untouched entry is not
        // turned into an empty text here.
        t.fieldByName(QStringLiteral("TIMETOL")).setAsString(MaskEdit1->text());
        t.fieldByName(QStringLiteral("TIMEIG")).setAsString(MaskEdit2->text());
        // A type is not required: with no choice made the key is empty and an empty TIP is
        // written.
        t.fieldByName(QStringLiteral("TIP")).setAsString(ComboBox1->keyValue().trimmed());
        t.fieldByName(QStringLiteral("LEIR")).setAsString(lx::forms::memoText(Memo1));
        // A refused post is reported only by its return value. It is turned into an exception here
        // so that the caller cannot mistake it for a stored record.
        if (!t.post()) {
            t.cancel();
            throw lx::dbase::DbError(QStringLiteral("T_Esem"), QStringLiteral("A rekord nem tárolható !!!"));
        }
    } catch (...) {
        // Covers a failure while a field is being set, when the new record is still open. After a
        // refused post the record has been cancelled already, hence the test. The error is passed
        // on unchanged.
        if (t.editing()) t.cancel();
        throw;
    }
    // Reached only after a successful post, so a failed store never costs the user the typed data.
    resetEntries();
    Edit1->setFocus();
    return true;
}

// ---- modify ------------------------------------------------------------------------------------------------

TForm13::TForm13(lx::data::TDataModule2& data, QWidget* parent)
    : EventWindow(data, parent, lx::names::TForm13, QStringLiteral("Esemény adatok módosítása:")) {
    lx::DataSource* source = data.dataSource(kSource);
    // Makes a bound entry for one field. It captures the constructor's locals by reference and so
    // must not be kept beyond the constructor.
    auto bound = [&](const char* name, const char* field, int width) {
        auto* e = new lx::DBEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataSource(source);
        e->setDataField(QString::fromLatin1(field));
        e->setFixedWidth(charWidth(this, width));
        enterMoves(e);
        return e;
    };
    DBEdit1 = bound("DBEdit1", "MEGNEV", 30);
    // The name is the unique key, so it cannot be edited in place, where no probe would run.
    // SpeedButton2 opens TForm14 for that.
    DBEdit1->setReadOnly(true);
    lx::forms::markInfoTip(DBEdit1);
    DBLookupComboBox1 = modify_.addTypeList(source, kTypes);
    enterMoves(DBLookupComboBox1);
    DBEdit2 = bound("DBEdit2", "DAT", 10);
    DBEdit3 = bound("DBEdit3", "TIMETOL", 5);
    DBEdit4 = bound("DBEdit4", "TIMEIG", 5);
    DBMemo1 = new lx::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(source);
    DBMemo1->setDataField(QStringLiteral("LEIR"));
    DBMemo1->setMinimumHeight(120);

    DBNavigator1 = new lx::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(source);
    // Neither insert nor delete is offered: records are added in TForm11 and deleted in TForm15.
    // Post and Cancel finish an edit begun in the bound controls.
    DBNavigator1->setVisibleButtons({lx::NavButton::First, lx::NavButton::Prior, lx::NavButton::Next,
                                     lx::NavButton::Last, lx::NavButton::Post, lx::NavButton::Cancel});
    DBNavigator1->setHints(kNavigatorHints);
    SpeedButton1 = modify_.addTypesButton(kTypesButton);
    SpeedButton2 = modify_.addOpener(kRenameButton);
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), kCloseHint);

    layOut(this, headerRow({DBNavigator1}, Label1, Label2, BitBtn1),
           {{QStringLiteral("Esemény megnevezése"), withButton(this, DBEdit1, SpeedButton2)},
            {QStringLiteral("Esemény típusa"), withButton(this, DBLookupComboBox1, SpeedButton1)},
            {QStringLiteral("Dátum"), DBEdit2}},
           DBEdit3, DBEdit4, DBMemo1);

    // Needs the navigator and the bound controls to exist, so it follows their creation. DBEdit1
    // is not listed, being read-only; the type list and the two opener buttons were already made
    // through modify_.
    modify_.guard(source, DBNavigator1, {DBEdit2, DBEdit3, DBEdit4, DBMemo1}, true);

    handle(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    handle(SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    fixSize();
}

bool TForm13::locked() const { return modify_.locked(); }

void TForm13::FormShow() { modify_.show(); }

// The button is enough to find the window: modify_ received kTypesButton, which names TForm12,
// when it made the button.
void TForm13::SpeedButton1Click() { modify_.open(SpeedButton1); }

void TForm13::SpeedButton2Click() { modify_.open(SpeedButton2); }

// ---- rename ------------------------------------------------------------------------------------------------

namespace {
// The rename stores the name as typed, leading blanks included; the window's entry is reached
// through this holder once the window exists.
lx::forms::RenameParams eventRenameParams(std::shared_ptr<QLineEdit*> entry) {
    lx::forms::RenameParams p;
    p.name = lx::names::TForm14;
    p.caption = QStringLiteral("Esemény megnevezésének módosítása:");
    p.source = kSource;
    p.tag = QString::fromLatin1(kEventTag);
    p.keyField = QStringLiteral("MEGNEV");
    p.entryCaption = QStringLiteral("Esemény megnevezése");
    p.entryMaxLength = 30;
    p.setHint = QStringLiteral("Beállít|Esemény megnevezés módosításának végrehajtása !");
    p.undoHint = QStringLiteral("Elvet|Módosított esemény megnevezés elvetése !");
    p.emptyMessage = QStringLiteral("Esemény megnevezésének megadása kötelező !!!");
    p.errorCaption = QStringLiteral("Esemény adat módosítás:");
    p.takenMessage = QStringLiteral("Már szerepel ilyen megnevezésű esemény az adatállományban !!!");
    // The holder is read at the time of the call, not when the lambda is made. Until the window
    // has put its entry there, the value passed in is used instead.
    auto typed = [entry](const QString& value) { return *entry ? (*entry)->text() : value; };
    p.keyOf = [typed](lx::Table&, const QString& value) { return typed(value); };
    // Writes the key and ignores the plain value, so the stored name is the very text that keyOf
    // produced.
    p.write = [](lx::Table& t, const QString&, const QString& key) {
        t.fieldByName(QStringLiteral("MEGNEV")).setAsString(key);
    };
    return p;
}
}  // namespace

namespace {
// Carries the holder from the building of the parameters to the constructor body of TForm14. It is
// in use only during that construction, so two rename windows must not be constructed at the same
// time.
std::shared_ptr<QLineEdit*> renameEntryHolder;
lx::forms::RenameParams freshRenameParams() {
    renameEntryHolder = std::make_shared<QLineEdit*>(nullptr);
    return eventRenameParams(renameEntryHolder);
}
}  // namespace

// The base class needs its parameters before Edit1 exists. So freshRenameParams hands over a
// holder with a null entry, the base constructor creates the entry, and the body then fills the
// holder in.
TForm14::TForm14(lx::data::TDataModule2& data, QWidget* parent)
    : RenameWithUniqueCheckWindow(data, parent, freshRenameParams()) {
    *renameEntryHolder = Edit1;
    // Drops only this reference. The lambda in the parameters has its own copy of the shared
    // pointer, which keeps the holder alive for later calls.
    renameEntryHolder.reset();
}

// ---- delete ------------------------------------------------------------------------------------------------

TForm15::TForm15(lx::data::TDataModule2& data, QWidget* parent)
    : EventWindow(data, parent, lx::names::TForm15, QStringLiteral("Esemény adatok törlése:")) {
    lx::DataSource* source = data.dataSource(kSource);
    auto bound = [&](const char* name, const char* field, int width) {
        auto* e = new lx::DBEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataSource(source);
        e->setDataField(QString::fromLatin1(field));
        // All fields are read-only here, so the window can step through and delete records but
        // cannot start an edit by typing.
        e->setReadOnly(true);
        e->setFixedWidth(charWidth(this, width));
        enterMoves(e);
        return e;
    };
    DBEdit1 = bound("DBEdit1", "MEGNEV", 30);
    lx::forms::markInfoTip(DBEdit1);
    // The type appears as plain text from TIP, with no lookup list, since nothing is chosen in
    // this window.
    DBEdit2 = bound("DBEdit2", "TIP", 25);
    DBEdit3 = bound("DBEdit3", "DAT", 10);
    DBEdit4 = bound("DBEdit4", "TIMETOL", 5);
    DBEdit5 = bound("DBEdit5", "TIMEIG", 5);
    DBMemo1 = new lx::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(source);
    DBMemo1->setDataField(QStringLiteral("LEIR"));
    DBMemo1->setReadOnly(true);
    DBMemo1->setMinimumHeight(120);
    DBNavigator1 = new lx::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(source);
    // Delete takes the place of Post and Cancel, which would have no use with read-only controls.
    DBNavigator1->setVisibleButtons(
        {lx::NavButton::First, lx::NavButton::Prior, lx::NavButton::Next, lx::NavButton::Last, lx::NavButton::Delete});
    DBNavigator1->setHints(kNavigatorHints);
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), kCloseHint);

    layOut(this, headerRow({DBNavigator1}, Label1, Label2, BitBtn1),
           {{QStringLiteral("Esemény megnevezése"), DBEdit1},
            {QStringLiteral("Esemény típusa"), DBEdit2},
            {QStringLiteral("Dátum"), DBEdit3}},
           DBEdit4, DBEdit5, DBMemo1);
    // Nothing is deleted while the table shows no record.
    lock_ = new lx::forms::EmptyTableLock(source, {}, this);
    lock_->attach(DBNavigator1);
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    fixSize();
}

void TForm15::FormShow() {
    showCount();
    // The table may have been emptied or filled while the window was not shown, so the lock is
    // brought up to date at each showing.
    lock_->update();
}

// ---- registry ----------------------------------------------------------------------------------------------

void registerEventWindows(lx::forms::WindowRegistry& r) {
    r.add<TForm11>();
    r.add<TForm13>();
    r.add<TForm14>();
    r.add<TForm15>();
}

}  // namespace lx::records
