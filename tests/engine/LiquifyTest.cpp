// The displacement warp and the reshaping pushes: field sizes, what a push
// moves, the keep mask, the field cache, degenerate detections, and the
// pushes each setting places on faces and bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RenderTestImages.h"
#include "engine/portrait/Liquify.h"
#include "engine/render/StageEngines.h"

using namespace qf;
using imaging::Image;
using imaging::Pixel;
using Liquify::Push;
using rendertest::at;
using rendertest::imageOf;
using vision::BodyPose;
using vision::FaceShape;
using vision::NormPoint;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A picture whose pixel tells where it came from: red x, green y.
Image coordinates(int w, int h) {
    return imageOf(w, h, [](int x, int y) { return Pixel{float(x), float(y), 0, 1}; });
}

bool allFinite(const Image& image) {
    static const imaging::Context ctx;
    auto bm = ctx.render(image, image.extent(), imaging::PixelFormat::RGBAf, imaging::Encoding::raw);
    if (!bm) return false;
    for (int y = 0; y < bm->height; ++y)
        for (int x = 0; x < 4 * bm->width; ++x)
            if (!std::isfinite(bm->row<float>(y)[x])) return false;
    return true;
}

// An open-eyed face in the middle of the frame.
FaceShape face() {
    FaceShape f;
    f.box = {0.4, 0.35, 0.2, 0.3};
    f.leftEye = {{0.44, 0.55}, {0.46, 0.56}, {0.48, 0.56}, {0.50, 0.55}, {0.48, 0.54}, {0.46, 0.54}};
    f.rightEye = {{0.52, 0.55}, {0.54, 0.56}, {0.56, 0.56}, {0.58, 0.55}, {0.56, 0.54}, {0.54, 0.54}};
    f.leftPupil = NormPoint{0.47, 0.55};
    f.rightPupil = NormPoint{0.55, 0.55};
    return f;
}

}  // namespace

TEST(LiquifyTest, FieldSizeFollowsTheAspect) {
    EXPECT_EQ(Liquify::fieldSize(1), (Liquify::FieldSize{768, 768}));
    EXPECT_EQ(Liquify::fieldSize(1.5), (Liquify::FieldSize{768, 512}));
    EXPECT_EQ(Liquify::fieldSize(2.0 / 3), (Liquify::FieldSize{512, 768}));
}

TEST(LiquifyTest, PushesMoveContentTheWayTheirSignsSay) {
    const Image img = coordinates(200, 200);
    // A shift at the centre moves content by `by` (0.05 of 200 px = 10 px right).
    const Image shifted = Liquify::apply({Push::shift(0.5, 0.5, 0.3, 0.05, 0)}, img);
    EXPECT_NEAR(at(shifted, 100, 100).r, 90, 0.6);
    // A grow magnifies: a pixel near the centre shows content nearer the centre.
    const Image grown = Liquify::apply({Push::grow(0.5, 0.5, 0.3, 0.5)}, img);
    EXPECT_LT(at(grown, 110, 100).r, 109.5);
    EXPECT_GT(at(grown, 110, 100).r, 100);
    // A squeeze narrows horizontally and never moves vertically.
    const Image squeezed = Liquify::apply({Push::squeeze(0.5, 0.5, 0.3, 0.3, 0.5)}, img);
    EXPECT_GT(at(squeezed, 110, 100).r, 110.5);
    EXPECT_NEAR(at(squeezed, 110, 120).g, 120, 1e-3);
    // A lengthen below the middle draws rows below it downwards, none above.
    const Image long_ = Liquify::apply({Push::lengthen(0.5, 0.5, 0.4, 0.5)}, img);
    EXPECT_GT(at(long_, 100, 50).g, 60);
    EXPECT_NEAR(at(long_, 100, 150).g, 150, 1e-3);
}

TEST(LiquifyTest, KeepMaskHoldsPixelsAndTheFieldIsBuiltOnce) {
    const Image img = coordinates(120, 80);
    const std::vector<Push> pushes{Push::shift(0.5, 0.25, 0.3, 0.04, 0)};
    EXPECT_TRUE(Liquify::apply({}, img).isSameAs(img));

    const int before = Liquify::fieldBuilds();
    const Image still = imageOf(120, 80, [](int, int) { return Pixel{0, 0, 0, 1}; });
    const Image half = imageOf(120, 80, [](int, int) { return Pixel{0.5f, 0.5f, 0.5f, 1}; });
    const Image held = Liquify::apply(pushes, img, still);
    const Image halved = Liquify::apply(pushes, img, half);
    const Image moved = Liquify::apply(pushes, img);
    EXPECT_NEAR(at(held, 60, 20).r, 60, 1e-3);
    EXPECT_LT(at(moved, 60, 20).r, 59);
    EXPECT_NEAR(at(moved, 60, 20).r - 60, 2 * (at(halved, 60, 20).r - 60), 0.2);
    EXPECT_EQ(Liquify::fieldBuilds(), before + 1);
}

TEST(LiquifyTest, DegeneratePushesAddNothingAndDisplacementsStayInTheMargin) {
    const Image img = coordinates(100, 100);
    const std::vector<Push> broken{Push::grow(0.5, 0.5, 0, 1),          Push::grow(kNaN, 0.5, 0.2, 1),
                                   Push::squeeze(0.5, 0.5, 0.2, -0.1, 1), Push::shift(0.5, 0.5, 1e300, 1e300, 0),
                                   Push::lengthen(0.5, kNaN, 0.2, 1),     Push::grow(1e18, -1e18, 0.2, 1)};
    const Image out = Liquify::apply(broken, img);
    ASSERT_TRUE(out);
    EXPECT_TRUE(allFinite(out));
    // A shift far beyond the margin moves by at most a tenth of the long edge.
    const Image far = Liquify::apply({Push::shift(0.5, 0.5, 0.5, 5, 0)}, img);
    EXPECT_LE(std::abs(at(far, 50, 50).r - 50), 10.6);
    // Pushes wholly outside the frame add nothing.
    const Image outside = Liquify::apply({Push::grow(3, 3, 0.2, 1)}, img);
    EXPECT_NEAR(at(outside, 70, 30).r, 70, 1e-4);
}

TEST(LiquifyTest, FacePushesFollowTheSettings) {
    Portrait p;
    p.enlargeEyes = 50;
    p.eyeBalance = 100;
    std::vector<Push> pushes = Liquify::pushes(p, {face()}, {}, 1);
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_NEAR(pushes[0].amount, 0, 1e-12);  // the left eye (further left)
    EXPECT_NEAR(pushes[1].amount, 0.22, 1e-12);
    p.eyeBalance = 300;  // beyond ±100 acts as ±100
    EXPECT_NEAR(Liquify::pushes(p, {face()}, {}, 1)[1].amount, 0.22, 1e-12);

    // A pupil far from the eye centre moves by at most 0.22 eye widths × gaze.
    Portrait g;
    g.gaze = 100;
    FaceShape f = face();
    f.leftPupil = NormPoint{0.2, 0.55};
    pushes = Liquify::pushes(g, {f}, {}, 1);
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_NEAR(std::hypot(pushes[0].dx, pushes[0].dy), 0.22 * 0.06, 1e-9);

    // Without eye points the face shape still acts, centred on the box.
    Portrait shape;
    shape.faceSlim = 40;
    shape.forehead = 20;
    f = face();
    f.leftEye.clear();
    f.rightEye.clear();
    pushes = Liquify::pushes(shape, {f}, {}, 1);
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_NEAR(pushes[0].x, 0.5, 1e-12);
    EXPECT_NEAR(pushes[1].x, 0.5, 1e-12);
    EXPECT_NEAR(pushes[1].y, 0.65, 1e-12);
}

TEST(LiquifyTest, BodyPushesNeedHipsAndLongEnoughArms) {
    Portrait p;
    p.shoulders = -50;
    p.arms = 40;
    BodyPose none;
    none.neck = NormPoint{0.5, 0.7};
    EXPECT_TRUE(Liquify::pushes(p, {}, {none}, 1).empty());

    BodyPose body;
    body.leftHip = NormPoint{0.45, 0.3}, body.rightHip = NormPoint{0.55, 0.3};
    body.leftShoulder = NormPoint{0.4, 0.6}, body.rightShoulder = NormPoint{0.6, 0.6};
    body.leftElbow = NormPoint{0.401, 0.601};  // shorter than 0.005
    body.rightElbow = NormPoint{0.65, 0.45}, body.rightWrist = NormPoint{0.66, 0.3};
    const std::vector<Push> pushes = Liquify::pushes(p, {}, {body}, 1);
    ASSERT_EQ(pushes.size(), 3u);  // shoulders, then the right arm's two segments
    EXPECT_NEAR(pushes[0].amount, 0.06, 1e-12);
}

TEST(LiquifyTest, BrokenFacesReshapeWithoutNaN) {
    FaceShape thin = face();
    for (NormPoint& q : thin.leftEye) q.x = 0.45;        // a single x: radius 0
    for (NormPoint& q : thin.rightEye) q = {kNaN, kNaN};   // no position at all
    thin.box.height = -0.3;                               // eyes below the box bottom
    Portrait p;
    p.enlargeEyes = 100, p.gaze = 100, p.eyeDistance = 100, p.faceSlim = 100, p.chin = 100, p.nose = 100;
    PortraitInfo info;
    info.faces = {thin};
    const Image img = coordinates(64, 48);
    const Image out = PortraitRetouch::beforeGeometry(p, img, info);
    ASSERT_TRUE(out);
    EXPECT_EQ(out.extent(), img.extent());
    EXPECT_TRUE(allFinite(out));
    // Without portrait information nothing happens at all.
    EXPECT_TRUE(PortraitRetouch::beforeGeometry(p, img, std::nullopt).isSameAs(img));
}
