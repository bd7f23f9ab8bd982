/*
 * Wraps event delivery in a catch-all: an exception is reported with its receiver, and notify
 * returns false instead of unwinding the event loop.
 */
#include "app/application.h"

#include "forms/enteredtext.h"
#include "platform/dataset/errors.h"

namespace lx::app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) { lx::forms::guardEveryEntry(this); }

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        lx::reportCurrentException(receiver);
    }
    return false;
}

}  // namespace lx::app
