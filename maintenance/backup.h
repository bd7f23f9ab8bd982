#pragma once
// Backup and restore of the catalogue's data files as zip archives, with the backup log (M_naplo).
//
// A backup writes the main archive (the table files of every album and of the fixed tables, bare
// names) while the data tables are closed and each table file is held exclusively, so no other
// program can be half-way through a record; then one picture archive per album beside it. A restore
// extracts the main archive into a staging folder inside the data directory, checks every entry and
// that every table opens and, when it is one of the catalogue's, fits the catalogue
// (lx::data::tableFitsCatalogue), and that no memo file comes without its table; it extracts each
// album's picture archive into a staging folder in the album's folder; only then are the tables and the
// pictures swapped in under one journal, keeping the old ones aside until all new ones are in: a wrong
// password, a damaged archive or a full disk leaves every data file as it was
// (maintenance/restoreswap.h: a swap cut short or failing is settled now or at the next start). The
// configuration and log tables are never archived nor restored. Passwords live only in memory.

#include <QList>
#include <QString>
#include <QStringList>

#include "data/schema.h"
#include "platform/zip/zip.h"

namespace lx::data {
class TDataModule2;
}
namespace lx {
class Table;
}

namespace lx::maintenance {

// ---- naming ----------------------------------------------------------------------------------
struct ArchiveChoice {
    QString name;  // the archive path ("" when nothing usable was chosen)
    QString type;  // "ZIP állomány." / "RAR állomány."
};
// A chosen file name: without extension ".zip" is added; the type names the extension in capitals.
ArchiveChoice chooseArchive(const QString& fileName);
// The picture archive of an album beside the main archive: <dir>/<base>_<id>.<ext>.
QString albumArchivePath(const QString& mainArchive, const QString& albumId);
// The files of the tables of `tables` (the schema's unless a test gives a copy) as the main archive
// holds them: of each table its table file, its memo file (.DBT) when it has memo or picture fields
// and its index file (.MDX) when it has tags. The suffixes of an album's table files (appended to
// the album identifier: "_Foto.DBF") and the files of the fixed tables but the configuration's and
// the backup log's; each list in the order of its names without regard to letter case, "_" after
// the letters.
QStringList albumFileSuffixes(const QList<lx::data::TableSchema>& tables = lx::data::catalogTables());
QStringList fixedArchiveNames(const QList<lx::data::TableSchema>& tables = lx::data::catalogTables());
// True for files that a restore never writes (the configuration and the backup log tables).
bool isProtectedDataFile(const QString& name);
// The files of the main archive that exist in dataDir (letter case of the file system), in order:
// each album's table files, then the fixed tables'.
QStringList backupFileList(const QString& dataDir, const QStringList& albumIds,
                           const QList<lx::data::TableSchema>& tables = lx::data::catalogTables());

// ---- closing and reopening the data tables ------------------------------------------------------
// CloseAllDataTables / ReopenAllDataTables: every table of the data module but Config and M_naplo
// is closed, the album tables' file names kept; reopen opens them again (album tables only when
// bound), the fixed tables in the order of the schema. Reopening tries
// every table, shows each that fails and returns their messages ("Hinapl: …"; empty when every
// table opened); it may be called more than once. Once the data directory is taken away
// (TDataModule2::withdrawData) it opens nothing; abandon() keeps the tables closed for good.
class DataTablesPause {
public:
    explicit DataTablesPause(lx::data::TDataModule2& data);
    ~DataTablesPause();  // reopens when still closed
    void close();
    QStringList reopen();
    void abandon() { closed_ = false; }
    bool closed() const { return closed_; }

private:
    lx::data::TDataModule2& data_;
    QStringList savedAlbumNames_;
    bool closed_ = false;
};

// ---- the runs ----------------------------------------------------------------------------------
struct RunOptions {
    QString archive;       // main archive path (as chosen)
    bool protect = false;  // "Védelem"
    QString password;      // Edit1
    QString confirmation;  // Edit2 (backup only)
    lx::zip::Progress progress;
};

struct RunOutcome {
    bool completed = false;  // reached its end (a log row was written)
    bool failed = false;     // some archive could not be written or extracted
    int files = 0;
    qint64 totalSize = 0;
    int rewritten = 0;    // backup: archives written anew, an entry there not opening with this password
                          // or kept in the clear under a password run
    QStringList damaged;  // backup: damaged entries of the existing archives, left out
};

// The backup run, with its messages. Refuses (nothing written, no log row) on password faults and
// while a table file is held by another program. It adds to existing archives; one that holds an
// entry this run's password (or its lack) cannot open, or an entry in the clear under a password run,
// is written anew (lx::zip::addFiles), and the archive's message, the closing message and the log row
// say so; a damaged entry it would keep is left out and named in the archive's message and the log row.
RunOutcome runBackup(lx::data::TDataModule2& data, const RunOptions& options);
// The restore run, with its messages. A picture archive that is missing, empty or unreadable is named
// and its album's pictures stay as they are; one that is not missing fails the run, whose log row is
// written all the same. A missing one is not named when the album's photo table, restored from the
// main archive, holds no photo (the backup made no archive for it). A swap that failed and could not
// put every file back is named with the files and folders that the next start settles, and fails the
// run: then no table is opened again and no log row written, the data directory is taken away from
// the program (TDataModule2::withdrawData) and the message says that the program ends and is to be
// started again. A swap whose files are all in but whose hidden folders and journal stay says that
// the next start removes them. A table that does not open again after the swap makes the run a
// failed one: no success is shown and the log row starts with that table's error. While the data
// directory is taken away, neither run begins. A log row's result that does not fit its field ends
// at the last sentence that fits.
RunOutcome runRestore(lx::data::TDataModule2& data, const RunOptions& options);

// The password as the archives carry it: the trimmed text in Windows-1250 bytes.
QByteArray archivePassword(const QString& typed);

}  // namespace lx::maintenance
