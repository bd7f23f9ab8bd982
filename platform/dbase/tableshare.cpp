#include "platform/dbase/tableimpl.h"

#include <algorithm>
#include <optional>

namespace lx::dbase {

// ---- following other openers ----------------------------------------------------------------

void Table::Impl::markSynced() {
    const DbfHeaderInfo& i = file.info();
    syncedChange = i.changeStamp;
    syncedEdit = i.editStamp;
    syncedCount = i.recordCount;
}

void Table::Impl::markFollowed(const MdxTableFile* now, bool bumped) {
    const bool ownWrites = file.writeLocked() && !file.exclusive();
    // Where this opener's own writes end: another program's write among them is followed first.
    if (!now && ownWrites && followOwnWrites()) bumped = true;
    markSynced();
    const Followed before = followed;
    followed.known = true;
    if (now)
        followed.file = *now;
    else if (const struct stat* written = file.writtenStat())
        followed.file = mdxTableFileFrom(*written);
    else
        followed.known = mdxTableFileOf(file.fd(), followed.file);
    followed.change = syncedChange;
    followed.edit = syncedEdit;
    followed.count = syncedCount;
    if (!followed.known) {
        followed.noted = false;
        return;
    }
    if (ownWrites) {
        // Under the write lock the file is as this opener's writes left it after it was as noted
        // (syncFile), or after stamps bumped without a note: the other openers learn it. A file not
        // as noted, written here without such a bump (the index file's flag), is not noted.
        Followed same = followed;
        same.noted = before.noted;
        if (!before.noted && !bumped)
            followed.noted = false;
        else if (!(before.noted && same == before))
            followed.noted = changes.noteLeft(leftOf(followed));
    } else if (!file.exclusive()) {
        const std::optional<ChangeLog::Left> left = changes.lastLeft();
        followed.noted = left && *left == leftOf(followed);
    } else {
        followed.noted = false;  // nobody else writes: the note is not gone by
    }
}

ChangeLog::Left Table::Impl::leftOf(const Followed& f) {
    return ChangeLog::Left{f.change, f.edit, f.count, f.file.size, f.file.modified, f.file.changed};
}

bool Table::Impl::followOwnWrites() {
    bool seen = false;
    // A program that keeps writing is followed a few times, then left to the next look.
    for (int round = 0; round < 3 && file.takeForeignWrite(); ++round) {
        seen = true;
        file.refreshHeader();
        buildTags();
        file.markChanged();
    }
    if (seen && cur > file.recordCount()) setCurrent(0);
    return seen;
}

// Brings tags up to date with writes of other openers. True when the file changed. Records
// changed in place are learnt from the change log and re-read one by one, appended ones are
// read from the old count on; when the log cannot tell, the tags are built from the file. Done
// under the read lock: no writer is between its stamps and its records meanwhile.
bool Table::Impl::syncFile(bool followFile, bool writing) {
    const DbfHeaderInfo& i = file.refreshHeader();
    const bool sameStamps = i.changeStamp == syncedChange && i.recordCount == syncedCount && i.editStamp == syncedEdit;
    MdxTableFile now;
    bool known = false;
    bool outside = false;
    // The file as looked at, the note saying the engine left it so.
    auto followedAsNoted = [&] {
        markSynced();
        followed = Followed{now, syncedChange, syncedEdit, syncedCount, true, true};
    };
    if (followFile) {
        const struct stat* locked = file.lockedStat();
        if (locked) now = mdxTableFileFrom(*locked);
        known = followed.known && (locked || mdxTableFileOf(file.fd(), now));
        const bool shared = !file.exclusive();
        if (known && sameStamps && now == followed.file) {
            // Nothing was written since this opener looked. Where what it then saw was not as the
            // engine last left the file (another program wrote before, or nobody noted it yet),
            // other openers may hold tags that missed a write: before this opener writes records,
            // the stamps are bumped without a note, so that they build theirs from the records.
            if (shared && !followed.noted && writing && file.writeLocked()) {
                file.markChanged();
                markFollowed(nullptr, true);
            }
            return false;
        }
        if (!known || !shared) {
            // Unknown, or moved under an opener that alone writes: another program.
            outside = true;
        } else {
            // Moved: the file must be as the last write of the engine left it (the note), else
            // another program wrote after it. The writes of the engine in between each looked
            // at the file the same way before they wrote, and bumped the stamps without a
            // change-log slot when it was not as noted: the change log then cannot tell, and the
            // tags are built from the records.
            const Followed seen{now, i.changeStamp, i.editStamp, i.recordCount, true, true};
            const std::optional<ChangeLog::Left> left = changes.lastLeft();
            outside = !left || !(*left == leftOf(seen));
        }
        if (sameStamps && !outside) {
            followedAsNoted();
            return false;
        }
    } else if (sameStamps) {
        return false;
    }
    // The tags are built again and the other openers told under the write lock, so that no write of
    // theirs falls between.
    if (outside && !file.writeLocked() && !file.exclusive() && file.readOnlyReason().isEmpty()) {
        try {
            WriteLock lock(file);
            return syncFile(true, writing);
        } catch (const DbError&) {
            // The lock cannot be had: the tags are built all the same, and nobody is told.
        }
    }
    // A writer announces an in-place change by its stamps before it writes the record: its writes
    // are waited for, so that the records read here are those it left.
    const ReadLock lock(file);
    if (lock.taken()) file.refreshHeader();
    if (!tags.empty() || passesKnown || liveKnown) {
        std::vector<uint32_t> changed;
        if (outside || i.recordCount < syncedCount
            || !changes.changedSince(syncedEdit, syncedChange, i.editStamp, i.changeStamp, changed)) {
            buildTags();
        } else {
            std::sort(changed.begin(), changed.end());
            changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
            std::string tmp;
            for (uint32_t r : changed)
                if (r <= syncedCount && read(r, tmp)) putTags(r, tmp.data());
            for (uint32_t r = syncedCount + 1; r <= i.recordCount; ++r)
                if (read(r, tmp)) putTags(r, tmp.data());
        }
    }
    if (outside && file.writeLocked() && !file.exclusive()) {
        file.markChanged();
        markFollowed(nullptr, true);
    } else if (followFile && !outside) {
        // The file as it was looked at before the records were read: a write of another program
        // while they were read is seen at the next look.
        followedAsNoted();
    } else if (followFile) {
        markFollowed(known ? &now : nullptr);
    } else {
        markSynced();
    }
    if (cur > file.recordCount()) setCurrent(0);
    return true;
}

// Notes in the change log, under the write lock and before the write, that the next in-place
// write changes record r. Not needed while nobody else can have the table open.
void Table::Impl::noteInPlace(uint32_t r) {
    if (!file.exclusive()) changes.note(file.info().editStamp + 1, file.info().changeStamp + 1, r);
}

// Takes the bytes of record r into the tags and the pass flags.
void Table::Impl::putTags(uint32_t r, const char* data) {
    for (auto& t : tags) t->put(r, data);
    notePasses(r, data);
}

// ---- sharing -----------------------------------------------------------------------------------

bool Table::refresh() {
    d->requireOpen();
    if (d->file.atPath() == DbfFile::AtPath::OtherFile || d->file.memoAtPath() == DbfFile::AtPath::OtherFile) {
        d->reopenFromPath();
        return true;
    }
    const bool changed = d->syncFile(true);
    if (d->state == EditState::Browse) d->keepCurrent();
    return changed;
}

// Opens the table again from its path, which another program gave a new file: same mode, tags and
// current tag, the range on it where the tag keeps its expression, showDeleted, and the current record
// number where the new file shows it. What was changed here since the last write went into the
// replaced file; the index file at the path is the new table's, so nothing is written back.
void Table::Impl::reopenFromPath() {
    const QString p = file.path();
    const OpenMode m = mode;
    const bool wasShowingDeleted = showDeleted;
    const uint32_t was = state == EditState::Browse ? cur : 0;
    // The range, with the key it was made for.
    std::optional<KeyExpression> rangeKey;
    const KeyProbe from = rangeFrom, to = rangeTo;
    if (hasRange && curTag >= 0) rangeKey = tags[size_t(curTag)]->expression();
    mdxDirty = false;
    q->close();
    q->open(p, m, {}, false);
    showDeleted = wasShowingDeleted;
    if (rangeKey && curTag >= 0) {
        const KeyExpression& e = tags[size_t(curTag)]->expression();
        if (e.text() == rangeKey->text() && e.storedType() == rangeKey->storedType()
            && e.storedLength() == rangeKey->storedLength()) {
            rangeFrom = from;
            rangeTo = to;
            hasRange = true;
        }
    }
    std::string tmp;
    if (was != 0 && visible(was, tmp)) {
        setCurrentRead(was, tmp);
        eof = bof = false;
    } else {
        goFirst();
    }
}

void Table::Impl::keepCurrent() {
    if (cur == 0) {
        goFirst();
        return;
    }
    std::string tmp;
    if (visible(cur, tmp)) {
        rec = tmp;
        return;
    }
    const uint32_t gone = cur;
    uint32_t r = step(gone, true, tmp);
    if (r == 0) r = step(gone, false, tmp);
    setCurrentRead(r, tmp);
    eof = bof = r == 0;
}

quint64 Table::changeStamp() {
    d->requireOpen();
    d->file.refreshHeader();
    return (quint64(d->file.info().editStamp) << 32) ^ quint64(d->file.info().changeStamp)
           ^ (quint64(d->file.recordCount()) << 16);
}

}  // namespace lx::dbase
