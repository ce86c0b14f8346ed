// The tether popover and toolbar badge over the tab's real TetherModel: the
// rows that follow its choices, starting on a watched folder, the shutter
// over a fake camera port, which must reach the camera thread once, and a
// session with libgphoto2's Directory Browse camera.
#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QToolBar>

#include <atomic>
#include <mutex>

#include "UiTestSupport.h"
#include "model/editor/EditorModel.h"
#include "model/importer/ImportCopy.h"
#include "model/tether/TetherModel.h"
#include "platform/camera/CameraPort.h"
#include "platform/camera/GphotoPort.h"
#include "support/TestData.h"
#include "ui/common/ElidedLabel.h"
#include "ui/controls/SegmentedPicker.h"
#include "ui/tether/TetherBadge.h"
#include "ui/tether/TetherPanel.h"
#include "ui/window/WindowDialogs.h"

using namespace uitest;
using namespace qf;
using namespace qf::ui;

namespace {

// A camera that only counts its shutter presses and where they ran.
struct Shutter {
    // Atomics, because the device's methods can run on a camera thread while the test polls both
    // values from the main thread.
    std::atomic<int> presses{0};
    std::atomic<bool> onMainThread{false};
};

// Offers no photos: the listing and downloads are empty, so a session over it exercises only
// connecting and the shutter.
class CountingDevice : public platform::CameraDevice {
public:
    explicit CountingDevice(std::shared_ptr<Shutter> s) : s_(std::move(s)) {}
    QString name() const override { return "Fake EOS"; }
    bool canCapture() const override { return true; }
    QList<platform::CameraItem> listAll() override { return {}; }
    // Sleeps before returning an empty event, so a caller polling in a loop does not spin. The cap
    // keeps long waits short: a timeout of 50 sleeps 20 ms, one of 5 sleeps 5.
    platform::CameraEvent waitForEvent(int timeoutMs) override {
        QThread::msleep(static_cast<unsigned long>(std::min(timeoutMs, 20)));
        return {};
    }
    QByteArray download(const platform::CameraItem&) override { return {}; }
    // The thread flag is written before the count goes up, so a test that has seen the press can
    // already rely on the flag. Nothing resets the flag; one press on the main thread leaves it
    // set.
    void triggerCapture() override {
        if (QThread::currentThread() == qApp->thread()) s_->onMainThread = true;
        ++s_->presses;
    }

private:
    std::shared_ptr<Shutter> s_;
};

// Reports the same single camera at each detection. Each open makes a new device over the same
// Shutter, so the count carries on if the session reopens the camera.
class CountingPort : public platform::CameraPort {
public:
    explicit CountingPort(std::shared_ptr<Shutter> s) : s_(std::move(s)) {}
    QList<platform::CameraId> detect() override { return {platform::CameraId{"Fake EOS", "usb:001,002"}}; }
    std::unique_ptr<platform::CameraDevice> open(const platform::CameraId&) override {
        return std::make_unique<CountingDevice>(s_);
    }

private:
    // Shared with the test, which keeps reading the counters whatever the model does with the port
    // and its devices.
    std::shared_ptr<Shutter> s_;
};

class TetherViews : public WindowFixture {
protected:
    // The base runs first because it creates the manager that tab() reaches through.
    void SetUp() override {
        WindowFixture::SetUp();
        tab().tether().setFolder(qpath(temp / "shots"));
        tab().tether().setCameraPollMs(50);
    }
    // The session stops while its tab still exists; the base then destroys the window and the
    // manager. The temp folder is a member, so it outlasts both.
    void TearDown() override {
        tab().tether().stop();
        WindowFixture::TearDown();
    }
    // The panel belongs to the content view. Once it has closed, content()->tetherPanel() turns
    // null and a pointer kept from here must not be used.
    TetherPanel* openPanel() {
        content()->openTetherPanel();
        return content()->tetherPanel();
    }
    qftest::TempDir temp;
};

}  // namespace

TEST_F(TetherViews, PanelRowsFollowTheChoicesAndStartOnAFolderShowsTheBadge) {
    TetherModel& tether = tab().tether();
    TetherPanel* panel = openPanel();
    ASSERT_TRUE(panel);
    content()->openTetherPanel();
    EXPECT_EQ(content()->tetherPanel(), panel);  // one popover
    // A fresh tether: USB, auto edit with its style, checks on, grey "Chưa bật", only "Bắt đầu".
    EXPECT_EQ(panel->sourcePicker()->current(), 0);
    EXPECT_TRUE(panel->explanation()->text().contains("máy tính"));
    EXPECT_FALSE(panel->explanation()->text().contains("Mac"));
    EXPECT_TRUE(panel->styleRow()->isVisible());
    EXPECT_FALSE(panel->copiedHint()->isVisible());
    EXPECT_TRUE(panel->checksBox()->isChecked());
    EXPECT_EQ(panel->statusLabel()->text(), "Chưa bật");
    EXPECT_EQ(panel->statusColor(), QColor(Qt::gray));
    EXPECT_TRUE(panel->startButton()->isVisible());
    EXPECT_FALSE(panel->stopButton()->isVisible());
    EXPECT_FALSE(panel->shutterButton()->isVisible());
    EXPECT_TRUE(panel->folderLabel()->text().endsWith("/shots"));
    EXPECT_FALSE(content()->tetherBadge()->isVisible());

    // One choice of the arrival edit menu, whose index is also the index into kAllArrivalEdits,
    // and which of the two dependent rows it shows.
    struct Row {
        int edit;
        bool style, hint;
    };
    for (const Row& r : {Row{0, false, false}, Row{1, false, true}, Row{2, true, false}}) {
        panel->editMenu()->setCurrentIndex(r.edit);
        // QComboBox sends activated only for a person's choice, not for setCurrentIndex, so the
        // test emits it by hand.
        emit panel->editMenu()->activated(r.edit);
        EXPECT_EQ(tether.arrivalEdit(), kAllArrivalEdits[r.edit]);
        EXPECT_EQ(panel->styleRow()->isVisible(), r.style) << r.edit;
        EXPECT_EQ(panel->copiedHint()->isVisible(), r.hint) << r.edit;
    }
    // The loop ended on row 2, where the hint is hidden, but its text can still be read.
    EXPECT_FALSE(panel->copiedHint()->text().contains(QChar(0x2318)));  // no ⌘ for a Linux user

    // The guide goes to the editor, not to the tether.
    panel->guideMenu()->setCurrentIndex(1);
    emit panel->guideMenu()->activated(1);
    EXPECT_EQ(editor().guide(), CompositionGuide::thirds);

    // Segment 0 is USB, the fresh choice checked above; segment 1 is the watched folder.
    panel->sourcePicker()->segment(1)->click();
    EXPECT_EQ(tether.source(), TetherSource::folder);
    EXPECT_TRUE(panel->explanation()->text().contains("EOS Utility"));
    panel->startButton()->click();
    ASSERT_TRUE(tether.active());
    EXPECT_FALSE(panel->sourcePicker()->isEnabled());
    EXPECT_FALSE(panel->changeButton()->isEnabled());
    EXPECT_FALSE(panel->shutterButton()->isVisible());  // never for a folder
    EXPECT_TRUE(panel->stopButton()->isVisible());
    EXPECT_EQ(panel->statusColor(), QColor(48, 209, 88));
    TetherBadge* badge = content()->tetherBadge();
    // The panel's own rows are checked right after the click, while the badge gets up to two
    // seconds to appear.
    EXPECT_TRUE(QTest::qWaitFor([&] { return badge->isVisible(); }, 2000));
    EXPECT_EQ(badge->nameText(), "Thư mục");
    EXPECT_EQ(badge->countText(), "· 0 ảnh");
    // Taken while the session runs, so the clipping and key glyph checks in saveScreen cover the
    // active state too.
    saveScreen(panel, "tether-panel");
    saveScreen(content()->toolbar(), "tether-toolbar");

    // A click on the badge opens the panel again after it closed.
    panel->close();
    // From here on `panel` may be dangling, so the steps below ask content() for the panel again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !content()->tetherPanel(); }, 2000));
    QTest::mouseClick(badge, Qt::LeftButton);
    ASSERT_TRUE(content()->tetherPanel());
    content()->tetherPanel()->stopButton()->click();
    EXPECT_FALSE(tether.active());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !badge->isVisible(); }, 2000));
}

// "Đổi…" runs the window's real folder chooser, which is modal; when it
// returns, the panel is open again on the new folder and "Bắt đầu" is the
// next click.
TEST_F(TetherViews, ThePanelIsStillOpenWhenTheFolderChooserReturns) {
    TetherModel& tether = tab().tether();
    tether.setSource(TetherSource::folder);
    equipTab(tab(), window.get());
    const QString chosen = qpath(temp / "chosen");
    // The folder must exist: canonicalFilePath gives an empty string for a missing path, and two
    // empty strings would make the comparison below pass for nothing.
    ASSERT_TRUE(QDir().mkpath(chosen));
    TetherPanel* panel = openPanel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    // Turns null if the panel is deleted while the chooser is up, so the later wait fails instead
    // of reading a dead object.
    QPointer<TetherPanel> kept(panel);
    bool chooserShown = false;
    // Queued before the click, because the click does not return until the modal chooser closes.
    // The timer fires inside the chooser's own event loop and answers it from there.
    QTimer::singleShot(0, [&] {
        QPointer<QFileDialog> dialog;
        if (!QTest::qWaitFor(
                [&] {
                    dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                    return dialog && dialog->isVisible();
                },
                kWait))
            return;
        chooserShown = true;
        dialog->setDirectory(chosen);
        // accept is protected in QFileDialog but public in QDialog; being virtual, the call still
        // runs the file dialog's version.
        static_cast<QDialog*>(dialog.data())->accept();  // QFileDialog::accept, through QDialog
    });
    QTest::mouseClick(panel->changeButton(), Qt::LeftButton);
    ASSERT_TRUE(chooserShown);
    // Canonical paths on both sides, so a symbolic link in the temp path cannot make the same
    // folder look different.
    EXPECT_EQ(QFileInfo(tether.folder()).canonicalFilePath(), QFileInfo(chosen).canonicalFilePath());
    ASSERT_TRUE(QTest::qWaitFor([&] { return kept && kept->isVisible(); }, 2000));
    EXPECT_EQ(content()->tetherPanel(), panel);
    EXPECT_TRUE(panel->folderLabel()->text().endsWith(QStringLiteral("chosen")));
    ASSERT_TRUE(panel->startButton()->isVisible());
    QTest::mouseClick(panel->startButton(), Qt::LeftButton);
    EXPECT_TRUE(tether.active());
}

TEST_F(TetherViews, OneShutterClickReachesTheCameraThreadOnce) {
    TetherModel& tether = tab().tether();
    auto shutter = std::make_shared<Shutter>();
    // Set before the start click, so that the session connects to the fake camera.
    tether.setCameraPort(std::make_shared<CountingPort>(shutter));
    tether.setArrivalEdit(ArrivalEdit::none);
    TetherPanel* panel = openPanel();
    panel->startButton()->click();
    EXPECT_TRUE(panel->shutterButton()->isVisible());
    // The button shows at once, but connecting takes time, and a click on a disabled button would
    // do nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tether.canShoot(); }, kWait));
    EXPECT_TRUE(panel->shutterButton()->isEnabled());
    EXPECT_EQ(panel->shutterButton()->toolTip(), "Bấm máy từ máy tính");
    EXPECT_EQ(content()->tetherBadge()->nameText(), "Fake EOS");
    panel->shutterButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shutter->presses == 1; }, kWait));
    // Keeps the event loop running a little longer, so a second press queued by the same click
    // would still be counted.
    QTest::qWait(300);
    EXPECT_EQ(shutter->presses, 1);
    EXPECT_FALSE(shutter->onMainThread);
}

// libgphoto2's Directory Browse driver shows a folder as a USB camera that
// cannot release its shutter; a photo is shot by copying it into the folder.
TEST_F(TetherViews, DirectoryBrowseCameraFromStartToUnplugging) {
    const auto photo = qftest::sharedFile("jpeg/Canon_40D.jpg");
    if (!photo) GTEST_SKIP() << "no shared camera files";
    TetherModel& tether = tab().tether();
    const std::filesystem::path card = temp / "card";
    std::filesystem::create_directories(card / "DCIM/100CANON");
    // The port is handed its one camera explicitly: the driver's name and a "disk:" address
    // pointing at the card folder.
    tether.setCameraPort(std::shared_ptr<platform::CameraPort>(
        platform::makeGphotoPort({platform::CameraId{"Directory Browse", "disk:" + qpath(card)}})));
    TetherPanel* panel = openPanel();
    panel->editMenu()->setCurrentIndex(0);
    emit panel->editMenu()->activated(0);
    ASSERT_EQ(tether.arrivalEdit(), ArrivalEdit::none);
    // The box starts out checked, so one click turns the checks off.
    panel->checksBox()->click();
    ASSERT_FALSE(tether.checkArrivals());
    ASSERT_EQ(tether.source(), TetherSource::usb);
    panel->startButton()->click();
    ASSERT_TRUE(tether.active());
    const QString noShutter = "Máy ảnh này không cho bấm máy từ xa qua USB; hãy bấm trên máy";
    EXPECT_TRUE(panel->shutterButton()->isVisible());
    EXPECT_FALSE(panel->shutterButton()->isEnabled());
    EXPECT_EQ(panel->shutterButton()->toolTip(), noShutter);
    TetherBadge* badge = content()->tetherBadge();
    // Only the start of the status is compared; on a timeout the message shows the state the panel
    // was stuck in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->statusLabel()->text().startsWith("Đã nối"); }, kWait))
        << panel->statusLabel()->text().toStdString();
    // Ready, and still no shutter: this camera cannot take a picture on request.
    EXPECT_FALSE(panel->shutterButton()->isEnabled());
    EXPECT_EQ(panel->shutterButton()->toolTip(), noShutter);
    EXPECT_EQ(badge->nameText(), "Directory Browse");
    EXPECT_EQ(badge->countText(), "· 0 ảnh");
    EXPECT_EQ(panel->statusColor(), QColor(48, 209, 88));

    // Copied only after the badge has shown 0, so the step to 1 comes from this file arriving
    // during the session.
    std::filesystem::copy_file(*photo, card / "DCIM/100CANON/IMG_0001.JPG");
    ASSERT_TRUE(QTest::qWaitFor([&] { return badge->countText() == "· 1 ảnh"; }, kWait))
        << badge->countText().toStdString() << " " << tether.status().toStdString();
    // The photo lands in the tether folder under its camera name, byte for byte the same.
    EXPECT_TRUE(sameFileContent(*photo, temp / "shots/IMG_0001.JPG"));
    saveScreen(panel, "tether-panel-directory-camera");

    // Taking the card away unplugs the camera; the session waits for it.
    std::filesystem::remove_all(card);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return panel->statusLabel()->text() == "Máy ảnh đã ngắt. Cắm lại cáp để tiếp tục."; }, kWait));
    // The badge trades the camera's name for a waiting text but stays in view, unlike after a
    // stop, which hides it.
    EXPECT_EQ(badge->nameText(), "Đang chờ máy");
    EXPECT_TRUE(badge->isVisible());
    EXPECT_FALSE(panel->shutterButton()->isEnabled());
}
