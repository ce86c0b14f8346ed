// Body poses for the body settings: guesses for faces without a pose, and
// the poses of the picked people under a face selection (positions in the
// detections' frame, origin at the bottom left).
#include <gtest/gtest.h>

#include "engine/detect/FaceSelection.h"
#include "engine/detect/PortraitBodies.h"

using qf::NPoint;
using qf::vision::BodyPose;
using qf::vision::FaceShape;
using qf::vision::NormPoint;
namespace PortraitBodies = qf::PortraitBodies;

namespace {

FaceShape faceAt(double x, double y, double w = 0.1, double h = 0.12) {
    FaceShape f;
    f.box = {x, y, w, h};
    return f;
}

BodyPose poseWithNeckAt(double x) {
    BodyPose p;
    p.neck = NormPoint{x, 0.6};
    p.leftHip = NormPoint{x - 0.05, 0.3};
    return p;
}

}  // namespace

TEST(PortraitBodies, FacesPickedByPointsInTheirGrownBox) {
    const FaceShape face = faceAt(0.2, 0.6);  // box 0.2–0.3 across, 0.6–0.72 up
    struct Case {
        QList<NPoint> only;
        bool picked;
    };
    const Case cases[] = {
        {{NPoint{0.25, 0.66}}, true},                      // the box centre, in the same (bottom-left) numbers
        {{NPoint{0.176, 0.571}}, true},                    // within a quarter of the box outside it
        {{NPoint{0.17, 0.66}}, false},                     // beyond the quarter
        {{NPoint{0.25, 1 - 0.66}}, false},                 // the centre flipped to the top-left frame is elsewhere
        {{NPoint{0.9, 0.1}, NPoint{0.25, 0.7}}, true},     // any point will do
        {{}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(qf::FaceSelection::isUnderPoint(face.box, c.only), c.picked);
    EXPECT_EQ(qf::FaceSelection::selected({face, faceAt(0.6, 0.6)}, {}).size(), 2u);
    const auto one = qf::FaceSelection::selected({face, faceAt(0.6, 0.6)}, {NPoint{0.65, 0.66}});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].box.x, 0.6);
}

TEST(PortraitBodies, FacesWithoutAPoseGetAGuess) {
    const std::vector<FaceShape> faces{faceAt(0.1, 0.6), faceAt(0.5, 0.6), faceAt(0.8, 0.6)};
    // A detected pose belongs to the middle face (neck 0.08 from its centre,
    // within 1.2 box widths); one with only a root belongs to nobody.
    BodyPose rootOnly;
    rootOnly.root = NormPoint{0.15, 0.3};
    const auto bodies = PortraitBodies::withGuesses({poseWithNeckAt(0.63), rootOnly}, faces, 1.5);
    ASSERT_EQ(bodies.size(), 4u);
    EXPECT_FALSE(bodies[0].guessed);
    EXPECT_FALSE(bodies[1].guessed);
    EXPECT_TRUE(bodies[2].guessed);
    EXPECT_TRUE(bodies[3].guessed);
    EXPECT_EQ(bodies[2], BodyPose::guess(faces[0]));
    EXPECT_EQ(bodies[3], BodyPose::guess(faces[2]));

    // Shoulders stand in for a missing neck; exactly 1.2 widths away is too far.
    BodyPose shoulders;
    shoulders.leftShoulder = NormPoint{0.2, 0.5};
    shoulders.rightShoulder = NormPoint{0.3, 0.5};
    EXPECT_EQ(PortraitBodies::withGuesses({shoulders}, {faceAt(0.2, 0.6)}, 1).size(), 1u);
    EXPECT_EQ(PortraitBodies::withGuesses({poseWithNeckAt(0.25 + 0.12)}, {faceAt(0.2, 0.6)}, 1).size(), 2u);
}

TEST(PortraitBodies, UnderASelectionOnlyThePickedPeoplesPosesStay) {
    const std::vector<FaceShape> faces{faceAt(0.1, 0.6), faceAt(0.5, 0.6)};
    BodyPose rootOnly;
    rootOnly.root = NormPoint{0.16, 0.3};  // nearest the first face
    BodyPose hipsOnly;
    hipsOnly.leftHip = NormPoint{0.5, 0.3};
    hipsOnly.rightHip = NormPoint{0.6, 0.3};  // nearest the second face
    BodyPose nothing;
    nothing.leftKnee = NormPoint{0.15, 0.1};
    const std::vector<BodyPose> all{rootOnly, hipsOnly, nothing};

    const QList<NPoint> first{NPoint{0.15, 0.66}};
    const auto picked = PortraitBodies::selected(all, faces, first);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0], rootOnly);
    EXPECT_EQ(PortraitBodies::selected(all, faces, {NPoint{0.55, 0.66}}), (std::vector<BodyPose>{hipsOnly}));
    EXPECT_EQ(PortraitBodies::selected(all, faces, {}).size(), 3u);  // no selection: all
    EXPECT_TRUE(PortraitBodies::selected(all, faces, {NPoint{0.9, 0.1}}).empty());  // nobody picked
    EXPECT_TRUE(PortraitBodies::selected(all, {}, first).empty());                  // no face to match
}
