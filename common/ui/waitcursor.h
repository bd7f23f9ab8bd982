#pragma once
// The hourglass for the length of a scope: long work shows it, and it goes also when the work
// ends with an error.

#include <QCursor>
#include <QGuiApplication>

namespace lx {

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace lx
