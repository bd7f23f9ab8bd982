/*
 * Builds a context menu whose check marks drive the visibility of grid columns. A context-menu
 * request on the grid pops the menu up, and a triggered item passes its new mark to
 * setColumnVisible for the column captured with it. items_ records which action belongs to which
 * column, and both lookups search it; choose() triggers an action, so it takes the same path as a
 * click.
 */
#include "forms/columnchooser.h"

#include "forms/catalogdialog.h"
#include "platform/dataset/dbgrid.h"

namespace lx::forms {

ColumnChooser::ColumnChooser(lx::DBGrid* grid, const QVector<ColumnChooserItem>& items, const QString& name)
    : QMenu(grid), grid_(grid) {
    setObjectName(name);
    for (const ColumnChooserItem& it : items) {
        if (it.column < 0) {
            // A separator gets no entry in items_, so the lookups never return one.
            addSeparator();
            continue;
        }
        QString caption = it.caption;
        if (caption.isEmpty() && it.column < grid->gridColumnCount()) caption = grid->gridColumn(it.column).title;
        QAction* a = addAction(caption);
        a->setCheckable(true);
        a->setChecked(grid->isColumnVisible(it.column));
        const int column = it.column;
        // Qt toggles the mark before `triggered`; the handler applies the new mark.
        connect(a, &QAction::triggered, this,
                [this, a, column](bool checked) { safely(a, [&] { grid_->setColumnVisible(column, checked); }); });
        items_.append({a, column});
    }
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, hence the mapping from the
    // viewport and not from the grid.
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popup(grid_->viewport()->mapToGlobal(pos)); });
}

QVector<ColumnChooserItem> ColumnChooser::itemPerColumn(const lx::DBGrid* grid,
                                                        const QVector<QPair<int, QString>>& captions) {
    QVector<ColumnChooserItem> items;
    for (int i = 0; i < grid->gridColumnCount(); ++i) items.append(ColumnChooserItem{i, {}});
    // With three columns, the pair (1, "X") captions only item 1, and the others stay empty so the
    // constructor takes their titles. Pairs outside 0 to 2 are ignored, and the last of two pairs
    // for one column wins.
    for (const auto& [column, caption] : captions)
        if (column >= 0 && column < items.size()) items[column].caption = caption;
    return items;
}

QAction* ColumnChooser::itemForColumn(int column) const {
    for (const auto& [a, c] : items_)
        if (c == column) return a;
    return nullptr;
}

QAction* ColumnChooser::itemByCaption(const QString& caption) const {
    // If captions repeat, the first item added is returned.
    for (const auto& [a, c] : items_)
        if (a->text() == caption) return a;
    return nullptr;
}

void ColumnChooser::choose(QAction* item) {
    // Null is accepted, so a lookup's result can be passed straight in.
    if (item) item->trigger();
}

}  // namespace lx::forms
