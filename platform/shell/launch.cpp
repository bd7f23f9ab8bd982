#include "platform/shell/launch.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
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
}  // namespace

bool startProgram(const QString& program, const QStringList& args, const QString& workDir) {
    if (startHandler()) return startHandler()(program, args, workDir);
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) return false;
    return QProcess::startDetached(program, args, workDir);
}

bool openDocument(const QString& path) {
    if (openHandler()) return openHandler()(path);
    if (!QFileInfo(path).isFile()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool openAddress(const QString& address) {
    if (openHandler()) return openHandler()(address);
    const QUrl url = QUrl::fromUserInput(address);
    return url.isValid() && QDesktopServices::openUrl(url);
}

StartHandler setStartHandler(StartHandler h) { return std::exchange(startHandler(), std::move(h)); }
OpenHandler setOpenHandler(OpenHandler h) { return std::exchange(openHandler(), std::move(h)); }

}  // namespace lx::shell
