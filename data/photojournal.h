#pragma once
// Whole-or-nothing writes of one photo into an album. Before the first write of a photo (the
// album's photo count, the two picture files, the photo row, its detail rows) a journal is put into
// the album folder naming the photo identifier, the title, the old photo count and the record count
// of each of the nine album table files. After the last write the journal is removed. When a write
// fails, undoPhotoJournal() takes back what was written; a journal found when the album is bound
// again (the program was killed in between) is undone then.

#include <QList>
#include <QString>

#include <optional>

namespace lx::data {

struct PhotoJournal {
    QString photoId;                      // FOTOAZ: names the two picture files
    QString title;                        // CIM
    bool albumFound = false;              // the album's row was found for the photo count
    std::optional<qint64> oldPhotoCount;  // its FOTOKSZ before the write (none: no value)
    QList<qint64> recordCounts;           // physical record counts of the nine album tables, in the
                                          // AlbumTableSet order
};

// AlbumFolder/"felvetel.jnl".
QString photoJournalPath(const QString& dataDir, const QString& albumId);

// The physical record counts of the nine album table files, read from their files.
QList<qint64> albumRecordCounts(const QString& dataDir, const QString& albumId);

// Writes the journal (beside, flushed to the disk, then renamed into place). Raises a
// lx::dbase::DbError with a Hungarian message when it cannot be written.
void writePhotoJournal(const QString& dataDir, const QString& albumId, const PhotoJournal& journal);
// The journal of the album, when there is one that can be read.
std::optional<PhotoJournal> readPhotoJournal(const QString& dataDir, const QString& albumId);
void removePhotoJournal(const QString& dataDir, const QString& albumId);

// Takes back the writes the journal names, through openers of its own: every live record past the
// journal's count in each of the nine album tables is deleted, the photo's two picture files are
// removed, FOTOKSZ of the album's row is set back, and the journal is removed last (so an undo
// broken off is done again at the next bind). Open table objects of the data module see the
// change after their refresh().
void undoPhotoJournal(const QString& dataDir, const QString& albumId, const PhotoJournal& journal);

// Undoes the album's journal when one is left; true when there was one. Run when an album is bound.
bool recoverPhotoJournal(const QString& dataDir, const QString& albumId);

}  // namespace lx::data
