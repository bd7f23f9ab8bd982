#pragma once
// Low-level access to a table's .DBF and .DBT files: header and field list, record reads and
// writes, memo and picture block chains, file locks. Used by Table, the grouped counts and the
// file reader fuzz target; nothing here knows about cursors, tags or filters.

#include "platform/dbase/structure.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <type_traits>
#include <vector>

#include <sys/types.h>

namespace lx::dbase::detail {

constexpr int kBlockSize = 512;
constexpr int kMaxFields = 255;
constexpr unsigned char kLanguageDriver = 0xC8;  // Windows-1250
constexpr size_t kScanBytes = 256u << 10;        // bytes read at a time by a record scan

// How long a lock of a table is waited for while another opener or another program holds it (a
// program may keep a whole table file locked for as long as it has it open). A write that cannot
// have the write lock by then is refused (DbCode::Locked); a read goes on without the read lock.
// Within a LockWaitScope (lockwait.h) it is waited for once: later tries do not wait.
constexpr std::chrono::milliseconds kLockWait{3000};

// Whether a table's text is Windows-1250, the one code page the program reads and writes (it
// converts none): its language driver (header byte 29) is 0xC8, or 0 (not stated, as many writers
// leave it), and its code page file names no other. `cpg` is the text of the code page file beside
// the table (<base>.cpg in any letter case; empty when there is none): "1250", "CP1250",
// "WINDOWS-1250", "ANSI 1250" and the like, in any letter case, with blanks around, a UTF-8
// byte-order mark before and NUL bytes after, name Windows-1250; an empty one names nothing. When
// the answer is no, `codePage` says which code page the table states and where, for messages: a
// name from the file as printable text only (anything else as '?'), at most 40 characters of it.
bool speaksWindows1250(uint8_t languageDriver, const QByteArray& cpg, QString* codePage = nullptr);

// How a memo file stores its values. dBASE IV (what this program creates, version byte 0x8B): each
// value is a block chain headed by FF FF 08 00 and its length, and the file's header states its
// block size at bytes 20-21 (and the table's base name at 8..15). dBASE III (version 0x83): the text
// starts at a 512-byte block and ends with 0x1A 0x1A, with no header of its own, and the file's
// header holds the next free block and nothing else.
enum class MemoFormat { DbaseIV, DbaseIII };
// The block size a memo file's header states (`head`: its first n bytes), or 0 when it states none.
uint32_t memoHeaderBlockSize(const unsigned char* head, size_t n);
// The layout of a memo file, told from what the file shows for certain. A header that states a
// block size, under a version byte other than 0x83, is dBASE IV's (a value there not headed
// FF FF 08 00 is a damaged or freed one, which its reading reports). Otherwise a value the file
// holds tells: `usedValue` puts the first 4 bytes of one into its argument, or says false when none
// can be found; headed FF FF 08 00 it is dBASE IV's, else dBASE III's. A file without a value to
// be found goes by the version byte (0x83: dBASE III, others dBASE IV).
MemoFormat memoFormatOf(uint8_t version, uint32_t headerBlockSize,
                        const std::function<bool(unsigned char* head)>& usedValue);

struct FieldLayout {
    FieldDef def;
    int offset = 0;  // within the record, after the deletion flag byte
};

struct DbfHeaderInfo {
    uint8_t version = 0;
    uint32_t recordCount = 0;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;
    uint32_t changeStamp = 0;    // bumped by every write of any opener
    uint32_t editStamp = 0;      // bumped by every in-place change (edit, delete, recall)
    uint32_t pairToken = 0;      // shared with the memo file written together with it (0 = none)
    uint8_t languageDriver = 0;  // byte 29: the code page (0xC8 Windows-1250, 0 not stated)
};

// Parses a .DBF header and field list from bytes (the start of the file) and the file size.
// Raises DbError (Corrupt / UnknownTableType) for anything that is not a sound dBASE table.
void parseDbfHeader(const QString& table, const unsigned char* data, size_t size, uint64_t fileSize,
                    DbfHeaderInfo& info, std::vector<FieldLayout>& fields);

// Builds the header bytes (with 0x0D terminator) of a table with these fields and record count.
// A table with memo or picture fields gets version 0x8B, or 0x83 when its memo file is dBASE III.
// pairToken, when not 0, is also written into the memo file made with the table (buildDbtHeader).
QByteArray buildDbfHeader(const QList<FieldDef>& fields, uint32_t recordCount, uint32_t changeStamp = 0,
                          MemoFormat memoFormat = MemoFormat::DbaseIV, uint32_t pairToken = 0);
QByteArray buildDbtHeader(const QString& baseName, uint32_t nextBlock, MemoFormat format = MemoFormat::DbaseIV,
                          uint32_t pairToken = 0);
// A fresh token pairing a table with the memo file written together with it (never 0).
uint32_t newPairToken();
// One value as the memo file stores it, padded to whole blocks of blockSize. A dBASE III memo
// file cannot hold a value with 0x1A in it (its end mark): DbError.
QByteArray encodeMemo(const QString& table, MemoFormat format, const QByteArray& data, uint32_t blockSize);
void validateStructure(const QString& table, const QList<FieldDef>& fields);

class DbfFile {
public:
    DbfFile() = default;
    ~DbfFile();
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;

    // Opens the files; exclusive takes an exclusive lock, shared a shared one (non-blocking).
    // Raises DbError for a missing or damaged table or memo file, a lock another opener holds
    // (DbCode::Locked), and a table whose text is not Windows-1250 (speaksWindows1250;
    // DbCode::CodePage). The memo file's layout is told from the file (memoFormatOf).
    void open(const QString& dbfPath, bool exclusive, bool readOnly = false);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    bool exclusive() const { return exclusive_; }

    const QString& path() const { return path_; }
    const QString& dbtPath() const { return dbtPath_; }
    const QString& tableName() const { return table_; }
    const std::vector<FieldLayout>& layout() const { return fields_; }
    const QList<FieldDef>& fields() const { return defs_; }
    int recordLength() const { return info_.recordLength; }
    bool hasBlobs() const { return hasBlobs_; }
    MemoFormat memoFormat() const { return memoFormat_; }
    int fd() const { return fd_; }

    // Re-reads the header; returns the record count (limited to what the file holds).
    const DbfHeaderInfo& refreshHeader();
    const DbfHeaderInfo& info() const { return info_; }
    uint32_t recordCount() const { return info_.recordCount; }

    // Reads record `recno` (1-based) into buf (recordLength bytes). False when it is beyond the end.
    bool readRecord(uint32_t recno, char* buf) const;
    // Records read one at a time (readRecord) by every table file of the program so far, for
    // measurements.
    static uint64_t singleReads();
    // Reads `count` consecutive records starting at `first` into buf; returns how many were read.
    uint32_t readRecords(uint32_t first, uint32_t count, char* buf) const;
    // Calls fn(recno, bytes) for the records first .. first + count - 1 (at most up to the record
    // count), read a chunk of about kScanBytes at a time into buf; an fn that returns bool stops
    // the scan by returning false. Safe from several threads with one buffer each.
    template <class Fn>
    void scanRecords(uint32_t first, uint32_t count, std::vector<char>& buf, Fn&& fn) const {
        const size_t len = size_t(info_.recordLength);
        const uint32_t per = uint32_t(std::max<size_t>(1, std::min<size_t>(count, kScanBytes / len)));
        buf.resize(size_t(per) * len);
        while (count > 0) {
            const uint32_t got = readRecords(first, std::min(per, count), buf.data());
            if (got == 0) break;
            for (uint32_t i = 0; i < got; ++i) {
                const char* bytes = buf.data() + size_t(i) * len;
                if constexpr (std::is_same_v<std::invoke_result_t<Fn&, uint32_t, const char*>, bool>) {
                    if (!fn(first + i, bytes)) return;
                } else {
                    fn(first + i, bytes);
                }
            }
            first += got;
            count -= got;
        }
    }

    // Writes under the write lock. appendRecord returns the new record number.
    uint32_t appendRecord(const char* buf);
    void writeRecord(uint32_t recno, const char* buf);
    // Writes one byte (the deletion flag) of a record.
    void writeDeleteFlag(uint32_t recno, char flag);
    // Sets or clears the header's "production index file exists" byte (no change stamp), under the
    // write lock when it changes.
    void setProductionIndexFlag(bool on);
    // Under the write lock: bumps the stamps as an in-place change does, with no record written and
    // no change-log note, so that every other opener reads its records again (another program
    // changed records that no change log names).
    void markChanged();

    // Memo / picture block chains.
    QByteArray readBlob(uint32_t block) const;
    // Writes a value after the last one and returns its first block. Never into a block a record
    // names: the memo file's header and its size are compared (one read and one fstat); where they
    // disagree, the records are read, and where one names a value that reaches past the end of the
    // file (the header's block size or the file damaged, e.g. cut short), the write is refused
    // naming the memo file (DbCode::Corrupt).
    uint32_t writeBlob(const QByteArray& data);

    // Tries to turn a shared lock into an exclusive one (false when another opener holds it).
    bool tryUpgradeExclusive();
    void downgradeShared();

    // Raises an IoError DbError with errno text.
    [[noreturn]] void ioFail(const QString& what) const;

    // Why the files take no writes ("a tábla csak olvasható: a fájl nem írható"): opened for reading,
    // or for reading only because the table file, its memo file or its folder cannot be written.
    // Empty when they take writes.
    const QString& readOnlyReason() const { return readOnly_; }
    // Refuses a write with that reason (DbCode::TableReadOnly).
    void requireWritable() const;

    // What the table's path names now: the open file; another file, put in its place by another
    // program (renamed over it, or the table deleted and made again); or nothing (removed).
    enum class AtPath { OpenFile, OtherFile, Nothing };
    // With `seen`, the open file's stat as the path shows it, when it names it.
    AtPath atPath(struct stat* seen = nullptr) const;
    // The same for the memo file (OpenFile for a table without one).
    AtPath memoAtPath() const;
    // Refuses a write (DbCode::Replaced, "a táblát egy másik program lecserélte vagy törölte …") when
    // the path no longer names the open file: the write would go into a file nobody sees any more.
    // The memo file is checked so before each of its writes (writeBlob).
    void requireSameFile();
    // Under the write lock: the table file's stat as requireSameFile saw it when the lock was taken,
    // while nothing was written to it through this object since; null otherwise. Spares an fstat.
    const struct stat* lockedStat() const;

    // Under the write lock of a shared table, every write of the table file first looks whether the
    // file is still as the lock found it or as this object's previous write left it (one fstat
    // before the write and one after). A file found otherwise was written meanwhile by another
    // program, which takes no lock: the write goes on, and the next call of this says so. True when
    // such a write was seen since the last call, or when, no write having been made here since the
    // lock or the last call, the file is not as it was then; false for an exclusive opener, which
    // keeps no such watch, and outside the write lock.
    bool takeForeignWrite();
    // Under the write lock of a shared table: the table file's stat as this object's last write
    // left it (null before the first write under the lock, and for an exclusive opener).
    const struct stat* writtenStat() const;

    // Write lock held for a group of writes (re-entrant within one DbfFile); refuses a table that
    // takes no writes, one whose path names another file (requireSameFile), and one whose lock
    // another opener or program holds for longer than kLockWait ("a tábla nem írható: egy másik
    // program zárolja", DbCode::Locked).
    void lockWrite();
    void unlockWrite();
    bool writeLocked() const { return lockDepth_ > 0; }
    // How many write locks are held, one inside the other (1: the outermost alone).
    int writeLockDepth() const { return lockDepth_; }
    // Read lock, held where several reads must show one moment (the header and the index file at
    // open, the records other openers changed): other openers' writes wait for it, their reads do
    // not. A table that takes no writes takes it too. Not held across writes. False when none was
    // taken (already held, this opener holds the write lock or the table alone, or the lock failed
    // or was held elsewhere for longer than kLockWait: the reading goes on without it).
    bool lockRead();
    void unlockRead();

private:
    // The first 4 bytes of a value the open memo file holds for certain, into head: block 1 when it
    // is headed as a dBASE IV value (no dBASE III text starts so), else the first block a record
    // points to (block 1 may be free: after a header that another program ended with a byte more,
    // the first value goes to block 2). Blocks counted in blockSize bytes. False when none is
    // found; the records are read until one is.
    bool usedMemoValue(uint32_t blockSize, unsigned char* head) const;
    // Refuses a write of a memo value (DbError naming the memo file) when a record names a value
    // that starts at block `endBlock` or later, or reaches past it.
    void requireNoValueFrom(uint64_t endBlock) const;
    enum class Watch { Before = 1, After = 2, Both = 3 };  // see writeTable
    void bumpStamps(uint32_t newCount, bool inPlace, Watch watch = Watch::Both);
    // The byte offset of record `recno` (1-based; recordCount + 1 is where the next one goes).
    off_t recordOffset(uint32_t recno) const;
    // Under the write lock, before record `recno` is written in place: the header read again, the
    // record checked to be in the file (DbCode::InvalidParam otherwise) and the write announced
    // (bumpStamps). Returns the record's offset.
    off_t inPlaceOffset(uint32_t recno);
    // F_WRLCK, F_RDLCK (both waiting at most kLockWait) or F_UNLCK on the lock byte: 0, or why not
    // (EAGAIN: held elsewhere all that time).
    int setLock(short type);
    // Every write of the table file goes here. Under the write lock of a shared table it is watched
    // (see takeForeignWrite): the file is looked at before it (Watch::Before) and after it
    // (Watch::After); the two writes of one record (its bytes and the header's count and stamps),
    // which follow each other at once, are watched as one.
    bool writeTable(const void* data, size_t n, int64_t at, Watch watch = Watch::Both);

    QString path_;
    uint64_t device_ = 0, inode_ = 0;  // the open file, as opened from path_
    uint64_t dbtDevice_ = 0, dbtInode_ = 0;
    struct stat lockedStat_ {};
    bool lockedStatFresh_ = false;
    // The watch of takeForeignWrite: the table file as the lock found it or the last write left it.
    struct stat chain_ {};
    bool chainKnown_ = false;
    bool chainWritten_ = false;  // chain_ is as a write of this object left the file
    bool chainLooked_ = false;   // takeForeignWrite looked since that write
    bool foreign_ = false;
    QString dbtPath_;
    QString table_;
    int fd_ = -1;
    int dbtFd_ = -1;
    bool exclusive_ = false;
    QString readOnly_;
    bool hasBlobs_ = false;
    int lockDepth_ = 0;
    bool readLocked_ = false;
    bool headerFresh_ = false;  // header read while the write lock is held
    uint64_t knownSize_ = 0;    // file size known to hold the header's records
    std::string writeBuf_;
    unsigned char head_[24] = {};  // the header's first bytes as last read
    uint32_t blockSize_ = kBlockSize;
    // The memo file's size as last seen; seen again when a value would reach past it (another
    // opener may have grown the file since).
    uint64_t dbtSizeFor(uint64_t end) const;
    mutable uint64_t dbtSize_ = 0;
    MemoFormat memoFormat_ = MemoFormat::DbaseIV;
    DbfHeaderInfo info_;
    std::vector<FieldLayout> fields_;
    QList<FieldDef> defs_;
};

class WriteLock {
public:
    explicit WriteLock(DbfFile& f) : f_(f) { f_.lockWrite(); }
    ~WriteLock() { f_.unlockWrite(); }

private:
    DbfFile& f_;
};

class ReadLock {
public:
    explicit ReadLock(DbfFile& f) : f_(f), taken_(f.lockRead()) {}
    ~ReadLock() {
        if (taken_) f_.unlockRead();
    }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;
    bool taken() const { return taken_; }

private:
    DbfFile& f_;
    bool taken_;
};

// Whole reads and writes at an offset (interrupted calls are taken up again); false on an error,
// reading, at the end of the file, and writing, when a write takes no byte.
bool preadAll(int fd, void* buf, size_t n, int64_t off);
bool pwriteAll(int fd, const void* buf, size_t n, int64_t off);

// A new file written front to back through a buffer. Its disk writes are started as it grows, so
// that the sync at the end finds little left to do. DbError on any failure.
class FileWriter {
public:
    FileWriter(const QString& table, const QString& path);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    void write(const void* data, size_t n);
    // Writes over bytes written before (a header completed at the end).
    void writeAt(int64_t offset, const void* data, size_t n);
    // Writes what is left and syncs the file to the disk.
    void finish();

private:
    void flush();
    [[noreturn]] void fail();
    QString table_;
    QString path_;
    int fd_ = -1;
    std::vector<char> buf_;
    int64_t written_ = 0;  // bytes handed to the system
    int64_t started_ = 0;  // bytes whose disk writes were started
};

// Finishes or rolls back an interrupted atomic replacement of a table's files (see replaceFiles)
// and removes the scratch files a killed writer left beside the table (the replacement's half-made
// files and journal, the index file's temporary). Does nothing while another opener has the table.
void recoverReplacement(const QString& dbfPath);
// The index file of a table: the existing one (any letter case), else <base>.MDX beside the .DBF.
QString indexFilePath(const QString& dbfPath);
// Writes a whole file beside its place (<path>.tmp) through `write` (given the new file's
// descriptor; it raises DbError on failure) and renames it into place. The file is not synced to
// the disk first: this is for files whose readers can tell a file cut short (the index file's
// checksum). Call with the table's write lock held: the scratch name is the same for every writer.
void writeFileReplacing(const QString& table, const QString& path, const std::function<void(int fd)>& write);
// Puts freshly written files in place of a table's files so that a crash at any moment leaves
// either the old or the new set whole: the new files are synced, a journal names the renames,
// the renames are done, the journal is removed. `newDbt` may be empty (no memo file).
void replaceFiles(const QString& dbfPath, const QString& dbtPath, const QString& newDbf, const QString& newDbt);

}  // namespace lx::dbase::detail
