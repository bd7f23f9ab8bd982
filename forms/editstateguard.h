#pragma once
// Refusing navigation and closing while a record is being edited. A guard holds a list of tables,
// each with its message; the first one that is in edit state (an existing record changed, not a new
// one being inserted) refuses with its message (caption "Figyelem:"). Windows hook it into the
// before-action of their record navigator (first, prior, next, last) and into their close.

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace lx {
class DBNavigator;
class Table;
enum class NavButton;
}  // namespace lx

namespace lx::forms {

class CatalogDialog;

// The usual message of a record window.
QString editStateMessage();

struct GuardedTable {
    lx::Table* table = nullptr;
    QString message = editStateMessage();
};

class EditStateGuard {
public:
    EditStateGuard() = default;
    explicit EditStateGuard(QList<GuardedTable> tables, QString caption = QStringLiteral("Figyelem:"));

    void setTables(QList<GuardedTable> tables) { tables_ = std::move(tables); }
    const QList<GuardedTable>& tables() const { return tables_; }

    // The first guarded table in edit state, or null.
    const GuardedTable* editing() const;
    // Shows the message of the first table in edit state and returns false; true when none is.
    bool check() const;
    // A navigator action: first, prior, next and last are checked, every other action passes.
    bool allowAction(lx::NavButton button) const;

    // Hooks the guard into a navigator (before the hook it already has) and into a window's close.
    // The guard must outlive both.
    void attach(lx::DBNavigator* navigator) const;
    void attach(CatalogDialog* window) const;

private:
    QList<GuardedTable> tables_;
    QString caption_ = QStringLiteral("Figyelem:");
};

// Adds `hook` in front of the navigator's before-action hook: an action runs only when both allow it.
void chainBeforeAction(lx::DBNavigator* navigator, std::function<bool(lx::NavButton)> hook);

}  // namespace lx::forms
