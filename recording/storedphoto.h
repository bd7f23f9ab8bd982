#pragma once
// The stored-photo viewer: TForm123 shows the preview of the current photo of the album at its own
// size, centred on black.

#include <QString>

namespace lx::data {
class TDataModule2;
}

namespace lx::recording {

// ShowStoredPhoto: when the preview of the current photo exists, it is loaded into TForm123 and the
// viewer is shown modally; otherwise `missingMessage` is shown (caption "Hiba trörtént:") and the
// viewer is not. True when the viewer was shown.
bool ShowStoredPhoto(lx::data::TDataModule2& data, const QString& missingMessage);

}  // namespace lx::recording
