/*
 * Turns a plain Enter into a step along the tab order. A filter object on the control passes each
 * key press to a handler before the control gets it; the usual handler, EnterMovesFocus, toggles a
 * check box or else asks nextTabControl for the target and focuses it. The filter is a child of
 * its control and is deleted with it, so nothing has to be unhooked.
 */
#include "forms/entermovesfocus.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include "forms/catalogdialog.h"

namespace lx::forms {

namespace {
class KeyPressFilter : public QObject {
public:
    KeyPressFilter(QWidget* control, std::function<bool(QKeyEvent*)> handler)
        : QObject(control), control_(control), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != control_ || event->type() != QEvent::KeyPress) return false;
        bool consumed = false;
        // consumed stays false when the handler throws, so the control then still gets the key.
        safely(control_, [&] { consumed = handler_(static_cast<QKeyEvent*>(event)); });
        return consumed;
    }

private:
    QWidget* control_;
    std::function<bool(QKeyEvent*)> handler_;
};

// The keypad's Enter arrives with KeypadModifier, which the mask leaves out, so it counts too.
bool isEnter(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
           && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
}
}  // namespace

QWidget* nextTabControl(QWidget* control) {
    if (!control) return nullptr;
    QWidget* window = control->window();
    // The focus chain is a ring, so coming back to control ends the search.
    for (QWidget* w = control->nextInFocusChain(); w && w != control; w = w->nextInFocusChain()) {
        if (w->window() != window || w == window) continue;
        // StrongFocus contains the TabFocus bit (11 & 1 is 1) and passes; ClickFocus (2 & 1 is 0)
        // does not.
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) continue;
        if (!w->isVisibleTo(window) || !w->isEnabled() || w->focusProxy()) continue;
        return w;
    }
    return nullptr;
}

bool EnterMovesFocus(QWidget* control, QKeyEvent* key) {
    if (!control || !key || !isEnter(key)) return false;
    if (auto* check = qobject_cast<QCheckBox*>(control)) {
        check->toggle();
        return true;
    }
    // Enter is consumed even when there is no next control, so it does not travel on to the
    // parent.
    if (QWidget* next = nextTabControl(control)) next->setFocus(Qt::TabFocusReason);
    return true;
}

void onKeyPress(QWidget* control, std::function<bool(QKeyEvent*)> handler) {
    control->installEventFilter(new KeyPressFilter(control, std::move(handler)));
}

void enterMoves(QWidget* control) {
    onKeyPress(control, [control](QKeyEvent* k) { return EnterMovesFocus(control, k); });
}

}  // namespace lx::forms
