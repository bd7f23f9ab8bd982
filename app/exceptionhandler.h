#pragma once
// The program's one handler of errors that escape an event handler (MyExceptionHandler). It decides
// by the control that raised the error, then by the message:
// - a numeric entry of a modify window (a row of the field-message table) shows its field message;
// - a message starting with "JPEG" while the photo modify (TForm55) or photo delete (TForm58) window
//   is showing empties that window's picture, shows its notice label and reports a bad JPEG file;
// - anything else shows the error's own message.
// The program goes on afterwards.

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class QObject;

namespace lx::app {

// One row of the field-message table: the window, the control within it and the message.
struct FieldMessage {
    const char* window;   // "TForm17"
    const char* control;  // "DBEdit6"
    const char* text;     // "Hibás a zoom adat !!!"
};
const FieldMessage* fieldMessages(int* count);

// Where an error came from: the object names of the control that raised it and of its parents up to
// its window (innermost first), and the window's name.
struct ErrorSource {
    QString window;
    QStringList controls;
};
ErrorSource errorSourceOf(QObject* sender);

// What the handler does about an error.
struct ErrorReaction {
    enum Kind { FieldMessage, BadJpeg, OwnMessage } kind = OwnMessage;
    QString text;    // the message shown
    QString window;  // BadJpeg: the window whose picture is emptied
};
// The decision: the first row of the table that names the source's window and one of its controls
// (the innermost control first); else the "JPEG" rule with `showing` telling whether a window is
// showing; else the message itself.
ErrorReaction reactionTo(const ErrorSource& source, const QString& message,
                         const std::function<bool(const QString& window)>& showing);

// The text shown for an error: the message of the program's own errors, a Hungarian text for an
// exhausted memory.
QString messageOf(const std::exception& e);

// Handles one error: decides, acts on the window of the registry, shows the box.
void MyExceptionHandler(QObject* sender, const std::exception& e);

}  // namespace lx::app
