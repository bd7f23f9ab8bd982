/*
 * Builds the controls a modify window adds around its entries and ties them to one edit guard and
 * one empty-table lock. The window adds its type list and opener buttons first and then calls
 * guard(), which gathers them from typeList_ and openers_. locked(), open() and show() all use
 * lock_, which is null until guard() has run, so guard() must come before them.
 */
#include "records/modifycontrols.h"

#include <QToolButton>

#include "data/datamodule.h"
#include "forms/countedwindow.h"
#include "forms/emptytablelock.h"
#include "forms/windowregistry.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/dbnavigator.h"

namespace lx::records {

QToolButton* makeOpenerButton(QWidget* parent, const OpenerButton& button) {
    QToolButton* b = lx::forms::makeToolButton(parent, button.name, button.icon, button.hint);
    b->setText(button.text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

lx::DBLookupComboBox* makeTypeList(QWidget* parent, const QString& name, lx::data::TDataModule2& data,
                                   const TypeListKind& list) {
    auto* c = new lx::DBLookupComboBox(parent);
    c->setObjectName(name);
    c->setListSource(data.dataSource(list.source));
    c->setKeyField(list.field);
    c->setListField(list.field);
    // The width is counted in digits of the parent's font, three more than the list asks for: a
    // width of 25 gives 28 digits.
    c->setFixedWidth(parent->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (list.width + 3));
    return c;
}

ModifyControls::ModifyControls(lx::forms::CountedWindow* window) : window_(window) {}

lx::DBLookupComboBox* ModifyControls::addTypeList(lx::DataSource* source, const TypeListKind& list) {
    typeList_ = makeTypeList(window_, QStringLiteral("DBLookupComboBox1"), window_->dataModule(), list);
    typeList_->setDataSource(source);
    typeList_->setDataField(QStringLiteral("TIP"));
    return typeList_;
}

QToolButton* ModifyControls::addTypesButton(const OpenerButton& button) {
    typesButton_ = addOpener(button);
    return typesButton_;
}

QToolButton* ModifyControls::addOpener(const OpenerButton& button) {
    QToolButton* b = makeOpenerButton(window_, button);
    openers_.append({b, button.window});
    return b;
}

void ModifyControls::guard(lx::DataSource* source, lx::DBNavigator* navigator, const QList<QWidget*>& writers,
                           bool guardMoves) {
    guard_.setTables({{&window_->table()}});
    if (guardMoves) guard_.attach(navigator);
    guard_.attach(window_);
    // The list to lock is put together once, here; an opener or type list added after guard()
    // stays unlocked.
    QList<QWidget*> locked = writers;
    if (typeList_) locked << typeList_;
    for (const Opener& o : std::as_const(openers_)) locked << o.button;
    lock_ = new lx::forms::EmptyTableLock(source, locked, window_);
    lock_->attach(navigator);
}

bool ModifyControls::locked() const { return lock_->locked(); }

void ModifyControls::open(QToolButton* button) {
    if (locked()) return;
    for (const Opener& o : std::as_const(openers_))
        if (o.button == button) lx::forms::WindowRegistry::instance().exec(o.window);
    // The reload has to follow exec(), so that the list picks up what was changed in the types
    // window. Other openers leave the list as it is.
    if (button == typesButton_ && typeList_) typeList_->reloadList();
}

void ModifyControls::show() {
    window_->showCount();
    if (typeList_) typeList_->reloadList();
    lock_->update();
}

}  // namespace lx::records
