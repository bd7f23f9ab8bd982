#pragma once
// The change log of a table in shared use: which record each in-place change (edit, delete,
// recall) of any opener touched, so that the other openers bring their tags up to date by
// re-reading those records instead of the whole file.
//
// A small file beside the table (base name, ".CHG" in the letter case of the table's extension):
// a 32-byte header ("LXCHGLOG", slot count, the device and inode of the .DBF it belongs to) and
// kSlots slots of 16 bytes. The in-place change that takes the header's edit stamp to E writes
// slot E % kSlots = {E, the change stamp it takes the header to, record number, check} before the
// record and the header are written, all under the table's write lock. A reader that last saw the
// stamps (E0, C0) and now sees (E1, C1) takes the records of slots E0+1 .. E1 when every one of
// them carries its own edit stamp, a change stamp in (C0, C1] and a sound check; otherwise (more
// than kSlots changes, a writer without the log, a log of another file, a torn read) it cannot
// tell and the caller rebuilds its tags from the file. dBASE readers never look at the file; it is
// never needed after every opener has closed the table.
//
// After the slots, 48 bytes (the note) say how the last write of an opener of this engine left the
// table file (its stamps, length and times, and a check). Every write of a shared table ends with
// it, appends included, and the first write of an opener makes the log when there is none: the
// note is the one record all openers go by. A table file that is not as the note says was written
// since by someone else (another program, or a writer killed before its note).

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace lx::dbase::detail {

class ChangeLog {
public:
    static constexpr uint32_t kSlots = 1024;

    ChangeLog() = default;
    ~ChangeLog();
    ChangeLog(const ChangeLog&) = delete;
    ChangeLog& operator=(const ChangeLog&) = delete;

    // Binds the log to an open table file (nothing is created yet); close() forgets it.
    void open(const QString& dbfPath, int dbfFd);
    void close();

    // Under the table's write lock, before an in-place write that takes the header's stamps to
    // (edit, change): notes that `rec` changes. A log that cannot be written is skipped (the
    // readers then rebuild).
    void note(uint32_t edit, uint32_t change, uint32_t rec);

    // The records changed in place between the stamps (edit0, change0) and (edit1, change1), read
    // after the header that showed the latter; false when the log cannot tell.
    bool changedSince(uint32_t edit0, uint32_t change0, uint32_t edit1, uint32_t change1, std::vector<uint32_t>& recs);

    // The table file as an opener's write left it.
    struct Left {
        uint32_t change = 0, edit = 0, count = 0;
        uint64_t size = 0;
        int64_t modified = 0, changed = 0;
        bool operator==(const Left&) const = default;
    };
    // Under the table's write lock, after a write of the table file: notes how it left the file,
    // making the log when there is none. False when the log cannot be written (the readers then
    // find no note and rebuild).
    bool noteLeft(const Left& left);
    // How the last write noted left the table file: nothing when there is no log of this table file
    // (the caller goes by the stamps alone), a Left of zeros when the log holds no sound note.
    std::optional<Left> lastLeft();

    // The log file of a table.
    static QString pathFor(const QString& dbfPath);

private:
    bool ready(bool forWriting);

    QString path_;
    int fd_ = -1;
    bool writable_ = false;
    bool ready_ = false;  // the header belongs to this table file
    uint64_t dev_ = 0, ino_ = 0;
};

}  // namespace lx::dbase::detail
