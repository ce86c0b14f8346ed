// Eye replacement: openness and the closed-eye test, which faces are
// targets, the donor search over folders of copies of the real portrait,
// and the placement of a donor's eyes (only the eye ellipses change; a
// missing donor, a pipe or a device is no donor).
#include <gtest/gtest.h>

#include <QImage>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "engine/portrait/EyeDonor.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "engine/source/SourceRender.h"
#include "support/TestData.h"

using namespace qf;
using imaging::Image;
using vision::FaceShape;
using vision::NormPoint;
namespace fs = std::filesystem;

namespace {

const imaging::Context& context() {
    static const imaging::Context c;
    return c;
}

std::vector<NormPoint> eye(double x, double y, double w, double h) {
    return {{x, y}, {x + w / 3, y + h / 2}, {x + 2 * w / 3, y + h / 2}, {x + w, y}, {x + 2 * w / 3, y - h / 2},
            {x + w / 3, y - h / 2}};
}

FaceShape faceAt(double x, double y, double openness) {
    FaceShape f;
    f.box = {x - 0.1, y - 0.1, 0.2, 0.2};
    f.leftEye = eye(x - 0.06, y + 0.03, 0.04, 0.04 * openness);
    f.rightEye = eye(x + 0.02, y + 0.03, 0.04, 0.04 * openness);
    return f;
}

// The astronaut's own faces, detected once.
std::vector<FaceShape> astronautFaces(const fs::path& file) {
    ImageSource source(file, context(), 2400);
    const Image preview = source.previewBase(Adjustments::neutral());
    source.faceMask(preview, false, {});
    return source.faceCache().value_or(std::vector<FaceShape>{});
}

// The face with both eyes flattened onto their middle line: closed.
FaceShape closedCopy(FaceShape f) {
    for (auto* e : {&f.leftEye, &f.rightEye}) {
        double y = 0;
        for (const NormPoint& p : *e) y += p.y / double(e->size());
        for (NormPoint& p : *e) p.y = y;
    }
    return f;
}

void saveAs(const QImage& image, const fs::path& path) { ASSERT_TRUE(image.save(QString::fromStdString(path.string()))); }

}  // namespace

TEST(EyeDonorTest, OpennessAndClosedFaces) {
    EXPECT_EQ(EyeDonor::openness({}, 1), 0);
    EXPECT_EQ(EyeDonor::openness({{0.5, 0.5}}, 1), 0);
    EXPECT_EQ(EyeDonor::openness({{0.5, 0.4}, {0.5, 0.6}}, 1), 0);
    EXPECT_EQ(EyeDonor::openness({{NAN, 0.4}, {0.5, 0.6}}, 1), 0);
    EXPECT_NEAR(EyeDonor::openness({{0.1, 0.5}, {0.2, 0.53}}, 1.5), 0.2, 1e-9);

    const FaceShape open = faceAt(0.3, 0.5, 1), shut = faceAt(0.7, 0.5, 0.1);
    FaceShape blank = faceAt(0.5, 0.2, 1);
    blank.leftEye.clear();
    FaceShape edge = faceAt(0.5, 0.8, 0.19);  // exactly at the threshold: open
    const auto closed = EyeDonor::closed({open, shut, blank, edge}, 1);
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_EQ(closed[0].box, shut.box);
    EXPECT_EQ(closed[1].box, blank.box);
}

TEST(EyeDonorTest, TargetsFollowOnlySwapsAndTheDonors) {
    const FaceShape open = faceAt(0.25, 0.5, 1), shut = faceAt(0.75, 0.5, 0.05);
    const std::vector<FaceShape> faces{open, shut};
    Portrait p;
    EXPECT_TRUE(EyeDonor::targets(p, faces, 1).empty());  // no donor at all

    p.openEyesFrom = QStringLiteral("/donor.jpg");
    auto t = EyeDonor::targets(p, faces, 1);
    ASSERT_EQ(t.size(), 1u);  // the photo-wide donor serves closed faces only
    EXPECT_EQ(t[0].face.box, shut.box);

    EyeSwap own;
    own.face = {0.26, 0.52};
    own.from = QStringLiteral("/own.jpg");
    p.eyeSwaps = {own};
    t = EyeDonor::targets(p, faces, 1);
    ASSERT_EQ(t.size(), 2u);  // an open face with its own donor is a target
    EXPECT_EQ(t[0].from, QStringLiteral("/own.jpg"));
    EXPECT_EQ(t[1].from, QStringLiteral("/donor.jpg"));

    EyeSwap skip;
    skip.face = {0.74, 0.49};
    skip.skip = true;
    EyeSwap later = own;
    later.face = skip.face;
    p.eyeSwaps = {skip, later};  // the first match wins: skipped
    EXPECT_TRUE(EyeDonor::targets(p, {shut}, 1).empty());

    p.eyeSwaps.clear();
    p.only = {{0.2, 0.5}};  // only the open face is edited
    EXPECT_TRUE(EyeDonor::targets(p, faces, 1).empty());
}

TEST(EyeDonorTest, DonorSearchTakesTheNearestFrameInNameOrderOfTheSameFraming) {
    QF_SHARED_FILE_OR_SKIP(portrait, "faces/astronaut.png");
    const std::vector<FaceShape> faces = astronautFaces(portrait);
    ASSERT_EQ(faces.size(), 1u);
    const std::vector<FaceShape> shut{closedCopy(faces[0])};
    const QImage astronaut(QString::fromStdString(portrait.string()));
    QImage tall(astronaut.width(), astronaut.height() * 3 / 2, QImage::Format_RGB888);
    tall.fill(Qt::gray);
    for (int y = 0; y < astronaut.height(); ++y)
        for (int x = 0; x < astronaut.width(); ++x) tall.setPixelColor(x, y, astronaut.pixelColor(x, y));

    struct Case {
        std::vector<std::pair<std::string, const QImage*>> files;
        std::string expected;  // empty: none
    };
    const std::vector<Case> cases{
        // Natural order puts IMG_10 right after IMG_9 (plain text order would not).
        {{{"IMG_8.png", &tall}, {"IMG_9.jpg", &astronaut}, {"IMG_10.png", &astronaut}, {"IMG_11.png", &astronaut}},
         "IMG_10.png"},
        // The same shot in another format and a frame of another aspect: none.
        {{{"IMG_9.jpg", &astronaut}, {"IMG_8.png", &tall}}, ""},
        // The earlier frame before the later one at the same distance.
        {{{"IMG_8.png", &astronaut}, {"IMG_10.png", &astronaut}}, "IMG_8.png"},
        // A photo alone in its folder.
        {{}, ""},
    };
    for (const Case& c : cases) {
        qftest::TempDir dir;
        saveAs(astronaut, dir / "IMG_9.png");
        for (const auto& [name, image] : c.files) saveAs(*image, dir / name);
        const auto donor = EyeDonor::findDonor(dir / "IMG_9.png", shut, 1.0);
        if (c.expected.empty()) {
            EXPECT_FALSE(donor) << donor->string();
        } else {
            ASSERT_TRUE(donor) << c.expected;
            EXPECT_EQ(donor->filename().string(), c.expected);
        }
    }
    // Nobody closed: no search at all.
    qftest::TempDir dir;
    saveAs(astronaut, dir / "IMG_9.png");
    saveAs(astronaut, dir / "IMG_10.png");
    EXPECT_FALSE(EyeDonor::findDonor(dir / "IMG_9.png", faces, 1.0));
}

TEST(EyeDonorTest, ADonorChangesOnlyTheEyeEllipsesAndABadOneIsNoDonor) {
    QF_SHARED_FILE_OR_SKIP(portrait, "faces/astronaut.png");
    qftest::TempDir dir;
    const QImage astronaut(QString::fromStdString(portrait.string()));
    saveAs(astronaut, dir / "photo.png");
    // The donor: the same frame with stripes, which survive the colour match.
    QImage striped = astronaut.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < striped.height(); ++y)
        for (int x = 0; x < striped.width(); ++x)
            if ((x / 2) % 2) striped.setPixelColor(x, y, striped.pixelColor(x, y).darker(115));
    saveAs(striped, dir / "donor.png");

    const auto source = std::make_shared<ImageSource>(dir / "photo.png", context(), 2400);
    const Image base = source->previewBase(Adjustments::neutral());
    Pipeline pipeline;
    const auto faces = astronautFaces(dir / "photo.png");
    ASSERT_EQ(faces.size(), 1u);

    auto withDonor = [&](const std::string& from) {
        Adjustments a;
        EyeSwap s;
        s.face = {faces[0].box.midX(), faces[0].box.midY()};
        s.from = QString::fromStdString(from);
        a.portrait.eyeSwaps = {s};
        return a;
    };
    auto pixels = [&](const Image& im) {
        return context().render(im, base.extent(), imaging::PixelFormat::RGBAf, imaging::Encoding::raw);
    };
    Adjustments plain;
    plain.portrait.eyeBlend = 99;  // a portrait with nothing to do
    const auto before = pixels(SourceRender::develop(*source, pipeline, plain, base, true));
    const Adjustments swapped = withDonor((dir / "donor.png").string());
    const PortraitInfo info = source->portraitInfo(swapped, base);
    ASSERT_TRUE(info.eyes);
    const auto mask = pixels(info.eyes->second);
    const auto after = pixels(SourceRender::develop(*source, pipeline, swapped, base, true));
    ASSERT_TRUE(before && after && mask);
    int outsideChanged = 0, insideChanged = 0, inside = 0;
    for (int y = 0; y < mask->height; ++y)
        for (int x = 0; x < mask->width; ++x) {
            const float m = mask->row<float>(y)[4 * x];
            const float d = std::abs(before->row<float>(y)[4 * x] - after->row<float>(y)[4 * x]);
            if (m == 0) outsideChanged += d > 0;
            else if (m > 0.9f) ++inside, insideChanged += d > 0.01f;
        }
    EXPECT_EQ(outsideChanged, 0);
    ASSERT_GT(inside, 20);
    EXPECT_GT(insideChanged, inside / 4);

    // A missing file, a pipe and a device: no donor, and no hang.
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    for (const std::string& bad : {(dir / "missing.png").string(), (dir / "pipe.png").string(), std::string("/dev/zero"),
                                   dir.path().string()}) {
        const auto start = std::chrono::steady_clock::now();
        const Adjustments a = withDonor(bad);
        EXPECT_FALSE(source->portraitInfo(a, base).eyes) << bad;
        const auto shown = pixels(SourceRender::develop(*source, pipeline, a, base, true));
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->bytes, before->bytes) << bad;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << bad;
    }
}
