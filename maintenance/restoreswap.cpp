#include "maintenance/restoreswap.h"

#include "common/fileutil.h"
#include "common/ui/msgbox.h"
#include "platform/zip/zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSet>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace lx::maintenance {

namespace {

const char* const kJournalName = "visszaallitas.jnl";
// The journal once every file is in: only the folders are left to remove.
const char* const kDoneSuffix = ".kesz";
// The journal once the swap is being undone: the old files go back.
const char* const kUndoSuffix = ".vissza";
const char* const kStagingPrefix = ".visszaallitas-";
const char* const kAsidePrefix = ".regi-";

bool systemRename(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

RenameStep renameStep = &systemRename;

// True for the errors of a folder that cannot be written.
bool isReadOnlyError(int error) { return error == EACCES || error == EROFS || error == EPERM; }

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

// Opens a file or folder and takes its lock without waiting; the handle is -1 when it is missing,
// and *busy is set when another program holds the lock. One that was removed or replaced while the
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

// Which file is which: its device and inode, which a rename keeps (`known` false: no file).
struct FileId {
    quint64 dev = 0, ino = 0;
    bool known = false;
};

struct SwapFile {
    QString newName;      // in the staging folder, then in the target
    QString oldName;      // the file it replaces in the target, then in the aside folder ("" when none)
    qint64 size = 0;      // of the new file
    qint64 oldSize = -1;  // of the old file (-1: not journalled)
    FileId newId, oldId;  // of the new file as staged, of the old one as found
};

struct SwapPart {
    QString target, staging, aside;  // absolute
    QList<SwapFile> files;
};

enum class Way { Forward, Done, Undo };

struct Journal {
    Way way = Way::Forward;
    QList<SwapPart> parts;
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

QString journalPathOf(const QString& dataDir, Way way) {
    const QString path = swapJournalPath(dataDir);
    switch (way) {
    case Way::Done: return path + QLatin1String(kDoneSuffix);
    case Way::Undo: return path + QLatin1String(kUndoSuffix);
    default: return path;
    }
}

// An identity as the journal writes it: "<device>:<inode>" (text, so that no digit is lost).
QString idText(const FileId& id) { return QString::number(id.dev) + u':' + QString::number(id.ino); }

// The identity a journal names; nothing when the text is not one.
std::optional<FileId> idFromJson(const QJsonValue& v) {
    const QStringList parts = v.toString().split(u':');
    if (parts.size() != 2) return std::nullopt;
    bool devOk = false, inoOk = false;
    const FileId id{parts[0].toULongLong(&devOk), parts[1].toULongLong(&inoOk), true};
    if (!devOk || !inoOk) return std::nullopt;
    return id;
}

// A size the journal names: a whole number from `least` up to what a file can hold, checked before
// it is converted; nothing otherwise. A missing one is `missing`.
std::optional<qint64> sizeFromJson(const QJsonValue& v, qint64 least, qint64 missing) {
    if (v.isUndefined()) return missing;
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    // 2^53: every whole number below it is exact in the journal's numbers, and no file is larger.
    if (!std::isfinite(d) || d < double(least) || d > 9007199254740992.0 || std::trunc(d) != d) return std::nullopt;
    return qint64(d);
}

QByteArray journalText(const QString& dataDir, const Journal& j) {
    QJsonArray parts;
    for (const SwapPart& p : j.parts) {
        QJsonArray files;
        for (const SwapFile& f : p.files) {
            QJsonObject o{{QStringLiteral("new"), f.newName},
                          {QStringLiteral("old"), f.oldName},
                          {QStringLiteral("size"), double(f.size)},
                          {QStringLiteral("oldSize"), double(f.oldSize)},
                          {QStringLiteral("id"), idText(f.newId)}};
            if (!f.oldName.isEmpty()) o.insert(QStringLiteral("oldId"), idText(f.oldId));
            files.append(o);
        }
        parts.append(QJsonObject{{QStringLiteral("target"), relativeTo(dataDir, p.target)},
                                 {QStringLiteral("staging"), relativeTo(dataDir, p.staging)},
                                 {QStringLiteral("aside"), relativeTo(dataDir, p.aside)},
                                 {QStringLiteral("files"), files}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("folders"), parts}}).toJson(QJsonDocument::Compact);
}

// One folder of a journal; nothing when a name in it is not what a swap writes. A journal of one
// folder only (written before one journal covered every folder) is that folder's object itself.
std::optional<SwapPart> parsePart(const QString& dataDir, const QJsonObject& o) {
    SwapPart p{folderOf(dataDir, o.value(QStringLiteral("target")).toString()),
               folderOf(dataDir, o.value(QStringLiteral("staging")).toString()),
               folderOf(dataDir, o.value(QStringLiteral("aside")).toString()),
               {}};
    // Only folders a swap makes are ever removed.
    if (p.target.isEmpty() || p.staging.isEmpty() || p.aside.isEmpty()
        || !QFileInfo(p.staging).fileName().startsWith(QLatin1String(kStagingPrefix))
        || !QFileInfo(p.aside).fileName().startsWith(QLatin1String(kAsidePrefix))
        || QFileInfo(p.aside).path() != p.target || QFileInfo(p.staging).path() != p.target)
        return std::nullopt;
    for (const QJsonValue& v : o.value(QStringLiteral("files")).toArray()) {
        const QJsonObject f = v.toObject();
        const std::optional<qint64> size = sizeFromJson(f.value(QStringLiteral("size")), 0, -1);
        const std::optional<qint64> oldSize = sizeFromJson(f.value(QStringLiteral("oldSize")), -1, -1);
        const QString oldName = f.value(QStringLiteral("old")).toString();
        // Every file is known by its identity (an old one only where there is one).
        const std::optional<FileId> newId = idFromJson(f.value(QStringLiteral("id")));
        const std::optional<FileId> oldId =
            f.contains(QStringLiteral("oldId")) ? idFromJson(f.value(QStringLiteral("oldId"))) : FileId{};
        if (!size || *size < 0 || !oldSize || !newId || !oldId || oldId->known == oldName.isEmpty())
            return std::nullopt;
        SwapFile s{f.value(QStringLiteral("new")).toString(), oldName, *size, *oldSize, *newId, *oldId};
        if (!lx::zip::isBareName(s.newName) || (!s.oldName.isEmpty() && !lx::zip::isBareName(s.oldName)))
            return std::nullopt;
        p.files << s;
    }
    return p;
}

std::optional<Journal> parseJournal(const QString& dataDir, const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    QList<QJsonObject> objects;
    if (o.contains(QStringLiteral("folders")))
        for (const QJsonValue& v : o.value(QStringLiteral("folders")).toArray()) objects << v.toObject();
    else
        objects << o;
    Journal j;
    for (const QJsonObject& part : objects) {
        std::optional<SwapPart> p = parsePart(dataDir, part);
        if (!p) return std::nullopt;
        j.parts << *p;
    }
    return j;
}

// Writes the journal beside, synced, and renames it into place; the returned handle holds its lock
// for as long as the swap runs. Null (errno set) when it cannot be written.
std::unique_ptr<FileHandle> writeJournal(const QString& dataDir, const Journal& j) {
    const QString path = swapJournalPath(dataDir);
    const QString scratch = path + QStringLiteral(".tmp");
    auto h = std::make_unique<FileHandle>(
        ::open(QFile::encodeName(scratch).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (h->fd() < 0) return nullptr;
    const QByteArray text = journalText(dataDir, j);
    if (::flock(h->fd(), LOCK_EX | LOCK_NB) != 0
        || ::write(h->fd(), text.constData(), size_t(text.size())) != text.size() || ::fsync(h->fd()) != 0
        || !systemRename(scratch, path) || !lx::syncPath(dataDir, true)) {
        const int error = errno;
        QFile::remove(scratch);
        errno = error;
        return nullptr;
    }
    return h;
}

QString inFolder(const QString& folder, const QString& name) { return folder + u'/' + name; }

bool exists(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The identity of a file (not of a folder or link); nothing when there is no file of that name.
std::optional<FileId> idOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileId{quint64(st.st_dev), quint64(st.st_ino), true};
}

bool sameId(const FileId& a, const FileId& b) { return a.known && b.known && a.dev == b.dev && a.ino == b.ino; }

// Whether `path` is the file of identity `id`.
bool isFile(const QString& path, const FileId& id) {
    const std::optional<FileId> found = idOf(path);
    return found && sameId(*found, id);
}

// The one move of a swap: never onto an existing file, whose copy it would destroy.
bool moveFile(const QString& from, const QString& to) {
    if (exists(to)) {
        errno = EEXIST;
        return false;
    }
    return renameStep(from, to);
}

// Marks the journal for the way the swap goes now.
bool markJournal(const QString& dataDir, Journal& j, Way way) {
    if (j.way == way) return true;
    if (!renameStep(journalPathOf(dataDir, j.way), journalPathOf(dataDir, way))) return false;
    lx::syncPath(dataDir, true);
    j.way = way;
    return true;
}

// Every file of a folder (not the folders in it).
QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System); }

// Whether the file of the new one's name in the target is the new one, moved in and no longer staged.
bool newFileIn(const SwapPart& p, const SwapFile& f) {
    return !exists(inFolder(p.staging, f.newName)) && isFile(inFolder(p.target, f.newName), f.newId);
}

// Where one file of a swap stands.
enum class At {
    None,     // (old) the new file replaced none
    Staged,   // (new) in the staging folder
    In,       // (new) in the target, the very file moved in
    Written,  // (new) in the target, a file written there anew since it moved in
    Aside,    // (old) in the aside folder
    Place,    // (old) in the target
    Nowhere,  // not where a swap leaves it, or another file in its place
};

struct Placed {
    At newAt = At::Nowhere;
    At oldAt = At::None;
};

Placed placeOf(const SwapPart& p, const SwapFile& f) {
    Placed at;
    if (!f.oldName.isEmpty()) {
        const QString aside = inFolder(p.aside, f.oldName);
        at.oldAt = exists(aside)                                    ? (isFile(aside, f.oldId) ? At::Aside : At::Nowhere)
                   : isFile(inFolder(p.target, f.oldName), f.oldId) ? At::Place
                                                                    : At::Nowhere;
    }
    const QString staged = inFolder(p.staging, f.newName);
    const QString target = inFolder(p.target, f.newName);
    if (exists(staged))
        at.newAt = isFile(staged, f.newId) ? At::Staged : At::Nowhere;
    else if (f.oldName == f.newName && at.oldAt == At::Place)
        at.newAt = At::Nowhere;  // the file of its name is the old one
    else if (idOf(target))
        at.newAt = isFile(target, f.newId) ? At::In : At::Written;
    return at;
}

// What a start does with a journal, decided by which file is which (never by sizes, which later work
// changes): nothing when the journal does not fit the disk exactly (see recoverInterruptedSwap in the
// header), otherwise the way it settles the swap. A forward journal whose staged files have all moved
// in is finished whatever was written to them since; it is undone only while a file still staged
// is not whole, and never when a file moved in was written anew since.
std::optional<Way> plannedWay(const Journal& j) {
    if (j.parts.isEmpty()) return std::nullopt;
    bool anyStaged = false, stagedShort = false, anyWritten = false, noStaging = false;
    for (const SwapPart& p : j.parts) {
        if (p.files.isEmpty() || !QFileInfo(p.target).isDir()) return std::nullopt;
        // Once every file is in, the hidden folders go (the aside one first); until then the aside one is
        // there, and the staging one while a file is to go from it or back into it.
        if (j.way != Way::Done && !QFileInfo(p.aside).isDir()) return std::nullopt;
        QSet<QString> newNames, oldNames, staged, aside;
        // The target's files by lower-case name.
        QHash<QString, QStringList> inTarget;
        for (const QString& n : filesIn(p.target)) inTarget[n.toLower()] << n;
        for (const SwapFile& f : p.files) {
            if (newNames.contains(f.newName.toLower())
                || (!f.oldName.isEmpty() && oldNames.contains(f.oldName.toLower())))
                return std::nullopt;
            newNames.insert(f.newName.toLower());
            if (!f.oldName.isEmpty()) oldNames.insert(f.oldName.toLower());
            const Placed at = placeOf(p, f);
            const bool newIn = at.newAt == At::In || at.newAt == At::Written;
            if (j.way == Way::Done) {
                // Every file is in; the old ones are aside or already removed with their folder.
                if (!newIn || at.oldAt == At::Place
                    || (at.oldAt == At::Nowhere && exists(inFolder(p.aside, f.oldName))))
                    return std::nullopt;
            } else {
                if (at.newAt == At::Nowhere || at.oldAt == At::Nowhere) return std::nullopt;
                if (newIn && at.oldAt == At::Place) return std::nullopt;
            }
            if (at.newAt == At::Written) anyWritten = true;
            if (at.newAt == At::Staged) {
                anyStaged = true;
                staged.insert(f.newName);
                if (QFileInfo(inFolder(p.staging, f.newName)).size() != f.size) stagedShort = true;
            }
            if (at.oldAt == At::Aside) aside.insert(f.oldName);
            // The target holds no other file of the new one's name in any letter case: each move's
            // target is free when its turn comes.
            for (const QString& n : inTarget.value(f.newName.toLower()))
                if (!(newIn && n == f.newName) && !(at.oldAt == At::Place && n == f.oldName)) return std::nullopt;
        }
        if (!QFileInfo(p.staging).isDir()) noStaging = true;
        for (const QString& n : filesIn(p.staging))
            if (!staged.contains(n)) return std::nullopt;
        for (const QString& n : filesIn(p.aside))
            if (!aside.contains(n)) return std::nullopt;
    }
    Way way = j.way;
    if (way == Way::Forward) way = anyStaged && stagedShort ? Way::Undo : Way::Done;
    if (way == Way::Undo && (anyWritten || noStaging)) return std::nullopt;
    return way;
}

// One file moved in: its old one aside first. False (errno set) when a move fails.
bool finishFile(const SwapPart& p, const SwapFile& f) {
    const QString staged = inFolder(p.staging, f.newName);
    if (!exists(staged)) return true;
    if (!f.oldName.isEmpty() && exists(inFolder(p.target, f.oldName))
        && !moveFile(inFolder(p.target, f.oldName), inFolder(p.aside, f.oldName)))
        return false;
    return moveFile(staged, inFolder(p.target, f.newName));
}

// One file put back: the new one into the staging folder, then the old one into its place.
bool undoFile(const SwapPart& p, const SwapFile& f) {
    if (newFileIn(p, f) && !moveFile(inFolder(p.target, f.newName), inFolder(p.staging, f.newName))) return false;
    const QString aside = f.oldName.isEmpty() ? QString() : inFolder(p.aside, f.oldName);
    if (!aside.isEmpty() && exists(aside)) return moveFile(aside, inFolder(p.target, f.oldName));
    return true;
}

// The files not in their final place for the way the swap goes, by name. Once in, a new file may
// have been written since; an old one back is the very file set aside.
QStringList notInPlace(const Journal& j, Way way) {
    QStringList out;
    for (const SwapPart& p : j.parts)
        for (const SwapFile& f : p.files) {
            bool placed;
            if (way == Way::Undo)
                placed = (f.oldName.isEmpty()
                          || (isFile(inFolder(p.target, f.oldName), f.oldId) && !exists(inFolder(p.aside, f.oldName))))
                         && (f.oldName == f.newName || !exists(inFolder(p.target, f.newName)));
            else
                placed = idOf(inFolder(p.target, f.newName)) && !exists(inFolder(p.staging, f.newName))
                         && (f.oldName.isEmpty() || f.oldName == f.newName || !exists(inFolder(p.target, f.oldName)));
            if (!placed) out << (way == Way::Undo && !f.oldName.isEmpty() ? f.oldName : f.newName);
        }
    return out;
}

QStringList hiddenFoldersOf(const QString& dataDir, const Journal& j) {
    QStringList out;
    for (const SwapPart& p : j.parts) {
        if (exists(p.aside)) out << relativeTo(dataDir, p.aside);
        if (exists(p.staging)) out << relativeTo(dataDir, p.staging);
    }
    return out;
}

// Removes a hidden folder's journalled files and then the folder; a file the journal does not name
// keeps it. False when something stays.
bool removeHiddenFolder(const QString& folder, const QStringList& names) {
    if (!exists(folder)) return true;
    for (const QString& n : names)
        if (exists(inFolder(folder, n)) && !QFile::remove(inFolder(folder, n))) return false;
    return QDir().rmdir(folder);
}

// Moves every file the way the swap goes (`way`: Done or Undo) and checks that every one stands in
// its final place; only then is anything removed. Once done, the journal is marked so before the
// aside folders (the old files) go, and goes last, so that a start after a cut while they are removed
// only ends the removal. Once undone, the hidden folders hold nothing but copies of the archive's
// files: the journal goes first, and what a cut leaves of them goes at the next start as folders of
// no journal. False with the fault filled when the files or the journal are left.
bool settle(const QString& dataDir, Journal& j, Way way, SwapFault* fault) {
    int error = 0;
    bool moved = true;
    if (way == Way::Undo) {
        for (auto p = j.parts.crbegin(); moved && p != j.parts.crend(); ++p)
            for (auto f = p->files.crbegin(); moved && f != p->files.crend(); ++f) moved = undoFile(*p, *f);
    } else {
        for (const SwapPart& p : std::as_const(j.parts))
            for (const SwapFile& f : p.files)
                if (moved) moved = finishFile(p, f);
    }
    if (!moved) error = errno;
    for (const SwapPart& p : std::as_const(j.parts)) {
        lx::syncPath(p.target, true);
        lx::syncPath(p.staging, true);
    }
    fault->files = notInPlace(j, way);
    bool removed = fault->files.isEmpty();
    if (removed && way == Way::Done) {
        removed = markJournal(dataDir, j, Way::Done);
        for (const SwapPart& p : std::as_const(j.parts)) {
            if (!removed) break;
            QStringList oldNames;
            for (const SwapFile& f : p.files)
                if (!f.oldName.isEmpty()) oldNames << f.oldName;
            removed = removeHiddenFolder(p.aside, oldNames) && removeHiddenFolder(p.staging, {});
            lx::syncPath(p.target, true);
        }
    }
    if (removed) {
        removed = QFile::remove(journalPathOf(dataDir, j.way));
        lx::syncPath(dataDir, true);
    }
    if (removed && way == Way::Undo)
        for (const SwapPart& p : std::as_const(j.parts)) {
            QStringList newNames;
            for (const SwapFile& f : p.files) newNames << f.newName;
            removeHiddenFolder(p.aside, {});
            removeHiddenFolder(p.staging, newNames);
            lx::syncPath(p.target, true);
        }
    if (fault->files.isEmpty() && !removed) error = errno;
    if (removed) return true;
    fault->folders = hiddenFoldersOf(dataDir, j);
    fault->readOnly = isReadOnlyError(error);
    return false;
}

// The Hungarian words for what a swap replaced: the data files, or the pictures of an album.
QString swapSubject(const QString& dataDir, const Journal& j) {
    QStringList subjects;
    for (const SwapPart& p : j.parts)
        subjects << (QDir::cleanPath(p.target) == QDir::cleanPath(dataDir)
                         ? QStringLiteral("az adatállományok")
                         : QStringLiteral("a ") + QFileInfo(p.target).fileName() + QStringLiteral(" album nézőképei"));
    return subjects.join(QStringLiteral(" és "));
}

// The hidden folders of swaps in the data directory and in its album folders.
QStringList hiddenFoldersUnder(const QString& dataDir) {
    QStringList out;
    QStringList roots{dataDir};
    for (const QString& d : QDir(dataDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) roots << inFolder(dataDir, d);
    for (const QString& root : roots)
        for (const QString& d :
             QDir(root).entryList({QLatin1String(kStagingPrefix) + u'*', QLatin1String(kAsidePrefix) + u'*'},
                                  QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
            out << inFolder(root, d);
    return out;
}

// The hidden folders named (relative to the data directory), each with the files it holds:
// "0042/.regi-Ab12Cd (1.jpg, 2.jpg és további 3 állomány)", for the user who sorts them out.
QString foldersWithFilesText(const QString& dataDir, const QStringList& folders) {
    constexpr int kNamed = 10;
    QStringList out;
    for (const QString& folder : folders) {
        const QStringList files = filesIn(folder);
        QStringList named = files.mid(0, kNamed);
        if (files.size() > kNamed)
            named << QStringLiteral("és további ") + QString::number(files.size() - kNamed)
                         + QStringLiteral(" állomány");
        out << relativeTo(dataDir, folder)
                   + (named.isEmpty() ? QStringLiteral(" (üres)")
                                      : QStringLiteral(" (") + named.join(QStringLiteral(", ")) + u')');
    }
    return out.join(QStringLiteral(", "));
}

// The sentence naming where the files of a swap that is not acted on may be: `named`, the hidden
// folders as told (empty: none found).
QString hiddenFoldersSentence(const QString& named) {
    return named.isEmpty() ? QStringLiteral("Rejtett könyvtára nem található")
                           : QStringLiteral("A visszaállítás előtti és a mentésből való állományok a rejtett ") + named
                                 + QStringLiteral(" könyvtárban lehetnek");
}

// The hidden folders of swaps below the data directory but the staging folders a running program
// holds (a restore extracting its files).
QStringList unheldHiddenFolders(const QString& dataDir) {
    QStringList out;
    for (const QString& folder : hiddenFoldersUnder(dataDir)) {
        bool busy = false;
        if (QFileInfo(folder).fileName().startsWith(QLatin1String(kStagingPrefix))) lockWithoutWait(folder, &busy);
        if (!busy) out << folder;
    }
    return out;
}

// Without a journal: a staging folder no running program holds is a restore's cut before its
// journal, an empty aside folder one cut before its first move; they are removed. An aside folder
// that holds files tells of moves whose journal is gone: then nothing is removed, and the folders
// (but those a running program holds) are returned.
QStringList removeUnjournalledFolders(const QString& dataDir) {
    const QStringList folders = hiddenFoldersUnder(dataDir);
    const bool moved = std::any_of(folders.cbegin(), folders.cend(), [](const QString& folder) {
        return QFileInfo(folder).fileName().startsWith(QLatin1String(kAsidePrefix))
               && !QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    });
    QStringList kept;
    for (const QString& folder : folders) {
        if (QFileInfo(folder).fileName().startsWith(QLatin1String(kAsidePrefix))) {
            if (moved)
                kept << folder;
            else
                QDir().rmdir(folder);
            continue;
        }
        bool busy = false;
        const std::unique_ptr<FileHandle> held = lockWithoutWait(folder, &busy);
        if (held->fd() < 0) continue;
        if (moved)
            kept << folder;
        else
            QDir(folder).removeRecursively();
    }
    return kept;
}

// The journal of `way` read under its lock; nothing when it cannot be read or parsed.
std::optional<Journal> readJournal(const QString& dataDir, const FileHandle& held, Way way) {
    QFile file;
    if (!file.open(held.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return std::nullopt;
    std::optional<Journal> j = parseJournal(dataDir, file.readAll());
    if (j) j->way = way;
    return j;
}

}  // namespace

// ---- staging folder -------------------------------------------------------------------------------

StagingFolder::StagingFolder(const QString& target) : target_(QDir::cleanPath(target)) {
    QByteArray name = QFile::encodeName(inFolder(target_, QLatin1String(kStagingPrefix) + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(name.data())) {
        notWritable_ = isReadOnlyError(errno);
        return;
    }
    path_ = QFile::decodeName(name);
    fd_ = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX | LOCK_NB);
}

StagingFolder::~StagingFolder() {
    if (!keep_ && !path_.isEmpty()) QDir(path_).removeRecursively();
    if (fd_ >= 0) ::close(fd_);
}

// ---- the swap ---------------------------------------------------------------------------------------

QString swapJournalPath(const QString& dataDir) { return QDir(dataDir).filePath(QString::fromLatin1(kJournalName)); }

RenameStep setSwapRename(RenameStep step) {
    const RenameStep previous = renameStep;
    renameStep = step ? step : &systemRename;
    return previous;
}

SwapOutcome swapInFiles(const QList<StagingFolder*>& staged, const QString& dataDir, SwapFault* fault) {
    *fault = {};
    for (const Way way : {Way::Forward, Way::Done, Way::Undo})
        if (exists(journalPathOf(dataDir, way))) {
            fault->failed = QFileInfo(journalPathOf(dataDir, way)).fileName();
            fault->pending = true;
            // Whether a start will settle it: only a journal that fits the disk is acted on.
            bool busy = false;
            const std::unique_ptr<FileHandle> held = lockWithoutWait(journalPathOf(dataDir, way), &busy);
            if (held->fd() >= 0) {
                const std::optional<Journal> earlier = readJournal(dataDir, *held, way);
                fault->untrusted = !earlier || !plannedWay(*earlier);
            }
            if (fault->untrusted)
                for (const QString& f : unheldHiddenFolders(dataDir)) fault->folders << relativeTo(dataDir, f);
            return SwapOutcome::Failed;
        }
    Journal j;
    // The aside folders are made before the journal that names them; one left empty by a cut goes at
    // the next start.
    auto dropAsides = [&] {
        for (const SwapPart& p : std::as_const(j.parts)) QDir().rmdir(p.aside);
    };
    for (const StagingFolder* s : staged) {
        QByteArray aside =
            QFile::encodeName(inFolder(s->target(), QLatin1String(kAsidePrefix) + QStringLiteral("XXXXXX")));
        if (!::mkdtemp(aside.data())) {
            fault->failed = s->target();
            fault->readOnly = isReadOnlyError(errno);
            dropAsides();
            return SwapOutcome::Failed;
        }
        j.parts << SwapPart{s->target(), s->path(), QFile::decodeName(aside), {}};
        SwapPart& p = j.parts.last();
        for (const QString& name : filesIn(p.staging)) {
            std::optional<QString> old = lx::findFileNoCase(p.target, name);
            if (old && !QFileInfo(*old).isFile()) old.reset();  // a folder of that name is no file to replace
            const QString path = inFolder(p.staging, name);
            // The new files reach the disk before the journal that trusts them.
            if (!lx::syncPath(path)) {
                fault->failed = name;
                dropAsides();
                return SwapOutcome::Failed;
            }
            const std::optional<FileId> newId = idOf(path);
            const std::optional<FileId> oldId = old ? idOf(*old) : FileId{};
            if (!newId || !oldId) {
                fault->failed = name;
                dropAsides();
                return SwapOutcome::Failed;
            }
            p.files << SwapFile{name,
                                old ? QFileInfo(*old).fileName() : QString(),
                                QFileInfo(path).size(),
                                old ? QFileInfo(*old).size() : -1,
                                *newId,
                                *oldId};
        }
        lx::syncPath(p.staging, true);
        lx::syncPath(p.target, true);
        if (p.files.isEmpty()) {
            QDir().rmdir(p.aside);
            j.parts.removeLast();
        }
    }
    if (j.parts.isEmpty()) return SwapOutcome::Done;
    const std::unique_ptr<FileHandle> held = writeJournal(dataDir, j);
    if (!held) {
        fault->failed = QString::fromLatin1(kJournalName);
        fault->readOnly = isReadOnlyError(errno);
        dropAsides();
        return SwapOutcome::Failed;
    }

    for (const SwapPart& p : std::as_const(j.parts))
        for (const SwapFile& f : p.files) {
            if (finishFile(p, f)) continue;
            const QString failed = f.newName;
            const int error = errno;
            // The way back is journalled first: a cut while the old files go back goes on with it.
            markJournal(dataDir, j, Way::Undo);
            if (settle(dataDir, j, Way::Undo, fault)) {
                fault->failed = failed;
                fault->readOnly = isReadOnlyError(error);
                return SwapOutcome::Failed;
            }
            fault->failed = failed;
            fault->readOnly |= isReadOnlyError(error);
            for (StagingFolder* s : staged) s->keep();
            return SwapOutcome::Unsettled;
        }
    // Every file is in. What cannot be removed now is removed at the next start, which finishes a
    // journal whose files are all in whatever is written to them meanwhile.
    SwapFault leftover;
    if (!settle(dataDir, j, Way::Done, &leftover)) {
        for (StagingFolder* s : staged) s->keep();
        fault->folders = leftover.folders;
        fault->readOnly = leftover.readOnly;
    }
    return SwapOutcome::Done;
}

QString swapFaultText(const SwapFault& fault) {
    if (fault.pending && fault.untrusted)
        return QStringLiteral("Egy korábbi visszaállítás naplója (") + fault.failed
               + QStringLiteral(") nem egyezik a lemezen találtakkal, ezért a program nem rendezi, és amíg a napló "
                                "megvan, új visszaállítás sem kezdhető. ")
               + hiddenFoldersSentence(fault.folders.join(QStringLiteral(", ")))
               + QStringLiteral(": rendezésük után törölje a naplót !!!");
    if (fault.pending)
        return QStringLiteral("Egy korábbi visszaállítás még nincs lezárva (") + fault.failed
               + QStringLiteral("), a program a következő indításkor rendezi !!!");
    QString text;
    if (!fault.files.isEmpty())
        text = QStringLiteral("Nincs a helyén: ") + fault.files.join(QStringLiteral(", "))
               + QStringLiteral("; másolatuk a rejtett ") + fault.folders.join(QStringLiteral(", "))
               + QStringLiteral(" könyvtárban van");
    else
        text = QStringLiteral("Megmaradt a rejtett ") + fault.folders.join(QStringLiteral(", "))
               + QStringLiteral(" könyvtár és a visszaállítás naplója");
    if (fault.readOnly) text = QStringLiteral("A könyvtár nem írható. ") + text;
    return text + QStringLiteral(". A program a következő indításkor újra megkísérli a rendezést !!!");
}

SwapRecovery recoverInterruptedSwap(const QString& dataDir) {
    const QString path = swapJournalPath(dataDir);
    bool busy = false;
    // A journal cut short before its rename named no move yet.
    if (lockWithoutWait(path + QStringLiteral(".tmp"), &busy)->fd() >= 0) QFile::remove(path + QStringLiteral(".tmp"));
    std::unique_ptr<FileHandle> held;
    Way marked = Way::Forward;
    for (const Way w : {Way::Forward, Way::Undo, Way::Done}) {
        held = lockWithoutWait(journalPathOf(dataDir, w), &busy);
        if (busy) return SwapRecovery::Busy;
        marked = w;
        if (held->fd() >= 0) break;
    }
    if (held->fd() < 0) {
        const QStringList kept = removeUnjournalledFolders(dataDir);
        if (kept.isEmpty()) return SwapRecovery::None;
        lx::msg::warning(QStringLiteral("Egy megszakadt visszaállítás rejtett könyvtárai napló nélkül maradtak, ezért "
                                        "a program semmit sem mozgatott és nem törölt. ")
                         + hiddenFoldersSentence(foldersWithFilesText(dataDir, kept)) + QStringLiteral(" !!!"));
        return SwapRecovery::Untrusted;
    }
    std::optional<Journal> j = readJournal(dataDir, *held, marked);
    const std::optional<Way> planned = j ? plannedWay(*j) : std::nullopt;
    if (!planned) {
        lx::msg::warning(QStringLiteral("Egy megszakadt visszaállítás naplója (")
                         + QFileInfo(journalPathOf(dataDir, marked)).fileName()
                         + QStringLiteral(") nem egyezik a lemezen találtakkal, ezért a program semmit sem mozgatott "
                                          "és nem törölt. ")
                         + hiddenFoldersSentence(foldersWithFilesText(dataDir, unheldHiddenFolders(dataDir)))
                         + QStringLiteral(" !!!"));
        return SwapRecovery::Untrusted;
    }

    // The old files go back under a journal marked so first (one that cannot be marked, the folder
    // taking no writes, is tried all the same).
    const Way way = *planned;
    if (way == Way::Undo) markJournal(dataDir, *j, Way::Undo);
    const QString subject = swapSubject(dataDir, *j);
    SwapFault fault;
    if (!settle(dataDir, *j, way, &fault)) {
        lx::msg::warning(QStringLiteral("Egy megszakadt visszaállítás most nem zárható le (") + subject
                         + QStringLiteral("). ") + swapFaultText(fault));
        return fault.files.isEmpty() ? SwapRecovery::Kept : SwapRecovery::Unsettled;
    }
    const bool finished = way == Way::Done;
    lx::msg::warning(finished ? QStringLiteral("Egy megszakadt visszaállítás befejeződött: ") + subject
                                    + QStringLiteral(" a mentésből valók !!!")
                              : QStringLiteral("Egy megszakadt visszaállítás visszavonva: ") + subject
                                    + QStringLiteral(" a visszaállítás előttiek !!!"));
    return finished ? SwapRecovery::Finished : SwapRecovery::Undone;
}

}  // namespace lx::maintenance
