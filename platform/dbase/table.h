#pragma once
// A dBASE table opened by absolute path: cursor, field access, editing, index tags, ranges and
// filters. Every failure raises lx::dbase::DbError.
//
// Record numbers are the 1-based physical record numbers of the .DBF; a bookmark is a record
// number. Deleted records are invisible to every move, search and count unless showDeleted is on.
// The filter expression, its on/off switch and its case option belong to the Table object and
// survive close() and open(), as do the tags asked for and the current tag (they are built again
// from the newly opened file). A filter text that does not fit the newly opened table (a field it
// lacks) makes open() fail with DbCode::FilterSyntax.

#include "platform/dbase/dberror.h"
#include "platform/dbase/structure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lx::dbase {

enum class OpenMode { Shared, Exclusive };
enum class EditState { Browse, Edit, Insert };

using Bookmark = quint32;  // 0 = no record

// A follow that must read every record of a big table (Table::refresh and every other follow,
// after another program's write or more in-place changes than the change log holds) calls
// `notice(true)` before the pass and `notice(false)` after it, on the thread that follows; the
// window layer shows the wait cursor with it. Null (the default): nothing is told.
void setLongFollowNotice(void (*notice)(bool started));

class Table {
public:
    Table();
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // ---- open / close ----------------------------------------------------------------------
    // Opens the table whose .DBF is `dbfPath` (absolute; letter case of the file name does not
    // matter). The tags of `tags` (name and key expression, see TagDef; {"NEV", "TIP"} names two
    // tags ordered by those fields) and the tags named by the table's production index file (.MDX)
    // are built in memory from the records now; the first of `tags` becomes the current tag when
    // `selectFirstTag` is true. A tag asked for keeps its own expression whatever the index file
    // says; tags asked for are remembered across close() and open(). The index file is checked
    // against the records and written again when it is missing, stale or damaged; it is also
    // written on close after changes and by pack, empty and regenerateTags. A table that takes no
    // writes leaves its index file as it is; where that is not current, the index file built for it
    // is kept in the user's cache folder instead and read from there while it is (indexcache.h),
    // a cache folder that cannot be written costing nothing but time. A shared open fails while
    // another opener holds the table exclusively; an exclusive open fails while anyone else has it
    // open (DbCode::Locked). A table whose text is not Windows-1250 (its language driver byte or the
    // .cpg file beside it names another code page) is refused and left as it is (DbCode::CodePage);
    // the memo file's layout is told from the memo file. A lock held elsewhere (another program may
    // keep the whole file locked) is waited for a few seconds at most, not at all where the action's
    // one wait is spent (lockwait.h): the open goes on without it,
    // and an index file it would have written stays as it is. The cursor is placed on the first
    // visible record.
    void open(const QString& dbfPath, OpenMode mode = OpenMode::Shared, const QList<TagDef>& tags = {},
              bool selectFirstTag = true);
    void close();  // cancels a pending edit; keeps filter settings
    bool isOpen() const;
    OpenMode openMode() const;
    QString path() const;  // the resolved .DBF path
    // False when the open table takes no writes (its file, memo file or folder cannot be written,
    // or its file system is read-only): it reads as any other and refuses every write, pack and
    // empty (DbCode::TableReadOnly).
    bool writable() const;

    // A check of the fields the table file declares, asked by every open() as soon as the header
    // is read: before any record or the index file is read and before the open writes anything
    // (only a replacement cut short, which every open finishes first, comes before it). An answer
    // that is not empty refuses the open: DbError naming the table, with that answer as its
    // problem (DbCode::Corrupt), and the files stay as they are. Kept across close() and open();
    // none by default.
    void setFieldsCheck(FieldsCheck check);

    // ---- structure ---------------------------------------------------------------------------
    const QList<FieldDef>& fields() const;
    int fieldIndex(const QString& name) const;  // -1 when the table has no such field
    bool hasField(const QString& name) const;
    const FieldDef& field(const QString& name) const;  // DbError when missing

    // ---- cursor --------------------------------------------------------------------------------
    void first();
    void last();
    void next();   // past the last visible record: eof() and the cursor stays on the last one
    void prior();  // before the first: bof() and the cursor stays on the first one
    bool eof() const;
    bool bof() const;
    bool isEmpty() const;    // no visible record (through filter and range)
    Bookmark recNo() const;  // physical number of the current record, 0 when none
    Bookmark bookmark() const { return recNo(); }
    // Makes that record current when it exists and is visible; returns false otherwise and the
    // position is unchanged.
    bool gotoBookmark(Bookmark b);
    // Visible records through filter and range, never counting deleted ones (unless showDeleted).
    qint64 recordCount();
    // All records of the file, deleted ones included (the header's count).
    qint64 physicalRecordCount() const;
    // Records of the file that are not deleted, whatever filter and range are set.
    qint64 liveRecordCount();
    // The visible records in the current order (tag, range, filter, deletion marks) that follow
    // record `after` (0: from the first), at most `max`; the cursor does not move. `atEnd` tells
    // whether the last one was reached. The tags are first brought up to date, as by first(). When
    // `after` is not visible nothing is returned, with atEnd true only when no record is visible.
    // Short walks read their records one by one. Walks that go far, and every walk when `seek` is
    // set (the caller goes on to a record deep in the order), learn which records pass the
    // deletion mark and the filter by one block-wise read of the file instead; the flags are then
    // kept up to date with every change seen, and later walks read no record.
    std::vector<Bookmark> visibleAfter(Bookmark after, size_t max, bool* atEnd, bool seek = false);
    // Moves to the first record (in the current order) whose field equals value; text compares
    // without trailing blanks, case-insensitively when asked. False and position unchanged if none.
    bool locate(const QString& field, const QString& value, bool caseInsensitive = false);
    // Walks the visible records in the current order as first() followed by next() until eof()
    // does, each record current while fn runs, and ends as that walk ends: on the last record with
    // eof() set (and bof() when it was the only one), or on no record when none is visible. The
    // records are read from the file in runs of consecutive record numbers rather than one by one,
    // so fn must not edit the table. Returns the number of records walked.
    qint64 walkVisible(const std::function<void()>& fn);

    // ---- field access (current record, or the edit buffer while editing) ---------------------
    // A number field of only blanks or '*' fill (dBASE's mark of a number too wide for its field,
    // and what other programs leave for a number without a value) has no value.
    bool isNull(const QString& field) const;
    // Field text: text without trailing blanks; integer as digits; decimal in shortest general
    // form (at most 15 significant digits, decimal comma); logical "True"/"False"; memo text;
    // no value -> "". Picture fields give "". A number field whose stored text is no number
    // (another program's damage) gives "" too, so that the rest of its record can be shown;
    // unreadableNumbers() names such fields.
    QString asString(const QString& field) const;
    // The number fields of the current record (or edit buffer) whose stored text is no number, in
    // field order; asInteger and asFloat raise DbCode::Corrupt naming such a field.
    QStringList unreadableNumbers() const;
    std::optional<qint64> asInteger(const QString& field) const;
    std::optional<double> asFloat(const QString& field) const;
    std::optional<bool> asBool(const QString& field) const;
    QString memo(const QString& field) const;        // memo text ("" when none)
    QByteArray picture(const QString& field) const;  // BMP bytes (empty when none); DbError if not a BMP

    // ---- editing -------------------------------------------------------------------------------
    void append();  // starts a new blank record (not yet in the file)
    void edit();    // starts editing the current record, as the file holds it now
    // Writes the record; it reaches the operating system before this returns. Refused while another
    // opener or program holds the table's lock for more than a few seconds, or at once where the
    // action's one wait is spent (lockwait.h) (DbCode::Locked).
    // An edit is written over the record as the file holds it at the post, under the write lock:
    // where another program or opener wrote the record since the edit began, the fields this edit
    // did not change keep the file's values and those it changed are written. Where both changed
    // the same field (a memo or picture field that names another block and was given a value here
    // counts so), or the record was deleted or is gone from the file, nothing is written and the
    // post is refused (DbCode::EditConflict, "A rekordot időközben egy másik program módosította
    // (TEL: 555-1234), a változás nem íródott ki !!!", naming each such field with the file's
    // value). The edit then stays pending with its own values; the fields it did not change show
    // the file's, and it goes on from the file's record: a second post writes it (unless the
    // record is deleted or gone, which is refused again), cancel() shows the file's record.
    void post();
    void cancel();  // drops the pending changes
    // Setters work only in Edit or Insert state. Text longer than the field is cut to its width;
    // characters Windows-1250 lacks become '?'.
    void setString(const QString& field, const QString& value);  // converts to the field's kind
    void setInteger(const QString& field, qint64 value);
    void setFloat(const QString& field, double value);
    void setBool(const QString& field, bool value);
    void setNull(const QString& field);
    void setMemo(const QString& field, const QString& text);
    void setPicture(const QString& field, const QByteArray& bmp);  // empty clears; non-BMP: DbError
    // Soft delete of the current record; the cursor moves to the next visible record (or the
    // previous one at the end).
    void deleteRecord();
    bool isDeleted() const;  // of the current record
    // Undelete the current record (needs showDeleted to reach it).
    void recall();
    // When on, deleted records are visible again (for recall); off by default, not kept by close.
    void setShowDeleted(bool on);
    // Removes deleted records (needs exclusive open, else DbCode::NeedExclusiveAccess) and
    // regenerates the tags; the file is rebuilt beside the old one and renamed into place. A copy
    // during which another program wrote the table file is made again; after three such copies the
    // pack is refused (DbCode::Locked) and the files stay as they were.
    void pack();
    // Removes every record (needs exclusive open), replacing the files atomically.
    void empty();
    // Undeletes every record of the file.
    void recallAll();
    // Writes `text` into the text field `field` of each listed record that is in the file and not
    // deleted, every other byte of the record staying as the file has it; records that already hold
    // it are left alone. One write lock is taken for all of them, and each write is noted for the
    // other openers as an edit and post of that record would be. Browse state only. Returns the
    // number of records written. The current record is read again; when it no longer gets through
    // the filter the cursor moves as after refresh().
    qint64 setTextOfRecords(const std::vector<Bookmark>& records, const QString& field, const QString& text);

    // ---- index tags ------------------------------------------------------------------------------
    QStringList tagNames() const;  // tags built so far
    // Builds a tag (expression empty: as asked at open, else the field of that name). No-op when
    // already there.
    void addTag(const QString& name, const QString& expression = {});
    // Makes the tag current (building it when needed); the current record stays current.
    // An empty name returns to the physical record order.
    void selectTag(const QString& name);
    QString currentTag() const;
    QString tagExpression(const QString& name) const;
    void regenerateTags();
    // Exact search on the current tag: found -> first record with that key; not found -> false,
    // position unchanged. Two keys are equal when identical after trailing blanks are dropped.
    bool findKey(const QString& key);
    // Nearest search: first visible record whose key is >= key. When every key is smaller the
    // cursor goes to the last visible record and false is returned (true otherwise).
    bool findNearest(const QString& key);
    // True when some non-deleted record of the file has this key on the named tag; ignores filter
    // and range and does not move the cursor.
    bool keyExists(const QString& tag, const QString& key);
    // Limits the visible records to keys between from and to (inclusive) on the current tag;
    // the cursor goes to the first record of the range.
    void setRange(const QString& from, const QString& to);
    void cancelRange();

    // ---- filter ----------------------------------------------------------------------------------
    // Parses the expression at once; a text the parser refuses raises DbCode::FilterSyntax and the
    // previous expression stays. Setting it while filtering is on moves to the first record.
    void setFilter(const QString& expression);
    QString filter() const;
    void setFiltered(bool on);  // moves to the first record
    bool filtered() const;
    void setFilterCaseInsensitive(bool on);
    bool filterCaseInsensitive() const;

    // ---- sharing -------------------------------------------------------------------------------
    // Every write first checks, under the write lock, that the path still names the open file, and
    // every write of a memo value that the memo file's path still names the open memo file: a table
    // or memo file another program replaced takes no write (DbError "a táblát egy másik program
    // lecserélte vagy törölte …"; refresh() opens the new files). Every write of a shared table
    // ends by noting in the change log how it left the table file (changelog.h); every opener
    // compares the file with that note at open, in refresh(), before its first write and before
    // every write of the index file, and the writes under one lock look before each of them that
    // the file is as the previous one left it. A file that is not is another program's write: the
    // tags are built again from the records before anything is written, never stamped current, and
    // the stamps are bumped so that every other opener builds its own again too.
    // Every move that starts from the file (first, last, gotoBookmark, searches, post) first brings
    // the tags up to date with other openers' writes, at the cost of what changed: appended records
    // are read from the old count on, records changed in place are named by the table's change log
    // (changelog.h); only when the log cannot tell (more in-place changes than it holds) are all the
    // records read. Such a whole pass, as the one after another program's write, holds no lock:
    // other openers write meanwhile (a writer that must make one lets its own write lock go for
    // it), and what they changed is followed after it; one pass over the records compares their
    // keys with the tags and places again only those that differ.
    // Re-reads the file's header and the current record so that records posted by other openers
    // are seen; tags are brought up to date. The table file itself is looked at too: when it was
    // written since this opener looked and is not as the change log's note says the engine last left
    // it (another dBASE program writes no stamps and no note), the tags are built from the records.
    // When the path names another file than the one open (another
    // program saved the table anew over it, or deleted it and made it again), the table is opened
    // again from the path (as when only the memo file's path names another file), in the same mode,
    // with the same tags, current tag, range (where its tag
    // keeps its key), showDeleted and, where the new file shows it, current record number; nothing
    // is written back into the replaced file. Returns true when the file changed since last time.
    bool refresh();
    // A number that changes whenever any opener posts, deletes, recalls, packs or empties.
    quint64 changeStamp();

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

}  // namespace lx::dbase
