// The expert pass: scenes, moments, harmonising and finishing.
#include <gtest/gtest.h>

#include <QDateTime>

#include "core/AppLanguage.h"
#include "engine/analysis/Expert.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "imaging/codec/ImageEncoder.h"
#include "imaging/metadata/ImageProperties.h"
#include "support/TestData.h"

using namespace qf;
namespace fs = std::filesystem;

namespace {

// The spread is the distance from p5 to p95, with p5 fixed at 0.2. Each width adds a square face
// at the same place, as a fraction of the frame, so 0.13 covers about 1.7 percent of the picture.
ImageStats statsWith(double p50, double sky, std::vector<double> faceWidths = {}, double spread = 0.5) {
    ImageStats s;
    s.p50 = p50;
    s.sky = sky;
    s.p5 = 0.2;
    s.p95 = 0.2 + spread;
    for (double w : faceWidths) s.faces.push_back(FaceInfo{QRectF(0.1, 0.1, w, w), 0.5, 0, 0});
    return s;
}

// A portrait with one face whose original statistics leave the review
// nothing to find.
ExpertPlan portraitPlan(PhotoStyle style) {
    ExpertPlan plan;
    plan.scene = SceneKind::portrait;
    plan.style = style;
    // The sample test below passes this same rectangle on to the quality check, so both sides
    // measure the same face.
    plan.analysis.stats.faces = {FaceInfo{QRectF(0.3, 0.2, 0.3, 0.3), 0.6, 0, 0}};
    plan.analysis.stats.clippedHighlights = 1;
    plan.analysis.stats.clippedShadows = 1;
    plan.analysis.stats.meanSaturation = 1;
    return plan;
}

PhotoInfo iso(const char* text) {
    PhotoInfo info;
    if (text) info.iso = QString::fromUtf8(text);
    return info;
}

// A small JPEG with a capture date and, when given, a camera model.
fs::path shot(const qftest::TempDir& dir, const std::string& name, const char* date, const char* model) {
    // A null date or model leaves out its key, and a dictionary without keys is not written at
    // all. That is how the moments test gets files without a capture time or without a camera.
    imaging::Bitmap bitmap(16, 12, imaging::PixelFormat::RGBA8);
    imaging::EncodeOptions options;
    QVariantMap exif, tiff;
    if (date) exif[imaging::props::exif::dateTimeOriginal] = QString::fromLatin1(date);
    if (model) tiff[imaging::props::tiff::model] = QString::fromLatin1(model);
    if (!exif.isEmpty()) options.properties[imaging::props::exifDictionary] = exif;
    if (!tiff.isEmpty()) options.properties[imaging::props::tiffDictionary] = tiff;
    const fs::path path = dir / name;
    imaging::writeImageFile(path, bitmap, options);
    return path;
}

// Strips the temporary folder from the paths but keeps grouping and order, so the expected moments
// can be written as plain file names.
std::vector<std::vector<std::string>> names(const std::vector<std::vector<fs::path>>& moments) {
    std::vector<std::vector<std::string>> out;
    for (const auto& m : moments) {
        out.emplace_back();
        for (const auto& p : m) out.back().push_back(p.filename().string());
    }
    return out;
}

// Without lookWarmth the plan carries no warmth measure, which harmonize has to tell apart from a
// warmth of zero.
ExpertPlan planWith(double exposure, PhotoStyle style, double strength, std::optional<double> lookWarmth = {}) {
    ExpertPlan p;
    p.correction.exposure = exposure;
    p.style = style;
    p.strength = strength;
    p.analysis.lookWarmth = lookWarmth;
    return p;
}

}  // namespace

TEST(ExpertScene, Table) {
    struct Case {
        ImageStats stats;
        PhotoInfo info;
        double warmth;
        SceneKind expected;
    };
    // Neighbouring rows differ in few inputs to show what decides. ISO 3200 against 1600 turns
    // lowLight into whiteInterior at the same p50 of 0.6. With sky 0.2 and warmth -50, a p50 of
    // 0.5 is goldenHour, while at 0.6 the spread chooses between outdoorSunny (0.7) and
    // outdoorShade (0.4). A face of width 0.13 wins over a dark p50 of 0.2, but one of width 0.01
    // does not count as a portrait.
    const Case cases[] = {
        {statsWith(0.2, 0.5, {0.13}), {}, 0, SceneKind::portrait},
        {statsWith(0.45, 0.0, {0.05, 0.05, 0.05}), {}, 0, SceneKind::group},
        {statsWith(0.45, 0.3, {0.05, 0.05, 0.05}, 0.3), {}, 0, SceneKind::outdoorShade},
        {statsWith(0.45, 0.0, {0.01}), {}, 0, SceneKind::interior},
        {statsWith(0.6, 0.0), iso("ISO 3200"), 0, SceneKind::lowLight},
        {statsWith(0.6, 0.0), iso("ISO 1600"), 0, SceneKind::whiteInterior},
        {statsWith(0.2, 0.0), {}, 0, SceneKind::lowLight},
        {statsWith(0.5, 0.2), {}, -50, SceneKind::goldenHour},
        {statsWith(0.6, 0.2, {}, 0.7), {}, -50, SceneKind::outdoorSunny},
        {statsWith(0.6, 0.2, {}, 0.4), {}, -50, SceneKind::outdoorShade},
    };
    for (const Case& c : cases) EXPECT_EQ(Expert::scene(c.stats, c.info, c.warmth), c.expected);
}

TEST(ExpertMoments, GapsCamerasBurstsAndMissingDates) {
    qftest::TempDir dir;
    // The limit is 120 seconds. From a to b is 119 seconds, so they stay together, and from b to c
    // is 121, so a new moment starts. One second later d has another camera, and e has none, which
    // also counts as a change. Undated files come first, each in its own moment, with y before z
    // although they are passed the other way round.
    std::vector<fs::path> urls = {
        shot(dir, "a.jpg", "2024:05:01 10:00:00", "X100"), shot(dir, "b.jpg", "2024:05:01 10:01:59", "X100"),
        shot(dir, "c.jpg", "2024:05:01 10:04:00", "X100"), shot(dir, "d.jpg", "2024:05:01 10:04:01", "EOS R5"),
        shot(dir, "e.jpg", "2024:05:01 10:04:02", nullptr), shot(dir, "z.jpg", nullptr, "X100"),
        shot(dir, "y.jpg", nullptr, "X100"),
    };
    EXPECT_EQ(names(Expert::moments(urls, 120)),
              (std::vector<std::vector<std::string>>{{"y.jpg"}, {"z.jpg"}, {"a.jpg", "b.jpg"}, {"c.jpg"}, {"d.jpg"},
                                                     {"e.jpg"}}));
    std::vector<fs::path> burst;
    // Thirty shots one second apart from the same camera give no gap or camera change to split on,
    // so only the limit of 24 per moment can, leaving 6. Counting names from 100 keeps name order
    // equal to time order.
    for (int i = 0; i < 30; ++i) {
        char date[32];
        std::snprintf(date, sizeof date, "2024:05:01 11:00:%02d", i);
        burst.push_back(shot(dir, "burst" + std::to_string(100 + i) + ".jpg", date, "X100"));
    }
    const auto m = Expert::moments(burst, 120);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].size(), 24u);
    EXPECT_EQ(m[1].size(), 6u);
    EXPECT_TRUE(Expert::moments({}, 120).empty());
}

TEST(ExpertHarmonize, ExposureStyleAndWarmth) {
    std::vector<ExpertPlan> plans = {planWith(0.2, PhotoStyle::bright, 0.6, -100),
                                     planWith(0.3, PhotoStyle::bright, 0.4, -60),
                                     planWith(1.5, PhotoStyle::natural, 1.0)};
    Expert::harmonize(plans);
    // The middle exposure of 0.2, 0.3 and 1.5 is 0.3. The first plan moves halfway to it, giving
    // 0.25, and the second is already there. The third is 1.2 away and keeps its value, so a
    // deliberately different exposure is not dragged along.
    EXPECT_NEAR(plans[0].correction.exposure, 0.25, 1e-9);
    EXPECT_NEAR(plans[1].correction.exposure, 0.3, 1e-9);
    EXPECT_NEAR(plans[2].correction.exposure, 1.5, 1e-9);
    // Two of three plans are bright, so the third takes over that style. Its strength comes from
    // the bright plans only; its own 1.0 belonged to the natural style and is not counted.
    EXPECT_EQ(plans[2].style, PhotoStyle::bright);
    EXPECT_DOUBLE_EQ(plans[2].strength, 0.6);  // element 1 of the sorted [0.4, 0.6]
    // K = −60 (element 1 of [−100, −60]); −100 is 40 away, so both move.
    EXPECT_DOUBLE_EQ(*plans[0].analysis.lookWarmth, -80);
    EXPECT_DOUBLE_EQ(*plans[1].analysis.lookWarmth, -60);
    // A plan without a warmth measure is not given one, yet it still gets the note. The 2 in the
    // note counts the other plans, not the plan itself.
    EXPECT_FALSE(plans[2].analysis.lookWarmth);
    for (const auto& p : plans) EXPECT_EQ(p.notes.back(), QStringLiteral("đồng bộ với 2 ảnh cùng lúc"));

    // Three different styles leave no majority, so each plan keeps its own.
    std::vector<ExpertPlan> mixed = {planWith(0, PhotoStyle::bright, 1), planWith(0, PhotoStyle::natural, 1),
                                     planWith(0, PhotoStyle::vivid, 1)};
    Expert::harmonize(mixed);
    EXPECT_EQ(mixed[1].style, PhotoStyle::natural);
    EXPECT_EQ(mixed[2].style, PhotoStyle::vivid);

    // A single plan has nothing to be matched with, so not even a note is added.
    std::vector<ExpertPlan> one = {planWith(0.2, PhotoStyle::bright, 1)};
    Expert::harmonize(one);
    EXPECT_TRUE(one[0].notes.isEmpty());
}

TEST(ExpertFinish, WhiteBalanceStyleDetailAndNotes) {
    QF_SHARED_FILE_OR_SKIP(file, "jpeg/DSCN0010.jpg");
    // The expected notes below are compared as literal Vietnamese text, so the language has to be
    // set before finish writes them.
    AppLanguage::setCurrentForTesting(AppLanguage(AppLanguage::vi));
    imaging::Context context;
    ImageSource src(file, context, 600);
    Pipeline pipeline;
    ExpertPlan plan;
    plan.url = file;
    plan.info = iso("ISO 1600");
    plan.analysis.neutralTemperature = 60;
    plan.analysis.neutralTint = 5;
    plan.analysis.stats.clippedHighlights = 1;  // nothing the review can find
    plan.analysis.stats.clippedShadows = 1;
    plan.analysis.stats.meanSaturation = 1;
    plan.correction.exposure = 1;
    plan.style = PhotoStyle::natural;
    plan.strength = 1.8;
    plan.notes = {QStringLiteral("Cảnh trong nhà")};
    Adjustments r = Expert::finish(plan, src, pipeline, context, {});
    // Only part of a measured cast is corrected: 60 gives 10 here, a tint of 5 gives 0, and the
    // later run with 30 gives 0. The strength of 1.8 would be 180 but stops at 150. One stop of
    // added exposure doubles the noise level, so ISO 1600 gets the sharpening and noise reduction
    // of ISO 3200.
    EXPECT_DOUBLE_EQ(r.temperature, 10);
    EXPECT_DOUBLE_EQ(r.tint, 0);
    EXPECT_DOUBLE_EQ(r.styleStrength, 150);
    EXPECT_DOUBLE_EQ(r.sharpening, 10);
    EXPECT_DOUBLE_EQ(r.noiseReduction, 15);
    ASSERT_TRUE(r.expertNote);
    // The plan's own notes come first, then style, exposure and detail, joined by semicolons. The
    // exposure has a sign and a decimal comma, and the last part explains why the ISO named
    // differs from the photo's.
    EXPECT_EQ(*r.expertNote,
              QStringLiteral("Cảnh trong nhà; phong cách tự nhiên; phơi sáng +1,00 EV; làm nét 10, giảm nhiễu 15 (ISO 3200); "
                             "tính như ISO 3200 vì ảnh được kéo sáng."))
        << r.expertNote->toStdString();

    // Half strength is named; a start with its own sharpening keeps it and makes no detail note.
    plan.strength = 0.5;
    plan.correction.exposure = 0;
    plan.start.sharpening = 40;
    plan.analysis.neutralTemperature = 30;
    // The same plan is finished again. Its scene note must appear just once, so finish may not
    // leave the notes of the first run in the plan. With exposure at 0, the exposure part and the
    // raised ISO disappear as well.
    r = Expert::finish(plan, src, pipeline, context, {});
    EXPECT_DOUBLE_EQ(r.temperature, 0);
    EXPECT_DOUBLE_EQ(r.sharpening, 40);
    EXPECT_EQ(*r.expertNote, QStringLiteral("Cảnh trong nhà; phong cách tự nhiên 50%."));

    // A lean is levelled only with a confident, moderate measure on an unrotated start.
    plan.analysis.stats.lean = 2.0;
    // A confidence of 3 is just enough and 2.9 is not, so the limit itself counts as confident.
    // The rotation takes the measured lean with its sign unchanged.
    plan.analysis.stats.leanConfidence = 3;
    ExpertOptions straighten;
    straighten.straighten = true;
    EXPECT_DOUBLE_EQ(Expert::finish(plan, src, pipeline, context, straighten).rotation, 2.0);
    plan.analysis.stats.leanConfidence = 2.9;
    EXPECT_DOUBLE_EQ(Expert::finish(plan, src, pipeline, context, straighten).rotation, 0);
}

TEST(ExpertFinish, PortraitInMonoAndReview) {
    QF_SHARED_FILE_OR_SKIP(file, "faces/astronaut.png");
    imaging::Context context;
    ImageSource src(file, context, 600);
    Pipeline pipeline;
    ExpertPlan plan = portraitPlan(PhotoStyle::mono);
    Adjustments r = Expert::finish(plan, src, pipeline, context, {});
    // The mono style keeps the skin and blemish treatment of a portrait, while clarity on people
    // and the vignette are expected to stay at zero.
    EXPECT_DOUBLE_EQ(r.skinEven, 50);
    EXPECT_DOUBLE_EQ(r.retouch.blemishes, 30);
    EXPECT_DOUBLE_EQ(r.people.clarity, 0);
    EXPECT_DOUBLE_EQ(r.vignette, 0);

    // A far too bright edit is pulled back on review, with one note.
    QStringList notes;
    Adjustments bright;
    bright.exposure = 3;
    // Saturation and shadow clipping are set to 1 so that those checks find nothing to object to,
    // while highlight clipping keeps its default. That leaves the brightness as the one finding,
    // and so one note.
    ImageStats original;
    original.meanSaturation = 1;
    original.clippedShadows = 1;
    const Adjustments reviewed = Expert::review(bright, original, {}, src, pipeline, context, notes);
    EXPECT_LT(reviewed.exposure, 3);
    // The review may take back at most 0.45 in total, so the result lies between 2.55 and 3. The
    // tiny slack absorbs rounding in the subtraction.
    EXPECT_GE(reviewed.exposure, 3 - 0.45 - 1e-9);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0], QStringLiteral("tự kiểm tra: bớt sáng để không cháy"));
}

TEST(ExpertFinish, TheReviewsLastMeasureServesTheSelfCheck) {
    QF_SHARED_FILE_OR_SKIP(file, "faces/astronaut.png");
    imaging::Context context;
    ImageSource src(file, context, 600);
    Pipeline pipeline;
    ExpertPlan plan = portraitPlan(PhotoStyle::vivid);  // the review measures once
    plan.correction.exposure = 0.3;
    std::optional<QualityGate::Sample> sample;
    const Adjustments expert = Expert::finish(plan, src, pipeline, context, {}, &sample);
    ASSERT_TRUE(sample);
    // The sample stores the recipe it was measured with in the form measuredRecipe gives, so the
    // comparison has to go through that function rather than use the finished recipe directly.
    EXPECT_EQ(sample->recipe, QualityGate::measuredRecipe(expert));

    // Taken over, the sample gives the measure a render would: the same check.
    const std::vector<QRectF> faces{plan.analysis.stats.faces[0].rect};
    const Adjustments reference;
    const std::optional<QualityGate::Measure> fresh = QualityGate::measure(expert, src, faces, pipeline, context);
    const std::optional<QualityGate::Measure> taken =
        QualityGate::measure(expert, src, faces, pipeline, context, &*sample);
    // Both measures are optional, so this has to stop the test before they are dereferenced.
    ASSERT_TRUE(fresh && taken);
    EXPECT_EQ(taken->stats.p50, fresh->stats.p50);
    EXPECT_EQ(taken->stats.clippedHighlights, fresh->stats.clippedHighlights);
    EXPECT_EQ(taken->faceLuma, fresh->faceLuma);
    const QualityGate::Result plain = QualityGate::check(expert, reference, src, faces, pipeline, context);
    const QualityGate::Result handed = QualityGate::check(expert, reference, src, faces, pipeline, context, &*sample);
    EXPECT_EQ(handed.adjustments, plain.adjustments);
    EXPECT_EQ(handed.problemsFound, plain.problemsFound);
    EXPECT_EQ(handed.summary(), plain.summary());

    // The check reads the sample instead of rendering (a doctored one shows
    // through), and only for its own recipe.
    QualityGate::Sample blown = *sample;
    // Only the statistics are changed and the recipe still matches, so the check takes the sample
    // over and reports blown highlights that a render of this recipe would not show.
    blown.stats.clippedHighlights = 0.9;
    const QualityGate::Result doctored = QualityGate::check(expert, reference, src, faces, pipeline, context, &blown);
    ASSERT_FALSE(doctored.problemsFound.empty());
    EXPECT_EQ(doctored.problemsFound.front(), QualityGate::Problem::blown);
    // Moving the exposure by 0.5 breaks the match with the recipe being checked. The check must
    // then measure for itself and agree with the plain result, although the sample still claims
    // 0.9 clipped highlights.
    blown.recipe.exposure += 0.5;
    const QualityGate::Result other = QualityGate::check(expert, reference, src, faces, pipeline, context, &blown);
    EXPECT_EQ(other.problemsFound, plain.problemsFound);
    EXPECT_EQ(other.adjustments, plain.adjustments);
}
