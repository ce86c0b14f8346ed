#include <QThread>

#include "TetherTestSupport.h"
#include "platform/camera/GphotoPort.h"

using namespace tethertest;
using platform::CameraEvent;
using platform::CameraId;
using platform::CameraItem;

namespace {

// A camera on a fake port: the test plugs it in and out, fills its card,
// makes it report new files and fail on demand.
struct FakeCamera {
    std::mutex lock;
    bool connected = true;
    std::optional<QString> openError;
    bool canCapture = true;
    QList<CameraItem> files;
    std::deque<CameraItem> events;
    QHash<QString, QByteArray> contents;  // by name
    QSet<QString> failingDownloads;
    int shutter = 0;
    CameraItem nextShot;  // what the shutter adds

    void add(const CameraItem& item, const QByteArray& bytes, bool report) {
        std::lock_guard g(lock);
        files << item;
        contents.insert(item.name, bytes);
        if (report) events.push_back(item);
    }
};

class FakeDevice : public platform::CameraDevice {
public:
    explicit FakeDevice(std::shared_ptr<FakeCamera> cam) : cam_(std::move(cam)) {}
    QString name() const override { return "Fake EOS"; }
    bool canCapture() const override { return cam_->canCapture; }
    QList<CameraItem> listAll() override {
        std::lock_guard g(cam_->lock);
        return cam_->files;
    }
    CameraEvent waitForEvent(int timeoutMs) override {
        {
            std::lock_guard g(cam_->lock);
            if (!cam_->connected) throw platform::CameraError("I/O in progress");
            if (!cam_->events.empty()) {
                CameraEvent e{CameraEvent::Kind::fileAdded, cam_->events.front()};
                cam_->events.pop_front();
                return e;
            }
        }
        QThread::msleep(static_cast<unsigned long>(std::min(timeoutMs, 50)));
        return {};
    }
    QByteArray download(const CameraItem& item) override {
        std::lock_guard g(cam_->lock);
        if (cam_->failingDownloads.contains(item.name)) throw platform::CameraError("Lỗi thẻ nhớ");
        return cam_->contents.value(item.name);
    }
    void triggerCapture() override {
        std::lock_guard g(cam_->lock);
        ++cam_->shutter;
        cam_->files << cam_->nextShot;
        cam_->contents.insert(cam_->nextShot.name, jpegBytes(9));
        cam_->events.push_back(cam_->nextShot);
    }

private:
    std::shared_ptr<FakeCamera> cam_;
};

class FakePort : public platform::CameraPort {
public:
    explicit FakePort(std::shared_ptr<FakeCamera> cam) : cam_(std::move(cam)) {}
    QList<CameraId> detect() override {
        std::lock_guard g(cam_->lock);
        if (!cam_->connected) return {};
        return {CameraId{"Fake EOS", "usb:001,002"}};
    }
    std::unique_ptr<platform::CameraDevice> open(const CameraId&) override {
        std::lock_guard g(cam_->lock);
        if (cam_->openError) throw platform::CameraError(cam_->openError->toStdString());
        return std::make_unique<FakeDevice>(cam_);
    }

private:
    std::shared_ptr<FakeCamera> cam_;
};

CameraItem cameraItem(const QString& name, std::optional<QDateTime> created) {
    return {"/store_00010001/DCIM/100EOS", name, std::move(created)};
}

}  // namespace

TEST_F(TetherFixture, CameraSessionTextsShutterErrorsAndUnplugging) {
    auto cam = std::make_shared<FakeCamera>();
    cam->openError = QString("PTP Device Busy");
    const QDateTime now = QDateTime::currentDateTime();
    // On the card before the start: long before, 6 s before, 4 s before, undated, a movie.
    cam->add(cameraItem("OLD.JPG", now.addSecs(-3600)), jpegBytes(1), false);
    cam->add(cameraItem("SIX.JPG", now.addSecs(-6)), jpegBytes(2), false);
    cam->add(cameraItem("FOUR.JPG", now.addSecs(-4)), jpegBytes(3), false);
    cam->add(cameraItem("NODATE.cr3", std::nullopt), jpegBytes(4), false);
    cam->add(cameraItem("CLIP.MOV", now), "movie", false);
    tether->setCameraPort(std::make_shared<FakePort>(cam));
    tether->setCameraPollMs(100);
    tether->setArrivalEdit(ArrivalEdit::none);
    tether->setCheckArrivals(false);
    tether->start();

    ASSERT_TRUE(QTest::qWaitFor([&] { return tether->lastError().has_value(); }, kWait));
    EXPECT_EQ(tether->status(), "Không mở được kết nối máy ảnh: PTP Device Busy");
    EXPECT_EQ(tether->cameraName(), "Fake EOS");
    // Unplugged and plugged in again, working this time.
    {
        std::lock_guard g(cam->lock);
        cam->connected = false;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return tether->status() == "Máy ảnh đã ngắt. Cắm lại cáp để tiếp tục."; }, kWait));
    EXPECT_FALSE(tether->cameraName());
    {
        std::lock_guard g(cam->lock);
        cam->connected = true;
        cam->openError.reset();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return tether->received() == 2; }, kWait));
    EXPECT_TRUE(tether->canShoot());
    EXPECT_TRUE(QFileInfo::exists(shot("FOUR.JPG")));
    EXPECT_TRUE(QFileInfo::exists(shot("NODATE.cr3")));
    EXPECT_FALSE(QFileInfo::exists(shot("SIX.JPG")));
    EXPECT_FALSE(QFileInfo::exists(shot("OLD.JPG")));
    EXPECT_FALSE(QFileInfo::exists(shot("CLIP.MOV")));

    // A camera whose clock is an hour behind: what it adds later still comes in.
    writeFile(shot("SKEW.JPG"), "an earlier file of that name stays");
    cam->add(cameraItem("SKEW.JPG", now.addSecs(-3600)), jpegBytes(5), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tether->received() == 3; }, kWait));
    EXPECT_TRUE(QFileInfo::exists(shot("SKEW-2.JPG")));
    EXPECT_EQ(QFileInfo(shot("SKEW.JPG")).size(), 34);

    // The remote shutter.
    cam->nextShot = cameraItem("SHOT.JPG", QDateTime::currentDateTime());
    tether->takePicture();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tether->received() == 4; }, kWait));
    EXPECT_EQ(cam->shutter, 1);
    EXPECT_TRUE(QFileInfo::exists(shot("SHOT.JPG")));

    // A download that fails.
    {
        std::lock_guard g(cam->lock);
        cam->failingDownloads.insert("BAD.JPG");
    }
    cam->add(cameraItem("BAD.JPG", QDateTime::currentDateTime()), jpegBytes(6), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tether->status() == "Không chép được ảnh từ máy: Lỗi thẻ nhớ"; }, kWait));
    EXPECT_EQ(tether->lastError(), tether->status());
    EXPECT_TRUE(tether->active());

    {
        std::lock_guard g(cam->lock);
        cam->connected = false;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return tether->status() == "Máy ảnh đã ngắt. Cắm lại cáp để tiếp tục."; }, kWait));
    EXPECT_FALSE(tether->canShoot());
    tether->stop();
    EXPECT_EQ(tether->status(), "Đã tắt");
}

TEST_F(TetherFixture, NoShutterWithoutTheCapability) {
    auto cam = std::make_shared<FakeCamera>();
    cam->canCapture = false;
    tether->setCameraPort(std::make_shared<FakePort>(cam));
    tether->setCameraPollMs(100);
    tether->start();
    EXPECT_EQ(tether->status(), "Đang tìm máy ảnh… Cắm cáp USB và bật máy ảnh.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return tether->status().startsWith("Đã nối Fake EOS."); }, kWait));
    EXPECT_FALSE(tether->canShoot());
    tether->takePicture();
    QTest::qWait(300);
    EXPECT_EQ(cam->shutter, 0);
}

// libgphoto2's Directory Browse driver shows a folder as a camera: only the
// photos added during the session are downloaded.
TEST_F(TetherFixture, DirectoryBrowseCameraDownloadsOnlyNewPhotos) {
    const QString card = qpath(temp / "card");
    QDir().mkpath(card + "/DCIM/100CANON");
    writeFile(card + "/DCIM/100CANON/OLD.JPG", jpegBytes(1));
    QFile old(card + "/DCIM/100CANON/OLD.JPG");
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    old.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime);
    old.close();
    tether->setCameraPort(std::shared_ptr<platform::CameraPort>(
        platform::makeGphotoPort({CameraId{"Directory Browse", "disk:" + card}})));
    tether->setCameraPollMs(200);
    tether->setArrivalEdit(ArrivalEdit::none);
    tether->setCheckArrivals(false);
    tether->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tether->status().startsWith("Đã nối"); }, kWait)) << tether->status().toStdString();
    EXPECT_FALSE(tether->canShoot());
    const QByteArray shotBytes = jpegBytes(2);
    writeFile(card + "/DCIM/100CANON/NEW.JPG", shotBytes);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tether->received() == 1; }, kWait)) << tether->status().toStdString();
    QFile got(shot("NEW.JPG"));
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), shotBytes);
    EXPECT_FALSE(QFileInfo::exists(shot("OLD.JPG")));
    // Taking the card away unplugs the camera.
    ASSERT_TRUE(QDir(card).removeRecursively());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tether->status() == "Máy ảnh đã ngắt. Cắm lại cáp để tiếp tục."; }, kWait));
}
