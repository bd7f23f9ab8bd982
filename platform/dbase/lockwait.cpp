/*
 * Live scopes form a stack for each thread, linked through outer_; a wait that runs out marks just
 * the innermost one.
 */
#include "platform/dbase/lockwait.h"

#include "platform/dbase/dbffile.h"

namespace lx::dbase {

namespace {
thread_local LockWaitScope* innermost = nullptr;
}  // namespace

LockWaitScope::LockWaitScope() : outer_(innermost) { innermost = this; }

// Scopes must end in reverse order of creation, or innermost would point to a dead one.
LockWaitScope::~LockWaitScope() { innermost = outer_; }

bool LockWaitScope::spent() { return innermost && innermost->spent_; }

namespace detail {

std::chrono::milliseconds lockWaitAllowed() {
    return LockWaitScope::spent() ? std::chrono::milliseconds::zero() : kLockWait;
}

void noteLockWaitRanOut() {
    if (innermost) innermost->spent_ = true;
}

}  // namespace detail

}  // namespace lx::dbase
