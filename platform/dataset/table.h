#pragma once
// Table objects of the data module: a dBASE table file with a shared cursor, record states,
// events, filters, index tags, master-detail links and the data sources through which the
// data-aware controls bind. One Table object is shared by every window that shows its table, so
// its current record, tag and filter are seen by all of them.
//
// Moves (first, next, locate, ...) post a record that is being edited or inserted and has changes,
// and drop one that has none; the entries bound to the table hand their typed text to the record
// before that. Every failure of the file layer raises
// lx::dbase::DbError; text that does not convert to a number field raises lx::ConversionError.
//
// A write (post, delete, setTextOfRecords) that the file layer refuses because another program
// replaced the table file (DbCode::Replaced) drops the pending record and opens the table again
// from its path, as refresh() does; the refusal is raised again with readAgainText() added, so the
// user knows the change is not stored and sees the record as the other program left it. When the
// path names no file any more, the refusal is raised as it is; when the new file cannot be opened,
// the table is closed and the refusal says why, and that the table opens again once its file fits.
//
// A table closed because its new file was refused (its fields, its code page, a file that cannot be
// opened) keeps that refusal (closedBecause()) until it opens again: every followFile() tries its
// path again and opens it once the file there fits, and meanwhile whatever needs the table gets
// closedError(), which says that the table is closed and why, in place of "A tábla nincs megnyitva".
//
// A post refused because another program or opener changed a field this edit changed too, or
// deleted the record, since the edit began (DbCode::EditConflict) leaves the record in edit: the
// entries keep the typed values, those not typed show the file's, and a second post writes them.

#include "platform/dataset/errors.h"
#include "platform/dbase/table.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

namespace lx {

class Table;
class DataSource;
class DataLink;

using Bookmark = dbase::Bookmark;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// A field of the current record (or of the record being edited) of a table, by name.
class Field {
public:
    Field(Table* table, QString name);

    QString fieldName() const { return name_; }
    const dbase::FieldDef& def() const;
    dbase::FieldType dataType() const { return def().type; }
    int size() const { return def().width; }
    bool isNumber() const { return def().isNumber(); }
    bool isBlob() const { return def().isBlob(); }

    bool isNull() const;
    // The field's text: text without its padding, numbers with the decimal comma, logical
    // "True"/"False", memo text; "" without a value or for pictures, and for a number field whose
    // stored text is no number (see dbase::Table::asString).
    QString asString() const;
    qint64 asInteger() const;      // 0 without a value
    double asFloat() const;        // 0 without a value
    bool asBoolean() const;        // false without a value
    QByteArray asPicture() const;  // BMP bytes, empty without a picture

    // Converts the text to the field's kind by the rules of platform/dbase/valuetext.h, the same
    // that Table::setString and filters use: numbers with the decimal comma (empty text = no
    // value), logical fields from "True"/"False" (also T/F, Igen/Nem, I/H, Y/N, 1/0). Text that
    // does not convert raises ConversionError naming the field.
    void setAsString(const QString& text);
    void setAsInteger(qint64 v);
    void setAsBoolean(bool v);
    void setAsPicture(const QByteArray& bmp);  // empty clears
    void clear();

private:
    Table* table_;
    QString name_;
};

class Table : public QObject {
    Q_OBJECT
public:
    using Event = std::function<void(Table&)>;
    // A before-event returns false to cancel the operation silently.
    using BeforeEvent = std::function<bool(Table&)>;

    explicit Table(QObject* parent = nullptr);
    ~Table() override;

    // ---- binding (only while closed) -------------------------------------------------------------
    // Absolute path of the .DBF, or empty; a refusal the table was closed for is forgotten.
    void setTableName(const QString& dbfPath);
    QString tableName() const { return tableName_; }
    void setExclusive(bool on);
    bool exclusive() const { return exclusive_; }

    // ---- open / close --------------------------------------------------------------------------
    // Opens the table file; a refusal it was closed for is forgotten once it opens.
    void open();
    void close();  // a pending edit is dropped
    bool active() const { return state_ != DataSetState::Inactive; }
    DataSetState state() const { return state_; }
    bool editing() const { return state_ == DataSetState::Edit || state_ == DataSetState::Insert; }
    bool modified() const { return modified_; }
    // The refusal of the file that closed the table, as its message says it ("T_Kamera: a tábla
    // szerkezete nem megfelelő: …"; see the head of this file); empty while the table is open, and
    // after setTableName().
    QString closedBecause() const { return refusal_ ? refusal_->message() : QString(); }
    // What a use of the table raises while it is closed: for a table closed by a refusal, "<table>: a
    // tábla le van zárva, mert <the refusal> …" naming that it opens again once its file fits (code
    // InvalidHandle); else "A tábla nincs megnyitva".
    dbase::DbError closedError() const;

    // The check of the table file's fields that every open() asks (dbase::Table::setFieldsCheck):
    // a table it refuses does not open and its files stay as they are.
    void setFieldsCheck(dbase::FieldsCheck check);

    // ---- structure -----------------------------------------------------------------------------
    QList<dbase::FieldDef> fieldDefs() const;
    bool hasField(const QString& name) const;
    Field fieldByName(const QString& name);  // DbError when the table has no such field

    // ---- index tag -------------------------------------------------------------------------------
    // The tag in use; may be set while closed (used at the next open). The current record stays.
    void setIndexName(const QString& tag);
    QString indexName() const { return indexName_; }
    // The table's tags with their key expressions (IndexDefs), built at open; a tag name used
    // later (setIndexName) orders by the expression given here. A name not listed orders by the
    // field of that name, or as the table's index file says.
    void setIndexDefs(const QList<dbase::TagDef>& defs);

    // ---- cursor --------------------------------------------------------------------------------
    void first();
    void last();
    void next();
    void prior();
    bool eof() const;
    bool bof() const;
    bool isEmpty() const;
    qint64 recordCount();  // records through filter, range and master link
    // Records of the file, deleted ones included / not deleted, whatever filter, range and master
    // link are set (the cursor does not move); 0 while the table is closed.
    qint64 physicalRecordCount() const;
    qint64 liveRecordCount();
    Bookmark recNo() const;
    Bookmark bookmark() const { return recNo(); }
    bool gotoBookmark(Bookmark b);  // false when the record is gone or not visible
    bool locate(const QString& field, const QString& value, bool caseInsensitive = false);
    bool findKey(const QString& key);      // exact search on the tag in use
    bool findNearest(const QString& key);  // first key >= the text
    // True when some record of the file (deleted ones aside) has `key` on tag `tag`, whatever
    // filter, range or master link is set; the cursor does not move and no event runs.
    bool keyExists(const QString& tag, const QString& key);
    // Re-reads the file (records posted by other openers); the current record stays when it can.
    // A replaced file is opened again; when that fails, the table is closed and its closedError()
    // raised.
    void refresh();
    // Looks at the file again for what other openers and programs did (dbase::Table::refresh: for a
    // file nobody changed, a look at the file and no record read), unless a record is being edited.
    // When the file changed, the table reads as refresh() leaves it and the bound controls read it
    // again; returns true. A replaced file is opened again; when that fails, the table is closed and
    // its closedError() raised. A table closed by a refusal is opened again from its path when the
    // file there fits (true); one that still does not fit stays closed, silently, with the new
    // refusal (false). Any other closed table is left alone (false). While a follow reads every
    // record of a big table (dbase::setLongFollowNotice), the wait cursor shows; every Table, and so
    // every follow of the windows and the data module, does so.
    bool followFile();

    // ---- editing -------------------------------------------------------------------------------
    void edit();  // on an empty table: insert
    // The number fields of the current record whose stored text is no number; they read as empty
    // (see dbase::Table::unreadableNumbers).
    QStringList unreadableNumbers() const;
    void insert();  // a new record shown before the current one
    void append();  // a new record shown after the last one
    bool post();    // false when the before-post event cancelled it; does nothing while browsing
    void cancel();
    bool deleteRecord();  // false when the before-delete event cancelled it
    // Moves the entries' pending text into the record (they may raise ConversionError).
    void updateRecord();
    // Posts a record with changes, drops one without; does nothing while browsing.
    void checkBrowseMode();
    // True when the new record was started by append() (shown after the last record).
    bool appending() const { return appending_; }
    // The record that was current when insert() started (0 when none).
    Bookmark insertedBefore() const { return insertBefore_; }

    // ---- filter ----------------------------------------------------------------------------------
    // A text the filter language refuses raises DbError and the previous text stays.
    void setFilter(const QString& expression);
    QString filter() const { return filter_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }
    void setFilterCaseInsensitive(bool on);
    bool filterCaseInsensitive() const { return filterCaseInsensitive_; }

    // ---- master-detail -------------------------------------------------------------------------
    // This table shows only the records whose link field equals the master's field of the same
    // name, follows every move of the master, and a record inserted into it takes the master's
    // value. The tag in use must order by the link field.
    void setMasterSource(DataSource* master);
    DataSource* masterSource() const;
    void setMasterFields(const QString& field);
    QString masterFields() const { return masterField_; }

    // ---- controls ------------------------------------------------------------------------------
    // While disabled (counted), bound controls are not told about moves and changes; enabling
    // them again makes them re-read everything. Events and master-detail links still run.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

    // ---- events (one handler each) -------------------------------------------------------------
    void setBeforePost(BeforeEvent h) { beforePost_ = std::move(h); }
    void setAfterPost(Event h) { afterPost_ = std::move(h); }
    void setBeforeDelete(BeforeEvent h) { beforeDelete_ = std::move(h); }
    void setAfterDelete(Event h) { afterDelete_ = std::move(h); }
    void setAfterScroll(Event h) { afterScroll_ = std::move(h); }

    // ---- whole-table operations ------------------------------------------------------------------
    void emptyTable();  // needs an exclusive open
    void pack();        // needs an exclusive open
    // Writes `text` into a text field of the listed records without moving to each (see
    // dbase::Table::setTextOfRecords): a pending edit is posted first, no post event runs, and the
    // bound controls read the current record again. Returns the number of records written.
    qint64 setTextOfRecords(const QVector<Bookmark>& records, const QString& field, const QString& text);

    // The file layer's table, for the few whole-file services the table object does not wrap
    // (undelete, key tests, change stamps). Moving its cursor bypasses events and controls.
    dbase::Table& engine() { return *engine_; }
    // After the file layer's cursor was moved directly: takes its position as the current record
    // and makes the bound controls re-read everything (no event runs).
    void resync();

    // ---- reading other records without moving the cursor (grids, look-up lists) ------------------
    // Visible records in the current order after `after` (0: from the first), at most `max`.
    // `atEnd` tells whether the last visible record was reached. Works only while browsing (else
    // returns nothing with atEnd false). `seek`: the caller goes on fetching up to a record deep in
    // the order (see dbase::Table::visibleAfter).
    QVector<Bookmark> fetchBookmarks(Bookmark after, int max, bool* atEnd, bool seek = false);
    // The texts of the named fields of one record (see Field::asString); empty when the record is
    // not visible or the table is not browsing.
    QStringList readRecord(Bookmark b, const QStringList& fields);
    // Walks every visible record in the current order and hands `fn` the texts of the named fields
    // of each (see Field::asString); the cursor ends where it was and no event or control update
    // runs. Returns the number of records; 0 when the table is not browsing.
    qint64 scanVisible(const QStringList& fields, const std::function<void(const QStringList&)>& fn);

private:
    friend class Field;
    friend class DataSource;

    void checkActive() const;
    void syncFlags();
    void afterMove();  // tells controls and runs after-scroll
    void fireAfterScroll();
    void applyMasterLink(bool fireScroll);
    void fillMasterKey();
    QString masterKey(bool* hasMaster) const;
    void startNew(bool append);
    void fieldChanged(const QString& name);
    void restoreCursor(Bookmark b);
    void settleOnVisible();
    void markClosed();
    bool refreshEngine();
    bool reopenRefused();
    void showReread(Bookmark keep);
    dbase::DbError followReplacement(const dbase::DbError& refused);
    template <class Write>
    decltype(auto) writeOrFollow(Write&& write);

    // notifications to the bound data sources
    void notifyActive();
    void notifyDataSetChanged();
    void notifyScrolled();
    void notifyRecordChanged(const QString& field);
    void notifyState();

    std::unique_ptr<dbase::Table> engine_;
    QString tableName_;
    std::optional<dbase::DbError> refusal_;  // the refusal that closed the table
    QString indexName_;
    QList<dbase::TagDef> indexDefs_;
    bool exclusive_ = false;
    DataSetState state_ = DataSetState::Inactive;
    bool modified_ = false;
    bool appending_ = false;
    Bookmark insertBefore_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    bool masterEmpty_ = false;  // a linked master without a current record: nothing is visible
    bool viewEmpty_ = true;     // no record visible at the last move

    QString filter_;
    bool filtered_ = false;
    bool filterCaseInsensitive_ = false;

    class MasterLink;
    std::unique_ptr<MasterLink> masterLink_;
    QString masterField_;

    int disableCount_ = 0;
    QList<QPointer<DataSource>> sources_;

    BeforeEvent beforePost_;
    Event afterPost_;
    BeforeEvent beforeDelete_;
    Event afterDelete_;
    Event afterScroll_;
};

// The sentence a refused write adds when the table was opened again after another program replaced it.
QString readAgainText();

}  // namespace lx
