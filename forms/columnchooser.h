#pragma once
// The column chooser of a table view: a pop-up menu on a data grid with one check item per column.
// Each item is bound to a grid column through a table (item to column), so a menu may hold
// separators between its items; choosing an item toggles its check mark and then shows its column
// when the mark is set and hides it when it is cleared. Marks and visibility live as long as the
// window that owns the grid; nothing resets or stores them.

#include <QMenu>
#include <QString>
#include <QVector>

namespace lx {
class DBGrid;
}

namespace lx::forms {

struct ColumnChooserItem {
    int column = -1;  // grid column the item shows and hides; -1: a separator line
    QString caption;  // empty: the column's title
};

class ColumnChooser : public QMenu {
    Q_OBJECT
public:
    // Builds the menu `name` (e.g. "PopupMenu2") on `grid` from `items`, in their order, and makes it
    // the grid's context menu. Each item starts checked when its column is visible.
    ColumnChooser(lx::DBGrid* grid, const QVector<ColumnChooserItem>& items, const QString& name);
    // One item per grid column, item i for column i; `captions` gives an item's caption where it
    // differs from its column's title (key: column).
    static QVector<ColumnChooserItem> itemPerColumn(const lx::DBGrid* grid,
                                                    const QVector<QPair<int, QString>>& captions = {});

    // The check item bound to `column`; nullptr when none is.
    QAction* itemForColumn(int column) const;
    // The check item with `caption`; nullptr when none has it.
    QAction* itemByCaption(const QString& caption) const;
    // Acts as a click on `item`: toggles its mark, then applies it to its column.
    void choose(QAction* item);

private:
    lx::DBGrid* grid_;
    QVector<QPair<QAction*, int>> items_;
};

}  // namespace lx::forms
