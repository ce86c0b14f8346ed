// Subject instances for background replacement: the instance order that
// stored indexes rely on, boxes in the bottom-left convention, the person
// test, which instances the backdrop keeps by index, trimmed outlines and
// the chips of the backdrop panel.
#include <gtest/gtest.h>

#include "DetectTestImages.h"
#include "engine/detect/MaskBitmaps.h"
#include "engine/detect/SubjectInstances.h"
#include "imaging/Context.h"

using qf::Backdrop;
using qf::SubjectInstances;
using qf::imaging::Bitmap;
using qf::imaging::Image;
using qf::vision::NormPoint;
using qf::vision::NormRect;
namespace BackdropRender = qf::BackdropRender;
using detecttest::maskWith;

namespace {

const qf::imaging::Context context;

std::shared_ptr<const Bitmap> shared(Bitmap b) { return std::make_shared<const Bitmap>(std::move(b)); }

void expectRectNear(const NormRect& got, const NormRect& want, double tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.width, want.width, tolerance);
    EXPECT_NEAR(got.height, want.height, tolerance);
}

// Three instances side by side on a 300 × 100 frame: a person with a
// trimmed outline, an object, and a person without one.
SubjectInstances threeInstances() {
    SubjectInstances s;
    s.width = 300;
    s.height = 100;
    s.masks = {shared(maskWith(300, 100, {QRect(10, 10, 80, 80)})), shared(maskWith(300, 100, {QRect(110, 10, 80, 80)})),
               shared(maskWith(300, 100, {QRect(210, 10, 80, 80)}))};
    s.people = {true, false, true};
    s.boxes = {BackdropRender::bounds(*s.masks[0]), BackdropRender::bounds(*s.masks[1]),
               BackdropRender::bounds(*s.masks[2])};
    s.refined = {shared(maskWith(300, 100, {QRect(10, 10, 40, 80)})), nullptr, nullptr};
    return s;
}

// Which probe columns (centres of the three instances and of the outline's
// trimmed-off half) are white in the subject mask.
std::vector<bool> whiteAt(const std::optional<Bitmap>& m) {
    std::vector<bool> out;
    for (int x : {30, 70, 150, 250}) out.push_back(m && m->row<std::uint8_t>(50)[x] > 128);
    return out;
}

}  // namespace

TEST(SubjectInstances, BoundsSampleTheMaskAndUseTheBottomLeftConvention) {
    EXPECT_EQ(BackdropRender::bounds(qf::maskbits::black(390, 260)), NormRect::unit());
    EXPECT_EQ(BackdropRender::bounds(Bitmap()), NormRect::unit());
    // Small masks are read pixel by pixel: columns 30–99, rows 20–59 from the top.
    expectRectNear(BackdropRender::bounds(maskWith(390, 260, {QRect(30, 20, 70, 40)})),
                   {30.0 / 390, 1 - 60.0 / 260, 70.0 / 390, 40.0 / 260}, 1e-12);
    // 2400 × 1600 is read every 6th row and column: a box in the upper left
    // comes out on the 6-pixel grid, high up (y near 1).
    const NormRect big = BackdropRender::bounds(maskWith(2400, 1600, {QRect(100, 50, 600, 300)}));
    expectRectNear(big, {102.0 / 2400, 1 - 354.0 / 1600, 600.0 / 2400, 300.0 / 1600}, 1e-12);
}

TEST(SubjectInstances, PoseBoxesNeedSixJoints) {
    qf::vision::BodyPose pose;
    pose.neck = NormPoint{0.5, 0.8};
    pose.leftShoulder = NormPoint{0.4, 0.75};
    pose.rightShoulder = NormPoint{0.6, 0.75};
    pose.leftHip = NormPoint{0.45, 0.4};
    pose.rightHip = NormPoint{0.55, 0.4};
    EXPECT_FALSE(BackdropRender::poseBox(pose));
    pose.root = NormPoint{0.5, 0.4};
    const auto box = BackdropRender::poseBox(pose);
    ASSERT_TRUE(box);
    // w 0.2, h 0.4, pad max(0.08, 0.06): a little below the lowest joint and
    // 0.14 h above the highest.
    expectRectNear(*box, {0.4 - 0.08, 0.4 - 0.032, 0.2 + 0.16, 1.22 * 0.4}, 1e-12);
    // Clipped to the frame.
    pose.neck = NormPoint{0.5, 0.99};
    EXPECT_LE(BackdropRender::poseBox(pose)->maxY(), 1.0 + 1e-12);
}

TEST(SubjectInstances, PersonTest) {
    const NormRect instance{0.2, 0.1, 0.3, 0.6};
    const std::vector<NormRect> body{{0.25, 0.2, 0.2, 0.4}};  // wholly inside the instance's box
    const std::vector<NormRect> farBody{{0.7, 0.2, 0.2, 0.4}};
    struct Case {
        const char* what;
        std::vector<NormRect> bodies;
        double evidence, instance, overlap;
        bool person;
    };
    const Case cases[] = {
        {"covers a body box", body, 0.3, 0.2, 0.0, true},
        {"no person evidence in the photo", farBody, 0.0019, 0.2, 0.0, true},
        {"overlaps the evidence by 5 %", farBody, 0.3, 0.2, 0.01, true},
        {"overlaps the evidence by 3 %", farBody, 0.3, 0.2, 0.006, false},
        {"an empty instance", {}, 0.3, 0.0, 0.0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BackdropRender::isPerson(instance, c.bodies, c.evidence, c.instance, c.overlap), c.person) << c.what;
}

TEST(SubjectInstances, TheBackdropKeepsInstancesByIndex) {
    const SubjectInstances s = threeInstances();
    Backdrop b;
    // Objects: everything, untrimmed; a toggled index drops its instance.
    EXPECT_EQ(whiteAt(s.maskBitmap(b)), (std::vector<bool>{true, true, true, true}));
    b.toggled = {1};
    EXPECT_EQ(whiteAt(s.maskBitmap(b)), (std::vector<bool>{true, true, false, true}));
    EXPECT_FALSE(s.isFiltered(0, b));

    // People: the persons, the first through its trimmed outline.
    b = Backdrop();
    b.subject = Backdrop::Subject::people;
    EXPECT_TRUE(s.isFiltered(0, b));
    EXPECT_FALSE(s.isFiltered(2, b));  // no outline
    EXPECT_EQ(whiteAt(s.maskBitmap(b)), (std::vector<bool>{true, false, false, true}));
    b.whole = {0};  // kept whole: the untrimmed mask
    EXPECT_FALSE(s.isFiltered(0, b));
    EXPECT_EQ(whiteAt(s.maskBitmap(b)), (std::vector<bool>{true, true, false, true}));
    // Toggling swaps the automatic choice; an index past the list does nothing.
    b.whole = {};
    b.toggled = {0, 1, 2, 7};
    EXPECT_EQ(whiteAt(s.maskBitmap(b)), (std::vector<bool>{false, false, true, false}));
    b.toggled = {0, 2};
    EXPECT_FALSE(s.maskBitmap(b));
    EXPECT_FALSE(s.mask(b));

    const Image whole = s.mask(Backdrop());
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole.extent(), (qf::imaging::Rect{0, 0, 300, 100}));
}

TEST(SubjectInstances, ShapesAreFoundLeftToRightWithBottomLeftBoxes) {
    // Drawn right to left, the largest in the middle, the first one high up.
    constexpr int W = 900, H = 600;
    const std::vector<detecttest::Shape> shapes{{QRect(640, 60, 160, 200), QColor(40, 60, 190)},
                                                {QRect(330, 300, 220, 220), QColor(40, 150, 60)},
                                                {QRect(80, 220, 150, 150), QColor(200, 40, 40), true}};
    const Bitmap scene = detecttest::rgba8Of(detecttest::shapesPicture(W, H, shapes));
    const auto inst = BackdropRender::instances(qf::maskbits::imageOf(scene).translated(-20, 35), context);
    ASSERT_TRUE(inst);
    ASSERT_EQ(inst->count(), 3u);
    EXPECT_EQ(inst->width, W);
    EXPECT_EQ(inst->height, H);
    const QRect byIndex[] = {shapes[2].rect, shapes[1].rect, shapes[0].rect};
    for (int i = 0; i < 3; ++i) {
        const QRect& r = byIndex[i];
        expectRectNear(inst->boxes[i],
                       {double(r.x()) / W, 1.0 - double(r.y() + r.height()) / H, double(r.width()) / W,
                        double(r.height()) / H},
                       0.02);
        EXPECT_GT(inst->masks[i]->row<std::uint8_t>(r.center().y())[r.center().x()], 200);
        // Nobody in the picture: every instance counts as a person.
        EXPECT_TRUE(inst->people[i]);
        // No segmenter: no trimmed outline.
        EXPECT_FALSE(inst->refined[i]);
    }
    EXPECT_GT(inst->boxes[2].midY(), 0.5);  // the blue shape is in the upper half

    // Chips: one per instance, in order, at the asked height.
    const auto chips = inst->thumbnails(qf::maskbits::imageOf(scene), Backdrop(), context, 112);
    ASSERT_EQ(chips.size(), 3u);
    for (const Bitmap& chip : chips) {
        EXPECT_NEAR(chip.height, 112, 1);
        EXPECT_GT(chip.width, 50);
    }

    // A picture with nothing salient has no instances.
    EXPECT_FALSE(BackdropRender::instances(detecttest::rgba8Of(detecttest::shapesPicture(W, H, {})), context));
}

namespace {
// A segmenter session that answers every prompt with the same outline.
class FixedOutline final : public qf::Segmenter::Session {
public:
    explicit FixedOutline(Image outline) : outline_(std::move(outline)) {}
    Image outline(const qf::Segmenter::Prompt& prompt) override {
        prompts.push_back(prompt);
        return outline_;
    }
    std::vector<qf::Segmenter::Prompt> prompts;

private:
    Image outline_;
};
}  // namespace

TEST(SubjectInstances, PeopleOutlinesLeaveOutWhatMerelyTouchesThem) {
    // A person (columns 20–79) with a balloon touching its shoulder
    // (columns 80–119, upper rows); the evidence covers the person only.
    const QRect person(20, 10, 60, 80), balloon(80, 10, 40, 30);
    const std::vector<std::shared_ptr<const Bitmap>> masks{shared(maskWith(200, 100, {person, balloon})),
                                                           shared(maskWith(200, 100, {QRect(150, 20, 30, 30)}))};
    const Bitmap evidence = maskWith(200, 100, {person});
    const std::vector<bool> people{true, false};

    // Without a segmenter session nothing is trimmed.
    for (const auto& o : BackdropRender::outlinePeople(masks, people, {}, {}, evidence, context, nullptr))
        EXPECT_FALSE(o);

    // A face with no body around it makes the segmenter outline the body
    // below it; the outline here is the person alone.
    FixedOutline session(qf::maskbits::imageOf(maskWith(200, 100, {person})));
    const NormRect face{0.18, 0.7, 0.1, 0.15};
    const auto outlines = BackdropRender::outlinePeople(masks, people, {}, {face}, evidence, context, &session);
    ASSERT_EQ(outlines.size(), 2u);
    ASSERT_TRUE(outlines[0]);
    EXPECT_FALSE(outlines[1]);  // not a person
    EXPECT_EQ(outlines[0]->row<std::uint8_t>(50)[50], 255);   // the person stays
    EXPECT_EQ(outlines[0]->row<std::uint8_t>(20)[110], 0);    // the balloon goes
    ASSERT_EQ(session.prompts.size(), 1u);
    const NormRect asked = std::get<NormRect>(session.prompts[0]);
    EXPECT_NEAR(asked.midX(), face.midX(), 1e-12);
    EXPECT_LT(asked.minY(), face.minY());  // the body reaches below the face (y up)

    // A trim that would remove less than 0.5 % leaves no outline.
    const std::vector<std::shared_ptr<const Bitmap>> exact{shared(maskWith(200, 100, {person}))};
    EXPECT_FALSE(BackdropRender::outlinePeople(exact, {true}, {}, {}, evidence, context, &session)[0]);
}
