#pragma once
// The one thread that talks to USB cameras for a tether: it looks for a
// camera about once a second, opens the first one found, reports the photos
// on its cards once and then every photo it adds, and notices when it is
// unplugged. Other work (downloads, the shutter) is queued on the same thread
// with run(). While a camera is held (open, or failed to open) another one is
// ignored until the held one is gone.
//
// Callbacks run on the camera thread ("quillframe.camera"); the owner moves
// them to its own thread. stop() and the destructor wait for the thread.
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "core/DispatchQueue.h"
#include "platform/camera/CameraPort.h"

namespace qf::platform {

struct CameraLinkEvents {
    std::function<void(const QString& name)> found;
    std::function<void(const QString& error)> openFailed;
    // The session is open: whether the shutter can be released, and every
    // photo already on the camera's cards.
    std::function<void(bool canShoot, const QList<CameraItem>& catalogue)> ready;
    std::function<void(const QList<CameraItem>& items)> added;
    std::function<void()> gone;
};

class CameraLink {
public:
    CameraLink(std::shared_ptr<CameraPort> port, CameraLinkEvents events, int pollMs = 1000);
    ~CameraLink();
    CameraLink(const CameraLink&) = delete;
    CameraLink& operator=(const CameraLink&) = delete;

    void start();
    // Closes the camera's session and waits for the thread's queued work.
    void stop();

    // Runs `job` on the camera thread with the open camera (null when none).
    void run(std::function<void(CameraDevice*)> job);

private:
    void step();
    void lookForCamera();
    void watchCamera();
    void dropCamera(bool report);

    std::shared_ptr<CameraPort> port_;
    CameraLinkEvents events_;
    const int pollMs_;
    std::atomic<bool> stopping_{false};
    // Camera-thread state.
    std::optional<CameraId> held_;
    std::unique_ptr<CameraDevice> device_;
    QList<CameraItem> seen_;     // listed files, for cameras that report no events
    bool eventsWork_ = true;
    qint64 lastDetectMs_ = 0;
    DispatchQueue queue_{"quillframe.camera"};
};

}  // namespace qf::platform
