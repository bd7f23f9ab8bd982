/*
 * Ties a grid and its navigator to one rule on their shared data source: a store check that tests
 * the key field. A second hook reacts to the navigator's insert button by placing the cursor in
 * the grid.
 */
#include "forms/requiredkey.h"

#include "common/ui/msgbox.h"
#include "platform/dataset/dbgrid.h"
#include "platform/dataset/dbnavigator.h"

#include <stdexcept>

namespace lx::forms {

namespace {
// True when the record's `field` holds more than blanks; otherwise the refusal naming `title`.
bool keyGiven(lx::Table& table, const QString& field, const QString& title) {
    if (!table.fieldByName(field).asString().trimmed().isEmpty()) return true;
    lx::msg::warning(title + QStringLiteral(" megadása kötelező !!!"));
    return false;
}
}  // namespace

void requireGridKey(lx::DBNavigator* navigator, lx::DBGrid* grid, const QString& field) {
    lx::DataSource* source = grid->dataSource();
    if (!source || navigator->dataSource() != source) throw std::logic_error("grid and navigator on other sources");
    QString title;
    for (int i = 0; i < grid->gridColumnCount(); ++i)
        if (grid->gridColumn(i).field == field) title = grid->gridColumn(i).title;
    // Also thrown when the column exists but has an empty title, as the refusal needs a name to
    // show.
    if (title.isEmpty()) throw std::logic_error("key field without a grid column");
    // Captured by value, because the check runs long after this call has returned.
    source->setStoreCheck([field, title](lx::Table& t) { return keyGiven(t, field, title); });
    QObject::connect(navigator, &lx::DBNavigator::clicked, grid, [grid](lx::NavButton b) {
        if (b != lx::NavButton::Insert) return;
        const int row = grid->gridModel()->currentRow();
        int column = 0;
        while (column < grid->gridColumnCount() && grid->isColumnHidden(column)) ++column;
        // Hidden columns are skipped: with column 0 hidden, the cursor goes to column 1.
        if (row >= 0 && column < grid->gridColumnCount()) grid->setCurrentIndex(grid->model()->index(row, column));
        grid->setFocus();
    });
}

}  // namespace lx::forms
