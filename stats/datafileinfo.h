#pragma once
// Data-file information (TForm155): sizes and record counts of the catalogue's table files, one
// table at a time and in total, and the photo counts and picture-file sizes of every album.
// Counts come from the table files as the data module has them open: stored = every record of the
// file, available = those not marked deleted, whatever filter or master link the table has (its
// cursor does not move).

#include <QList>
#include <QString>
#include <QStringList>

namespace lx::data {
class TDataModule2;
}

namespace lx::stats {

// What a file label reads when the file is missing or unreadable.
inline constexpr const char* kNoFile = "----------";
inline constexpr const char* kNoAlbum = "Album nincs kiválasztva !";

struct DataFileEntry {
    const char* entry;      // item of the choice list
    const char* component;  // "tbl_Album"
    const char* title;      // text of the title label
    bool memo;              // the table has a memo file
};
// The 15 entries of the choice list in their order.
const QList<DataFileEntry>& dataFileEntries();
const DataFileEntry* findDataFileEntry(const QString& entry);

// The ten values of one table.
struct TableFileInfo {
    QString title;
    QString dataFile, dataSize, modified;
    QString indexFile, indexSize;
    QString memoFile, memoSize;
    QString stored, deleted, available;
    QStringList errors;  // one message per file that could not be read
};
// The files are looked up in `dir` by the table's file name without regard to letter case. A file
// that is missing or unreadable reads kNoFile and adds its message to errors; the rest is filled.
// The photo entry without a bound album reads kNoAlbum in every value.
TableFileInfo tableFileInfo(lx::data::TDataModule2& data, const QString& dir, const DataFileEntry& entry);

struct FileTotals {
    bool albumBound = false;
    QString dataHeading, indexHeading, memoHeading, recordHeading;
    qint64 dataSize = 0, indexSize = 0, memoSize = 0;
    qint64 stored = 0, available = 0;
    QStringList errors;
};
// Totals over the 37 fixed tables and, while an album is bound, its nine tables.
FileTotals fileTotals(lx::data::TDataModule2& data, const QString& dir);

struct PhotoFileTotals {
    qint64 photos = 0;  // the albums' photo counters (FOTOKSZ)
    qint64 sourceSize = 0, thumbnailSize = 0, previewSize = 0;
    qint64 fixed = 0, removable = 0, remote = 0;
};
// Walks every album (binding each in turn) and adds up its photo counter, the sizes of its photos'
// source files and pictures and the drive types ("Fixed", "Removable", "Remote" exactly). Afterwards
// the album that was current before the walk is bound again; when none was, or it can no longer be
// bound, no album is left bound.
PhotoFileTotals photoFileTotals(lx::data::TDataModule2& data);

}  // namespace lx::stats
