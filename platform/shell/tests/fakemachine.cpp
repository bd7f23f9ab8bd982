/*
 * Builds a small imitation of a Linux file tree under a given root out of plain files, folders and
 * symbolic links. The pieces join by name: a device number in the mount table names a link in
 * sys/dev/block, that link leads to a block device folder, and the folder's name is the file in
 * dev that a label link points at. makeFakeMachine() chains its steps with "ok &&", so the first
 * failure skips the rest and gives false.
 */
#include "platform/shell/tests/fakemachine.h"

#include <QDir>
#include <QFile>

namespace lx::test {
namespace {

bool writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// The target is stored as given and resolves from the link's own folder. An existing link is not
// replaced, so a second makeFakeMachine() on the same root gives false.
bool link(const QString& target, const QString& linkPath) {
    QDir().mkpath(QFileInfo(linkPath).absolutePath());
    return QFile::link(target, linkPath);
}

// The number of optional fields before the lone "-" varies from none to two, and \040 is the
// table's octal escape for a blank.
const char* const kMountInfo = "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
                               "23 22 8:17 / /media/usb rw,nosuid shared:5 master:1 - vfat /dev/sdb1 rw,uid=1000\n"
                               "24 22 8:33 / /media/my\\040disk rw - exfat /dev/sdc1 rw\n"
                               "25 22 11:0 / /mnt/cd ro - iso9660 /dev/sr0 ro\n"
                               "26 22 0:51 / /mnt/nas rw - nfs4 nas:/export rw,vers=4.2\n"
                               "27 22 0:52 / /mnt/ssh rw - fuse.sshfs u@host:/ rw\n"
                               "28 22 0:30 / /run/ram rw - tmpfs tmpfs rw\n"
                               "29 22 8:3 / /mnt/over rw - ext4 /dev/sda3 rw\n"
                               "30 29 8:17 / /mnt/over rw - vfat /dev/sdb1 rw\n";

}  // namespace

bool writeMountInfo(const QString& root, const QByteArray& text) {
    return writeFile(root + "/proc/self/mountinfo", text);
}

bool makeFakeMachine(const QString& root) {
    bool ok = writeMountInfo(root, kMountInfo);
    // Block devices: disks with their removable flag, partitions below them.
    const QString blocks = root + "/sys/devices/pci0/block";
    ok = ok && writeFile(blocks + "/sda/removable", "0\n") && writeFile(blocks + "/sda/sda2/partition", "2\n")
         && writeFile(blocks + "/sda/sda3/partition", "3\n") && writeFile(blocks + "/sdb/removable", "1\n")
         && writeFile(blocks + "/sdb/sdb1/partition", "1\n") && writeFile(blocks + "/sdc/removable", "1\n")
         && writeFile(blocks + "/sdc/sdc1/partition", "1\n") && writeFile(blocks + "/sr0/removable", "1\n");
    ok = ok && link("../../devices/pci0/block/sda/sda2", root + "/sys/dev/block/8:2")
         && link("../../devices/pci0/block/sda/sda3", root + "/sys/dev/block/8:3")
         && link("../../devices/pci0/block/sdb/sdb1", root + "/sys/dev/block/8:17")
         && link("../../devices/pci0/block/sdc/sdc1", root + "/sys/dev/block/8:33")
         && link("../../devices/pci0/block/sr0", root + "/sys/dev/block/11:0");
    // Device files and their labels.
    for (const char* dev : {"sda2", "sda3", "sdb1", "sdc1", "sr0"}) ok = ok && writeFile(root + "/dev/" + dev, {});
    ok = ok && link("../../sdb1", root + "/dev/disk/by-label/FOTOK")
         && link("../../sdc1", root + QString::fromUtf8("/dev/disk/by-label/Nyaral\xc3\xa1s\\x20fot\xc3\xb3k"))
         && link("../../sr0", root + "/dev/disk/by-label/CD_2005");
    // /media/usb2 is no mount, though its path begins with the letters of the mount /media/usb.
    for (const char* dir : {"/home/u", "/media/usb/DCIM", "/media/usb2", "/media/my disk", "/mnt/cd", "/mnt/nas",
                            "/mnt/ssh", "/run/ram", "/mnt/over"})
        ok = ok && QDir().mkpath(root + dir);
    ok = ok && link("../../media/usb/DCIM", root + "/home/u/camera");
    return ok;
}

}  // namespace lx::test
