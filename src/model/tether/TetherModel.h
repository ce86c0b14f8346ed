#pragma once
// Tethered shooting for one tab: each photo taken on a USB camera, or written
// into a watched folder by other software, comes into the tab the moment it is
// complete, is shown in the editor, and is optionally edited and checked in
// the background.
//
// Main thread only: every observed field changes there and emits changed()
// when its value really changed. The automatic edit and the arrival check run
// on the serial "quillframe.tether" queue; the camera is driven from its own
// thread. Nothing is saved: every tab starts with the defaults below.
//
// The watched folder uses close-write and moved-in events to know a file is
// whole; a file that appears without them (a network folder) is taken once two
// looks 0.4 s apart see the same non-zero size. A file that stays empty or
// vanishes is never handed on.
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "recipe/PhotoStyle.h"
#include "model/tether/ArrivalServices.h"
#include "model/tether/TetherChoices.h"
#include "platform/SystemSound.h"
#include "platform/camera/CameraPort.h"

namespace qf {

class DispatchQueue;
class LibraryModel;
namespace platform {
class CameraLink;
class FolderWatcher;
}  // namespace platform

class TetherModel : public QObject {
    Q_OBJECT
public:
    explicit TetherModel(LibraryModel& library, QObject* parent = nullptr);
    // Stops, then waits for the queued arrival jobs.
    ~TetherModel() override;

    // Pictures/Quillframe/<yyyy-MM-dd> for today.
    static QString defaultFolder();
    // The photo files directly inside a folder (hidden files and links skipped), in listing order.
    static QStringList images(const QString& folder);

    // ---- Observed fields ---------------------------------------------------
    TetherSource source() const { return source_; }
    void setSource(TetherSource source);
    const QString& folder() const { return folder_; }
    void setFolder(const QString& folder);
    ArrivalEdit arrivalEdit() const { return arrivalEdit_; }
    void setArrivalEdit(ArrivalEdit edit);
    PhotoStyle arrivalStyle() const { return arrivalStyle_; }
    void setArrivalStyle(PhotoStyle style);
    bool checkArrivals() const { return checkArrivals_; }
    void setCheckArrivals(bool on);
    bool active() const { return active_; }
    const QString& status() const { return status_; }
    std::int64_t received() const { return received_; }
    const std::optional<QString>& cameraName() const { return cameraName_; }
    bool canShoot() const { return canShoot_; }
    const std::optional<QString>& lastError() const { return lastError_; }
    const std::optional<QString>& lastWarning() const { return lastWarning_; }
    std::int64_t warnings() const { return warnings_; }
    const QDateTime& sessionStart() const { return sessionStart_; }
    LibraryModel& library() const { return library_; }

    // ---- Commands ----------------------------------------------------------
    void start();
    void stop();
    // Lets the user pick the folder through the window's chooser.
    void chooseFolder();
    // The remote shutter: does nothing without a camera that can shoot.
    void takePicture();
    // Blocks until the queued automatic edits and checks have run (closing a tab).
    void waitForJobs();

    // The test harness: with QUILLFRAME_TETHER_DIR set, watches that folder
    // with the bright look and starts. The window calls it when first shown.
    void applyHarnessOverride();

    // ---- Services the window and the program plug in -----------------------
    using FolderChooser = std::function<std::optional<QString>(const QString& message, const QString& start)>;
    void setFolderChooser(FolderChooser chooser) { chooser_ = std::move(chooser); }
    void setCameraPort(std::shared_ptr<platform::CameraPort> port) { cameraPort_ = std::move(port); }
    void setAutoEdit(ArrivalAutoEdit autoEdit) { autoEdit_ = std::move(autoEdit); }
    void setArrivalChecker(std::shared_ptr<ArrivalChecker> checker) { checker_ = std::move(checker); }
    void setAlertSound(platform::SoundPlayer sound) { alertSound_ = std::move(sound); }
    // How often the camera thread looks for a camera and for new photos.
    void setCameraPollMs(int ms) { cameraPollMs_ = ms; }

signals:
    void changed();

private:
    template <typename T>
    void assign(T& field, T value) {
        if (field == value) return;
        field = std::move(value);
        emit changed();
    }
    void setStatus(const QString& text) { assign(status_, text); }
    void setError(const QString& text);

    // Watched folder.
    void startWatching();
    void scanFolder();
    void look(const QString& file);
    void fileComplete(const QString& name);
    void fileWriting(const QString& name);
    void folderGone();
    void handOn(const QString& file);

    // USB camera.
    void startUSB();
    void cameraFound(const QString& name);
    void cameraOpenFailed(const QString& error);
    void cameraReady(bool canShoot, const QList<platform::CameraItem>& catalogue);
    void cameraGone();
    void newItems(const QList<platform::CameraItem>& items, bool catalogue);
    void downloaded(const std::optional<QString>& file, const std::optional<QString>& error);

    // Arrivals.
    void arrived(const QString& file);
    void checked(const ArrivalChecker::Measure& measure, const QString& file);

    LibraryModel& library_;
    const QPointer<TetherModel> self_;

    TetherSource source_ = TetherSource::usb;
    QString folder_;
    ArrivalEdit arrivalEdit_ = ArrivalEdit::automatic;
    PhotoStyle arrivalStyle_ = PhotoStyle::natural;
    bool active_ = false;
    QString status_;
    std::int64_t received_ = 0;
    std::optional<QString> cameraName_;
    bool canShoot_ = false;
    std::optional<QString> lastError_;
    bool checkArrivals_ = true;
    std::optional<QString> lastWarning_;
    std::int64_t warnings_ = 0;
    QDateTime sessionStart_ = QDateTime::currentDateTime();

    // Watched folder: files seen, files still being looked at, files whose
    // writer is still at work, files handed on.
    platform::FolderWatcher* watcher_ = nullptr;
    QSet<QString> known_;
    struct Pending {
        qint64 lastSize = -1;
        int quietLooks = 0;   // looks that saw no growth
        bool writing = false; // the writer still has it open
    };
    QHash<QString, Pending> pending_;
    QSet<QString> handedOn_;
    QTimer lookTimer_;

    // USB camera.
    std::shared_ptr<platform::CameraPort> cameraPort_;
    std::unique_ptr<platform::CameraLink> link_;
    QSet<QString> downloadedItems_;  // camera folder/name taken this session
    int cameraPollMs_ = 1000;

    // Arrivals.
    ArrivalAutoEdit autoEdit_;
    std::shared_ptr<ArrivalChecker> checker_;
    platform::SoundPlayer alertSound_ = platform::playArrivalAlert;
    QList<ArrivalChecker::Measure> recent_;
    FolderChooser chooser_;
    std::unique_ptr<DispatchQueue> workQueue_;
};

}  // namespace qf
