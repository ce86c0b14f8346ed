/*
 * Checks the short label that describes the step from one recipe to the next. Each case builds an
 * old recipe, copies it, edits the copy and asks the new one for its changes against the old. The
 * label names the changed groups in a fixed order joined by dots, with signed differences for
 * sliders, and falls back to a general text when nothing it can name has changed. The interface
 * language is process-wide state that decides the decimal separator, so the fixture sets it around
 * each test.
 */
#include <gtest/gtest.h>

#include "QtPrinting.h"

#include <QLocale>

#include <clocale>
#include <functional>

#include "RecipeSamples.h"
#include "core/AppLanguage.h"
#include "recipe/Adjustments.h"

using namespace qf;

namespace {

using Change = std::function<void(Adjustments&)>;

struct LabelCase {
    const char* name;
    Change before;  // applied to a neutral recipe to make the old one
    Change after;   // applied to a copy of the old one to make the new one
    // UTF-8 bytes, turned into a QString only when compared.
    const char* label;
};

// Stands in for either step of a case that leaves the recipe as it is.
void none(Adjustments&) {}

// make() gives each layer a new id, and the id takes part in equality. With a fixed one, "X" built
// again for the new recipe equals the "X" in the old.
MaskLayer layerNamed(const char* name, int id) {
    MaskLayer l = MaskLayer::make(MaskLayer::Kind::radial);
    l.name = QString::fromUtf8(name);
    l.id = qftest::fixedId(id);
    return l;
}

class ChangeLabels : public ::testing::Test {
protected:
    // One test switches to English, so the language is set before each test and put back after it,
    // whatever order they run in.
    void SetUp() override { AppLanguage::setCurrentForTesting(AppLanguage::vi); }
    void TearDown() override { AppLanguage::setCurrentForTesting(AppLanguage::vi); }

    // The new recipe starts as a copy of the old, so `after` describes only the step between them
    // and the label shows differences, not absolute values.
    static QString label(const LabelCase& c) {
        Adjustments old;
        c.before(old);
        Adjustments now = old;
        c.after(now);
        return now.changes(old);
    }
};

}  // namespace

TEST_F(ChangeLabels, VietnameseLabelsForRecipePairs) {
    // Numbers are new minus old: rotation going from 1 to 3.04 reads +2,0. A plus comes from the
    // unrounded difference, so 0.3 shows as +0, while -0.3 in a whole-number slider shows as a
    // bare 0; exposure keeps its minus in -0,00. Exposure 0.0001 is too small to be named, though
    // -0.002 is. For added layers the label takes as many names from the end of the new list as
    // the list has grown, so A, B, X after X alone gives "B, X".
    const LabelCase cases[] = {
        {"equal recipes", none, none, "Chỉnh khác"},
        {"vignette midpoint alone", none, [](Adjustments& a) { a.vignetteMidpoint = 20; }, "Chỉnh khác"},
        {"expert note alone", none, [](Adjustments& a) { a.expertNote = QStringLiteral("x"); }, "Chỉnh khác"},
        {"tiny number change", none, [](Adjustments& a) { a.exposure = 0.0001; }, "Chỉnh khác"},
        {"exposure and contrast", none,
         [](Adjustments& a) {
             // Assigned first but named second: the order of the label is fixed and doesn't follow
             // the order of the edits.
             a.contrast = -12;
             a.exposure = 0.5;
         },
         "Phơi sáng +0,50 · Tương phản -12"},
        {"small contrast up", none, [](Adjustments& a) { a.contrast = 0.3; }, "Tương phản +0"},
        {"small contrast down", none, [](Adjustments& a) { a.contrast = -0.3; }, "Tương phản 0"},
        {"contrast half rounds away", none, [](Adjustments& a) { a.contrast = -2.5; }, "Tương phản -3"},
        {"tiny exposure down keeps its sign", none, [](Adjustments& a) { a.exposure = -0.002; },
         "Phơi sáng -0,00"},
        {"rotation one decimal", [](Adjustments& a) { a.rotation = 1; }, [](Adjustments& a) { a.rotation += 2.04; },
         "Nắn thẳng +2,0"},
        {"five groups", none,
         [](Adjustments& a) {
             // Five groups change. The first three are written out, and grain and the flip are
             // only counted in the closing "và 2 mục khác".
             a.temperature = 5;
             a.tint = -3;
             a.exposure = 1;
             a.grain = 10;
             a.flipHorizontal = true;
         },
         "Nhiệt độ màu +5 · Sắc thái -3 · Phơi sáng +1,00 · và 2 mục khác"},
        {"reset", [](Adjustments& a) { a = qftest::fullyEdited(); }, [](Adjustments& a) { a = Adjustments(); },
         "Đặt lại mọi chỉnh sửa"},
        {"neutral but only unlabelled fields changed", [](Adjustments& a) { a.vignetteMidpoint = 30; },
         [](Adjustments& a) { a.vignetteMidpoint = 50; }, "Chỉnh khác"},
        {"layers added at the end", [](Adjustments& a) { a.layers = {layerNamed("X", 1)}; },
         [](Adjustments& a) { a.layers = {layerNamed("X", 1), layerNamed("A", 2), layerNamed("B", 3)}; },
         "Thêm lớp: A, B"},
        {"names from the end of the new list", [](Adjustments& a) { a.layers = {layerNamed("X", 1)}; },
         [](Adjustments& a) { a.layers = {layerNamed("A", 2), layerNamed("B", 3), layerNamed("X", 1)}; },
         "Thêm lớp: B, X"},
        {"every layer of an otherwise neutral recipe removed",
         [](Adjustments& a) { a.layers = {layerNamed("X", 1), layerNamed("Y", 2)}; },
         [](Adjustments& a) { a.layers.clear(); }, "Đặt lại mọi chỉnh sửa"},
        {"one layer removed",
         [](Adjustments& a) {
             a.exposure = 1;
             // Layer X stays behind, so the result isn't neutral and the removal is named.
             // Clearing the last layers of an otherwise neutral recipe, as in the case above,
             // reads as a full reset instead.
             a.layers = {layerNamed("X", 1), layerNamed("Y", 2)};
         },
         [](Adjustments& a) { a.layers.removeLast(); }, "Bỏ lớp"},
        {"painting on a layer", [](Adjustments& a) { a.layers = {layerNamed("X", 1)}; },
         [](Adjustments& a) { a.layers[0].strokes = {qftest::stroke(0.5)}; }, "Nét cọ"},
        {"moving a radial centre", [](Adjustments& a) { a.layers = {layerNamed("X", 1)}; },
         [](Adjustments& a) { a.layers[0].a = {0.4, 0.4}; }, "Lớp chỉnh cục bộ"},
        {"style chosen", none,
         [](Adjustments& a) {
             a.style = PhotoStyle::vivid;
             // 100 is already the neutral strength, so only the style itself differs here.
             a.styleStrength = 100;
         },
         "Phong cách: Rực rỡ"},
        {"style removed",
         [](Adjustments& a) {
             a.style = PhotoStyle::film;
             // Keeps the recipe from becoming neutral once the style goes, which would turn the
             // label into a reset. With no style left to name, only the group's title appears.
             a.exposure = 1;
         },
         [](Adjustments& a) { a.style.reset(); }, "Phong cách"},
        {"style strength", [](Adjustments& a) { a.style = PhotoStyle::mono; },
         [](Adjustments& a) { a.styleStrength = 60; }, "Phong cách: Đen trắng"},
        {"preset applied", none, [](Adjustments& a) { a.preset = qftest::fullyEdited().preset; },
         "Preset: Cưới – ấm"},
        {"preset removed", [](Adjustments& a) { a.preset = qftest::fullyEdited().preset; },
         [](Adjustments& a) {
             a.preset.reset();
             // Does the same for the preset: without this edit the result would be neutral. It
             // also shows that sliders come before the preset in the label.
             a.exposure = 0.2;
         },
         "Phơi sáng +0,20 · Preset"},
        {"raw white balance", none, [](Adjustments& a) { a.rawTint = 0.0; }, "Cân bằng trắng RAW"},
        {"curves, mixer, grading", none,
         [](Adjustments& a) {
             // These groups are named without amounts, and exactly three of them fit with no count
             // at the end.
             a.curves.blue[1].y = 0.9;
             a.mixLuminance[2] = 4;
             a.gradeBalance = 1;
         },
         "Đường cong · Trộn màu (HSL) · Phân màu"},
        {"face, regions, heals", none,
         [](Adjustments& a) {
             a.retouch.teeth = 10;
             a.background.tint = 2;
             a.heals = {qftest::stroke(0.1, true)};
         },
         "Khuôn mặt (AI) · Chỉnh theo vùng (AI) · Xóa vết, vật thừa"},
        {"geometry", none,
         [](Adjustments& a) {
             a.cropAspect = CropAspect::square;
             a.quarterTurns = 1;
             // A slider keeps its signed amount even beside groups that are only named.
             a.perspectiveHorizontal = 4;
         },
         "Cắt khung · Xoay · Phối cảnh ngang +4"},
        {"profile, backdrop, lens", none,
         [](Adjustments& a) {
             a.profile = ColorProfile::apple;
             // The initial values are enough to count as a change, because the old recipe has no
             // backdrop at all.
             a.backdrop = Backdrop{};
             a.lens.caRed = 1;
         },
         "Màu gốc · Tách nền, thay nền (AI) · Hiệu chỉnh ống kính"},
        {"portrait and restore", none,
         [](Adjustments& a) {
             a.portrait.smooth = 20;
             a.restore.markSize = 40;
         },
         "Chân dung · Phục hồi ảnh cũ"},
        {"sliders", none,
         [](Adjustments& a) {
             a.sharpening = 30;
             a.noiseReduction = -10;
             // -25.5 reads -26. Rounding halves to even would give the same here; the -2.5 case,
             // which reads -3, is the one that tells the two apart.
             a.vignette = -25.5;
         },
         "Làm nét +30 · Giảm nhiễu -10 · Viền tối/sáng -26"},
    };
    for (const LabelCase& c : cases) EXPECT_EQ(label(c), QString::fromUtf8(c.label)) << c.name;
}

TEST_F(ChangeLabels, DecimalSeparatorFollowsTheInterfaceLanguageNotTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The query returns a pointer into storage that the next setlocale call may overwrite, so the
    // name is copied before the locale changes.
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // may be missing; QLocale below covers Qt's side
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    const LabelCase exposure{"exposure", none, [](Adjustments& a) { a.exposure = 1.25; }, ""};
    // German writes a decimal comma as well, so this line alone can't tell which setting was used.
    EXPECT_EQ(label(exposure), QStringLiteral("Phơi sáng +1,25"));
    // This is the telling half: both locales still ask for a comma, and only the interface
    // language can produce the point.
    AppLanguage::setCurrentForTesting(AppLanguage::en);
    // No English table is loaded here, so the label stays the key; the number changes.
    EXPECT_EQ(label(exposure), QStringLiteral("Phơi sáng +1.25"));

    // Both settings are process-wide and would leak into later tests. The checks above use EXPECT,
    // so a mismatch doesn't skip these lines.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, saved.c_str());
}
