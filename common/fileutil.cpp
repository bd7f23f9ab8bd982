/*
 * Looks up folder entries by name, listing the whole folder only when the exact spelling is
 * missing, and flushes a file or folder through a descriptor opened just for that call.
 */
#include "common/fileutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace lx {

std::optional<QString> findFileNoCase(const QString& dir, const QString& name) {
    // A name with a slash would be a path rather than an entry of dir, and an empty one would
    // stand for the folder itself.
    if (name.isEmpty() || name.contains(u'/')) return std::nullopt;
    QDir d(dir);
    const QString exact = d.absoluteFilePath(name);
    if (QFileInfo::exists(exact)) return exact;
    const QStringList entries =
        d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return d.absoluteFilePath(e);
    return std::nullopt;
}

QString resolveNoCase(const QString& dir, const QString& name) {
    if (auto p = findFileNoCase(dir, name)) return *p;
    return QDir(dir).absoluteFilePath(name);
}

bool syncPath(const QString& path, bool folder) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace lx
