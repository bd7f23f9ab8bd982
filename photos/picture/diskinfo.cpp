/*
 * Keeps a snapshot of the drive that holds a path: one probe query in setDrive fills the fields,
 * and the getters return them until the next call, while DriveType asks the probe again with the
 * stored path.
 */
#include "photos/picture/diskinfo.h"

namespace lx::picture {

TDiskInfo::TDiskInfo(const QString& probeRoot) : probe_(probeRoot) { setDrive(QStringLiteral("/")); }

void TDiskInfo::setDrive(const QString& path) {
    drive_ = path;
    const lx::shell::DriveFacts f = probe_.query(path);
    // Not found: every value is cleared (the facts are empty then).
    sectorsPerCluster_ = f.found ? 1 : 0;
    bytesPerSector_ = f.blockSize;
    freeClusters_ = f.freeBlocks;
    clusters_ = f.totalBlocks;
    freeSpace_ = f.freeBytes;
    totalSpace_ = f.totalBytes;
    volumeName_ = f.label;
    // Padded to eight hex digits: 0x1A2B gives "00001A2B".
    serialNumber_ = f.found ? QStringLiteral("%1").arg(f.serial, 8, 16, QLatin1Char('0')).toUpper() : QString();
    fileSystemType_ = f.fsType;
    mountPoint_ = f.mountPoint;
}

QString TDiskInfo::DriveType() const { return probe_.typeWord(drive_); }

}  // namespace lx::picture
