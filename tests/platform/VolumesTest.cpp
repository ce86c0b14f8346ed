// The memory cards an import offers, read from a mount table and a sysfs
// tree of our own: cards' DCIM folders first, then other external volumes,
// never the start-up disk or an internal one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Volumes.h"
#include "support/TestData.h"

namespace fs = std::filesystem;
using namespace qf::platform;

namespace {

void write(const fs::path& to, const std::string& text) {
    fs::create_directories(to.parent_path());
    std::ofstream(to) << text;
}

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

TEST(Volumes, CardsAreDcimFoldersFirstThenOtherExternalVolumes) {
    qftest::TempDir temp;
    const fs::path sys = temp / "sys";
    // sdb: a USB disk without DCIM; sdc: an SD card with one; sdd: a second internal disk.
    qftest::fakeBlockDevice(sys, "usb1", "sdb", false);
    qftest::fakeBlockDevice(sys, "usb1", "sdc", true);
    qftest::fakeBlockDevice(sys, "pci0/ata2", "sdd", false);
    const fs::path disk = temp / "mnt/Backup", card = temp / "mnt/EOS_DIGITAL", data = temp / "mnt/Data";
    fs::create_directories(disk);
    fs::create_directories(card / "DCIM");
    fs::create_directories(data / "DCIM");
    write(temp / "mountinfo", "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                              "30 22 8:17 / " + disk.string() + " rw - ext4 /dev/sdb1 rw\n"
                              "31 22 8:33 / " + card.string() + " rw - exfat /dev/sdc1 rw\n"
                              "32 22 8:49 / " + data.string() + " rw - ext4 /dev/sdd1 rw\n");
    const VolumeSources sources{q(temp / "mountinfo"), q(sys / "class/block"), "nobody"};
    EXPECT_EQ(cards(sources), (QStringList{q(card / "DCIM"), q(disk)}));
    // No table: nothing to offer.
    EXPECT_TRUE(cards({q(temp / "missing"), q(sys / "class/block"), "nobody"}).isEmpty());
}
