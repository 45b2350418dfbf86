/*
 * Checks how the list of CD drives is put together from three text tables, passed in as file paths
 * so that temporary files can take the place of the system's own. A test writes the tables, lets
 * DetectCdDrives fill a CdDriveList and reads the drive roots back. The last test asks DiscMounted
 * about real folders instead.
 */
#include "playlist/CdDrives.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace korimba {
namespace {

constexpr const char* kInfo =
    "CD-ROM information, Id: cdrom.c 3.20 2003/12/17\n\n"
    "drive name:\t\tsr1\tsr0\tsr2\n"
    "drive speed:\t\t24\t24\t24\n";

// The table lists sr1 before sr0, so a sorted result would fail. sr1 and sr0 get their roots from
// the mounts, where "\040" is an escaped space, and the unmounted sr2 gets its root from fstab.
TEST(DetectCdDrives, MountedDrivesInTheOrderListed) {
    testing::TempDir dir;
    const std::string info = dir.Write("info", kInfo);
    const std::string mounts =
        dir.Write("mounts",
                  "/dev/sda1 / ext4 rw 0 0\n/dev/sr0 /media/cdrom0 iso9660 ro 0 0\n"
                  "/dev/sr1 /media/My\\040Disc iso9660 ro 0 0\n");
    const std::string fstab = dir.Write("fstab", "# comment\n/dev/sr2 /mnt/cd2/ udf noauto 0 0\n");
    CdDriveList list;
    list.SetDrives({"stale"});
    DetectCdDrives(list, info, mounts, fstab);
    // The earlier "stale" entry is replaced, and each root ends in a single "/", whether or not
    // its table wrote one.
    EXPECT_EQ(list.Drives(),
              (std::vector<std::string>{"/media/My Disc/", "/media/cdrom0/", "/mnt/cd2/"}));
    EXPECT_EQ(list.CdCount(), 3);
}

TEST(DetectCdDrives, NoDrivesWithoutTheTable) {
    testing::TempDir dir;
    CdDriveList list;
    DetectCdDrives(list, dir / "missing", dir / "missing", dir / "missing");
    EXPECT_EQ(list.CdCount(), 0);
    DetectCdDrives(list, dir.Write("info", kInfo), dir / "missing", dir / "missing");
    EXPECT_EQ(list.CdCount(), 0);  // nothing mounted: no root to search
}

TEST(DetectCdDrives, AtMostTenDrives) {
    testing::TempDir dir;
    std::string info = "drive name:", mounts;
    // All twelve drives are mounted, so it is the limit that drops sr10 and sr11.
    for (int i = 0; i < 12; ++i) {
        info += " sr" + std::to_string(i);
        mounts += "/dev/sr" + std::to_string(i) + " /cd" + std::to_string(i) + " iso9660 ro 0 0\n";
    }
    CdDriveList list;
    DetectCdDrives(list, dir.Write("info", info + "\n"), dir.Write("mounts", mounts), dir / "none");
    EXPECT_EQ(list.CdCount(), 10);
    EXPECT_EQ(list.Drives().back(), "/cd9/");
}

TEST(DiscMounted, OnlyAFolderWithAFileSystemMountedOnItHoldsADisc) {
    const testing::TempDir emptyMountPoint;
    EXPECT_FALSE(DiscMounted(emptyMountPoint.Path() + "/"));
    EXPECT_FALSE(DiscMounted(emptyMountPoint / "gone/"));
    EXPECT_TRUE(DiscMounted("/proc/"));
    EXPECT_TRUE(DiscMounted("/"));
}

}  // namespace
}  // namespace korimba
