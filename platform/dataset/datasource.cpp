#include "platform/dataset/datasource.h"

#include "common/ui/msgbox.h"

namespace lx {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(Table* table, QObject* parent) : QObject(parent) { setDataSet(table); }

DataSource::~DataSource() {
    if (table_) table_->sources_.removeAll(QPointer<DataSource>(this));
    for (DataLink* l : links_) l->source_ = nullptr;
}

void DataSource::setDataSet(Table* table) {
    if (table == table_) return;
    if (table_) table_->sources_.removeAll(QPointer<DataSource>(this));
    table_ = table;
    if (table_) table_->sources_.append(QPointer<DataSource>(this));
    deliver(Kind::Active, {}, false);
}

void DataSource::deliver(Kind kind, const QString& field, bool disabled) {
    // Copy: a link may unbind itself (or another) while it is told; only then is each one looked
    // up again (a source with a few hundred controls would otherwise cost that squared per move).
    const QList<DataLink*> links = links_;
    const quint64 bound = linksChanged_;
    for (DataLink* l : links) {
        if (linksChanged_ != bound && !links_.contains(l)) continue;
        if (disabled && !l->followsWhileDisabled()) continue;
        switch (kind) {
        case Kind::Active: l->activeChanged(); break;
        case Kind::DataSetChanged: l->dataSetChanged(); break;
        case Kind::Scrolled: l->dataSetScrolled(); break;
        case Kind::RecordChanged: l->recordChanged(field); break;
        case Kind::State: l->editingChanged(); break;
        }
    }
    if (disabled) return;
    switch (kind) {
    case Kind::Active:
    case Kind::DataSetChanged:
    case Kind::Scrolled: emit dataChange(QString()); break;
    case Kind::RecordChanged: emit dataChange(field); break;
    case Kind::State: emit stateChange(); break;
    }
    if (kind == Kind::Active) emit stateChange();
}

void DataSource::updateData(bool disabled) {
    if (disabled) return;
    const QList<DataLink*> links = links_;
    const quint64 bound = linksChanged_;
    for (DataLink* l : links)
        if (linksChanged_ == bound || links_.contains(l)) l->updateData();
}

namespace {

// The warning that names the number fields of the record being edited that show empty because
// their stored text is no number.
QString unreadableNumbersText(const QStringList& fields) {
    return QStringLiteral("Hibás számérték a %1: %2. Üresen látszik; amíg nem ír bele, a tárolt tartalma "
                          "változatlan marad !!!")
        .arg(fields.size() == 1 ? QStringLiteral("mezőben") : QStringLiteral("mezőkben"),
             fields.join(QStringLiteral(", ")));
}

}  // namespace

void DataSource::edit() {
    if (!table_ || !table_->active() || table_->editing()) return;
    table_->edit();
    if (table_->state() != DataSetState::Edit) return;
    const QStringList unreadable = table_->unreadableNumbers();
    if (!unreadable.isEmpty()) msg::warning(unreadableNumbersText(unreadable));
}

bool DataSource::mayStore(bool post) {
    if (!storeCheck_ || !table_ || !table_->active() || !table_->editing()) return true;
    table_->updateRecord();  // the text still open in a control is part of the record
    if (!post && !table_->modified()) return true;
    return storeCheck_(*table_);
}

DataLink::~DataLink() { detach(); }

void DataLink::detach() {
    if (source_) {
        source_->links_.removeAll(this);
        ++source_->linksChanged_;
    }
    source_ = nullptr;
}

void DataLink::setDataSource(DataSource* ds) {
    if (ds == source_) return;
    detach();
    source_ = ds;
    if (source_) {
        source_->links_.append(this);
        ++source_->linksChanged_;
    }
    activeChanged();
}

bool DataLink::editing() const {
    Table* t = dataSet();
    return t && t->editing();
}

bool DataLink::edit() {
    Table* t = dataSet();
    if (!t || !t->active()) return false;
    if (!t->editing() && source_->autoEdit()) source_->edit();
    return t->editing();
}

}  // namespace lx
