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

// Opens a local file with the desktop's default program for its type. False when the file does not
// exist or no program could be asked to open it.
bool openDocument(const QString& path);

// Opens a web or mail address with the desktop's default program; false when that failed.
bool openAddress(const QString& address);

// Handlers that take the place of the real calls (tests); each setter returns the previous handler,
// an empty handler restores the real call.
using StartHandler = std::function<bool(const QString& program, const QStringList& args, const QString& workDir)>;
using OpenHandler = std::function<bool(const QString& pathOrAddress)>;
StartHandler setStartHandler(StartHandler h);
OpenHandler setOpenHandler(OpenHandler h);

}  // namespace lx::shell
