// Foreground instances: generated scenes whose shapes are known exactly show
// the label order that recipes rely on; flat pictures give no instance; people
// count as instances of their own.
#include <gtest/gtest.h>

#include <QImage>
#include <random>

#include "VisionTestImages.h"
#include "platform/vision/ForegroundInstances.h"
#include "platform/vision/InstanceMasks.h"
#include "platform/vision/VisionSession.h"
#include "platform/vision/VisionImage.h"
#include "support/TestData.h"

using namespace qf::vision;
using qf::imaging::Bitmap;
using qftest::Shape;

namespace {

constexpr int W = 900, H = 600;

InstanceMasks instancesOf(const Bitmap& scene) {
    VisionSession session(scene);
    return session.foregroundInstances();
}

// Mask value at a pixel (rows from the top).
int at(const Bitmap& mask, int x, int y) { return mask.row<std::uint8_t>(y)[x]; }

// The shape's rectangle in the vision convention.
NormRect normalisedOf(const QRect& r) {
    return normalisedRect(PixelRect{double(r.x()), double(r.y()), double(r.width()), double(r.height())}, W, H);
}

void expectBoxNear(const NormRect& got, const QRect& shape) {
    const NormRect want = normalisedOf(shape);
    EXPECT_NEAR(got.x, want.x, 0.015);
    EXPECT_NEAR(got.y, want.y, 0.015);
    EXPECT_NEAR(got.width, want.width, 0.02);
    EXPECT_NEAR(got.height, want.height, 0.02);
}

}  // namespace

TEST(VisionForeground, ShapesAreLabelledLeftToRight) {
    // Drawn right to left, with the largest shape in the middle, so neither
    // drawing order nor size can explain the labels.
    const std::vector<Shape> shapes{{QRect(640, 90, 160, 240), QColor(40, 60, 190)},
                                    {QRect(330, 300, 220, 220), QColor(40, 150, 60)},
                                    {QRect(80, 220, 150, 150), QColor(200, 40, 40), true}};
    const InstanceMasks inst = instancesOf(qftest::shapesScene(W, H, shapes));
    ASSERT_EQ(inst.count(), 3);
    EXPECT_EQ(inst.allInstances(), (std::vector<int>{1, 2, 3}));
    const QRect byLabel[] = {shapes[2].rect, shapes[1].rect, shapes[0].rect};
    for (int label = 1; label <= 3; ++label) {
        expectBoxNear(inst.box(label), byLabel[label - 1]);
        const Bitmap mask = inst.mask(label);
        for (int other = 0; other < 3; ++other) {
            const QPoint c = byLabel[other].center();
            if (other == label - 1)
                EXPECT_GT(at(mask, c.x(), c.y()), 220) << label;
            else
                EXPECT_EQ(at(mask, c.x(), c.y()), 0) << label << " at shape " << other + 1;
        }
        EXPECT_EQ(at(mask, 450, 40), 0);  // the backdrop
    }
    // A set of labels is the union of its members.
    const Bitmap both = inst.mask({1, 3}), first = inst.mask(1), third = inst.mask(3);
    for (std::size_t i = 0; i < both.bytes.size(); ++i)
        ASSERT_EQ(both.bytes[i], std::max(first.bytes[i], third.bytes[i]));
    EXPECT_EQ(inst.mask({1, 3}).bytes, inst.mask({3, 1, 7, -2}).bytes);  // order and unknown labels don't matter
}

TEST(VisionForeground, EqualLeftEdgesPutTheUpperShapeFirst) {
    const std::vector<Shape> shapes{{QRect(300, 360, 200, 160), QColor(200, 120, 20)},
                                    {QRect(300, 60, 200, 160), QColor(150, 30, 160)}};
    const InstanceMasks inst = instancesOf(qftest::shapesScene(W, H, shapes));
    ASSERT_EQ(inst.count(), 2);
    EXPECT_GT(inst.box(1).midY(), inst.box(2).midY());  // y up: label 1 is the upper one
    expectBoxNear(inst.box(1), shapes[1].rect);
}

TEST(VisionForeground, SameSceneSameLabels) {
    const std::vector<Shape> shapes{{QRect(100, 100, 200, 300), QColor(20, 20, 20)},
                                    {QRect(500, 250, 250, 200), QColor(230, 200, 40), true}};
    const Bitmap scene = qftest::shapesScene(W, H, shapes);
    const InstanceMasks a = instancesOf(scene), b = instancesOf(scene);
    ASSERT_EQ(a.count(), 2);
    EXPECT_EQ(a, b);
}

TEST(VisionForeground, FlatOrNoisyPicturesHaveNoInstance) {
    Bitmap flat(600, 400, qf::imaging::PixelFormat::RGBA8);
    std::fill(flat.bytes.begin(), flat.bytes.end(), 128);
    EXPECT_TRUE(instancesOf(flat).empty());
    EXPECT_TRUE(instancesOf(qftest::shapesScene(W, H, {})).empty());

    Bitmap noisy = flat;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> jitter(-6, 6);
    for (auto& v : noisy.bytes) v = static_cast<std::uint8_t>(128 + jitter(random));
    EXPECT_TRUE(instancesOf(noisy).empty());
    EXPECT_TRUE(instancesOf(Bitmap()).empty());
}

TEST(VisionForeground, APersonIsAnInstanceOfItsOwn) {
    QF_SHARED_FILE_OR_SKIP(file, "faces/astronaut.png");
    VisionSession session(qftest::loadRgba8(file));
    const InstanceMasks& inst = session.foregroundInstances();
    ASSERT_GE(inst.count(), 1);
    // The instance holding the face is the person: its mask there is the matte.
    const auto& labels = inst.labelMap();
    const int face = labels.row<std::uint8_t>(113)[220];
    ASSERT_GE(face, 1);
    const Bitmap person = inst.mask(face);
    EXPECT_GT(at(person, 220, 113), 220);
    EXPECT_GT(at(person, 230, 400), 200);  // the chest
    EXPECT_TRUE(inst.box(face).contains({0.43, 0.5}));
}

TEST(VisionForeground, InstanceMasksReadTheirMaps) {
    // 4 × 2 px: label 1 on the left half, label 2 on the right; coverage falls
    // off to the right.
    Bitmap labels = blankMask(4, 2), coverage = blankMask(4, 2);
    const std::uint8_t l[] = {1, 1, 2, 2}, c[] = {255, 200, 100, 0};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) labels.row<std::uint8_t>(y)[x] = l[x], coverage.row<std::uint8_t>(y)[x] = c[x];
    const InstanceMasks inst(labels, coverage, 2);
    EXPECT_EQ(inst.count(), 2);
    EXPECT_EQ(inst.box(1), (NormRect{0, 0, 0.5, 1}));
    EXPECT_TRUE(inst.box(2).empty());  // nothing of it reaches 128
    EXPECT_TRUE(inst.box(0).empty());
    EXPECT_TRUE(inst.box(3).empty());
    EXPECT_NEAR(inst.coverage(1), (255 + 200) * 2 / (255.0 * 8), 1e-12);
    EXPECT_EQ(inst.mask(2).bytes, (std::vector<std::uint8_t>{0, 0, 100, 0, 0, 0, 100, 0}));
    EXPECT_EQ(inst.mask(std::vector<int>{}).bytes, std::vector<std::uint8_t>(8, 0));
    EXPECT_TRUE(InstanceMasks(labels, blankMask(3, 2), 2).empty());  // maps of different sizes
}

TEST(VisionForeground, OverlapsInOnePassAreEachMasksOwn) {
    // Labels past the count and rows over several bands of the parallel pass.
    const int w = 301, h = 203;
    std::mt19937 random(7);
    Bitmap labels = blankMask(w, h), coverage = blankMask(w, h), reference = blankMask(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            labels.row<std::uint8_t>(y)[x] = std::uint8_t(random() % 6);
            coverage.row<std::uint8_t>(y)[x] = std::uint8_t(random() % 256);
            reference.row<std::uint8_t>(y)[x] = std::uint8_t(random() % 256);
        }
    const InstanceMasks inst(labels, coverage, 4);
    const auto mean = [&](const Bitmap& m, const Bitmap* under) {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < m.bytes.size(); ++i)
            sum += under ? std::min(m.bytes[i], under->bytes[i]) : m.bytes[i];
        return double(sum) / (255.0 * double(m.bytes.size()));
    };
    const std::vector<InstanceMasks::Overlap> all = inst.overlaps(reference);
    const std::vector<InstanceMasks::Overlap> elsewhere = inst.overlaps(blankMask(w, h - 1));
    ASSERT_EQ(all.size(), 5u);
    for (int label = 1; label <= 4; ++label) {
        const Bitmap m = inst.mask(label);
        EXPECT_EQ(all[label].covered, mean(m, nullptr)) << label;
        EXPECT_EQ(all[label].shared, mean(m, &reference)) << label;
        EXPECT_EQ(elsewhere[label].covered, all[label].covered) << label;
        EXPECT_EQ(elsewhere[label].shared, 0) << label;
    }
}
