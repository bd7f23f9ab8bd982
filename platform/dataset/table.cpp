/*
 * Lays a dataset with browse, edit and insert states over the file engine and tells the data
 * sources what changed. Moves, filters and index changes first settle a pending edit through
 * checkBrowseMode, then work the engine, copy its cursor flags with syncFlags and notify. Text
 * comes back the other way: updateRecord collects it from the data sources before a post. A detail
 * table follows its master through MasterLink, which narrows the engine to a key range. If a
 * replaced file cannot be opened again, the table closes, keeps the reason and lets followFile try
 * later.
 */
#include "platform/dataset/table.h"

#include "common/ui/waitcursor.h"
#include "platform/dataset/datasource.h"
#include "platform/dbase/valuetext.h"

#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <optional>

namespace lx {

using dbase::DbCode;
using dbase::DbError;

// ---- Field ---------------------------------------------------------------------------------------

Field::Field(Table* table, QString name) : table_(table), name_(std::move(name)) {}

// A Field holds only a table pointer and a name and asks the engine at each use, so it must not
// outlive its table.
const dbase::FieldDef& Field::def() const { return table_->engine_->field(name_); }

namespace {
// Browsing a table that shows no record (also a detail whose master has no current record): its
// fields have no value.
bool hidden(const Table* t, bool noRecord) { return noRecord && t->state() == DataSetState::Browse; }
}  // namespace

// The readers test for a hidden record before they ask the engine. In Insert state the test does
// not hold, so a new record in an otherwise empty table shows its values.
bool Field::isNull() const {
    if (hidden(table_, table_->viewEmpty_)) return true;
    return table_->engine_->isNull(name_);
}

QString Field::asString() const {
    if (hidden(table_, table_->viewEmpty_)) return {};
    return table_->engine_->asString(name_);
}

qint64 Field::asInteger() const {
    if (hidden(table_, table_->viewEmpty_)) return 0;
    // Fields that can hold a fraction are read as a double and cut toward zero: 12.75 gives 12 and
    // -12.75 gives -12. A null field gives 0 as well, so only isNull tells the two apart.
    if (def().type == dbase::FieldType::Float || (def().type == dbase::FieldType::Numeric && def().decimals > 0)) {
        const auto v = table_->engine_->asFloat(name_);
        return v ? static_cast<qint64>(*v) : 0;
    }
    return table_->engine_->asInteger(name_).value_or(0);
}

double Field::asFloat() const {
    if (hidden(table_, table_->viewEmpty_)) return 0;
    return table_->engine_->asFloat(name_).value_or(0.0);
}

bool Field::asBoolean() const {
    if (hidden(table_, table_->viewEmpty_)) return false;
    return table_->engine_->asBool(name_).value_or(false);
}

QByteArray Field::asPicture() const {
    if (hidden(table_, table_->viewEmpty_)) return {};
    return table_->engine_->picture(name_);
}

namespace {
// Each setter calls this before it touches the engine, so a write outside Edit and Insert leaves
// the record as it was.
void requireEditing(const Table* t) {
    if (!t->editing())
        throw DbError(t->tableName(), QStringLiteral("A tábla nincs szerkesztés alatt"), DbCode::WrongState);
}
}  // namespace

// Number and logical text is tried out first and the converted value is then dropped, as the
// engine gets the text itself. A refused text throws before the field or modified_ changes.
void Field::setAsString(const QString& text) {
    requireEditing(table_);
    const dbase::FieldDef& d = def();
    dbase::Table& e = *table_->engine_;
    switch (d.type) {
    case dbase::FieldType::Char: e.setString(name_, text); break;
    case dbase::FieldType::Memo: e.setMemo(name_, text); break;
    case dbase::FieldType::Picture:
        throw ConversionError(name_, text, QStringLiteral("A(z) %1 mező kép, szöveg nem írható bele").arg(name_));
    case dbase::FieldType::Numeric:
    case dbase::FieldType::Float: {
        // The text is checked by the table layer's number rule first, so that a text it refuses
        // is a conversion error of this field; a number too wide for the field stays a DbError.
        double v = 0;
        if (dbase::readNumberText(text, d, v) == dbase::TextRead::Refused)
            throw ConversionError(name_, text,
                                  dbase::isWholeNumberField(d)
                                      ? QStringLiteral("'%1' nem érvényes egész szám (%2 mező)").arg(text, name_)
                                      : QStringLiteral("'%1' nem érvényes szám (%2 mező)").arg(text, name_));
        e.setString(name_, text);
        break;
    }
    case dbase::FieldType::Logical: {
        bool b = false;
        if (dbase::readLogicalText(text, b) == dbase::TextRead::Refused)
            throw ConversionError(name_, text,
                                  QStringLiteral("'%1' nem érvényes logikai érték (%2 mező)").arg(text, name_));
        e.setString(name_, text);
        break;
    }
    }
    // Reached only when the engine took the value. It sets modified_, on which checkBrowseMode
    // decides between posting and cancelling.
    table_->fieldChanged(name_);
}

void Field::setAsInteger(qint64 v) {
    requireEditing(table_);
    table_->engine_->setInteger(name_, v);
    table_->fieldChanged(name_);
}

void Field::setAsBoolean(bool v) {
    requireEditing(table_);
    table_->engine_->setBool(name_, v);
    table_->fieldChanged(name_);
}

void Field::setAsPicture(const QByteArray& bmp) {
    requireEditing(table_);
    table_->engine_->setPicture(name_, bmp);
    table_->fieldChanged(name_);
}

// Memo and picture fields are emptied through their own setters, the other types by setNull. All
// count as a change of the record.
void Field::clear() {
    requireEditing(table_);
    if (def().type == dbase::FieldType::Memo)
        table_->engine_->setMemo(name_, {});
    else if (def().type == dbase::FieldType::Picture)
        table_->engine_->setPicture(name_, {});
    else
        table_->engine_->setNull(name_);
    table_->fieldChanged(name_);
}

// ---- master link -----------------------------------------------------------------------------------

class Table::MasterLink : public DataLink {
public:
    explicit MasterLink(Table* detail) : detail_(detail) {}
    void activeChanged() override { follow(); }
    void dataSetChanged() override { follow(); }
    void dataSetScrolled() override { follow(); }
    void recordChanged(const QString& field) override {
        // An empty name stands for a change of no particular field and is followed too. A change
        // of the key field moves the detail at once, before the master's record is posted.
        if (field.isEmpty() || field.compare(detail_->masterField_, Qt::CaseInsensitive) == 0) follow();
    }
    // The key range decides which records the detail holds, not just what is drawn, so the link
    // follows even while the master's controls are disabled.
    bool followsWhileDisabled() const override { return true; }

private:
    void follow() {
        // A closed detail needs nothing here, since open() applies the link itself.
        if (detail_->active()) detail_->applyMasterLink(true);
    }
    Table* detail_;
};

// ---- Table -----------------------------------------------------------------------------------------

namespace {

// The wait cursor while the engine reads every record of a big table to follow another program's
// change, where the table is followed on the window thread.
void waitWhileFollowing(bool started) {
    static std::optional<WaitCursor> cursor;
    static int depth = 0;
    const QCoreApplication* app = QCoreApplication::instance();
    // The static cursor and counter have no lock, so calls from other threads, or without a GUI
    // application, must turn back before touching them. The cast also fails on a null app, which
    // keeps app->thread() from being reached.
    if (!qobject_cast<const QGuiApplication*>(app) || QThread::currentThread() != app->thread()) return;
    // Nested notices share one cursor: start, start, end, end counts 1, 2, 1, 0, so it appears
    // with the first start and goes with the last end.
    if (started && depth++ == 0) cursor.emplace();
    if (!started && depth > 0 && --depth == 0) cursor.reset();
}

}  // namespace

Table::Table(QObject* parent) : QObject(parent), engine_(std::make_unique<dbase::Table>()) {
    // The static local registers the notice once for the whole process, when the first Table is
    // built.
    static const bool noticeSet = (dbase::setLongFollowNotice(&waitWhileFollowing), true);
    (void)noticeSet;
}

Table::~Table() {
    // The master link goes first, so that no change of the master reaches a table that is being
    // taken down.
    masterLink_.reset();
    for (const QPointer<DataSource>& s : sources_)
        if (s) s->table_ = nullptr;
    if (engine_->isOpen()) {
        try {
            // A destructor is noexcept by default, so an exception leaving it would end the
            // program; a failed close is therefore swallowed.
            engine_->close();
        } catch (...) {}
    }
}

void Table::checkActive() const {
    if (!active()) throw closedError();
}

namespace {
QString reopensText() { return QStringLiteral("A tábla újra megnyílik, amint a fájlja ismét megfelelő lesz !!!"); }
}  // namespace

// Tells a table that is simply not open from one that was closed because its file was refused; the
// second message carries the kept reason.
DbError Table::closedError() const {
    if (!refusal_) return DbError(tableName_, QStringLiteral("A tábla nincs megnyitva"), DbCode::InvalidHandle);
    return DbError(refusal_->table(),
                   QStringLiteral("a tábla le van zárva, mert %1. %2").arg(refusal_->problem(), reopensText()),
                   DbCode::InvalidHandle);
}

void Table::setTableName(const QString& dbfPath) {
    if (active())
        throw DbError(tableName_, QStringLiteral("Nyitott tábla nem köthető más fájlhoz"), DbCode::WrongState);
    tableName_ = dbfPath;
    // The refusal belongs to the former file. If it stayed, followFile would go on trying to open
    // the table on its account.
    refusal_.reset();
}

void Table::setExclusive(bool on) {
    if (active())
        throw DbError(tableName_, QStringLiteral("Nyitott tábla megosztása nem változtatható"), DbCode::WrongState);
    exclusive_ = on;
}

void Table::open() {
    if (active()) return;
    if (tableName_.isEmpty())
        throw DbError(QString(), QStringLiteral("Nincs megadva a tábla fájlja"), DbCode::NoSuchTable);
    // The tag in use first (the engine makes it current), then the other tags of the table.
    QList<dbase::TagDef> tags;
    // A tag name without a definition in indexDefs_ still gives a TagDef, made from the name
    // alone.
    auto defOf = [&](const QString& name) {
        for (const dbase::TagDef& d : indexDefs_)
            if (d.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return d;
        return dbase::TagDef(name);
    };
    if (!indexName_.isEmpty()) tags << defOf(indexName_);
    // The tag in use is left out here because it already heads the list: definitions A, B, C with
    // B in use give B, A, C.
    for (const dbase::TagDef& d : indexDefs_)
        if (d.name.compare(indexName_.trimmed(), Qt::CaseInsensitive) != 0) tags << d;
    engine_->open(tableName_, exclusive_ ? dbase::OpenMode::Exclusive : dbase::OpenMode::Shared, tags,
                  !indexName_.isEmpty());
    // The engine is open at this point but state_ still says Inactive. Closing it on failure keeps
    // the two in step, so that a later open() starts afresh.
    try {
        if (indexName_.isEmpty()) engine_->selectTag(QString());
        engine_->setFilterCaseInsensitive(filterCaseInsensitive_);
        if (!filter_.isEmpty()) engine_->setFilter(filter_);
        // filtered_ may be on without a filter text. It is kept as the caller's wish, and the
        // engine filters only once there is a text.
        engine_->setFiltered(filtered_ && !filter_.isEmpty());
    } catch (...) {
        engine_->close();
        throw;
    }
    state_ = DataSetState::Browse;
    refusal_.reset();
    modified_ = false;
    appending_ = false;
    masterEmpty_ = false;
    syncFlags();
    // Called without the scroll hook, which fires once at the end of open(), when the range is
    // already set.
    if (masterLink_ && masterLink_->dataSet()) applyMasterLink(false);
    notifyActive();
    fireAfterScroll();
}

void Table::resync() {
    checkActive();
    syncFlags();
    notifyDataSetChanged();
}

void Table::close() {
    if (!active()) return;
    engine_->close();
    markClosed();
}

// Shared by close() and by a refresh after which the engine is found closed, so it leaves the
// engine alone. With both end flags set, a loop that runs until eof ends.
void Table::markClosed() {
    state_ = DataSetState::Inactive;
    modified_ = false;
    appending_ = false;
    masterEmpty_ = false;
    eof_ = bof_ = true;
    notifyActive();
}

QList<dbase::FieldDef> Table::fieldDefs() const {
    if (!engine_->isOpen()) return {};
    return engine_->fields();
}

bool Table::hasField(const QString& name) const { return engine_->isOpen() && engine_->hasField(name); }

Field Table::fieldByName(const QString& name) {
    checkActive();
    if (!engine_->hasField(name))
        throw DbError(tableName_, QStringLiteral("Nincs ilyen mező: %1").arg(name), DbCode::NoSuchField);
    // Takes the name as the engine's definition spells it, so change notices carry that spelling
    // whatever the caller typed.
    return Field(this, engine_->field(name).name);
}

void Table::setFieldsCheck(dbase::FieldsCheck check) { engine_->setFieldsCheck(std::move(check)); }

void Table::setIndexDefs(const QList<dbase::TagDef>& defs) {
    if (active())
        throw DbError(tableName_, QStringLiteral("Nyitott tábla indexei nem változtathatók"), DbCode::WrongState);
    indexDefs_ = defs;
}

// On a closed table the tag is only remembered for open().
void Table::setIndexName(const QString& tag) {
    if (!active()) {
        indexName_ = tag;
        return;
    }
    checkBrowseMode();
    // The engine is asked before the name is kept, so a tag it refuses by throwing leaves
    // indexName_ as it was.
    engine_->selectTag(tag);
    indexName_ = tag;
    if (masterLink_ && masterLink_->dataSet()) {
        // The range is a range of the tag in use, so another tag means setting it again.
        // applyMasterLink also copies the flags.
        applyMasterLink(false);
    } else {
        syncFlags();
    }
    notifyDataSetChanged();
}

// eof_, bof_ and viewEmpty_ are copies of the engine's state and go stale whenever its cursor
// moves, so each such step has to end here before anyone is notified. Without a master record the
// engine is not asked, as it may still stand on a record of the earlier range.
void Table::syncFlags() {
    if (masterEmpty_ || !engine_->isOpen()) {
        eof_ = bof_ = true;
        viewEmpty_ = true;
        return;
    }
    eof_ = engine_->eof();
    bof_ = engine_->bof();
    // The file layer's cursor rests on no record exactly when nothing is visible.
    viewEmpty_ = engine_->recNo() == 0;
    if (viewEmpty_) eof_ = bof_ = true;
}

void Table::fireAfterScroll() {
    if (afterScroll_) afterScroll_(*this);
}

// The flags come first because listeners read them at once, as the navigator does to enable its
// buttons. The hook runs last, when the controls already have the new record.
void Table::afterMove() {
    syncFlags();
    notifyScrolled();
    fireAfterScroll();
}

// The four moves work alike: settle the pending edit, move, notify. Without a master record the
// engine stays put, but listeners are still told.
void Table::first() {
    checkActive();
    checkBrowseMode();
    if (!masterEmpty_) engine_->first();
    afterMove();
}

void Table::last() {
    checkActive();
    checkBrowseMode();
    if (!masterEmpty_) engine_->last();
    afterMove();
}

void Table::next() {
    checkActive();
    checkBrowseMode();
    if (!masterEmpty_) engine_->next();
    afterMove();
}

void Table::prior() {
    checkActive();
    checkBrowseMode();
    if (!masterEmpty_) engine_->prior();
    afterMove();
}

bool Table::eof() const { return !active() || eof_; }
bool Table::bof() const { return !active() || bof_; }

bool Table::isEmpty() const {
    if (!active()) return true;
    // A record being inserted counts as a record, even if the table shows no other.
    if (state_ == DataSetState::Insert) return false;
    return masterEmpty_ || viewEmpty_;
}

qint64 Table::recordCount() {
    checkActive();
    if (masterEmpty_) return 0;
    return engine_->recordCount();
}

// This count and the next one are about the file and not the view, so a missing master record does
// not matter. On a closed table they give 0, where recordCount throws.
qint64 Table::physicalRecordCount() const { return active() ? engine_->physicalRecordCount() : 0; }

qint64 Table::liveRecordCount() { return active() ? engine_->liveRecordCount() : 0; }

Bookmark Table::recNo() const {
    // 0 means that there is no record to return to: the table is closed, the master has none, or
    // the new record is not stored yet.
    if (!active() || masterEmpty_ || state_ == DataSetState::Insert) return 0;
    return engine_->recNo();
}

bool Table::gotoBookmark(Bookmark b) {
    checkActive();
    checkBrowseMode();
    // A bookmark that cannot be reached returns false without any notice. locate and findKey do
    // the same when they find nothing.
    if (masterEmpty_ || b == 0 || !engine_->gotoBookmark(b)) return false;
    afterMove();
    return true;
}

bool Table::locate(const QString& field, const QString& value, bool caseInsensitive) {
    checkActive();
    checkBrowseMode();
    if (masterEmpty_ || !engine_->locate(field, value, caseInsensitive)) return false;
    afterMove();
    return true;
}

bool Table::findKey(const QString& key) {
    checkActive();
    checkBrowseMode();
    if (masterEmpty_ || !engine_->findKey(key)) return false;
    afterMove();
    return true;
}

// Leaves a pending edit alone, unlike the searches that move, so it can be asked about a key while
// the record is still being typed.
bool Table::keyExists(const QString& tag, const QString& key) {
    checkActive();
    return engine_->keyExists(tag, key);
}

bool Table::findNearest(const QString& key) {
    checkActive();
    checkBrowseMode();
    bool found = false;
    if (!masterEmpty_) found = engine_->findNearest(key);
    // Runs without an exact hit too, because the engine may have moved to a neighbouring record.
    afterMove();
    return found;
}

void Table::refresh() {
    checkActive();
    checkBrowseMode();
    const Bookmark keep = engine_->recNo();
    refreshEngine();
    showReread(keep);
}

// True means that the table was read again or reopened. A closed table is tried only if a refusal
// closed it, and a record in edit is left undisturbed until the edit ends.
bool Table::followFile() {
    if (!active()) return refusal_ && reopenRefused();
    if (editing()) return false;
    const Bookmark keep = engine_->recNo();
    if (!refreshEngine()) return false;
    showReread(keep);
    return true;
}

bool Table::reopenRefused() {
    try {
        open();
    } catch (const DbError& e) {
        // The newest reason replaces the old one, so that closedError tells why the table is
        // closed now. A successful open() has already cleared it.
        refusal_ = e;
        return false;
    } catch (const std::exception& e) {
        refusal_ = DbError(refusal_->table(), errorMessage(e));
        return false;
    }
    return true;
}

// Sorts failures by what became of the engine. While it is still open, the error passes on and the
// table stays active; once it is closed, the table must be marked closed as well, or its state
// would claim an open file.
bool Table::refreshEngine() {
    try {
        return engine_->refresh();
    } catch (const std::exception& e) {
        // A replaced file that could not be opened again leaves the file layer closed: the table is
        // closed for that refusal, and says so.
        if (engine_->isOpen()) throw;
        const auto* refused = dynamic_cast<const DbError*>(&e);
        // Kept before markClosed notifies, so that a listener which touches the table at once gets
        // the real reason.
        refusal_ = refused ? *refused : DbError(QFileInfo(tableName_).completeBaseName(), errorMessage(e));
        markClosed();
        throw closedError();
    } catch (...) {
        // The closedError thrown above does not come through here, as a handler does not catch
        // what another handler of the same try throws. Only exceptions outside std::exception
        // arrive, and they leave no refusal behind.
        if (!engine_->isOpen()) markClosed();
        throw;
    }
}

void Table::showReread(Bookmark keep) {
    // Goes back to the record shown before the re-read. If it is no longer visible, the table
    // stays where the engine put it.
    if (keep != 0 && !masterEmpty_ && engine_->recNo() != keep) engine_->gotoBookmark(keep);
    syncFlags();
    notifyDataSetChanged();
}

QString readAgainText() {
    return QStringLiteral("A tábla újra beolvasva: a rekord úgy látható, ahogy a másik program hagyta, a változtatást "
                          "újra be kell írni !!!");
}

// Turns a write that was refused because the file was replaced into the error to show, after
// reading the new file. The message depends on the outcome: the reopening failed, there is no file
// any more, or the table was read again and the change has to be typed once more.
DbError Table::followReplacement(const DbError& refused) {
    // The edit belongs to a record of the former file, so it is dropped before the new one is
    // read.
    cancel();
    // The path names a new file (else the table was deleted, and there is nothing to read again).
    const bool newFile = QFileInfo::exists(engine_->path());
    const Bookmark keep = engine_->recNo();
    try {
        refreshEngine();
    } catch (const std::exception& e) {
        // An open table has no refusal, since open() clears it. One found here was therefore set
        // by the refreshEngine call just made, and the table is now closed.
        const QString why = refusal_ ? refusal_->message() + QStringLiteral(". ") + reopensText() : errorMessage(e);
        return DbError(refused.table(), refused.problem() + QStringLiteral(". A tábla nem nyitható meg újra: ") + why,
                       DbCode::Replaced);
    }
    showReread(keep);
    if (!newFile) return refused;
    return DbError(refused.table(), refused.problem() + QStringLiteral(". ") + readAgainText(), DbCode::Replaced);
}

// Runs one engine write and hands its result through. Only the Replaced code is treated specially,
// and even then the write is not repeated: the caller gets an error, because the records it was
// meant for have been read anew.
template <class Write>
decltype(auto) Table::writeOrFollow(Write&& write) {
    try {
        return write();
    } catch (const DbError& e) {
        if (e.code() != DbCode::Replaced) throw;
        throw followReplacement(e);
    }
}

// ---- editing -----------------------------------------------------------------------------------------

void Table::edit() {
    checkActive();
    if (editing()) return;
    // There is no record to edit in an empty view, so typing there starts a new one.
    if (isEmpty()) {
        insert();
        return;
    }
    // The engine goes first: if it throws, the table is still in Browse and nobody has been
    // notified.
    engine_->edit();
    state_ = DataSetState::Edit;
    modified_ = false;
    notifyState();
}

QStringList Table::unreadableNumbers() const { return active() ? engine_->unreadableNumbers() : QStringList(); }

void Table::startNew(bool append) {
    checkActive();
    checkBrowseMode();
    // Has to be read before the state changes, because recNo() gives 0 in Insert. The engine
    // appends in both cases; only this number and appending_ differ.
    insertBefore_ = append ? 0 : recNo();
    engine_->append();
    state_ = DataSetState::Insert;
    appending_ = append;
    try {
        fillMasterKey();
    } catch (...) {
        // Without the key the new record would not belong to its master, so the insert is taken
        // back before anyone was told of it.
        engine_->cancel();
        state_ = DataSetState::Browse;
        appending_ = false;
        throw;
    }
    // The master key was written straight to the engine and does not count as a change. A new
    // record nobody typed into is therefore cancelled, not stored, by checkBrowseMode.
    modified_ = false;
    notifyState();
    notifyDataSetChanged();
}

void Table::insert() { startNew(false); }
void Table::append() { startNew(true); }

// If the master's key is "0042", the new detail record starts with "0042" and so falls within the
// range the detail shows.
void Table::fillMasterKey() {
    if (masterField_.isEmpty() || !masterLink_ || !masterLink_->dataSet()) return;
    bool has = false;
    const QString key = masterKey(&has);
    if (has && engine_->hasField(masterField_)) engine_->setString(masterField_, key);
}

void Table::updateRecord() {
    if (!editing()) return;
    for (const QPointer<DataSource>& s : sources_)
        if (s) s->updateData(controlsDisabled());
}

void Table::checkBrowseMode() {
    if (!active() || !editing()) return;
    // Text still sitting in the entries has not set modified_ yet. Judged before this call, a
    // record that was just typed would be cancelled.
    updateRecord();
    if (modified_)
        post();
    else
        cancel();
}

// Returns false only when the beforePost hook refuses, and the edit then stays open. A table that
// is not being edited has nothing to store and gives true.
bool Table::post() {
    checkActive();
    updateRecord();
    if (!editing()) return true;
    if (beforePost_ && !beforePost_(*this)) return false;
    try {
        // How the edit ends depends on the error: Replaced has already cancelled it by the time it
        // arrives below, while EditConflict leaves it open.
        writeOrFollow([this] { engine_->post(); });
    } catch (const DbError& e) {
        // The record stays in edit, over the file's record as it is now: the entries show it.
        if (e.code() == DbCode::EditConflict && editing()) notifyDataSetChanged();
        throw;
    }
    // Comes before syncFlags and the notices, so that they describe the record the cursor finally
    // rests on.
    settleOnVisible();
    state_ = DataSetState::Browse;
    modified_ = false;
    appending_ = false;
    insertBefore_ = 0;
    syncFlags();
    notifyState();
    notifyDataSetChanged();
    // The hook runs when the table is back in Browse and the listeners are up to date.
    if (afterPost_) afterPost_(*this);
    return true;
}

void Table::settleOnVisible() {
    // A posted record that the filter (or range) no longer lets through leaves the view: the cursor
    // goes to the next record, or the previous one at the end.
    const Bookmark b = engine_->recNo();
    // Going to the record's own number tests whether it is still visible; if it is, the cursor
    // stays.
    if (b == 0 || engine_->gotoBookmark(b)) return;
    engine_->next();
    // An unchanged number means that the step found nothing. With 3, 7 and 9 shown, posting 7 out
    // of the view leads to 9, and posting 9 out of it leads back to 7.
    if (engine_->recNo() == b) engine_->prior();
    if (engine_->recNo() == b) engine_->first();  // nothing is left: no current record
}

void Table::cancel() {
    // Does nothing on a closed or browsing table, so emptyTable and followReplacement can call it
    // without asking first.
    if (!active() || !editing()) return;
    engine_->cancel();
    state_ = DataSetState::Browse;
    modified_ = false;
    appending_ = false;
    insertBefore_ = 0;
    syncFlags();
    notifyState();
    notifyDataSetChanged();
}

bool Table::deleteRecord() {
    checkActive();
    // A new record is not in the file yet, so deleting it means dropping it; the delete hooks do
    // not run.
    if (state_ == DataSetState::Insert) {
        cancel();
        return true;
    }
    if (isEmpty())
        throw DbError(tableName_, QStringLiteral("Üres táblában nincs törölhető rekord"), DbCode::WrongState);
    if (beforeDelete_ && !beforeDelete_(*this)) return false;
    // The engine's edit is ended here rather than through cancel(), which would also announce a
    // data change for a record about to go. That notice follows once, after the delete.
    if (state_ == DataSetState::Edit) {
        engine_->cancel();
        state_ = DataSetState::Browse;
        modified_ = false;
        notifyState();
    }
    writeOrFollow([this] { engine_->deleteRecord(); });
    syncFlags();
    notifyDataSetChanged();
    if (afterDelete_) afterDelete_(*this);
    // Another record is current now although nobody moved, so the scroll hook has to run as well.
    fireAfterScroll();
    return true;
}

// Listeners can be master links of detail tables, so one change of a key field may move those
// tables too.
void Table::fieldChanged(const QString& name) {
    modified_ = true;
    notifyRecordChanged(name);
}

// ---- filter -----------------------------------------------------------------------------------------

void Table::setFilter(const QString& expression) {
    if (!active()) {
        // Only kept while closed; open() hands it to the engine.
        filter_ = expression;
        return;
    }
    checkBrowseMode();
    if (expression.trimmed().isEmpty()) {
        // An empty text lets every record through.
        engine_->setFiltered(false);
        filter_ = expression;
        try {
            engine_->setFilter(QString());
        } catch (const DbError&) {
            // the file layer may refuse an empty text; filtering stays off then
        }
    } else {
        // An expression that the engine refuses by throwing leaves filter_ unchanged.
        engine_->setFilter(expression);
        filter_ = expression;
        engine_->setFiltered(filtered_);
    }
    // With filtering off, a new text does not change which records are visible, so nobody is told.
    if (filtered_) {
        if (masterLink_ && masterLink_->dataSet()) applyMasterLink(false);
        syncFlags();
        notifyDataSetChanged();
        fireAfterScroll();
    }
}

void Table::setFiltered(bool on) {
    if (on == filtered_) return;
    if (!active()) {
        filtered_ = on;
        return;
    }
    checkBrowseMode();
    filtered_ = on;
    // Switching on without a filter text records the wish only; setFilter passes filtered_ to the
    // engine when a text arrives.
    engine_->setFiltered(on && !filter_.trimmed().isEmpty());
    if (masterLink_ && masterLink_->dataSet()) applyMasterLink(false);
    // The set of visible records has changed, so the table starts from its first one rather than
    // keep a position that may be filtered out.
    if (!masterEmpty_) engine_->first();
    syncFlags();
    notifyDataSetChanged();
    fireAfterScroll();
}

void Table::setFilterCaseInsensitive(bool on) {
    if (on == filterCaseInsensitive_) return;
    filterCaseInsensitive_ = on;
    if (!active()) return;
    checkBrowseMode();
    engine_->setFilterCaseInsensitive(on);
    // Upper and lower case matter only to an active filter, so otherwise the cursor and the
    // listeners are left alone.
    if (filtered_) {
        if (!masterEmpty_) engine_->first();
        syncFlags();
        notifyDataSetChanged();
        fireAfterScroll();
    }
}

// ---- master-detail -----------------------------------------------------------------------------------

void Table::setMasterSource(DataSource* master) {
    if (!master) {
        masterLink_.reset();
        if (active()) {
            checkBrowseMode();
            // Without a master the range has to go, and masterEmpty_ with it, or the table would
            // keep showing only the last master's records.
            engine_->cancelRange();
            masterEmpty_ = false;
            engine_->first();
            syncFlags();
            notifyDataSetChanged();
        }
        return;
    }
    // A table that is its own master would answer each of its own moves by setting a new range and
    // notifying again.
    if (master->dataSet() == this)
        throw DbError(tableName_, QStringLiteral("Egy tábla nem lehet saját maga törzse"), DbCode::InvalidParam);
    if (!masterLink_) masterLink_ = std::make_unique<MasterLink>(this);
    masterLink_->setDataSource(master);
    if (active()) applyMasterLink(true);
}

DataSource* Table::masterSource() const { return masterLink_ ? masterLink_->dataSource() : nullptr; }

void Table::setMasterFields(const QString& field) {
    masterField_ = field.trimmed();
    if (active() && masterLink_ && masterLink_->dataSet()) applyMasterLink(true);
}

// `has` tells a missing key from a blank one. It stays false without an open master, without a
// master record or without the field, while a blank field of a real record gives true and an empty
// text.
QString Table::masterKey(bool* has) const {
    *has = false;
    Table* master = masterLink_ ? masterLink_->dataSet() : nullptr;
    if (!master || !master->active() || masterField_.isEmpty()) return {};
    if (master->state() != DataSetState::Insert && master->isEmpty()) return {};
    if (!master->hasField(masterField_)) return {};
    *has = true;
    return master->fieldByName(masterField_).asString();
}

void Table::applyMasterLink(bool fireScroll) {
    if (masterField_.isEmpty()) return;
    // A pending edit of the detail is settled while the old range still holds, before the master's
    // new key is read.
    checkBrowseMode();
    bool has = false;
    const QString key = masterKey(&has);
    if (!has) {
        // The engine keeps its former range. The flag alone hides the records, which is why the
        // moves and searches test it before they use the engine.
        masterEmpty_ = true;
    } else {
        // The range compares the master's value with the tag's key, so the tag must be the bare
        // field: a tag on an expression around it is refused.
        const QString expr =
            engine_->currentTag().isEmpty() ? QString() : engine_->tagExpression(engine_->currentTag());
        if (expr.compare(masterField_, Qt::CaseInsensitive) != 0)
            throw DbError(
                tableName_,
                QStringLiteral("A(z) %1 mezőhöz kötött részlettáblának a mező szerinti index kell").arg(masterField_),
                DbCode::NoSuchTag);
        masterEmpty_ = false;
        // The same key at both ends lets through just the records that carry it.
        engine_->setRange(key, key);
    }
    syncFlags();
    notifyDataSetChanged();
    // Callers that fire the hook themselves pass false, so that it does not run twice for one
    // change.
    if (fireScroll) fireAfterScroll();
}

// ---- controls ----------------------------------------------------------------------------------------

void Table::disableControls() { ++disableCount_; }

// Calls nest: after two disables only the second enable notifies. The two notices stand in for
// those held back meanwhile, and an enable too many is ignored.
void Table::enableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ == 0) {
        notifyState();
        notifyDataSetChanged();
    }
}

// Sources are held by QPointer, which turns null when one is destroyed, hence the test. The
// disabled flag goes along with the notice instead of stopping it, so that links which follow
// while disabled can still be reached.
void Table::notifyActive() {
    for (const QPointer<DataSource>& s : sources_)
        if (s) s->deliver(DataSource::Kind::Active, {}, controlsDisabled());
}
void Table::notifyDataSetChanged() {
    for (const QPointer<DataSource>& s : sources_)
        if (s) s->deliver(DataSource::Kind::DataSetChanged, {}, controlsDisabled());
}
void Table::notifyScrolled() {
    for (const QPointer<DataSource>& s : sources_)
        if (s) s->deliver(DataSource::Kind::Scrolled, {}, controlsDisabled());
}
void Table::notifyRecordChanged(const QString& field) {
    for (const QPointer<DataSource>& s : sources_)
        if (s) s->deliver(DataSource::Kind::RecordChanged, field, controlsDisabled());
}
void Table::notifyState() {
    for (const QPointer<DataSource>& s : sources_)
        if (s) s->deliver(DataSource::Kind::State, {}, controlsDisabled());
}

// ---- whole-table operations --------------------------------------------------------------------------

void Table::emptyTable() {
    checkActive();
    // Cancelled and not posted, since the record would be removed with the rest anyway.
    cancel();
    engine_->empty();
    syncFlags();
    notifyDataSetChanged();
    fireAfterScroll();
}

void Table::pack() {
    checkActive();
    checkBrowseMode();
    engine_->pack();
    // Packing can give records other numbers, so the former position is not looked up by its
    // bookmark; the table starts at the first record.
    if (!masterEmpty_) engine_->first();
    syncFlags();
    notifyDataSetChanged();
    fireAfterScroll();
}

qint64 Table::setTextOfRecords(const QVector<Bookmark>& records, const QString& field, const QString& text) {
    checkActive();
    checkBrowseMode();
    const Bookmark before = engine_->recNo();
    // Used after success and after failure alike, because an error can come when the cursor has
    // moved or the file has been read again. The scroll hook fires only if the current record is a
    // different one.
    auto settle = [&] {
        syncFlags();
        notifyDataSetChanged();
        if (engine_->recNo() != before) fireAfterScroll();
    };
    qint64 written = 0;
    try {
        written = writeOrFollow([&] {
            return engine_->setTextOfRecords(std::vector<Bookmark>(records.begin(), records.end()), field, text);
        });
    } catch (...) {
        settle();
        throw;
    }
    settle();
    return written;
}

// ---- reading without moving --------------------------------------------------------------------------

void Table::restoreCursor(Bookmark b) {
    // 0 means that there was no current record before the walk, so there is nowhere to return to.
    if (b != 0) engine_->gotoBookmark(b);
}

QVector<Bookmark> Table::fetchBookmarks(Bookmark after, int max, bool* atEnd, bool seek) {
    QVector<Bookmark> out;
    *atEnd = false;
    // atEnd stays false here: an empty list from a closed or edited table does not mean that the
    // records have run out.
    if (!active() || state_ != DataSetState::Browse) return out;
    if (masterEmpty_) {
        *atEnd = true;
        return out;
    }
    // Only while the current record is still visible (it is made current again, read afresh).
    const Bookmark keep = engine_->recNo();
    if (keep != 0 && !engine_->gotoBookmark(keep)) {
        *atEnd = engine_->isEmpty();
        return out;
    }
    // A negative max is raised to 0, as the cast to size_t would otherwise make it enormous.
    const std::vector<Bookmark> found = engine_->visibleAfter(after, size_t(std::max(max, 0)), atEnd, seek);
    out = QVector<Bookmark>(found.begin(), found.end());
    return out;
}

// Hands the values of each visible record to fn and returns the engine's count. No listener hears
// of the walk, so controls keep showing the current record, and fn must not move this table.
qint64 Table::scanVisible(const QStringList& fields, const std::function<void(const QStringList&)>& fn) {
    if (!active() || state_ != DataSetState::Browse || masterEmpty_) return 0;
    const Bookmark keep = engine_->recNo();
    // Walk only when the current record can be made current again afterwards; a record that can
    // also shows that the table is not empty.
    if (keep == 0 ? engine_->isEmpty() : !engine_->gotoBookmark(keep)) return 0;
    QList<bool> picture;
    for (const QString& f : fields) picture << (engine_->field(f).type == dbase::FieldType::Picture);
    qint64 n = 0;
    QStringList values;
    try {
        n = engine_->walkVisible([&] {
            // The same list is filled again for every record, so fn has to copy what it wants to
            // keep.
            values.clear();
            for (int i = 0; i < fields.size(); ++i)
                values.append(picture[i] ? QString() : engine_->asString(fields[i]));
            fn(values);
        });
    } catch (...) {
        // fn may throw as well; the cursor goes back before the exception travels on.
        restoreCursor(keep);
        throw;
    }
    restoreCursor(keep);
    return n;
}

// Gives an empty list when the record cannot be read: the table is closed or in edit, or the
// bookmark is 0 or cannot be reached. Picture fields take an empty place, so that values and field
// names keep the same index.
QStringList Table::readRecord(Bookmark b, const QStringList& fields) {
    QStringList out;
    if (!active() || state_ != DataSetState::Browse || masterEmpty_ || b == 0) return out;
    const Bookmark keep = engine_->recNo();
    // The cursor moves only if another record is wanted, and only then is it put back, on the
    // error path as well.
    if (keep != b && !engine_->gotoBookmark(b)) return out;
    try {
        out.reserve(fields.size());
        for (const QString& f : fields) {
            const dbase::FieldDef& d = engine_->field(f);
            out.append(d.type == dbase::FieldType::Picture ? QString() : engine_->asString(f));
        }
    } catch (...) {
        if (keep != b) restoreCursor(keep);
        throw;
    }
    if (keep != b) restoreCursor(keep);
    return out;
}

}  // namespace lx
