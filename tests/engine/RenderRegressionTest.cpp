// Full-size exports of the shared camera files (RAW, JPEG, HEIC) against
// references made from earlier exports: the 8 × 8 block means of the 8-bit
// output, kept exactly as 16-bit PNGs in tests/data/render. Work on the
// full-size path (the RAW develop, the render graph, the encoders) must not
// move a block by more than one 8-bit level; a deliberate change of the look
// makes new references: run this test with QF_WRITE_RENDER_REFERENCES=1.
//
// The recipes find no faces, so what a face detector scores on one processor
// or another cannot move the output.
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/export/Exporter.h"
#include "engine/source/ImageSource.h"
#include "engine/source/SourceRender.h"
#include "imaging/Context.h"
#include "recipe/Adjustments.h"
#include "support/TestData.h"

namespace fs = std::filesystem;
using namespace qf;

namespace {

constexpr int kBlock = 8;

// The block means of an 8-bit RGB picture, times 257 (so one 8-bit level is
// 257), rounded.
QImage blockMeans(const QImage& rendered) {
    const QImage rgb = rendered.convertToFormat(QImage::Format_RGB888);
    const int w = (rgb.width() + kBlock - 1) / kBlock, h = (rgb.height() + kBlock - 1) / kBlock;
    QImage means(w, h, QImage::Format_RGBX64);
    for (int by = 0; by < h; ++by) {
        auto* out = reinterpret_cast<quint16*>(means.scanLine(by));
        for (int bx = 0; bx < w; ++bx) {
            double sum[3] = {0, 0, 0};
            int n = 0;
            for (int y = by * kBlock; y < std::min(rgb.height(), (by + 1) * kBlock); ++y) {
                const uchar* p = rgb.constScanLine(y);
                for (int x = bx * kBlock; x < std::min(rgb.width(), (bx + 1) * kBlock); ++x, ++n)
                    for (int c = 0; c < 3; ++c) sum[c] += p[3 * x + c];
            }
            for (int c = 0; c < 3; ++c) out[4 * bx + c] = quint16(std::lround(sum[c] / n * 257.0));
            out[4 * bx + 3] = 65535;
        }
    }
    return means;
}

// The recipe without the steps that look for faces (clarity, texture, skin).
Adjustments everydayRecipe() {
    const auto recipe = Adjustments::fromJsonText(R"({"exposure":0.3,"contrast":15,"highlights":-40,"shadows":30,
        "vibrance":15,"sharpening":40,"vignette":-15,
        "curves":{"master":[{"x":0,"y":0},{"x":0.25,"y":0.22},{"x":0.75,"y":0.8},{"x":1,"y":1}],
                  "red":[{"x":0,"y":0},{"x":1,"y":1}],"green":[{"x":0,"y":0},{"x":1,"y":1}],
                  "blue":[{"x":0,"y":0},{"x":1,"y":1}]}})");
    EXPECT_TRUE(recipe);
    return recipe.value_or(Adjustments{});
}

}  // namespace

TEST(RenderRegression, FullSizeExportsKeepTheirLook) {
    const bool writeReferences = std::getenv("QF_WRITE_RENDER_REFERENCES") != nullptr;
    const struct {
        const char* name;
        Adjustments recipe;
    } recipes[] = {{"plain", Adjustments{}}, {"everyday", everydayRecipe()}};
    const struct {
        const char* name;
        const char* file;
    } photos[] = {{"dng", "raw/colorchart.dng"},
                  {"kodak", "raw/RAW_KODAK_DC50_\xc3\xa9.KDC"},
                  {"jpeg", "jpeg/DSCN0010.jpg"},
                  {"heic", "heic/heic-single.heic"}};
    qftest::TempDir dir;
    const imaging::Context context;
    int compared = 0;
    for (const auto& photo : photos) {
        const auto path = qftest::sharedFile(photo.file);
        if (!path) {
            GTEST_SKIP() << "shared test data absent: " << photo.file;
        }
        for (const auto& r : recipes) {
            const std::string stem = std::string(photo.name) + "-" + r.name;
            SCOPED_TRACE(stem);
            SourceRender source(std::make_shared<ImageSource>(*path, context, 2400));
            ExportOptions options;
            options.format = ExportFormat::png;
            options.limitSize = false;
            Pipeline pipeline;
            const fs::path out = dir / (stem + ".png");
            Exporter::exportPhoto(source, r.recipe, pipeline, context, options, out, nullptr, QString(), nullptr);
            QImage rendered;
            ASSERT_TRUE(rendered.load(QString::fromStdString(out.string())));
            ASSERT_EQ(rendered.width(), source.fullSize().width);
            const QImage means = blockMeans(rendered);

            const fs::path reference = qftest::dataFile("render/" + stem + ".png");
            if (writeReferences) {
                fs::create_directories(reference.parent_path());
                ASSERT_TRUE(means.save(QString::fromStdString(reference.string())));
                continue;
            }
            QImage expected;
            ASSERT_TRUE(expected.load(QString::fromStdString(reference.string()))) << reference;
            expected = expected.convertToFormat(QImage::Format_RGBX64);
            ASSERT_EQ(expected.size(), means.size());
            int worst = 0;
            long long moved = 0;
            for (int y = 0; y < means.height(); ++y) {
                const auto* a = reinterpret_cast<const quint16*>(means.constScanLine(y));
                const auto* b = reinterpret_cast<const quint16*>(expected.constScanLine(y));
                for (int i = 0; i < 4 * means.width(); ++i) {
                    const int d = std::abs(int(a[i]) - int(b[i]));
                    worst = std::max(worst, d);
                    moved += d > 0;
                }
            }
            // One 8-bit level, and the rounding of the two means.
            EXPECT_LE(worst, 257 + 1) << moved << " block channels moved, the most by " << worst / 257.0
                                      << " of an 8-bit level";
            ++compared;
        }
    }
    if (!writeReferences) {
        EXPECT_EQ(compared, 8);
    }
}
