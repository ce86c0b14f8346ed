/*
 * Turns the kernel's mount table into volumes and answers questions about them. Nothing is cached:
 * each query reads the table anew through mountedVolumes(), which drops the lines isHiddenMount()
 * rejects and has describeDevice() fill the flags from sysfs. volumeOf() and cards() then pick
 * from that list. ejectWithDiskService() does not look at the table; it finds the udisks2 object
 * from the device name stored in the volume.
 */
#include "platform/Volumes.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

namespace qf::platform {

namespace {

// Mount points escape blanks and backslashes as octal ("\040").
QString unescape(const QString& field) {
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash. In "My\040Card" the digits 040 are octal for
        // 32, a blank, and i moves past them; a backslash without a valid octal number after it is
        // kept as it stands.
        if (field[i] == u'\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool isHiddenMount(const QString& mountPoint, const QString& root, const QString& type, const QString& source) {
    if (!source.startsWith(u"/dev/")) return true;                 // proc, sysfs, tmpfs, overlay, network …
    if (type == u"squashfs" || source.startsWith(u"/dev/loop")) return true;  // snap images
    if (root != u"/") return true;                                 // a bind mount of a subtree or a file
    if (mountPoint.startsWith(u"/boot")) return true;                  // /boot, /boot/efi
    if (type == u"swap") return true;
    return false;
}

// Gives an empty string when the file is missing or cannot be opened, so a disk without a
// "removable" entry counts as not removable.
QString readLine(const QString& path) {
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readLine(256)).trimmed();
}

void describeDevice(Volume& v, const VolumeSources& sources, const QString& user) {
    const QString devName = QFileInfo(v.device).fileName();
    const QString entry = sources.sysBlock + u'/' + devName;
    const QFileInfo entryInfo(entry);
    // Entries in /sys/class/block are links into the device tree, so the resolved path shows both
    // the parent disk and the bus the device hangs on.
    QString real = entryInfo.canonicalFilePath();
    QString disk = entry;
    // A partition has no "removable" entry of its own. For sdb1 the resolved path ends in
    // /block/sdb/sdb1, and its parent folder, /block/sdb, is the disk to ask.
    if (!real.isEmpty() && QFileInfo::exists(entry + QStringLiteral("/partition"))) disk = QFileInfo(real).path();
    const QString removable = readLine(disk + QStringLiteral("/removable"));
    v.removable = removable == u"1";
    const QString busPath = real.isEmpty() ? QString() : real;
    const bool detachableBus = busPath.contains(u"/usb") || busPath.contains(u"/mmc");
    const bool automount = !user.isEmpty() && (v.path.startsWith(QStringLiteral("/media/") + user + u'/') ||
                                               v.path.startsWith(QStringLiteral("/run/media/") + user + u'/'));
    // Only ever set to false here; otherwise it stays unknown, which cards() treats as internal.
    if (detachableBus || automount) v.internal = false;
    v.ejectable = v.removable || detachableBus;
}

}  // namespace

QList<Volume> mountedVolumes(const VolumeSources& sources) {
    QList<Volume> out;
    QFile table(sources.mountInfo);
    if (!table.open(QIODevice::ReadOnly)) return out;
    const QString user = sources.user.isEmpty() ? qEnvironmentVariable("USER") : sources.user;
    const QStringList lines = QString::fromUtf8(table.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList fields = line.split(u' ');
        // The number of optional fields before the lone "-" varies, so it has to be searched for.
        // Six fixed fields come first, hence index 6 at the earliest. In "36 35 8:17 / /media/card
        // rw shared:1 - vfat /dev/sdb1 rw" it is at 7, with the type at 8 and the source at 9.
        const qsizetype dash = fields.indexOf(QStringLiteral("-"));
        if (fields.size() < 5 || dash < 6 || dash + 2 >= fields.size()) continue;
        const QString root = unescape(fields[3]);
        const QString mountPoint = unescape(fields[4]);
        const QString type = fields[dash + 1];
        const QString source = unescape(fields[dash + 2]);
        if (isHiddenMount(mountPoint, root, type, source)) continue;
        Volume v;
        v.path = mountPoint;
        v.name = mountPoint == u"/" ? QStringLiteral("/") : QFileInfo(mountPoint).fileName();
        v.device = source;
        describeDevice(v, sources, user);
        // A later mount on the same point hides the earlier one.
        out.removeIf([&](const Volume& earlier) { return earlier.path == v.path; });
        out << v;
    }
    return out;
}

std::optional<Volume> volumeOf(const QString& path, const VolumeSources& sources) {
    // Cleaning removes ".." and trailing slashes, which the plain text comparison below relies on.
    // Symbolic links are not resolved.
    const QString clean = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    std::optional<Volume> best;
    for (const Volume& v : mountedVolumes(sources)) {
        // The added slash keeps "/media/card2/a.jpg" from matching a volume mounted at
        // "/media/card".
        const bool inside = v.path == u"/" || clean == v.path || clean.startsWith(v.path + u'/');
        if (inside && (!best || v.path.size() > best->path.size())) best = v;
    }
    return best;
}

QStringList cards(const VolumeSources& sources) {
    QStringList withDcim, without;
    for (const Volume& v : mountedVolumes(sources)) {
        if (v.path == u"/") continue;
        // A fixed disk on an unknown bus is skipped, while a USB hard disk that reports removable
        // as 0 still passes, because its internal flag is false.
        if (!v.removable && v.internal.value_or(true)) continue;
        const QString dcim = v.path + QStringLiteral("/DCIM");
        if (QFileInfo(dcim).isDir())
            withDcim << dcim;
        else
            without << v.path;
    }
    return withDcim + without;
}

bool ejectWithDiskService(const Volume& volume) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return false;
    const QString service = QStringLiteral("org.freedesktop.UDisks2");
    // The object is named after the device: "/dev/sdb1" becomes ".../block_devices/sdb1".
    const QString blockPath = QStringLiteral("/org/freedesktop/UDisks2/block_devices/") + QFileInfo(volume.device).fileName();
    QDBusInterface filesystem(service, blockPath, QStringLiteral("org.freedesktop.UDisks2.Filesystem"), bus);
    if (!filesystem.isValid()) return false;
    // Unmounting comes first, and a refusal ends the attempt before the drive is touched.
    QDBusMessage unmounted = filesystem.call(QStringLiteral("Unmount"), QVariantMap{});
    if (unmounted.type() == QDBusMessage::ErrorMessage) return false;
    QDBusInterface block(service, blockPath, QStringLiteral("org.freedesktop.UDisks2.Block"), bus);
    const QVariant drive = block.property("Drive");
    const QString drivePath = drive.value<QDBusObjectPath>().path();
    if (drivePath.isEmpty() || drivePath == u"/") return true;  // unmounted; nothing to eject
    QDBusInterface driveIface(service, drivePath, QStringLiteral("org.freedesktop.UDisks2.Drive"), bus);
    QDBusMessage ejected = driveIface.call(QStringLiteral("Eject"), QVariantMap{});
    // When only the eject is refused the answer is false, although the file system is already
    // unmounted.
    return ejected.type() != QDBusMessage::ErrorMessage;
}

}  // namespace qf::platform
