/*
 * Moves a table to the nearest key as the user types. Each change of Edit1 goes through
 * Edit1Change to seekNearest, and DBGrid1 follows because it shares the data source with the
 * search. Depending on the parameters, FormShow first saves the table's index tag and filter
 * switch; saved_ then marks that something is still to be given back, by FormClose or by
 * BitBtn1Click.
 */
#include "forms/incrementalsearch.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

#include "common/ui/msgbox.h"
#include "data/datamodule.h"
#include "forms/entermovesfocus.h"
#include "forms/windowregistry.h"
#include "platform/dataset/datasource.h"
#include "platform/dbase/dberror.h"

namespace lx::forms {

// The tag is selected inside the try too, so a DbError from it is reported like one from the
// search; other exceptions pass on to the caller.
bool seekNearest(lx::Table& table, const QString& tag, const QString& text, const QString& errorCaption) {
    try {
        // Selecting the tag again would make every view of the table read its rows afresh.
        if (table.indexName() != tag) table.setIndexName(tag);
        return table.findNearest(text);
    } catch (const lx::dbase::DbError&) {
        lx::MessageService::show(lx::MsgKind::Error, errorCaption, QStringLiteral("Hiba történt !!!"),
                                 lx::MsgButtons::Ok);
        return false;
    }
}

IncrementalSearchWindow::IncrementalSearchWindow(lx::data::TDataModule2& data, QWidget* parent,
                                                 IncrementalSearchParams params)
    : CatalogDialog(data, parent, params.name, params.caption), params_(std::move(params)) {
    source_ = data.dataSource(params_.source);
    if (!source_) throw std::logic_error("search window without its data source");

    Label1 = new QLabel(params_.entryCaption, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    if (params_.entryMaxLength > 0) Edit1->setMaxLength(params_.entryMaxLength);
    if (!params_.entryHint.isEmpty()) setHint(Edit1, params_.entryHint);
    markInfoTip(Edit1);
    Label1->setBuddy(Edit1);

    DBGrid1 = new lx::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(source_);
    DBGrid1->setColumns(params_.columns);
    DBGrid1->setReadOnly(true);
    // The 40 is room beyond the columns: widths of 100 and 150 give a minimum of 290.
    int gridWidth = 40;
    for (const auto& c : params_.columns) gridWidth += c.width;
    DBGrid1->setMinimumSize(gridWidth, 260);
    if (!params_.gridHint.isEmpty()) setHint(DBGrid1, params_.gridHint);

    BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Megtekint"), params_.viewHint);
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"),
                         QStringLiteral("Befejezés|Befejezés !"));

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Edit1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    // textChanged also fires when code sets the text, which is why FormShow blocks signals while
    // clearing.
    handle(Edit1, &QLineEdit::textChanged, [this] { Edit1Change(); });
    onKeyPress(Edit1, [this](QKeyEvent* e) { return Edit1KeyPress(e); });
    handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(DBGrid1, &lx::DBGrid::dblClicked, [this] { DBGrid1DblClick(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    fixSize();
}

lx::Table& IncrementalSearchWindow::table() const { return *source_->dataSet(); }

void IncrementalSearchWindow::FormShow() {
    if (params_.restoreTag || params_.restoreTagByFinishOnly || params_.searchWholeTable) {
        // Both are read before the lines below change them. When none of the three options is set,
        // the search tag is selected by the first change of the text instead.
        savedTag_ = table().indexName();
        savedFiltered_ = table().filtered();
        saved_ = true;
        table().setIndexName(params_.tag);
    }
    if (params_.searchWholeTable) {
        table().setFiltered(false);
        // Blocked so that clearing an old text does not start a search; first() then sets the
        // position itself.
        QSignalBlocker quiet(Edit1);
        Edit1->clear();
        table().first();
    }
    Edit1->setFocus();
}

void IncrementalSearchWindow::FormClose() {
    // With restoreTagByFinishOnly the tag is left to BitBtn1Click. Otherwise clearing saved_ keeps
    // a second close from restoring again.
    if (!saved_ || params_.restoreTagByFinishOnly) return;
    saved_ = false;
    table().setIndexName(savedTag_);
    if (params_.searchWholeTable) table().setFiltered(savedFiltered_);
}

// The result is not needed here: a text past the last key leaves the table on its last record, and
// a database error has already been shown.
void IncrementalSearchWindow::Edit1Change() { seekNearest(table(), params_.tag, Edit1->text(), params_.errorCaption); }

bool IncrementalSearchWindow::Edit1KeyPress(QKeyEvent* key) { return EnterMovesFocus(Edit1, key); }

void IncrementalSearchWindow::BitBtn2Click() { WindowRegistry::instance().exec(params_.viewWindow); }

void IncrementalSearchWindow::DBGrid1DblClick() { WindowRegistry::instance().exec(params_.viewWindow); }

void IncrementalSearchWindow::BitBtn1Click() {
    if (saved_ && params_.restoreTagByFinishOnly) {
        // Done before close(), and saved_ is cleared so that the tag is given back once for each
        // time it was saved.
        saved_ = false;
        table().setIndexName(savedTag_);
    }
    close();
}

}  // namespace lx::forms
