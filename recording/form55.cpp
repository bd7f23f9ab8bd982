/*
 * Edits the stored record of the current photo through data-bound pages. Typed text goes into the
 * open record first; BitBtn2Click posts it only when modifyRefusal finds nothing against it, and
 * BitBtn3Click cancels and re-reads it. guard_ holds the photo table first and the three detail
 * tables after it, and other methods rely on that order. Title and folder are also changed in
 * windows of their own, working on the same current record.
 */
#include "recording/form55.h"

#include "common/sourcetext.h"
#include "common/ui/msgbox.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "forms/photopages.h"
#include "forms/windowregistry.h"
#include "photos/picture/pictureholder.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dataset/table.h"
#include "recording/currentthumbnail.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

using lx::S;
using lx::forms::handle;

namespace {
// The entries whose wrong values the error handler names by these objects.
const std::pair<const char*, const char*> kHandlerNames[] = {
    {"ComboBox1", "DBEdit2"},  {"MaskEdit1", "DBEdit3"},  {"MaskEdit2", "DBEdit4"},  {"MaskEdit4", "DBEdit28"},
    {"MaskEdit5", "DBEdit29"}, {"MaskEdit6", "DBEdit30"}, {"MaskEdit7", "DBEdit31"}, {"Edit14", "DBEdit56"},
};

// Puts `button` beside `entry` in the entry's grid cell.
void besideEntry(QWidget* entry, QPushButton* button) {
    QWidget* page = entry->parentWidget();
    auto* grid = qobject_cast<QGridLayout*>(page->layout());
    // Without a grid, or with an entry that is not directly in it, nothing moves and the button
    // stays a plain child of its old parent.
    if (!grid) return;
    const int index = grid->indexOf(entry);
    if (index < 0) return;
    int row = 0, col = 0, rowSpan = 0, colSpan = 0;
    grid->getItemPosition(index, &row, &col, &rowSpan, &colSpan);
    // The position has to be read before this, as removing the item frees its index. The box then
    // takes over the same cell and span, and the stretch of 1 gives spare width to the entry.
    // Afterwards the entry's parent is the box, no longer the page.
    grid->removeWidget(entry);
    auto* box = new QWidget(page);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    entry->setParent(box);
    button->setParent(box);
    line->addWidget(entry, 1);
    line->addWidget(button);
    grid->addWidget(box, row, col, rowSpan, colSpan);
}
}  // namespace

TForm55::TForm55(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, lx::names::TForm55, S("Fotó adatok módosítása:")) {
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    BitBtn2 = lx::forms::makeButton(this, QStringLiteral("BitBtn2"), S("Módosít"),
                                    S("Módosít|Fotó adatok módosításának tárolása !"));
    BitBtn3 = lx::forms::makeButton(this, QStringLiteral("BitBtn3"), S("Elvet"), S("Elvet|Módosítások elvetése !"));
    DBNavigator1 = new lx::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(data.dsr_Foto);
    // Only the four moves are offered, so records cannot be inserted, deleted or posted from the
    // navigator past the checks of modifyRefusal.
    DBNavigator1->setVisibleButtons(
        {lx::NavButton::First, lx::NavButton::Prior, lx::NavButton::Next, lx::NavButton::Last});
    SpeedButton4 =
        lx::forms::makeToolButton(this, QStringLiteral("SpeedButton4"), QStringLiteral("document-properties"),
                                  S("Törzsadatok karbantartása|Törzsadatok karbantartása !"));
    auto* countBox = new QVBoxLayout;
    countBox->addWidget(new QLabel(S("Az albumban tárolt fotók száma"), this));
    Label2 = lx::forms::makeLabel(this, QStringLiteral("Label2"), QStringLiteral("0"), true);
    countBox->addWidget(Label2);
    BitBtn1 = lx::forms::makeButton(this, QStringLiteral("BitBtn1"), S("Befejezés"), lx::forms::kCloseHint);
    top->addWidget(BitBtn2);
    top->addWidget(BitBtn3);
    top->addWidget(DBNavigator1);
    top->addWidget(SpeedButton4);
    top->addLayout(countBox);
    top->addStretch(1);
    top->addWidget(BitBtn1);
    root->addLayout(top);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    pages_ = new lx::forms::PhotoPageSet(PageControl1, data, QString(), data.dsr_Foto);
    root->addWidget(PageControl1, 1);
    for (const auto& [from, to] : kHandlerNames)
        if (QWidget* w = pages_->entry(QString::fromLatin1(from))) w->setObjectName(QString::fromLatin1(to));

    // The title is changed only through its own window; the file data may be corrected here.
    auto* title = qobject_cast<lx::DBEdit*>(pages_->entry(QStringLiteral("Edit1")));
    // The cast is used unchecked, so the page set has to supply an lx::DBEdit under Edit1. The
    // detail rows hang on the title, and typing over it here would not carry them along.
    title->setReadOnly(true);
    lx::forms::markInfoTip(title);
    for (const char* name : {"Edit55", "Edit56", "Edit58", "Edit59", "Edit14"})
        if (auto* e = qobject_cast<lx::DBEdit*>(pages_->entry(QString::fromLatin1(name)))) {
            e->setReadOnly(false);
            e->setPalette(QApplication::palette(e));
        }
    SpeedButton1 = lx::forms::makeButton(this, QStringLiteral("SpeedButton1"), S("Cím módosítása"),
                                         S("Cím módosítása|A fotó címének módosítása !"));
    besideEntry(title, SpeedButton1);
    SpeedButton2 = lx::forms::makeButton(this, QStringLiteral("SpeedButton2"), S("Új könyvtár"),
                                         S("Új könyvtár|A fotó fájl helyének módosítása !"));
    besideEntry(pages_->entry(QStringLiteral("Edit56")), SpeedButton2);

    const lx::forms::PhotoThumbnail thumbnail = lx::forms::addPhotoThumbnail(*pages_, true);
    Image1 = thumbnail.Image1;
    PopupMenu1 = thumbnail.PopupMenu1;
    Label83 = thumbnail.Label83;

    const QString cat = S("A fotó kategória adatrekordja szerkesztés alatt áll (előbb fejezze be azt) !!!");
    // The photo table has to stay first: modifyRefusal skips index 0 and SpeedButton1Click takes
    // its message from there.
    guard_.setTables({
        {data.tbl_Foto, S("A fotó adatrekord szerkesztés alatt áll (előbb fejezze be azt - Módosít vagy Elvet) !!!")},
        {data.tbl_Foto_kateg, cat},
        {data.tbl_Foto_kszo, S("A fotó kulcsszó adatrekordja szerkesztés alatt áll (előbb fejezze be azt) !!!")},
        {data.tbl_Foto_eexifiptc,
         S("A fotó egyéb EXIF és IPTC adatrekordja szerkesztés alatt áll (előbb fejezze be azt) !!!")},
    });
    guard_.attach(DBNavigator1);
    guard_.attach(this);

    handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { close(); });
    handle(SpeedButton1, &QPushButton::clicked, [this] { SpeedButton1Click(); });
    handle(SpeedButton2, &QPushButton::clicked, [this] { SpeedButton2Click(); });
    handle(SpeedButton4, &QToolButton::clicked, [this] { SpeedButton4Click(); });
    lx::recording::followCurrentThumbnail(this, thumbnail, data);
    data.registerWindow(lx::names::TForm55, this);
    followRecordCount(Label2, [this]() -> lx::Table& { return *data_.tbl_Foto; });
    resize(937, 660);
}

TForm55::~TForm55() = default;

// Showing the window does not scroll the table, so the after-scroll handler is called by hand; a
// closed table counts as 0 photos and is left alone.
void TForm55::FormShow() {
    lx::Table& foto = *data_.tbl_Foto;
    Label2->setText(QString::number(foto.active() ? foto.recordCount() : 0));
    PageControl1->setCurrentIndex(0);
    PopupMenu1->reset();
    pages_->clear();
    // The thumbnail of the photo the window opens on.
    if (foto.active()) data_.tbl_FotoAfterScroll(foto);
}

// The checks run in a fixed order and the first hit ends them: pending text, required fields, open
// detail rows, and last whether the photo record is in edit at all. The text has to be written
// first because the later checks read the record and not the entries.
std::optional<QString> TForm55::modifyRefusal() {
    lx::Table& foto = *data_.tbl_Foto;
    // Typed text that has not reached the record yet is part of the change; a value the field
    // refuses is reported as the entry's own error (an empty refusal: already reported).
    try {
        for (auto* e : findChildren<lx::DBEdit*>())
            if (e->isModified()) try {
                    // A refusal stops the loop here, so the entries after this one keep their text
                    // unwritten. The returned empty string is a value and differs from nullopt,
                    // which is what lets the post go ahead.
                    e->updateRecord();
                } catch (const std::exception& error) {
                    lx::reportControlError(e, error);
                    return QString();
                }
        for (auto* m : findChildren<lx::DBMemo*>())
            if (m->isModified()) m->updateRecord();
    } catch (const std::exception& error) {
        lx::reportControlError(this, error);
        return QString();
    }
    const std::pair<const char*, const char*> required[] = {
        {"CIM", "A címének megadása kötelező !!!"},
        {"TAROLDAT", "A tárolás dátumának megadása kötelező !!!"},
        {"EFNEV", "A fotó fájl nevének megadása kötelező !!!"},
        {"EFHELY", "A fotó fájl helyének (könyvtár) megadása kötelező !!!"},
    };
    // Text is trimmed before the test, so a title of three spaces is refused like an empty one;
    // with title and file name both blank only the title is reported.
    for (const auto& [field, message] : required)
        if (foto.fieldByName(QString::fromLatin1(field)).asString().trimmed().isEmpty()) return S(message);
    // Starts at 1 because the photo table itself is expected to be in edit at this point.
    for (int i = 1; i < guard_.tables().size(); ++i)
        if (guard_.tables()[i].table->state() == lx::DataSetState::Edit) return guard_.tables()[i].message;
    if (!foto.editing()) return S("A fotó adatrekord nem áll szerkesztés alatt !!!");
    return std::nullopt;
}

void TForm55::BitBtn2Click() {
    if (const std::optional<QString> refused = modifyRefusal()) {
        if (!refused->isEmpty()) lx::msg::warning(*refused);
        return;
    }
    data_.tbl_Foto->post();
    pages_->clear();
    lx::msg::warning(S("Az adatrekord módosítása megtörtént !!!"));
}

void TForm55::BitBtn3Click() {
    lx::Table& foto = *data_.tbl_Foto;
    // cancel drops the pending edit before refresh re-reads the stored values; neither is called
    // on the detail tables.
    foto.cancel();
    foto.refresh();
    pages_->clear();
}

// The title window posts the photo record itself, so it is not opened over a pending edit.
void TForm55::SpeedButton1Click() {
    if (data_.tbl_Foto->editing()) {
        lx::msg::warning(guard_.tables().first().message);
        return;
    }
    lx::forms::WindowRegistry::instance().exec(lx::names::TForm56);
}

void TForm55::SpeedButton2Click() { lx::forms::WindowRegistry::instance().exec(lx::names::TForm57); }

void TForm55::SpeedButton4Click() {
    lx::forms::WindowRegistry::instance().exec(lx::names::TForm195);
    // The master data may have been changed in that window, so every lookup list is loaded afresh
    // after it returns.
    for (auto* box : findChildren<lx::DBLookupComboBox*>()) box->reloadList();
}
