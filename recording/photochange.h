#pragma once
// Changes of a stored photo without a window: the retitle that carries the new title into the
// photo's rows of the eight detail tables, the new file folder with its drive data, the folder run
// over a view, and the deletion of a photo with its files and rows. A retitle and a deletion are
// whole or nothing: a journal in the album folder names the rows before the first write; a failure
// takes a retitle back at once, and a journal left by a killed process is settled when the album is
// bound again (a retitle taken back, a deletion finished).

#include <QString>
#include <QStringList>

#include <functional>

namespace lx::data {
class TDataModule2;
}

namespace lx::recording {

// The detail tables in the order the retitle and the deletion walk them.
const QStringList& photoDetailTables();

class PhotoChange {
public:
    explicit PhotoChange(lx::data::TDataModule2& data);

    // Called after each detail row is written (renamed or deleted) with the number written so far;
    // tests raise faults or end the process here.
    std::function<void(int written)> faultHook;

    // The retitle of the current photo (browsing) under the hourglass: the journal, the photo's rows
    // of the detail tables in photoDetailTables() order, then the photo record, which is left posted
    // and current; the uniqueness of the title is the caller's check. False when the photo table's
    // before-post event refused the record; an error is raised again. Either way everything written
    // is taken back first.
    bool retitle(const QString& newTitle);

    // Deletes the current photo: its two picture files (each one that cannot be deleted is
    // reported and the rest goes on), its detail rows, its record and one from the album's photo
    // count ("Nem találhatók az album adatai !!!" when the album row is missing). Nothing happens
    // when the table shows no photo or its FOTOAZ is not seven digits. True when it was deleted.
    bool deleteCurrentPhoto();

private:
    // The halves of a retitle around the post of the photo record: the journal and the detail rows
    // (an error takes back what they wrote and is raised again), then finished() after the post or
    // failed() when the record was not posted.
    void renameDetails(const QString& newTitle);
    void finished();
    void failed();
    void undo();

    lx::data::TDataModule2& data_;
    bool pending_ = false;
};

// The drive facts of a folder: its volume name and drive-type word.
struct FolderDrive {
    QString volumeName;
    QString driveType;
};
FolderDrive folderDrive(const QString& folder);

// Puts `folder` and its drive facts into the current photo record, which is put into edit state
// and left there.
void setPhotoFolder(lx::data::TDataModule2& data, const QString& folder);

// Sets `folder` and its drive facts on each record of the current view of the photo table once
// (the records are taken before the first change, so a filter on the folder itself does not make a
// record be skipped or done twice); the drive is queried once. `progress` is told the count after
// each record. Returns the number of records updated.
int setFolderOnView(lx::data::TDataModule2& data, const QString& folder,
                    const std::function<void(int done, int total)>& progress = {});

}  // namespace lx::recording
