#pragma once
// Low-level access to a table's .DBF and .DBT files: header and field list, record reads and
// writes, memo and picture block chains, file locks. Used by Table, the grouped counts and the
// file reader fuzz target; nothing here knows about cursors, tags or filters.

#include "platform/dbase/structure.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace lx::dbase::detail {

constexpr int kBlockSize = 512;
constexpr int kMaxFields = 255;
constexpr unsigned char kLanguageDriver = 0xC8;  // Windows-1250

struct FieldLayout {
    FieldDef def;
    int offset = 0;  // within the record, after the deletion flag byte
};

struct DbfHeaderInfo {
    uint8_t version = 0;
    uint32_t recordCount = 0;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;
    uint32_t changeStamp = 0;  // bumped by every write of any opener
    uint32_t editStamp = 0;    // bumped by every in-place change (edit, delete, recall)
};

// Parses a .DBF header and field list from bytes (the start of the file) and the file size.
// Raises DbError (Corrupt / UnknownTableType) for anything that is not a sound dBASE table.
void parseDbfHeader(const QString& table, const unsigned char* data, size_t size, uint64_t fileSize,
                    DbfHeaderInfo& info, std::vector<FieldLayout>& fields);

// Builds the header bytes (with 0x0D terminator) of a table with these fields and record count.
QByteArray buildDbfHeader(const QList<FieldDef>& fields, uint32_t recordCount, uint32_t changeStamp = 0);
QByteArray buildDbtHeader(const QString& baseName, uint32_t nextBlock);
void validateStructure(const QString& table, const QList<FieldDef>& fields);

// Reads a block chain value from DBT bytes held in memory (fuzzing and tests).
QByteArray readBlobFromBytes(const QString& table, const unsigned char* data, size_t size, uint32_t block);

class DbfFile {
public:
    DbfFile() = default;
    ~DbfFile();
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;

    // Opens the files; exclusive takes an exclusive lock, shared a shared one (non-blocking).
    void open(const QString& dbfPath, bool exclusive, bool readOnly = false);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    bool exclusive() const { return m_exclusive; }

    const QString& path() const { return m_path; }
    const QString& dbtPath() const { return m_dbtPath; }
    const QString& tableName() const { return m_table; }
    const std::vector<FieldLayout>& layout() const { return m_fields; }
    const QList<FieldDef>& fields() const { return m_defs; }
    int recordLength() const { return m_info.recordLength; }
    int headerLength() const { return m_info.headerLength; }
    bool hasBlobs() const { return m_hasBlobs; }
    int fd() const { return m_fd; }

    // Re-reads the header; returns the record count (limited to what the file holds).
    const DbfHeaderInfo& refreshHeader();
    const DbfHeaderInfo& info() const { return m_info; }
    uint32_t recordCount() const { return m_info.recordCount; }

    // Reads record `recno` (1-based) into buf (recordLength bytes). False when it is beyond the end.
    bool readRecord(uint32_t recno, char* buf) const;
    // Reads `count` consecutive records starting at `first` into buf; returns how many were read.
    uint32_t readRecords(uint32_t first, uint32_t count, char* buf) const;

    // Writes under the write lock. appendRecord returns the new record number.
    uint32_t appendRecord(const char* buf);
    void writeRecord(uint32_t recno, const char* buf);
    // Writes one byte (the deletion flag) of a record.
    void writeDeleteFlag(uint32_t recno, char flag);
    // Sets or clears the header's "production index file exists" byte (no change stamp).
    void setProductionIndexFlag(bool on);

    // Memo / picture block chains.
    QByteArray readBlob(uint32_t block) const;
    uint32_t writeBlob(const QByteArray& data);  // returns the first block

    // Tries to turn a shared lock into an exclusive one (false when another opener holds it).
    bool tryUpgradeExclusive();
    void downgradeShared();

    // Raises an IoError DbError with errno text.
    [[noreturn]] void ioFail(const QString& what) const;

    // Write lock held for a group of writes (re-entrant within one DbfFile).
    void lockWrite();
    void unlockWrite();

private:
    void bumpStamps(uint32_t newCount, bool inPlace);

    QString m_path;
    QString m_dbtPath;
    QString m_table;
    int m_fd = -1;
    int m_dbtFd = -1;
    bool m_exclusive = false;
    bool m_hasBlobs = false;
    int m_lockDepth = 0;
    bool m_headerFresh = false;  // header read while the write lock is held
    uint64_t m_knownSize = 0;    // file size known to hold the header's records
    std::string m_writeBuf;
    unsigned char m_head[24] = {};
    uint64_t m_dbtEnd = 0;  // end of the memo file as last seen (0 = not looked at yet)  // the header's first bytes as last read
    uint32_t m_blockSize = kBlockSize;
    DbfHeaderInfo m_info;
    std::vector<FieldLayout> m_fields;
    QList<FieldDef> m_defs;
};

class WriteLock {
public:
    explicit WriteLock(DbfFile& f) : m_f(f) { m_f.lockWrite(); }
    ~WriteLock() { m_f.unlockWrite(); }
private:
    DbfFile& m_f;
};

// Finishes or rolls back an interrupted atomic replacement of a table's files (see replaceFiles).
void recoverReplacement(const QString& dbfPath);
// Puts freshly written files in place of a table's files so that a crash at any moment leaves
// either the old or the new set whole: the new files are synced, a journal names the renames,
// the renames are done, the journal is removed. `newDbt` may be empty (no memo file).
void replaceFiles(const QString& dbfPath, const QString& dbtPath, const QString& newDbf, const QString& newDbt);

}  // namespace lx::dbase::detail
