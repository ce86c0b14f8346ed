// The picked people's area: the frame is shared among the faces, each face
// claiming a tall region below it, and only the picked faces' shares are
// white.
#include <gtest/gtest.h>

#include "engine/detect/PortraitSelect.h"
#include "imaging/Context.h"

using qf::NPoint;
using qf::Portrait;
using qf::imaging::Image;
using qf::imaging::Rect;
using qf::vision::FaceShape;

namespace {

const qf::imaging::Context context;

FaceShape faceAt(double x, double y) {
    FaceShape f;
    f.box = {x, y, 0.1, 0.15};
    return f;
}

float at(const Image& m, const Rect& e, double x, double y) {
    const auto p = context.readPixel(m, {e.x + x * e.width, e.y + y * e.height});
    return p ? p->r : -1;
}

}  // namespace

TEST(PortraitSelect, OnlyThePickedPeopleAreWhite) {
    // Two people: one high on the left, one low on the right.
    const std::vector<FaceShape> faces{faceAt(0.15, 0.7), faceAt(0.7, 0.3)};
    const Rect e{40, -20, 1200, 800};
    Portrait p;
    EXPECT_FALSE(qf::PortraitSelect::region(faces, p, e));  // nobody picked
    p.only = {NPoint{0.2, 0.775}};                          // the left face's centre
    EXPECT_FALSE(qf::PortraitSelect::region({}, p, e));     // no faces

    const Image region = qf::PortraitSelect::region(faces, p, e);
    ASSERT_TRUE(region);
    EXPECT_EQ(region.extent(), e);
    EXPECT_GT(at(region, e, 0.2, 0.78), 0.95f);  // the picked face
    EXPECT_GT(at(region, e, 0.2, 0.35), 0.95f);  // its body far below it
    EXPECT_LT(at(region, e, 0.75, 0.38), 0.05f); // the other face
    EXPECT_LT(at(region, e, 0.75, 0.1), 0.05f);  // and its body

    // Same request again (from the cache) and the other person picked.
    const Image again = qf::PortraitSelect::region(faces, p, e);
    EXPECT_GT(at(again, e, 0.2, 0.35), 0.95f);
    p.only = {NPoint{0.75, 0.375}};
    const Image other = qf::PortraitSelect::region(faces, p, e);
    EXPECT_LT(at(other, e, 0.2, 0.78), 0.05f);
    EXPECT_GT(at(other, e, 0.75, 0.1), 0.95f);
}
