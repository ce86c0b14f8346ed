#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ondevice/Segmenter.h"
#include "engine/StandInModels.h"
#include "imaging/Context.h"

using namespace qf;
using imaging::Bitmap;

namespace {

// A picture of the given size whose left or right half is one colour and
// the rest black.
Bitmap halves(int w, int h, bool left, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Bitmap bitmap(w, h, imaging::PixelFormat::RGBA8);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = bitmap.row<std::uint8_t>(y);
        for (int x = 0; x < w; ++x) {
            const bool lit = (x < w / 2) == left;
            row[x * 4 + 0] = lit ? r : 0;
            row[x * 4 + 1] = lit ? g : 0;
            row[x * 4 + 2] = lit ? b : 0;
            row[x * 4 + 3] = 255;
        }
    }
    return bitmap;
}

std::vector<std::pair<std::string, std::string>> standIns(const char* encoder, const char* decoder) {
    return {{"SAM/encoder.onnx", encoder}, {"SAM/prompt.onnx", "seg_prompt.onnx"}, {"SAM/decoder.onnx", decoder}};
}

}  // namespace

TEST(Segmenter, PromptsScoresAndLogits) {
    const auto box = segmenter::promptPoints(vision::NormRect{0.25, 0.5, 0.5, 0.25});
    EXPECT_FLOAT_EQ(box.xy[0][0], 256);
    EXPECT_FLOAT_EQ(box.xy[0][1], 256);
    EXPECT_FLOAT_EQ(box.xy[1][0], 768);
    EXPECT_FLOAT_EQ(box.xy[1][1], 512);
    EXPECT_EQ(box.labels[0], 2);
    EXPECT_EQ(box.labels[1], 3);
    const auto point = segmenter::promptPoints(vision::NormPoint{0.5, 0.25});
    EXPECT_FLOAT_EQ(point.xy[0][0], 512);
    EXPECT_FLOAT_EQ(point.xy[0][1], 768);
    EXPECT_EQ(point.labels[0], 1);
    EXPECT_EQ(point.labels[1], -1);  // the padding point

    EXPECT_EQ(segmenter::bestMask(0.9f, 0.9f, 0.5f), 0);
    EXPECT_EQ(segmenter::bestMask(0.2f, 0.7f, 0.7f), 1);
    EXPECT_EQ(segmenter::bestMask(0.1f, 0.2f, 0.3f), 2);

    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, int> logits[] = {{0.f, 127}, {1.f, 224}, {3.f, 254}, {-3.f, 0},
                                            {std::nanf(""), 0}, {inf, 0}, {-inf, 0}, {40.f, 255}};
    for (const auto& [logit, byte] : logits) EXPECT_EQ(segmenter::maskByte(logit), byte) << logit;
}

TEST(Segmenter, WithoutModelsThereIsNoSession) {
    EXPECT_FALSE(Segmenter::isInstalled());
    EXPECT_EQ(Segmenter::shared().session(halves(64, 48, true, 0, 0, 255)), nullptr);
}

TEST(Segmenter, StandInGraphsRunFromPictureToMask) {
    qftest::StandInModels models("segmenter", standIns("seg_encoder.onnx", "seg_decoder.onnx"));
    ASSERT_TRUE(Segmenter::isInstalled());
    EXPECT_GT(Segmenter::totalSize(), 0);
    Segmenter::compileDownloaded();
    EXPECT_EQ(Segmenter::shared().session(Bitmap()), nullptr);

    // The stand-in's masks are the colour channels and its scores their
    // means: a blue half picks mask 2, a red half mask 0, and the mask is
    // light only where that colour is. A swapped channel order would pick the
    // other mask and light the wrong half.
    struct Case {
        const char* label;
        bool left;
        std::uint8_t r, g, b;
    };
    for (const Case& c : {Case{"blue left", true, 0, 0, 255}, Case{"red right", false, 255, 0, 0}}) {
        SCOPED_TRACE(c.label);
        const int w = 300, h = 200;
        auto session = Segmenter::shared().session(halves(w, h, c.left, c.r, c.g, c.b));
        ASSERT_NE(session, nullptr);
        const imaging::Image mask = session->outline(vision::NormRect{0.1, 0.1, 0.8, 0.8});
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask.extent(), (imaging::Rect{0, 0, double(w), double(h)}));
        const imaging::Context context;
        const auto grey = context.render(mask, {0, 0, double(w), double(h)}, imaging::PixelFormat::Gray8,
                                         imaging::Encoding::raw);
        ASSERT_TRUE(grey);
        const int lit = c.left ? w / 4 : 3 * w / 4;
        const int dark = c.left ? 3 * w / 4 : w / 4;
        EXPECT_GT(grey->row<std::uint8_t>(h / 2)[lit], 240);
        EXPECT_LT(grey->row<std::uint8_t>(h / 2)[dark], 15);
        // A point prompt runs through the same decoder.
        EXPECT_TRUE(session->outline(vision::NormPoint{0.5, 0.5}));
    }
}

TEST(Segmenter, GraphsThatFailGiveNothing) {
    {
        // OpenCV cannot read the encoder: no session, and compiling says so.
        qftest::StandInModels models("segmenter", standIns("broken.onnx", "seg_decoder.onnx"));
        ASSERT_TRUE(Segmenter::isInstalled());
        EXPECT_EQ(Segmenter::shared().session(halves(64, 48, true, 0, 0, 255)), nullptr);
        EXPECT_THROW(Segmenter::compileDownloaded(), ModelError);
    }
    {
        // Only two masks and scores: the outline is refused before any read.
        qftest::StandInModels models("segmenter", standIns("seg_encoder.onnx", "seg_decoder_narrow.onnx"));
        auto session = Segmenter::shared().session(halves(64, 48, true, 0, 0, 255));
        ASSERT_NE(session, nullptr);
        EXPECT_FALSE(session->outline(vision::NormRect{0.1, 0.1, 0.8, 0.8}));
    }
}

// A load that failed (here: a catalogue whose digest the encoder does not
// match) is tried again by the next session, the files being the same.
TEST(Segmenter, AFailedLoadIsTriedAgainByTheNextSession) {
    qftest::StandInModels models("segmenter", standIns("seg_encoder.onnx", "seg_decoder.onnx"));
    const QString good = Settings::shared().stringValue(QStringLiteral("models.catalog"));
    json::Json table = json::Json::parse(readFile(good.toStdString()));
    table["files"][0]["sha256"] = std::string(64, '0');
    qftest::TempDir dir;
    const auto wrong = dir / "wrong.json";
    writeFileAtomically(wrong, table.dump());
    Settings::shared().setString(QStringLiteral("models.catalog"), QString::fromStdString(wrong.string()));
    EXPECT_EQ(Segmenter::shared().session(halves(64, 48, true, 0, 0, 255)), nullptr);
    Settings::shared().setString(QStringLiteral("models.catalog"), good);
    EXPECT_NE(Segmenter::shared().session(halves(64, 48, true, 0, 0, 255)), nullptr);
}
