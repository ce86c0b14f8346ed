// The agent desk on real photos: its state and change notification, the
// report and measurements it hands the model, and every tool call.
#include <gtest/gtest.h>

#include <QImage>
#include <QThread>

#include <atomic>
#include <memory>

#include "core/DispatchQueue.h"
#include "engine/ai/AgentDesk.h"
#include "engine/ai/AgentStep.h"
#include "engine/ai/PhotoAgent.h"
#include "core/AppLanguage.h"
#include "core/Localization.h"
#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/analysis/PhotoReport.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "support/TestData.h"

using namespace qf;

namespace {

// Holds what a desk is built from. The source and the pipeline are shared pointers, so several
// desks can work on one opened photo, as the table test does with a new desk for each row.
struct Photo {
    std::shared_ptr<ImageSource> src;
    std::shared_ptr<Pipeline> pipeline;
    imaging::Context context;
    PhotoAnalysis analysis;
};

// The context is part of p because the source and the analyzer are both built on it. If the
// analysis yields nothing, value() throws and the test fails here rather than later on empty
// measurements.
Photo openPhoto(const std::filesystem::path& path, double previewEdge = 1200) {
    Photo p;
    p.src = std::make_shared<ImageSource>(path, p.context, previewEdge);
    p.pipeline = std::make_shared<Pipeline>();
    PhotoAnalyzer analyzer(p.context, p.pipeline);
    p.analysis = analyzer.analysis(*p.src, false).value();
    return p;
}

// Without a queue the tools run on the calling thread, and without a region they edit the whole
// photo. With a region id, set() writes to the mask layer that has this id.
std::unique_ptr<AgentDesk> deskFor(const Photo& p, Adjustments start = {}, DispatchQueue* queue = nullptr,
                                   std::optional<QUuid> region = std::nullopt) {
    return std::make_unique<AgentDesk>(p.src, p.analysis, std::move(start), p.pipeline, p.context, queue, region);
}

}  // namespace

TEST(AgentStep, RowsWithEqualTextButDifferentIdsDiffer) {
    const AgentStep a = AgentStep::make(AgentStep::Kind::action, QStringLiteral("x"));
    const AgentStep b = AgentStep::make(AgentStep::Kind::action, QStringLiteral("x"));
    // Equality includes the id, and make() gives each step a new one. Two steps with the same kind
    // and text therefore remain separate rows.
    EXPECT_NE(a, b);
    EXPECT_EQ(a, a);
    EXPECT_FALSE(a.id.isNull());
}

TEST(AgentDesk, KeepsEveryChangeAndTellsTheOwnerAfterTheLock) {
    QF_SHARED_FILE_OR_SKIP(file, "jpeg/DSCN0010.jpg");
    const Photo p = openPhoto(file);
    Adjustments start;
    start.exposure = 0.3;
    auto desk = deskFor(p, start);
    EXPECT_EQ(desk->currentRecipe(), start);

    // Without onChange the recipe is still recorded.
    Adjustments next = start;
    // This edit comes before any callback is set, so it shows that recording a recipe does not
    // depend on someone listening.
    next.contrast = 12;
    desk->replace(next);
    EXPECT_EQ(desk->currentRecipe(), next);

    std::vector<Adjustments> told;
    desk->onChange = [&](const Adjustments& r) {
        // The callback may read the desk: the lock is not held.
        EXPECT_EQ(desk->currentRecipe(), r);
        told.push_back(r);
    };
    next.shadows = 20;
    desk->replace(next);
    // There is one entry, not two: the contrast edit made earlier is not reported again once a
    // callback is set.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], next);
}

TEST(AgentDesk, ToolsRunOnTheQueueOrTheCallersThread) {
    QF_SHARED_FILE_OR_SKIP(file, "jpeg/DSCN0010.jpg");
    const Photo p = openPhoto(file);
    DispatchQueue queue("quillframe.render");
    auto onQueue = deskFor(p, {}, &queue);
    // Written by the callback and read after perform returns. That works without a lock because
    // perform waits for the tool to finish, even when the tool runs on the queue's thread.
    QThread* ranOn = nullptr;
    onQueue->onChange = [&](const Adjustments&) { ranOn = QThread::currentThread(); };
    onQueue->perform(QStringLiteral("set_adjustments"), json::Json{{"exposure", 0.2}});
    EXPECT_NE(ranOn, QThread::currentThread());
    // Called from the queue itself it runs inline instead of waiting for itself.
    queue.sync([&] { onQueue->perform(QStringLiteral("set_adjustments"), json::Json{{"exposure", 0.1}}); });
    // Values are absolute, not added up: the second call's 0.1 replaces the first call's 0.2.
    EXPECT_DOUBLE_EQ(onQueue->currentRecipe().exposure, 0.1);

    auto here = deskFor(p);
    here->onChange = [&](const Adjustments&) { ranOn = QThread::currentThread(); };
    here->perform(QStringLiteral("set_adjustments"), json::Json{{"exposure", 0.2}});
    EXPECT_EQ(ranOn, QThread::currentThread());
}

TEST(AgentDesk, KelvinRule) {
    struct Case {
        double value, now, shot, expected;
    };
    // Small values are steps from the present temperature, large ones are temperatures. The result
    // is rounded to 50 and kept within 1500 of the camera's value and within 2500 to 10000. So
    // 5200 with 400 gives 5600, and with 25 gives 5225, rounded to 5250. 9000 stops at 5200 + 1500
    // = 6700. From 3000 the lower bound would be 1500, so 2500 holds; from 9000 the upper would be
    // 10500, so 10000 holds.
    const Case cases[] = {
        {400, 5200, 5200, 5600}, {5600, 5200, 5200, 5600}, {-3000, 5200, 5200, 3700}, {9000, 5200, 5200, 6700},
        {0, 5200, 5200, 5200},   {25, 5200, 5200, 5250},   {-1999, 3000, 3000, 2500}, {12000, 9000, 9000, 10000},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(AgentDesk::kelvin(c.value, c.now, c.shot), c.expected) << c.value;
    // NaN passes through ordinary comparisons unnoticed, so it needs its own rule: the temperature
    // stays at 5200.
    EXPECT_DOUBLE_EQ(AgentDesk::kelvin(std::nan(""), 5200, 5200), 5200);
}

namespace {

json::Json parse(const char* text) { return json::Json::parse(text); }

// A recipe's mask layer to play the painted AI region: one stroke across the
// middle of the photo.
MaskLayer regionLayer() {
    // Points are fractions of the photo, so this stroke runs from 30% to 70% of the width at half
    // height. RegionTools moves the point to (3, 3) to get a layer that covers none of the photo.
    MaskLayer layer = MaskLayer::make(MaskLayer::Kind::brush);
    layer.name = MaskLayer::aiRegionName();
    BrushStroke stroke;
    stroke.points = {{0.3, 0.5}, {0.7, 0.5}};
    stroke.radius = 0.1;
    layer.strokes = {stroke};
    layer.followEdges = false;
    return layer;
}

}  // namespace

// Every recipe-writing case of set_adjustments as one table, on a JPEG.
TEST(AgentDeskTools, SetAdjustmentsTable) {
    QF_SHARED_FILE_OR_SKIP(file, "jpeg/DSCN0010.jpg");
    const Photo p = openPhoto(file, 600);
    struct Case {
        const char* input;
        const char* answerStarts;  // after "Đã áp: " or the whole first sentence
        std::function<bool(const Adjustments&)> check;
    };
    // The names in an answer are sorted, not in input order. Numbers may come as text, but text
    // that is no finite number is listed as skipped. The raw values are refused because this photo
    // is a JPEG. Mixer and grading count as applied once their outer shape is right, even if
    // nothing inside was usable: the band "Red" with a capital changes no value. Only
    // people_exposure mentions its limit in the answer; exposure is cut from 7 to 5 silently.
    const Case cases[] = {
        {R"({"exposure": 7})", "Đã áp: exposure.", [](const Adjustments& a) { return a.exposure == 5; }},
        {R"({"people_exposure": 1.2})", "Đã áp: people_exposure (giới hạn 0.7).",
         [](const Adjustments& a) { return a.people.exposure == 0.7; }},
        {R"({"background_contrast": -20})", "Đã áp: background_contrast.",
         [](const Adjustments& a) { return a.background.contrast == -20; }},
        {R"({"exposure": "0.5"})", "Đã áp: exposure.", [](const Adjustments& a) { return a.exposure == 0.5; }},
        {R"({"exposure": "abc"})", "Không có thay đổi nào được áp. Bỏ qua (không có hoặc sai giá trị): exposure.",
         [](const Adjustments& a) { return a.exposure == 0; }},
        // Non-finite texts never reach the recipe (a recipe with NaN cannot be saved).
        {R"({"exposure": "nan", "contrast": "inf", "shadows": "1e999", "grading": {"shadows": {"hue": "inf"}}})",
         "Đã áp: grading. Bỏ qua (không có hoặc sai giá trị): contrast, exposure, shadows.",
         [](const Adjustments& a) { return a.exposure == 0 && a.contrast == 0 && a.gradeShadows.hue == 0; }},
        {R"({"raw_temperature": 5600, "raw_tint": 3})",
         "Không có thay đổi nào được áp. Bỏ qua (không có hoặc sai giá trị): raw_temperature, raw_tint.",
         [](const Adjustments& a) { return !a.rawTemperature && !a.rawTint; }},
        {R"({"mixer": [{"band": "Red", "hue": 10}]})", "Đã áp: mixer.",
         [](const Adjustments& a) { return a.mixHue == Adjustments::mixerZeros(); }},
        {R"({"mixer": [{"band": "blue", "hue": 300, "saturation": "-20"}, 5, {"hue": 4}]})", "Đã áp: mixer.",
         [](const Adjustments& a) { return a.mixHue[5] == 100 && a.mixSaturation[5] == -20; }},
        {R"({"grading": {"shadows": {"hue": -30, "saturation": 120}, "blending": 70, "balance": -300}})",
         "Đã áp: grading.",
         [](const Adjustments& a) {
             // Hue is an angle and wraps round, so -30 becomes 330 and, in a later row, 360
             // becomes 0. The other grading values are cut at their ends instead: 120 to 100 and
             // -300 to -100.
             return a.gradeShadows.hue == 330 && a.gradeShadows.saturation == 100 && a.gradeBlending == 70 &&
                    a.gradeBalance == -100;
         }},
        {R"({"grading": {"midtones": {"luminance": 250}, "highlights": {"luminance": -300}},)"
         R"( "mixer": [{"band": "green", "saturation": -400, "luminance": 180}]})",
         "Đã áp: grading, mixer.",
         [](const Adjustments& a) {
             // Index 3 is green and index 5, used above, is blue: positions in the mixer lists
             // follow the order of the bands from red to magenta.
             return a.gradeMidtones.luminance == 100 && a.gradeHighlights.luminance == -100 &&
                    a.mixSaturation[3] == -100 && a.mixLuminance[3] == 100;
         }},
        {R"({"grading": {"global": {"hue": 360}}})", "Đã áp: grading.",
         [](const Adjustments& a) { return a.gradeGlobal.hue == 0; }},
        {R"({"mixer": {"band": "red"}, "grading": [1], "people_highlights": 5, "lens": 3})",
         "Không có thay đổi nào được áp. Bỏ qua (không có hoặc sai giá trị): grading, lens, mixer, people_highlights.",
         [](const Adjustments& a) { return a == Adjustments{}; }},
        {R"({"whites": -300, "grain": 50, "rotation": 90, "skin_even": 30})",
         "Đã áp: grain, rotation, skin_even, whites.",
         [](const Adjustments& a) {
             // Each slider has its own range: whites stops at -100, grain at 20 and rotation at 45
             // degrees, while a skin_even of 30 passes unchanged.
             return a.whites == -100 && a.grain == 20 && a.rotation == 45 && a.skinEven == 30;
         }},
        {"{}", "Không có thay đổi nào được áp.", [](const Adjustments& a) { return a == Adjustments{}; }},
    };
    for (const Case& c : cases) {
        // A new desk for each row keeps one row's edits out of the next, so each check can compare
        // with a default recipe.
        auto desk = deskFor(p);
        int told = 0;
        desk->onChange = [&](const Adjustments&) { ++told; };
        const QString answer = desk->set(parse(c.input));
        SCOPED_TRACE(c.input);
        // The line break and the label belong to the expected start, so an extra or missing word
        // in the first sentence fails the row, and new measurements must follow it.
        EXPECT_TRUE(answer.startsWith(QString::fromUtf8(c.answerStarts) + QStringLiteral("\nSố đo mới: ")))
            << answer.toStdString();
        // set() reports exactly once per call, even when each input was refused or the input is
        // empty.
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(c.check(desk->currentRecipe()));
        EXPECT_FALSE(answer.contains(QStringLiteral("không đo được")));
    }
}

TEST(AgentDeskTools, ShortMixerListsAreNeverReadOrWrittenPastTheirEnd) {
    QF_SHARED_FILE_OR_SKIP(file, "jpeg/DSCN0010.jpg");
    const Photo p = openPhoto(file, 600);
    Adjustments start;
    // A full list has eight bands; here hue has two entries and saturation none. Red is index 0
    // and is written, whereas magenta is index 7 and is dropped, without the lists growing. When
    // describing the recipe, the missing red saturation reads as 0.0.
    start.mixHue = {5, 0};
    start.mixSaturation = {};
    auto desk = deskFor(p, start);
    desk->set(parse(R"({"mixer": [{"band": "magenta", "hue": 10, "saturation": 10}, {"band": "red", "hue": 7}]})"));
    const Adjustments r = desk->currentRecipe();
    EXPECT_EQ(r.mixHue, (QList<double>{7, 0}));
    EXPECT_TRUE(r.mixSaturation.isEmpty());
    EXPECT_EQ(AgentDesk::describe(r), QStringLiteral("mixer red(7.0, 0.0, 0.0)"));
}

TEST(AgentDeskTools, RawWhiteBalanceOnARawPhoto) {
    QF_SHARED_FILE_OR_SKIP(file, "raw/colorchart.dng");
    const Photo p = openPhoto(file, 600);
    ASSERT_TRUE(p.src->isRAW());
    const double shot = p.src->asShotTemperature(), shotTint = p.src->asShotTint();
    auto desk = deskFor(p);
    const QString answer = desk->set(parse(R"({"raw_temperature": 400, "raw_tint": 40})"));
    const Adjustments r = desk->currentRecipe();
    ASSERT_TRUE(r.rawTemperature && r.rawTint);
    // The recipe had no white balance of its own yet, so the camera's value serves both as the
    // starting point and as the centre of the allowed range.
    EXPECT_DOUBLE_EQ(*r.rawTemperature, AgentDesk::kelvin(400, shot, shot));
    // The tint may move at most 15 from the camera's and never beyond 150 either way. If the
    // camera had 10, the requested 40 would end at 25.
    EXPECT_DOUBLE_EQ(*r.rawTint, std::round(std::min({std::max({40.0, shotTint - 15, -150.0}), shotTint + 15, 150.0})));
    EXPECT_TRUE(answer.contains(QStringLiteral(" Cân bằng trắng giờ là %1 K")
                                    .arg(QString::fromStdString(formatFixed(*r.rawTemperature, 0)))))
        << answer.toStdString();
    EXPECT_TRUE(answer.contains(QStringLiteral("(máy chụp %1 K").arg(QString::fromStdString(formatFixed(shot, 0)))));

    // The agent sees its own white-balance change: the warmer edit is redder.
    auto cool = desk->render(AgentDesk::uneditedRecipe(r), 256);
    // Here 1500 is a step up from the present temperature, not a temperature of 1500 K, and the
    // result stays within 1500 of the camera's value.
    desk->set(parse(R"({"raw_temperature": 1500})"));
    auto warm = desk->render(desk->currentRecipe(), 256);
    ASSERT_TRUE(cool && warm);
    // Adds up red and blue over every fourth pixel in both directions. The floor of 1 for blue
    // avoids dividing by zero on a picture without blue.
    auto redOverBlue = [](const imaging::Bitmap& b) {
        double red = 0, blue = 0;
        const QImage image = imaging::toQImage(b);
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4) {
                red += qRed(image.pixel(x, y));
                blue += qBlue(image.pixel(x, y));
            }
        return red / std::max(blue, 1.0);
    };
    // The 5% margin keeps small rendering differences from passing as a warmer picture.
    EXPECT_GT(redOverBlue(*warm), redOverBlue(*cool) * 1.05);
}

TEST(AgentDeskTools, RegionTools) {
    QF_SHARED_FILE_OR_SKIP(file, "jpeg/DSCN0010.jpg");
    const Photo p = openPhoto(file, 600);
    Adjustments start;
    const MaskLayer layer = regionLayer();
    start.layers = {layer};
    // The desk finds its region by the layer's id, so the id must belong to a layer in the
    // starting recipe.
    auto desk = deskFor(p, start, nullptr, layer.id);
    const QString answer = desk->set(parse(R"({"region_exposure": 3, "highlights": 20, "whites": 10})"));
    const Adjustments r = desk->currentRecipe();
    // Both the prefixed and the plain name reach the layer. Region limits differ from those of the
    // whole photo: exposure stops at 2, and highlights may only be lowered, so 20 becomes 0. The
    // photo's own highlights must stay untouched, which the check after these two covers.
    EXPECT_DOUBLE_EQ(r.layers[0].edit.exposure, 2);
    EXPECT_DOUBLE_EQ(r.layers[0].edit.highlights, 0);
    EXPECT_DOUBLE_EQ(r.highlights, 0);
    EXPECT_TRUE(answer.startsWith(QStringLiteral(
        "Đã chỉnh trong vùng: exposure = 2 (giới hạn), highlights = 0 (giới hạn). Bỏ qua (chỉ được chỉnh vùng đã "
        "khoanh bằng exposure, contrast, highlights, shadows, temperature, tint, saturation, clarity): whites. "
        "Vùng đã khoanh (viền đỏ trong ảnh): chiếm ")))
        << answer.toStdString();
    // In region mode the answer ends with the region's measurements in place of those of the whole
    // photo.
    EXPECT_FALSE(answer.contains(QStringLiteral("Số đo mới")));

    desk->set(parse(R"({"raw_temperature": 6000})"));
    // On a whole JPEG raw_temperature is refused, but inside a region it is converted to the
    // layer's own temperature scale, where 6000 becomes 12.5.
    EXPECT_DOUBLE_EQ(desk->currentRecipe().layers[0].edit.temperature, 12.5);

    // The report gains the region paragraph; the pictures are outlined in red.
    const QStringList lines = desk->report().split(QLatin1Char('\n'));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const QString& l) { return l.startsWith(QStringLiteral("Vùng đã khoanh")); }));
    EXPECT_TRUE(desk->style(QStringLiteral("warm"), 1).startsWith(QStringLiteral("Đang chỉnh trong vùng đã khoanh")));

    // A region with nothing painted inside the photo is empty.
    Adjustments emptyStart;
    MaskLayer outside = regionLayer();
    outside.strokes[0].points = {{3, 3}};
    outside.strokes[0].radius = 0.01;
    emptyStart.layers = {outside};
    auto empty = deskFor(p, emptyStart, nullptr, outside.id);
    EXPECT_EQ(empty->regionReport(), QStringLiteral("Vùng đã khoanh đang trống (chưa tô)."));

    // The layer was deleted: nothing changes.
    empty->replace(Adjustments{});
    // The desk still holds the id of a layer that replace() has removed. It must refuse the edit
    // rather than fall back to the whole photo, and the recipe stays at its defaults.
    EXPECT_EQ(empty->set(parse(R"({"exposure": 1})")), QStringLiteral("Không còn vùng đã khoanh."));
    EXPECT_EQ(empty->currentRecipe(), Adjustments{});
}

TEST(AgentDeskTools, DispatchViewStyleFinishAndUnknownTools) {
    QF_SHARED_FILE_OR_SKIP(file, "faces/astronaut.png");
    const Photo p = openPhoto(file, 600);
    Adjustments start;
    // Rotation and crop are set so that two rules can be seen: the original is framed like the
    // edit, and applying a look keeps the framing.
    start.rotation = 8;
    start.crop = CropRect{0.1, 0.1, 0.7, 0.7};
    start.exposure = 0.4;
    auto desk = deskFor(p, start);

    AgentToolResult both = desk->perform(QStringLiteral("view_photo"), parse(R"({"which": "both"})"));
    ASSERT_EQ(both.images.size(), 2u);
    // The original comes first, and it is the same picture that picture(true, 1024) gives, so the
    // numbering in the text matches the order of the images.
    EXPECT_EQ(both.images[0], desk->picture(true, 1024).value());
    EXPECT_NE(both.images[0], both.images[1]);
    EXPECT_TRUE(both.text.startsWith(QStringLiteral("Ảnh 1: gốc (màu máy). Ảnh 2: đang chỉnh. Số đo hiện tại: ")));
    // The unedited picture is framed like the edit.
    const QImage original = QImage::fromData(both.images[0].data(), static_cast<int>(both.images[0].size()));
    const QImage edited = QImage::fromData(both.images[1].data(), static_cast<int>(both.images[1].size()));
    EXPECT_EQ(original.size(), edited.size());

    // An unknown value for "which" gives the text without a picture, while leaving "which" out
    // gives one picture.
    AgentToolResult odd = desk->perform(QStringLiteral("view_photo"), parse(R"({"which": "left"})"));
    EXPECT_TRUE(odd.images.empty());
    EXPECT_TRUE(odd.text.startsWith(QStringLiteral("Ảnh đang chỉnh. Số đo hiện tại: ")));
    EXPECT_EQ(desk->perform(QStringLiteral("view_photo"), parse("{}")).images.size(), 1u);

    AgentToolResult styled = desk->perform(QStringLiteral("apply_style"), parse(R"({"style": "warm", "strength": 2})"));
    EXPECT_EQ(styled.images.size(), 1u);
    Adjustments r = desk->currentRecipe();
    EXPECT_EQ(r.style, PhotoStyle::warm);
    // The strength is a factor capped at 1.5, stored as 150, but the answer quotes the requested
    // 200%.
    EXPECT_DOUBLE_EQ(r.styleStrength, 150);
    EXPECT_DOUBLE_EQ(r.rotation, 8);  // the framing survives
    EXPECT_TRUE(r.crop.has_value());
    EXPECT_LE(r.vibrance, 40);
    EXPECT_TRUE(styled.text.contains(QStringLiteral(" 200%. Chỉnh sửa hiện tại: "))) << styled.text.toStdString();

    // A strength far beyond any percentage still answers, and the look is applied at 1.5.
    AgentToolResult huge = desk->perform(QStringLiteral("apply_style"), parse(R"({"style": "film", "strength": 1e300})"));
    EXPECT_DOUBLE_EQ(desk->currentRecipe().styleStrength, 150);
    EXPECT_TRUE(huge.text.contains(QStringLiteral("Chỉnh sửa hiện tại: ")));

    const QString unknownLook = desk->style(QStringLiteral("sepia"), 1);
    EXPECT_EQ(unknownLook, QStringLiteral("Không có phong cách “sepia”. Có: natural, bright, vivid, warm, solemn, "
                                          "cinematic, film, pastel, mono"));
    // A missing style means natural. Strength given as text is not read as a number here, unlike
    // the values of set_adjustments, so the result is 100 and not 50.
    AgentToolResult defaults = desk->perform(QStringLiteral("apply_style"), parse(R"({"strength": "0.5"})"));
    EXPECT_EQ(desk->currentRecipe().style, PhotoStyle::natural);
    EXPECT_DOUBLE_EQ(desk->currentRecipe().styleStrength, 100);
    EXPECT_TRUE(defaults.text.contains(QStringLiteral("Tự nhiên 100%")) ||
                defaults.text.contains(QStringLiteral(" 100%. ")));

    // An unknown tool is answered with text and does not throw or finish, so the conversation with
    // the model can go on.
    AgentToolResult unknown = desk->perform(QStringLiteral("crop_photo"), parse(R"({"x": 1})"));
    EXPECT_EQ(unknown.text, QStringLiteral("Không có công cụ “crop_photo”."));
    EXPECT_TRUE(unknown.images.empty());
    EXPECT_FALSE(unknown.finished);

    // A summary that is not text is replaced by a standard sentence. The filled optional in
    // finished is what marks the end of the work.
    AgentToolResult fin = desk->perform(QStringLiteral("finish"), parse(R"({"summary": 3})"));
    EXPECT_EQ(fin.text, QStringLiteral("Đã kết thúc."));
    ASSERT_TRUE(fin.finished);
    EXPECT_TRUE(fin.finished->startsWith(QStringLiteral("Đã chỉnh xong.")));
}

TEST(AgentDeskReport, LinesDescriptionAndRescue) {
    QF_SHARED_FILE_OR_SKIP(file, "jpeg/DSCN0010.jpg");
    const Photo p = openPhoto(file, 600);
    auto desk = deskFor(p);
    const QStringList lines = desk->report().split(QLatin1Char('\n'));
    // Builds the same report independently, so the number of findings and the score are compared
    // with the diagnosis and not with fixed numbers.
    const PhotoReport rep = Diagnosis::make(p.analysis, Diagnosis::Photo::of(*p.src));
    // The findings stand between the score line and five closing lines. With four findings there
    // would be ten lines, the main colours at index 5 and the current measurements at index 9. The
    // test has to stop on a wrong count, as the indexes below depend on it.
    ASSERT_EQ(lines.size(), 6 + static_cast<qsizetype>(rep.findings.size()));
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Điểm ảnh gốc: %1/100 — ").arg(rep.score)));
    EXPECT_TRUE(lines[1 + rep.findings.size()].startsWith(QStringLiteral("Màu chủ đạo: ")));
    EXPECT_TRUE(lines[2 + rep.findings.size()].startsWith(QStringLiteral("Số đo ảnh gốc: trung vị độ sáng ")));
    EXPECT_EQ(lines[3 + rep.findings.size()], QStringLiteral("Ảnh là JPEG/HEIC"));
    EXPECT_EQ(lines[4 + rep.findings.size()],
              QStringLiteral("Chỉnh sửa hiện tại: chưa chỉnh gì (màu gốc máy ảnh)"));
    EXPECT_TRUE(lines[5 + rep.findings.size()].startsWith(QStringLiteral("Số đo sau chỉnh sửa hiện tại: trung vị")));

    // An edit that leaves the clipping where it was needs no rescue.
    int told = 0;
    desk->onChange = [&](const Adjustments&) { ++told; };
    EXPECT_FALSE(desk->rescueHighlights());
    EXPECT_EQ(told, 0);

    // A far too bright edit takes all twelve steps and says so with a decimal comma.
    Adjustments bright;
    bright.exposure = 5;
    desk->replace(bright);
    // replace() has just notified as well, so the counter starts again to count the rescue alone.
    told = 0;
    AppLanguage::setCurrentForTesting(AppLanguage(AppLanguage::vi));
    const std::optional<QString> sentence = desk->rescueHighlights();
    ASSERT_TRUE(sentence);
    EXPECT_TRUE(sentence->contains(QStringLiteral("1,2"))) << sentence->toStdString();
    // Twelve steps of 0.1 EV lower the exposure by 1.2, from 5 to 3.8. The steps are reported as
    // one change, as the next check shows.
    EXPECT_NEAR(desk->currentRecipe().exposure, 3.8, 1e-9);
    EXPECT_EQ(told, 1);
    // The rescue stops after its twelve steps even if clipping is still above the original, so the
    // warning must remain in the measurements.
    EXPECT_TRUE(desk->measureNow().contains(QStringLiteral("CẢNH BÁO: cháy sáng tăng từ")));
}

TEST(AgentDeskReport, Describe) {
    EXPECT_EQ(AgentDesk::describe(Adjustments{}), QStringLiteral("chưa chỉnh gì (màu gốc máy ảnh)"));
    Adjustments warm;
    warm.style = PhotoStyle::warm;
    // The percentage is cut, not rounded: 80.9 is described as 80%.
    warm.styleStrength = 80.9;
    EXPECT_EQ(AgentDesk::describe(warm), QStringLiteral("phong cách warm 80%"));
    Adjustments r;
    r.rawTemperature = 5600;
    r.exposure = 0.35;
    r.contrast = -12;
    r.noiseReduction = 100;
    // One value that differs from zero brings in the whole group with its five written fields, so
    // the four others appear as 0.0.
    r.people.exposure = 0.2;
    r.background.highlights = -10;  // counts, but is not written
    r.gradeMidtones.hue = 40;       // a hue alone is not described
    r.gradeHighlights.saturation = 10;
    // A curve is mentioned only as present; its points are not written out.
    r.curves.master = {{0, 0}, {0.5, 0.6}, {1, 1}};
    EXPECT_EQ(AgentDesk::describe(r),
              QStringLiteral("raw_temperature 5600.0, exposure 0.35, contrast -12.0, noise_reduction 100.0, "
                             "people(exposure 0.2, contrast 0.0, temperature 0.0, saturation 0.0, clarity 0.0), "
                             "background(exposure 0.0, contrast 0.0, temperature 0.0, saturation 0.0, clarity 0.0), "
                             "grading highlights(hue 0.0, saturation 10.0, luminance 0.0), có đường cong"));
}
