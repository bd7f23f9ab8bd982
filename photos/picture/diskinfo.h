#pragma once

// The drive of a photo file: the recording windows set Drive from the file's path and take the
// volume label and the drive-type word from here.

#include "platform/shell/drive.h"

#include <QString>

namespace lx::picture {

class TDiskInfo {
public:
    // Queries the drive of "/" at once, as a new component queries its default drive.
    explicit TDiskInfo(const QString& probeRoot = {});

    // Queries the drive (mount) that holds path. A path that cannot be queried clears every
    // value, so nothing of the drive queried before is left.
    void setDrive(const QString& path);
    const QString& Drive() const { return drive_; }

    quint64 SectorsPerCluster() const { return sectorsPerCluster_; }
    quint64 BytesPerSector() const { return bytesPerSector_; }
    quint64 FreeClusters() const { return freeClusters_; }
    quint64 Clusters() const { return clusters_; }
    quint64 DiskFreeSpace() const { return freeSpace_; }  // bytes, not cut to 32 bits
    quint64 TotalDiskSpace() const { return totalSpace_; }
    // The drive-type word, worked out anew on every read.
    QString DriveType() const;
    const QString& VolumeName() const { return volumeName_; }
    const QString& SerialNumber() const { return serialNumber_; }
    const QString& FileSystemType() const { return fileSystemType_; }
    const QString& MountPoint() const { return mountPoint_; }

private:
    lx::shell::DriveProbe probe_;
    QString drive_;
    quint64 sectorsPerCluster_ = 0, bytesPerSector_ = 0, freeClusters_ = 0, clusters_ = 0;
    quint64 freeSpace_ = 0, totalSpace_ = 0;
    QString volumeName_, serialNumber_, fileSystemType_, mountPoint_;
};

}  // namespace lx::picture
