/*
 * Finds cameras with libgphoto2 and wraps an opened one as a CameraDevice. GphotoPort::detect()
 * matches the connected ports against driver and port lists shared by the whole process, under
 * driversLock(). The model and port path it returns are all that open() needs: GphotoDevice looks
 * both up in the same lists and starts a session. From then on the device works with its own
 * camera and context and no longer takes that lock.
 */
#include "platform/camera/GphotoPort.h"

#include <gphoto2/gphoto2.h>

#include <QFileInfo>

#include <cstdlib>
#include <cstring>

#include <mutex>

namespace qf::platform {

namespace {

[[noreturn]] void fail(int code) { throw CameraError(gp_result_as_string(code)); }

// libgphoto2 reports errors as negative codes; zero and above mean success, and for lookups the
// value is an index.
void check(int code) {
    if (code < GP_OK) fail(code);
}

// The driver and port lists, loaded once (loading every driver takes about a second).
struct Drivers {
    GPContext* context = nullptr;
    CameraAbilitiesList* abilities = nullptr;
    GPPortInfoList* ports = nullptr;

    Drivers() {
        context = gp_context_new();
        gp_abilities_list_new(&abilities);
        gp_abilities_list_load(abilities, context);
        gp_port_info_list_new(&ports);
        gp_port_info_list_load(ports);
    }
    ~Drivers() {
        gp_port_info_list_free(ports);
        gp_abilities_list_free(abilities);
        gp_context_unref(context);
    }
};

// Built on the first call. Both callers take driversLock() before asking for it and hold the lock
// while they use the lists.
Drivers& drivers() {
    static Drivers d;
    return d;
}

// The lists are shared by every tab's camera thread (a port lookup may add to them).
std::mutex& driversLock() {
    static std::mutex lock;
    return lock;
}

class GphotoDevice final : public CameraDevice {
public:
    explicit GphotoDevice(const CameraId& id) : name_(id.model) {
        context_ = gp_context_new();
        check(gp_camera_new(&camera_));
        try {
            connect(id);
        } catch (...) {
            // A constructor that throws does not get its destructor run, so the camera and context
            // are released here before the error is passed on. There is no session to end, since
            // starting one is the last step of connect() that can fail.
            gp_camera_unref(camera_);
            gp_context_unref(context_);
            throw;
        }
    }

    // The order matters: the driver's abilities and the port must both be set on the camera before
    // gp_camera_init() opens the session. The lock is held to the end, so detection in another
    // thread waits until the session is open or has failed.
    void connect(const CameraId& id) {
        std::lock_guard guard(driversLock());
        Drivers& d = drivers();
        const int model = gp_abilities_list_lookup_model(d.abilities, id.model.toUtf8().constData());
        if (model < GP_OK) fail(model);
        CameraAbilities a;
        check(gp_abilities_list_get_abilities(d.abilities, model, &a));
        check(gp_camera_set_abilities(camera_, a));
        canCapture_ = (a.operations & GP_OPERATION_CAPTURE_IMAGE) != 0;
        const int port = gp_port_info_list_lookup_path(d.ports, id.port.toUtf8().constData());
        if (port < GP_OK) fail(port);
        GPPortInfo info;
        check(gp_port_info_list_get_info(d.ports, port, &info));
        check(gp_camera_set_port_info(camera_, info));
        check(gp_camera_init(camera_, context_));
        initialised_ = true;
    }
    // The session is ended first, while the camera and context it needs are still alive.
    ~GphotoDevice() override {
        if (initialised_) gp_camera_exit(camera_, context_);
        gp_camera_unref(camera_);
        gp_context_unref(context_);
    }

    QString name() const override { return name_; }
    bool canCapture() const override { return canCapture_; }

    QList<CameraItem> listAll() override {
        QList<CameraItem> out;
        // The library caches listings; a camera that reports no events is
        // listed afresh each time.
        gp_filesystem_reset(camera_->fs);
        listFolder("/", out, 0);
        return out;
    }

    CameraEvent waitForEvent(int timeoutMs) override {
        CameraEventType type = GP_EVENT_UNKNOWN;
        // The library allocates the event's data and leaves it to the caller to free, which is why
        // each path that can hold some frees it. Freeing null does nothing.
        void* data = nullptr;
        const int code = gp_camera_wait_for_event(camera_, timeoutMs, &type, &data, context_);
        if (code == GP_ERROR_NOT_SUPPORTED) return {CameraEvent::Kind::unsupported, {}};
        if (code < GP_OK) {
            free(data);
            fail(code);
        }
        CameraEvent event;
        // A timeout or another type of event leaves the kind at none, so the caller simply waits
        // again.
        if (type == GP_EVENT_FILE_ADDED && data) {
            const auto* path = static_cast<CameraFilePath*>(data);
            event.kind = CameraEvent::Kind::fileAdded;
            // The path points into data, so the names are copied before data is freed.
            event.item = itemFor(QString::fromUtf8(path->folder), QString::fromUtf8(path->name));
        }
        free(data);
        return event;
    }

    QByteArray download(const CameraItem& item) override {
        CameraFile* file = nullptr;
        check(gp_file_new(&file));
        const int code = gp_camera_file_get(camera_, item.folder.toUtf8().constData(), item.name.toUtf8().constData(),
                                            GP_FILE_TYPE_NORMAL, file, context_);
        if (code < GP_OK) {
            gp_file_unref(file);
            fail(code);
        }
        const char* data = nullptr;
        unsigned long size = 0;
        gp_file_get_data_and_size(file, &data, &size);
        // The buffer belongs to the file object, so the bytes are copied before the reference is
        // dropped.
        QByteArray bytes(data, static_cast<qsizetype>(size));
        gp_file_unref(file);
        return bytes;
    }

    void triggerCapture() override { check(gp_camera_trigger_capture(camera_, context_)); }

private:
    // Failing to get the file's details is not an error: the item is still returned, with no
    // creation time. The time used is the file's modification time, taken only when the camera
    // marks the field as filled in and it is above zero.
    CameraItem itemFor(const QString& folder, const QString& name) {
        CameraItem item{folder, name, std::nullopt};
        CameraFileInfo info;
        if (gp_camera_file_get_info(camera_, folder.toUtf8().constData(), name.toUtf8().constData(), &info,
                                    context_) >= GP_OK &&
            (info.file.fields & GP_FILE_INFO_MTIME) && info.file.mtime > 0)
            item.created = QDateTime::fromSecsSinceEpoch(info.file.mtime);
        return item;
    }

    // Adds a folder's own files first, then goes down into its subfolders. The root is depth 0, so
    // "/store_00010001/DCIM/100CANON" is depth 3; anything below depth 8 is left out, which bounds
    // the recursion.
    void listFolder(const QString& folder, QList<CameraItem>& out, int depth) {
        if (depth > 8) return;
        CameraList* list = nullptr;
        check(gp_list_new(&list));
        const QByteArray f = folder.toUtf8();
        int code = gp_camera_folder_list_files(camera_, f.constData(), list, context_);
        // A folder whose files cannot be listed fails the whole listing, whereas a failed
        // subfolder listing further down just counts as no subfolders.
        if (code < GP_OK) {
            gp_list_free(list);
            fail(code);
        }
        for (int i = 0; i < gp_list_count(list); ++i) {
            const char* name = nullptr;
            gp_list_get_name(list, i, &name);
            if (name) out << itemFor(folder, QString::fromUtf8(name));
        }
        // The same list is used again, so the file names must go before folder names are added.
        gp_list_reset(list);
        code = gp_camera_folder_list_folders(camera_, f.constData(), list, context_);
        // The names are copied out because the list owns its strings and is freed before the
        // recursion.
        QStringList subs;
        if (code >= GP_OK)
            for (int i = 0; i < gp_list_count(list); ++i) {
                const char* name = nullptr;
                gp_list_get_name(list, i, &name);
                if (name && name[0] != '.') subs << QString::fromUtf8(name);
            }
        gp_list_free(list);
        // The root already ends in a slash: "/" and "DCIM" give "/DCIM", which with "100CANON"
        // gives "/DCIM/100CANON".
        for (const QString& sub : subs) listFolder(folder.endsWith(u'/') ? folder + sub : folder + u'/' + sub, out, depth + 1);
    }

    QString name_;
    bool canCapture_ = false;
    bool initialised_ = false;
    GPContext* context_ = nullptr;
    Camera* camera_ = nullptr;
};

class GphotoPort final : public CameraPort {
public:
    explicit GphotoPort(QList<CameraId> fixed) : fixed_(std::move(fixed)) {}

    // Does not throw when detection fails; the result then holds only the fixed cameras.
    // CameraLink compares these ids between calls and drops its held camera once the id is
    // missing, so model and port must stay the same while a camera is connected.
    QList<CameraId> detect() override {
        QList<CameraId> out;
        std::lock_guard guard(driversLock());
        Drivers& d = drivers();
        CameraList* list = nullptr;
        if (gp_list_new(&list) >= GP_OK) {
            if (gp_abilities_list_detect(d.abilities, d.ports, list, d.context) >= GP_OK) {
                for (int i = 0; i < gp_list_count(list); ++i) {
                    const char* model = nullptr;
                    const char* port = nullptr;
                    gp_list_get_name(list, i, &model);
                    gp_list_get_value(list, i, &port);
                    // Mounted volumes with a DCIM folder are memory cards, not tethered cameras.
                    if (model && port && std::strncmp(port, "disk:", 5) != 0)
                        out << CameraId{QString::fromUtf8(model), QString::fromUtf8(port)};
                }
            }
            gp_list_free(list);
        }
        // Fixed cameras come after the detected ones, and CameraLink opens the first entry, so a
        // detected camera wins. For "disk:/media/card" the folder tested is what follows the five
        // characters of "disk:".
        for (const CameraId& id : fixed_) {
            // A folder shown as a camera is connected while it exists.
            if (id.port.startsWith(u"disk:") && !QFileInfo(id.port.mid(5)).isDir()) continue;
            out << id;
        }
        return out;
    }

    std::unique_ptr<CameraDevice> open(const CameraId& id) override { return std::make_unique<GphotoDevice>(id); }

private:
    QList<CameraId> fixed_;
};

}  // namespace

std::unique_ptr<CameraPort> makeGphotoPort(QList<CameraId> fixed) {
    return std::make_unique<GphotoPort>(std::move(fixed));
}

}  // namespace qf::platform
