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

// A retitle or a deletion of one stored photo, journalled the same way: before its first write the
// journal names the photo, its old and new title and the record numbers of the photo's rows in each
// of the nine album tables (photo table first); it is removed after the last write.
struct PhotoChangeJournal {
    enum class Kind { Retitle, Delete };
    Kind kind = Kind::Retitle;
    QString photoId;
    QString oldTitle;
    QString newTitle;                     // retitle only
    QList<QList<qint64>> records;         // per album table, in the AlbumTableSet order
    std::optional<qint64> oldPhotoCount;  // delete: FOTOKSZ before and after (none: album row not found)
    std::optional<qint64> newPhotoCount;
};

// AlbumFolder/"modosit.jnl".
QString photoChangeJournalPath(const QString& dataDir, const QString& albumId);
void writePhotoChangeJournal(const QString& dataDir, const QString& albumId, const PhotoChangeJournal& journal);
std::optional<PhotoChangeJournal> readPhotoChangeJournal(const QString& dataDir, const QString& albumId);
void removePhotoChangeJournal(const QString& dataDir, const QString& albumId);
// Settles a change through openers of its own and removes the journal last: a retitle is taken back
// (every listed row whose title is no longer the old one gets it again), a deletion is finished (every
// listed row still live is deleted, the two picture files are removed quietly, FOTOKSZ is set to the
// new count when it still holds the old one).
void settlePhotoChangeJournal(const QString& dataDir, const QString& albumId, const PhotoChangeJournal& journal);

// Undoes the album's recording journal and settles its change journal when they are left; true when
// there was one. Run when an album is bound.
bool recoverPhotoJournal(const QString& dataDir, const QString& albumId);

}  // namespace lx::data
