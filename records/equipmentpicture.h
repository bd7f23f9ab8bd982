#pragma once
// The picture of an equipment record from a file (LoadEquipmentPicture): a file dialog for JPEG,
// bitmap and TIFF files, the file read by its extension and reduced to at most 169 pixels a side.

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

class QFileDialog;
class QWidget;

namespace lx::records {

// The dialog's filters in Qt's form; every pattern matches lower- and upper-case extensions.
QStringList equipmentPictureFilters();

// The dialog "Fotó beolvasása:" for one existing file, opening in `folder` (the data directory) the
// first time and afterwards where the user last chose a file.
QFileDialog* createEquipmentPictureDialog(QWidget* parent, const QString& folder);

// Reads a picture file by its upper-cased extension: ".BMP" through Qt, ".JPG"/".JPEG" with the
// JPEG codec, ".TIF" with ReadTiffIntoBitmap; then MakeThumbnail(…, 169). Another extension gives
// nullopt (nothing to change). A TIFF file that cannot be read gives an empty picture; a bitmap or
// JPEG file that cannot be read raises lx::picture::PictureError with its message.
std::optional<QImage> readEquipmentPicture(const QString& path);

// Shows the dialog (through the modal runner) with its file name emptied, then reads the chosen
// file as above. nullopt: no file chosen or an extension not read; the caller changes nothing.
std::optional<QImage> LoadEquipmentPicture(QFileDialog& dialog);

}  // namespace lx::records
