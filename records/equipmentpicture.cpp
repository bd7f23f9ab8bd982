/*
 * Lets the user choose a picture file for an equipment record and turns it into a small image.
 * LoadEquipmentPicture() runs a dialog made beforehand by createEquipmentPictureDialog() and
 * passes the chosen path to readEquipmentPicture(), which selects a reader by extension and
 * shrinks the result. An empty optional means "leave the picture alone", while an unreadable
 * bitmap or JPEG leaves as an exception.
 */
#include "records/equipmentpicture.h"

#include <QFileDialog>
#include <QFileInfo>

#include "common/ui/filedialog.h"
#include "common/ui/modal.h"
#include "photos/picture/thumbnail.h"
#include "photos/picture/tiffread.h"
#include "platform/jpeg/jpeg.h"

namespace lx::records {

namespace {
// Gives the lower-case patterns first, then the upper-case ones: {"jpg"} becomes "*.jpg *.JPG".
QString patterns(std::initializer_list<const char*> extensions) {
    QStringList p;
    for (const char* e : extensions) p << QStringLiteral("*.%1").arg(QLatin1String(e));
    for (const char* e : extensions) p << QStringLiteral("*.%1").arg(QString::fromLatin1(e).toUpper());
    return p.join(u' ');
}
}  // namespace

// A new extension here also needs a branch in readEquipmentPicture(), or the chosen file is
// ignored.
QStringList equipmentPictureFilters() {
    return {QStringLiteral("Minden kép (%1)").arg(patterns({"jpg", "jpeg", "bmp", "tif"})),
            QStringLiteral("JPEG kép (%1)").arg(patterns({"jpg"})),
            QStringLiteral("JPEG kép (%1)").arg(patterns({"jpeg"})),
            QStringLiteral("Bitmap kép (%1)").arg(patterns({"bmp"})),
            QStringLiteral("Tagged Image kép (%1)").arg(patterns({"tif"}))};
}

QFileDialog* createEquipmentPictureDialog(QWidget* parent, const QString& folder) {
    QFileDialog* dialog = lx::makeFileDialog(parent, QStringLiteral("Fotó beolvasása:"), folder);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(equipmentPictureFilters());
    dialog->selectNameFilter(dialog->nameFilters().value(0));
    return dialog;
}

std::optional<QImage> readEquipmentPicture(const QString& path) {
    // The text after the last dot counts: "a.old.jpg" gives ".JPG", and a name without a suffix
    // gives just ".".
    const QString ext = QLatin1Char('.') + QFileInfo(path).suffix().toUpper();
    QImage picture;
    if (ext == QLatin1String(".BMP")) {
        picture = QImage(path, "BMP");
        if (picture.isNull()) throw lx::picture::PictureError(QStringLiteral("Hibás BMP fájl !!!"));
    } else if (ext == QLatin1String(".JPG") || ext == QLatin1String(".JPEG")) {
        lx::jpeg::DecodeResult r = lx::jpeg::decodeFile(path);
        if (!r.ok()) throw lx::picture::PictureError(r.error.isEmpty() ? lx::jpeg::damagedJpegText() : r.error);
        picture = r.image;
    } else if (ext == QLatin1String(".TIF")) {
        lx::picture::LoadTiffIntoImage(path, picture);
    } else {
        return std::nullopt;
    }
    return lx::picture::MakeThumbnail(picture, lx::picture::kThumbnailLimit);
}

std::optional<QImage> LoadEquipmentPicture(QFileDialog& dialog) {
    dialog.selectFile(QString());
    if (lx::ModalRunner::exec(&dialog) != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    // An empty list, an empty name or a folder counts as no choice, even when the dialog was
    // accepted.
    if (chosen.isEmpty() || chosen.first().isEmpty() || QFileInfo(chosen.first()).isDir()) return std::nullopt;
    return readEquipmentPicture(chosen.first());
}

}  // namespace lx::records
