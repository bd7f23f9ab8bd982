#pragma once

// Facts about the "drive" of a path on Linux: the mount that holds it (from /proc/self/mountinfo),
// its file-system label, a word for its kind, and its free and total space.

#include <QByteArray>
#include <QString>

#include <vector>

namespace lx::shell {

// Drive-type words.
inline constexpr const char* kDriveNoRoot = "Root Directory does not exist";
inline constexpr const char* kDriveRemovable = "Removable";
inline constexpr const char* kDriveFixed = "Fixed";
inline constexpr const char* kDriveRemote = "Remote";
inline constexpr const char* kDriveCdrom = "CDROM";
inline constexpr const char* kDriveRamDisk = "RamDisk";

struct MountEntry {
    int major = 0;
    int minor = 0;
    QString root;        // the mounted folder of the file system
    QString mountPoint;  // where it is mounted
    QString fsType;      // e.g. ext4, vfat, nfs4, fuse.sshfs
    QString source;      // e.g. /dev/sdb1, server:/export
};

// Parses the text of a mountinfo file; octal escapes (\040 for a blank) are decoded.
std::vector<MountEntry> parseMountInfo(const QByteArray& text);

// The word for a mount: CD file systems "CDROM", network file systems "Remote", memory file
// systems "RamDisk", a removable block device "Removable", anything else "Fixed".
QString driveTypeWord(const QString& fsType, bool removable);

struct DriveFacts {
    bool found = false;  // false: the path does not exist (or no mount holds it)
    QString mountPoint;
    QString fsType;
    QString source;
    QString label;     // file-system label, empty when it has none
    QString typeWord;  // kDriveNoRoot when not found
    bool removable = false;
    quint64 blockSize = 0;
    quint64 totalBlocks = 0;
    quint64 freeBlocks = 0;  // blocks available to the user
    quint64 totalBytes = 0;
    quint64 freeBytes = 0;
    quint32 serial = 0;  // file-system id
};

// Looks drives up. The root (empty for the real system) is put in front of every file that is
// read: the path itself, proc/self/mountinfo, sys/dev/block and dev/disk/by-label, so that tests
// can lay out a machine of their own.
class DriveProbe {
public:
    explicit DriveProbe(QString root = {});
    DriveFacts query(const QString& path) const;
    // Only the drive-type word of the drive that holds path.
    QString typeWord(const QString& path) const { return query(path).typeWord; }

private:
    QString root_;
};

}  // namespace lx::shell
