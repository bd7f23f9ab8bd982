/*
 * Implements the add, modify, delete and rename windows once for all equipment kinds, driven by a
 * row of equipmentKinds(). EquipmentWindow supplies the table and the common layout. The add
 * window uses free-standing entries and writes a record itself after checking key and numbers,
 * whereas the modify and delete windows share EquipmentRecordWindow, whose controls are bound to
 * the kind's data source. Controls are kept in entries_ under their field name, and entryKind()
 * decides both which control is built and how it is read later. Maker and type form the unique
 * key, so changing them is left to the rename windows.
 */
#include "records/equipmentwindows.h"

#include "records/scantarget.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#include "common/numtext.h"
#include "common/sourcetext.h"
#include "common/ui/msgbox.h"
#include "data/datamodule.h"
#include "forms/emptytablelock.h"
#include "forms/entermovesfocus.h"
#include "forms/uniquekey.h"
#include "forms/windowregistry.h"
#include "photos/picture/pictureholder.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dataset/maskedit.h"
#include "platform/dbase/valuetext.h"
#include "records/equipmentpicture.h"

namespace lx::records {

using lx::forms::enterMoves;
using lx::forms::headerRow;
using lx::forms::kCloseHint;
using lx::forms::kNavigatorHints;

using lx::S;
using lx::forms::handle;
using lx::forms::makeButton;

namespace {

const QString kPictureHint = QStringLiteral("Jobb klikk: Fotó karbantartása !");
// Also the minimum height of the description memo, so that the memo is at least as tall as the
// picture beside it.
constexpr int kPictureSide = 169;
// The most rows a column may have before the layout opens another.
constexpr int kRowsPerColumn = 15;

// The picture pop-up: "Betöltés fájlból", "Beolvasás szkennerről", -, the two fit items, -, "Törlés".
struct PictureItems {
    QAction* load = nullptr;
    QAction* scan = nullptr;
    QAction* clear = nullptr;
};
// Places the two input items and a separator ahead of the popup's own centre item, and a separator
// and the clear item after what the menu already holds. The actions belong to the menu; the caller
// gets pointers so that it can connect them.
PictureItems addPictureItems(lx::picture::PictureFitPopup* fit) {
    QMenu* menu = fit->menu();
    PictureItems items;
    QAction* first = fit->centreItem();
    items.load = new QAction(QStringLiteral("Betöltés fájlból"), menu);
    items.load->setStatusTip(QStringLiteral("Fotó betöltése fájlból !"));
    items.scan = new QAction(QStringLiteral("Beolvasás szkennerről"), menu);
    items.scan->setStatusTip(QStringLiteral("Fotó beolvasása szkennerről !"));
    menu->insertAction(first, items.load);
    menu->insertAction(first, items.scan);
    menu->insertSeparator(first);
    menu->addSeparator();
    items.clear = menu->addAction(QStringLiteral("Törlés"));
    items.clear->setStatusTip(QStringLiteral("Fotó törlése !"));
    return items;
}

// The buttons beside the maker and the type entry that open the kind's rename windows.
OpenerButton renameButton(const QString& name, const QString& hint, const char* window) {
    return {name, QStringLiteral("..."), QStringLiteral("edit-rename"), hint, S(window)};
}

}  // namespace

// The index must lie within the list, 0 to 5. The reference stays valid because the list is
// static.
const EquipmentKind& equipmentKind(int index) { return equipmentKinds().at(index); }

// ---- EquipmentWindow ---------------------------------------------------------------------------------------

EquipmentWindow::EquipmentWindow(lx::data::TDataModule2& data, QWidget* parent, const EquipmentKind& kind,
                                 const QString& name, const QString& caption)
    : CountedWindow(data, parent, name, caption), kind_(kind) {
    followCountChanges();
}

// The data module has to know a table under the kind's component name, since the pointer is
// dereferenced without a test.
lx::Table& EquipmentWindow::table() const { return *data_.table(kind_.table()); }

// Object names follow the order of creation, so a label created earlier than before shifts the
// numbers of those after it.
QLabel* EquipmentWindow::newLabel(const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QStringLiteral("Label%1").arg(++labels_));
    return l;
}

// Measures in widths of the digit 0, with three more as room for the frame, and caps the text at
// 30 characters. A 5-character entry is 8 digits wide; one of 40 is 33 wide, the same as one of
// 30.
int EquipmentWindow::entryWidth(int characters) const {
    const QFontMetrics fm(font());
    return fm.horizontalAdvance(QLatin1Char('0')) * (qMin(characters, 30) + 3);
}

// Puts the fields in a grid, column by column from top to bottom, with memo and picture below it.
// It installs the window's layout, so it may run once per window and after the controls exist. The
// top layout is required, the bottom one may be null.
void EquipmentWindow::layOut(const QList<QPair<QString, QWidget*>>& fields, QLabel* memoLabel, QWidget* memo,
                             QLabel* pictureLabel, QWidget* picture, QLayout* top, QLayout* bottom) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    // Both divisions round up. 45 fields give 3 columns of 15 rows; 16 fields give 2 columns of 8
    // rows, not 15 and 1. Without fields rows is 0, but the loop that divides by it does not run.
    const int columns = (int(fields.size()) + kRowsPerColumn - 1) / kRowsPerColumn;
    const int rows = columns > 0 ? (int(fields.size()) + columns - 1) / columns : 0;
    for (int i = 0; i < fields.size(); ++i) {
        // A field column takes two grid columns, label on the even one and control on the odd one.
        // With 8 rows, field 9 lands in grid column 2, row 1.
        const int col = (i / rows) * 2;
        const int row = i % rows;
        QWidget* control = fields[i].second;
        // A check box carries its own caption, so it spans both grid columns and gets no label.
        if (auto* box = qobject_cast<QCheckBox*>(control)) {
            grid->addWidget(box, row, col, 1, 2);
            continue;
        }
        QLabel* l = newLabel(fields[i].first);
        l->setBuddy(control);
        grid->addWidget(l, row, col);
        grid->addWidget(control, row, col + 1, Qt::AlignLeft);
        if (col > 0) grid->setColumnMinimumWidth(col - 1, control->sizeHint().width());
    }
    for (int c = 0; c < columns; ++c) grid->setColumnStretch(c * 2 + 1, 1);

    auto* memoBox = new QVBoxLayout;
    memoBox->addWidget(memoLabel);
    memoBox->addWidget(memo, 1);
    auto* pictureBox = new QVBoxLayout;
    pictureBox->addWidget(pictureLabel);
    if (qobject_cast<QFrame*>(picture)) {
        pictureBox->addWidget(picture);
    } else {
        // A picture control without a frame of its own gets one, so that an empty picture shows its place.
        auto* frame = new QFrame(this);
        frame->setFrameShape(QFrame::StyledPanel);
        auto* inside = new QVBoxLayout(frame);
        inside->setContentsMargins(1, 1, 1, 1);
        inside->addWidget(picture);
        pictureBox->addWidget(frame);
    }
    // Takes up the spare height, so the picture stays at the top beside the memo.
    pictureBox->addStretch(1);
    auto* lower = new QHBoxLayout;
    lower->addLayout(memoBox, 1);
    lower->addLayout(pictureBox);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addLayout(lower);
    if (bottom) layout->addLayout(bottom);
}

// ---- add -------------------------------------------------------------------------------------------------

EquipmentAddWindow::EquipmentAddWindow(lx::data::TDataModule2& data, QWidget* parent, const EquipmentKind& kind)
    : EquipmentWindow(data, parent, kind, S(kind.addWindow), S(kind.addCaption)) {
    BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Tárol"),
                         QStringLiteral("Tárol|Megadott adatok tárolása !"));
    BitBtn3 = makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("Elvet"),
                         QStringLiteral("Elvet|Megadott adatok elvetése !"));
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), kCloseHint);

    QList<QPair<QString, QWidget*>> fields;
    // Text, number and logical entries are counted separately here, while the modify window
    // numbers text and number entries together. The camera's PIXELSZAM is MaskEdit1 in this window
    // but DBEdit3 in the modify window.
    int edits = 0, masks = 0, boxes = 0;
    for (const EquipmentEntry& e : kind.entries) {
        const QString field = QString::fromLatin1(e.field);
        QWidget* w = nullptr;
        switch (entryKind(kind, e)) {
        case EntryKind::Text: {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("Edit%1").arg(++edits));
            // The entry takes as many characters as its field keeps.
            edit->setMaxLength(equipmentFieldDef(kind, field).width);
            // This is the visible width alone; longer text scrolls inside the entry up to the
            // maximum length set above.
            edit->setFixedWidth(entryWidth(e.length));
            if (field == QLatin1String("GYARTO") || field == QLatin1String("NEV")) lx::forms::markInfoTip(edit);
            enterMoves(edit);
            w = edit;
            break;
        }
        case EntryKind::Decimal:
        case EntryKind::Integer: {
            auto* edit = new lx::MaskEdit(QString::fromLatin1(e.mask), this);
            edit->setObjectName(QStringLiteral("MaskEdit%1").arg(++masks));
            // The last four characters of a mask, ";1;_", are settings and take no room:
            // "999,9;1;_" has 9 characters and counts as 5.
            edit->setFixedWidth(entryWidth(int(qstrlen(e.mask)) - 4));
            enterMoves(edit);
            w = edit;
            break;
        }
        case EntryKind::Logical: {
            auto* box = new QCheckBox(S(e.label), this);
            box->setObjectName(QStringLiteral("CheckBox%1").arg(++boxes));
            w = box;
            break;
        }
        }
        // store() and writeRecord() find the control again by this field name and cast it
        // according to entryKind(), so the control class chosen in the switch above and the casts
        // there have to change together.
        entries_.insert(field, w);
        fields.append({S(e.label), w});
    }
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMinimumHeight(kPictureSide);
    // The description is not among kind.entries, so the loops over the entries do not reach it and
    // it is stored by a line of its own.
    entries_.insert(QStringLiteral("LEIRAS"), Memo1);

    Image1 = new lx::picture::PictureHolder(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(kPictureSide, kPictureSide);
    Image1->setToolTip(kPictureHint);
    PictureFit = new lx::picture::PictureFitPopup(Image1);
    const PictureItems items = addPictureItems(PictureFit);
    LoadItem = items.load;
    ScanItem = items.scan;
    ClearItem = items.clear;
    OpenPictureDialog1 = createEquipmentPictureDialog(this, data.dataDir());

    layOut(fields, newLabel(S(kind.descriptionLabel)), Memo1, newLabel(QStringLiteral("Fotó")), Image1,
           headerRow({BitBtn2, BitBtn3}, Label1, Label2, BitBtn1), nullptr);

    handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    handle(LoadItem, &QAction::triggered, [this] { LoadItemClick(); });
    handle(ScanItem, &QAction::triggered, [this] { ScanItemClick(); });
    handle(ClearItem, &QAction::triggered, [this] { ClearItemClick(); });
    fixSize();
}

// Each showing starts with blank entries and the default picture fit, whatever was typed before.
void EquipmentAddWindow::FormShow() {
    resetEntries(true);
    entry(QStringLiteral("GYARTO"))->setFocus();
}

// Empties the window for the next record. With fit false the picture's centre and stretch setting
// is left as the user set it.
void EquipmentAddWindow::resetEntries(bool fit) {
    showCount();
    for (QWidget* w : std::as_const(entries_)) {
        // The mask entry is tested ahead of the plain edit so that its own clear() is the one
        // called. The memo matches none of these casts and is cleared after the loop.
        if (auto* mask = qobject_cast<lx::MaskEdit*>(w))
            mask->clear();
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->clear();
        else if (auto* box = qobject_cast<QCheckBox*>(w))
            box->setChecked(false);
    }
    Memo1->clear();
    Image1->clear();
    if (fit) PictureFit->reset();
}

// Returns the first number entry, in window order, whose text fails the check, or null when they
// pass. The flag tells CheckNumberText() whether the field is decimal or whole. The pointer leads
// into the kind's static entries, and the caller uses it for the message.
const EquipmentEntry* EquipmentAddWindow::firstBadNumber() const {
    for (const EquipmentEntry& e : kind_.entries) {
        const EntryKind k = entryKind(kind_, e);
        if (k != EntryKind::Decimal && k != EntryKind::Integer) continue;
        auto* edit = static_cast<lx::MaskEdit*>(entry(QString::fromLatin1(e.field)));
        if (!CheckNumberText(k == EntryKind::Decimal, edit->text())) return &e;
    }
    return nullptr;
}

// Checks in a fixed order and stops at the first failure: maker and type present, key free,
// numbers well formed. A duplicate is therefore reported before a bad number. False means nothing
// was written and the entries stay as typed; an exception from writeRecord() also skips the reset.
bool EquipmentAddWindow::store() {
    const QString maker = lx::trimControl(static_cast<QLineEdit*>(entry(QStringLiteral("GYARTO")))->text());
    const QString type = lx::trimControl(static_cast<QLineEdit*>(entry(QStringLiteral("NEV")))->text());
    // Tested after trimming, so an entry of blanks counts as missing. Both parts are needed
    // because the key is built from them.
    if (maker.isEmpty() || type.isEmpty()) {
        lx::msg::warning(QStringLiteral("A gyártó és a típus megadása kötelező !!!"));
        return false;
    }
    // The key as the table will hold it, so that the check finds what a store would collide with.
    const QString key = lx::dbase::storedText(maker, equipmentFieldDef(kind_, QStringLiteral("GYARTO")).width)
                        + lx::dbase::storedText(type, equipmentFieldDef(kind_, QStringLiteral("NEV")).width);
    lx::Table& t = table();
    // Selects the order by key before the lookup. The table is the shared one of the data module,
    // and this function does not put the former index back.
    t.setIndexName(QString::fromLatin1(kKeyTag));
    // A key that cannot be looked up is not taken as free: the store stops with the error.
    switch (lx::forms::probeKey(t, keyTag, key, S(kind_.seekErrorCaption))) {
    case lx::forms::KeyProbe::Failed: return false;
    case lx::forms::KeyProbe::Taken: lx::msg::warning(S(kind_.duplicateMessage)); return false;
    case lx::forms::KeyProbe::Free: break;
    }
    if (const EquipmentEntry* bad = firstBadNumber()) {
        lx::msg::warning(S(bad->addMessage));
        return false;
    }
    writeRecord(maker, type, key);
    // For the camera keepFitAfterStore is true, so fit is false and the setting survives; the
    // other five kinds go back to the default.
    resetEntries(!kind_.keepFitAfterStore);
    return true;
}

// Expects values that store() has trimmed and checked. Either the record is posted, or it is
// cancelled and the error passed on to the caller.
void EquipmentAddWindow::writeRecord(const QString& maker, const QString& type, const QString& key) {
    lx::Table& t = table();
    // Stands outside the try block, since the handler there deals with the record that this call
    // opens.
    t.append();
    // A record the table refuses is not left half-filled: it is cancelled and the error reported,
    // the entries stay as typed.
    try {
        t.fieldByName(QStringLiteral("GYARTO")).setAsString(maker);
        t.fieldByName(QStringLiteral("NEV")).setAsString(type);
        // The very key that was probed is written, so the lookup and the stored value cannot
        // differ.
        t.fieldByName(QString::fromLatin1(kKeyTag)).setAsString(key);
        for (const EquipmentEntry& e : kind_.entries) {
            const QString field = QString::fromLatin1(e.field);
            // Already written above from the trimmed values.
            if (field == QLatin1String("GYARTO") || field == QLatin1String("NEV")) continue;
            QWidget* w = entry(field);
            switch (entryKind(kind_, e)) {
            case EntryKind::Text:
                t.fieldByName(field).setAsString(lx::trimControl(static_cast<QLineEdit*>(w)->text()));
                break;
            case EntryKind::Decimal:
            case EntryKind::Integer: {
                auto* edit = static_cast<lx::MaskEdit*>(w);
                const QString text = lx::trimControl(edit->text());
                // A number left blank clears the field instead of storing 0. The comma alone is
                // what remains of a decimal mask with no digits typed; "12,5" goes on to be
                // stored.
                if (edit->isEmpty() || text.isEmpty() || text == QLatin1String(","))
                    t.fieldByName(field).clear();
                else
                    t.fieldByName(field).setAsString(text);
                break;
            }
            case EntryKind::Logical: t.fieldByName(field).setAsBoolean(static_cast<QCheckBox*>(w)->isChecked()); break;
            }
        }
        t.fieldByName(QStringLiteral("LEIRAS")).setAsString(lx::forms::memoText(Memo1));
        // Without a picture the FOTO field is not touched. Otherwise the image is encoded as BMP
        // in memory, and those bytes are what the field receives.
        if (!Image1->isEmpty()) {
            QByteArray bmp;
            QBuffer buffer(&bmp);
            buffer.open(QIODevice::WriteOnly);
            Image1->picture().save(&buffer, "BMP");
            t.fieldByName(QStringLiteral("FOTO")).setAsPicture(bmp);
        }
        // A refused post is turned into an exception, so that store() does not go on to clear the
        // entries.
        if (!t.post()) {
            t.cancel();
            throw lx::dbase::DbError(kind_.table(), QStringLiteral("A rekord nem tárolható !!!"));
        }
    } catch (...) {
        // The refused post above has already cancelled and also arrives here, so the table is
        // cancelled only if it is still editing.
        if (t.editing()) t.cancel();
        throw;
    }
}

// Discards the typed values exactly as a fresh showing does. The picture fit is reset for the
// camera too, unlike after a store.
void EquipmentAddWindow::BitBtn3Click() {
    resetEntries(true);
    entry(QStringLiteral("GYARTO"))->setFocus();
}

void EquipmentAddWindow::BitBtn1Click() { close(); }

void EquipmentAddWindow::LoadItemClick() {
    // Without a usable choice the present picture stays. The dialog is created once per window and
    // used again for each load.
    if (std::optional<QImage> picture = LoadEquipmentPicture(*OpenPictureDialog1)) Image1->setPicture(*picture);
}

void EquipmentAddWindow::ScanItemClick() {
    // The target is a local object, so openScanner() must be finished with it when it returns.
    PictureHolderTarget target(Image1);
    openScanner(&target);
}

void EquipmentAddWindow::ClearItemClick() { Image1->clear(); }

// ---- modify and delete ------------------------------------------------------------------------------------

namespace {

// The data-aware controls of a kind, named as the modify window names them; read-only for the
// delete window.
QList<QPair<QString, QWidget*>> boundControls(EquipmentWindow* w, const EquipmentKind& kind, lx::DataSource* source,
                                              bool readOnly, QHash<QString, QWidget*>& entries,
                                              const std::function<int(int)>& width) {
    // The result keeps label and control pairs in window order for the layout, while entries
    // collects the same controls by field name. The window's entryWidth() comes in through width.
    QList<QPair<QString, QWidget*>> fields;
    for (const EquipmentEntry& e : kind.entries) {
        const QString field = QString::fromLatin1(e.field);
        // The name comes from the function that equipmentFieldMessages() also uses, so a message's
        // control name matches the control built here.
        const QString name = modifyControlName(kind, e);
        QWidget* control = nullptr;
        if (entryKind(kind, e) == EntryKind::Logical) {
            auto* box = new lx::DBCheckBox(S(e.label), w);
            box->setDataSource(source);
            box->setDataField(field);
            box->setReadOnly(readOnly);
            control = box;
        } else {
            auto* edit = new lx::DBEdit(w);
            edit->setDataSource(source);
            edit->setDataField(field);
            const bool key = field == QLatin1String("GYARTO") || field == QLatin1String("NEV");
            // Maker and type are read-only even in the modify window. They make up the stored key,
            // and typing over them here would leave GYARTOPNEV with the old value; the rename
            // windows write both together.
            edit->setReadOnly(readOnly || key);
            if (key) lx::forms::markInfoTip(edit);
            // Number entries have length 0, so their width is taken from the mask without its four
            // setting characters, as in the add window.
            edit->setFixedWidth(width(e.mask ? int(qstrlen(e.mask)) - 4 : e.length));
            enterMoves(edit);
            control = edit;
        }
        control->setObjectName(name);
        entries.insert(field, control);
        fields.append({S(e.label), control});
    }
    return fields;
}
}  // namespace

// Creates the controls but does not lay them out. The derived constructor calls layOutRecord()
// when it is ready, which gives the modify window the chance to replace widgets in fields_ first.
EquipmentRecordWindow::EquipmentRecordWindow(lx::data::TDataModule2& data, QWidget* parent, const EquipmentKind& kind,
                                             const QString& name, const QString& caption, bool readOnly)
    : EquipmentWindow(data, parent, kind, name, caption), source_(data.dataSource(kind.dataSource())) {
    fields_ = boundControls(this, kind, source_, readOnly, entries_, [this](int n) { return entryWidth(n); });

    DBMemo1 = new lx::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(source_);
    DBMemo1->setDataField(QStringLiteral("LEIRAS"));
    DBMemo1->setReadOnly(readOnly);
    DBMemo1->setMinimumHeight(kPictureSide);
    entries_.insert(QStringLiteral("LEIRAS"), DBMemo1);

    // Not put into entries_, so code that needs every control that can change the record has to
    // add the picture separately.
    DBImage1 = new lx::DBImage(this);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    DBImage1->setDataSource(source_);
    DBImage1->setDataField(QStringLiteral("FOTO"));
    DBImage1->setFixedSize(kPictureSide, kPictureSide);
    DBImage1->setFrameShape(QFrame::StyledPanel);
    // A bound picture is fitted through the two callbacks, which pass the centre and stretch
    // choice to the control.
    PictureFit = new lx::picture::PictureFitPopup(
        DBImage1, [this](bool on) { DBImage1->setCenter(on); }, [this](bool on) { DBImage1->setStretch(on); });

    DBNavigator1 = new lx::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(source_);
    // Read-only concerns the controls, not the record: that window offers Delete, the other one
    // Post and Cancel.
    QList<lx::NavButton> buttons{lx::NavButton::First, lx::NavButton::Prior, lx::NavButton::Next, lx::NavButton::Last};
    if (readOnly)
        buttons << lx::NavButton::Delete;
    else
        buttons << lx::NavButton::Post << lx::NavButton::Cancel;
    DBNavigator1->setVisibleButtons(buttons);
    DBNavigator1->setHints(kNavigatorHints);
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), kCloseHint);
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
}

// To be called once, after the last change to fields_.
void EquipmentRecordWindow::layOutRecord() {
    layOut(fields_, newLabel(S(kind_.descriptionLabel)), DBMemo1, newLabel(QStringLiteral("Fotó")), DBImage1,
           headerRow({DBNavigator1}, Label1, Label2, BitBtn1), nullptr);
}

void EquipmentRecordWindow::BitBtn1Click() { close(); }

EquipmentModifyWindow::EquipmentModifyWindow(lx::data::TDataModule2& data, QWidget* parent, const EquipmentKind& kind)
    : EquipmentRecordWindow(data, parent, kind, S(kind.modifyWindow), S(kind.modifyCaption), false) {
    DBImage1->setToolTip(kPictureHint);
    const PictureItems items = addPictureItems(PictureFit);
    LoadItem = items.load;
    ScanItem = items.scan;
    ClearItem = items.clear;
    OpenPictureDialog1 = createEquipmentPictureDialog(this, data.dataDir());
    SpeedButton1 = modify_.addOpener(renameButton(
        QStringLiteral("SpeedButton1"), QStringLiteral("Gyártó módosítása|Gyártó módosítása !"), kind.makerWindow));
    SpeedButton2 = modify_.addOpener(renameButton(
        QStringLiteral("SpeedButton2"), QStringLiteral("Típus módosítása|Típus módosítása !"), kind.typeWindow));

    // The rename buttons sit beside the maker and type entries.
    for (auto [field, button] :
         {std::pair{QStringLiteral("GYARTO"), SpeedButton1}, {QStringLiteral("NEV"), SpeedButton2}}) {
        // The edit moves into a holder together with its button. fields_ then points to the
        // holder, so the grid places both as one control, while entries_ keeps the edit itself.
        QWidget* edit = entries_.value(field);
        auto* holder = new QWidget(this);
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        edit->setParent(holder);
        row->addWidget(edit);
        row->addWidget(button);
        for (auto& f : fields_)
            if (f.second == edit) f.second = holder;
    }
    // Must follow the swap above; otherwise the edits would be placed in the grid without their
    // buttons.
    layOutRecord();

    // Collects the controls that can write to the record: those in entries_, the memo among them,
    // and the picture. A control added to this window without an entry there has to be appended
    // here as well.
    QList<QWidget*> writers;
    for (QWidget* w : std::as_const(entries_)) writers << w;
    writers << DBImage1;
    modify_.guard(source_, DBNavigator1, writers, true);

    handle(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    handle(SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    handle(LoadItem, &QAction::triggered, [this] { LoadItemClick(); });
    handle(ScanItem, &QAction::triggered, [this] { ScanItemClick(); });
    handle(ClearItem, &QAction::triggered, [this] { ClearItemClick(); });
    fixSize();
}

// The picture commands ask this first, because they start from a menu and change the record
// without going through an entry.
bool EquipmentModifyWindow::locked() const { return modify_.locked(); }

void EquipmentModifyWindow::FormShow() {
    PictureFit->reset();
    modify_.show();
}

void EquipmentModifyWindow::SpeedButton1Click() { modify_.open(SpeedButton1); }

void EquipmentModifyWindow::SpeedButton2Click() { modify_.open(SpeedButton2); }

void EquipmentModifyWindow::LoadItemClick() {
    // Tested before the dialog opens, so the user is not asked for a file that could not be used.
    if (locked()) return;
    if (std::optional<QImage> picture = LoadEquipmentPicture(*OpenPictureDialog1)) DBImage1->setPicture(*picture);
}

void EquipmentModifyWindow::ScanItemClick() {
    if (locked()) return;
    // As in the add window, this local target has to outlast the scanner's use of it.
    DBImageTarget target(DBImage1);
    openScanner(&target);
}

void EquipmentModifyWindow::ClearItemClick() {
    if (locked()) return;
    DBImage1->clearPicture();
}

// ---- delete ----------------------------------------------------------------------------------------------

EquipmentDeleteWindow::EquipmentDeleteWindow(lx::data::TDataModule2& data, QWidget* parent, const EquipmentKind& kind)
    : EquipmentRecordWindow(data, parent, kind, S(kind.deleteWindow), S(kind.deleteCaption), true) {
    // No widget is replaced for this window, so the layout can follow directly.
    layOutRecord();
    // Nothing is deleted while the table shows no record.
    lock_ = new lx::forms::EmptyTableLock(source_, {}, this);
    // The navigator is what gets locked, as it carries the Delete button.
    lock_->attach(DBNavigator1);
    fixSize();
}

// The table may have been emptied or filled since the last showing, so the lock is worked out anew
// each time.
void EquipmentDeleteWindow::FormShow() {
    showCount();
    PictureFit->reset();
    lock_->update();
}

// ---- rename ----------------------------------------------------------------------------------------------

lx::forms::RenameParams equipmentRenameParams(const EquipmentKind& kind, RenamePart part) {
    // This one flag picks the maker or the type version of each text below, and the lambdas copy
    // it because they outlive this function.
    const bool maker = part == RenamePart::Maker;
    lx::forms::RenameParams p;
    p.name = S(maker ? kind.makerWindow : kind.typeWindow);
    p.caption = maker ? QStringLiteral("Gyártó módosítása:") : QStringLiteral("Típus módosítása:");
    p.source = kind.dataSource();
    // The same key tag the add window searches, so adding and renaming check uniqueness against
    // one index.
    p.tag = QString::fromLatin1(kKeyTag);
    p.keyField = maker ? QStringLiteral("GYARTO") : QStringLiteral("NEV");
    p.entryCaption = S(maker ? kind.makerLabel : kind.typeLabel);
    p.entryMaxLength = 30;
    p.setHint = maker ? QStringLiteral("Beállít|Gyártó megnevezés módosításának végrehajtása !")
                      : QStringLiteral("Beállít|Típus megnevezés módosításának végrehajtása !");
    p.undoHint = maker ? QStringLiteral("Elvet|Módosított gyártó megnevezés elvetése !")
                       : QStringLiteral("Elvet|Módosított típus megnevezés elvetése !");
    p.emptyMessage =
        maker ? QStringLiteral("Gyártó megadása kötelező !!!") : QStringLiteral("Típus megadása kötelező !!!");
    p.errorCaption = S(kind.renameErrorCaption);
    p.takenMessage = S(maker ? kind.makerTakenMessage : kind.typeTakenMessage);
    // The key of the record being renamed with the new maker (type) in place of its own.
    p.keyOf = [maker](lx::Table& t, const QString& value) {
        // Only the renamed part is new. Changing maker "A" to "B" on a record of type "X" gives
        // "BX"; changing its type to "Y" gives "AY".
        return maker ? value + t.fieldByName(QStringLiteral("NEV")).asString()
                     : t.fieldByName(QStringLiteral("GYARTO")).asString() + value;
    };
    // Writes the part and the key in one go, so that the index keeps matching the two fields it is
    // built from. Posting is not done here.
    p.write = [maker](lx::Table& t, const QString& value, const QString& key) {
        t.fieldByName(maker ? QStringLiteral("GYARTO") : QStringLiteral("NEV")).setAsString(value);
        t.fieldByName(QString::fromLatin1(kKeyTag)).setAsString(key);
    };
    return p;
}

EquipmentRenameWindow::EquipmentRenameWindow(lx::data::TDataModule2& data, QWidget* parent, const EquipmentKind& kind,
                                             RenamePart part)
    : RenameWithUniqueCheckWindow(data, parent, equipmentRenameParams(kind, part)) {}

// ---- registry -------------------------------------------------------------------------------------------

void registerEquipmentWindows(lx::forms::WindowRegistry& r) {
    // Five classes per kind, following equipmentKinds(): 16 to 20 camera, 21 to 25 optics, 26 to
    // 30 system flash, 31 to 35 studio flash, 36 to 40 lamps, 41 to 45 other lighting. A new kind
    // needs its five lines here as well as its row in the table.
    r.add<TForm16>();
    r.add<TForm17>();
    r.add<TForm18>();
    r.add<TForm19>();
    r.add<TForm20>();
    r.add<TForm21>();
    r.add<TForm22>();
    r.add<TForm23>();
    r.add<TForm24>();
    r.add<TForm25>();
    r.add<TForm26>();
    r.add<TForm27>();
    r.add<TForm28>();
    r.add<TForm29>();
    r.add<TForm30>();
    r.add<TForm31>();
    r.add<TForm32>();
    r.add<TForm33>();
    r.add<TForm34>();
    r.add<TForm35>();
    r.add<TForm36>();
    r.add<TForm37>();
    r.add<TForm38>();
    r.add<TForm39>();
    r.add<TForm40>();
    r.add<TForm41>();
    r.add<TForm42>();
    r.add<TForm43>();
    r.add<TForm44>();
    r.add<TForm45>();
}

}  // namespace lx::records
