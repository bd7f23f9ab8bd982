#pragma once
// The program's application object. Qt has no application-wide exception event: every exception
// that escapes an event handler, a slot or a Qt virtual reaches notify(), which hands it with the
// object that received the event to the program's one error handler (lx::reportControlError, where
// the main window installs MyExceptionHandler). The event is abandoned; the program goes on. Every
// entry of the program is guarded as it is first shown (lx::forms::guardEveryEntry).

#include <QApplication>

namespace lx::app {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace lx::app
