/*
 * Locks a set of controls and the writing buttons of navigators while a table has no record to
 * write to. Each change reported by the data source, and each navigator action, leads to update(),
 * which works out whether the table counts as empty and hands the answer to setLocked(). That
 * method remembers which controls were locked beforehand, so unlocking leaves those as they were.
 */
#include "forms/emptytablelock.h"

#include "forms/catalogdialog.h"
#include "forms/editstateguard.h"
#include "platform/dataset/datasource.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dataset/table.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace lx::forms {

namespace {

// Read-only where the control knows it, disabled otherwise. `on` false gives the control back.
void lockControl(QWidget* w, bool on) {
    // The data-aware types are tried before the plain Qt ones, so their own setReadOnly is the one
    // called. isLocked() must test the same types in the same order.
    if (auto* e = qobject_cast<lx::DBEdit*>(w)) return e->setReadOnly(on);
    if (auto* m = qobject_cast<lx::DBMemo*>(w)) return m->setReadOnly(on);
    if (auto* c = qobject_cast<lx::DBCheckBox*>(w)) return c->setReadOnly(on);
    if (auto* l = qobject_cast<lx::DBLookupComboBox*>(w)) return l->setReadOnly(on);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->setReadOnly(on);
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->setReadOnly(on);
    w->setEnabled(!on);
}

// Whether the control is read-only or disabled already, as lockControl() would make it.
bool isLocked(const QWidget* w) {
    if (auto* e = qobject_cast<const lx::DBEdit*>(w)) return e->isReadOnly();
    if (auto* m = qobject_cast<const lx::DBMemo*>(w)) return m->isReadOnly();
    if (auto* c = qobject_cast<const lx::DBCheckBox*>(w)) return c->isReadOnly();
    if (auto* l = qobject_cast<const lx::DBLookupComboBox*>(w)) return l->isReadOnly();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->isReadOnly();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) return m->isReadOnly();
    // This attribute marks a widget disabled in its own right; isEnabled() would also be false
    // when just a parent is disabled.
    return w->testAttribute(Qt::WA_ForceDisabled);
}

bool writes(lx::NavButton b) {
    // Other actions pass, so moving or starting a new record is not refused by this lock.
    return b == lx::NavButton::Edit || b == lx::NavButton::Post || b == lx::NavButton::Delete;
}

}  // namespace

EmptyTableLock::EmptyTableLock(lx::DataSource* source, QList<QWidget*> controls, QObject* parent)
    : QObject(parent), source_(source) {
    for (QWidget* w : controls) controls_.append({w});
    // Both signals are needed because the test in update() depends on the records and on the
    // table's state.
    connect(source, &lx::DataSource::dataChange, this, guarded(this, [this] { update(); }));
    connect(source, &lx::DataSource::stateChange, this, guarded(this, [this] { update(); }));
    update();
}

EmptyTableLock::~EmptyTableLock() = default;

void EmptyTableLock::attach(lx::DBNavigator* navigator) {
    navigators_ << navigator;
    chainBeforeAction(navigator, [this](lx::NavButton b) {
        // Refreshes locked_ first, so the decision rests on the table as it is at the click.
        update();
        return !(locked_ && writes(b));
    });
    // If the lock is already on, this disables the new navigator's buttons without touching the
    // controls.
    update();
}

void EmptyTableLock::update() {
    lx::Table* t = source_ ? source_->dataSet() : nullptr;
    // A record being inserted is written on purpose; only an empty table while browsing is locked.
    const bool empty = !t || !t->active() || (t->state() == lx::DataSetState::Browse && t->isEmpty());
    // No source, no table or an inactive table also counts as empty. An empty table in insert
    // state does not, so its first record can be typed in.
    setLocked(empty);
}

void EmptyTableLock::setLocked(bool on) {
    // Without this test, a second call with true would find the controls locked by the first, set
    // keptLocked for them, and never give them back.
    if (on != locked_)
        for (Control& c : controls_) {
            if (!c.widget) continue;
            if (on) c.keptLocked = isLocked(c.widget);
            if (!c.keptLocked) lockControl(c.widget, on);
        }
    locked_ = on;
    // Runs outside the change test, so every update while locked disables the buttons again.
    for (const QPointer<lx::DBNavigator>& n : navigators_)
        if (n && on)
            for (lx::NavButton b : {lx::NavButton::Edit, lx::NavButton::Post, lx::NavButton::Delete})
                n->button(b)->setEnabled(false);
}

}  // namespace lx::forms
