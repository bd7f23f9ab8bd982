#include "photos/picture/loadphotofile.h"

#include "common/ui/filedialog.h"
#include "common/ui/modal.h"
#include "common/ui/msgbox.h"
#include "common/ui/waitcursor.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>

namespace lx::picture {
namespace {

// The file-type choices as description|pattern pairs, turned into the file dialog's filters. The
// JPEG and TIFF choices list every extension that is read as JPEG or TIFF (photoKindOf).
const char* const kFilterText =
    "Minden fájl (*.*)|*.*|JPEG fájlok (*.jpg)|*.jpg;*.jpeg;*.jpe|Bitmap fájlok (*.bmp)|*.bmp|Tagged Image fájlok "
    "(*.tif)|*.tif;*.tiff|Canon RAW fájlok|*.crw; *.cr2|FUJI RAW fájlok|*.raf|Hasselblad RAW fájlok|*.3fr|Kodak RAW "
    "fájlok|*.dcr; *.kdc|LEICA RAW fájlok|*.raw|Mamiya RAW fájlok|*.mef|Minolta RAW fájlok|*.mrw|Nikon RAW "
    "fájlok|*.nef|Olympus RAW fájlok|*.orf|Panasonic RAW fájlok|*.raw|Pentax RAW fájlok|*.raw|Polaroid RAW "
    "fájlok|*.x3f|Sigma RAW fájlok|*.x3f|Sony RAW fájlok|*arw";

}  // namespace

QStringList photoFileFilters() {
    const QStringList parts = QString::fromUtf8(kFilterText).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';');
        for (QString& p : patterns) p = p.trimmed();
        QString description = parts[i];
        // A description that already shows its pattern in brackets keeps it; Qt reads the patterns
        // from the last bracket pair, so those are always the real ones.
        if (description.endsWith(u')')) description = description.left(description.lastIndexOf(u'(')).trimmed();
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(u' '));
    }
    return filters;
}

QFileDialog* createPhotoOpenDialog(QWidget* parent, const QString& folder) {
    QFileDialog* dialog = lx::makeFileDialog(parent, QStringLiteral("Fotó beolvasása:"), folder);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(photoFileFilters());
    dialog->selectNameFilter(dialog->nameFilters().value(0));
    return dialog;
}

LoadPhotoOutcome LoadPhotoFile(QFileDialog& OpenDialog1, PhotoLoader& loader, PhotoLoadState& state,
                               const std::function<void(const RawShootingFacts&)>& onRawFacts,
                               const std::function<bool(const QString& path)>& acceptPath) {
    if (lx::ModalRunner::exec(&OpenDialog1) != QDialog::Accepted) return LoadPhotoOutcome::Cancelled;
    const QStringList chosen = OpenDialog1.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) return LoadPhotoOutcome::Cancelled;
    const QString path = QFileInfo(chosen.first()).absoluteFilePath();

    // Nothing of an earlier choice may be stored with this one.
    state.pictures.clear();
    state.ChosenName = QFileInfo(path).fileName();
    state.ChosenPath = path;
    if (acceptPath && !acceptPath(path)) return LoadPhotoOutcome::Failed;

    PhotoLoadResult result;
    {
        lx::WaitCursor wait;
        result = loader.load(path, [&](const RawShootingFacts& facts) {
            state.PhotoMake = facts.make;
            state.PhotoModel = facts.model;
            state.SidecarName = state.ChosenName + QStringLiteral(".thm");
            if (onRawFacts) onRawFacts(facts);
        });
    }
    state.pictures = result.pictures;
    for (RawMessage m : result.messages) lx::msg::warning(rawMessageText(m));
    if (!result.error.isEmpty()) {
        lx::msg::error(result.error);
        return LoadPhotoOutcome::Failed;
    }
    return LoadPhotoOutcome::Chosen;
}

}  // namespace lx::picture
