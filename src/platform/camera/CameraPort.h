#pragma once
// USB cameras as the tether sees them: a port that finds connected cameras and
// opens one, and an open camera that lists its photos, reports new ones,
// downloads them and releases the shutter. The program's port is libgphoto2
// (GphotoPort.h); tests plug in ports of their own.
//
// A CameraDevice is used by one thread at a time (the camera thread).
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace qf::platform {

struct CameraId {
    QString model;  // "Canon EOS 5D Mark IV"
    QString port;   // "usb:002,004", "disk:/media/card"
    bool operator==(const CameraId&) const = default;
};

struct CameraItem {
    QString folder;                    // "/store_00010001/DCIM/100CANON"
    QString name;                      // "IMG_0001.CR2"
    std::optional<QDateTime> created;  // as the camera's clock has it
    bool operator==(const CameraItem&) const = default;
};

struct CameraError : std::runtime_error {
    using std::runtime_error::runtime_error;
    QString text() const { return QString::fromUtf8(what()); }
};

struct CameraEvent {
    enum class Kind { none, fileAdded, unsupported } kind = Kind::none;
    CameraItem item;
};

class CameraDevice {
public:
    virtual ~CameraDevice() = default;
    virtual QString name() const = 0;
    // The camera accepts a remote shutter release.
    virtual bool canCapture() const = 0;
    // Every file on the camera's cards. Throws CameraError.
    virtual QList<CameraItem> listAll() = 0;
    // Waits up to timeoutMs for the camera to report something; `unsupported`
    // when the camera cannot report events (its files must be listed again).
    // Throws CameraError.
    virtual CameraEvent waitForEvent(int timeoutMs) = 0;
    // The file's bytes. Throws CameraError.
    virtual QByteArray download(const CameraItem& item) = 0;
    // Releases the shutter; the photo comes back as a new file. Throws CameraError.
    virtual void triggerCapture() = 0;
};

class CameraPort {
public:
    virtual ~CameraPort() = default;
    // The cameras connected now, in the order the system reports them.
    virtual QList<CameraId> detect() = 0;
    // Throws CameraError with the system's description.
    virtual std::unique_ptr<CameraDevice> open(const CameraId& id) = 0;
};

}  // namespace qf::platform
