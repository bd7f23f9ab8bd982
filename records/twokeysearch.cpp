/*
 * Implements one search dialog that works on either of two indexes of a reference table, and sets
 * it up for settlements and for countries. Showing the window remembers the table's current index
 * and selects the first key; the radio buttons switch keys, and each change of the typed text
 * starts a search on the selected one. Closing puts the remembered index back. Grid, navigator and
 * search share one data source, so they work on the same table. The two concrete windows differ
 * only in the parameters they pass.
 */
#include "records/twokeysearch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/datamodule.h"
#include "forms/entermovesfocus.h"
#include "forms/incrementalsearch.h"
#include "forms/windowregistry.h"
#include "platform/dataset/dbnavigator.h"

namespace lx::records {

using lx::forms::handle;

// The base class is initialised before params_, so it reads the name and caption while params
// still holds them; the move comes afterwards. From then on the body must use params_.
TwoKeySearchWindow::TwoKeySearchWindow(lx::data::TDataModule2& data, QWidget* parent, TwoKeySearchParams params)
    : CatalogDialog(data, parent, params.name, params.caption), params_(std::move(params)) {
    source_ = data.dataSource(params_.source);
    // Refuses to build the window when the name in the parameters matches no data source, so the
    // other methods can use source_ without a null check.
    if (!source_) throw std::logic_error("search window without its data source");

    DBNavigator1 = new lx::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(source_);
    // The navigator offers only the four moving buttons and the grid is read-only, so the dialog
    // browses records and has no controls to edit them.
    DBNavigator1->setVisibleButtons(
        {lx::NavButton::First, lx::NavButton::Prior, lx::NavButton::Next, lx::NavButton::Last});
    Label1 = lx::forms::makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Tárolt rekordok száma"), true);
    Label2 = lx::forms::makeLabel(this, QStringLiteral("Label2"), QStringLiteral("0"), true);
    Label1->setAlignment(Qt::AlignCenter);
    Label2->setAlignment(Qt::AlignCenter);
    BitBtn1 =
        lx::forms::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), lx::forms::kCloseHint);
    Label3 = lx::forms::makeLabel(this, QStringLiteral("Label3"), params_.first.prompt);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    lx::forms::markInfoTip(Edit1);
    // Both radio buttons have the same parent, which makes Qt treat them as exclusive: checking
    // one unchecks the other.
    RadioButton1 = new QRadioButton(params_.first.button, this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(params_.second.button, this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    DBGrid1 = new lx::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(source_);
    DBGrid1->setColumns(params_.columns);
    DBGrid1->setReadOnly(true);
    // The minimum width is the sum of the column widths plus 40. The settlement columns give 60 +
    // 260 + 60 + 40 = 420, the country columns 70 + 260 + 70 + 40 = 440.
    int gridWidth = 40;
    for (const auto& c : params_.columns) gridWidth += c.width;
    DBGrid1->setMinimumSize(gridWidth, 260);

    auto* top = new QHBoxLayout;
    top->addWidget(DBNavigator1);
    top->addStretch(1);
    auto* counter = new QVBoxLayout;
    counter->addWidget(Label1);
    counter->addWidget(Label2);
    top->addLayout(counter);
    top->addStretch(1);
    top->addWidget(BitBtn1);
    auto* entry = new QHBoxLayout;
    entry->addWidget(Edit1, 1);
    entry->addWidget(RadioButton1);
    entry->addWidget(RadioButton2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Label3);
    layout->addLayout(entry);
    layout->addWidget(DBGrid1, 1);

    lx::forms::onKeyPress(Edit1, [this](QKeyEvent* k) { return lx::forms::EnterMovesFocus(Edit1, k); });
    handle(Edit1, &QLineEdit::textChanged, [this] { Edit1Change(); });
    // The clicked signal is not emitted by setChecked(), so chooseKey() can check a button itself
    // without calling itself again.
    handle(RadioButton1, &QRadioButton::clicked, [this] { chooseKey(false); });
    handle(RadioButton2, &QRadioButton::clicked, [this] { chooseKey(true); });
    handle(BitBtn1, &QPushButton::clicked, [this] { close(); });
    fixSize();
}

lx::Table& TwoKeySearchWindow::table() const { return *source_->dataSet(); }

// Follows the radio buttons, with the first key as the answer while neither is checked.
const SearchKey& TwoKeySearchWindow::key() const { return RadioButton2->isChecked() ? params_.second : params_.first; }

void TwoKeySearchWindow::FormShow() {
    lx::Table& t = table();
    Label2->setText(QString::number(t.recordCount()));
    // The index in use has to be read before chooseKey() replaces it; otherwise closing would
    // restore the search key's own index.
    savedTag_ = t.indexName();
    saved_ = true;
    RadioButton1->setChecked(true);
    chooseKey(false);
    // Moves to the first record after the index is set, so that it is the first in the order of
    // the first key.
    t.first();
}

// Brings button, table index, prompt and length limit to the same key. FormShow() calls it without
// a click, so it checks the button itself; key() depends on that.
void TwoKeySearchWindow::chooseKey(bool second) {
    const SearchKey& k = second ? params_.second : params_.first;
    (second ? RadioButton2 : RadioButton1)->setChecked(true);
    table().setIndexName(k.tag);
    Label3->setText(k.prompt);
    Edit1->setMaxLength(k.length);
    // Clearing the box would emit textChanged and start a search for an empty text through
    // Edit1Change(). The blocker ends with the method, so later typing is searched as usual.
    const QSignalBlocker block(Edit1);
    Edit1->clear();
}

// Searches with the whole text, not just the last character typed. The tag comes from key() and is
// the one chooseKey() made the table's index: in TForm86 with the second button checked, typing
// "10" searches on IRSZ.
void TwoKeySearchWindow::Edit1Change() {
    lx::forms::seekNearest(table(), key().tag, Edit1->text(), params_.errorCaption);
}

void TwoKeySearchWindow::FormClose() {
    // Acts once for each time the window was shown. A further close would otherwise put an old
    // index back over one chosen since.
    if (!saved_) return;
    saved_ = false;
    table().setIndexName(savedTag_);
}

namespace {
TwoKeySearchParams settlementParams() {
    TwoKeySearchParams p;
    p.name = QStringLiteral("TForm86");
    p.caption = QStringLiteral("Település adatok keresése:");
    p.source = QStringLiteral("dsr_Irsz");
    p.errorCaption = QStringLiteral("Település keresés:");
    p.first = {QStringLiteral("Település"), QStringLiteral("TELEP"), 38, QStringLiteral("Keresendő település")};
    // The length limits what can be typed, here four characters for a postal code against 38 for a
    // settlement name.
    p.second = {QStringLiteral("Irányító szám"), QStringLiteral("IRSZ"), 4, QStringLiteral("Keresendő irányítószám")};
    p.columns = {{QStringLiteral("IRSZ"), QStringLiteral("Ir. sz."), 60},
                 {QStringLiteral("TELEP"), QStringLiteral("Település"), 260},
                 {QStringLiteral("TELK"), QStringLiteral("Tel. k."), 60}};
    return p;
}
TwoKeySearchParams countryParams() {
    TwoKeySearchParams p;
    p.name = QStringLiteral("TForm87");
    p.caption = QStringLiteral("Ország adatok keresése:");
    p.source = QStringLiteral("dsr_Orsz");
    p.errorCaption = QStringLiteral("Ország keresés:");
    p.first = {QStringLiteral("Ország"), QStringLiteral("MEGNEV"), 31, QStringLiteral("Keresendő ország")};
    p.second = {QStringLiteral("Ország kód"), QStringLiteral("KOD"), 3, QStringLiteral("Keresendő ország kód")};
    // JEL is only displayed; the two search keys are MEGNEV and KOD.
    p.columns = {{QStringLiteral("JEL"), QStringLiteral("Orsz. jel"), 70},
                 {QStringLiteral("MEGNEV"), QStringLiteral("Ország"), 260},
                 {QStringLiteral("KOD"), QStringLiteral("Orsz. kód"), 70}};
    return p;
}
}  // namespace

TForm86::TForm86(lx::data::TDataModule2& data, QWidget* parent)
    : TwoKeySearchWindow(data, parent, settlementParams()) {}
TForm87::TForm87(lx::data::TDataModule2& data, QWidget* parent) : TwoKeySearchWindow(data, parent, countryParams()) {}

// The names given here are the same as those in the parameter functions; change them together.
void registerTwoKeySearchWindows(lx::forms::WindowRegistry& registry) {
    registry.add<TForm86>(QStringLiteral("TForm86"));
    registry.add<TForm87>(QStringLiteral("TForm87"));
}

}  // namespace lx::records
