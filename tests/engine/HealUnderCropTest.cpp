// A clone heal and a plain heal rendered from a real photo at full size
// under every kind of crop land where they were painted, as on a small copy
// of the same photo: the full-size render brought down to the small copy's
// size matches it closely (a heal pasted in pieces or out of place shows as
// a large difference).
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include "core/Settings.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "engine/source/SourceRender.h"
#include "imaging/Context.h"
#include "imaging/Filters.h"
#include "support/TestData.h"

using namespace qf;
using imaging::Image;

namespace {

// The shared face photo stretched to w × h and written as a PNG in `dir`.
std::filesystem::path stretchedCopy(const std::filesystem::path& photo, const QString& dir, int w, int h) {
    const QImage image = QImage(QString::fromStdString(photo.string())).convertToFormat(QImage::Format_RGB32);
    const QString path = dir + QStringLiteral("/face-%1.png").arg(w);
    if (image.isNull() || !image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(path, "PNG", 100))
        return {};
    return path.toStdString();
}

// The photo developed at full size with `recipe`, cropped as the recipe
// says.
Image developed(const std::filesystem::path& file, const Adjustments& recipe) {
    static const imaging::Context context;
    ImageSource source(file, context, 2400);
    Pipeline pipeline;
    return SourceRender::develop(source, pipeline, recipe, source.fullBase(recipe), true);
}

// The image brought to `width` pixels wide and rendered in linear float.
std::optional<imaging::Bitmap> renderedAt(const Image& image, double width) {
    static const imaging::Context context;
    const imaging::Rect e = image.extent();
    const double s = width / e.width;
    const Image moved = image.translated(-e.x, -e.y);
    const Image small = s < 1 ? imaging::filters::lanczosScaleTransform(moved, s) : moved;
    return context.render(small, {0, 0, width, std::floor(e.height * s)}, imaging::PixelFormat::RGBAf,
                          imaging::Encoding::linearSRGB, true);
}

// Peak signal to noise of two renders over their shared rows, in dB, on
// sRGB-encoded values.
double psnr(const imaging::Bitmap& a, const imaging::Bitmap& b) {
    const auto enc = [](float v) { return std::pow(std::clamp(v, 0.0f, 1.0f), 1 / 2.2f); };
    const int rows = std::min(a.height, b.height);
    double sum = 0;
    for (int y = 0; y < rows; ++y) {
        const float *pa = a.row<float>(y), *pb = b.row<float>(y);
        for (int i = 0; i < 4 * a.width; ++i) {
            if (i % 4 == 3) continue;
            const double d = enc(pa[i]) - enc(pb[i]);
            sum += d * d;
        }
    }
    const double mse = sum / (double(rows) * a.width * 3);
    return 10 * std::log10(1 / std::max(mse, 1e-12));
}

}  // namespace

TEST(HealUnderCrop, ACloneLandsWhereItWasPaintedUnderEveryCropAtFullSize) {
    QF_SHARED_FILE_OR_SKIP(face, "faces/astronaut.png");
    Settings::shared().setBool("heal.ai", false);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto full = stretchedCopy(face, dir.path(), 6000, 4000), small = stretchedCopy(face, dir.path(), 1500, 1000);
    ASSERT_FALSE(full.empty());
    ASSERT_FALSE(small.empty());

    Adjustments heals;
    BrushStroke clone, plain;
    clone.points = {{0.5, 0.45}};
    clone.radius = 0.05;
    clone.source = NPoint{-0.1, 0.1};
    plain.points = {{0.3, 0.7}};
    plain.radius = 0.05;
    heals.heals = {clone, plain};
    struct Case {
        const char* name;
        CropAspect aspect;
        std::optional<CropRect> crop;
    };
    const Case cases[] = {
        {"no crop", CropAspect::original, std::nullopt},
        {"16:9", CropAspect::r16x9, std::nullopt},
        {"square", CropAspect::square, std::nullopt},
        {"4:5", CropAspect::r4x5, std::nullopt},
        {"crop rectangle", CropAspect::free, CropRect{0.13, 0.09, 0.71, 0.83}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Adjustments recipe = heals;
        recipe.cropAspect = c.aspect;
        recipe.crop = c.crop;
        const Image big = developed(full, recipe), copy = developed(small, recipe);
        ASSERT_TRUE(big && copy);
        const double width = copy.extent().width;
        const auto shrunk = renderedAt(big, width), reference = renderedAt(copy, width);
        ASSERT_TRUE(shrunk && reference);
        EXPECT_NEAR(shrunk->height, reference->height, 1);
        EXPECT_GT(psnr(*shrunk, *reference), 35);

    }
    Settings::shared().remove("heal.ai");
}

