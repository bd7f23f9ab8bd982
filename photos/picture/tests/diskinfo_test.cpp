/*
 * Checks what a disk info object reports about the volume that holds a given path, against a
 * machine faked in a temporary folder. Each test fakes the machine first, then moves one object
 * between drives with setDrive and reads its values. The second test also rewrites the mount table
 * under the living object, which separates the value worked out at each read from those kept since
 * setDrive.
 */
#include "photos/picture/diskinfo.h"

#include "platform/shell/tests/fakemachine.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

using lx::picture::TDiskInfo;

TEST(TDiskInfo, GivesLabelAndTypeOfThePathsDrive) {
    lx::test::TempDir dir;
    ASSERT_TRUE(lx::test::makeFakeMachine(dir.path()));
    TDiskInfo disk(dir.path());
    EXPECT_EQ(disk.Drive(), "/");
    EXPECT_EQ(disk.DriveType(), "Fixed");
    EXPECT_EQ(disk.FileSystemType(), "ext4");

    // The path lies below the mount point, so the volume has to be found from the mount that
    // contains it: /media/usb/DCIM gives /media/usb.
    disk.setDrive("/media/usb/DCIM");
    EXPECT_EQ(disk.VolumeName(), "FOTOK");
    EXPECT_EQ(disk.DriveType(), "Removable");
    EXPECT_EQ(disk.FileSystemType(), "vfat");
    EXPECT_EQ(disk.MountPoint(), "/media/usb");
    EXPECT_EQ(disk.SerialNumber().size(), 8);
    EXPECT_GT(disk.TotalDiskSpace(), 0u);
    EXPECT_EQ(disk.TotalDiskSpace(), disk.Clusters() * disk.BytesPerSector() * disk.SectorsPerCluster());
    EXPECT_EQ(disk.DiskFreeSpace(), disk.FreeClusters() * disk.BytesPerSector() * disk.SectorsPerCluster());

    // A drive that cannot be queried leaves nothing of the stick behind.
    disk.setDrive("/nincs/ilyen");
    // The type has a text of its own for a failed query, while the names go empty and the size
    // drops to 0.
    EXPECT_EQ(disk.DriveType(), "Root Directory does not exist");
    EXPECT_EQ(disk.VolumeName(), "");
    EXPECT_EQ(disk.FileSystemType(), "");
    EXPECT_EQ(disk.SerialNumber(), "");
    EXPECT_EQ(disk.TotalDiskSpace(), 0u);
}

TEST(TDiskInfo, DriveTypeIsWorkedOutOnEveryRead) {
    lx::test::TempDir dir;
    ASSERT_TRUE(lx::test::makeFakeMachine(dir.path()));
    TDiskInfo disk(dir.path());
    disk.setDrive("/mnt/nas");
    EXPECT_EQ(disk.DriveType(), "Remote");
    // The share is unmounted and a RAM disk mounted in its place.
    ASSERT_TRUE(lx::test::writeMountInfo(dir.path(), "22 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                                                     "40 22 0:60 / /mnt/nas rw - tmpfs tmpfs rw\n"));
    EXPECT_EQ(disk.DriveType(), "RamDisk");
    EXPECT_EQ(disk.FileSystemType(), "nfs4");  // the other values stay until the next setDrive
}
