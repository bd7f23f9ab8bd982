#pragma once
// One user action: what the program does for one signal of a control, one event handler, one menu
// command, the start. Its waits for locks that other programs hold are had once
// (dbase::LockWaitScope): after one wait that ran out, the rest of the action does not wait again,
// so a write is refused at once and a read goes on without the lock.
//
// A UserAction made while another is under way at the same event-loop depth belongs to that one
// (a handler that calls another, a window shown by the handler that opens it). One made in a deeper
// event loop than the innermost action under way (a modal window or a message box that the action
// opened, and the user's actions in it) starts an action of its own; the outer action goes on with
// its own wait when that ends.

#include "platform/dbase/lockwait.h"

#include <optional>

namespace lx {

class UserAction {
public:
    UserAction() noexcept;
    ~UserAction();
    UserAction(const UserAction&) = delete;
    UserAction& operator=(const UserAction&) = delete;

    // Whether an action is under way at this thread's current event-loop depth.
    static bool underWay() noexcept;

private:
    std::optional<dbase::LockWaitScope> wait_;  // only where this object starts the action
    UserAction* outer_ = nullptr;
    int loopLevel_ = 0;
};

}  // namespace lx
