// The two model rows against a fake model hub on 127.0.0.1, with a catalogue
// that pins the hub's stand-in files: the sizes on the buttons, progress
// held under 100 % until the files are verified, a silent cancel, a red
// digest failure, a row made again mid-download, a row closed mid-download,
// and deleting the model answered both ways.
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTranslator>

#include <atomic>
#include <filesystem>
#include <map>

#include "UiTestSupport.h"
#include "core/AppLanguage.h"
#include "core/Localization.h"
#include "core/AtomicFile.h"
#include "core/Json.h"
#include "core/Sha256.h"
#include "engine/ai/ModelStore.h"
#include "engine/ondevice/Inpainter.h"
#include "engine/ondevice/Segmenter.h"
#include "engine/source/ImageSource.h"
#include "model/ondevice/ModelJobs.h"
#include "support/FakeModelHub.h"
#include "ui/layers/InpaintModelRow.h"
#include "ui/panels/ModelDownloadRow.h"
#include "ui/panels/SegmenterModelRow.h"

using namespace uitest;
using qf::ui::InpaintModelRow;
using qf::ui::ModelDownloadRow;
using qf::fill;

namespace {

TEST(ModelDownloadRowText, SizesAndPercentages) {
    struct Size {
        std::int64_t bytes;
        std::int64_t shown;
    };
    for (const Size& s : {Size{216'647'386, 217}, Size{216'400'000, 216}, Size{183'500'000, 184},
                          Size{183'499'999, 183}, Size{0, 0}})
        EXPECT_EQ(ModelDownloadRow::megabytes(s.bytes), s.shown) << s.bytes;
    struct Percent {
        double fraction;
        const char* text;
    };
    for (const Percent& p : {Percent{0, "0%"}, Percent{0.4567, "45%"}, Percent{0.999, "99%"}, Percent{1, "100%"}})
        EXPECT_EQ(ModelDownloadRow::percent(p.fraction), QString::fromUtf8(p.text)) << p.fraction;
}

// The rows in the real window, each phase against a fresh fake hub (a
// stalled hub holds its connection until it goes).
class ModelRowsTest : public PanelFixture {
protected:
    std::vector<const char*> storedSettings() const override {
        return {"inspector.tab", "panel.geometry", "panel.heal", "panel.layers", "panel.restore", "heal.ai",
                "models.catalog"};
    }
    void TearDown() override {
        for (const QString& id : {qf::ModelJobs::kInpainter, qf::ModelJobs::kSegmenter})
            qf::ModelJobs::shared().cancel(id);
        QTest::qWaitFor([] { return !qf::ModelJobs::shared().anyRunning(); }, kWait);
        hub.reset();
        qf::Inpainter::remove();
        PanelFixture::TearDown();
    }
    qftest::FakeModelHub& freshHub() {
        hub.reset();
        hub = std::make_unique<qftest::FakeModelHub>();
        return *hub;
    }
    InpaintModelRow* row() {
        showOnly(qf::ui::InspectorTab::fix, "heal");
        auto* s = section("heal");
        return s ? s->content()->findChild<InpaintModelRow*>() : nullptr;
    }
    bool idle(ModelDownloadRow* r) { return r->downloadButton()->isVisible() && !r->bar()->isVisible(); }

    std::unique_ptr<qftest::FakeModelHub> hub;
};

TEST_F(ModelRowsTest, InpaintingRowDownloadsCancelsFailsAndDeletes) {
    if (!open("jpeg/Canon_40D.jpg")) GTEST_SKIP() << "shared test data absent";
    freshHub().addInpainter();
    InpaintModelRow* r = row();
    ASSERT_NE(r, nullptr);
    ASSERT_FALSE(r->installed());
    ModelDownloadRow* d = r->downloadRow();
    EXPECT_TRUE(idle(d));
    screen("heal", QStringLiteral("heal-model-row"));

    // A download held half way: progress under 100 %, the caption of the download.
    hub->stallAfter(100);
    QTest::mouseClick(d->downloadButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->bar()->isVisible(); }, kWait));
    EXPECT_FALSE(d->downloadButton()->isVisible());
    EXPECT_LT(d->bar()->value(), 1000);
    EXPECT_EQ(d->caption()->text(), qfTr("Đang tải mô hình AI xóa vật thể…"));
    screen("heal", QStringLiteral("heal-model-downloading"));

    // A row made again mid-download shows the running download, no button.
    InpaintModelRow again(editor());
    EXPECT_TRUE(again.downloadRow()->bar()->isVisibleTo(&again));
    EXPECT_FALSE(again.downloadRow()->downloadButton()->isVisibleTo(&again));

    // Cancel: back to the button, no message.
    QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(d); }, kWait));
    EXPECT_FALSE(d->errorLabel()->isVisible());
    EXPECT_FALSE(again.downloadRow()->bar()->isVisibleTo(&again));

    // A wrong digest: the failure in red; the next attempt clears it at once.
    freshHub().addInpainter(true);
    QTest::mouseClick(d->downloadButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(d) && d->errorLabel()->isVisible(); }, kWait));
    EXPECT_FALSE(d->errorLabel()->text().isEmpty());
    EXPECT_FALSE(qf::Inpainter::isInstalled());

    // The right digest: installed, the switch and its menu.
    freshHub().addInpainter();
    QTest::mouseClick(d->downloadButton(), Qt::LeftButton);
    EXPECT_FALSE(d->errorLabel()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return r->installed(); }, kWait));
    EXPECT_TRUE(qf::Inpainter::isInstalled());
    EXPECT_TRUE(r->useAIBox()->isVisible());
    EXPECT_TRUE(r->useAIBox()->isChecked());
    screen("heal", QStringLiteral("heal-model-installed"));

    // The switch is stored and re-renders.
    const int renders = editor().previewRenders();
    r->useAIBox()->click();
    EXPECT_FALSE(qf::Settings::shared().boolValue("heal.ai", true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor().previewRenders() > renders; }, kWait));

    // Deleting asks first: "Hủy" keeps the model, "Xóa" deletes it.
    int asked = 0;
    r->setConfirm([&](QWidget*) { return ++asked == 2; });
    r->deleteModel();
    EXPECT_TRUE(r->installed());
    EXPECT_TRUE(qf::Inpainter::isInstalled());
    r->deleteModel();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(r->installed());
    EXPECT_FALSE(qf::Inpainter::isInstalled());
    EXPECT_TRUE(idle(d));
    EXPECT_FALSE(qf::Settings::shared().boolValue("heal.ai", true));  // the switch keeps its value
}

TEST_F(ModelRowsTest, SegmentationRowInstallsAndTellsItsOwner) {
    if (!open("jpeg/Canon_40D.jpg")) GTEST_SKIP() << "shared test data absent";
    freshHub()
        .addStandIn("segmenter", "SAM/sam2.1_small_image_encoder.onnx", "seg_encoder.onnx")
        .addStandIn("segmenter", "SAM/sam2.1_small_prompt_encoder.onnx", "seg_prompt.onnx")
        .addStandIn("segmenter", "SAM/sam2.1_small_mask_decoder.onnx", "seg_decoder.onnx", true);
    int installed = 0;
    qf::ui::SegmenterModelRow r(editor(), [&] { ++installed; });
    r.show();
    ModelDownloadRow* d = r.downloadRow();
    QTest::mouseClick(d->downloadButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(d) && d->errorLabel()->isVisible(); }, kWait));
    EXPECT_EQ(installed, 0);
    saveScreen(&r, QStringLiteral("segmenter-row-failed"));
    freshHub().addSegmenter();
    const int renders = editor().previewRenders();
    QTest::mouseClick(d->downloadButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return installed == 1; }, kWait));
    EXPECT_TRUE(qf::Segmenter::isInstalled());
    EXPECT_GT(editor().previewRenders(), renders);
    EXPECT_FALSE(d->errorLabel()->isVisible());
}

// A model whose files the catalogue does not all pin (no digest, or no size)
// offers no download that could only fail, and no "0 MB": the button is off
// and the row says why.
TEST_F(ModelRowsTest, AModelTheCatalogueDoesNotPinSaysWhyItCannotBeDownloaded) {
    if (!open("jpeg/Canon_40D.jpg")) GTEST_SKIP() << "shared test data absent";
    const std::string digest(64, 'a');
    const qf::json::Json table = {
        {"files",
         {{{"name", "LaMa/lama_fp32.onnx"}, {"path", "l.onnx"}, {"size", 0}, {"sha256", ""}},
          {{"name", "SAM/e.onnx"}, {"path", "e.onnx"}, {"size", 10}, {"sha256", digest}},
          {{"name", "SAM/p.onnx"}, {"path", "p.onnx"}, {"size", 10}, {"sha256", digest}},
          {{"name", "SAM/d.onnx"}, {"path", "d.onnx"}, {"size", 10}, {"sha256", ""}}}},
        {"inpainter", {"LaMa/lama_fp32.onnx"}},
        {"segmenter", {"SAM/e.onnx", "SAM/p.onnx", "SAM/d.onnx"}}};
    qftest::TempDir dir;
    qf::writeFileAtomically(dir / "catalogue.json", table.dump());
    qf::Settings::shared().setString("models.catalog", QString::fromStdString((dir / "catalogue.json").string()));

    InpaintModelRow* inpaint = row();
    ASSERT_NE(inpaint, nullptr);
    qf::ui::SegmenterModelRow segmenter(editor(), [] {});
    for (ModelDownloadRow* d : {inpaint->downloadRow(), segmenter.downloadRow()}) {
        EXPECT_FALSE(d->downloadButton()->isEnabled());
        EXPECT_FALSE(d->downloadButton()->text().contains(QStringLiteral("MB"))) << d->downloadButton()->text().toStdString();
        EXPECT_EQ(d->downloadButton()->toolTip(), d->note()->text());
    }
    // The reason in the person's words, in either language: no catalogue,
    // checksum or digest, which only a developer would know.
    const struct {
        qf::AppLanguage language;
        const char* reason;
        std::vector<const char*> developerWords;
    } languages[] = {
        {qf::AppLanguage::vi,
         "Chưa tải được: bản Quillframe này chưa thể xác nhận tệp của mô hình này là đúng và nguyên vẹn. Hãy chờ bản "
         "cập nhật sau.",
         {"danh mục", "mã kiểm tra"}},
        {qf::AppLanguage::en,
         "Can’t be downloaded yet: this version of Quillframe cannot yet confirm that this model’s files are genuine "
         "and complete. Please wait for a later update.",
         {"catalog", "checksum", "digest"}},
    };
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(QF_ENGLISH_QM)));
    for (const auto& l : languages) {
        if (l.language == qf::AppLanguage::en) QCoreApplication::installTranslator(&english);
        qf::AppLanguage::setCurrentForTesting(l.language);
        InpaintModelRow inpaintRow(editor());
        qf::ui::SegmenterModelRow segmenterRow(editor(), [] {});
        for (ModelDownloadRow* d : {inpaintRow.downloadRow(), segmenterRow.downloadRow()}) {
            const QString note = d->note()->text();
            EXPECT_EQ(note, QString::fromUtf8(l.reason)) << l.language.rawValue();
            EXPECT_EQ(d->downloadButton()->toolTip(), note);
            for (const char* word : l.developerWords)
                EXPECT_FALSE(note.contains(QString::fromUtf8(word), Qt::CaseInsensitive)) << note.toStdString();
        }
    }
    QCoreApplication::removeTranslator(&english);
    qf::AppLanguage::setCurrentForTesting(qf::AppLanguage::vi);
    EXPECT_EQ(inpaint->downloadRow()->downloadButton()->text(), qfTr("Tải AI xóa vật thể lớn"));
    EXPECT_EQ(segmenter.downloadRow()->downloadButton()->text(), qfTr("Tải AI tách người chính xác"));
    QTest::mouseClick(inpaint->downloadRow()->downloadButton(), Qt::LeftButton);
    EXPECT_FALSE(qf::ModelJobs::shared().anyRunning());
    screen("heal", QStringLiteral("heal-model-not-pinned"));
}

// A segmentation row closed mid-download (its tab shut): the install still
// makes the editor find the open photo's subjects again and render again.
TEST_F(ModelRowsTest, ASegmentationRowClosedMidDownloadLosesNothing) {
    if (!open("jpeg/Canon_40D.jpg")) GTEST_SKIP() << "shared test data absent";
    std::error_code ec;
    for (const qf::ModelFile& f : qf::Segmenter::files()) std::filesystem::remove(qf::ModelStore::pathOf(f), ec);
    freshHub().addSegmenter();
    ASSERT_FALSE(qf::Segmenter::isInstalled());
    const std::shared_ptr<qf::ImageSource> source = editor().source();
    source->subjectInstances();  // found without the model
    const int found = source->detectionRuns().instances;
    const int renders = editor().previewRenders();

    int told = 0;
    auto* r = new qf::ui::SegmenterModelRow(editor(), [&] { ++told; });
    QTest::mouseClick(r->downloadRow()->downloadButton(), Qt::LeftButton);
    ASSERT_TRUE(qf::ModelJobs::shared().running(qf::ModelJobs::kSegmenter));
    delete r;
    ASSERT_TRUE(QTest::qWaitFor([] { return !qf::ModelJobs::shared().running(qf::ModelJobs::kSegmenter); }, kWait));
    EXPECT_TRUE(qf::Segmenter::isInstalled());
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor().previewRenders() > renders; }, kWait));
    source->subjectInstances();
    EXPECT_EQ(source->detectionRuns().instances, found + 1);  // found again, with the model
}

// An inpainting row closed mid-download (its section or tab shut): the
// install still makes the editor render again, the heal stroke now filled
// by the model.
TEST_F(ModelRowsTest, AnInpaintingRowClosedMidDownloadLosesNothing) {
    if (!open("jpeg/Canon_40D.jpg")) GTEST_SKIP() << "shared test data absent";
    freshHub().addInpainter();
    ASSERT_FALSE(qf::Inpainter::isInstalled());
    qf::Adjustments healed = editor().adjustments();
    healed.heals = {qf::BrushStroke{{{0.5, 0.5}}, 0.03, false, std::nullopt}};
    editor().setAdjustments(healed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(); }, kWait));
    ASSERT_EQ(qf::Inpainter::shared().cachedResults(), 0u);  // filled the classic way
    const int renders = editor().previewRenders();

    auto* r = new InpaintModelRow(editor());
    QTest::mouseClick(r->downloadRow()->downloadButton(), Qt::LeftButton);
    ASSERT_TRUE(qf::ModelJobs::shared().running(qf::ModelJobs::kInpainter));
    delete r;
    ASSERT_TRUE(QTest::qWaitFor([] { return !qf::ModelJobs::shared().running(qf::ModelJobs::kInpainter); }, kWait));
    EXPECT_TRUE(qf::Inpainter::isInstalled());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return editor().previewRenders() > renders && qf::Inpainter::shared().cachedResults() > 0; }, kWait));
}

}  // namespace
