#include "platform/dataset/errors.h"

#include "common/ui/msgbox.h"

namespace lx {

ConversionError::ConversionError(QString field, QString text, QString message)
    : std::runtime_error(message.toStdString()),
      field_(std::move(field)),
      text_(std::move(text)),
      message_(std::move(message)) {}

QString errorMessage(const std::exception& e) {
    if (auto* c = dynamic_cast<const ConversionError*>(&e)) return c->message();
    if (auto* d = dynamic_cast<const dbase::DbError*>(&e)) return d->message();
    return QString::fromUtf8(e.what());
}

namespace {
ControlErrorHandler& handler() {
    static ControlErrorHandler h;
    return h;
}
}  // namespace

ControlErrorHandler setControlErrorHandler(ControlErrorHandler h) {
    ControlErrorHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

void reportControlError(QObject* sender, const std::exception& error) {
    // A message box takes the focus, and an entry that loses it may raise the same error again:
    // one report at a time.
    static bool reporting = false;
    if (reporting) return;
    reporting = true;
    try {
        if (handler())
            handler()(sender, error);
        else
            msg::error(errorMessage(error));
    } catch (...) {
        reporting = false;
        throw;
    }
    reporting = false;
}

QString unknownErrorText() { return QStringLiteral("Ismeretlen hiba történt !!!"); }

void reportCurrentException(QObject* sender) noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            reportControlError(sender, e);
        } catch (...) {
            reportControlError(sender, std::runtime_error(unknownErrorText().toStdString()));
        }
    } catch (...) {
        // The report itself failed (a message box could not be shown): nothing is left to tell.
    }
}

}  // namespace lx
