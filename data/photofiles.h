#pragma once
// Whole-album photo operations shared by the main menu and the photo windows: deleting a photo's
// two picture files and clearing the photo table's filter.

#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>

#include "platform/dataset/table.h"

namespace lx {
class DataSource;
}

namespace lx::data {

class TDataModule2;

// Whether `photoId` can name a photo's picture files: exactly seven digits (blanks around ignored).
bool isPhotoFileId(const QString& photoId);

// DeletePhotoFiles: deletes the preview and then the thumbnail of photo `photoId` from the folder
// of album `albumId` under `dataDir`. A file that cannot be deleted (missing, read-only) is
// reported ("Az alábbi fájl nem törölhető: <path> !!!", caption "Hiba történt:") and the other one
// is still tried. Files are named only from a seven-digit photo identifier inside the folder of a
// four-digit album identifier; any other identifier deletes nothing and reports nothing. Returns
// how many files were deleted.
int DeletePhotoFiles(const QString& dataDir, const QString& albumId, const QString& photoId);
// The same for the current album of the data module's state.
int DeletePhotoFiles(TDataModule2& data, const QString& photoId);

// A run of writes over the photo table. While it lives, the controls bound to the photo table and
// to its detail tables are not told of each move, the photo windows load no thumbnail, and the
// detail tables do not follow the photo table's cursor; when it ends the detail tables follow the
// current photo again and the views are refreshed once.
class PhotoTableBatch {
public:
    explicit PhotoTableBatch(TDataModule2& data);
    ~PhotoTableBatch();
    PhotoTableBatch(const PhotoTableBatch&) = delete;
    PhotoTableBatch& operator=(const PhotoTableBatch&) = delete;

private:
    TDataModule2& data_;
    QList<QPair<lx::Table*, lx::DataSource*>> unlinked_;
    QList<lx::Table*> quiet_;
};

// The mark field of the detail-data photo filter, and the filter on the marked photos.
inline const QString kPhotoMarkField = QStringLiteral("SZTMP");
inline const QString kPhotoMarkFilter = kPhotoMarkField + QStringLiteral(" = 'X'");

// Every photo of the bound album (whatever filter is set) with its title and SZTMP mark, in record
// order, read from the photo table's file.
struct PhotoMark {
    lx::Bookmark record = 0;
    QString title;
    QString mark;
};
QVector<PhotoMark> photoMarks(TDataModule2& data);
// Writes `mark` into the SZTMP of the photos of `records` that are still there, under one write lock
// of the photo table and without moving to each; returns how many marks changed.
qint64 writePhotoMarks(TDataModule2& data, const QVector<lx::Bookmark>& records, const QString& mark);

// The clearing itself, without a check or a message: every SZTMP mark of the album's photos is
// blanked (also of the photos a filter hid), the photo table's filter text and switch are cleared,
// OtherFilterOn becomes 0, and the table is left at its last photo. Under the filter on the marks
// only the photos it shows are touched; under any other filter every photo is read.
void RemovePhotoFilter(TDataModule2& data);

// Clears the photo table's filter, whichever filter window set it: without a filter it says
// "Nincs beállított szűrési feltétel !!!"; otherwise RemovePhotoFilter runs under the hourglass,
// then `whileBusy` (the caller's own refresh), and "Beállított szűrési feltétel törölve !!!" is
// shown. Returns true when a filter was cleared.
bool ClearPhotoFilter(TDataModule2& data, const std::function<void()>& whileBusy = {});

}  // namespace lx::data
