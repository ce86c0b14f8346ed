#pragma once
// Mounted volumes as the user sees them: memory cards, USB disks, other
// partitions. Read from the kernel's mount table (/proc/self/mountinfo) and
// the block devices' sysfs entries; tests hand in a table and a sysfs tree of
// their own. Pseudo file systems, snap images, bind mounts of subtrees and
// /boot are not volumes. Any thread.
#include <QList>
#include <QStringList>
#include <QString>

#include <functional>
#include <optional>

namespace qf::platform {

struct Volume {
    QString path;                    // mount point
    QString name;                    // shown name: the mount point's last component ("/" for the root)
    QString device;                  // "/dev/sdb1"
    bool removable = false;          // the parent disk says its medium can be removed
    std::optional<bool> internal;    // false on a USB or SD-card bus or a desktop automount; unknown otherwise
    bool ejectable = false;          // removable, or on a bus that can be detached

    bool operator==(const Volume&) const = default;
};

struct VolumeSources {
    QString mountInfo = QStringLiteral("/proc/self/mountinfo");
    QString sysBlock = QStringLiteral("/sys/class/block");
    QString user;  // the desktop user whose automount folders count as external; empty: $USER
};

// Every volume in mount-table order ("/" included).
QList<Volume> mountedVolumes(const VolumeSources& sources = {});

// The volume holding a path: the longest mount point that contains it.
std::optional<Volume> volumeOf(const QString& path, const VolumeSources& sources = {});

// What an import offers as memory cards, in mount order: the "DCIM" folder
// of every removable or external volume that has one, then the other such
// volumes themselves. The start-up volume and internal disks never.
QStringList cards(const VolumeSources& sources = {});

// Unmounts the volume's file system and ejects its drive. True when the drive
// is gone; false when the system refused (busy, no permission, no service).
using VolumeEjector = std::function<bool(const Volume&)>;
// Through the desktop's disk service (udisks2) on the system bus.
bool ejectWithDiskService(const Volume& volume);

}  // namespace qf::platform
