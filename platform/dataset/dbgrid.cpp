/*
 * Shows a table's records as grid rows and keeps the grid's current cell and the table's cursor on
 * the same record. Notifications from the table arrive through the model's link and either reset
 * the rows, move the indicator or refresh the current row; the model then emits currentRowChanged
 * and the view moves its selection. In the other direction, a selection change or key in the view
 * moves the table, and syncing_ stops the two directions from calling each other in a loop. Rows
 * are record numbers gathered in chunks, and cell text is read on demand. Fetching rows and
 * reading other records both need the table in Browse state.
 */
#include "platform/dataset/dbgrid.h"

#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

#include <algorithm>
#include <exception>
#include <utility>

namespace lx {
namespace {
constexpr int kChunk = 256;        // records fetched when the view scrolls past the known rows
constexpr int kSeekChunk = 4096;   // records fetched per step when the cursor jumps ahead
constexpr int kCacheLimit = 2048;  // rows whose text is kept
const QColor kCellText(Qt::blue);
const QColor kTitleText(0, 0, 128);
}  // namespace

// Remembers the open cell editor, so that a post can take its text first.
class DBGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        editor = w;
        editorIndex = index;
        return w;
    }
    // Both are mutable because createEditor is const. The QPointer turns null when Qt destroys the
    // editor, and the persistent index follows its cell when rows are inserted and becomes invalid
    // on a model reset, so commitEditor can test both before using them.
    mutable QPointer<QWidget> editor;
    mutable QPersistentModelIndex editorIndex;
};

// ---- model -----------------------------------------------------------------------------------------------

DBGridModel::DBGridModel(DBGrid* grid) : QAbstractTableModel(grid), grid_(grid), link_(this) {}

DBGridModel::~DBGridModel() { link_.setDataSource(nullptr); }

void DBGridModel::setDataSource(DataSource* ds) { link_.setDataSource(ds); }

// Reloads even when the grid is hidden, because the model reset is what makes the view run
// applyColumns for the new columns.
void DBGridModel::setColumns(const QVector<GridColumn>& cols) {
    autoColumns_ = cols.isEmpty();
    columns_ = cols;
    reloadNow();
}

void DBGridModel::setColumnVisible(int i, bool visible) {
    if (i >= 0 && i < columns_.size()) columns_[i].visible = visible;
}

QStringList DBGridModel::fieldNames() const {
    QStringList names;
    for (const GridColumn& c : columns_) names.append(c.field);
    return names;
}

void DBGridModel::reload() {
    if (!grid_->isVisible()) {
        stale_ = true;
        return;
    }
    reloadNow();
}

// Rows already marked stale need no indicator update: the reload done on showing ends with
// scrolled() itself.
void DBGridModel::scrolledOrStale() {
    if (stale_) return;
    if (!grid_->isVisible()) {
        stale_ = true;
        return;
    }
    scrolled();
}

// Rebuilds rows, columns and indicator inside one model reset. Without an edit in progress it
// forgets the known rows and cached text and reads the first chunk again; during an edit it keeps
// them and only places the row of a new record.
void DBGridModel::reloadNow() {
    stale_ = false;
    writeFailed_ = false;
    beginResetModel();
    Table* t = table();
    const bool open = t && t->active();
    if (open && t->editing()) {
        // The table cannot be walked while a record is edited: the rows known so far stay, and a
        // new record is shown where it was started (before the record that was current, or after
        // the last row).
        insertRow_ = -1;
        // With known rows 10, 20, 30, a record inserted before 20 gets row 1 and pushes 20 and 30
        // down to rows 2 and 3; an appended one gets row 3. If the record it was started before is
        // not among the known rows, it is shown at row 0.
        if (t->state() == DataSetState::Insert)
            insertRow_ = t->appending() ? rows_.size() : rowIndex_.value(t->insertedBefore(), 0);
    } else {
        rows_.clear();
        rowIndex_.clear();
        cache_.clear();
        insertRow_ = -1;
        // A closed table counts as fully read, so the view is not offered more rows.
        atEnd_ = !open;
    }
    indicatorRow_ = -1;
    if (autoColumns_) {
        columns_.clear();
        if (open)
            for (const dbase::FieldDef& d : t->fieldDefs())
                if (d.type != dbase::FieldType::Picture) {
                    GridColumn c;
                    c.field = d.name;
                    c.title = d.name;
                    columns_.append(c);
                }
    }
    // resetting_ keeps fetchChunk from announcing inserted rows, which must not happen inside a
    // model reset. It is cleared on the error path too, and atEnd_ then stops further fetches
    // until the next reload.
    if (open && !t->editing()) {
        try {
            resetting_ = true;
            fetchChunk(kChunk);
            resetting_ = false;
        } catch (const std::exception&) {
            resetting_ = false;
            atEnd_ = true;
        }
    }
    endResetModel();
    // Must follow endResetModel: finding the current row may fetch more chunks, and those are
    // announced as ordinary row insertions.
    scrolled();
}

// Appends the records that follow the last known one, or starts from bookmark 0 when none is
// known. Returns true only if rows were added, which is what lets ensureFetched end its loop.
bool DBGridModel::fetchChunk(int size, bool seek) {
    Table* t = table();
    if (atEnd_ || !t || t->state() != DataSetState::Browse) return false;
    const Bookmark after = rows_.isEmpty() ? 0 : rows_.last();
    bool end = false;
    const QVector<Bookmark> chunk = t->fetchBookmarks(after, size, &end, seek);
    // Stored before the empty check, so that an empty last chunk also marks the end.
    atEnd_ = end;
    if (chunk.isEmpty()) return false;
    const int first = rowCount();
    if (!resetting_) beginInsertRows({}, first, first + chunk.size() - 1);
    for (Bookmark b : chunk) {
        rowIndex_.insert(b, rows_.size());
        rows_.append(b);
    }
    if (!resetting_) endInsertRows();
    return true;
}

// A record number does not tell the row's position in the tag order, so chunks are read forward
// until the record turns up. With 256 rows known and the record at the 10,000th row of a larger
// table, three steps are needed: 4352, 8448, then 12544 known rows.
bool DBGridModel::ensureFetched(Bookmark b) {
    if (b == 0) return false;
    while (!rowIndex_.contains(b)) {
        if (!fetchChunk(kSeekChunk, true)) return false;
    }
    return true;
}

int DBGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return rows_.size() + (insertRow_ >= 0 ? 1 : 0);
}

int DBGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_.size(); }

bool DBGridModel::canFetchMore(const QModelIndex& parent) const {
    Table* t = table();
    return !parent.isValid() && !atEnd_ && t && t->state() == DataSetState::Browse;
}

void DBGridModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid()) return;
    try {
        fetchChunk(kChunk);
    } catch (const std::exception& e) {
        // Marks the rows as complete so that the view does not repeat the failing fetch and its
        // error report as it scrolls; a later reload starts afresh.
        atEnd_ = true;
        reportControlError(grid_, e);
    }
}

// Rows below the inserted one are shifted by one against rows_. With rows_ 10, 20, 30 and
// insertRow_ 1, rows 0 to 3 give 10, 0, 20, 30.
Bookmark DBGridModel::bookmarkAt(int row) const {
    if (row < 0 || row >= rowCount()) return 0;
    if (insertRow_ >= 0) {
        if (row == insertRow_) return 0;
        if (row > insertRow_) --row;
    }
    return rows_[row];
}

// Not const, since it may fetch rows to reach the record. Outside Browse state nothing can be
// fetched, so a record beyond the known rows gives -1, as does a read error.
int DBGridModel::currentRow() {
    Table* t = table();
    if (!t || !t->active()) return -1;
    if (t->state() == DataSetState::Insert) return insertRow_;
    const Bookmark b = t->recNo();
    if (b == 0) return -1;
    try {
        if (!ensureFetched(b)) return -1;
    } catch (const std::exception&) {
        return -1;
    }
    const int r = rowIndex_.value(b, -1);
    return r;
}

// A live row shows the values being edited, taken from the table's fields, rather than stored
// text: the new record's row in Insert state, the current record's row in Edit state.
bool DBGridModel::isLiveRow(int row) const {
    Table* t = table();
    if (!t || !t->editing()) return false;
    if (isInsertRow(row)) return true;
    return t->state() == DataSetState::Edit && bookmarkAt(row) == t->recNo();
}

QString DBGridModel::cellText(int row, int col) const {
    Table* t = table();
    if (!t || !t->active() || col < 0 || col >= columns_.size()) return {};
    const QString& field = columns_[col].field;
    try {
        if (isLiveRow(row)) return t->hasField(field) ? t->fieldByName(field).asString() : QString();
        const Bookmark b = bookmarkAt(row);
        auto it = cache_.constFind(b);
        if (it == cache_.constEnd()) {
            // Other records cannot be read while one is edited, so a row not yet cached shows
            // blank until the table is back in Browse state.
            if (t->state() != DataSetState::Browse) return {};
            QStringList present;
            // Fields the table lacks keep an empty place, so that the cached values stay aligned
            // with the columns. For columns A, X, B without a field X, A and B are read and the
            // cached row is A's text, an empty text, B's text.
            for (const QString& f : fieldNames()) present.append(t->hasField(f) ? f : QString());
            QStringList wanted;
            for (const QString& f : present)
                if (!f.isEmpty()) wanted.append(f);
            const QStringList values = t->readRecord(b, wanted);
            QStringList row;
            int k = 0;
            for (const QString& f : present) row.append(f.isEmpty() ? QString() : values.value(k++));
            // The cache is emptied as a whole at the limit; rows still on screen are read again
            // when next painted.
            if (cache_.size() >= kCacheLimit) cache_.clear();
            it = cache_.insert(b, row);
        }
        return it->value(col);
    } catch (const std::exception&) {
        // Qt asks for this text while painting, so a read error leaves the cell blank instead of
        // escaping into Qt.
        return {};
    }
}

QVariant DBGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const GridColumn& c = columns_[index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return cellText(index.row(), index.column());
    case Qt::ForegroundRole: return kCellText;
    case Qt::BackgroundRole: return c.color.isValid() ? QVariant(c.color) : QVariant();
    case Qt::TextAlignmentRole: return QVariant::fromValue(c.alignment);
    default: return {};
    }
}

QVariant DBGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal) {
        if (section < 0 || section >= columns_.size()) return {};
        switch (role) {
        case Qt::DisplayRole: return columns_[section].title;
        case Qt::FontRole: {
            QFont f = grid_->font();
            f.setBold(true);
            return f;
        }
        case Qt::ForegroundRole: return kTitleText;
        default: return {};
        }
    }
    // Row indicator: the current record, marked by its state.
    if (role == Qt::DisplayRole) {
        // Other rows get an empty label in place of the row number that the base model would
        // supply.
        if (section != indicatorRow_) return QString();
        Table* t = table();
        if (t && t->state() == DataSetState::Insert) return QStringLiteral("*");
        if (t && t->state() == DataSetState::Edit) return QStringLiteral("I");
        return QStringLiteral("\u25B6");
    }
    return {};
}

Qt::ItemFlags DBGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    Table* t = table();
    const GridColumn& c = columns_[index.column()];
    if (!readOnly_ && !c.readOnly && t && t->active() && t->hasField(c.field) && !t->fieldByName(c.field).isBlob())
        f |= Qt::ItemIsEditable;
    return f;
}

// Brings the table onto the row's record, then into edit state, then sets the field. False means
// the move or the edit was refused; a text the field rejects comes out as an exception, which
// setData handles.
bool DBGridModel::writeCell(const QModelIndex& index, const QString& text, bool mayMove) {
    Table* t = table();
    if (!t || !t->active()) return false;
    const GridColumn& c = columns_[index.column()];
    if (!isInsertRow(index.row()) && bookmarkAt(index.row()) != t->recNo()) {
        if (!mayMove || !t->gotoBookmark(bookmarkAt(index.row()))) return false;
    }
    if (!link_.edit()) return false;
    Field f = t->fieldByName(c.field);
    // Unchanged text is not written again, but a field without a value is set even when its text
    // compares equal.
    if (f.asString() == text && !f.isNull()) return true;
    f.setAsString(text);
    return true;
}

// Called by Qt (the delegate, the view): no exception leaves it. An error is reported for the grid,
// or, while a post takes the editor's text, kept for commitEditor to raise to the post's caller.
bool DBGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    try {
        const bool ok = writeCell(index, value.toString(), true);
        writeFailed_ = false;
        return ok;
    } catch (const std::exception& e) {
        if (committing_) {
            commitError_ = std::current_exception();
            return false;
        }
        // The delegate gives the view no result for a write, so this flag tells
        // DBGrid::currentChanged that the text was rejected and the selection has to go back.
        writeFailed_ = true;
        reportControlError(grid_, e);
        return false;
    } catch (...) {
        if (committing_) commitError_ = std::current_exception();
        return false;
    }
}

void DBGridModel::commitEditor() {
    QWidget* editor = grid_->delegate_->editor;
    const QModelIndex index = grid_->delegate_->editorIndex;
    if (!editor || !index.isValid() || grid_->state() != QAbstractItemView::EditingState) return;
    Table* t = table();
    // Only text belonging to the table's current record, or to the new one, may go into the post;
    // this also means setData has no need to move the table in the middle of it.
    if (!t || !(isInsertRow(index.row()) || bookmarkAt(index.row()) == t->recNo())) return;
    // The delegate is Qt's code: the text's error comes back through setData and is raised here,
    // on our side of it, so that it stops the post that asked for the text.
    committing_ = true;
    commitError_ = nullptr;
    grid_->delegate_->setModelData(editor, this, index);
    committing_ = false;
    if (commitError_) std::rethrow_exception(std::exchange(commitError_, nullptr));
}

// Repaints the indicator at its old and new rows, then signals the view even if the row is the
// same, since a reset has cleared the selection. The old row is checked because the row count may
// have shrunk.
void DBGridModel::scrolled() {
    const int row = currentRow();
    const int old = indicatorRow_;
    indicatorRow_ = row;
    if (old >= 0 && old < rowCount()) emit headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0) emit headerDataChanged(Qt::Vertical, row, row);
    emit currentRowChanged(row);
}

void DBGridModel::currentChanged() {
    Table* t = table();
    if (!t) return;
    // In Browse state the stored values may have changed, so the cached text is dropped and read
    // again. During an edit the row is live and does not use the cache.
    if (t->state() == DataSetState::Browse && !t->isEmpty()) cache_.remove(t->recNo());
    const int row = indicatorRow_;
    if (row >= 0 && row < rowCount()) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, row, row);
    }
}

// ---- view ------------------------------------------------------------------------------------------------

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent), model_(new DBGridModel(this)), delegate_(new DBGridDelegate(this)) {
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumWidth(14);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
    // Connected after setModel, so the view's own reset handling runs first and applyColumns finds
    // the header sections of the new columns.
    connect(model_, &QAbstractItemModel::modelReset, this, &DBGrid::applyColumns);
    connect(model_, &DBGridModel::currentRowChanged, this, &DBGrid::followTable);
}

// The model is a child object, destroyed by the QObject base after the DBGrid part is gone. The
// link is cut here, while the grid that the model calls into is still whole.
DBGrid::~DBGrid() { model_->setDataSource(nullptr); }

void DBGrid::setDataSource(DataSource* ds) { model_->setDataSource(ds); }

void DBGrid::setColumns(const QVector<GridColumn>& cols) { model_->setColumns(cols); }

void DBGrid::setColumnVisible(int i, bool visible) {
    model_->setColumnVisible(i, visible);
    setColumnHidden(i, !visible);
}

bool DBGrid::isColumnVisible(int i) const { return !isColumnHidden(i); }

void DBGrid::setReadOnly(bool on) {
    readOnly_ = on;
    model_->setReadOnly(on);
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
}

void DBGrid::applyColumns() {
    const QVector<GridColumn>& cols = model_->columns();
    for (int i = 0; i < cols.size(); ++i) {
        // A column is at least as wide as its title, also one shown later through a column chooser.
        setColumnHidden(i, false);
        // Measured while the column is shown, because a hidden section reports a size hint of 0. A
        // width of 64 under a title needing 90 becomes 90.
        setColumnWidth(i, std::max(cols[i].width, horizontalHeader()->sectionSizeHint(i)));
        setColumnHidden(i, !cols[i].visible);
    }
}

// Moves the selection to the table's row, or clears it for -1. Setting the current index calls
// currentChanged, which syncing_ keeps from moving the table in turn.
void DBGrid::followTable(int row) {
    if (syncing_) return;
    syncing_ = true;
    if (row >= 0) {
        // Keeps the current column if it is visible, else takes the next visible one to the right.
        // From column 2 with 2 and 3 hidden it is 4; if nothing visible follows, column 0.
        int col = currentIndex().isValid() ? currentIndex().column() : 0;
        while (col < model_->columnCount() && isColumnHidden(col)) ++col;
        if (col >= model_->columnCount()) col = 0;
        const QModelIndex idx = model_->index(row, col);
        if (idx.isValid()) {
            selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
            scrollTo(idx);
        }
    } else {
        selectionModel()->clearCurrentIndex();
    }
    syncing_ = false;
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);  // commits an open cell editor
    if (syncing_ || !current.isValid()) return;
    if (model_->writeFailed_) {
        // The cell text did not convert: the record stays current and in edit state.
        model_->writeFailed_ = false;
        followTable(model_->currentRow());
        return;
    }
    if (previous.isValid() && current.row() == previous.row()) return;
    Table* t = model_->table();
    if (!t || !t->active() || model_->isInsertRow(current.row())) return;
    const Bookmark b = model_->bookmarkAt(current.row());
    // In Insert state the table has to leave the new record even if the chosen row carries the
    // number recNo() returns.
    if (b == 0 || (b == t->recNo() && t->state() != DataSetState::Insert)) return;
    syncing_ = true;
    try {
        // A refused store keeps the record being edited current.
        if (model_->dataSource()->mayStore(false)) t->gotoBookmark(b);
    } catch (const std::exception& e) {
        // Cleared before followTable, which does nothing while it is set.
        syncing_ = false;
        followTable(model_->currentRow());
        reportControlError(this, e);
        return;
    }
    syncing_ = false;
    // The move may have re-read the rows (a posted record); show the table's current record.
    followTable(model_->currentRow());
}

void DBGrid::showEvent(QShowEvent* e) {
    QTableView::showEvent(e);
    model_->catchUp();
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableView::mouseDoubleClickEvent(e);
    emit dblClicked();
}

void DBGrid::keyPressEvent(QKeyEvent* e) {
    Table* t = model_->table();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // Handled by the table because the view knows just the rows fetched so far, so its own jump to
    // the end would stop at the last of those. The key is consumed even if storing the pending
    // record is refused.
    if (t && t->active() && ctrl && (e->key() == Qt::Key_End || e->key() == Qt::Key_Home)) {
        try {
            if (model_->dataSource()->mayStore(false)) e->key() == Qt::Key_End ? t->last() : t->first();
        } catch (const std::exception& ex) {
            reportControlError(this, ex);
        }
        e->accept();
        return;
    }
    // With a cell editor open, Escape is left to the editor; with none open it cancels the whole
    // record's edit.
    if (t && t->editing() && e->key() == Qt::Key_Escape && state() != QAbstractItemView::EditingState) {
        try {
            t->cancel();
        } catch (const std::exception& ex) {
            reportControlError(this, ex);
        }
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

bool DBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (readOnly_ || !index.isValid() || !(model_->flags(index) & Qt::ItemIsEditable)) {
        return QTableView::edit(index, trigger, event);
    }
    if (trigger == QAbstractItemView::CurrentChanged || trigger == QAbstractItemView::NoEditTriggers)
        return QTableView::edit(index, trigger, event);
    Table* t = model_->table();
    // A user action on a table not yet being edited must put it into edit state before the editor
    // opens. No editor opens if the cell is not on the table's current record, if the data source
    // does not allow automatic editing, or if starting the edit raises an error.
    if (t && (editTriggers() & trigger) && !t->editing()) {
        try {
            if (model_->bookmarkAt(index.row()) != t->recNo() && !model_->isInsertRow(index.row())) return false;
            if (!model_->dataSource()->autoEdit()) return false;
            model_->dataSource()->edit();
        } catch (const std::exception& e) {
            reportControlError(this, e);
            return false;
        }
    }
    return QTableView::edit(index, trigger, event);
}

}  // namespace lx
