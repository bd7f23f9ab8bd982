#pragma once

// The window side of photo loading: the file dialog and the state a recording window keeps.

#include "photos/picture/photoloader.h"

#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;
class QWidget;

namespace lx::picture {

// Loading state of a recording window.
struct PhotoLoadState {
    QString ChosenPath;   // full path of the chosen file
    QString ChosenName;   // its name without the folder
    QString SidecarName;  // ChosenName + ".thm", set before a RAW decoding
    QString PhotoMake;    // camera maker and model reported by the RAW decoder
    QString PhotoModel;
    PhotoPictures pictures;  // Image1, Image3, Image4
};

// The dialog's filter list, in Qt's form, "Minden fájl (*.*)" first.
QStringList photoFileFilters();

// The recording window's file dialog "Fotó beolvasása:", opening in `folder` (the data directory)
// the first time and afterwards where the user last chose a file.
QFileDialog* createPhotoOpenDialog(QWidget* parent, const QString& folder);

enum class LoadPhotoOutcome {
    Cancelled,  // the dialog was cancelled: nothing changed
    Chosen,     // a file was chosen and read; the pictures hold what it gave (maybe nothing)
    Failed,     // a file was chosen but its reader failed; the error was shown, the run ends here
};

// Shows the dialog (through lx::ModalRunner). Cancelled: nothing changes.
// Otherwise the three pictures are emptied at once, the file is read by its kind with the
// hourglass pointer shown, RAW warnings appear under "Figyelem:" and a reader's error under
// "Hiba történt:"; the pictures hold what the file gave (nothing on failure). onRawFacts receives
// the RAW shooting facts after PhotoMake and PhotoModel are set. acceptPath, when set, is asked about
// the chosen path before the file is read; when it refuses (and has said why), the pictures are
// empty and the outcome is Failed. The process's current folder is never changed.
LoadPhotoOutcome LoadPhotoFile(QFileDialog& OpenDialog1, PhotoLoader& loader, PhotoLoadState& state,
                               const std::function<void(const RawShootingFacts&)>& onRawFacts = {},
                               const std::function<bool(const QString& path)>& acceptPath = {});

}  // namespace lx::picture
