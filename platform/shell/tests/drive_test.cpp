/*
 * Checks the mount table parser and the drive words on fixed input, then whole lookups on a
 * machine laid out in a temporary folder, and last a few facts that hold on the real system. The
 * fake machine is built afresh in each test that needs it, so a test may add or remove files
 * there. Its probe gets the folder as root, while queried paths are written as they would be on
 * that machine.
 */
#include "platform/shell/drive.h"
#include "platform/shell/tests/fakemachine.h"

#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace lx::shell;

// The first line has an optional field, master:1, before the dash and the last has none, so the
// type sits at a different index in each. The line between them must be dropped without disturbing
// its neighbours.
TEST(Drive, MountInfoLinesAreParsed) {
    const QByteArray text =
        "36 35 98:0 /mnt1 /mnt/par\\040ent rw,noatime master:1 - ext3 /dev/root rw,errors=continue\n"
        "garbage line\n"
        "40 22 0:50 / /mnt/nas rw - nfs4 nas:/export rw\n";
    const auto entries = parseMountInfo(text);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].major, 98);
    EXPECT_EQ(entries[0].minor, 0);
    EXPECT_EQ(entries[0].root, "/mnt1");
    EXPECT_EQ(entries[0].mountPoint, "/mnt/par ent");
    EXPECT_EQ(entries[0].fsType, "ext3");
    EXPECT_EQ(entries[0].source, "/dev/root");
    EXPECT_EQ(entries[1].mountPoint, "/mnt/nas");
    EXPECT_EQ(entries[1].source, "nas:/export");
}

// iso9660 is marked removable and udf is not, yet both give "CDROM": the file system outranks the
// flag.
TEST(Drive, TypeWordsByFileSystemAndDevice) {
    struct Case {
        const char* fs;
        bool removable;
        const char* word;
    };
    const Case cases[] = {
        {"ext4", false, "Fixed"},     {"btrfs", false, "Fixed"},   {"vfat", true, "Removable"},
        {"exfat", true, "Removable"}, {"iso9660", true, "CDROM"},  {"udf", false, "CDROM"},
        {"nfs4", false, "Remote"},    {"cifs", false, "Remote"},   {"fuse.sshfs", false, "Remote"},
        {"tmpfs", false, "RamDisk"},  {"ramfs", false, "RamDisk"}, {"ntfs3", false, "Fixed"},
    };
    for (const auto& c : cases) EXPECT_EQ(driveTypeWord(c.fs, c.removable), c.word) << c.fs;
}

TEST(Drive, PathsMapToTheMountThatHoldsThem) {
    lx::test::TempDir dir;
    ASSERT_TRUE(lx::test::makeFakeMachine(dir.path()));
    DriveProbe probe(dir.path());
    struct Case {
        QString path, mount, fs, label, word;
    };
    const Case cases[] = {
        {"/home/u", "/", "ext4", "", "Fixed"},
        {"/media/usb/DCIM", "/media/usb", "vfat", "FOTOK", "Removable"},
        {"/media/usb", "/media/usb", "vfat", "FOTOK", "Removable"},
        {"/media/usb2", "/", "ext4", "", "Fixed"},                       // a name that only starts like a mount point
        {"/home/u/camera", "/media/usb", "vfat", "FOTOK", "Removable"},  // through a link
        {"/media/my disk", "/media/my disk", "exfat", QString::fromUtf8("Nyaralás fotók"), "Removable"},
        {"/mnt/cd", "/mnt/cd", "iso9660", "CD_2005", "CDROM"},
        {"/mnt/nas", "/mnt/nas", "nfs4", "", "Remote"},
        {"/mnt/ssh", "/mnt/ssh", "fuse.sshfs", "", "Remote"},
        {"/run/ram", "/run/ram", "tmpfs", "", "RamDisk"},
        {"/mnt/over", "/mnt/over", "vfat", "FOTOK", "Removable"},  // the later mount hides the first
    };
    for (const auto& c : cases) {
        // The mount facts and the label come from the fake files, but the space is that of the
        // real file system under the temporary folder, so it can only be checked to be above zero.
        const DriveFacts f = probe.query(c.path);
        EXPECT_TRUE(f.found) << c.path.toStdString();
        EXPECT_EQ(f.mountPoint, c.mount) << c.path.toStdString();
        EXPECT_EQ(f.fsType, c.fs) << c.path.toStdString();
        EXPECT_EQ(f.label, c.label) << c.path.toStdString();
        EXPECT_EQ(f.typeWord, c.word) << c.path.toStdString();
        EXPECT_EQ(probe.typeWord(c.path), c.word);
        EXPECT_GT(f.totalBytes, 0u) << c.path.toStdString();
    }

    // A file on the stick is on the stick's drive too.
    QFile photo(dir.path() + "/media/usb/DCIM/IMG_0001.JPG");
    // Creates the file in the fake mount's folder, since query accepts only paths that exist.
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.close();
    EXPECT_EQ(probe.query("/media/usb/DCIM/IMG_0001.JPG").label, "FOTOK");
}

TEST(Drive, MissingOrUnusablePathsHaveNoDrive) {
    lx::test::TempDir dir;
    ASSERT_TRUE(lx::test::makeFakeMachine(dir.path()));
    DriveProbe probe(dir.path());
    // Covers a missing file, a relative path, an empty one, a drive-letter path, which is not
    // absolute on Linux, and one whose .. steps lead to /media/nincs, which does not exist.
    for (const QString& path : {QString("/nincs/ilyen.jpg"), QString("relative/a.jpg"), QString(),
                                QString("D:\\Fotok\\a.jpg"), QString("/media/usb/DCIM/../../nincs")}) {
        const DriveFacts f = probe.query(path);
        EXPECT_FALSE(f.found) << path.toStdString();
        EXPECT_EQ(f.typeWord, "Root Directory does not exist") << path.toStdString();
        EXPECT_TRUE(f.label.isEmpty());
        EXPECT_TRUE(f.mountPoint.isEmpty());
        EXPECT_EQ(f.totalBytes, 0u);
    }
    // Without a mount table nothing is known.
    QFile::remove(dir.path() + "/proc/self/mountinfo");
    // The folder itself still exists, so this reaches the step that opens the mount table and
    // fails there.
    EXPECT_FALSE(probe.query("/home/u").found);
}

TEST(Drive, RealMachineRootIsFound) {
    DriveProbe probe;
    const DriveFacts root = probe.query("/");
    ASSERT_TRUE(root.found);
    // Of all mount points only "/" itself can hold the path "/", so this is true on any machine.
    EXPECT_EQ(root.mountPoint, "/");
    EXPECT_GT(root.totalBytes, 0u);
    // Free space counts the blocks open to ordinary users, so it may be well below the total but
    // not above it.
    EXPECT_GE(root.totalBytes, root.freeBytes);
    EXPECT_TRUE(probe.query(QDir::tempPath()).found);
}
