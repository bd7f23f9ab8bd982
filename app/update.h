#pragma once
// The update launcher and the manual of the "Információ" menu. The launcher writes the update
// information file update.nfo (12 uuencoded lines) into the directory recorded in the configuration
// row "PRDIR", starts the updater Update.exe that stands beside the program's own executable there
// with the file's name, and then ends the catalogue so that the updater can replace its files. The
// manual Leírás.pdf of the data directory is opened with the desktop's viewer.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace lx::data {
class TDataModule2;
}

namespace lx::app {

// One uuencoded line of `plain` (fewer than 64 bytes): the length character, then every three
// bytes as four characters of six bits, 0 written as '`' and v as 32 + v, a last short group
// completed with zero bits. No line end.
QByteArray uuencodeLine(const QByteArray& plain);

// The 12 plain lines of update.nfo, Windows-1250: the key padded to 16 characters, ": ", the value.
QList<QByteArray> updateInfoPlainLines();
// The file's content: the 12 encoded lines, each ended by CR LF.
QByteArray updateInfoFile();

// The updater in the program directory.
QString updaterProgram(const QString& programDir);

// The update launcher: finds "PRDIR" in the configuration table ("Program könyvtár nem állítható
// be !!!" when it is not there), writes update.nfo there, starts the updater of `programDir` (the
// folder of the program's executable) in that folder with the argument "update.nfo" and calls
// `terminate`. When the file cannot be written or the updater cannot be started, that is said and
// the catalogue keeps running. True when the updater started.
bool UpdateLauncher(lx::data::TDataModule2& data, const QString& programDir, const std::function<void()>& terminate);

// The manual, Leírás.pdf in the program directory (the folder of this program's executable; the
// build puts it there).
QString manualFile(const QString& programDir);
// Opens the manual with the desktop's viewer, or says that it cannot: at once when the file is not
// there, later when no viewer opened it. False when it failed at once.
bool OpenManual(const QString& programDir);

}  // namespace lx::app
