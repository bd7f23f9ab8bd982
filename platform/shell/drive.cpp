/*
 * Finds the mount that holds a path and gathers its kind, label and space. DriveProbe::query
 * resolves the path's links, picks the deepest matching entry of the mount table, then adds facts
 * from sysfs, the by-label links and statvfs. Until a mount is chosen, every early return reports
 * "not found"; after that, a step that yields nothing just leaves its fields at their defaults.
 * The probe's root is put before each file read and taken off again before paths are compared with
 * mount points. Nothing is cached, so each query reads the table afresh.
 */
#include "platform/shell/drive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <utility>

namespace lx::shell {
namespace {

// Turns \ooo into one byte, e.g. \040 into 32, a blank. Bytes are collected first and decoded as
// UTF-8 at the end, because a character of several bytes may be escaped byte by byte. A backslash
// without three octal digits after it stays as it is.
QString unescapeOctal(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (char c : digits) ok = ok && c >= '0' && c <= '7';
            if (ok) {
                out.append(char(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

// udev writes unsafe characters of a label as \xHH.
QString unescapeHex(const QString& name) {
    // Works on bytes for the same reason as unescapeOctal: \xc3\xa1 is two escapes but one letter,
    // á.
    QByteArray in = QFile::encodeName(name), out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
            bool ok = false;
            const int v = in.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(v));
                i += 3;
                continue;
            }
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}

// The added slash keeps /media/usb2 from counting as under /media/usb. The root needs its own
// case, since "/" plus a slash would match no normal path.
bool isUnder(const QString& path, const QString& mountPoint) {
    if (mountPoint == QLatin1String("/")) return path.startsWith(u'/');
    return path == mountPoint || path.startsWith(mountPoint + u'/');
}

// A file that cannot be opened reads as empty, which query takes as the sign to look at the parent
// disk. Trimming drops the newline, so "1\n" compares equal to "1".
QString readTrimmed(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

}  // namespace

std::vector<MountEntry> parseMountInfo(const QByteArray& text) {
    std::vector<MountEntry> entries;
    for (const QByteArray& line : text.split('\n')) {
        // Splitting at blanks comes before decoding: blanks within names are still \040 here and
        // cannot break a field apart.
        const QList<QByteArray> f = line.simplified().split(' ');
        // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
        const qsizetype dash = f.indexOf(QByteArray("-"));
        // The number of optional fields varies, so type and source are found from the lone dash.
        // In "40 22 0:50 / /mnt/nas rw - nfs4 nas:/export rw" the dash is field 6, the type 7 and
        // the source 8. Lines too short for that, the empty last one included, are skipped.
        if (f.size() < 7 || dash < 6 || dash + 2 >= f.size()) continue;
        MountEntry e;
        const QList<QByteArray> dev = f[2].split(':');
        if (dev.size() == 2) {
            e.major = dev[0].toInt();
            e.minor = dev[1].toInt();
        }
        e.root = unescapeOctal(f[3]);
        e.mountPoint = unescapeOctal(f[4]);
        e.fsType = unescapeOctal(f[dash + 1]);
        e.source = unescapeOctal(f[dash + 2]);
        entries.push_back(std::move(e));
    }
    return entries;
}

// The order of the tests matters: the file system decides before the removable flag, so iso9660 on
// a removable device is still "CDROM". Names must match in full, apart from case; an unlisted fuse
// type falls through to the last two words.
QString driveTypeWord(const QString& fsType, bool removable) {
    static const QStringList cd = {"iso9660", "udf"};
    static const QStringList ram = {"tmpfs", "ramfs"};
    static const QStringList remote = {
        "nfs",         "nfs4",      "cifs",           "smb3",           "smbfs",      "ncpfs",     "afs",
        "coda",        "9p",        "ceph",           "lustre",         "davfs",      "glusterfs", "fuse.sshfs",
        "fuse.rclone", "fuse.s3fs", "fuse.glusterfs", "fuse.curlftpfs", "fuse.davfs2"};
    const QString t = fsType.toLower();
    if (cd.contains(t)) return QString::fromLatin1(kDriveCdrom);
    if (remote.contains(t)) return QString::fromLatin1(kDriveRemote);
    if (ram.contains(t)) return QString::fromLatin1(kDriveRamDisk);
    if (removable) return QString::fromLatin1(kDriveRemovable);
    return QString::fromLatin1(kDriveFixed);
}

// Without its trailing slashes the root can be joined to paths that begin with one. A root of "/"
// becomes empty, which means the real system.
DriveProbe::DriveProbe(QString root) : root_(std::move(root)) {
    while (root_.endsWith(u'/')) root_.chop(1);
}

DriveFacts DriveProbe::query(const QString& path) const {
    DriveFacts facts;
    facts.typeWord = QString::fromLatin1(kDriveNoRoot);
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) return facts;

    const QFileInfo info(root_ + path);
    if (!info.exists()) return facts;
    // The path as the mount table sees it: symbolic links resolved, the test root taken off.
    QString real = info.canonicalFilePath();
    if (!root_.isEmpty()) {
        // The path has had its links resolved, so the root must be resolved too; if the root lay
        // behind a link, the prefix would not match.
        const QString canonicalRoot = QFileInfo(root_).canonicalFilePath();
        if (!real.startsWith(canonicalRoot)) return facts;
        real = real.mid(canonicalRoot.size());
        if (real.isEmpty()) real = QStringLiteral("/");
    }

    QFile mountInfo(root_ + QStringLiteral("/proc/self/mountinfo"));
    if (!mountInfo.open(QIODevice::ReadOnly)) return facts;
    const std::vector<MountEntry> mounts = parseMountInfo(mountInfo.readAll());
    // The longest mount point wins: /media/usb/DCIM lies under both / and /media/usb, and the
    // latter is taken. Equal length goes to the later entry, hence >=. The pointer refers into
    // `mounts`, which must stay unchanged while it is used.
    const MountEntry* best = nullptr;
    for (const MountEntry& m : mounts)  // a later mount over the same point hides the earlier one
        if (isUnder(real, m.mountPoint) && (!best || m.mountPoint.size() >= best->mountPoint.size())) best = &m;
    if (!best) return facts;

    facts.found = true;
    facts.mountPoint = best->mountPoint;
    facts.fsType = best->fsType;
    facts.source = best->source;

    // Removable: the block device's own flag, or its disk's for a partition.
    if (best->major != 0) {
        const QString devDir =
            QFileInfo(root_ + QStringLiteral("/sys/dev/block/%1:%2").arg(best->major).arg(best->minor))
                .canonicalFilePath();
        if (!devDir.isEmpty()) {
            // A partition's folder has no `removable` file; the disk's folder, its parent, has it.
            // For 8:17 the link leads to .../sdb/sdb1, so the flag is read from .../sdb.
            QString flag = readTrimmed(devDir + QStringLiteral("/removable"));
            if (flag.isEmpty() && QFileInfo::exists(devDir + QStringLiteral("/partition")))
                flag = readTrimmed(QFileInfo(devDir).absolutePath() + QStringLiteral("/removable"));
            facts.removable = flag == QLatin1String("1");
        }
    }
    facts.typeWord = driveTypeWord(facts.fsType, facts.removable);

    // Label: the by-label link that leads to the mount's device.
    const QString labelDir = root_ + QStringLiteral("/dev/disk/by-label");
    const QString sourceReal =
        best->source.startsWith(u'/') ? QFileInfo(root_ + best->source).canonicalFilePath() : QString();
    // QDir::System is needed because links to device nodes are not listed as plain files.
    QDirIterator it(labelDir, QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString link = it.next();
        const QString target = QFileInfo(link).canonicalFilePath();
        // Without the check for an empty source, a dangling link, whose target is also empty,
        // would match a mount such as nas:/export.
        bool same = !sourceReal.isEmpty() && target == sourceReal;
        struct stat st {};
        // The mount's source may be a name that is no link to the node, such as /dev/root; the
        // device numbers then identify it.
        if (!same && best->major != 0 && !target.isEmpty() && ::stat(QFile::encodeName(target).constData(), &st) == 0
            && S_ISBLK(st.st_mode))
            same = int(major(st.st_rdev)) == best->major && int(minor(st.st_rdev)) == best->minor;
        if (same) {
            facts.label = unescapeHex(it.fileName());
            break;
        }
    }

    struct statvfs vfs {};
    if (::statvfs(QFile::encodeName(info.absoluteFilePath()).constData(), &vfs) == 0) {
        // statvfs counts blocks in units of f_frsize; f_bsize stands in when that is 0.
        facts.blockSize = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
        facts.totalBlocks = vfs.f_blocks;
        facts.freeBlocks = vfs.f_bavail;
        facts.totalBytes = facts.totalBlocks * facts.blockSize;
        facts.freeBytes = facts.freeBlocks * facts.blockSize;
        facts.serial = quint32(vfs.f_fsid);
    }
    return facts;
}

}  // namespace lx::shell
