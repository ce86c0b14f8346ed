// The export menu, the quick-export popover and the Wi-Fi share sheet over a
// real folder, with the gallery served on 127.0.0.1.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

#include "UiTestSupport.h"
#include "core/Localization.h"
#include "engine/gallery/GalleryShare.h"
#include "ui/export/ExportMenu.h"
#include "ui/export/ExportPopover.h"
#include "ui/export/ShareSheet.h"
#include "ui/library/BatchProgressView.h"

using namespace uitest;
using qf::ui::ShareSheet;

namespace {

// Runs the export menu, the quick-export popover and the share sheet on one real folder with a
// photo already open. The widgets meet in shared state: the library's selection and search decide
// what the menu counts, the popover writes into the editor's options, and the share sheet follows
// the library's gallery. The share tests replace the address lookup before they trigger the
// action, since the outcome depends on it: with an address the sheet goes from preparing to
// running, without one it fails.
class ExportViewsTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        auto found = qftest::sharedFile("jpeg");
        // Skipping in set-up also skips the test body, so `folder` is set whenever a body runs.
        if (!found) GTEST_SKIP() << "shared test data absent";
        folder = *found;
        ASSERT_TRUE(openPhoto(folder / "DSCN0010.jpg"));
    }
    // Looks for the sheet anew on each call and gives null while there is none, so the tests
    // assert it after triggering the share.
    ShareSheet* sheet() { return window->findChild<ShareSheet*>(); }
    QString at(const char* name) { return qpath(folder / name); }

    std::filesystem::path folder;
};

TEST_F(ExportViewsTest, MenuCountsTheVisibleSelection) {
    auto* menu = content()->exportMenu();
    library().setSelection({});
    menu->refresh();
    // The open photo is enough for the single export, while the quick export counts the selection
    // and is off at 0.
    EXPECT_TRUE(menu->singleAction()->isEnabled());
    EXPECT_FALSE(menu->quickAction()->isEnabled());
    EXPECT_TRUE(menu->quickAction()->text().contains(QStringLiteral(" 0 ")));
    EXPECT_TRUE(menu->recipesAction()->isVisible());
    // Three selected, one hidden by the search: the quick export names two.
    library().setSelection({at("DSCN0010.jpg"), at("GPS.jpg"), at("Canon_40D.jpg")});
    library().setSearchText(QStringLiteral("jpg"));
    library().setSearchText(QStringLiteral("DSCN0010"));
    menu->refresh();
    const int shown = int(library().visiblePaths().size());
    // Only DSCN0010.jpg matches the search, so of the three selected photos one is still shown and
    // the quick export must name 1.
    ASSERT_EQ(shown, 1);
    EXPECT_TRUE(menu->quickAction()->text().contains(QStringLiteral(" 1 "))) << menu->quickAction()->text().toStdString();
    library().setSearchText(QString());
    menu->refresh();
    // Back to 3 once the search is cleared: hiding a photo takes it out of the count but not out
    // of the selection.
    EXPECT_TRUE(menu->quickAction()->text().contains(QStringLiteral(" 3 ")));
    EXPECT_TRUE(menu->shareAction()->isEnabled());
    EXPECT_TRUE(menu->proofAction()->isEnabled());
}

TEST_F(ExportViewsTest, PopoverEditsTheOptionsAndExportsTheNamedPhoto) {
    qftest::TempDir out;
    std::optional<qf::ExportPanelRequest> asked;
    const QString target = qpath(out / "ra.png");
    // Takes the place of the save dialog: it keeps the request for the checks below and answers
    // with a fixed path.
    editor().setExportPanel([&](const qf::ExportPanelRequest& request) -> std::optional<QString> {
        asked = request;
        return target;
    });
    // A different photo from the one opened in set-up, so the proposed name shows that the export
    // follows the photo now open.
    ASSERT_TRUE(openPhoto(folder / "IMG_5910.jpg"));
    content()->openExportPopover();
    auto* pop = content()->exportPopover();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->qualityRow()->isVisible());
    EXPECT_EQ(pop->qualityText()->text(), QStringLiteral("92"));
    EXPECT_FALSE(pop->longEdgePicker()->isVisible());
    pop->formatPicker()->setCurrentIndex(2);
    EXPECT_EQ(editor().exportOptions().format, qf::ExportFormat::png);
    // The quality row goes away with PNG, which is lossless.
    EXPECT_FALSE(pop->qualityRow()->isVisible());
    pop->limitSwitch()->setChecked(true);
    EXPECT_TRUE(pop->longEdgePicker()->isVisible());
    EXPECT_EQ(pop->longEdgePicker()->currentData().toInt(), 2048);
    pop->longEdgePicker()->setCurrentIndex(0);
    EXPECT_EQ(editor().exportOptions().longEdge, 1080);
    QTest::keyClick(pop, Qt::Key_Return);
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->proposedName, QStringLiteral("IMG_5910-chinh.png"));
    // Waits for the export to end as well as for the file to exist, since a file can exist before
    // it is completely written.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor().isExporting() && QFileInfo::exists(target); }, kWait));
    // The width equals the limit of 1080 set above, so the picture's long edge is its width.
    EXPECT_EQ(QImage(target).size().width(), 1080);
}

TEST_F(ExportViewsTest, ShareSheetPreparesRunsWithQrAndStops) {
    // The loopback address lets the gallery run on a machine without a network.
    library().setLocalAddressLookup([] { return std::optional<QString>(QStringLiteral("127.0.0.1")); });
    library().setSelection({at("DSCN0010.jpg"), at("GPS.jpg")});
    content()->exportMenu()->shareAction()->trigger();
    ShareSheet* s = sheet();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    // Checked without a wait after the trigger, so the sheet has to open in this state. The
    // progress maximum of 2 is the number of selected photos.
    EXPECT_EQ(s->state(), ShareSheet::State::preparing);
    EXPECT_EQ(s->progress()->maximum(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->state() == ShareSheet::State::running; }, kWait));
    // The comparison stops at the colon, because the test does not fix the port.
    EXPECT_TRUE(s->addressLabel()->text().startsWith(QStringLiteral("http://127.0.0.1:")));
    EXPECT_TRUE(s->qrLabel()->isVisible());
    EXPECT_TRUE(s->countLabel()->text().startsWith(QStringLiteral("2 ")));
    saveScreen(s, QStringLiteral("share-running"));
    QTest::mouseClick(s->stopButton(), Qt::LeftButton);
    // No wait here: the gallery has to be gone by the time the click on the stop button returns.
    EXPECT_FALSE(library().gallery().has_value());
    EXPECT_FALSE(s->isVisible());
}

TEST_F(ExportViewsTest, ShareButtonsShowTheirWholeWordsAndAStoppedShareIsNotAnnouncedAsRunning) {
    library().setLocalAddressLookup([] { return std::optional<QString>(QStringLiteral("127.0.0.1")); });
    library().setSelection({at("DSCN0010.jpg"), at("GPS.jpg")});
    content()->exportMenu()->shareAction()->trigger();
    ShareSheet* s = sheet();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->state() == ShareSheet::State::running; }, kWait));
    // Button widths mean something only after the layouts have settled.
    settleLayouts();
    // Where the screen is wide enough for the row (not a screen of 400 points).
    const bool roomy = s->frameGeometry().width() < s->screen()->availableGeometry().width();
    for (QPushButton* b : {s->copyButton(), s->openButton(), s->stopButton(), s->doneButton()}) {
        EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
        // A button narrower than its size hint cannot show its whole text.
        if (roomy) EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString() << " is cut";
    }
    saveScreen(s, QStringLiteral("share-buttons"));

    // The progress panel behind the sheet announced the share; once stopped it says so.
    auto* progress = content()->findChild<qf::ui::BatchProgressView*>();
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(progress->isVisible());
    // Taken while the share runs: stopping empties the optional, and it must not be dereferenced
    // after that.
    const QString running = qf::gallery::sharingLine(*library().gallery());
    // The line has to be there first, otherwise its absence after stopping would prove nothing.
    EXPECT_TRUE(progress->logView()->toPlainText().contains(running));
    QTest::mouseClick(s->stopButton(), Qt::LeftButton);
    EXPECT_FALSE(library().gallery().has_value());
    EXPECT_FALSE(progress->logView()->toPlainText().contains(running)) << running.toStdString();
    EXPECT_TRUE(progress->logView()->toPlainText().contains(qfTr("Đã dừng chia sẻ %n ảnh.", nullptr, 2)));
    saveScreen(progress->panel(), QStringLiteral("share-stopped-progress"));
}

TEST_F(ExportViewsTest, ShareSheetWithoutAnAddressSaysWhy) {
    // An empty answer stands for a machine without a usable network address.
    library().setLocalAddressLookup([] { return std::optional<QString>(); });
    // An older message is put in place first, so the sheet must show the reason for this failure
    // and not whatever the status line held.
    editor().setMessage(QStringLiteral("Một câu cũ"));
    content()->exportMenu()->shareAction()->trigger();
    ShareSheet* s = sheet();
    ASSERT_NE(s, nullptr);
    // Failure is expected at once, without a preparing phase to wait through.
    EXPECT_EQ(s->state(), ShareSheet::State::failed);
    EXPECT_EQ(s->failedText()->text(), qf::gallery::noNetworkMessage());
    // The status line clearing itself later keeps the reason on the sheet.
    editor().setMessage(QString());
    EXPECT_EQ(s->failedText()->text(), qf::gallery::noNetworkMessage());
    QTest::mouseClick(s->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(s->isVisible());
}

}  // namespace
