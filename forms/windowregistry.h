#pragma once
// The start-up registry of the catalogue's windows. Every window (TFormN) and report layout is
// registered by its name with a factory; it is made on first use, kept for the whole run and found
// again by name. Windows never include another window's header: they open each other through this
// registry, so a window that does not exist yet is a missing name ("Ez a funkció még nem érhető el
// !!!"), not a broken build.
//
// Each folder of windows has one registration function (e.g. lx::records::registerWindows) that adds
// its rows; the program calls them all at start, tests call the ones they need.

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <typeinfo>

namespace lx::data {
class TDataModule2;
}

namespace lx::forms {

// What every window factory receives: the data module (by reference, so tests build windows on
// their own catalogue) and the main window as the parent of dialogs (may be null in tests).
struct WindowContext {
    lx::data::TDataModule2& data;
    QWidget* mainWindow = nullptr;
};

// The name of a class as written in the source, without its namespaces.
QString classNameOf(const std::type_info& type);

class WindowRegistry {
public:
    using Factory = std::function<QWidget*(const WindowContext&)>;

    // The one registry of the program.
    static WindowRegistry& instance();

    // Sets the context the factories get; windows made before stay as they are.
    void setContext(lx::data::TDataModule2* data, QWidget* mainWindow);

    // Adds (or replaces) the factory of `name` (TForm144).
    void add(const QString& name, Factory factory);
    template <class W>
    void add(const QString& name) {
        add(name, [](const WindowContext& c) -> QWidget* { return new W(c.data, c.mainWindow); });
    }
    // Adds window class W under its own class name without namespaces (lx::catalog::TForm47 ->
    // TForm47).
    template <class W>
    void add() {
        add<W>(classNameOf(typeid(W)));
    }
    bool contains(const QString& name) const { return factories_.contains(name); }
    // Registered names in the order they were added.
    QStringList names() const { return order_; }

    // The window of `name`, made now when it does not exist yet; null when the name is not
    // registered or there is no context.
    QWidget* window(const QString& name);
    // The window of `name` when it has been made; never makes one.
    QWidget* existing(const QString& name) const;
    // A control of a window by its object name (TForm144, "Label1"); null when either is missing.
    template <class C>
    C* control(const QString& windowName, const QString& controlName) {
        QWidget* w = window(windowName);
        return w ? w->findChild<C*>(controlName) : nullptr;
    }

    // Shows the window modally through the modal runner and returns its result. A name that is not
    // registered shows "Ez a funkció még nem érhető el !!!" and returns QDialog::Rejected.
    int exec(const QString& name);
    // Shows the window without blocking (raised when it is showing already); the same message for
    // a name that is not registered.
    void show(const QString& name);

    // Makes every registered window that does not exist yet, in the given order (names that are not
    // registered are skipped).
    void createAll(const QStringList& order);

    // Destroys every window made so far and forgets the factories (tests).
    void reset();

private:
    QHash<QString, Factory> factories_;
    QStringList order_;
    QHash<QString, QPointer<QWidget>> windows_;
    lx::data::TDataModule2* data_ = nullptr;
    QWidget* mainWindow_ = nullptr;
};

// The text shown for a window that is not part of the program yet.
QString notAvailableText();

}  // namespace lx::forms
