/*
 * Puts each message box through MessageService::show: the msg helpers choose kind, caption and
 * buttons, and show either passes them to the installed handler or builds a QMessageBox and turns
 * the clicked button into an answer. The handler and the parent window are process-wide state
 * without a lock, so they belong to the GUI thread.
 */
#include "common/ui/msgbox.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace lx {
namespace {
// A static inside a function is built on first use, so it is ready even for a caller that runs
// during static initialisation.
MessageService::Handler& handler() {
    static MessageService::Handler h;
    return h;
}
// The QPointer turns null when the window is destroyed, so a later box simply has no parent.
QPointer<QWidget>& parentWindow() {
    static QPointer<QWidget> w;
    return w;
}
}  // namespace

QString MessageService::captionFor(MsgKind kind, const QString& subject) {
    switch (kind) {
    case MsgKind::Warning: return QStringLiteral("Figyelem:");
    case MsgKind::Error: return QStringLiteral("Hiba történt:");
    case MsgKind::Information: return QStringLiteral("Információ:");
    // The colon is added only when missing: "Album" gives "Album:", and "Album:" stays as it is.
    case MsgKind::Confirmation: return subject.endsWith(u':') ? subject : subject + u':';
    }
    return {};
}

MessageService::Handler MessageService::setHandler(Handler h) {
    // The move leaves the stored function unspecified; the assignment after it gives it a definite
    // value again.
    Handler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

void MessageService::setParentWindow(QWidget* w) { parentWindow() = w; }

MsgAnswer MessageService::show(MsgKind kind, const QString& caption, const QString& text, MsgButtons buttons) {
    if (handler()) return handler()(MsgRecord{kind, caption, text, buttons});

    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case MsgKind::Warning: icon = QMessageBox::Warning; break;
    case MsgKind::Error: icon = QMessageBox::Critical; break;
    case MsgKind::Information: icon = QMessageBox::Information; break;
    case MsgKind::Confirmation: icon = QMessageBox::Question; break;
    }
    // NoButton keeps Qt from adding standard buttons, so the captions are the ones set below.
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parentWindow());
    if (buttons == MsgButtons::YesNo) {
        QPushButton* yes = box.addButton(QStringLiteral("Igen"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("Nem"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.exec();
        // Only a click on "Igen" is a Yes; leaving the box with Esc counts as No. Enter gives Yes,
        // as that button is the default.
        return box.clickedButton() == static_cast<QAbstractButton*>(yes) ? MsgAnswer::Yes : MsgAnswer::No;
    }
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
    return MsgAnswer::Ok;
}

namespace msg {
void box(const QString& caption, const QString& text, MsgKind kind) {
    MessageService::show(kind, caption, text, MsgButtons::Ok);
}
void warning(const QString& text) {
    MessageService::show(MsgKind::Warning, MessageService::captionFor(MsgKind::Warning), text, MsgButtons::Ok);
}
void error(const QString& text) {
    MessageService::show(MsgKind::Error, MessageService::captionFor(MsgKind::Error), text, MsgButtons::Ok);
}
void info(const QString& text) {
    MessageService::show(MsgKind::Information, MessageService::captionFor(MsgKind::Information), text, MsgButtons::Ok);
}
bool ask(const QString& subject, const QString& text) {
    return MessageService::show(MsgKind::Confirmation, MessageService::captionFor(MsgKind::Confirmation, subject), text,
                                MsgButtons::YesNo)
           == MsgAnswer::Yes;
}
bool askWarning(const QString& text) {
    return MessageService::show(MsgKind::Warning, MessageService::captionFor(MsgKind::Warning), text, MsgButtons::YesNo)
           == MsgAnswer::Yes;
}
}  // namespace msg
}  // namespace lx
