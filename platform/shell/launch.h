#pragma once

// Starting other programs and opening documents with the desktop's default program. A program is
// started by its path and a list of arguments, never through a shell, so blanks and quotes in the
// arguments reach it unchanged. Tests put handlers in place of the real calls.

#include <QString>
#include <QStringList>

#include <functional>

namespace lx::shell {

// Starts `program` (an absolute path) with `args` without waiting for it, in `workDir` when one is
// given. False when it could not be started (missing, not executable).
bool startProgram(const QString& program, const QStringList& args, const QString& workDir = {});

// What the caller does when a document or address could not be opened. It is called once for each
// failure: at once, when nothing could be asked to open it, or later, when the desktop's launcher
// ends without having started a program for it (none for the type, the file unreadable). A program
// that was started and then failed or was closed abnormally is no failure to open.
using OpenFailed = std::function<void()>;

// Opens a local file with the desktop's default program for its type. False (after `failed`) when
// it failed at once: the file does not exist or no launcher could be started.
bool openDocument(const QString& path, const OpenFailed& failed = {});

// Opens a web or mail address with the desktop's default program; false (after `failed`) when that
// failed at once.
bool openAddress(const QString& address, const OpenFailed& failed = {});

// Handlers that take the place of the real calls (tests); each setter returns the previous handler,
// an empty handler restores the real call. An open handler answering false counts as a failure.
using StartHandler = std::function<bool(const QString& program, const QStringList& args, const QString& workDir)>;
using OpenHandler = std::function<bool(const QString& pathOrAddress)>;
StartHandler setStartHandler(StartHandler h);
OpenHandler setOpenHandler(OpenHandler h);

}  // namespace lx::shell
