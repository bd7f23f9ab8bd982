#include "maintenance/restoreswap.h"

#include "common/fileutil.h"
#include "common/ui/msgbox.h"
#include "platform/zip/zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace lx::maintenance {

namespace {

const char* const kJournalName = "visszaallitas.jnl";
// The journal once every file is in: only the folders are left to remove.
const char* const kDoneJournalName = "visszaallitas.jnl.kesz";
const char* const kStagingPrefix = ".visszaallitas-";
const char* const kAsidePrefix = ".regi-";

bool systemRename(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

RenameStep renameStep = &systemRename;

// A descriptor closed with its owner (and with it the lock it holds).
class FileHandle {
public:
    explicit FileHandle(int fd = -1) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Opens a file and takes its lock without waiting; the handle is -1 when the file is missing, and
// *busy is set when another program holds the lock. A file that was removed or replaced while the
// lock was taken (its holder ended its work) counts as missing.
std::unique_ptr<FileHandle> lockWithoutWait(const QString& path, bool* busy) {
    *busy = false;
    auto h = std::make_unique<FileHandle>(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (h->fd() < 0) return h;
    if (::flock(h->fd(), LOCK_EX | LOCK_NB) != 0) {
        *busy = true;
        return std::make_unique<FileHandle>();
    }
    struct stat held {};
    struct stat named {};
    if (::fstat(h->fd(), &held) != 0 || ::stat(QFile::encodeName(path).constData(), &named) != 0
        || held.st_dev != named.st_dev || held.st_ino != named.st_ino)
        return std::make_unique<FileHandle>();
    return h;
}

struct SwapFile {
    QString newName;  // in the staging folder, then in the target
    QString oldName;  // the file it replaces in the target, then in the aside folder ("" when none)
    qint64 size = 0;  // of the new file
};

struct Journal {
    QString target, staging, aside;  // relative to the data directory
    QList<SwapFile> files;
};

QString relativeTo(const QString& dataDir, const QString& path) {
    const QString rel = QDir(dataDir).relativeFilePath(path);
    return rel.isEmpty() ? QStringLiteral(".") : rel;
}

// A folder the journal names, inside the data directory; empty when it would lead elsewhere.
QString folderOf(const QString& dataDir, const QString& rel) {
    if (rel.isEmpty() || QDir::isAbsolutePath(rel)) return {};
    for (const QString& part : rel.split(u'/'))
        if (part == u"..") return {};
    return QDir::cleanPath(dataDir + u'/' + rel);
}

QByteArray journalText(const Journal& j) {
    QJsonArray files;
    for (const SwapFile& f : j.files)
        files.append(QJsonObject{{QStringLiteral("new"), f.newName},
                                 {QStringLiteral("old"), f.oldName},
                                 {QStringLiteral("size"), double(f.size)}});
    return QJsonDocument(QJsonObject{{QStringLiteral("target"), j.target},
                                     {QStringLiteral("staging"), j.staging},
                                     {QStringLiteral("aside"), j.aside},
                                     {QStringLiteral("files"), files}})
        .toJson(QJsonDocument::Compact);
}

std::optional<Journal> parseJournal(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    Journal j;
    j.target = o.value(QStringLiteral("target")).toString();
    j.staging = o.value(QStringLiteral("staging")).toString();
    j.aside = o.value(QStringLiteral("aside")).toString();
    for (const QJsonValue& v : o.value(QStringLiteral("files")).toArray()) {
        const QJsonObject f = v.toObject();
        SwapFile s{f.value(QStringLiteral("new")).toString(), f.value(QStringLiteral("old")).toString(),
                   qint64(f.value(QStringLiteral("size")).toDouble(-1))};
        if (!lx::zip::isBareName(s.newName) || (!s.oldName.isEmpty() && !lx::zip::isBareName(s.oldName)) || s.size < 0)
            return std::nullopt;
        j.files << s;
    }
    return j;
}

// Writes the journal beside, synced, and renames it into place; the returned handle holds its lock
// for as long as the swap runs. Null when it cannot be written.
std::unique_ptr<FileHandle> writeJournal(const QString& dataDir, const Journal& j) {
    const QString path = swapJournalPath(dataDir);
    const QString scratch = path + QStringLiteral(".tmp");
    auto h = std::make_unique<FileHandle>(
        ::open(QFile::encodeName(scratch).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (h->fd() < 0) return nullptr;
    const QByteArray text = journalText(j);
    if (::flock(h->fd(), LOCK_EX | LOCK_NB) != 0
        || ::write(h->fd(), text.constData(), size_t(text.size())) != text.size() || ::fsync(h->fd()) != 0
        || !systemRename(scratch, path) || !lx::syncPath(dataDir, true)) {
        QFile::remove(scratch);
        return nullptr;
    }
    return h;
}

QString doneJournalPath(const QString& dataDir) {
    return QDir(dataDir).filePath(QString::fromLatin1(kDoneJournalName));
}

void removeJournal(const QString& dataDir) {
    QFile::remove(swapJournalPath(dataDir));
    QFile::remove(doneJournalPath(dataDir));
    lx::syncPath(dataDir, true);
}

QString inFolder(const QString& folder, const QString& name) { return folder + u'/' + name; }

bool isFileOfSize(const QString& path, qint64 size) {
    const QFileInfo fi(path);
    return fi.isFile() && fi.size() == size;
}

// The Hungarian words for what a swap replaced: the data files, or the pictures of an album.
QString swapSubject(const QString& dataDir, const QString& target) {
    if (QDir::cleanPath(target) == QDir::cleanPath(dataDir)) return QStringLiteral("az adatállományok");
    return QStringLiteral("a ") + QFileInfo(target).fileName() + QStringLiteral(" album nézőképei");
}

}  // namespace

QString swapStagingTemplate(const QString& to) {
    return QDir(to).filePath(QString::fromLatin1(kStagingPrefix) + QStringLiteral("XXXXXX"));
}

QString swapJournalPath(const QString& dataDir) { return QDir(dataDir).filePath(QString::fromLatin1(kJournalName)); }

RenameStep setSwapRename(RenameStep step) {
    const RenameStep previous = renameStep;
    renameStep = step ? step : &systemRename;
    return previous;
}

bool swapInFiles(const QString& from, const QString& to, const QString& dataDir, QString* failed) {
    QTemporaryDir aside(QDir(to).filePath(QString::fromLatin1(kAsidePrefix) + QStringLiteral("XXXXXX")));
    if (!aside.isValid()) {
        *failed = to;
        return false;
    }
    Journal j{relativeTo(dataDir, to), relativeTo(dataDir, from), relativeTo(dataDir, aside.path()), {}};
    for (const QString& name : QDir(from).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        std::optional<QString> old = lx::findFileNoCase(to, name);
        if (old && !QFileInfo(*old).isFile()) old.reset();  // a folder of that name is no file to replace
        const QString path = inFolder(from, name);
        // The new files reach the disk before the journal that trusts them.
        if (!lx::syncPath(path)) {
            *failed = name;
            return false;
        }
        j.files << SwapFile{name, old ? QFileInfo(*old).fileName() : QString(), QFileInfo(path).size()};
    }
    lx::syncPath(from, true);
    lx::syncPath(to, true);
    const std::unique_ptr<FileHandle> held = writeJournal(dataDir, j);
    if (!held) {
        *failed = QString::fromLatin1(kJournalName);
        return false;
    }

    int done = 0;
    auto rollback = [&]() {
        bool whole = true;
        for (int i = done - 1; i >= 0; --i) {
            const SwapFile& f = j.files[i];
            whole &= renameStep(inFolder(to, f.newName), inFolder(from, f.newName));
            if (!f.oldName.isEmpty()) whole &= renameStep(inFolder(aside.path(), f.oldName), inFolder(to, f.oldName));
        }
        lx::syncPath(to, true);
        // Where a file could not be put back, the journal stays for the next start to settle.
        if (!whole) aside.setAutoRemove(false);
        if (whole) {
            aside.remove();
            removeJournal(dataDir);
        }
    };
    for (const SwapFile& f : std::as_const(j.files)) {
        if (!f.oldName.isEmpty() && !renameStep(inFolder(to, f.oldName), inFolder(aside.path(), f.oldName))) {
            *failed = f.newName;
            rollback();
            return false;
        }
        if (!renameStep(inFolder(from, f.newName), inFolder(to, f.newName))) {
            if (!f.oldName.isEmpty()) renameStep(inFolder(aside.path(), f.oldName), inFolder(to, f.oldName));
            *failed = f.newName;
            rollback();
            return false;
        }
        ++done;
    }
    lx::syncPath(to, true);
    // Every file is in: the journal says so before the folders go, so that a start after a cut
    // while they are removed only ends the removal.
    if (renameStep(swapJournalPath(dataDir), doneJournalPath(dataDir))) lx::syncPath(dataDir, true);
    aside.remove();
    QDir().rmdir(from);
    lx::syncPath(to, true);
    removeJournal(dataDir);
    return true;
}

SwapRecovery recoverInterruptedSwap(const QString& dataDir) {
    const QString path = swapJournalPath(dataDir);
    bool busy = false;
    // A journal cut short before its rename named no move yet.
    if (lockWithoutWait(path + QStringLiteral(".tmp"), &busy)->fd() >= 0) QFile::remove(path + QStringLiteral(".tmp"));
    std::unique_ptr<FileHandle> held = lockWithoutWait(path, &busy);
    if (busy) return SwapRecovery::Busy;
    const bool allIn = held->fd() < 0;
    if (allIn) {
        held = lockWithoutWait(doneJournalPath(dataDir), &busy);
        if (busy) return SwapRecovery::Busy;
        if (held->fd() < 0) return SwapRecovery::None;
    }
    QFile file;
    std::optional<Journal> j;
    if (file.open(held->fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) j = parseJournal(file.readAll());
    const QString target = j ? folderOf(dataDir, j->target) : QString();
    const QString staging = j ? folderOf(dataDir, j->staging) : QString();
    const QString aside = j ? folderOf(dataDir, j->aside) : QString();
    // Only folders a swap makes are ever removed.
    if (target.isEmpty() || staging.isEmpty() || aside.isEmpty()
        || !QFileInfo(staging).fileName().startsWith(QLatin1String(kStagingPrefix))
        || !QFileInfo(aside).fileName().startsWith(QLatin1String(kAsidePrefix)) || QFileInfo(aside).path() != target) {
        removeJournal(dataDir);
        return SwapRecovery::None;
    }

    // Every new file whole, in the staging folder or moved in (after its old one went aside): the
    // swap is finished.
    bool complete = true;
    for (const SwapFile& f : std::as_const(j->files)) {
        if (allIn) break;
        const QString staged = inFolder(staging, f.newName);
        if (QFileInfo::exists(staged))
            complete &= isFileOfSize(staged, f.size);
        else
            complete &= (f.oldName.isEmpty() || QFileInfo::exists(inFolder(aside, f.oldName)))
                        && isFileOfSize(inFolder(target, f.newName), f.size);
    }
    if (complete && !allIn) {
        for (const SwapFile& f : std::as_const(j->files)) {
            const QString staged = inFolder(staging, f.newName);
            if (!QFileInfo::exists(staged)) continue;
            if (!f.oldName.isEmpty() && QFileInfo::exists(inFolder(target, f.oldName))
                && !renameStep(inFolder(target, f.oldName), inFolder(aside, f.oldName)))
                complete = false;
            if (complete && !renameStep(staged, inFolder(target, f.newName))) complete = false;
            if (!complete) break;
        }
    }
    if (!complete) {
        // Put the old files back: a new file goes where its old one returns or where it replaced none.
        for (auto it = j->files.crbegin(); it != j->files.crend(); ++it) {
            const QString moved = inFolder(target, it->newName);
            const bool stillStaged = QFileInfo::exists(inFolder(staging, it->newName));
            if (!it->oldName.isEmpty()) {
                const QString old = inFolder(aside, it->oldName);
                if (!QFileInfo::exists(old)) continue;  // never moved aside: the target holds the old one
                if (!stillStaged) QFile::remove(moved);
                renameStep(old, inFolder(target, it->oldName));
            } else if (!stillStaged) {
                QFile::remove(moved);
            }
        }
    }
    lx::syncPath(target, true);
    QDir(aside).removeRecursively();
    QDir(staging).removeRecursively();
    lx::syncPath(target, true);
    lx::syncPath(dataDir, true);
    removeJournal(dataDir);

    const QString subject = swapSubject(dataDir, target);
    lx::msg::warning(complete ? QStringLiteral("Egy megszakadt visszaállítás befejeződött: ") + subject
                                    + QStringLiteral(" a mentésből valók !!!")
                              : QStringLiteral("Egy megszakadt visszaállítás visszavonva: ") + subject
                                    + QStringLiteral(" a visszaállítás előttiek !!!"));
    return complete ? SwapRecovery::Finished : SwapRecovery::Undone;
}

}  // namespace lx::maintenance
