// The photo report, the automatic recipe and the change list.
#include <gtest/gtest.h>

#include "core/Localization.h"
#include "engine/analysis/AutoAdjust.h"
#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/analysis/PhotoReport.h"
#include "engine/analysis/SuggestionChanges.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "support/TestData.h"

using namespace qf;
using Status = Finding::Status;

namespace {

// Baseline measurements that score 100 in the first test. The other tests start from a copy and
// move just the fields their finding depends on, so a changed status can be traced to them.
PhotoAnalysis decent() {
    PhotoAnalysis a;
    a.stats.p10 = 0.2, a.stats.p50 = 0.5, a.stats.p90 = 0.8, a.stats.meanSaturation = 0.3, a.stats.sharpness = 0.5;
    return a;
}

// The pointer leads into r.findings and lives only as long as that report. With a temporary report
// it may be used within the same statement, as the colour checks do. nullptr means the report has
// no finding with this id, which several tests expect.
const Finding* findingOf(const PhotoReport& r, const char* id) {
    for (const Finding& f : r.findings)
        if (f.id == QLatin1String(id)) return &f;
    return nullptr;
}

}  // namespace

TEST(PhotoReport, FacesExposureAndOrder) {
    PhotoAnalysis a = decent();
    // Without faces the report leaves out the face and skin findings altogether instead of listing
    // them as good.
    PhotoReport r = Diagnosis::make(a, {});
    EXPECT_FALSE(findingOf(r, "faces"));
    EXPECT_FALSE(findingOf(r, "skin"));
    EXPECT_EQ(r.findings.back().id, "file");
    EXPECT_EQ(r.score, 100);

    a.stats.faces = {FaceInfo{{}, 0.3, 20, 0.3}, FaceInfo{{}, 0.5, 20, 0.3}};
    // An automatic exposure of 0.22 still counts as good. The detail suggests a little more light
    // for the faces, but no fix is attached.
    a.autoTone.exposure = 0.22;
    r = Diagnosis::make(a, {});
    EXPECT_EQ(findingOf(r, "faces")->status, Status::good);
    // Valid only until r is assigned again below, since it points into the findings of this
    // report.
    const Finding* e = findingOf(r, "exposure");
    EXPECT_EQ(e->status, Status::good);
    EXPECT_TRUE(e->detail.startsWith(qfTr("Nên sáng thêm để khuôn mặt rõ hơn.")));
    EXPECT_FALSE(e->fix);

    a.stats.faces = {FaceInfo{{}, 0.3, 20, 0.3}};
    // With a separate value for people, the fix names both: 0.6 for the person first, then 0.2 for
    // the whole photo. The numbers are printed with a decimal comma and an explicit plus sign.
    a.autoTone.peopleExposure = 0.6, a.autoTone.exposure = 0.2;
    r = Diagnosis::make(a, {});
    EXPECT_EQ(*findingOf(r, "faces")->fix,
              fill(qfTr("Làm sáng riêng người %@, cả ảnh %@ (nền trắng không bị cháy)"),
                   {QStringLiteral("+0,6 EV"), QStringLiteral("+0,2 EV")}));
    // Bad before warn before good, file last.
    int last = 2;
    // The status may only stay equal or fall from one finding to the next, starting from 2. The
    // bound i + 1 leaves out the last entry, the file finding, because it keeps its place at the
    // end and does not take part in the sorting.
    for (std::size_t i = 0; i + 1 < r.findings.size(); ++i) {
        EXPECT_LE(int(r.findings[i].status), last);
        last = int(r.findings[i].status);
    }
}

TEST(PhotoReport, HighlightsColourNoiseFileAndScore) {
    PhotoAnalysis a = decent();
    // A share of 0.05 is printed as 5,0%. The -15 in the automatic tone is not enough to attach a
    // fix.
    a.stats.clippedHighlights = 0.05;
    a.autoTone.highlights = -15;
    PhotoReport r = Diagnosis::make(a, {});
    EXPECT_TRUE(findingOf(r, "highlights")->detail.startsWith(QStringLiteral("5,0%")));
    EXPECT_FALSE(findingOf(r, "highlights")->fix);

    a = decent();
    // The same saturation of 0.15 is judged together with p50: at 0.7 it passes as good, at 0.5
    // the photo is called slightly pale.
    a.stats.meanSaturation = 0.15, a.stats.p50 = 0.7;
    EXPECT_EQ(findingOf(Diagnosis::make(a, {}), "color")->status, Status::good);
    a.stats.p50 = 0.5;
    EXPECT_EQ(findingOf(Diagnosis::make(a, {}), "color")->detail, qfTr("Màu hơi nhạt."));

    Diagnosis::Photo photo;
    // The noise finding is driven by the number in the ISO text. 6400 is bad and asks for +40
    // noise reduction, while 1250 produces no finding.
    photo.info.iso = QStringLiteral("ISO 6400");
    r = Diagnosis::make(decent(), photo);
    EXPECT_EQ(findingOf(r, "noise")->status, Status::bad);
    EXPECT_EQ(*findingOf(r, "noise")->fix, fill(qfTr("Giảm nhiễu +%lld"), {"40"}));
    photo.info.iso = QStringLiteral("ISO 1250");
    EXPECT_FALSE(findingOf(Diagnosis::make(decent(), photo), "noise"));
    // A number too large for the integer type must give no value, not a wrapped or cut one, and
    // text without digits gives none either.
    EXPECT_FALSE(Diagnosis::isoOf(QStringLiteral("ISO 99999999999999999999999")));
    EXPECT_FALSE(Diagnosis::isoOf(QStringLiteral("auto")));

    photo = {};
    photo.isRAW = true;
    photo.cameraLookFit = ImageSource::LookFit{0.3, 0.05};
    EXPECT_TRUE(findingOf(Diagnosis::make(decent(), photo), "file")->detail.endsWith(QStringLiteral("88%).")));

    // Seven bad and four warnings: floor 20.
    a = decent();
    // From here on several measurements are pushed out of range together, so that the deductions
    // would take the score below its lower limit.
    a.stats.faces = {FaceInfo{{}, 0.1, 50, 0.3}};
    a.autoTone.exposure = 0.8;
    a.stats.clippedHighlights = 0.2, a.stats.clippedShadows = 0.2, a.stats.meanSaturation = 0.05;
    a.neutralTemperature = 100, a.stats.sharpness = 0.1, a.stats.lean = 3;
    r = Diagnosis::make(a, {});
    EXPECT_EQ(r.score, 20);
    EXPECT_EQ(r.verdict, qfTr("Cần chỉnh nhiều để ảnh đẹp."));
}

TEST(PhotoReport, ColourMergeWeightsByShare) {
    // Entries with the same name become one colour, averaged by share: red is (0.3 × 1 + 0.1 × 0)
    // / 0.4 = 0.75. The result is ordered by merged share, so red with 0.4 comes after blue with
    // 0.5 although it was first in the input. The two entries with share 0 would divide by zero in
    // that average, hence their special case.
    const std::vector<DominantColor> merged = Diagnosis::mergeColors(
        {DominantColor{0, 1, 0, 0, 0.3, "đỏ"}, DominantColor{1, 0, 0, 1, 0.5, "xanh"}, DominantColor{2, 0, 0, 0, 0.1, "đỏ"},
         DominantColor{3, 0, 0, 0, 0, "tím"}, DominantColor{4, 1, 1, 1, 0, "tím"}});
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[1].name, "đỏ");
    EXPECT_NEAR(merged[1].share, 0.4, 1e-12);
    EXPECT_NEAR(merged[1].r, 0.3 / 0.4, 1e-12);
    EXPECT_EQ(merged[2].r, 0);  // two zero shares keep the first colour
}

TEST(AutoAdjustCompose, WarmthDeadZoneKelvinStepsAndLook) {
    PhotoAnalysis a;
    AutoAdjust::Photo jpeg;
    // The dead zone is symmetric: 40 is inside it and gives 0, while 60 and -60 give 10 and -10.
    a.neutralTemperature = 40;
    EXPECT_EQ(AutoAdjust::autoResult({}, a, jpeg).temperature, 0);
    a.neutralTemperature = 60;
    EXPECT_EQ(AutoAdjust::autoResult({}, a, jpeg).temperature, 10);
    a.neutralTemperature = -60;
    EXPECT_EQ(AutoAdjust::autoResult({}, a, jpeg).temperature, -10);
    // For tint the edge lies between 12, which still gives 0, and 12.5, which goes straight to 5.
    a.neutralTemperature = 0, a.neutralTint = 12;
    EXPECT_EQ(AutoAdjust::autoResult({}, a, jpeg).tint, 0);
    a.neutralTint = 12.5;
    EXPECT_EQ(AutoAdjust::autoResult({}, a, jpeg).tint, 5);
    // A measurement that is not a number must end as no correction and not spread into the recipe.
    a.neutralTint = std::nan("");
    EXPECT_EQ(AutoAdjust::autoResult({}, a, jpeg).tint, 0);

    // RAW at 5000 K with a warmth of 20 mireds: 5550 K.
    const AutoAdjust::Photo raw{true, 5000, 0};
    // 5000 K is 200 mireds; taking off 20 leaves 180, which is about 5556 K and is stored as 5550.
    Adjustments r = AutoAdjust::compose({}, a, raw, {}, 20.0, 0, {}, PhotoStyle::natural, 100);
    EXPECT_EQ(*r.rawTemperature, 5550);
    // A warmth of 0.5 mired is too small to store a temperature, so the field stays unset. The
    // requested tint of 200 is held at 150.
    r = AutoAdjust::compose({}, a, raw, {}, 0.5, 200, {}, PhotoStyle::natural, 100);
    EXPECT_FALSE(r.rawTemperature);
    EXPECT_EQ(*r.rawTint, 150);

    // Strength 200 is 150; every look but mono is capped at 40 vibrance.
    AutoTone vivid;
    vivid.vibrance = 60;
    r = AutoAdjust::compose({}, a, jpeg, vivid, std::nullopt, 0, {}, PhotoStyle::natural, 200);
    EXPECT_EQ(r.styleStrength, 150);
    EXPECT_LE(r.vibrance, 40);
    r = AutoAdjust::compose({}, a, jpeg, vivid, std::nullopt, 0, {}, PhotoStyle::mono, 100);
    EXPECT_EQ(r.style, PhotoStyle::mono);

    // Framing, detail, backdrop and the person's hand work (layers, even
    // skin, portrait…) stay; the local people/background edit is the edit's.
    Adjustments base;
    base.rotation = 3, base.sharpening = 40, base.skinEven = 50;
    base.layers.append(MaskLayer{});
    base.people.contrast = 20;
    r = AutoAdjust::autoResult(base, a, jpeg);
    EXPECT_EQ(r.rotation, 3);
    EXPECT_EQ(r.sharpening, 40);
    EXPECT_EQ(r.skinEven, 50);
    EXPECT_EQ(r.layers.size(), 1);
    EXPECT_EQ(r.people.contrast, 0);

    // Mixer entries by band name; unknown names skipped, later ones win.
    r = AutoAdjust::compose({}, a, jpeg, {}, 0.0, 0,
                            {{"red", 1, 2, 3}, {"teal", 9, 9, 9}, {"red", 4.4, 5.5, 6}}, PhotoStyle::natural, 100);
    // Index 0 is the red band. The later red entry wins, with its 4.4 stored as the whole number
    // 4, and nothing is left of the first entry's values.
    EXPECT_EQ(r.mixHue[0], 4);
    EXPECT_EQ(r.mixSaturation[0], 6);
}

TEST(SuggestionChanges, RowsTextsAndOrder) {
    Adjustments from, to;
    // Rows come in a fixed order, not in the order of assignment or size: temperature first, then
    // exposure, then the grading.
    to.temperature = 12, to.exposure = -0.35, to.gradeShadows.luminance = 5;
    to.exposure += 0;
    auto rows = changes(from, to, false);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (SuggestionChange{qfTr("Nhiệt độ màu"), "0", "+12"}));
    EXPECT_EQ(rows[1], (SuggestionChange{qfTr("Phơi sáng"), "0.00", "-0.35"}));
    // A change in the luminance of the grading alone still makes a row, even though both of its
    // texts come out the same.
    EXPECT_EQ(rows[2].from, rows[2].to);

    // A value that rounds to zero prints no sign.
    struct Number {
        double value;
        int decimals;
        const char* text;
    };
    // The sign is decided after rounding. -0.5 without decimals is a tie that goes to zero and so
    // loses its minus, whereas -0.6 reaches -1. With two decimals -0.004 prints 0.00 and -0.006
    // prints -0.01.
    for (const Number& n : {Number{-0.4, 0, "0"}, Number{0.4, 0, "0"}, Number{-0.5, 0, "0"}, Number{-0.004, 2, "0.00"},
                            Number{0.004, 2, "0.00"}, Number{0.6, 0, "+1"}, Number{-0.6, 0, "-1"}, Number{-0.006, 2, "-0.01"},
                            Number{10, 0, "+10"}})
        EXPECT_EQ(signedNumber(n.value, n.decimals), QString::fromLatin1(n.text)) << n.value << " " << n.decimals;
    // The old value prints as 0, but the row stays, because the comparison uses the numbers and
    // not their texts.
    from.temperature = -0.4, to = {}, to.temperature = 1;
    EXPECT_EQ(changes(from, to, false).front(), (SuggestionChange{qfTr("Nhiệt độ màu"), "0", "+1"}));
    from = {};

    to = {};
    // A difference this small counts as no change; a row for it would read 0.00 on both sides.
    to.exposure = 0.0005;
    EXPECT_TRUE(changes(from, to, false).empty());
    to = {};
    // With the last argument true the raw temperature is listed. An unset value on the old side
    // has no number to show, so the text says it is as shot.
    to.rawTemperature = 5550;
    rows = changes(from, to, true);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].from, qfTr("Như lúc chụp"));
    EXPECT_EQ(rows[0].to, "5550 K");
}

TEST(PhotoAnalyzer, AstronautHasAFaceLandscapeNoneAndTheCacheAnswersOnce) {
    QF_SHARED_FILE_OR_SKIP(portrait, "faces/astronaut.png");
    QF_SHARED_FILE_OR_SKIP(landscape, "jpeg/DSCN0010.jpg");
    const imaging::Context context;
    PhotoAnalyzer analyzer(context, std::make_shared<Pipeline>());
    ImageSource face(portrait, context, 2400);
    // Asks for the JPEG as well. The result kept in the cache therefore has one, and a later call
    // that does not need it can still be served from there.
    auto a = analyzer.analysis(face, true);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->stats.faces.size(), 1u);
    EXPECT_TRUE(a->jpeg);
    EXPECT_GE(a->neutralTemperature, -100);
    EXPECT_LE(a->neutralTemperature, 100);
    PhotoReport r = Diagnosis::make(*a, Diagnosis::Photo::of(face));
    EXPECT_TRUE(findingOf(r, "faces"));
    EXPECT_TRUE(findingOf(r, "skin"));
    // The second call, without JPEG, is answered from the cache.
    EXPECT_TRUE(analyzer.analysis(face, false)->jpeg);
    EXPECT_EQ(analyzer.measures(), 1);

    // A different source has to be measured, which takes the counter to 2. No faces means no face
    // or skin finding, whatever the other measurements say.
    ImageSource land(landscape, context, 2400);
    a = analyzer.analysis(land, false);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->stats.faces.empty());
    EXPECT_EQ(a->stats.peopleCoverage, 0);
    r = Diagnosis::make(*a, Diagnosis::Photo::of(land));
    EXPECT_FALSE(findingOf(r, "faces"));
    EXPECT_FALSE(findingOf(r, "skin"));
    EXPECT_EQ(analyzer.measures(), 2);
}

TEST(PhotoAnalyzer, StatisticsAreTheAnalysisOwnAndAnswerFromItsCache) {
    QF_SHARED_FILE_OR_SKIP(portrait, "faces/astronaut.png");
    QF_SHARED_FILE_OR_SKIP(landscape, "jpeg/DSCN0010.jpg");
    const imaging::Context context;
    const auto pipeline = std::make_shared<Pipeline>();
    for (const auto& file : {portrait, landscape}) {
        ImageSource src(file, context, 1200);
        // Both analyzers share the pipeline but not their results: light never runs an analysis,
        // so it has to measure, while full runs one and can answer from it.
        PhotoAnalyzer light(context, pipeline), full(context, pipeline);
        const std::optional<ImageStats> stats = light.statistics(src);
        ASSERT_TRUE(stats);
        // A fresh measure is not remembered.
        EXPECT_EQ(light.measures(), 0);
        // The light measure leaves these fields at their defaults, so callers that need colours,
        // sharpness, lean or people coverage must ask for the full analysis.
        EXPECT_TRUE(stats->colors.empty());
        EXPECT_EQ(stats->sharpness, 0);
        EXPECT_FALSE(stats->lean);
        EXPECT_EQ(stats->peopleCoverage, 0);

        const std::optional<PhotoAnalysis> a = full.analysis(src, false);
        ASSERT_TRUE(a);
        // Resets just the fields the light measure does not fill. Everything else has to match
        // exactly, which ties both paths to the same calculation.
        ImageStats same = a->stats;
        same.colors.clear();
        same.sharpness = 0;
        same.lean.reset();
        same.leanConfidence = 0;
        same.peopleCoverage = 0;
        EXPECT_EQ(*stats, same) << file;
        // With an analysis at hand, its statistics are returned as they are.
        EXPECT_EQ(full.statistics(src), a->stats);
        EXPECT_EQ(full.measures(), 1);
    }
}
