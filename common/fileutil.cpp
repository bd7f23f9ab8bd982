#include "common/fileutil.h"

#include <QDir>
#include <QFileInfo>

namespace lx {

std::optional<QString> findFileNoCase(const QString& dir, const QString& name) {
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

}  // namespace lx
