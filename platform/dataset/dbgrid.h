#pragma once
// Data grid over a table: one row per record the table lets through (filter, range, master link),
// in the order of its tag, read a screenful at a time so that a very large table opens and scrolls
// without reading every record. The grid's current row is the table's current record: a click or
// a key that changes the row moves the table, and a move of the table moves the grid. Cell text is
// blue and the column titles bold navy.

#include "platform/dataset/datasource.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QTableView>
#include <QVector>

#include <exception>

namespace lx {

struct GridColumn {
    GridColumn() = default;
    GridColumn(QString f, QString t, int w = 64, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
        : field(std::move(f)), title(std::move(t)), width(w), alignment(a) {}

    QString field;
    QString title;
    int width = 64;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool visible = true;
    bool readOnly = false;
    QColor color;  // cell background; invalid: the grid's own
};

class DBGrid;
class DBGridDelegate;

// The rows of a grid. Rows are record numbers fetched in chunks as the view needs them; the text of
// a row is read when it is shown and kept in a bounded cache.
class DBGridModel : public QAbstractTableModel {
    Q_OBJECT
    friend class DBGrid;

public:
    explicit DBGridModel(DBGrid* grid);
    ~DBGridModel() override;

    void setDataSource(DataSource* ds);
    DataSource* dataSource() const { return link_.dataSource(); }
    Table* table() const { return link_.dataSet(); }
    // Empty: every field but pictures, titled with the field names.
    void setColumns(const QVector<GridColumn>& cols);
    const QVector<GridColumn>& columns() const { return columns_; }
    void setColumnVisible(int i, bool visible);
    void setReadOnly(bool on) { readOnly_ = on; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The record shown in a row (0 for the row of a record being inserted).
    Bookmark bookmarkAt(int row) const;
    // The row of the table's current record, fetching rows up to it; -1 when not shown.
    int currentRow();
    bool isInsertRow(int row) const { return insertRow_ >= 0 && row == insertRow_; }
    // Rows whose record numbers are known so far.
    int fetchedRows() const { return rows_.size(); }
    // Rows whose text has been read (cache size), for tests and measurements.
    int cachedRows() const { return cache_.size(); }
    // Reads the rows again if changes came while the grid was not shown.
    void catchUp() {
        if (stale_) reloadNow();
    }

signals:
    void currentRowChanged(int row);

private:
    class Link : public DataLink {
    public:
        explicit Link(DBGridModel* m) : m_(m) {}
        void activeChanged() override { m_->reload(); }
        void dataSetChanged() override { m_->reload(); }
        void dataSetScrolled() override { m_->scrolledOrStale(); }
        void recordChanged(const QString& field) override { m_->currentChanged(); }
        void editingChanged() override { m_->currentChanged(); }
        void updateData() override { m_->commitEditor(); }

    private:
        DBGridModel* m_;
    };

    // A grid that is not shown only notes that its rows are out of date and reads them when shown.
    void reload();
    void reloadNow();
    void scrolled();
    void scrolledOrStale();
    void commitEditor();
    bool writeCell(const QModelIndex& index, const QString& text, bool mayMove);
    void currentChanged();
    bool fetchChunk(int size, bool seek = false);
    bool ensureFetched(Bookmark b);
    QStringList fieldNames() const;
    QString cellText(int row, int col) const;
    bool isLiveRow(int row) const;

    DBGrid* grid_;
    Link link_;
    QVector<GridColumn> columns_;
    bool autoColumns_ = true;
    bool readOnly_ = false;
    QVector<Bookmark> rows_;
    QHash<Bookmark, int> rowIndex_;
    bool atEnd_ = true;
    int insertRow_ = -1;
    int indicatorRow_ = -1;
    bool resetting_ = false;
    bool stale_ = false;
    bool committing_ = false;
    std::exception_ptr commitError_;  // raised by the cell text while a post takes it
    bool writeFailed_ = false;        // the last cell text written by the view did not convert
    mutable QHash<Bookmark, QStringList> cache_;
};

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    void setDataSource(DataSource* ds);
    DataSource* dataSource() const { return model_->dataSource(); }
    // Without columns the grid shows every field but pictures, titled with the field names.
    void setColumns(const QVector<GridColumn>& cols);
    int gridColumnCount() const { return model_->columns().size(); }
    const GridColumn& gridColumn(int i) const { return model_->columns()[i]; }
    void setColumnVisible(int i, bool visible);
    bool isColumnVisible(int i) const;
    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly_; }
    DBGridModel* gridModel() const { return model_; }
    using QTableView::edit;

signals:
    void dblClicked();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    void followTable(int row);
    void applyColumns();

    friend class DBGridModel;
    DBGridModel* model_;
    DBGridDelegate* delegate_;
    bool readOnly_ = false;
    bool syncing_ = false;
};

}  // namespace lx
