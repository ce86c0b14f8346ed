// The USB source of the tether: the camera thread finds and opens a camera,
// and every photo it adds after the session opens is downloaded into the
// tether folder and arrives.
#include <QDir>
#include <QFileInfo>

#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "imaging/PhotoFileTypes.h"
#include "model/importer/ImportCopy.h"
#include "model/importer/Importer.h"
#include "model/tether/TetherModel.h"
#include "platform/camera/CameraLink.h"
#include "platform/camera/GphotoPort.h"

namespace qf {

namespace {

// Photos on the card older than this before the start are not the session's.
constexpr qint64 kEarlierShotMs = 5000;

QString cameraWord(const std::optional<QString>& name) {
    return name && !name->isEmpty() ? *name : qfTr("máy ảnh");
}

QString extensionOf(const QString& name) {
    const QStringList pieces = name.split(u'.', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last().toLower();
}

}  // namespace

void TetherModel::startUSB() {
    setStatus(qfTr("Đang tìm máy ảnh… Cắm cáp USB và bật máy ảnh."));
    if (!cameraPort_) cameraPort_ = platform::makeGphotoPort();
    const QPointer<TetherModel> self = self_;
    auto toMain = [self](auto step) {
        return [self, step](auto&&... args) {
            postToMain([self, step, args...] {
                if (self) step(*self, args...);
            });
        };
    };
    platform::CameraLinkEvents events;
    events.found = toMain([](TetherModel& m, const QString& name) { m.cameraFound(name); });
    events.openFailed = toMain([](TetherModel& m, const QString& error) { m.cameraOpenFailed(error); });
    events.ready = toMain([](TetherModel& m, bool canShoot, const QList<platform::CameraItem>& catalogue) {
        m.cameraReady(canShoot, catalogue);
    });
    events.added = toMain([](TetherModel& m, const QList<platform::CameraItem>& items) { m.newItems(items, false); });
    events.gone = toMain([](TetherModel& m) { m.cameraGone(); });
    link_ = std::make_unique<platform::CameraLink>(cameraPort_, std::move(events), cameraPollMs_);
    link_->start();
}

void TetherModel::cameraFound(const QString& name) {
    if (!active_) return;
    assign(cameraName_, name.isEmpty() ? std::optional<QString>() : std::optional<QString>(name));
    setStatus(fill(qfTr("Đã thấy %@, đang kết nối…"), {cameraWord(cameraName_)}));
}

void TetherModel::cameraOpenFailed(const QString& error) {
    if (!active_) return;
    setError(fill(qfTr("Không mở được kết nối máy ảnh: %@"), {error}));
}

void TetherModel::cameraReady(bool canShoot, const QList<platform::CameraItem>& catalogue) {
    if (!active_) return;
    assign(canShoot_, canShoot);
    setStatus(fill(qfTr("Đã nối %@. Chụp trên máy, ảnh sẽ tự về đây."), {cameraWord(cameraName_)}));
    newItems(catalogue, true);
}

void TetherModel::cameraGone() {
    assign(cameraName_, std::optional<QString>());
    assign(canShoot_, false);
    if (active_) setStatus(qfTr("Máy ảnh đã ngắt. Cắm lại cáp để tiếp tục."));
}

// The catalogue a session opens with holds the card's earlier photos: only
// those taken shortly before the start are the session's. Photos the camera
// adds later are new whatever its clock says, so a camera whose clock is
// behind still tethers.
void TetherModel::newItems(const QList<platform::CameraItem>& items, bool catalogue) {
    if (!link_) return;
    const QDateTime earliest = sessionStart_.addMSecs(-kEarlierShotMs);
    for (const platform::CameraItem& item : items) {
        const QString key = item.folder + u'/' + item.name;
        if (downloadedItems_.contains(key)) continue;  // taken before a reconnection
        if (catalogue && item.created && *item.created < earliest) continue;
        if (!imaging::isPhotoExtension(extensionOf(item.name).toStdString())) continue;
        downloadedItems_.insert(key);
        const QString folder = folder_;
        const QPointer<TetherModel> self = self_;
        link_->run([self, item, folder](platform::CameraDevice* device) {
            std::optional<QString> file, error;
            try {
                if (!device) throw platform::CameraError("camera disconnected");
                const QByteArray bytes = device->download(item);
                // The name the camera gave, or the next free "-n" one: never over a file.
                const ImportCopyResult placed = placeBytes(bytes, folder.toStdString(), importSafeComponent(QFileInfo(item.name).fileName()));
                if (placed.target)
                    file = QString::fromStdString(placed.target->string());
                else
                    error = placed.failure.value_or(QString());
            } catch (const platform::CameraError& e) {
                error = e.text();
            }
            postToMain([self, file, error] {
                if (self) self->downloaded(file, error);
            });
        });
    }
}

void TetherModel::downloaded(const std::optional<QString>& file, const std::optional<QString>& error) {
    if (error) {
        setError(fill(qfTr("Không chép được ảnh từ máy: %@"), {*error}));
        return;
    }
    if (file) arrived(*file);
}

void TetherModel::takePicture() {
    if (!link_ || !canShoot_) return;
    link_->run([](platform::CameraDevice* device) {
        if (!device) return;
        try {
            device->triggerCapture();
        } catch (const platform::CameraError&) {
            // The shutter did not fire; the photographer sees no new photo and shoots again.
        }
    });
}

}  // namespace qf
