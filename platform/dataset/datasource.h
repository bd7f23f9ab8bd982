#pragma once
// Data sources and data links: a control binds to a table through a data source, and a data link
// is the control's end of that binding (the table tells every link of every source about opening,
// moves, changes of the record and state changes, and asks them for their pending text before a
// record is posted).

#include "platform/dataset/table.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace lx {

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    explicit DataSource(Table* table, QObject* parent = nullptr);
    ~DataSource() override;

    void setDataSet(Table* table);
    Table* dataSet() const { return table_; }
    // Whether typing into a bound entry puts the table into edit state (on by default).
    void setAutoEdit(bool on) { autoEdit_ = on; }
    bool autoEdit() const { return autoEdit_; }
    DataSetState state() const { return table_ ? table_->state() : DataSetState::Inactive; }

    // Puts the table into edit state for a user action of a bound control (an entry, a grid cell,
    // the navigator's edit button). A number field that another program left unreadable shows
    // empty (dbase::Table::asString); once the record is in edit state a warning names such fields
    // ("Hibás számérték a mezőben: OSZTALYZ. …"), and their stored text stays as it is unless a
    // value is typed in its place. Failures of the table's edit() are raised.
    void edit();

    // A check that the bound navigator and grid ask before a user action of theirs stores the
    // pending record: a post, or a move, insert or refresh while the record holds changes (an
    // untouched new record is only dropped by those). False refuses the action, the check having
    // told the user why; the record stays in edit state. Posts made by the program itself are not
    // asked.
    using StoreCheck = std::function<bool(Table&)>;
    void setStoreCheck(StoreCheck check) { storeCheck_ = std::move(check); }
    // True when the action may go on. `post`: the action is a post.
    bool mayStore(bool post);

signals:
    // The current record changed: a move, a changed field (its name), or the whole table (empty
    // name).
    void dataChange(const QString& field);
    void stateChange();

private:
    friend class Table;
    friend class DataLink;

    enum class Kind { Active, DataSetChanged, Scrolled, RecordChanged, State };
    void deliver(Kind kind, const QString& field, bool disabled);
    void updateData(bool disabled);

    QPointer<Table> table_;
    bool autoEdit_ = true;
    StoreCheck storeCheck_;
    QList<DataLink*> links_;
    quint64 linksChanged_ = 0;  // counts the binds and unbinds
};

// The control's end of a binding. Subclasses react to the notifications they need.
class DataLink {
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    void setDataSource(DataSource* ds);
    // Leaves the data source without telling the owner (for an owner being destroyed, which must
    // not be refreshed any more).
    void detach();
    DataSource* dataSource() const { return source_; }
    Table* dataSet() const { return source_ ? source_->dataSet() : nullptr; }
    bool editing() const;
    // Puts the table into edit state when the source allows it; true when the table is editing.
    bool edit();

    virtual void activeChanged() {}
    virtual void dataSetChanged() {}
    virtual void dataSetScrolled() { dataSetChanged(); }
    virtual void recordChanged(const QString& field) { dataSetChanged(); }
    virtual void editingChanged() {}
    // Writes the control's pending text into the record; may raise ConversionError.
    virtual void updateData() {}
    // Links that must be told even while the table's controls are disabled (master-detail).
    virtual bool followsWhileDisabled() const { return false; }

private:
    friend class DataSource;
    QPointer<DataSource> source_;
};

}  // namespace lx
