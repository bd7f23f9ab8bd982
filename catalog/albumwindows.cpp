/*
 * Builds the dialogs that create, modify, rename, delete, choose, view, list, search and filter
 * albums. They work on one album table with one cursor, so the record selected in one dialog is
 * the one the next dialog shows. The dialogs gather input, ask for confirmation and refresh the
 * count, while createAlbum and deleteCurrentAlbum do the work on files and rows. Windows open one
 * another by name through the window registry. The rename, search and filter dialogs just fill a
 * parameter struct for a general window class.
 */
#include "catalog/albumwindows.h"

#include <QApplication>
#include <QDate>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPolygonF>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalog/albums.h"
#include "common/hufmt.h"
#include "common/ui/msgbox.h"
#include "common/ui/waitcursor.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "data/photofiles.h"
#include "forms/emptytablelock.h"
#include "forms/entermovesfocus.h"
#include "forms/packtable.h"
#include "forms/printcurrentrecord.h"
#include "forms/windowregistry.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/dbgrid.h"
#include "platform/dataset/dbnavigator.h"
#include "reports/listreports.h"

namespace lx::catalog {

using lx::forms::buttonRow;
using lx::forms::handle;
using lx::forms::kCloseHint;
using lx::forms::makeButton;
using lx::forms::makeLabel;

namespace {

constexpr auto kCentred = Qt::AlignCenter;

// The order follows the navigator's buttons First, Prior, Next, Last; TForm48 appends to this
// list, so the four entries must stay in front.
const QStringList kBrowseHints = {QStringLiteral("Első|Első album !"), QStringLiteral("Előző|Előző album !"),
                                  QStringLiteral("Következő|Következő album !"),
                                  QStringLiteral("Utolsó|Utolsó album !")};

}  // namespace

// ---- AlbumWindow ----------------------------------------------------------------------------------------

AlbumWindow::AlbumWindow(lx::data::TDataModule2& data, QWidget* parent, const QString& name, const QString& caption,
                         const QString& countCaption)
    : CatalogDialog(data, parent, name, caption) {
    // The constructor makes the two count labels but no layout; each derived window places them
    // through countRow. The count reads 0 until it is first refreshed.
    Label1 = makeLabel(this, QStringLiteral("Label1"), countCaption, true);
    Label2 = makeLabel(this, QStringLiteral("Label2"), QStringLiteral("0"), true);
    data.registerWindow(name, this);
    // The callback asks for the table on each call instead of holding a reference taken while the
    // window is being built.
    followRecordCount(Label2, [this]() -> lx::Table& { return albums(); });
}

// The data module owns this table and the other album windows use it too, so moving its cursor or
// filtering it here is felt in all of them.
lx::Table& AlbumWindow::albums() const { return *data_.tbl_Album; }

// Called when a window is shown and again after an action that may have changed the number of
// records, such as a deletion or a new filter.
void AlbumWindow::showCount() { Label2->setText(QString::number(albums().recordCount())); }

// Makes a display-only box bound to one field of the current album. It follows the cursor by
// itself, so windows do not fill it by hand. The caller still has to place it in a layout.
lx::DBEdit* AlbumWindow::fieldEdit(const QString& name, const QString& field, int width) {
    auto* e = new lx::DBEdit(this);
    e->setObjectName(name);
    e->setDataSource(data_.dsr_Album);
    e->setDataField(field);
    e->setReadOnly(true);
    e->setFixedWidth(width);
    lx::forms::onKeyPress(e, [e](QKeyEvent* k) { return lx::forms::EnterMovesFocus(e, k); });
    return e;
}

// Shows the LEIRAS field of the current album. TForm48 passes false to make the description
// editable; the deleting and viewing windows pass true.
lx::DBMemo* AlbumWindow::fieldMemo(const QString& name, bool readOnly) {
    auto* m = new lx::DBMemo(this);
    m->setObjectName(name);
    m->setDataSource(data_.dsr_Album);
    m->setDataField(QStringLiteral("LEIRAS"));
    m->setReadOnly(readOnly);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setMinimumSize(360, 120);
    return m;
}

// Offers movement only, so a window using it unchanged cannot write to the album table through the
// navigator.
lx::DBNavigator* AlbumWindow::browseNavigator() {
    auto* n = new lx::DBNavigator(this);
    n->setObjectName(QStringLiteral("DBNavigator1"));
    n->setDataSource(data_.dsr_Album);
    n->setVisibleButtons({lx::NavButton::First, lx::NavButton::Prior, lx::NavButton::Next, lx::NavButton::Last});
    n->setHints(kBrowseHints);
    return n;
}

namespace {
// The trailing stretch keeps caption and number together on the left. The row has no parent yet;
// it gets its owner when the caller adds it to the window's layout.
QHBoxLayout* countRow(QLabel* caption, QLabel* count) {
    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(count);
    row->addStretch(1);
    return row;
}
}  // namespace

// ---- TForm47: create ------------------------------------------------------------------------------------

TForm47::TForm47(lx::data::TDataModule2& data, QWidget* parent)
    : AlbumWindow(data, parent, lx::names::TForm47, QStringLiteral("Album létrehozása:")) {
    Label3 = makeLabel(this, QStringLiteral("Label3"), QStringLiteral("Név"));
    Label4 = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("Létrehozás dátuma"));
    Label5 = makeLabel(this, QStringLiteral("Label5"), QStringLiteral("Azonosító"));
    Label6 = makeLabel(this, QStringLiteral("Label6"), QStringLiteral("Leírás"));
    // The entries are ordinary widgets, not bound to the album table, so nothing typed here
    // touches a record until createAlbum posts one.
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The rename and search windows limit the name to 25 characters as well; change the three
    // together, or a name entered in one could not be typed in full in another.
    Edit1->setMaxLength(25);
    Edit1->setMinimumWidth(240);
    lx::forms::setHint(Edit1, QStringLiteral("Album neve|Album nevének megadása !"));
    lx::forms::markInfoTip(Edit1);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // Date and identifier are filled in by resetEntries and only shown, so the user cannot enter
    // an identifier that skipped the draw.
    Edit2->setReadOnly(true);
    Edit2->setFixedWidth(110);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setReadOnly(true);
    Edit3->setFixedWidth(70);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setMinimumSize(360, 120);
    Label3->setBuddy(Edit1);
    Label4->setBuddy(Edit2);
    Label5->setBuddy(Edit3);
    Label6->setBuddy(Memo1);
    BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Létrehoz"),
                         QStringLiteral("Létrehoz|Album létrehozása !"));
    BitBtn3 = makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("Elvet"),
                         QStringLiteral("Elvet|Megadott adatok elvetése !"));
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), kCloseHint);

    auto* grid = new QGridLayout;
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Label4, 1, 0);
    grid->addWidget(Edit2, 1, 1, Qt::AlignLeft);
    grid->addWidget(Label5, 2, 0);
    grid->addWidget(Edit3, 2, 1, Qt::AlignLeft);
    grid->addWidget(Label6, 3, 0, Qt::AlignTop);
    grid->addWidget(Memo1, 3, 1);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(countRow(Label1, Label2));
    layout->addLayout(grid, 1);
    layout->addLayout(buttonRow({BitBtn2, BitBtn3, BitBtn1}));

    lx::forms::onKeyPress(Edit1, [this](QKeyEvent* e) { return Edit1KeyPress(e); });
    // Each lambda copies the pointer, so it keeps its own edit box after the loop moves on. The
    // memo gets no such handler, and Enter still starts a new line there.
    for (QLineEdit* e : {Edit2, Edit3})
        lx::forms::onKeyPress(e, [e](QKeyEvent* k) { return lx::forms::EnterMovesFocus(e, k); });
    handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    fixSize();
}

// Prepares the form for the next album: current count, empty name and description, today's date
// and a freshly drawn identifier. The identifier is only a proposal and reserves nothing;
// createAlbum checks it again. It is blank when no identifier is free.
void TForm47::resetEntries() {
    showCount();
    Edit1->clear();
    Edit2->setText(lx::huDate(QDate::currentDate()));
    Edit3->setText(drawAlbumId(data_));
    Memo1->clear();
}

// Runs at each showing, so the date and the identifier are not left over from an earlier use of
// the window.
void TForm47::FormShow() {
    resetEntries();
    Edit1->setFocus();
}

bool TForm47::Edit1KeyPress(QKeyEvent* key) { return lx::forms::EnterMovesFocus(Edit1, key); }

void TForm47::BitBtn2Click() {
    // The initialisers follow the member order of NewAlbum: name, date, identifier, description.
    // Three of them are plain strings side by side, so a swap would still compile.
    NewAlbum album{Edit1->text(), Edit2->text(), Edit3->text(), lx::forms::memoText(Memo1)};
    const bool created = createAlbum(data_, album);
    // createAlbum may have replaced an identifier taken meanwhile, so the box is updated even when
    // the creation was refused. For example, "0042" may now read "0137".
    Edit3->setText(album.id);
    // After a refusal the entries stay as typed, so the user can correct the name without writing
    // the description again.
    if (!created) return;
    resetEntries();
    Edit1->setFocus();
}

// Discarding has no stored data to undo; it clears the entries and draws another identifier.
void TForm47::BitBtn3Click() {
    resetEntries();
    Edit1->setFocus();
}

void TForm47::BitBtn1Click() { close(); }

// ---- TForm48: modify ------------------------------------------------------------------------------------

TForm48::TForm48(lx::data::TDataModule2& data, QWidget* parent)
    : AlbumWindow(data, parent, lx::names::TForm48, QStringLiteral("Album módosítása:")) {
    Label3 = makeLabel(this, QStringLiteral("Label3"), QStringLiteral("Név"));
    Label4 = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("Létrehozás dátuma"));
    Label5 = makeLabel(this, QStringLiteral("Label5"), QStringLiteral("Azonosító"));
    Label6 = makeLabel(this, QStringLiteral("Label6"), QStringLiteral("Leírás"));
    // Name, date and identifier are display only here. The name has to stay unique, so it is
    // changed through TForm49, which looks for duplicates.
    DBEdit1 = fieldEdit(QStringLiteral("DBEdit1"), QStringLiteral("NEV"), 240);
    DBEdit2 = fieldEdit(QStringLiteral("DBEdit2"), QStringLiteral("LHDAT"), 110);
    DBEdit3 = fieldEdit(QStringLiteral("DBEdit3"), QStringLiteral("AZONOSITO"), 70);
    // The description is the one field this window edits directly, in the album record itself.
    DBMemo1 = fieldMemo(QStringLiteral("DBMemo1"), false);
    Label3->setBuddy(DBEdit1);
    Label4->setBuddy(DBEdit2);
    Label5->setBuddy(DBEdit3);
    Label6->setBuddy(DBMemo1);

    DBNavigator1 = browseNavigator();
    // Post and Cancel join the four movement buttons, because the memo's edits stay pending in the
    // record until they are stored or dropped.
    DBNavigator1->setVisibleButtons({lx::NavButton::First, lx::NavButton::Prior, lx::NavButton::Next,
                                     lx::NavButton::Last, lx::NavButton::Post, lx::NavButton::Cancel});
    // Hints are matched to buttons by position, not by which are visible. The four movement hints
    // take places 0 to 3, the three empty strings fill 4 to 6, and the storing and discarding
    // hints land on 7 and 8. Removing an empty string would shift the last two.
    DBNavigator1->setHints(kBrowseHints
                           + QStringList{QString(), QString(), QString(),
                                         QStringLiteral("Tárol|Módosítások tárolása !"),
                                         QStringLiteral("Elvet|Módosítások elvetése !")});
    SpeedButton1 = lx::forms::makeToolButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("edit-rename"),
                                             QStringLiteral("Név módosítása|Album nevének módosítása !"));
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), kCloseHint);

    auto* grid = new QGridLayout;
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(DBEdit1, 0, 1, Qt::AlignLeft);
    grid->addWidget(Label4, 1, 0);
    grid->addWidget(DBEdit2, 1, 1, Qt::AlignLeft);
    grid->addWidget(Label5, 2, 0);
    grid->addWidget(DBEdit3, 2, 1, Qt::AlignLeft);
    grid->addWidget(Label6, 3, 0, Qt::AlignTop);
    grid->addWidget(DBMemo1, 3, 1);
    grid->setColumnStretch(1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(DBNavigator1);
    bottom->addWidget(SpeedButton1);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(countRow(Label1, Label2));
    layout->addLayout(grid, 1);
    layout->addLayout(bottom);

    // No move and no closing while the description is being edited; nothing that writes while the
    // album table shows no record.
    guard_.setTables({{data.tbl_Album}});
    // The guard is attached both to the navigator, for moves, and to the window, for closing;
    // either alone would leave the other way out of an unfinished edit open.
    guard_.attach(DBNavigator1);
    guard_.attach(this);
    // Only the controls that lead to a write are listed: the memo and the rename button. Moving
    // and closing do not depend on this lock.
    lock_ = new lx::forms::EmptyTableLock(data.dsr_Album, {DBMemo1, SpeedButton1}, this);
    lock_->attach(DBNavigator1);

    handle(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    fixSize();
}

void TForm48::FormShow() {
    showCount();
    // Brings the lock in line with the table as it is now, before the memo is given the focus.
    lock_->update();
    DBMemo1->setFocus();
}

// ---- TForm49: rename ------------------------------------------------------------------------------------

namespace {
// Describes the rename to the general window: which table, which index tag is searched for a
// duplicate, which field receives the new name, and the texts shown. The hook set below keeps the
// program's idea of the current album in step.
lx::forms::RenameParams renameParams(lx::data::TDataModule2& data) {
    lx::forms::RenameParams p;
    p.name = lx::names::TForm49;
    p.caption = QStringLiteral("Név módosítása:");
    p.source = lx::names::dsr_Album;
    // Tag and field are both NEV: the duplicate search runs on the index of the same column that
    // is rewritten.
    p.tag = QStringLiteral("NEV");
    p.keyField = QStringLiteral("NEV");
    p.entryCaption = QStringLiteral("Album neve");
    p.entryHint = QStringLiteral("Album neve|Album új nevének megadása !");
    p.entryMaxLength = 25;
    p.errorCaption = QStringLiteral("Album adat módosítás:");
    p.takenMessage = QStringLiteral("Már szerepel ilyen nevű album az adatállományban !!!");
    // The current album's name and status bar follow its rename.
    p.beforePost = [&data](lx::Table& table, const QString& newKey) {
        lx::data::CatalogState& state = data.state();
        const QString id = table.fieldByName(QStringLiteral("AZONOSITO")).asString().trimmed();
        // The match is made on the identifier, since the name is the very thing that changes. A
        // blank identifier is left out, because it would equal the blank current identifier when
        // no album is bound. With album "0042" current, renaming "0137" leaves the state and the
        // panel alone.
        if (!id.isEmpty() && id == state.CurrentAlbumId.trimmed()) {
            state.CurrentAlbumName = newKey;
            // The panel callback may be unset, in which case only the stored name changes.
            if (state.setAlbumPanel) state.setAlbumPanel(lx::data::albumPanelText(state.CurrentAlbumId, newKey));
        }
        // Both the current album and the others end here, so the hook does not turn down a rename.
        return true;
    };
    return p;
}
}  // namespace

TForm49::TForm49(lx::data::TDataModule2& data, QWidget* parent)
    : RenameWithUniqueCheckWindow(data, parent, renameParams(data)) {}

// TForm49 works on the record selected here, since both windows use the same album source; no
// identifier has to be passed.
void TForm48::SpeedButton1Click() { lx::forms::WindowRegistry::instance().exec(lx::names::TForm49); }

void TForm48::BitBtn1Click() { close(); }

// ---- TForm50: delete ------------------------------------------------------------------------------------

TForm50::TForm50(lx::data::TDataModule2& data, QWidget* parent)
    : AlbumWindow(data, parent, lx::names::TForm50, QStringLiteral("Album törlése:")) {
    Label3 = makeLabel(this, QStringLiteral("Label3"), QStringLiteral("Név"));
    Label4 = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("Létrehozás dátuma"));
    Label5 = makeLabel(this, QStringLiteral("Label5"), QStringLiteral("Azonosító"));
    Label6 = makeLabel(this, QStringLiteral("Label6"), QStringLiteral("Fotók száma"));
    Label7 = makeLabel(this, QStringLiteral("Label7"), QStringLiteral("Leírás"));
    DBEdit1 = fieldEdit(QStringLiteral("DBEdit1"), QStringLiteral("NEV"), 240);
    DBEdit2 = fieldEdit(QStringLiteral("DBEdit2"), QStringLiteral("LHDAT"), 110);
    DBEdit3 = fieldEdit(QStringLiteral("DBEdit3"), QStringLiteral("AZONOSITO"), 70);
    // The number of photos is shown so that the user sees how much goes with the album before
    // confirming.
    DBEdit4 = fieldEdit(QStringLiteral("DBEdit4"), QStringLiteral("FOTOKSZ"), 90);
    DBMemo1 = fieldMemo(QStringLiteral("DBMemo1"), true);
    DBNavigator1 = browseNavigator();
    BitBtn2 =
        makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Törlés"), QStringLiteral("Törlés|Album törlése !"));
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), kCloseHint);

    auto* grid = new QGridLayout;
    int row = 0;
    // Only the first pair names its type; the list takes its element type from that one, which
    // also turns the edit pointers into plain widget pointers.
    for (auto [label, edit] :
         {std::pair<QLabel*, QWidget*>{Label3, DBEdit1}, {Label4, DBEdit2}, {Label5, DBEdit3}, {Label6, DBEdit4}}) {
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        // The row number rises only after the edit box is placed, so label and box share a row.
        // The four pairs fill rows 0 to 3 and leave row at 4 for the description.
        grid->addWidget(edit, row++, 1, Qt::AlignLeft);
    }
    Label7->setBuddy(DBMemo1);
    grid->addWidget(Label7, row, 0, Qt::AlignTop);
    grid->addWidget(DBMemo1, row, 1);
    grid->setColumnStretch(1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(DBNavigator1);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn2);
    bottom->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(countRow(Label1, Label2));
    layout->addLayout(grid, 1);
    layout->addLayout(bottom);

    handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    fixSize();
}

void TForm50::FormShow() {
    showCount();
    // The delete button gets the focus, but its handler asks before it removes anything.
    BitBtn2->setFocus();
}

void TForm50::BitBtn2Click() {
    // With no record there is nothing to confirm, so the question is not shown.
    if (albums().isEmpty()) return;
    if (lx::MessageService::show(lx::MsgKind::Confirmation, QString(), QString::fromUtf8(albummsg::kDeleteQuestion),
                                 lx::MsgButtons::YesNo)
        != lx::MsgAnswer::Yes)
        return;
    // Created after the question, so the wait cursor does not cover the dialog, and kept until the
    // function returns, which includes the packing.
    lx::WaitCursor wait;
    // Deleting a dBase row only marks it; packing rewrites the table without it. Packing is
    // skipped when no row was deleted. The files of the album are already gone by then, so the
    // step concerns the album table alone.
    if (deleteCurrentAlbum(data_)) lx::forms::PackTableExclusive(albums(), QStringLiteral("Törlés véglegesítés:"));
    // The count is read again whether or not the row went.
    showCount();
}

void TForm50::BitBtn1Click() { close(); }

// ---- TForm51: choose ------------------------------------------------------------------------------------

TForm51::TForm51(lx::data::TDataModule2& data, QWidget* parent)
    : AlbumWindow(data, parent, lx::names::TForm51, QStringLiteral("Album választás:")) {
    DBGrid1 = new lx::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(data.dsr_Album);
    DBGrid1->setColumns(
        {{QStringLiteral("NEV"), QStringLiteral("Album név"), 220},
         {QStringLiteral("FOTOKSZ"), QStringLiteral("Fotók száma"), 100, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("LHDAT"), QStringLiteral("Létrh. dátuma"), 110, kCentred},
         {QStringLiteral("AZONOSITO"), QStringLiteral("Azonosító"), 80, kCentred}});
    // The grid serves to pick a row; editing here would get round the duplicate check on names.
    DBGrid1->setReadOnly(true);
    DBGrid1->setMinimumSize(560, 260);
    DBNavigator1 = browseNavigator();
    BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Kiválaszt"),
                         QStringLiteral("Kiválaszt|Album kiválasztása !"));
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), kCloseHint);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(DBNavigator1);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn2);
    bottom->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(countRow(Label1, Label2));
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);

    // A double click opens the details of the row and does not choose the album; choosing takes
    // the button.
    handle(DBGrid1, &lx::DBGrid::dblClicked, [this] { DBGrid1DblClick(); });
    handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    fixSize();
}

void TForm51::FormShow() {
    showCount();
    DBGrid1->setFocus();
}

// The view opens on the clicked row because the grid and TForm52 share the table's cursor.
void TForm51::DBGrid1DblClick() { lx::forms::WindowRegistry::instance().exec(lx::names::TForm52); }

// Makes the selected album the current one. An empty table is left at once, as there is no record
// to read an identifier from.
void TForm51::BitBtn2Click() {
    if (albums().isEmpty()) return;
    // Identifier and name are copied out first, so the later steps do not depend on where the
    // cursor stands.
    const QString id = albums().fieldByName(QStringLiteral("AZONOSITO")).asString();
    const QString name = albums().fieldByName(QStringLiteral("NEV")).asString();
    // The detail-data filter marks photos of the album it ran on; in another album its filter would
    // show whatever marks an earlier run left there. It is cleared before the switch.
    if (data_.state().OtherFilterOn == 1) lx::data::RemovePhotoFilter(data_);
    // The confirmation appears only when the switch reports success; on false this handler stays
    // silent.
    if (data_.SwitchAlbum(id, name))
        lx::MessageService::show(lx::MsgKind::Information, lx::MessageService::captionFor(lx::MsgKind::Information),
                                 QStringLiteral("Az album kiválasztása megtörtént !!!"), lx::MsgButtons::Ok);
}

void TForm51::BitBtn1Click() { close(); }

// ---- AlbumRecordWindow, TForm52: view -------------------------------------------------------------------

AlbumRecordWindow::AlbumRecordWindow(lx::data::TDataModule2& data, QWidget* parent, const QString& name,
                                     const QString& caption)
    : AlbumWindow(data, parent, name, caption) {
    // Makes the controls that the viewing windows have in common but installs no layout. A derived
    // constructor has to place the fields through fieldsLayout and put BitBtn1 in a row of its own
    // choice.
    Label3 = makeLabel(this, QStringLiteral("Label3"), QStringLiteral("Név"));
    Label4 = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("Létrehozás dátuma"));
    Label5 = makeLabel(this, QStringLiteral("Label5"), QStringLiteral("Azonosító"));
    Label6 = makeLabel(this, QStringLiteral("Label6"), QStringLiteral("Fotók száma"));
    Label7 = makeLabel(this, QStringLiteral("Label7"), QStringLiteral("Leírás"));
    DBEdit1 = fieldEdit(QStringLiteral("DBEdit1"), QStringLiteral("NEV"), 240);
    DBEdit2 = fieldEdit(QStringLiteral("DBEdit2"), QStringLiteral("LHDAT"), 110);
    DBEdit3 = fieldEdit(QStringLiteral("DBEdit3"), QStringLiteral("AZONOSITO"), 70);
    DBEdit4 = fieldEdit(QStringLiteral("DBEdit4"), QStringLiteral("FOTOKSZ"), 90);
    DBMemo1 = fieldMemo(QStringLiteral("DBMemo1"), true);
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), kCloseHint);
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
}

// Arranges the shared controls in a grid: four label and box pairs in rows 0 to 3, the description
// in row 4. The grid comes back without an owner and passes to the layout it is added to. Call it
// once per window, since the widgets can sit in only one layout.
QLayout* AlbumRecordWindow::fieldsLayout() {
    auto* grid = new QGridLayout;
    int row = 0;
    for (auto [label, edit] :
         {std::pair<QLabel*, QWidget*>{Label3, DBEdit1}, {Label4, DBEdit2}, {Label5, DBEdit3}, {Label6, DBEdit4}}) {
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row++, 1, Qt::AlignLeft);
    }
    Label7->setBuddy(DBMemo1);
    grid->addWidget(Label7, row, 0, Qt::AlignTop);
    grid->addWidget(DBMemo1, row, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

// With all fields read-only, the focus goes to the closing button, so the keyboard can dismiss the
// window at once.
void AlbumRecordWindow::FormShow() {
    showCount();
    BitBtn1->setFocus();
}

void AlbumRecordWindow::BitBtn1Click() { close(); }

// Adds nothing to the shared fields but the count and the closing button. Without a navigator it
// stays on the record that was current when it opened.
TForm52::TForm52(lx::data::TDataModule2& data, QWidget* parent)
    : AlbumRecordWindow(data, parent, lx::names::TForm52, QStringLiteral("Album adatainak megtekintése:")) {
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(countRow(Label1, Label2));
    layout->addLayout(fieldsLayout(), 1);
    layout->addLayout(buttonRow({BitBtn1}));
    fixSize();
}

// ---- TForm118: record view ------------------------------------------------------------------------------

TForm118::TForm118(lx::data::TDataModule2& data, QWidget* parent)
    : AlbumRecordWindow(data, parent, lx::names::TForm118, QStringLiteral("Album adatok áttekintése:")) {
    // This navigator is what sets the window apart from TForm52: the user can walk through the
    // albums while the bound fields follow.
    DBNavigator1 = browseNavigator();
    SpeedButton1 = lx::forms::makeToolButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("view-filter"),
                                             QStringLiteral("Szűrés|Adatok szűrése !"));
    SpeedButton2 = lx::forms::makeToolButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("document-print"),
                                             QStringLiteral("Nyomtatás|Adatok nyomtatása !"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(DBNavigator1);
    bottom->addWidget(SpeedButton1);
    bottom->addWidget(SpeedButton2);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(countRow(Label1, Label2));
    layout->addLayout(fieldsLayout(), 1);
    layout->addLayout(bottom);

    handle(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    handle(SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    fixSize();
}

// TForm121 may set or drop a filter on the shared table, so the count is read again once it
// returns.
void TForm118::SpeedButton1Click() {
    lx::forms::WindowRegistry::instance().exec(lx::names::TForm121);
    showCount();
}

void TForm118::SpeedButton2Click() {
    // The album list layout is the program's one instance; the window makes it when nobody has yet.
    TQuickReport119* report = QuickReport119 ? QuickReport119 : new TQuickReport119(&data_, this);
    lx::forms::PrintCurrentRecordParams p;
    // The struct holds only a pointer to the shared table, so what gets printed comes from the
    // table's current record and filter, not from a copy of the displayed fields.
    p.table = &albums();
    p.keyField = QStringLiteral("NEV");
    p.report = report;
    // The report's title label is handed over together with two texts, one for a single record and
    // one for the list, so the same layout serves both.
    p.title = report->QRLabel1;
    p.recordTitle = QStringLiteral("Tárolt Album Adatai");
    p.listTitle = QStringLiteral("Album Adatok Listája");
    lx::forms::PrintCurrentRecord(p, this);
}

// ---- TForm120: table view -------------------------------------------------------------------------------

TForm120::TForm120(lx::data::TDataModule2& data, QWidget* parent)
    : AlbumWindow(data, parent, lx::names::TForm120, QStringLiteral("Album adatok áttekintése - Táblázatos:"),
                  QStringLiteral("Tárolt rekordok száma")) {
    DBGrid1 = new lx::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(data.dsr_Album);
    // Each entry gives field, heading and width, with an optional alignment. The number of photos
    // is set to the right so that its digits line up; date and identifier are centred.
    DBGrid1->setColumns(
        {{QStringLiteral("NEV"), QStringLiteral("Név"), 220},
         {QStringLiteral("LHDAT"), QStringLiteral("Létrehozás dátuma"), 150, kCentred},
         {QStringLiteral("AZONOSITO"), QStringLiteral("Azonosító"), 80, kCentred},
         {QStringLiteral("FOTOKSZ"), QStringLiteral("Fotók száma"), 100, Qt::AlignRight | Qt::AlignVCenter}});
    DBGrid1->setReadOnly(true);
    DBGrid1->setMinimumSize(600, 280);
    DBNavigator1 = browseNavigator();
    BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Normál"),
                         QStringLiteral("Normál|Adatok áttekintése rekordonként !"));
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), kCloseHint);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(DBNavigator1);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn2);
    bottom->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(countRow(Label1, Label2));
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);

    handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    fixSize();
}

void TForm120::FormShow() {
    showCount();
    DBGrid1->setFocus();
}

// Opens the record view on the selected row. From there the user can reach the filter window, so
// on return the number of records may differ, and it is read again.
void TForm120::BitBtn2Click() {
    lx::forms::WindowRegistry::instance().exec(lx::names::TForm118);
    showCount();
}

void TForm120::BitBtn1Click() { close(); }

// ---- TForm85: search ------------------------------------------------------------------------------------

namespace {
// Describes the album search to the general window. It searches the album source by name and shows
// the hits with the same four columns as the table view, in another order.
lx::forms::IncrementalSearchParams searchParams() {
    lx::forms::IncrementalSearchParams p;
    p.name = lx::names::TForm85;
    p.caption = QStringLiteral(" Album adat keresés:");
    p.source = lx::names::dsr_Album;
    // The search runs on the NEV index, so the text typed is compared with album names and not
    // with identifiers or dates.
    p.tag = QStringLiteral("NEV");
    p.errorCaption = QStringLiteral("Album keresés:");
    // A found album is opened in the record view, which shares the cursor and so starts on that
    // album.
    p.viewWindow = lx::names::TForm118;
    p.columns = {{QStringLiteral("NEV"), QStringLiteral("Név"), 220},
                 {QStringLiteral("AZONOSITO"), QStringLiteral("Azonosító"), 80, kCentred},
                 {QStringLiteral("LHDAT"), QStringLiteral("Létrehozás dátuma"), 150, kCentred},
                 {QStringLiteral("FOTOKSZ"), QStringLiteral("Fotók száma"), 100, Qt::AlignRight | Qt::AlignVCenter}};
    p.entryCaption = QStringLiteral("Név:");
    p.entryHint = QStringLiteral("Keresési feltétel megadása !");
    p.entryMaxLength = 25;
    return p;
}
}  // namespace

// The class adds no behaviour of its own; changes to the search belong in searchParams.
TForm85::TForm85(lx::data::TDataModule2& data, QWidget* parent)
    : IncrementalSearchWindow(data, parent, searchParams()) {}

// ---- TForm121: filter ------------------------------------------------------------------------------------

namespace {
// Describes the album filter to the general window: the table to filter, the fields offered for
// conditions and the windows whose count depends on the result.
lx::forms::FilterBuilderParams filterParams() {
    lx::forms::FilterBuilderParams p;
    p.name = lx::names::TForm121;
    p.caption = QStringLiteral("Album adatok szűrése:");
    p.source = lx::names::dsr_Album;
    // Three condition rows for four fields, so a single filter cannot put a condition on all four
    // at once.
    p.rows = 3;
    // Each pair holds the text shown to the user and then the column name. The column name must
    // match the album table exactly; the text can be changed freely.
    p.fields = {{QStringLiteral("Név"), QStringLiteral("NEV")},
                {QStringLiteral("Létrehozás dátuma"), QStringLiteral("LHDAT")},
                {QStringLiteral("Azonosító"), QStringLiteral("AZONOSITO")},
                {QStringLiteral("Fotók száma"), QStringLiteral("FOTOKSZ")}};
    // Both windows show the number of albums and may be open together, TForm118 on top of
    // TForm120. A new window that shows the filtered count should be added here.
    p.countWindows = {lx::names::TForm118, lx::names::TForm120};
    return p;
}
}  // namespace

TForm121::TForm121(lx::data::TDataModule2& data, QWidget* parent) : FilterBuilderWindow(data, parent, filterParams()) {}

}  // namespace lx::catalog
