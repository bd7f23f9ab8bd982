#include "platform/shell/launch.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace lx::shell {

namespace {
StartHandler& startHandler() {
    static StartHandler h;
    return h;
}
OpenHandler& openHandler() {
    static OpenHandler h;
    return h;
}

// Starts `program` as a child of this program, with its output on ours and nothing on its input; null
// when it could not be started. Nobody waits for it: the process object goes when the child ends, and Qt reaps the child
// then. (A program started detached would be handed to whoever takes in orphans, which may be this
// program itself, the first process of a container, that would then never reap it.) A child that
// outlives this program runs on.
QProcess* startChild(const QString& program, const QStringList& args, const QString& workDir = {}) {
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    if (!workDir.isEmpty()) process->setWorkingDirectory(workDir);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start(program, args);
    if (!process->waitForStarted(-1)) {
        delete process;
        return nullptr;
    }
    process->closeWriteChannel();
    return process;
}

bool fail(const OpenFailed& failed) {
    if (failed) failed();
    return false;
}

// xdg-open's exit status when the program it started ended with an error (closed abnormally, say):
// the target was handed to a program, which may well have shown it. Its other error statuses say
// that no program could be started for the target (none for the type, the file unreadable).
constexpr int kStartedProgramFailed = 4;

// Hands `target` (a path or an address) to the desktop's launcher, xdg-open from the search path. It
// runs as a child whose exit status tells whether a program could be started for the target; nobody
// waits for it, and it outlives the program (it may run as long as the program it opened). Without
// xdg-open, Qt's own search for a launcher or browser takes over; it can only tell a failure at once.
bool launch(const QString& target, const QUrl& url, const OpenFailed& failed) {
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (launcher.isEmpty()) return QDesktopServices::openUrl(url) || fail(failed);
    QProcess* process = startChild(launcher, {target});
    if (!process) return fail(failed);
    QObject::connect(process, &QProcess::finished, process, [failed](int code, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && code != 0 && code != kStartedProgramFailed && failed) failed();
    });
    return true;
}

bool handled(const QString& target, const OpenFailed& failed) { return openHandler()(target) || fail(failed); }
}  // namespace

bool startProgram(const QString& program, const QStringList& args, const QString& workDir) {
    if (startHandler()) return startHandler()(program, args, workDir);
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) return false;
    return startChild(program, args, workDir) != nullptr;
}

bool openDocument(const QString& path, const OpenFailed& failed) {
    if (openHandler()) return handled(path, failed);
    const QFileInfo info(path);
    if (!info.isFile()) return fail(failed);
    return launch(info.absoluteFilePath(), QUrl::fromLocalFile(info.absoluteFilePath()), failed);
}

bool openAddress(const QString& address, const OpenFailed& failed) {
    if (openHandler()) return handled(address, failed);
    const QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid()) return fail(failed);
    return launch(QString::fromLatin1(url.toEncoded()), url, failed);
}

StartHandler setStartHandler(StartHandler h) { return std::exchange(startHandler(), std::move(h)); }
OpenHandler setOpenHandler(OpenHandler h) { return std::exchange(openHandler(), std::move(h)); }

}  // namespace lx::shell
