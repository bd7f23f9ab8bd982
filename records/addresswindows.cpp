/*
 * Builds the windows that add, modify, rename, delete and show addresses, and the one that
 * maintains the address types. Apart from the rename and type windows, each constructor puts its
 * controls into entries_ under their field names and then calls layOut, which reads that map to
 * place them and chain the focus. The add window holds unbound entries and hands them to
 * storeAddress, while the modify, delete and view windows bind their controls to the address data
 * source and follow its current record. Leaving a postal code or settlement entry runs a look-up
 * on the postal-code table that fills in its partner. The windows open one another by name, so
 * they must be registered first.
 */
#include "records/addresswindows.h"

#include <QEvent>
#include <QFocusEvent>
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
#include "forms/emptytablelock.h"
#include "forms/entermovesfocus.h"
#include "forms/windowregistry.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/dbnavigator.h"
#include "reports/listreports.h"

namespace lx::records {

using lx::forms::enterMoves;
using lx::forms::handle;
using lx::forms::headerRow;
using lx::forms::kCloseHint;
using lx::forms::kNavigatorHints;
using lx::forms::makeButton;
using lx::forms::withButton;

namespace {

const QString kSource = lx::names::dsr_Cimtar;
const QString kTypeSource = lx::names::dsr_T_Ctip;
// The add, modify and delete windows build their type lists from this one description, so a change
// here reaches all three.
const TypeListKind kTypes{kTypeSource, QStringLiteral("CIMTTIP"), 30};
// The add and modify windows share this button. The last member names the window it stands for,
// the one that maintains the types.
const OpenerButton kTypesButton{QStringLiteral("SpeedButton1"), QStringLiteral("K"), QString(),
                                QStringLiteral("Karbantartás|Címtár típusok karbantartása !"), lx::names::TForm186};
// NEV is read-only in the modify window, so this button is the way from there to a changed name.
const OpenerButton kRenameButton{QStringLiteral("SpeedButton2"), QStringLiteral("N"), QString(),
                                 QStringLiteral("Név módosítása|Név módosítása !"), lx::names::TForm188};

// The rows of every address window: one or two fields each, in focus order.
const QList<QStringList>& fieldRows() {
    // Each name here must be in addressFields(), or fieldOf throws while a window is being built,
    // and each window must have a control for it in entries_. A row holds at most two fields
    // because the grid has four columns, a label and an entry for each. LEIRAS is not listed;
    // layOut puts the memo below these rows itself.
    static const QList<QStringList> rows = {{"NEV"},           {"TIP"},        {"IRSZ", "TELEP"},
                                            {"UTCA", "HAZSZ"}, {"TEL", "FAX"}, {"EMAIL"},
                                            {"WWW"},           {"EA", "EB"},   {"EC"}};
    return rows;
}

// Goes through the shared list and hands back a reference into it, not a copy. A name that is not
// there is a programming mistake, so it throws instead of returning an empty description.
const AddressField& fieldOf(const QString& name) {
    for (const AddressField& f : addressFields())
        if (name == QLatin1String(f.field)) return f;
    throw std::logic_error("unknown address field");
}

// Measures n digits plus three spare in the widget's own font, with n cut at 40: a field of 8 gets
// room for 11 digits, fields of 40 and of 60 both get 43. Only the drawn width is cut; the length
// that may be typed is not set here.
int charWidth(const QWidget* w, int n) {
    return w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (qMin(n, 40) + 3);
}

// `number` only forms the object name, DBEdit1 and up. The callers count so that TIP uses up
// number 2 even where it gets a list instead of an edit, which is why IRSZ is DBEdit3 and TELEP
// DBEdit4 in each window with bound edits.
lx::DBEdit* boundEdit(QWidget* parent, lx::DataSource* source, const AddressField& f, int number, bool readOnly) {
    auto* e = new lx::DBEdit(parent);
    e->setObjectName(QStringLiteral("DBEdit%1").arg(number));
    e->setDataSource(source);
    e->setDataField(QString::fromLatin1(f.field));
    e->setReadOnly(readOnly);
    e->setFixedWidth(charWidth(parent, f.width));
    return e;
}

lx::DBMemo* boundMemo(QWidget* parent, lx::DataSource* source, bool readOnly) {
    auto* m = new lx::DBMemo(parent);
    m->setObjectName(QStringLiteral("DBMemo1"));
    m->setDataSource(source);
    m->setDataField(QString::fromLatin1(kAddressMemo));
    m->setReadOnly(readOnly);
    m->setMinimumHeight(110);
    return m;
}

// A memo's text as the file keeps it: lines joined by CR LF.
QString storedText(const QPlainTextEdit* memo) {
    // toPlainText parts the lines with a bare LF, so two lines "a" and "b" come out as a, CR LF,
    // b. The view window needs this because it prints the text on screen and not the stored field.
    QString s = memo->toPlainText();
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return s;
}

}  // namespace

// ---- AddressWindow -----------------------------------------------------------------------------------------

AddressWindow::AddressWindow(lx::data::TDataModule2& data, QWidget* parent, const QString& name, const QString& caption)
    : CountedWindow(data, parent, name, caption) {}

// The windows work on the data module's one table, not on copies, so the current record, a filter
// and a pending edit are common to all of them.
lx::Table& AddressWindow::table() const { return *data_.tbl_Cimtar; }

// Call it once, at the end of a constructor's control building: it takes the controls from
// entries_, and it installs the window's layout, of which a widget can have only one.
// `typeControl` is the type list together with its button, or null when the control under TIP is
// placed alone. `shortLabels` shortens the caption of EC.
void AddressWindow::layOut(QLayout* header, QWidget* typeControl, QWidget* memo, bool shortLabels) {
    auto* grid = new QGridLayout;
    // Label1 and Label2 belong to the header, so the numbering of the field captions starts at
    // Label3.
    int labels = 2, row = 0;
    QWidget* previous = nullptr;
    // Links each control to the one before it, the first having none. Without this the focus would
    // follow the order of creation, and in the add window the type list, made after the edits,
    // would come after EC instead of after NEV.
    auto chain = [&](QWidget* w) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    };
    for (const QStringList& fields : fieldRows()) {
        for (int i = 0; i < fields.size(); ++i) {
            const AddressField& f = fieldOf(fields[i]);
            QString label = QString::fromUtf8(f.label);
            if (shortLabels && fields[i] == QLatin1String("EC")) label = QStringLiteral("Egyéb -C");
            QWidget* control = entries_.value(fields[i]);
            // With a button beside the list, the pair goes into the grid, but the chain below gets
            // the list itself, since that is what takes the focus.
            QWidget* placed = fields[i] == QLatin1String("TIP") && typeControl ? typeControl : control;
            // Field i of a row has its label in column 2i and its entry in column 2i+1: IRSZ uses
            // columns 0 and 1, TELEP 2 and 3. A field alone in its row spans columns 1 to 3.
            grid->addWidget(lx::forms::makeLabel(this, QStringLiteral("Label%1").arg(++labels), label), row, i * 2);
            if (fields.size() == 1)
                grid->addWidget(placed, row, 1, 1, 3, Qt::AlignLeft);
            else
                grid->addWidget(placed, row, i * 2 + 1, Qt::AlignLeft);
            chain(control);
        }
        ++row;
    }
    grid->addWidget(lx::forms::makeLabel(this, QStringLiteral("Label%1").arg(++labels), QStringLiteral("Leírás")), row,
                    0, Qt::AlignTop);
    grid->addWidget(memo, row, 1, 1, 3);
    chain(memo);
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(grid);
}

// Keeps one action for each control; a second call for the same control replaces the first. The
// action runs from eventFilter, so the control itself needs no subclass.
void AddressWindow::onLeave(QWidget* control, std::function<void()> lookUp) {
    leave_.insert(control, std::move(lookUp));
    control->installEventFilter(this);
}

void AddressWindow::onDoubleClick(QWidget* control, std::function<void()> action) {
    doubleClick_.insert(control, std::move(action));
    control->installEventFilter(this);
}

// Serves both maps filled by onLeave and onDoubleClick, and passes on what it does not consume to
// the base class, whose own filtering would otherwise stop working.
bool AddressWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && doubleClick_.contains(watched)) {
        // The action is copied out of the map first, so it stays whole while it runs even if the
        // map changes meanwhile.
        const std::function<void()> action = doubleClick_.value(watched);
        lx::forms::safely(watched, action);
        // The double click ends here, so the edit does not also select the word under the mouse.
        return true;
    }
    if (event->type() == QEvent::FocusOut && leave_.contains(watched)) {
        // Only a move to another control of the window counts (not a message box or another window).
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Tab, a mouse click on another control and a plain setFocus go on to the look-up;
        // switching to another program or opening the entry's context menu does not. The event is
        // passed on in either case, because the edit has to handle its own loss of focus.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            const std::function<void()> lookUp = leave_.value(watched);
            lx::forms::safely(watched, lookUp);
        }
    }
    return CatalogDialog::eventFilter(watched, event);
}

// ---- add ---------------------------------------------------------------------------------------------------

TForm185::TForm185(lx::data::TDataModule2& data, QWidget* parent)
    : AddressWindow(data, parent, lx::names::TForm185, QStringLiteral("Címtár adatok felvétele:")) {
    BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Tárol"),
                         QStringLiteral("Tárol|Megadott adatok tárolása !"));
    BitBtn3 = makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("Alaphelyzet"),
                         QStringLiteral("Alaphelyzet|Megadott adatok elvetése !"));
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), kCloseHint);

    // Pointers to the members, in the order of addressFields() without TIP, so the loop below can
    // set them: NEV is Edit1, IRSZ Edit2, TELEP Edit3, TEL Edit6, FAX Edit7. The look-ups rely on
    // these places, and a new field in the list needs a new slot here.
    QLineEdit** edits[] = {&Edit1, &Edit2, &Edit3, &Edit4,  &Edit5,  &Edit6,
                           &Edit7, &Edit8, &Edit9, &Edit10, &Edit11, &Edit12};
    int n = 0;
    for (const AddressField& f : addressFields()) {
        const QString field = QString::fromLatin1(f.field);
        // TIP gets the list made below and does not use up a number here, unlike in the windows
        // with bound edits.
        if (field == QLatin1String("TIP")) continue;
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit%1").arg(n + 1));
        e->setMaxLength(f.width);
        e->setFixedWidth(charWidth(this, f.width));
        enterMoves(e);
        *edits[n++] = e;
        entries_.insert(field, e);
    }
    lx::forms::markInfoTip(Edit1);
    ComboBox1 = makeTypeList(this, QStringLiteral("ComboBox1"), data, kTypes);
    enterMoves(ComboBox1);
    entries_.insert(QStringLiteral("TIP"), ComboBox1);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMinimumHeight(110);
    entries_.insert(QString::fromLatin1(kAddressMemo), Memo1);
    SpeedButton1 = makeOpenerButton(this, kTypesButton);

    layOut(headerRow({BitBtn2, BitBtn3}, Label1, Label2, BitBtn1), withButton(this, ComboBox1, SpeedButton1), Memo1);
    onLeave(Edit2, [this] { Edit2Exit(); });
    onLeave(Edit3, [this] { Edit3Exit(); });

    handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    handle(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    fixSize();
}

void TForm185::FormShow() {
    resetEntries();
    Edit1->setFocus();
}

// Used on showing, on discarding and after a store, so the count takes in the address just stored.
// The type list is reloaded before its choice is emptied, which brings in types changed since the
// last time.
void TForm185::resetEntries() {
    showCount();
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12})
        e->clear();
    ComboBox1->reloadList();
    ComboBox1->setKeyValue(QString());
    Memo1->clear();
}

void TForm185::BitBtn3Click() {
    resetEntries();
    Edit1->setFocus();
}

void TForm185::SpeedButton1Click() {
    lx::forms::WindowRegistry::instance().exec(lx::names::TForm186);
    // The choice is read before the list is reloaded and set again afterwards, so maintaining the
    // types does not cost the user the type already picked.
    const QString chosen = ComboBox1->keyValue();
    ComboBox1->reloadList();
    ComboBox1->setKeyValue(chosen);
}

// Fills only the partner of the entry just left; the text the user typed there is not rewritten.
// With area code 62 an empty telephone entry becomes "(62) - ", and so does "(1) - ", while "(1) -
// 123" stays.
void TForm185::takePostalRow(const PostalRow& row, PostalKey found) {
    if (found == PostalKey::PostalCode)
        Edit3->setText(row.settlement);
    else
        Edit2->setText(row.postalCode);
    // A typed number stays; the prefix goes only where there is none or only a prefix.
    for (QLineEdit* number : {Edit6, Edit7}) number->setText(numberWithAreaCode(number->text(), row.areaCode));
}

void TForm185::Edit2Exit() {
    // The settlement entry goes along so that a postal code shared by several settlements keeps
    // the one already typed. When nothing is found, the entries stay as they are.
    if (const auto row = lookUpPostalCode(*data_.tbl_Irsz, Edit2->text(), Edit3->text()))
        takePostalRow(*row, PostalKey::PostalCode);
}

void TForm185::Edit3Exit() {
    // The mirror case: a settlement with several postal codes keeps the typed one when it is among
    // them, and a code the table does not know is kept too.
    if (const auto row = lookUpSettlement(*data_.tbl_Irsz, Edit3->text(), Edit2->text()))
        takePostalRow(*row, PostalKey::Settlement);
}

// On a refusal it returns false with the entries untouched, so the user can correct them;
// storeAddress has then shown its message. Only after success is the window emptied for the next
// address.
bool TForm185::store() {
    QHash<QString, QString> values;
    for (const AddressField& f : addressFields()) {
        const QString field = QString::fromLatin1(f.field);
        // The cast gives null for the type list, which is no QLineEdit; its value is added after
        // the loop.
        if (auto* e = qobject_cast<QLineEdit*>(entries_.value(field))) values.insert(field, e->text());
    }
    // The type is trimmed, while the other texts go on exactly as typed, because a leading blank
    // makes a different name.
    values.insert(QStringLiteral("TIP"), ComboBox1->keyValue().trimmed());
    if (storeAddress(table(), values, lx::forms::memoText(Memo1)) != AddressStore::Stored) return false;
    resetEntries();
    Edit1->setFocus();
    return true;
}

// ---- modify ------------------------------------------------------------------------------------------------

TForm187::TForm187(lx::data::TDataModule2& data, QWidget* parent)
    : AddressWindow(data, parent, lx::names::TForm187, QStringLiteral("Címtár adatok módosítása:")) {
    lx::DataSource* source = data.dataSource(kSource);
    int n = 0;
    QList<QWidget*> writers;
    for (const AddressField& f : addressFields()) {
        const QString field = QString::fromLatin1(f.field);
        // Counted before TIP is skipped, so the numbers in the object names keep the gap that
        // DBEdit3Exit and DBEdit4Exit go by.
        ++n;
        if (field == QLatin1String("TIP")) continue;
        lx::DBEdit* e = boundEdit(this, source, f, n, field == QLatin1String("NEV"));
        enterMoves(e);
        entries_.insert(field, e);
        // `writers` gathers the controls through which the record can be changed. NEV is left out
        // because it is read-only here.
        if (field != QLatin1String("NEV")) writers << e;
    }
    lx::forms::markInfoTip(entries_.value(QStringLiteral("NEV")));
    DBLookupComboBox1 = modify_.addTypeList(source, kTypes);
    enterMoves(DBLookupComboBox1);
    entries_.insert(QStringLiteral("TIP"), DBLookupComboBox1);
    DBMemo1 = boundMemo(this, source, false);
    entries_.insert(QString::fromLatin1(kAddressMemo), DBMemo1);

    DBNavigator1 = new lx::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(source);
    // Post and Cancel settle a pending edit. Insert and Delete are not offered, since adding and
    // deleting have windows of their own.
    DBNavigator1->setVisibleButtons({lx::NavButton::First, lx::NavButton::Prior, lx::NavButton::Next,
                                     lx::NavButton::Last, lx::NavButton::Post, lx::NavButton::Cancel});
    DBNavigator1->setHints(kNavigatorHints);
    SpeedButton1 = modify_.addTypesButton(kTypesButton);
    SpeedButton2 = modify_.addOpener(kRenameButton);
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), kCloseHint);

    layOut(headerRow({DBNavigator1, SpeedButton2}, Label1, Label2, BitBtn1),
           withButton(this, DBLookupComboBox1, SpeedButton1), DBMemo1);
    // edit() finds its control through entries_, so this has to come after the loop that fills the
    // map.
    onLeave(edit("IRSZ"), [this] { DBEdit3Exit(); });
    onLeave(edit("TELEP"), [this] { DBEdit4Exit(); });

    // A pending edit is stored by Post or by a move to another record; the window does not close
    // over it, so that no other window's move stores an edit left behind here.
    writers << DBMemo1;
    modify_.guard(source, DBNavigator1, writers, false);

    handle(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    handle(SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    fixSize();
}

// Gives null for TIP and LEIRAS, whose controls are of other classes, and for an unknown name.
// Call it only for fields that have a DBEdit.
lx::DBEdit* TForm187::edit(const char* field) const {
    return qobject_cast<lx::DBEdit*>(entries_.value(QString::fromLatin1(field)));
}

bool TForm187::locked() const { return modify_.locked(); }

void TForm187::FormShow() { modify_.show(); }

void TForm187::SpeedButton1Click() { modify_.open(SpeedButton1); }

void TForm187::SpeedButton2Click() { modify_.open(SpeedButton2); }

// Takes the texts on screen as the search key and the hint, then writes both fields of the row
// found into the current record. `key` is a PostalKey passed as int. Without a current record, or
// while the window is locked, there is nothing to write to, so it leaves at once.
void TForm187::lookUp(int key, lx::DBEdit* from) {
    lx::Table& t = table();
    if (locked() || !t.active() || t.isEmpty()) return;
    const auto row = PostalKey(key) == PostalKey::Settlement
                         ? lookUpSettlement(*data_.tbl_Irsz, from->text(), edit("IRSZ")->text())
                         : lookUpPostalCode(*data_.tbl_Irsz, from->text(), edit("TELEP")->text());
    if (!row) return;
    // Only the postal code and the settlement change; the numbers stay.
    lx::Field irsz = t.fieldByName(QStringLiteral("IRSZ"));
    lx::Field telep = t.fieldByName(QStringLiteral("TELEP"));
    // Merely tabbing through an unchanged record must not start an edit, which the user would then
    // have to post or cancel before closing. In a record already being edited the values are
    // written even when they are equal.
    if (!t.editing() && irsz.asString() == row->postalCode && telep.asString() == row->settlement) return;
    // Edit mode comes before the two assignments; an edit already under way is continued, not
    // begun again.
    if (!t.editing()) t.edit();
    irsz.setAsString(row->postalCode);
    telep.setAsString(row->settlement);
}

void TForm187::DBEdit3Exit() { lookUp(int(PostalKey::PostalCode), edit("IRSZ")); }

void TForm187::DBEdit4Exit() { lookUp(int(PostalKey::Settlement), edit("TELEP")); }

// ---- rename ------------------------------------------------------------------------------------------------

namespace {
// The source is the one the modify window shows, and the name is both the tag searched and the
// field changed, so the check for a taken name looks at the very values being renamed.
lx::forms::RenameParams addressRenameParams() {
    lx::forms::RenameParams p;
    p.name = lx::names::TForm188;
    p.caption = QStringLiteral(" Név módosítása:");
    p.source = kSource;
    p.tag = QString::fromLatin1(kAddressTag);
    p.keyField = QString::fromLatin1(kAddressTag);
    p.entryCaption = QStringLiteral("Név");
    p.entryMaxLength = 40;
    p.setHint = QStringLiteral("Beállít|Név módosítása a megadottra !");
    p.undoHint = QStringLiteral("Alaphelyzet|Megadott név elvetése !");
    p.emptyMessage = QStringLiteral("Név megadása kötelező !!!");
    p.emptyCaption = QStringLiteral("Tárolási hiba:");
    p.errorCaption = QStringLiteral("Címtár adat módosítás:");
    p.takenMessage = QStringLiteral("Már szerepel ilyen nevű adat az adatbázisban !!!");
    p.takenCaption = QStringLiteral("Tárolási hiba:");
    p.asTyped = true;
    p.keepNewValue = true;
    return p;
}
}  // namespace

TForm188::TForm188(lx::data::TDataModule2& data, QWidget* parent)
    : RenameWithUniqueCheckWindow(data, parent, addressRenameParams()) {
    // The base class has made the button by now, so its caption can be replaced here; the matching
    // hint came in with the parameters.
    BitBtn3->setText(QStringLiteral("Alaphelyzet"));
}

// ---- delete ------------------------------------------------------------------------------------------------

TForm189::TForm189(lx::data::TDataModule2& data, QWidget* parent)
    : AddressWindow(data, parent, lx::names::TForm189, QStringLiteral(" Címtár adatok törlése:")) {
    lx::DataSource* source = data.dataSource(kSource);
    int n = 0;
    for (const AddressField& f : addressFields()) {
        const QString field = QString::fromLatin1(f.field);
        ++n;
        if (field == QLatin1String("TIP")) continue;
        // All controls here are read-only: the record is shown so the user can see what the Delete
        // button would remove.
        lx::DBEdit* e = boundEdit(this, source, f, n, true);
        enterMoves(e);
        entries_.insert(field, e);
    }
    lx::forms::markInfoTip(entries_.value(QStringLiteral("NEV")));
    // Bound by hand to TIP, as there is no modify helper here. The list is filled again each time
    // the window is shown.
    DBLookupComboBox1 = makeTypeList(this, QStringLiteral("DBLookupComboBox1"), data, kTypes);
    DBLookupComboBox1->setDataSource(source);
    DBLookupComboBox1->setDataField(QStringLiteral("TIP"));
    DBLookupComboBox1->setReadOnly(true);
    enterMoves(DBLookupComboBox1);
    entries_.insert(QStringLiteral("TIP"), DBLookupComboBox1);
    DBMemo1 = boundMemo(this, source, true);
    entries_.insert(QString::fromLatin1(kAddressMemo), DBMemo1);
    DBNavigator1 = new lx::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(source);
    DBNavigator1->setVisibleButtons(
        {lx::NavButton::First, lx::NavButton::Prior, lx::NavButton::Next, lx::NavButton::Last, lx::NavButton::Delete});
    DBNavigator1->setHints(kNavigatorHints);
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), kCloseHint);

    // No button stands beside the type list, so null lets layOut place the list itself.
    layOut(headerRow({DBNavigator1}, Label1, Label2, BitBtn1), nullptr, DBMemo1, true);
    // The data module writes the count after a delete while this window is showing.
    followCountChanges();
    // Nothing is deleted while the table shows no record.
    lock_ = new lx::forms::EmptyTableLock(source, {}, this);
    lock_->attach(DBNavigator1);
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    fixSize();
}

// Count, type list and lock can all be out of date when the window is shown again, because other
// windows change the same tables in between.
void TForm189::FormShow() {
    showCount();
    DBLookupComboBox1->reloadList();
    lock_->update();
}

// ---- address types -------------------------------------------------------------------------------------------

const lx::forms::CodeTableKind& TForm186::kind186() {
    static const lx::forms::CodeTableKind kind = [] {
        lx::forms::CodeTableKind k;
        k.name = lx::names::TForm186;
        k.caption = QStringLiteral("Címtár típusok karbantartása:");
        k.source = kTypeSource;
        k.columns = {lx::GridColumn(QStringLiteral("CIMTTIP"), QStringLiteral("Címtár típus"), 447)};
        return k;
    }();
    return kind;
}

TForm186::TForm186(lx::data::TDataModule2& data, QWidget* parent) : CodeTableWindow(data, parent, kind186()) {
    // The count after every post and delete: the table is browsing again with its records changed.
    lx::DataSource* source = data.dataSource(kTypeSource);
    // Counts only while the table is open and browsing, so a half-typed new type does not alter
    // the number shown.
    auto count = [this] {
        if (table().active() && !table().editing()) Label2->setText(QString::number(table().recordCount()));
    };
    // Catches the return to browsing after a post or cancel. With `this` as the context object the
    // connection ends with the window, so the captured pointer is not used after it.
    connect(source, &lx::DataSource::stateChange, this, lx::forms::guarded(this, count));
    // An empty field name means that the record as a whole changed, as after a delete or a move.
    // Changes to a single field cannot alter the count and are passed over.
    connect(source, &lx::DataSource::dataChange, this, lx::forms::guarded(this, [count](const QString& field) {
                if (field.isEmpty()) count();
            }));
    // A type is deleted only when the user says so.
    lx::forms::chainBeforeAction(DBNavigator1, [](lx::NavButton b) {
        // True lets the navigator go on. For a button other than Delete the first half is already
        // true, so no question is shown; for Delete the user's answer decides.
        return b != lx::NavButton::Delete
               || lx::msg::ask(QStringLiteral("Törlés jóváhagyás"), QStringLiteral("Biztosan törölhető ?"));
    });
}

// ---- record view -------------------------------------------------------------------------------------------

TForm74::TForm74(lx::data::TDataModule2& data, QWidget* parent)
    : AddressWindow(data, parent, lx::names::TForm74, QStringLiteral(" Címtár megjelenítés:")) {
    lx::DataSource* source = data.dataSource(kSource);
    int n = 0;
    for (const AddressField& f : addressFields()) {
        // TIP is a plain edit here, since nothing can be chosen in this window. All fields
        // therefore have a DBEdit, numbered without a gap: EMAIL is DBEdit9 and WWW DBEdit10, as
        // the names of the double-click methods have it.
        lx::DBEdit* e = boundEdit(this, source, f, ++n, true);
        enterMoves(e);
        entries_.insert(QString::fromLatin1(f.field), e);
    }
    lx::forms::markInfoTip(edit("NEV"));
    lx::forms::setHint(edit("EMAIL"), QStringLiteral("E-mail küldése a megadott címre|Dupla click: E-mail küldése a "
                                                     "megadott címre !"));
    lx::forms::setHint(edit("WWW"), QStringLiteral("Cím behívása böngészőbe|Dupla click: Cím behívása böngészőbe !"));
    DBMemo1 = boundMemo(this, source, true);
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    entries_.insert(QString::fromLatin1(kAddressMemo), DBMemo1);

    DBNavigator1 = new lx::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(source);
    DBNavigator1->setVisibleButtons(
        {lx::NavButton::First, lx::NavButton::Prior, lx::NavButton::Next, lx::NavButton::Last});
    DBNavigator1->setHints(kNavigatorHints);
    SpeedButton1 = lx::forms::makeToolButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("view-filter"),
                                             QStringLiteral("Szűrés|Címtár szűrése !"));
    SpeedButton2 = lx::forms::makeToolButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("document-print"),
                                             QStringLiteral("Nyomtatás|Adatok nyomtatása !"));
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), kCloseHint);

    layOut(headerRow({DBNavigator1, SpeedButton1, SpeedButton2}, Label1, Label2, BitBtn1), nullptr, DBMemo1, true);
    onDoubleClick(edit("EMAIL"), [this] { DBEdit9DblClick(); });
    onDoubleClick(edit("WWW"), [this] { DBEdit10DblClick(); });
    handle(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    handle(SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    fixSize();
}

lx::DBEdit* TForm74::edit(const char* field) const {
    return qobject_cast<lx::DBEdit*>(entries_.value(QString::fromLatin1(field)));
}

void TForm74::FormShow() { showCount(); }

void TForm74::SpeedButton1Click() {
    lx::forms::WindowRegistry::instance().exec(lx::names::TForm75);
    // Shown again because a changed filter can let through another number of addresses.
    showCount();
}

// Prints what the window shows: the texts come from the edits and the memo, and the address table
// is only asked whether it has a record. Each field has a DBEdit in this window, so edit() finds
// one for every name in the loop.
void TForm74::SpeedButton2Click() {
    lx::Table& t = table();
    if (!t.active() || t.isEmpty()) return;
    QHash<QString, QString> shown;
    for (const AddressField& f : addressFields()) shown.insert(QString::fromLatin1(f.field), edit(f.field)->text());
    // The one sheet of the run; made here when the program has not made it.
    lx::Table* buffer = data_.tbl_Cimtar_Tmp;
    // The existing sheet is taken only when it walks this same buffer. PrintAddress fills the
    // buffer and then previews the sheet, so one bound to another data set would not show the
    // address.
    TQuickReport73* sheet =
        QuickReport73 && QuickReport73->dataSet() == buffer ? QuickReport73 : new TQuickReport73(&data_, this);
    PrintAddress(*buffer, *sheet, shown, storedText(DBMemo1), this);
}

void TForm74::DBEdit9DblClick() { openMailAddress(edit("EMAIL")->text()); }

// The result is not needed, because openWebAddress shows its own message when it refuses the text
// or no browser takes it.
void TForm74::DBEdit10DblClick() { openWebAddress(edit("WWW")->text()); }

// ---- registry ----------------------------------------------------------------------------------------------

void registerAddressWindows(lx::forms::WindowRegistry& r) {
    r.add<TForm74>();
    r.add<TForm185>();
    r.add<TForm186>();
    r.add<TForm187>();
    r.add<TForm188>();
    r.add<TForm189>();
}

}  // namespace lx::records
