#include "platform/dataset/useraction.h"

#include <QThread>

namespace lx {

namespace {
// The innermost action under way on this thread: the object that started it.
thread_local UserAction* innermost = nullptr;

int currentLoopLevel() noexcept {
    const QThread* thread = QThread::currentThread();
    return thread ? thread->loopLevel() : 0;
}
}  // namespace

UserAction::UserAction() noexcept : loopLevel_(currentLoopLevel()) {
    if (innermost && innermost->loopLevel_ >= loopLevel_) return;  // part of the action under way
    outer_ = innermost;
    innermost = this;
    wait_.emplace();
}

UserAction::~UserAction() {
    if (wait_) innermost = outer_;
}

bool UserAction::underWay() noexcept { return innermost && innermost->loopLevel_ >= currentLoopLevel(); }

}  // namespace lx
