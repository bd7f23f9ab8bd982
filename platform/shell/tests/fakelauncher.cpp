/*
 * Puts a shell script named xdg-open first on the search path, reads back the targets it logged,
 * and restores the old path at the end.
 */
#include "platform/shell/tests/fakelauncher.h"

#include <QFile>

#include <cstdio>

namespace lx::test {

FakeLauncher::FakeLauncher(int exitCode) : previousPath_(qgetenv("PATH")) {
    setExitCode(exitCode);
    // The old path stays behind the new folder, so other programs are still found.
    qputenv("PATH", QFile::encodeName(dir_.path()) + ':' + previousPath_);
}

FakeLauncher::~FakeLauncher() { qputenv("PATH", previousPath_); }

void FakeLauncher::setExitCode(int exitCode) {
    // Written beside and renamed over, so that a launcher still running keeps reading its own script.
    const QString path = dir_.filePath(QStringLiteral("xdg-open"));
    QFile script(path + QStringLiteral(".new"));
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    // $0 is the script's own path, so the log lands beside it as xdg-open.log; appending keeps
    // earlier targets, also across a change of exit code.
    script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.log\"\nexit " + QByteArray::number(exitCode) + "\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    std::rename(QFile::encodeName(script.fileName()).constData(), QFile::encodeName(path).constData());
}

QStringList FakeLauncher::targets() const {
    QFile log(dir_.filePath(QStringLiteral("xdg-open.log")));
    if (!log.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    lines.removeAll(QString());
    return lines;
}

}  // namespace lx::test
