#pragma once
// How long one action of the program waits for locks that other programs hold. Outside a scope every
// lock of a table is waited for up to kLockWait (dbffile.h), each time anew. While a LockWaitScope
// is alive on a thread, the lock waits made on that thread share one wait: the first that runs out
// (the lock still held elsewhere at its end) spends it, and from then on until the scope ends every
// try for a lock on that thread is made once, without waiting, and fails at once when the lock is
// held. What a failed try means is unchanged: a write is refused (DbCode::Locked), a read goes on
// without the read lock. A scope made while another is alive starts a wait of its own; the outer
// scope's state is back when it ends.

#include <chrono>

namespace lx::dbase {

namespace detail {
// How long a lock may be waited for on this thread now: kLockWait, or nothing once the innermost
// scope's wait is spent.
std::chrono::milliseconds lockWaitAllowed();
// A lock wait ran out: the innermost scope's wait is spent (nothing without a scope).
void noteLockWaitRanOut();
}  // namespace detail

class LockWaitScope {
public:
    LockWaitScope();
    ~LockWaitScope();
    LockWaitScope(const LockWaitScope&) = delete;
    LockWaitScope& operator=(const LockWaitScope&) = delete;

    // Whether the innermost scope of this thread has spent its wait (false without a scope).
    static bool spent();

private:
    friend void detail::noteLockWaitRanOut();
    LockWaitScope* outer_;
    bool spent_ = false;
};

}  // namespace lx::dbase
