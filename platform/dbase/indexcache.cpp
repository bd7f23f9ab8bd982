#include "platform/dbase/indexcache.h"

#include "platform/dbase/dberror.h"
#include "platform/dbase/tableimpl.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace lx::dbase {

namespace detail {

namespace {

constexpr char kSuffix[] = ".MDX";

// A cached index file's name: a hash of its table's path, and the suffix.
bool isCachedName(const QString& name) { return name.size() == 32 + 4 && name.endsWith(QLatin1String(kSuffix)); }

}  // namespace

QString cachedIndexPath(const QString& dbfPath) {
    // A program without a name (no application object) would have the user's cache folder itself.
    if (QCoreApplication::applicationName().isEmpty()) return {};
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty()) return {};
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(QFileInfo(dbfPath).absoluteFilePath()), QCryptographicHash::Sha256)
            .toHex()
            .left(32);
    return cache + QStringLiteral("/index/") + QString::fromLatin1(hash) + QLatin1String(kSuffix);
}

bool writeCachedIndexFile(const QString& path, const std::function<void(int fd)>& write) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) return false;
    // Each writer has a scratch file of its own: two programs may keep the same table's file at once.
    QByteArray scratch =
        QFile::encodeName(folder + u'/' + u'.' + QFileInfo(path).fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(scratch.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool written = false;
    try {
        write(fd);
        written = true;
    } catch (const DbError&) {}
    if (::close(fd) != 0) written = false;
    if (!written || ::rename(scratch.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(scratch.constData());
        return false;
    }
    pruneIndexCache(folder, kIndexCacheBytes, path);
    return true;
}

void pruneIndexCache(const QString& folder, uint64_t limit, const QString& keep) {
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
    uint64_t total = uint64_t(std::max<qint64>(0, QFileInfo(keep).size()));
    // Newest first: what passes the limit is what was written longest ago.
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Time);
    for (const QFileInfo& f : files) {
        const QString name = f.fileName();
        if (name.startsWith(u'.') && isCachedName(name.mid(1, 36))) {
            if (f.lastModified() < dayAgo) QFile::remove(f.absoluteFilePath());
            continue;
        }
        if (!isCachedName(name) || f.absoluteFilePath() == QFileInfo(keep).absoluteFilePath()) continue;
        total += uint64_t(f.size());
        if (total > limit) {
            QFile::remove(f.absoluteFilePath());
            total -= uint64_t(f.size());
        }
    }
}

}  // namespace detail

// ---- the index file kept in the cache ------------------------------------------------------------

// Takes the tags from the index file kept for this table in the cache where it is current, by the
// rules the table's own index file is read by (loadTags). Without one to read: `loaded` as it is.
std::vector<bool> Table::Impl::loadCachedTags(std::vector<bool> loaded) {
    const QString path = cachedIndexPath(file.path());
    IndexFile cached;
    if (path.isEmpty() || !readIndexHeader(path, cached)) return loaded;
    return loadTags(cached);
}

// Keeps the index file of the tags, brought up to date first, in the cache, written as the
// table's own is (writeIndexFile) but for its place. A failure leaves the cache as it was.
void Table::Impl::keepIndexInCache() {
    if (tags.empty()) return;
    const QString path = cachedIndexPath(file.path());
    if (path.isEmpty()) return;
    try {
        // Tags that missed another program's write are brought up to date from the records first,
        // without a lock held for that pass; then, under the read lock, with what moved meanwhile, so
        // that no opener writes between the records the tags hold and the stamps.
        syncFile(true);
        const ReadLock lock(file);
        syncFile(true);
        const std::vector<MdxTagSource> sources = tagSources();
        const MdxStamp stamp = stampNow();
        // Written for the table file only as the tags followed it: one another program wrote since is
        // left to the next open.
        if (!followed.known || !(stamp.file == followed.file)) return;
        if (!writeCachedIndexFile(path, [&](int fd) {
                writeMdx(fd, file.tableName(), sources, stamp, hungarianCollation().version());
                settleMdx(fd, stamp);
            }))
            return;
        tagAdded = false;
        mdxDirty = false;
    } catch (const DbError&) {}
}

}  // namespace lx::dbase
