/*
 * Makes windows from named factories and remembers them. exec(), show() and createAll() all go
 * through window(), which calls a factory only when no living window has the name. setContext()
 * has to run first, or window() gives null and the user gets the not-available message. Windows
 * are held by QPointer, so one deleted elsewhere reads as null and is made anew at the next use.
 */
#include "forms/windowregistry.h"

#include <cxxabi.h>

#include <cstdlib>

#include <QDialog>

#include "common/ui/modal.h"
#include "common/ui/msgbox.h"

namespace lx::forms {

QString classNameOf(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : type.name());
    // __cxa_demangle allocates the text with malloc, so it is released with free, which also
    // accepts null.
    std::free(demangled);
    // For "lx::catalog::TForm47" the last colon is at 12, so the name starts at 13. Without a
    // colon, -1 + 1 = 0 keeps the whole name.
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

QString notAvailableText() { return QStringLiteral("Ez a funkció még nem érhető el !!!"); }

WindowRegistry& WindowRegistry::instance() {
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::setContext(lx::data::TDataModule2* data, QWidget* mainWindow) {
    data_ = data;
    mainWindow_ = mainWindow;
}

void WindowRegistry::add(const QString& name, Factory factory) {
    // Replacing a factory keeps the name's old place in the order.
    if (!factories_.contains(name)) order_.append(name);
    factories_.insert(name, std::move(factory));
}

QWidget* WindowRegistry::existing(const QString& name) const {
    const auto it = windows_.constFind(name);
    return it == windows_.constEnd() ? nullptr : it->data();
}

QWidget* WindowRegistry::window(const QString& name) {
    if (QWidget* w = existing(name)) return w;
    const auto f = factories_.constFind(name);
    if (f == factories_.constEnd() || !data_) return nullptr;
    QWidget* w = (*f)(WindowContext{*data_, mainWindow_});
    if (!w) return nullptr;
    if (w->objectName().isEmpty()) w->setObjectName(name);
    windows_.insert(name, w);
    return w;
}

int WindowRegistry::exec(const QString& name) {
    // The cast also gives null for a window that is not a QDialog, which then gets the same
    // message.
    auto* dialog = qobject_cast<QDialog*>(window(name));
    if (!dialog) {
        lx::msg::info(notAvailableText());
        return QDialog::Rejected;
    }
    return lx::ModalRunner::exec(dialog);
}

void WindowRegistry::show(const QString& name) {
    QWidget* w = window(name);
    if (!w) {
        lx::msg::info(notAvailableText());
        return;
    }
    w->show();
    w->raise();
    w->activateWindow();
}

void WindowRegistry::createAll(const QStringList& order) {
    for (const QString& name : order)
        if (factories_.contains(name)) window(name);
}

void WindowRegistry::reset() {
    // A window already deleted with its parent reads as null here, and deleting null does nothing.
    for (auto& w : windows_) delete w.data();
    windows_.clear();
    factories_.clear();
    order_.clear();
    data_ = nullptr;
    mainWindow_ = nullptr;
}

}  // namespace lx::forms
