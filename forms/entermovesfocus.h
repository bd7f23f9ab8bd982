#pragma once
// Enter as a move to the next control: Enter typed in an entry (plain, masked or data-aware) or a
// combo box moves the focus to the next control in tab order that takes the focus by Tab; in a
// check box it toggles the check mark instead.
//
// A window hooks the key presses of a control with onKeyPress and keeps the handler under the
// control's name (Edit1KeyPress), which calls EnterMovesFocus:
//     lx::forms::onKeyPress(Edit1, [this](QKeyEvent* e) { return Edit1KeyPress(e); });
//     bool Edit1KeyPress(QKeyEvent* e) { return lx::forms::EnterMovesFocus(Edit1, e); }

#include <functional>

class QKeyEvent;
class QWidget;

namespace lx::forms {

// Handles Enter for `control`; true when the key was Enter (the control does not see it then).
bool EnterMovesFocus(QWidget* control, QKeyEvent* key);

// The control after `control` in tab order that takes the focus by Tab (visible, enabled, in the
// same window); null when there is none.
QWidget* nextTabControl(QWidget* control);

// Calls `handler` with each key press of `control` before the control sees it; when the handler
// returns true the control does not get the key. An exception the handler raises is reported as an
// error of the control.
void onKeyPress(QWidget* control, std::function<bool(QKeyEvent*)> handler);

// Enter moves the focus on from `control` (onKeyPress with EnterMovesFocus), for windows that need
// no handler of their own.
void enterMoves(QWidget* control);

}  // namespace lx::forms
