#pragma once
// The thumbnail of the current photo in the photo modify and delete windows (TForm55, TForm58).

class QWidget;

namespace lx::data {
class TDataModule2;
}
namespace lx::forms {
struct PhotoThumbnail;
}

namespace lx::recording {

// Shows in `thumbnail` every thumbnail the data module sends for `window` (by its object name): the
// picture with the notice hidden, or no picture with the notice shown. A thumbnail file of the current
// photo that is there but yields no picture is reported as a JPEG error of `window`.
void followCurrentThumbnail(QWidget* window, const lx::forms::PhotoThumbnail& thumbnail, lx::data::TDataModule2& data);

}  // namespace lx::recording
