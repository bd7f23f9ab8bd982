#pragma once
// The slide-show hand-off: the previews of the photos that the photo table currently shows are
// copied, in the table's order, into the folder Tmp of the data directory, and the slide-show
// program Slidora is started beside this program's executable with that folder and the launch
// token as its two arguments. The catalogue does not wait for it.

#include <QString>
#include <QStringList>

namespace lx::data {
class TDataModule2;
}

namespace lx::app {

// The launch token as the slide-show program expects it.
QString LaunchToken();

// DataDir/Tmp.
QString slideShowFolder(const QString& dataDir);
// The slide-show program in `programDir` (the folder of this program's executable).
QString slideShowProgram(const QString& programDir);

// LaunchSlideShow: the album and photo guards; the folder is made when missing ("TMP könyvtár nem
// hozható létre !!!" when it cannot be), emptied of its files (sub-folders stay), filled with the
// previews in the photo table's order and through its filter (missing previews are passed over),
// and the program is started through lx::shell::startProgram (an error message when it cannot be).
// Returns the names of the files copied, in order.
QStringList LaunchSlideShow(lx::data::TDataModule2& data, const QString& programDir);

}  // namespace lx::app
