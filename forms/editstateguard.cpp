/*
 * Decides from the state of the guarded tables whether a navigator move or a window close may go
 * on. Both attach() overloads install a callback that ends in check(), which asks editing() for
 * the first table in edit state and shows its message. The callbacks read the table list when they
 * run, so setTables() also works after attaching.
 */
#include "forms/editstateguard.h"

#include "common/ui/msgbox.h"
#include "forms/catalogdialog.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dataset/table.h"

namespace lx::forms {

QString editStateMessage() {
    return QStringLiteral("Az adatrekord szerkesztés alatt áll (előbb fejezze be azt - Tárol vagy Elvet) !!!");
}

EditStateGuard::EditStateGuard(QList<GuardedTable> tables, QString caption)
    : tables_(std::move(tables)), caption_(std::move(caption)) {}

const GuardedTable* EditStateGuard::editing() const {
    // List order decides whose message appears when several tables are being edited; null entries
    // are skipped.
    for (const GuardedTable& g : tables_)
        if (g.table && g.table->state() == lx::DataSetState::Edit) return &g;
    return nullptr;
}

bool EditStateGuard::check() const {
    const GuardedTable* g = editing();
    if (!g) return true;
    lx::MessageService::show(lx::MsgKind::Warning, caption_, g->message, lx::MsgButtons::Ok);
    return false;
}

bool EditStateGuard::allowAction(lx::NavButton button) const {
    switch (button) {
    case lx::NavButton::First:
    case lx::NavButton::Prior:
    case lx::NavButton::Next:
    case lx::NavButton::Last: return check();
    // Storing and discarding must pass, or the user could not end the edit that the message asks
    // them to finish.
    default: return true;
    }
}

void EditStateGuard::attach(lx::DBNavigator* navigator) const {
    chainBeforeAction(navigator, [this](lx::NavButton b) { return allowAction(b); });
}

void EditStateGuard::attach(CatalogDialog* window) const {
    window->addCloseCheck([this] { return check(); });
}

void chainBeforeAction(lx::DBNavigator* navigator, std::function<bool(lx::NavButton)> hook) {
    lx::DBNavigator::BeforeAction previous = navigator->beforeAction();
    // The newest hook runs first, and if it refuses, the earlier one is not called. An absent
    // earlier hook counts as consent.
    navigator->setBeforeAction([previous, hook](lx::NavButton b) { return hook(b) && (!previous || previous(b)); });
}

}  // namespace lx::forms
