// The opened photo's detections: faces with landmarks and part masks on the
// real portrait (placed off-centre, so the bottom-left convention of the
// detections and the top-left convention of stored points both show), the
// people mask, what each recipe asks for, caching (one detection per photo,
// part masks per size and selection, garment and cut-out keys by value),
// photos without people, several threads at once, and the render chain
// receiving the masks.
#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <thread>

#include "DetectTestImages.h"
#include "engine/detect/MaskBitmaps.h"
#include "engine/detect/PersonMask.h"
#include "engine/detect/SubjectInstances.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "engine/source/SourceRender.h"
#include "platform/vision/VisionModels.h"
#include "platform/vision/VisionSession.h"
#include "support/TestData.h"

using namespace qf;
using imaging::Image;
using imaging::Rect;
using vision::FaceShape;
using vision::NormPoint;
using vision::NormRect;
namespace fs = std::filesystem;

namespace {

const imaging::Context& context() {
    static const imaging::Context c;
    return c;
}

// The portrait fills the upper left of a wide canvas (rows from the top).
constexpr int kW = 1200, kH = 800;
const QRect kPortrait(60, 0, 560, 560);

// Three shapes, left to right by index: red, green, blue.
const std::vector<detecttest::Shape> kShapes{{QRect(80, 220, 150, 150), QColor(200, 40, 40), true},
                                             {QRect(330, 300, 220, 220), QColor(40, 150, 60)},
                                             {QRect(640, 60, 160, 200), QColor(40, 60, 190)}};

float valueAt(const Image& image, double x, double y, int channel = 0) {
    const auto p = context().readPixel(image, {x, y});
    if (!p) return -1;
    return channel == 0 ? p->r : channel == 1 ? p->g : p->b;
}

// A normalised point (origin bottom left) in an extent.
imaging::Point in(const Rect& e, const NormPoint& p) { return {e.x + p.x * e.width, e.y + p.y * e.height}; }
float maskAt(const Image& m, const NormPoint& p) {
    const imaging::Point q = in(m.extent(), p);
    return valueAt(m, q.x, q.y);
}

NormPoint centroid(const std::vector<NormPoint>& points) {
    NormPoint c;
    for (const NormPoint& p : points) c.x += p.x / double(points.size()), c.y += p.y / double(points.size());
    return c;
}

double mean(const Image& m) {
    const auto p = context().averagePixel(m, m.extent());
    return p ? p->r : -1;
}

class Detections : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new qftest::TempDir;
        detecttest::savePng(detecttest::shapesPicture(900, 600, kShapes), shapesFile());
        detecttest::savePng(detecttest::shapesPicture(900, 600, {}), plainFile());
        if (auto astronaut = qftest::sharedFile("faces/astronaut.png")) {
            const QImage portrait(QString::fromStdString(astronaut->string()));
            detecttest::savePng(detecttest::pictureOnCanvas(portrait, kW, kH, kPortrait), portraitFile());
        }
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static fs::path shapesFile() { return *dir_ / "shapes.png"; }
    static fs::path plainFile() { return *dir_ / "plain.png"; }
    static fs::path portraitFile() { return *dir_ / "portrait.png"; }

    static std::shared_ptr<ImageSource> open(const fs::path& file) {
        return std::make_shared<ImageSource>(file, context(), 2400);
    }
    // The portrait on its canvas, or nothing when the shared data is absent.
    static std::shared_ptr<ImageSource> portrait() {
        return fs::exists(portraitFile()) ? open(portraitFile()) : nullptr;
    }

    static qftest::TempDir* dir_;
};
qftest::TempDir* Detections::dir_ = nullptr;

#define PORTRAIT_OR_SKIP(var)                                             \
    const std::shared_ptr<ImageSource> var = portrait();                  \
    if (!var) GTEST_SKIP() << "shared test data absent: faces/astronaut.png"

}  // namespace

TEST_F(Detections, OneFaceWithItsLandmarksTheRightWayRound) {
    PORTRAIT_OR_SKIP(source);
    const Image base = source->previewBase(Adjustments::neutral());
    ASSERT_EQ(base.extent(), (Rect{0, 0, kW, kH}));
    EXPECT_FALSE(source->faceCache());  // nothing detected before it is asked for

    const auto masks = source->faceMask(base, false, {});
    ASSERT_TRUE(masks);
    const auto faces = source->faceCache();
    ASSERT_TRUE(faces);
    ASSERT_EQ(faces->size(), 1u);
    const FaceShape& f = faces->front();

    // The face is in the left part of the canvas and its upper half: y up.
    EXPECT_GT(f.box.minX(), 60.0 / kW);
    EXPECT_LT(f.box.maxX(), 620.0 / kW);
    EXPECT_GT(f.box.midY(), 0.5);
    EXPECT_GT(f.box.minY(), 1.0 - 560.0 / kH);

    ASSERT_TRUE(f.hasLandmarks());
    // Inner landmarks lie inside the face box.
    for (const auto* group : {&f.leftEye, &f.rightEye, &f.leftBrow, &f.rightBrow, &f.nose, &f.outerLips,
                              &f.innerLips, &f.noseCrest})
        for (const NormPoint& p : *group) EXPECT_TRUE(f.box.contains(p)) << p.x << ", " << p.y;
    // Eyes above the mouth, brows above the eyes (y up), left eye on the left.
    const NormPoint le = centroid(f.leftEye), re = centroid(f.rightEye), mouth = centroid(f.outerLips);
    EXPECT_GT(le.y, mouth.y + 0.1 * f.box.height);
    EXPECT_GT(re.y, mouth.y + 0.1 * f.box.height);
    EXPECT_GT(centroid(f.leftBrow).y, le.y);
    EXPECT_LT(le.x, re.x);
    EXPECT_LT(le.x, mouth.x);
    EXPECT_GT(re.x, mouth.x);

    // The skin mask: bright over the face, dark away from it, in the image's frame.
    EXPECT_GT(maskAt(masks->skin, {f.box.midX(), f.box.midY()}), 0.95f);
    EXPECT_LT(valueAt(masks->skin, 1100, 100), 0.01f);
    EXPECT_FALSE(masks->eyes);
}

TEST_F(Detections, PartMasksCoverThePartsTheyNameAtAnySize) {
    PORTRAIT_OR_SKIP(source);
    Adjustments recipe;
    recipe.retouch.teeth = 30;
    // A full-size base twice the preview, not at the origin.
    const Image full = Image::constantColor(imaging::Color::gray(0.5f)).cropped({-300, 150, 2 * kW, 2 * kH});
    for (const Image& base : {source->previewBase(recipe), full}) {
        const auto masks = source->facesIfNeeded(recipe, base, true);
        ASSERT_TRUE(masks);
        ASSERT_TRUE(masks->eyes && masks->lips && masks->clearSkin && masks->faceSkin);
        EXPECT_EQ(masks->eyes.extent(), base.extent());
        EXPECT_FALSE(masks->info);  // a neutral portrait gets no portrait information
        const FaceShape f = source->faceCache()->front();
        const NormPoint le = centroid(f.leftEye), re = centroid(f.rightEye);
        const NormPoint mouth = centroid(f.outerLips);
        // Halfway between an outer and an inner upper-lip point.
        const NormPoint upperLip{(f.outerLips[3].x + f.innerLips[2].x) / 2, (f.outerLips[3].y + f.innerLips[2].y) / 2};
        const NormPoint cheek{le.x, (le.y + mouth.y) / 2};
        EXPECT_GT(maskAt(masks->eyes, le), 0.8f);
        EXPECT_GT(maskAt(masks->eyes, re), 0.8f);
        EXPECT_LT(maskAt(masks->eyes, mouth), 0.05f);
        EXPECT_GT(maskAt(masks->lips, upperLip), 0.5f);
        EXPECT_LT(maskAt(masks->lips, le), 0.05f);
        EXPECT_GT(maskAt(masks->clearSkin, cheek), 0.8f);
        EXPECT_LT(maskAt(masks->clearSkin, le), 0.2f);
        // The whole-face skin is softer: its eye cut-out is only a dip.
        EXPECT_GT(maskAt(masks->faceSkin, cheek), 0.8f);
        EXPECT_LT(maskAt(masks->faceSkin, le), maskAt(masks->faceSkin, cheek) - 0.4f);
        EXPECT_GT(maskAt(masks->skin, cheek), 0.95f);
    }
}

TEST_F(Detections, FacesAreDetectedOncePartsPerSizeAndSelection) {
    PORTRAIT_OR_SKIP(source);
    const Image preview = source->previewBase(Adjustments::neutral());
    const Image zoom = Image::constantColor(imaging::Color::gray(0.5f)).cropped({0, 0, 3 * kW, 3 * kH});
    auto runs = [&] { return source->detectionRuns(); };

    ASSERT_TRUE(source->faceMask(preview, true, {}));
    ASSERT_TRUE(source->faceMask(preview, true, {}));
    EXPECT_EQ(runs().faces, 1);
    EXPECT_EQ(runs().parts, 1);
    // Preview and zoom in turn: the part masks follow the size, faces stay.
    source->faceMask(zoom, true, {});
    source->faceMask(preview, true, {});
    EXPECT_EQ(runs().parts, 3);
    // A moved image of the same size reuses the masks, moved along.
    const auto moved = source->faceMask(preview.translated(500, -70), true, {});
    EXPECT_EQ(runs().parts, 3);
    EXPECT_EQ(moved->eyes.extent(), (Rect{500, -70, kW, kH}));

    // Another selection rebuilds the parts for the picked face only; the skin
    // still covers every face.
    const FaceShape f = source->faceCache()->front();
    const auto nobody = source->faceMask(preview, true, {NPoint{0.95, 0.05}});
    EXPECT_EQ(runs().parts, 4);
    EXPECT_LT(mean(nobody->eyes), 1e-4);
    EXPECT_GT(maskAt(nobody->skin, {f.box.midX(), f.box.midY()}), 0.95f);
    // The face-box centre in the detections' own numbers picks the face.
    const auto picked = source->faceMask(preview, true, {NPoint{f.box.midX(), f.box.midY()}});
    EXPECT_GT(maskAt(picked->eyes, centroid(f.leftEye)), 0.8f);
    EXPECT_EQ(runs().faces, 1);
}

TEST_F(Detections, PartsDrawnAreThoseAskedForAndGrowTowardsEvery) {
    PORTRAIT_OR_SKIP(source);
    const Image preview = source->previewBase(Adjustments::neutral());
    auto runs = [&] { return source->detectionRuns(); };

    const auto lips = source->faceMask(preview, true, {}, FaceMaskParts{&FaceMasks::lips});
    ASSERT_TRUE(lips);
    EXPECT_TRUE(lips->lips);
    EXPECT_FALSE(lips->eyes);
    EXPECT_EQ(runs().parts, 1);
    // A part not drawn yet: drawn beside those drawn before, then held.
    const auto both = source->faceMask(preview, true, {}, FaceMaskParts{&FaceMasks::eyes});
    EXPECT_TRUE(both->lips && both->eyes);
    source->faceMask(preview, true, {}, FaceMaskParts{&FaceMasks::lips, &FaceMasks::eyes});
    EXPECT_EQ(runs().parts, 2);
    // Every part, as an area's overlay asks; from then on every choice is held.
    const auto every = source->faceMask(preview, true, {});
    EXPECT_TRUE(every->hairRegion && every->sclera && every->eyes);
    source->faceMask(preview, true, {}, FaceMaskParts{&FaceMasks::iris});
    EXPECT_EQ(runs().parts, 3);
}

TEST_F(Detections, WhatEachRecipeAsksFor) {
    PORTRAIT_OR_SKIP(source);
    const Image base = source->previewBase(Adjustments::neutral());
    EXPECT_FALSE(source->facesIfNeeded(Adjustments::neutral(), base));
    EXPECT_FALSE(source->maskIfNeeded(Adjustments::neutral(), base));
    EXPECT_FALSE(source->subjectIfNeeded(Adjustments::neutral(), base));
    EXPECT_EQ(source->detectionRuns(), ImageSource::DetectionRuns{});  // nothing ran for an unedited photo

    // Restoration of faces: the skin mask alone.
    Adjustments restore;
    restore.restore.faces = 40;
    auto m = source->facesIfNeeded(restore, base);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->skin);
    EXPECT_FALSE(m->eyes);
    EXPECT_FALSE(m->info);

    // A body setting alone: no face masks asked, so a black skin, but the
    // portrait information with the face and a pose guessed from it.
    Adjustments slim;
    slim.portrait.slim = 30;
    m = source->facesIfNeeded(slim, base);
    ASSERT_TRUE(m && m->info);
    EXPECT_LT(mean(m->skin), 1e-6);
    EXPECT_FALSE(m->eyes);
    EXPECT_EQ(m->info->faces.size(), 1u);
    ASSERT_EQ(m->info->bodies.size(), 1u);
    // Detected by the learned pose network when it is built, else guessed from the face.
    EXPECT_EQ(m->info->bodies[0].guessed, qf::vision::visionModelFile("body-pose.onnx").empty());
    EXPECT_EQ(source->detectionRuns().bodies, 1);
    // Narrower shoulders also ask for bodies; a negative belly does not.
    Adjustments shoulders;
    shoulders.portrait.shoulders = -20;
    EXPECT_EQ(source->facesIfNeeded(shoulders, base)->info->bodies.size(), 1u);
    Adjustments belly;
    belly.portrait.belly = -20;
    EXPECT_TRUE(source->facesIfNeeded(belly, base)->info->bodies.empty());

    // Skin smoothing: the part masks it reads, the people mask, the portrait
    // information; a reshaping setting adds the area kept from warping.
    Adjustments smooth;
    smooth.portrait.smooth = 50;
    smooth.portrait.nose = 20;
    m = source->facesIfNeeded(smooth, base);
    ASSERT_TRUE(m && m->faceSkin && m->person && m->info);
    EXPECT_TRUE(m->info->bodies.empty());
    EXPECT_FALSE(m->info->eyes);  // the donor-eye slot stays empty here
    ASSERT_TRUE(m->info->keep);
    EXPECT_EQ(m->info->keep.extent(), base.extent());
    const FaceShape f = source->faceCache()->front();
    EXPECT_GT(maskAt(m->person, {f.box.midX(), f.box.midY()}), 0.8f);
    EXPECT_GT(maskAt(m->info->keep, {f.box.midX(), f.box.midY()}), 0.9f);
    EXPECT_LT(valueAt(m->info->keep, 1150, 50), 0.05f);
    // Picking nobody leaves the people mask empty where the person stands.
    smooth.portrait.only = {NPoint{0.97, 0.03}};
    m = source->facesIfNeeded(smooth, base);
    ASSERT_TRUE(m && m->person);
    EXPECT_LT(maskAt(m->person, {f.box.midX(), f.box.midY()}), 0.05f);

    const ImageSource::DetectionRuns runs = source->detectionRuns();
    EXPECT_EQ(runs.faces, 1);
    EXPECT_EQ(runs.people, 1);
}

TEST_F(Detections, ThePeopleMaskFollowsTheBase) {
    PORTRAIT_OR_SKIP(source);
    Adjustments recipe;
    recipe.people.exposure = 0.5;
    const Image preview = source->previewBase(recipe);
    const Image mask = source->maskIfNeeded(recipe, preview);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask.extent(), preview.extent());
    EXPECT_GT(valueAt(mask, 340, kH - 250), 0.8f);  // the face, in the upper left (y up)
    EXPECT_LT(context().averagePixel(mask, {800, 0, 400, kH})->r, 0.02f);  // the empty right side

    // Fitted onto a full-size base of its own origin; detected once.
    const Rect fullExtent{30, -40, 3 * kW, 3 * kH};
    const Image onFull =
        source->maskIfNeeded(recipe, Image::constantColor(imaging::Color::gray(0.5f)).cropped(fullExtent));
    EXPECT_EQ(onFull.extent(), fullExtent);
    EXPECT_GT(valueAt(onFull, 30 + 3 * 340, -40 + 3 * (kH - 250)), 0.8f);
    EXPECT_EQ(source->detectionRuns().people, 1);
}

TEST_F(Detections, TheFacesAndThePeopleMaskShareOneFaceSearch) {
    PORTRAIT_OR_SKIP(source);
    const Image base = source->previewBase(Adjustments::neutral());
    auto runs = [&] { return source->detectionRuns(); };
    // The people mask alone looks for the faces it judges people by …
    ASSERT_TRUE(source->personMask(base));
    EXPECT_EQ(runs().faceSearches, 1);
    EXPECT_EQ(runs().faces, 0);
    // … and the faces' landmarks start from those candidates.
    ASSERT_TRUE(source->faceMask(base, false, {}));
    ASSERT_EQ(source->faceCache()->size(), 1u);
    EXPECT_EQ(runs().faceSearches, 1);
    EXPECT_EQ(runs().faces, 1);
    const FaceShape f = source->faceCache()->front();
    EXPECT_GT(maskAt(source->personMask(base), {f.box.midX(), f.box.midY()}), 0.8f);
}

TEST_F(Detections, APhotoWithoutPeople) {
    QF_SHARED_FILE_OR_SKIP(file, "jpeg/DSCN0010.jpg");  // a hillside with houses and trees, nobody in it
    const auto source = open(file);
    const Image base = source->previewBase(Adjustments::neutral());
    EXPECT_FALSE(source->faceMask(base, true, {}));
    ASSERT_TRUE(source->faceCache());
    EXPECT_TRUE(source->faceCache()->empty());

    Adjustments teeth;
    teeth.retouch.teeth = 40;
    EXPECT_FALSE(source->facesIfNeeded(teeth, base));
    // A portrait setting still hands the portrait stages a set: black skin,
    // no faces.
    Adjustments smooth;
    smooth.portrait.smooth = 40;
    const auto m = source->facesIfNeeded(smooth, base);
    ASSERT_TRUE(m && m->info);
    EXPECT_EQ(m->skin.extent(), base.extent());
    EXPECT_LT(mean(m->skin), 1e-6);
    EXPECT_TRUE(m->info->faces.empty());
    EXPECT_EQ(source->detectionRuns().faces, 1);

    // No person is found: the people matte is empty. (The people mask of a
    // photo with nobody in it holds its salient things instead, as for a
    // product shot.)
    const auto analysis = maskbits::analysisBitmap(base, context(), PersonMask::analysisLongEdge);
    ASSERT_TRUE(analysis);
    vision::VisionSession session(*analysis);
    EXPECT_FALSE(maskbits::anySet(session.personSegmentation().matte));
    Adjustments people;
    people.people.exposure = 1;
    const Image mask = source->maskIfNeeded(people, base);
    if (mask) {
        EXPECT_LT(mean(mask), 0.5);
    }

    // A plain picture has an empty people mask, and it is not looked for again.
    const auto plain = open(plainFile());
    const Image plainBase = plain->previewBase(people);
    const Image plainMask = plain->maskIfNeeded(people, plainBase);
    ASSERT_TRUE(plainMask);
    EXPECT_EQ(plainMask.extent(), plainBase.extent());
    EXPECT_LT(mean(plainMask), 1e-6);
    EXPECT_LT(mean(plain->personMask(plainBase)), 1e-6);
    EXPECT_EQ(plain->detectionRuns().people, 1);
    EXPECT_FALSE(plain->subjectInstances());
    EXPECT_FALSE(plain->subjectInstances());
    EXPECT_EQ(plain->detectionRuns().instances, 1);
}

TEST_F(Detections, TheSubjectCutOutIsKeyedByTheKeptInstances) {
    const auto source = open(shapesFile());
    const Image base = source->previewBase(Adjustments::neutral());
    Adjustments recipe;
    recipe.backdrop = Backdrop();
    const auto inst = source->subjectInstances();
    ASSERT_TRUE(inst);
    ASSERT_EQ(inst->count(), 3u);

    // Objects: all three shapes (centres given with rows from the top).
    auto covers = [&](const Image& m, const detecttest::Shape& s) {
        return valueAt(m, s.rect.center().x() + 0.5, 600 - s.rect.center().y() - 0.5) > 0.9f;
    };
    Image cut = source->subjectIfNeeded(recipe, base);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut.extent(), base.extent());
    EXPECT_TRUE(covers(cut, kShapes[0]) && covers(cut, kShapes[1]) && covers(cut, kShapes[2]));
    EXPECT_LT(valueAt(cut, 450, 580), 0.05f);
    // Dropping the first index drops the leftmost shape.
    recipe.backdrop->toggled = {0};
    cut = source->subjectIfNeeded(recipe, base);
    EXPECT_FALSE(covers(cut, kShapes[0]));
    EXPECT_TRUE(covers(cut, kShapes[1]) && covers(cut, kShapes[2]));
    source->subjectIfNeeded(recipe, base);
    EXPECT_EQ(source->detectionRuns().cuts, 2);  // the same selection reuses its cut-out

    // Everything dropped: no subject, remembered under its key.
    recipe.backdrop->toggled = {0, 1, 2};
    EXPECT_FALSE(source->subjectIfNeeded(recipe, base));
    EXPECT_FALSE(source->subjectIfNeeded(recipe, base));
    EXPECT_EQ(source->detectionRuns().cuts, 3);
    recipe.backdrop->toggled = {0, 1};
    EXPECT_TRUE(covers(source->subjectIfNeeded(recipe, base), kShapes[2]));
    EXPECT_EQ(source->detectionRuns().cuts, 4);

    // Off, or no backdrop: nothing. A reset finds the instances again.
    recipe.backdrop->on = false;
    EXPECT_FALSE(source->subjectIfNeeded(recipe, base));
    EXPECT_EQ(source->detectionRuns().instances, 1);
    source->resetSubjectDetections();
    recipe.backdrop->on = true;
    EXPECT_TRUE(source->subjectIfNeeded(recipe, base));
    EXPECT_EQ(source->detectionRuns().instances, 2);
}

TEST_F(Detections, GarmentMasksAreKeyedByPointToleranceAndGeometry) {
    const auto source = open(shapesFile());
    ClothesRecolor garment;
    garment.point = NPoint{(390.0 + 50) / 900, (360.0 + 50) / 600};  // inside the green square (top-left frame)
    Adjustments recipe;
    const Image mask = source->clothesMask(garment, recipe);
    ASSERT_TRUE(mask);
    // The working frame is 640 × 426; the square's centre is filled, its
    // surroundings are not.
    EXPECT_EQ(mask.extent(), (Rect{0, 0, 640, 426}));
    const double s = 640.0 / 900;
    EXPECT_GT(valueAt(mask, 440 * s, (600 - 410) * s), 0.9f);
    EXPECT_LT(valueAt(mask, 100 * s, 50 * s), 0.05f);

    // Another colour or feather reuses the mask; a crop or a rotation does not.
    garment.color = Recolor{120, 50, 10};
    garment.feather = 5;
    source->clothesMask(garment, recipe);
    EXPECT_EQ(source->detectionRuns().garments, 1);
    recipe.rotation = 2;
    source->clothesMask(garment, recipe);
    EXPECT_EQ(source->detectionRuns().garments, 2);
    recipe.exposure = 1;  // not geometry
    source->clothesMask(garment, recipe);
    EXPECT_EQ(source->detectionRuns().garments, 2);
    garment.tolerance = 41;
    source->clothesMask(garment, recipe);
    EXPECT_EQ(source->detectionRuns().garments, 3);

    // The portrait information holds one mask per garment, in order.
    Adjustments two;
    two.portrait.clothes = {garment, garment};
    two.portrait.clothes[1].point = NPoint{0.5, 0.03};
    const PortraitInfo info = source->portraitInfo(two, source->previewBase(two));
    ASSERT_EQ(info.clothes.size(), 2u);
    EXPECT_TRUE(info.clothes[0] && info.clothes[1]);
}

TEST_F(Detections, SeveralThreadsShareEachDetection) {
    PORTRAIT_OR_SKIP(source);
    const Image base = source->previewBase(Adjustments::neutral());
    std::atomic<int> failures{0};
    // The learned pose network finds the astronaut; without it there is no detected pose.
    const std::size_t poses = qf::vision::visionModelFile("body-pose.onnx").empty() ? 0 : 1;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 3; ++i) {
                if (!source->personMask(base)) ++failures;
                const auto masks = source->faceMask(base, (t + i) % 2 == 0, {});
                if (!masks || !masks->skin) ++failures;
                if (!source->subjectInstances()) ++failures;
                if (source->bodies().size() != poses) ++failures;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    const ImageSource::DetectionRuns runs = source->detectionRuns();
    EXPECT_EQ(runs.people, 1);
    EXPECT_EQ(runs.faceSearches, 1);
    EXPECT_EQ(runs.faces, 1);
    EXPECT_EQ(runs.instances, 1);
    EXPECT_EQ(runs.bodies, 1);
}

TEST_F(Detections, TheRenderChainReceivesTheMasks) {
    PORTRAIT_OR_SKIP(source);
    Pipeline pipeline;
    auto stages = [&](const Adjustments& recipe, ImageSource& from) {
        ChainTrace trace;
        SourceRender::develop(from, pipeline, recipe, from.previewBase(recipe), true, &trace);
        std::set<std::string> names;
        for (const ChainStep& s : trace) names.insert(s.stage);
        return names;
    };
    Adjustments recipe;
    recipe.people.exposure = 0.5;
    recipe.skinEven = 40;
    const auto ran = stages(recipe, *source);
    EXPECT_TRUE(ran.count("peopleBackground"));
    EXPECT_TRUE(ran.count("skinEven"));

    // The shapes get their backdrop subject; a plain picture has none, so
    // its backdrop is skipped, while its empty people mask leaves the whole
    // frame to a background edit.
    const auto shapes = open(shapesFile());
    Adjustments backdrop;
    backdrop.backdrop = Backdrop();
    EXPECT_TRUE(stages(backdrop, *shapes).count("backdrop"));
    const auto plain = open(plainFile());
    EXPECT_FALSE(stages(backdrop, *plain).count("backdrop"));
    Adjustments background;
    background.background.exposure = -1;
    EXPECT_TRUE(stages(background, *plain).count("peopleBackground"));
    EXPECT_FALSE(stages(Adjustments::neutral(), *plain).count("peopleBackground"));

    // The export path reads the same detections through the source interface.
    SourceRender render(source);
    EXPECT_TRUE(render.maskIfNeeded(recipe, source->previewBase(recipe)));
    EXPECT_EQ(render.fullSize(), (PixelSize{kW, kH}));
}
