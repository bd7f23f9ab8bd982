#pragma once
// Whole-album photo operations shared by the main menu and the photo windows: deleting a photo's
// two picture files and clearing the photo table's filter.

#include <QString>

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

// Clears the photo table's filter, whichever filter window set it: without a filter it says
// "Nincs beállított szűrési feltétel !!!"; otherwise every SZTMP mark of the album's photos is
// blanked (also of the photos the filter hid), the filter text and switch are cleared,
// OtherFilterOn becomes 0 and "Beállított szűrési feltétel törölve !!!" is shown. The table is left
// at its end. Returns true when a filter was cleared.
bool ClearPhotoFilter(TDataModule2& data);

}  // namespace lx::data
