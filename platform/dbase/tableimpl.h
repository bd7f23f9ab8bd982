#pragma once
// The state of an open table and what its methods share, for the files that hold them: table.cpp
// (construction, structure, field values), tableopen.cpp (open, close, tags and the production
// index file), tablecursor.cpp (moves, counts, walks, the filter), tableedit.cpp (editing, deletes,
// pack and empty) and tableshare.cpp (following other openers).

#include "platform/dbase/changelog.h"
#include "platform/dbase/collation.h"
#include "platform/dbase/dbffile.h"
#include "platform/dbase/filterexpr.h"
#include "platform/dbase/mdxfile.h"
#include "platform/dbase/table.h"
#include "platform/dbase/tagindex.h"

#include <QByteArray>
#include <QHash>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace lx::dbase {

using namespace detail;

namespace detail {

// Tables this large have their tags built or read and their pass flags learnt on several threads.
constexpr uint32_t kParallelRecords = 20000;

// Tests: called by every whole pass over the records that a follow makes (Table::Impl::retakeRecords)
// once each part of the records was compared (`done`: the last record of the part, of `count`), on
// the thread that compared it; a small table is compared in two parts, one after the other.
extern void (*followPassHook)(uint32_t done, uint32_t count);

// Runs fn(0) .. fn(n - 1), each on a thread of its own when `parallel`, else one after another;
// the first error raised is raised again once all have ended.
void fanOut(size_t n, bool parallel, const std::function<void(size_t)>& fn);

inline bool isBmp(const QByteArray& b) { return b.size() >= 26 && b[0] == 'B' && b[1] == 'M'; }

}  // namespace detail

struct Table::Impl {
    Table* q = nullptr;
    DbfFile file;
    ChangeLog changes;  // in-place changes, for the other openers of a shared table
    OpenMode mode = OpenMode::Shared;

    // Kept across close and open.
    QString filterText;
    bool filtered = false;
    bool caseInsensitive = false;
    // The tags asked for by open() and addTag(), names upper-case; an empty expression is resolved
    // when the tag is built (see TagDef).
    std::vector<TagDef> askedTags;
    QString currentTagName;
    FieldsCheck fieldsCheck;

    std::shared_ptr<const FilterProgram> program;
    bool showDeleted = false;
    std::vector<std::unique_ptr<TagIndex>> tags;
    int curTag = -1;
    bool hasRange = false;
    KeyProbe rangeFrom, rangeTo;

    uint32_t cur = 0;
    bool eof = true, bof = true;
    std::string rec;
    std::string blank;

    EditState state = EditState::Browse;
    std::string edit;
    // The record as the file held it when the edit began (or when a refused post took the file's
    // record in): post() compares the file with it.
    std::string editBase;
    uint32_t editCount = 0;  // the file's record count then: fewer at the post, records moved up
    std::map<int, QByteArray> pendingBlobs;

    uint32_t syncedChange = 0, syncedEdit = 0, syncedCount = 0;
    // The table file as this opener last followed it (or left it after its own writes), with the
    // stamps it then showed; unknown when fstat failed; `noted` when the change log's note said the
    // engine left it so. A file that moved since is compared with the note (see syncFile): one that
    // is not as the last write of the engine left it was written by another program since.
    struct Followed {
        MdxTableFile file;
        uint32_t change = 0, edit = 0, count = 0;
        bool known = false;
        bool noted = false;
        bool operator==(const Followed&) const = default;
    } followed;
    static ChangeLog::Left leftOf(const Followed& f);
    QHash<QString, int> fieldIdx;
    std::vector<char> scratch;

    // Whether each record (by number) gets through the deletion mark and the filter: learnt by one
    // block-wise read of the file when first asked for, then kept up to date with every record the
    // tags take in (own posts, other openers' changes read by syncFile) and every deletion mark
    // written here. Forgotten when the tags follow every record again and when the filter, its
    // switch, its case option or showDeleted change.
    std::vector<uint8_t> passes;
    bool passesKnown = false;
    // Whether each record is not deleted: learnt with the first flags and kept up to date the same
    // way, but kept across changes of the filter, so that the flags of the unfiltered table need no
    // read of the file again.
    std::vector<uint8_t> live;
    bool liveKnown = false;
    size_t walkReads = 0;  // records read one by one by walks since the flags were forgotten

    QString name() const { return file.isOpen() ? file.tableName() : QStringLiteral("(zárt tábla)"); }
    [[noreturn]] void fail(const QString& problem, DbCode code) const { throw DbError(name(), problem, code); }

    void requireOpen() const {
        if (!file.isOpen()) fail(QStringLiteral("a tábla nincs megnyitva"), DbCode::InvalidHandle);
    }
    void requireBrowse() const {
        if (state != EditState::Browse) fail(QStringLiteral("a rekord szerkesztés alatt áll"), DbCode::WrongState);
    }
    void requireEditing() const {
        requireOpen();
        if (state == EditState::Browse) fail(QStringLiteral("a rekord nincs szerkesztés alatt"), DbCode::WrongState);
    }

    int fieldIndexOf(const QString& n) const {
        auto exact = fieldIdx.constFind(n);
        if (exact != fieldIdx.constEnd()) return *exact;
        auto it = fieldIdx.constFind(n.trimmed().toUpper());
        return it == fieldIdx.constEnd() ? -1 : *it;
    }
    const FieldLayout& layoutOf(const QString& n) const {
        requireOpen();
        const int i = fieldIndexOf(n);
        if (i < 0) fail(QStringLiteral("nincs ilyen mező: %1").arg(n), DbCode::NoSuchField);
        return file.layout()[size_t(i)];
    }

    const char* buffer() const {
        if (state != EditState::Browse) return edit.data();
        if (cur != 0) return rec.data();
        return blank.data();
    }

    // ---- records -------------------------------------------------------------------------
    bool read(uint32_t r, std::string& out) const {
        out.resize(size_t(file.recordLength()));
        return file.readRecord(r, out.data());
    }

    bool visibleRecord(const char* data) const;
    bool inRange(const char* data) const;
    bool visible(uint32_t r, std::string& tmp) const;

    // ---- pass flags --------------------------------------------------------------------------
    void forgetPasses();
    // Forgets the deletion marks too (the records were read again or replaced).
    void forgetFlags();
    void learnPasses();

    // Takes the new bytes of record r into the flags.
    void notePasses(uint32_t r, const char* data);

    // Reads record r again into the flags (after its deletion mark was written).
    void rereadPasses(uint32_t r);
    bool passesAt(uint32_t r) const { return r >= 1 && r <= passes.size() && passes[r - 1] != 0; }

    // A record in the tag's range, by its key in the tag (the tags are up to date).
    bool keyInRange(const TagIndex& t, TagIndex::Iter it) const {
        return !hasRange || (!beforeRange(t, *it) && !afterRange(t, *it));
    }
    bool beforeRange(const TagIndex& t, uint32_t rec) const { return hasRange && t.compare(rangeFrom, rec) > 0; }
    bool afterRange(const TagIndex& t, uint32_t rec) const { return hasRange && t.compare(rangeTo, rec) < 0; }
    // A search key outside the range.
    bool outsideRange(const TagIndex& t, const KeyProbe& k) const;

    // ---- ordering --------------------------------------------------------------------------
    TagIndex::Iter rangeLo(const TagIndex& t) const { return hasRange ? t.lowerBound(rangeFrom) : t.begin(); }
    TagIndex::Iter rangeHi(const TagIndex& t) const { return hasRange ? t.upperBound(rangeTo) : t.end(); }

    // Next visible record in the current order after (forward) or before `from`; from = 0 starts at
    // the edge. Returns 0 when there is none; otherwise `tmp` holds the record's bytes as read.
    uint32_t step(uint32_t from, bool forward) const;
    uint32_t step(uint32_t from, bool forward, std::string& tmp) const;
    void setCurrent(uint32_t r);

    // Makes record r current with the bytes just read for it (r = 0: no current record).
    void setCurrentRead(uint32_t r, std::string& bytes);

    // Makes the next visible record after (forward) or before `from` current; returns it (0: none,
    // and no record is current then).
    uint32_t moveTo(uint32_t from, bool forward);
    void goFirst();
    // Reads the current record again after the file changed; when it is no longer visible, the
    // next visible record (or the one before) becomes current.
    void keepCurrent();
    // Opens the table again from its path, which another program gave a new file (refresh()).
    void reopenFromPath();

    // The walk of Table::walkVisible. The record numbers ahead are taken from the order a run at a
    // time and read in runs of consecutive numbers; the next run starts after the last record
    // taken, found again in the order as next() finds it.
    qint64 walk(const std::function<void()>& fn);

    // ---- file sync and tags ------------------------------------------------------------------
    // Builds the tags from the records, all of them or those not marked in `skip`.
    void buildTags(const std::vector<bool>& skip = {});
    // Notes the stamps as they are now: the tags follow the records up to here.
    void markSynced();
    // The same, and the table file as it is now (`now`, else as this opener's last write left it,
    // else one fstat): followed up to here, or left so by this opener's own writes. Under the write
    // lock of a shared table the change log's note is written (the other openers learn how the file
    // was left), another program's write among this opener's own being followed first when `now`
    // is not given (followOwnWrites); otherwise the note is read, to know whether it says the same.
    // A file that was not as noted is noted only after its stamps were bumped here (`bumped`, or
    // by followOwnWrites).
    void markFollowed(const MdxTableFile* now = nullptr, bool bumped = false);
    // Under the write lock of a shared table: when another program wrote the table file since the
    // lock was taken or between this opener's own writes (DbfFile::takeForeignWrite), the tags
    // follow every record (retakeRecords, under the lock: nothing else of the engine writes in a
    // long write) and the stamps are bumped without a change-log note, so that every other opener
    // follows every record too. True when it did.
    bool followOwnWrites();

    // Brings tags up to date with writes of other openers. True when the file changed. Records
    // changed in place are learnt from the change log and re-read one by one, appended ones are
    // read from the old count on; when the log cannot tell, every record is read (followWhole).
    // With `followFile` (refresh, every write and every write of the index file; the moves leave it
    // out), the table file itself is looked at too (one fstat, or the stat the write lock took):
    // when it moved since this opener looked and is not as the change log's note says the last
    // write of the engine left it (or there is no note), or when it cannot be looked at, another
    // program wrote it, and every record is read (followWhole); an opener that holds the write lock
    // of a shared table then bumps the stamps without a change-log note, so that the other openers
    // build theirs too. With `writing` (before a write of records) it does the same when the file it
    // last looked at was not as noted (a write of another program before it opened, or a table
    // without a note).
    //
    // Where every record must be read (another program's write, a change log that cannot tell),
    // no lock is held for the pass (followWhole): a writer under a write lock it took once lets it
    // go for the pass and takes it again (DbError Locked when it cannot), so that no other writer
    // waits for a pass; what moved meanwhile is followed after it as any change is.
    bool syncFile(bool followFile = false, bool writing = false);
    int wholeRounds = 0;  // passes a writer let its write lock go for, one inside the other

    // Brings the tags to every record as the file holds them now (file.info()), without taking a
    // lock: one block-wise pass (parts on threads of their own for a big table) compares each
    // record's keys with the tags and places again only the records whose key differs; a tag
    // whose keys differ in many records, and every tag of a table that holds fewer records than
    // its tags (a pack), is built anew. The flags are forgotten. What a writer changes during the
    // pass is the caller's to follow (followWhole).
    void retakeRecords();
    // Follows every record (retakeRecords) without holding a lock for the pass, then looks under
    // the read lock at what moved during it: nothing, or writes of the engine alone that the change
    // log names (their records are read again then, and appended ones read), and the tags follow
    // the file as it is under that lock; anything else (another program's write, a log that cannot
    // tell) makes another pass. After kLockFreeRounds passes the last one is made under the read
    // lock. Under the write lock, or for an exclusive opener, one pass. Tells the notice of
    // setLongFollowNotice for a big table. Leaves file.info() as the tags follow it, and `now` as
    // the file then was (false when fstat failed).
    bool followWhole(MdxTableFile& now);
    // Takes records changed in place (`changed`, those up to oldCount) and the records appended
    // after oldCount up to newCount into the tags and the flags.
    void takeChanged(std::vector<uint32_t>& changed, uint32_t oldCount, uint32_t newCount);
    // The current tag for a search, brought up to date with other openers' writes (syncFile); the
    // table must be open and browsing and a tag chosen (DbCode::NoSuchTag otherwise).
    const TagIndex& searchTag();

    // Notes in the change log, under the write lock and before the write, that the next in-place
    // write changes record r. Not needed while nobody else can have the table open.
    void noteInPlace(uint32_t r);
    int tagIndexOf(const QString& n) const;

    // Adds a tag to those asked for; an expression given for a name already there replaces its own.
    void askTag(const TagDef& t);
    QString askedExpression(const QString& upperName) const;
    int ensureTag(const QString& n, const QString& expression);

    // Takes the bytes of record r into the tags and the pass flags.
    void putTags(uint32_t r, const char* data);

    // ---- posting over another writer's change ---------------------------------------------
    // Under the write lock of a post in Edit state, with `now` the record as the file holds it (not
    // as editBase): the fields this edit did not change take the file's values, those it changed
    // keep its own. Where both changed the same field (a memo or picture field: the file names
    // another block, and the edit has a new value), or the record was deleted or is gone (`gone`),
    // the post is refused (DbCode::EditConflict) naming the fields and the file's values (a file
    // that holds fewer records than then counts as gone: another program packed it in place, and
    // the record's number may name another record now); the edit
    // then stays pending with its own values over the file's record, which becomes its start, and
    // the current record is the file's.
    void takeOthersChange(const std::string& now, bool gone);
    // A field's value in a record's bytes, for messages.
    QString valueText(const FieldLayout& f, const char* data) const;

    // ---- field text ----------------------------------------------------------------------
    uint32_t blockOf(const FieldLayout& f, const char* data) const;
    QByteArray blobBytes(const FieldLayout& f) const;
    // The stored number of a number field: `value` empty without a value (see noNumberBytes);
    // false when the stored text is no number.
    bool readNumber(const FieldLayout& f, std::optional<double>& value) const;
    // As readNumber; a stored text that is no number raises DbCode::Corrupt naming the field.
    std::optional<double> number(const FieldLayout& f) const;
    std::optional<bool> logical(const FieldLayout& f) const;
    void writeField(const FieldLayout& f, const QByteArray& bytes, bool rightAlign);

    // A whole number as sign and digits ("-0012"): written exactly, without leading zeros.
    void writeWholeNumber(const FieldLayout& f, const std::string& plain);
    void writeNumber(const FieldLayout& f, double v);

    // ---- production index file ---------------------------------------------------------------
    // The tags are read from the index file at open when it is current, and built from the records
    // (and the file written whole, beside the old one and renamed into place) when it is missing,
    // stale, damaged or another program's. At close after changes, a file that only lacks the keys
    // of new records gets them in place; otherwise, and after pack, empty and regenerate, it is
    // written whole. Between those points it carries the change stamps and the table file's
    // identity, length and times as of its own writing, so a file that fell behind (a crash, a write
    // of another program, another table's file copied over it) is known and rebuilt. Before every
    // write of it the table file is followed (syncFile(true)): tags that missed another program's
    // write are built from the records first.
    bool mdxDirty = false;
    bool tagAdded = false;  // a tag was added since the index file was written or read
    MdxLayout mdxLayout;    // the index file as written or read here

    // The index file as open() reads it: its descriptor, length, time of its last write and parsed
    // header, and whether its checksum holds once that is known.
    struct IndexFile {
        int fd = -1;
        uint64_t size = 0;
        int64_t modified = 0;
        MdxInfo info;
        std::optional<bool> sound;
        IndexFile() = default;
        IndexFile(const IndexFile&) = delete;
        IndexFile& operator=(const IndexFile&) = delete;
        ~IndexFile() {
            if (fd >= 0) ::close(fd);
        }
    };
    // Opens the index file and parses its header; false when it is not a sound multiple-index file.
    static bool readIndexHeader(const QString& path, IndexFile& f);

    // Whether nothing in the index file's bytes was changed since it was written: its checksum
    // holds (a file without one, another program's, is taken as its structure shows it).
    static bool indexFileSound(IndexFile& f);

    // The stamps of the table as it is now, its file included; under the write lock.
    MdxStamp stampNow() const;

    // Takes the tags from the index file's bytes where the file is current: written here for the
    // table file as it is now (stamps, record count, the file itself and its times, collation,
    // checksum) and holding the tag with the same key and every record once. The records are not
    // read. Returns which tags were taken; the layout is kept when all of them were and the file
    // holds no others.
    std::vector<bool> loadTags(IndexFile& f);

    // The keys of a tag in order, as writing the index file takes them.
    static MdxTagSource sourceOf(const TagIndex& t);
    // The keys of every tag, as writing the index file takes them; DbError (Corrupt) when a tag does
    // not hold every record once.
    std::vector<MdxTagSource> tagSources() const;

    // Writes the index file whole from the tags, brought up to date first. The stamps it carries
    // are taken after the last write of the table file.
    void writeIndexFile();

    // Adds the keys of the records appended since the index file was written or read to it in
    // place; false when the file cannot be brought up to date that way (a key changed, a tag came,
    // the file is not the one read or written here).
    bool appendToIndexFile();

    // Brings the index file up to date after changes made here: in place when that can be done,
    // else whole.
    void updateIndexFile();

    // Index files may be written as a side effect of open and close: a failure there leaves the
    // table usable from its records and the old file (known stale) in place. A table that takes no
    // writes is not asked to: its index file stays as it is, and the one built for it is kept in the
    // user's cache instead (keepIndexInCache).
    template <class Fn>
    void quietly(Fn&& write) {
        if (!file.readOnlyReason().isEmpty()) {
            keepIndexInCache();
            return;
        }
        try {
            write();
        } catch (const DbError& e) {
            qWarning("%s", qPrintable(e.message()));
        }
    }

    // ---- the index file kept in the user's cache (indexcache.h) -----------------------------
    // For a table that takes no writes and whose own index file is not current: the tags are taken
    // from the index file kept for it in the cache, where that is current by the rules of loadTags.
    // Returns which tags were taken; `loaded` as it is when the cache holds no file for the table.
    std::vector<bool> loadCachedTags(std::vector<bool> loaded);
    // Keeps the index file of the tags, brought up to date first, in the cache: written as
    // writeIndexFile writes the table's own, under the read lock. A failure (no cache folder, one
    // that cannot be written, a read error) leaves the cache as it was and is not reported.
    void keepIndexInCache();

    // ---- whole-file rebuilds ---------------------------------------------------------------
    // Writes the table's files anew, with the records that are not deleted (none unless
    // keepRecords); returns the new number of each old record (0: left out). When the records are
    // kept and the table file was written meanwhile (another program), the new files are removed and
    // nothing is returned: the old files stay as they are.
    std::optional<std::vector<uint32_t>> rebuildFiles(bool keepRecords);
    // Opens the new files; the tags keep their order with the records renumbered.
    void reopenAfterReplace(bool exclusive, const std::vector<uint32_t>& newNumber);
};

}  // namespace lx::dbase
