#include "platform/camera/CameraLink.h"

#include <QDateTime>
#include <QSet>

#include <chrono>
#include <thread>

namespace qf::platform {

namespace {

QString keyOf(const CameraItem& item) { return item.folder + u'/' + item.name; }

}  // namespace

CameraLink::CameraLink(std::shared_ptr<CameraPort> port, CameraLinkEvents events, int pollMs)
    : port_(std::move(port)), events_(std::move(events)), pollMs_(pollMs) {}

CameraLink::~CameraLink() { stop(); }

void CameraLink::start() {
    stopping_ = false;
    queue_.async([this] { step(); });
}

void CameraLink::stop() {
    stopping_ = true;
    queue_.waitIdle();
    queue_.sync([this] { dropCamera(false); });
}

void CameraLink::run(std::function<void(CameraDevice*)> job) {
    queue_.async([this, job = std::move(job)] { job(device_.get()); });
}

// One short turn of the camera thread, then the next is queued behind any
// downloads or shutter releases asked for meanwhile.
void CameraLink::step() {
    if (stopping_) return;
    if (!device_)
        lookForCamera();
    else
        watchCamera();
    if (stopping_) return;
    if (!device_) {
        // Nothing to wait on: sleep in small slices so stop() is quick.
        for (int slept = 0; slept < pollMs_ && !stopping_; slept += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    queue_.async([this] { step(); });
}

void CameraLink::lookForCamera() {
    const QList<CameraId> connected = port_->detect();
    if (held_) {
        // A camera whose session failed stays held until it is unplugged.
        if (!connected.contains(*held_)) dropCamera(true);
        return;
    }
    if (connected.isEmpty()) return;
    held_ = connected.first();
    if (events_.found) events_.found(held_->model);
    try {
        device_ = port_->open(*held_);
        seen_ = device_->listAll();
        eventsWork_ = true;
        lastDetectMs_ = QDateTime::currentMSecsSinceEpoch();
        if (events_.ready) events_.ready(device_->canCapture(), seen_);
    } catch (const CameraError& e) {
        device_.reset();
        if (events_.openFailed) events_.openFailed(e.text());
    }
}

void CameraLink::watchCamera() {
    try {
        QList<CameraItem> added;
        if (eventsWork_) {
            const CameraEvent event = device_->waitForEvent(pollMs_ / 2);
            if (event.kind == CameraEvent::Kind::unsupported)
                eventsWork_ = false;
            else if (event.kind == CameraEvent::Kind::fileAdded) {
                added << event.item;
                seen_ << event.item;
            }
        }
        if (!eventsWork_) {
            // Cameras that report nothing are listed again and compared.
            for (int slept = 0; slept < pollMs_ && !stopping_; slept += 50)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (stopping_) return;
            QSet<QString> known;
            for (const CameraItem& item : std::as_const(seen_)) known.insert(keyOf(item));
            const QList<CameraItem> now = device_->listAll();
            for (const CameraItem& item : now)
                if (!known.contains(keyOf(item))) added << item;
            seen_ = now;
        }
        if (!added.isEmpty() && events_.added) events_.added(added);
        // Unplugging shows as the camera missing from the next detection.
        const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
        if (nowMs - lastDetectMs_ >= pollMs_) {
            lastDetectMs_ = nowMs;
            if (!port_->detect().contains(*held_)) dropCamera(true);
        }
    } catch (const CameraError&) {
        // A camera that stops answering is treated as unplugged.
        dropCamera(true);
    }
}

void CameraLink::dropCamera(bool report) {
    const bool had = held_.has_value();
    device_.reset();  // closes the session
    held_.reset();
    seen_.clear();
    if (report && had && events_.gone) events_.gone();
}

}  // namespace qf::platform
