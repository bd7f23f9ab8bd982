/*
 * Changes a photo together with the rows that belong to it: its title, its deletion and its source
 * folder. Retitling and deletion first write a journal with the record numbers and old values,
 * then change the tables, and remove the journal as the last step. A failed retitle is taken back
 * from the journal through undo(). The folder functions write only the photo table and use no
 * journal; one leaves the current record in edit state, the other posts every record of the view
 * it reaches.
 */
#include "recording/photochange.h"

#include "common/cp1250.h"
#include "common/ui/msgbox.h"
#include "common/ui/waitcursor.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "data/photofiles.h"
#include "data/photojournal.h"
#include "photos/picture/diskinfo.h"
#include "platform/dataset/table.h"

#include <QVector>

namespace lx::recording {

namespace {

const QString kCim = QStringLiteral("CIM");

// The record numbers of the rows each album table shows for the current photo (photo table first).
QList<QList<qint64>> photoRows(lx::data::TDataModule2& data) {
    QList<QList<qint64>> rows;
    const QList<lx::Table*> set = data.albumTableSet();
    for (int i = 0; i < set.size(); ++i) {
        lx::Table& t = *set[i];
        QList<qint64> recs;
        // The first table is the photo table, whose view holds other photos too, so only its
        // current record is taken. The others are walked through in full.
        if (i == 0) {
            recs << qint64(t.bookmark());
        } else {
            // The walk moves the cursor, so its place is kept and restored; 0 stands for an empty
            // table with no place to return to.
            const lx::Bookmark at = t.isEmpty() ? 0 : t.bookmark();
            t.disableControls();
            for (t.first(); !t.eof(); t.next()) recs << qint64(t.bookmark());
            if (at != 0) t.gotoBookmark(at);
            t.enableControls();
        }
        rows << recs;
    }
    return rows;
}

// Gives the position of a table in journal.records, which photoRows fills in the order of
// albumTableSet. The table must belong to that set, or the result is -1 and no valid index.
int tableIndex(lx::data::TDataModule2& data, const QString& component) {
    return int(data.albumTableSet().indexOf(data.table(component)));
}

}  // namespace

// The photo table is left out on purpose: the callers write it themselves after these tables.
const QStringList& photoDetailTables() {
    static const QStringList names{lx::names::tbl_Foto_kateg,     lx::names::tbl_Foto_kszo,
                                   lx::names::tbl_Foto_hvilleszk, lx::names::tbl_Foto_szuro,
                                   lx::names::tbl_Foto_hatter,    lx::names::tbl_Foto_eexifiptc,
                                   lx::names::tbl_Foto_szerkmuv,  lx::names::tbl_Foto_modell};
    return names;
}

PhotoChange::PhotoChange(lx::data::TDataModule2& data) : data_(data) {}

// Retitles the detail rows only and leaves the change pending. The caller then writes the photo
// row and must end with finished() or failed(). If a row fails here, the change is undone before
// the exception goes on.
void PhotoChange::renameDetails(const QString& newTitle) {
    lx::Table& foto = *data_.tbl_Foto;
    const QString dataDir = data_.state().DataDir;
    const QString albumId = data_.state().CurrentAlbumId;
    lx::data::PhotoChangeJournal journal;
    journal.kind = lx::data::PhotoChangeJournal::Kind::Retitle;
    journal.photoId = foto.fieldByName(QStringLiteral("FOTOAZ")).asString();
    journal.oldTitle = foto.fieldByName(kCim).asString();
    journal.newTitle = newTitle;
    journal.records = photoRows(data_);
    lx::data::writePhotoChangeJournal(dataDir, albumId, journal);
    // Set only once the journal is written: if that write throws, no row has changed and there is
    // nothing to undo.
    pending_ = true;
    int written = 0;
    try {
        for (const QString& name : photoDetailTables()) {
            lx::Table& t = *data_.table(name);
            // The rows taken before the first write: each renamed row leaves the photo's view.
            for (qint64 rec : journal.records[tableIndex(data_, name)]) {
                // A record that can no longer be reached is passed over and not counted in
                // written.
                if (!t.gotoBookmark(lx::Bookmark(rec))) continue;
                t.edit();
                t.fieldByName(kCim).setAsString(newTitle);
                if (!t.post()) throw lx::dbase::DbError(name, QStringLiteral("A fotó címadata nem módosítható !!!"));
                ++written;
                if (faultHook) faultHook(written);
            }
        }
    } catch (...) {
        undo();
        throw;
    }
}

// Removing the journal makes the retitle final, so this must come after the photo row has been
// posted.
void PhotoChange::finished() {
    if (!pending_) return;
    lx::data::removePhotoChangeJournal(data_.state().DataDir, data_.state().CurrentAlbumId);
    pending_ = false;
}

// Does nothing when no change is pending, for example after renameDetails has already undone its
// own.
void PhotoChange::failed() {
    if (pending_) undo();
}

void PhotoChange::undo() {
    lx::Table& foto = *data_.tbl_Foto;
    const lx::Bookmark at = foto.active() && !foto.isEmpty() ? foto.bookmark() : 0;
    // Open edits are dropped before the journal is settled, so that none is posted over the
    // restored rows. Each table has its own try, so a failure in one does not keep the others from
    // being handled.
    for (lx::Table* t : data_.albumTableSet()) try {
            if (t->active() && t->editing()) t->cancel();
        } catch (...) {}
    const QString dataDir = data_.state().DataDir;
    const QString albumId = data_.state().CurrentAlbumId;
    // Settling gets the directory, the album and the journal but no open table, which is why the
    // tables are refreshed afterwards.
    if (const auto journal = lx::data::readPhotoChangeJournal(dataDir, albumId))
        lx::data::settlePhotoChangeJournal(dataDir, albumId, *journal);
    pending_ = false;
    for (lx::Table* t : data_.albumTableSet()) try {
            if (t->active()) t->refresh();
        } catch (...) {}
    try {
        if (at != 0) foto.gotoBookmark(at);
    } catch (...) {}
}

// Returns false when the photo row is refused by post() and throws on other errors; in both cases
// the detail rows are taken back first.
bool PhotoChange::retitle(const QString& newTitle) {
    lx::WaitCursor busy;
    // Stands outside the try because renameDetails undoes its own failure.
    renameDetails(newTitle);
    lx::Table& foto = *data_.tbl_Foto;
    try {
        foto.edit();
        foto.fieldByName(kCim).setAsString(newTitle);
        if (!foto.post()) {
            failed();
            return false;
        }
    } catch (...) {
        failed();
        throw;
    }
    finished();
    return true;
}

// Returns false with nothing written when there is no current photo or its identifier is not a
// valid one. The order is journal, picture files, detail rows, photo row, album count, journal
// removal. An exception after the journal is written leaves it on disk, since only the last step
// removes it; pending_ is not set, so failed() does not act on a deletion.
bool PhotoChange::deleteCurrentPhoto() {
    lx::Table& foto = *data_.tbl_Foto;
    if (!foto.active() || foto.isEmpty()) return false;
    const QString photoId = foto.fieldByName(QStringLiteral("FOTOAZ")).asString().trimmed();
    if (!lx::data::isPhotoFileId(photoId)) return false;
    const QString dataDir = data_.state().DataDir;
    const QString albumId = data_.state().CurrentAlbumId;

    lx::data::PhotoChangeJournal journal;
    journal.kind = lx::data::PhotoChangeJournal::Kind::Delete;
    journal.photoId = photoId;
    journal.oldTitle = foto.fieldByName(kCim).asString();
    journal.records = photoRows(data_);

    // The album row, looked up before anything is written so that the journal can settle its count.
    lx::Table& album = *data_.tbl_Album;
    const QString oldIndex = album.indexName();
    bool found = false;
    try {
        album.setIndexName(QStringLiteral("AZONOSITO"));
        found = album.findKey(albumId);
    } catch (const lx::dbase::DbError&) {
        lx::MessageService::show(lx::MsgKind::Error, QStringLiteral("Album adatok keresése:"),
                                 QStringLiteral("Hiba történt !!!"), lx::MsgButtons::Ok);
        found = false;
    }
    // The album table is shared, so its former index is put back whether or not the key was found.
    album.setIndexName(oldIndex);
    const lx::Bookmark albumRecord = found ? album.bookmark() : 0;
    if (found) {
        const lx::Field count = album.fieldByName(QStringLiteral("FOTOKSZ"));
        // Both counts go into the journal before any write: for an album of 25 photos it holds 25
        // and 24.
        journal.oldPhotoCount = count.asInteger();
        journal.newPhotoCount = count.asInteger() - 1;
    }

    lx::data::writePhotoChangeJournal(dataDir, albumId, journal);
    lx::data::DeletePhotoFiles(dataDir, albumId, photoId);
    lx::WaitCursor busy;
    int written = 0;
    for (const QString& name : photoDetailTables()) {
        lx::Table& t = *data_.table(name);
        for (qint64 rec : journal.records[tableIndex(data_, name)]) {
            if (!t.gotoBookmark(lx::Bookmark(rec))) continue;
            t.deleteRecord();
            ++written;
            if (faultHook) faultHook(written);
        }
    }
    // The detail tables follow the current photo, so its own row goes only after theirs.
    foto.deleteRecord();
    if (found && album.gotoBookmark(albumRecord)) {
        album.edit();
        // Takes the number from the journal instead of counting down again, so the table and the
        // journal cannot differ.
        album.fieldByName(QStringLiteral("FOTOKSZ")).setAsInteger(*journal.newPhotoCount);
        album.post();
    }
    lx::data::removePhotoChangeJournal(dataDir, albumId);
    // A missing album row does not stop the deletion: the photo is gone, the count is left alone
    // and the user is told at the end.
    if (!found)
        lx::MessageService::show(lx::MsgKind::Warning, QStringLiteral("Figyelem"),
                                 QStringLiteral("Nem találhatók az album adatai !!!"), lx::MsgButtons::Ok);
    return true;
}

FolderDrive folderDrive(const QString& folder) {
    lx::picture::TDiskInfo disk;
    disk.setDrive(folder);
    return {disk.VolumeName(), disk.DriveType()};
}

namespace {
// The folder and the volume name, names of the file system, enter with their control characters
// replaced.
void writeFolder(lx::Table& foto, const QString& folder, const FolderDrive& drive) {
    // The volume name and drive type are assigned only when they differ from the stored ones; the
    // folder is assigned each time. The caller must have the record in edit state.
    lx::Field name = foto.fieldByName(QStringLiteral("EFDNEV"));
    const QString volume = lx::enteredText(drive.volumeName);
    if (name.asString() != volume) name.setAsString(volume);
    lx::Field type = foto.fieldByName(QStringLiteral("EFDT"));
    if (type.asString() != drive.driveType) type.setAsString(drive.driveType);
    foto.fieldByName(QStringLiteral("EFHELY")).setAsString(lx::enteredText(folder));
}
}  // namespace

// Does not post: the record stays in edit state for the caller. An edit already under way is
// continued, so its other changed fields are kept.
void setPhotoFolder(lx::data::TDataModule2& data, const QString& folder) {
    lx::Table& foto = *data.tbl_Foto;
    const FolderDrive drive = folderDrive(folder);
    if (!foto.editing()) foto.edit();
    writeFolder(foto, folder, drive);
}

int setFolderOnView(lx::data::TDataModule2& data, const QString& folder,
                    const std::function<void(int done, int total)>& progress) {
    lx::Table& foto = *data.tbl_Foto;
    QVector<lx::Bookmark> records;
    // The detail tables follow the photo again once, at the end, not at every record of the run.
    struct Unlink {
        lx::data::TDataModule2& data;
        QList<lx::Table*> details;
        explicit Unlink(lx::data::TDataModule2& d) : data(d) {
            for (lx::Table* t : data.albumTableSet())
                if (t->masterSource() == data.dsr_Foto) {
                    details << t;
                    t->setMasterSource(nullptr);
                }
        }
        // Runs on an exception too, so the detail tables are linked again on either way out.
        // Errors are swallowed because one leaving a destructor would end the program.
        ~Unlink() {
            for (lx::Table* t : details) try {
                    t->setMasterSource(data.dsr_Foto);
                } catch (...) {}
        }
    } unlink(data);
    foto.disableControls();
    struct Enable {
        lx::Table& t;
        // Declared after unlink and so destroyed before it: the controls are enabled first, then
        // the detail tables are linked again.
        ~Enable() { t.enableControls(); }
    } enable{foto};
    // The bookmarks are gathered before the first write, because a changed folder can take a
    // record out of a filtered view and shift the ones behind it.
    for (foto.first(); !foto.eof(); foto.next()) records << foto.bookmark();
    // The drive is the same for the whole run, so it is asked once and not per record.
    const FolderDrive drive = folderDrive(folder);
    // A record not reached yet still holds its old values, so it is still in the view.
    int done = 0;
    try {
        for (int i = 0; i < records.size(); ++i) {
            // The cursor usually stands on the record already (the one after the record posted
            // last, or the one that took its place in the view); only otherwise is it sought.
            if ((foto.eof() || foto.bookmark() != records[i]) && !foto.gotoBookmark(records[i])) continue;
            foto.edit();
            writeFolder(foto, folder, drive);
            foto.post();
            ++done;
            if (progress) progress(done, int(records.size()));
            // A record that stays in the view leaves the cursor on itself: step on.
            if (!foto.eof() && foto.bookmark() == records[i]) foto.next();
        }
    } catch (...) {
        // Only the record being edited is given up; those posted before it keep the new folder.
        if (foto.editing()) foto.cancel();
        throw;
    }
    foto.first();
    return done;
}

}  // namespace lx::recording
