#include "platform/dbase/tableimpl.h"

#include <algorithm>
#include <optional>
#include <thread>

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
        retakeRecords();
        file.markChanged();
    }
    if (seen && cur > file.recordCount()) setCurrent(0);
    return seen;
}

namespace {

void (*longFollowNotice)(bool started) = nullptr;

// The notice of a whole pass over a big table, for the length of a scope.
class LongFollow {
public:
    explicit LongFollow(bool big) : told_(big && longFollowNotice) {
        if (told_) longFollowNotice(true);
    }
    ~LongFollow() {
        if (told_) longFollowNotice(false);
    }
    LongFollow(const LongFollow&) = delete;
    LongFollow& operator=(const LongFollow&) = delete;

private:
    bool told_;
};

// Passes over every record made without a lock before one is made under the read lock (a file that
// keeps moving under them), and times a writer lets its write lock go for them.
constexpr int kLockFreeRounds = 3;

}  // namespace

void setLongFollowNotice(void (*notice)(bool started)) { longFollowNotice = notice; }

namespace detail {
void (*followPassHook)(uint32_t done, uint32_t count) = nullptr;
}

// Takes records changed in place (`changed`, old numbers up to oldCount) and the records appended
// after oldCount up to newCount into the tags and the flags.
void Table::Impl::takeChanged(std::vector<uint32_t>& changed, uint32_t oldCount, uint32_t newCount) {
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    std::string tmp;
    for (uint32_t r : changed)
        if (r <= oldCount && read(r, tmp)) putTags(r, tmp.data());
    for (uint32_t r = oldCount + 1; r <= newCount; ++r)
        if (read(r, tmp)) putTags(r, tmp.data());
}

void Table::Impl::retakeRecords() {
    forgetFlags();
    if (tags.empty()) return;
    const uint32_t count = file.recordCount();
    std::vector<bool> skip(tags.size(), true);  // the tags built anew are those not skipped
    std::vector<size_t> compared;
    for (size_t i = 0; i < tags.size(); ++i) {
        if (tags[i]->size() > count)
            skip[i] = false;  // records gone (a pack): every number after the first gap moved
        else
            compared.push_back(i);
    }
    if (!compared.empty() && count > 0) {
        const bool parallel = count > kParallelRecords;
        const size_t parts =
            parallel ? std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8) : std::min<size_t>(count, 2);
        // The records whose key differs, by part and compared tag.
        std::vector<std::vector<std::vector<uint32_t>>> differ(parts,
                                                               std::vector<std::vector<uint32_t>>(compared.size()));
        fanOut(parts, parallel, [&](size_t p) {
            const uint32_t from = uint32_t(uint64_t(count) * p / parts) + 1;
            const uint32_t to = uint32_t(uint64_t(count) * (p + 1) / parts);
            std::vector<char> buf;
            std::string key;
            file.scanRecords(from, to - from + 1, buf, [&](uint32_t r, const char* data) {
                for (size_t k = 0; k < compared.size(); ++k)
                    if (!tags[compared[k]]->holdsKey(r, data, key)) differ[p][k].push_back(r);
            });
            if (followPassHook) followPassHook(to, count);
        });
        std::string tmp;
        for (size_t k = 0; k < compared.size(); ++k) {
            size_t n = 0;
            for (const auto& d : differ) n += d[k].size();
            // Keys placed one by one cost more than a build once many differ.
            if (n > count / 8) {
                skip[compared[k]] = false;
                continue;
            }
            TagIndex& t = *tags[compared[k]];
            for (const auto& d : differ)
                for (const uint32_t r : d[k])
                    if (read(r, tmp)) t.put(r, tmp.data());
        }
    }
    if (std::find(skip.begin(), skip.end(), false) != skip.end()) buildTags(skip);
}

bool Table::Impl::followWhole(MdxTableFile& now) {
    const LongFollow notice(file.recordCount() > kParallelRecords);
    if (file.writeLocked() || file.exclusive()) {
        // No other opener of the engine writes meanwhile.
        file.refreshHeader();
        retakeRecords();
        return mdxTableFileOf(file.fd(), now);
    }
    for (int round = 0;; ++round) {
        if (round == kLockFreeRounds) {
            // The file kept moving under every pass: the last one is made under the read lock.
            const ReadLock lock(file);
            file.refreshHeader();
            retakeRecords();
            return mdxTableFileOf(file.fd(), now);
        }
        // Where the pass starts: looked at under the read lock, so that no writer of the engine is
        // between the stamps that announce an in-place change and the record's bytes.
        DbfHeaderInfo base;
        MdxTableFile before;
        bool beforeKnown = false;
        {
            const ReadLock lock(file);
            base = file.refreshHeader();
            beforeKnown = mdxTableFileOf(file.fd(), before);
        }
        retakeRecords();
        // What moved during the pass. A record read while a writer of the engine wrote it is one
        // the change log names; a write of another program moves the file's times.
        const ReadLock lock(file);
        const DbfHeaderInfo& i = file.refreshHeader();
        if (!mdxTableFileOf(file.fd(), now) || !beforeKnown) continue;
        if (i.changeStamp == base.changeStamp && i.editStamp == base.editStamp && i.recordCount == base.recordCount
            && now == before)
            return true;
        // Written by writers of the engine alone: the file is as the last of them noted, and the
        // change log names every record changed in place (a writer that found another program's
        // write bumped the stamps without a slot, and the log cannot tell).
        if (i.recordCount < base.recordCount) continue;
        const std::optional<ChangeLog::Left> left = changes.lastLeft();
        std::vector<uint32_t> changed;
        if (!left || !(*left == leftOf(Followed{now, i.changeStamp, i.editStamp, i.recordCount, true, true}))
            || !changes.changedSince(base.editStamp, base.changeStamp, i.editStamp, i.changeStamp, changed))
            continue;
        takeChanged(changed, base.recordCount, i.recordCount);
        return true;
    }
}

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
            // change-log slot when it was not as noted: the change log then cannot tell, and every
            // record is read.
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
    const bool records = !tags.empty() || passesKnown || liveKnown;
    if (outside && !file.writeLocked()) {
        // Another program's write: every record is followed first, without a lock held for the
        // pass; then, under the write lock, the stamps are bumped and the file noted, so that
        // every other opener follows it too (a write of the engine between the two is followed
        // there first). Where the lock cannot be had, nobody is told.
        MdxTableFile seen = now;
        bool seenKnown = known;
        if (records) seenKnown = followWhole(seen);
        markFollowed(seenKnown ? &seen : nullptr);
        if (!followed.noted && !file.exclusive() && file.readOnlyReason().isEmpty()) {
            try {
                WriteLock lock(file);
                syncFile(true, true);
            } catch (const DbError&) {}
        }
        if (cur > file.recordCount()) setCurrent(0);
        return true;
    }
    bool whole = outside && records;
    if (!whole && records) {
        // A writer announces an in-place change by its stamps before it writes the record: its
        // writes are waited for, so that the records read here are those it left.
        const ReadLock lock(file);
        if (lock.taken()) file.refreshHeader();
        std::vector<uint32_t> changed;
        if (i.recordCount < syncedCount
            || !changes.changedSince(syncedEdit, syncedChange, i.editStamp, i.changeStamp, changed))
            whole = true;
        else
            takeChanged(changed, syncedCount, i.recordCount);
    }
    if (whole && file.writeLocked()) {
        if (!file.exclusive() && file.writeLockDepth() == 1 && wholeRounds < kLockFreeRounds) {
            // A writer that must follow every record lets its write lock go for the pass, so that
            // other writers are not kept waiting, and takes it again; what moved meanwhile is
            // followed then as any change is, and another program's write told to the others.
            ++wholeRounds;
            struct Back {
                int& n;
                ~Back() { --n; }
            } back{wholeRounds};
            file.unlockWrite();
            MdxTableFile seen;
            const bool seenKnown = followWhole(seen);
            markFollowed(seenKnown ? &seen : nullptr);
            file.lockWrite();
            syncFile(true, writing || outside);
            if (cur > file.recordCount()) setCurrent(0);
            return true;
        }
        retakeRecords();  // under the write lock: no writer of the engine moves meanwhile
    } else if (whole) {
        MdxTableFile seen;
        const bool seenKnown = followWhole(seen);
        if (followFile)
            markFollowed(seenKnown ? &seen : nullptr);
        else
            markSynced();
        if (cur > file.recordCount()) setCurrent(0);
        return true;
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
