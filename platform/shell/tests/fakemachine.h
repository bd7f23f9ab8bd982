#pragma once

// A made-up machine under a temporary folder for drive tests: a mount table, block devices in
// sys/, labels in dev/disk/by-label and the mounted folders themselves.

#include <QString>

namespace lx::test {

// Lays the machine out under root. Mounts:
//   /                ext4     /dev/sda2   fixed disk, no label
//   /media/usb       vfat     /dev/sdb1   removable, label "FOTOK"
//   /media/my disk   exfat    /dev/sdc1   removable, label "Nyaralás fotók" (escaped in the link name)
//   /mnt/cd          iso9660  /dev/sr0    removable CD, label "CD_2005"
//   /mnt/nas         nfs4     nas:/export
//   /mnt/ssh         fuse.sshfs
//   /run/ram         tmpfs
//   /mnt/over        ext4 /dev/sda3, then vfat /dev/sdb1 mounted over it
// Folders: /home/u, /media/usb/DCIM, /media/usb2, "/media/my disk", /mnt/cd, /mnt/nas, /mnt/ssh,
// /run/ram, /mnt/over, and a link /home/u/camera -> /media/usb/DCIM.
bool makeFakeMachine(const QString& root);

// Rewrites the mount table of the machine.
bool writeMountInfo(const QString& root, const QByteArray& text);

}  // namespace lx::test
