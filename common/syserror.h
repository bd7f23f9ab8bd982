#pragma once
// Operating-system and file errors as Hungarian texts, so that no English system text reaches a
// user through a message that names the failing file.

#include <QString>

class QFileDevice;

namespace lx {

// The text of an error number (errno): "nincs ilyen fájl vagy könyvtár", "nincs elég hely a
// lemezen", ...; an unlisted number gives "rendszerhiba (n)".
QString systemErrorText(int err);
// The text of the last error of a file (QFile, QSaveFile).
QString fileErrorText(const QFileDevice& file);

}  // namespace lx
