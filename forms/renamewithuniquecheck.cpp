/*
 * Builds a one-entry dialog over a named data source and renames one record's key through it.
 * FormShow remembers the current record and its key text; rename() returns to that record, tests
 * the input in stages and writes only when each stage has passed. The write goes either through
 * the caller's store hook or through an edit and post done here. A RenameResult reports the
 * outcome, while an exception during the write reaches the caller.
 */
#include "forms/renamewithuniquecheck.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "common/ui/msgbox.h"
#include "data/datamodule.h"
#include "forms/entermovesfocus.h"
#include "forms/uniquekey.h"
#include "platform/dataset/datasource.h"

namespace lx::forms {

// The base class is initialised before params_, so name and caption are read before the move. The
// body must use params_, because params has been moved from by then.
RenameWithUniqueCheckWindow::RenameWithUniqueCheckWindow(lx::data::TDataModule2& data, QWidget* parent,
                                                         RenameParams params)
    : CatalogDialog(data, parent, params.name, params.caption), params_(std::move(params)) {
    source_ = data.dataSource(params_.source);
    if (!source_) throw std::logic_error("rename window without its data source");

    Label1 = new QLabel(params_.entryCaption, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(320);
    // With 0 the limit is set in FormShow, from the field size of the open table.
    if (params_.entryMaxLength > 0) Edit1->setMaxLength(params_.entryMaxLength);
    if (!params_.entryHint.isEmpty()) setHint(Edit1, params_.entryHint);
    markInfoTip(Edit1);
    Label1->setBuddy(Edit1);

    BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Beállít"), params_.setHint);
    BitBtn3 = makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("Elvet"), params_.undoHint);
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"),
                         QStringLiteral("Befejezés|Befejezés !"));

    auto* entry = new QHBoxLayout;
    entry->addWidget(Label1);
    entry->addWidget(Edit1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addLayout(buttons);

    onKeyPress(Edit1, [this](QKeyEvent* e) { return Edit1KeyPress(e); });
    handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    fixSize();
}

lx::Table& RenameWithUniqueCheckWindow::table() const { return *source_->dataSet(); }

void RenameWithUniqueCheckWindow::FormShow() {
    lx::Table& t = table();
    // Cleared first, so that showing the window again over a closed or empty table keeps nothing
    // of the former record. The bookmark 0 then makes rename() return Gone.
    savedKey_.clear();
    savedRecord_ = 0;
    if (t.active() && !t.isEmpty()) {
        t.checkBrowseMode();
        savedRecord_ = t.bookmark();
        savedKey_ = t.fieldByName(params_.keyField).asString();
        if (params_.entryMaxLength <= 0) Edit1->setMaxLength(t.fieldByName(params_.keyField).size());
    }
    Edit1->setText(savedKey_);
    Edit1->setFocus();
    Edit1->selectAll();
}

RenameResult RenameWithUniqueCheckWindow::rename() {
    // For "  Nyár " the value is "Nyár", or the text with its blanks when asTyped is set. Blanks
    // alone count as Empty in both cases.
    const QString value = params_.asTyped ? Edit1->text() : Edit1->text().trimmed();
    if (value.trimmed().isEmpty()) {
        lx::MessageService::show(lx::MsgKind::Warning, params_.emptyCaption, params_.emptyMessage, lx::MsgButtons::Ok);
        return RenameResult::Empty;
    }
    lx::Table& t = table();
    auto gone = [&] {
        lx::MessageService::show(lx::MsgKind::Error, params_.errorCaption, params_.errorMessage, lx::MsgButtons::Ok);
        return RenameResult::Gone;
    };
    // The record the window was opened on, whatever moved the table meanwhile; nothing is renamed
    // when it is gone.
    if (savedRecord_ == 0) return gone();
    if (t.bookmark() != savedRecord_ && !t.gotoBookmark(savedRecord_)) return gone();
    // Must follow the return to the saved record, since keyOf may read other fields of the current
    // one.
    const QString key = params_.keyOf ? params_.keyOf(t, value) : value;
    switch (probeKey(t, params_.tag, key, params_.errorCaption, params_.errorMessage)) {
    case KeyProbe::Failed: return RenameResult::Failed;
    case KeyProbe::Taken:
        lx::MessageService::show(lx::MsgKind::Error, params_.takenCaption, params_.takenMessage, lx::MsgButtons::Ok);
        return RenameResult::Taken;
    case KeyProbe::Free: break;
    }
    // Runs after the probe, so a taken key never triggers the extra steps.
    if (params_.beforePost && !params_.beforePost(t, value)) return RenameResult::Stopped;
    // Read before the write, and not taken from savedKey_: after A to B to C without keepNewValue,
    // afterPost must get B, while savedKey_ is still A.
    const QString oldValue = t.fieldByName(params_.keyField).asString();
    if (params_.store) {
        if (!params_.store(t, value)) return RenameResult::Stopped;
    } else {
        t.edit();
        try {
            if (params_.write)
                params_.write(t, value, key);
            else
                t.fieldByName(params_.keyField).setAsString(value);
            // A refused post returns false without an exception; the cancel drops the pending
            // edit.
            if (!t.post()) {
                t.cancel();
                return RenameResult::Stopped;
            }
        } catch (...) {
            // The error may arrive when the record is no longer being edited, hence the test
            // before the cancel.
            if (t.editing()) t.cancel();
            throw;
        }
    }
    // Read back from the record, so BitBtn3Click restores what the field holds, not what was
    // typed.
    if (params_.keepNewValue) savedKey_ = t.fieldByName(params_.keyField).asString();
    if (params_.afterPost) params_.afterPost(t, oldValue, value);
    return RenameResult::Renamed;
}

void RenameWithUniqueCheckWindow::BitBtn2Click() { rename(); }

void RenameWithUniqueCheckWindow::BitBtn3Click() { Edit1->setText(savedKey_); }

void RenameWithUniqueCheckWindow::BitBtn1Click() { close(); }

bool RenameWithUniqueCheckWindow::Edit1KeyPress(QKeyEvent* key) { return EnterMovesFocus(Edit1, key); }

}  // namespace lx::forms
