#pragma once
// Errors of the table objects and data-aware controls, and the one place where a control hands an
// error that its user action raised to the application (the application installs its handler; the
// handler decides by the control that raised the error).

#include "platform/dataset/useraction.h"
#include "platform/dbase/dberror.h"

#include <QString>

#include <functional>
#include <stdexcept>

class QObject;

namespace lx {

// Typed text that does not convert to the kind of a number (or logical) field. Raised when a field
// is set from text: by an entry that is left, or by a post that takes the entries' text.
class ConversionError : public std::runtime_error {
public:
    ConversionError(QString field, QString text, QString message);
    QString field() const { return field_; }
    QString text() const { return text_; }
    QString message() const { return message_; }

private:
    QString field_;
    QString text_;
    QString message_;
};

// The message text of any exception the program raises.
QString errorMessage(const std::exception& e);

// Called with the control whose user action raised the error. Without an installed handler the
// error's message is shown as an error message box.
using ControlErrorHandler = std::function<void(QObject* sender, const std::exception& error)>;
ControlErrorHandler setControlErrorHandler(ControlErrorHandler handler);
void reportControlError(QObject* sender, const std::exception& error);
// Inside a catch block: hands the exception being handled to reportControlError with `sender`. An
// exception that is no std::exception is reported as unknownErrorText(). Never throws.
void reportCurrentException(QObject* sender) noexcept;
QString unknownErrorText();

// The one guard of a slot or an event handler: runs `f` as a user action (useraction.h); an exception
// it raises is handed to reportControlError with `sender` and goes no further.
template <class F>
void safely(QObject* sender, F&& f) noexcept {
    const UserAction action;
    try {
        f();
    } catch (...) {
        reportCurrentException(sender);
    }
}

}  // namespace lx
