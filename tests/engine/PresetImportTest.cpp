// Foreign presets: the two readers, the conversion table, the file walk, and
// hostile files that must stay bounded and never put a non-finite number in a
// recipe.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "core/Json.h"
#include "engine/presets/PresetImport.h"
#include "recipe/RecipeLimits.h"
#include "support/TestData.h"

using namespace qf;
namespace PI = qf::PresetImport;

namespace {

// Goes through std::string, and fromStdString reads its bytes as UTF-8, so accented file names
// survive the trip.
QString qpath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// Makes the parent folders first, because an ofstream doesn't create them. Binary mode writes the
// bytes as given, which the test with a lone Latin-1 byte relies on.
void writeText(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The body starts inside the still open rdf:Description tag. It can give attributes first, but
// must write the closing ">" itself before its first element; a body made only of elements
// therefore starts with ">".
std::string xmpWith(const std::string& body) {
    return "<x:xmpmeta><rdf:RDF><rdf:Description xmlns:crs=\"x\"\n" + body + "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

using Values = std::vector<std::pair<const char*, const char*>>;

// Feeds raw text pairs to convert with no curves, so a case tests number parsing, ranges and
// grouping without a reader in between. A key given twice would keep its last value, since
// QHash::insert replaces.
PI::Imported convertValues(const Values& values) {
    QHash<QString, QString> map;
    for (auto [k, v] : values) map.insert(QString::fromUtf8(k), QString::fromUtf8(v));
    return PI::convert(map, {});
}

}  // namespace

TEST(PresetImport, NineBichromeReadsAsPublished) {
    QF_SHARED_FILE_OR_SKIP(file, "presets/9bichrome.xmp");
    const PI::Imported p = PI::read(qpath(file));
    EXPECT_EQ(p.name, "9bichrome");
    EXPECT_EQ(p.group, QString("User Presets"));
    // The set names just the groups the preset really sets. Curve is absent, which has to agree
    // with the untouched curves checked further down.
    EXPECT_EQ(p.groups, (SettingsGroups{SettingsGroup::light, SettingsGroup::presence, SettingsGroup::color,
                                         SettingsGroup::effects}));
    const Adjustments& a = p.adjustments;
    EXPECT_EQ(a.highlights, -26);
    EXPECT_EQ(a.shadows, 21);
    EXPECT_EQ(a.vibrance, 10);
    EXPECT_EQ(a.saturation, 5);
    EXPECT_EQ(a.clarity, 9);
    // A GradeWheel is written as hue, saturation, luminance, so this is hue 266 at saturation 13
    // with no change of luminance.
    EXPECT_EQ(a.gradeShadows, (GradeWheel{266, 13, 0}));
    EXPECT_EQ(a.gradeHighlights, (GradeWheel{223, 12, 0}));
    EXPECT_EQ(a.gradeBalance, -38);
    EXPECT_EQ(a.curves, ToneCurves());
    // The comparison covers order as well as text, so the notes must come out in this sequence.
    // The last one carries the profile's own name.
    EXPECT_EQ(p.skipped, (QStringList{"đường cong dạng thanh trượt (parametric)",
                                      "làm nét, giảm nhiễu (máy tự đặt theo ISO)", "hồ sơ màu Default Profile"}));
}

TEST(PresetImport, MecabifyReadsAsPublished) {
    QF_SHARED_FILE_OR_SKIP(file, "presets/mecabify.xmp");
    const PI::Imported p = PI::read(qpath(file));
    EXPECT_EQ(p.name, "mecabify");
    EXPECT_EQ(p.groups, (SettingsGroups{SettingsGroup::light, SettingsGroup::presence, SettingsGroup::color}));
    EXPECT_EQ(p.adjustments.contrast, -70);
    for (const QString& note : p.skipped) EXPECT_FALSE(note.startsWith("hồ sơ màu")) << note.toStdString();
}

TEST(PresetImport, NumbersReadWholeTextOnlyAndFinite) {
    // An empty optional means the text is refused as a whole. Hex and exponents are read, while a
    // space at either end, a decimal comma or trailing letters are not. 1e999 is well formed but
    // overflows a double to infinity, so it is refused too.
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"1.5", 1.5},   {"-7", -7},          {"0x10", 16},         {"1e2", 100},
                 {" 0.5", {}},   {"0.5 ", {}},        {"", {}},             {"nan", {}},
                 {"inf", {}},    {"-infinity", {}},   {"1e999", {}},        {"1.2.3", {}},
                 {"1,5", {}},    {"12abc", {}}};
    for (const Case& c : cases) EXPECT_EQ(PI::number(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(PresetImport, ConversionTable) {
    // Each row gives the raw values, a check on the resulting recipe and the exact set of groups.
    // An empty set beside an unchanged recipe means the value left no trace. In the greyscale row,
    // "True" forces saturation to -100 over the file's own 30.
    struct Case {
        Values values;
        std::function<bool(const Adjustments&)> check;
        SettingsGroups groups;
    };
    // Out of range values are clamped: exposure +6.00 becomes 5 and -7 becomes -5. Exposure2012
    // wins over Exposure, but only if it can be read: " 0.5" is refused, so the older key's 2 is
    // used. For the wheels, a luminance of -20 in the ColorGrade keys is enough to shut out split
    // toning. A ColorGrade hue alone is not: with a split saturation of 30 the wheel becomes {45,
    // 30, 0}, and without one the hue 400 wraps to 40.
    const std::vector<Case> cases = {
        {{{"Exposure2012", "+6.00"}}, [](const Adjustments& a) { return a.exposure == 5; }, {SettingsGroup::light}},
        {{{"Exposure2012", "-7"}}, [](const Adjustments& a) { return a.exposure == -5; }, {SettingsGroup::light}},
        {{{"Exposure", "1.5"}}, [](const Adjustments& a) { return a.exposure == 1.5; }, {SettingsGroup::light}},
        {{{"Exposure2012", "1"}, {"Exposure", "2"}}, [](const Adjustments& a) { return a.exposure == 1; },
         {SettingsGroup::light}},
        {{{"Exposure2012", " 0.5"}, {"Exposure", "2"}}, [](const Adjustments& a) { return a.exposure == 2; },
         {SettingsGroup::light}},
        {{{"Contrast2012", "+25"}}, [](const Adjustments& a) { return a.contrast == 25; }, {SettingsGroup::light}},
        {{{"Contrast2012", "150"}}, [](const Adjustments& a) { return a.contrast == 100; }, {SettingsGroup::light}},
        // The white-balance shifts keep their sign.
        {{{"IncrementalTint", "-30"}}, [](const Adjustments& a) { return a.tint == -30; },
         {SettingsGroup::whiteBalance}},
        {{{"IncrementalTemperature", "+12"}}, [](const Adjustments& a) { return a.temperature == 12; },
         {SettingsGroup::whiteBalance}},
        {{{"Saturation", "30"}, {"ConvertToGrayscale", "True"}},
         [](const Adjustments& a) { return a.saturation == -100 && a.vibrance == 0; }, {SettingsGroup::presence}},
        {{{"Saturation", "30"}, {"ConvertToGrayscale", "False"}},
         [](const Adjustments& a) { return a.saturation == 30; }, {SettingsGroup::presence}},
        {{{"HueAdjustmentAqua", "120"}},
         [](const Adjustments& a) {
             // Aqua sits at index 4 of the mixer lists. Comparing the whole list also proves that
             // the other colours stay at zero, and 120 is clamped to 100.
             QList<double> want = Adjustments::mixerZeros();
             want[4] = 100;
             return a.mixHue == want;
         },
         {SettingsGroup::color}},
        {{{"ColorGradeShadowLum", "-20"}, {"SplitToningShadowSaturation", "40"}},
         [](const Adjustments& a) { return a.gradeShadows == GradeWheel{0, 0, -20}; }, {SettingsGroup::color}},
        {{{"ColorGradeHighlightHue", "400"}},
         [](const Adjustments& a) { return a.gradeHighlights == GradeWheel{40, 0, 0}; }, {SettingsGroup::color}},
        {{{"ColorGradeHighlightHue", "400"}, {"SplitToningHighlightSaturation", "30"},
          {"SplitToningHighlightHue", "45"}},
         [](const Adjustments& a) { return a.gradeHighlights == GradeWheel{45, 30, 0}; }, {SettingsGroup::color}},
        {{{"SplitToningShadowSaturation", "0"}}, [](const Adjustments& a) { return a == Adjustments(); }, {}},
        {{{"SplitToningShadowSaturation", "150"}},
         [](const Adjustments& a) { return a.gradeShadows == GradeWheel{0, 100, 0}; }, {SettingsGroup::color}},
        // Infinity is no number: the hue stays finite and the recipe can be stored.
        {{{"ColorGradeShadowHue", "inf"}, {"ColorGradeShadowSat", "10"}},
         [](const Adjustments& a) { return a.gradeShadows == GradeWheel{0, 10, 0}; }, {SettingsGroup::color}},
        {{{"ColorGradeShadowHue", "inf"}}, [](const Adjustments& a) { return a == Adjustments(); }, {}},
        {{{"Temperature", "5500"}}, [](const Adjustments& a) { return a == Adjustments(); }, {}},
        {{{"Sharpness", "0"}, {"LensProfileEnable", "1"}}, [](const Adjustments& a) { return a == Adjustments(); },
         {}},
    };
    // The loop goes by index because the checks are lambdas and can't be printed; the number is
    // what finds a failing row.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const PI::Imported out = convertValues(cases[i].values);
        EXPECT_TRUE(cases[i].check(out.adjustments)) << "case " << i;
        EXPECT_EQ(out.groups, cases[i].groups) << "case " << i;
        // Each row must also leave a recipe that can be written out, including the rows that were
        // fed "inf".
        EXPECT_NO_THROW(out.adjustments.toJsonText()) << "case " << i;
    }
}

TEST(PresetImport, SkippedNotes) {
    // Notes tell the user what an import leaves out. Parametric sliders count only when they are
    // not zero, so "0" and "+0" stay silent, while Sharpness is noted even at 0. A camera profile
    // is noted by name unless it is empty or Adobe Standard. The lens switch is matched by exact
    // case: "true" gives the note and "True" does not.
    struct Case {
        Values values;
        QStringList notes;
    } cases[] = {
        {{{"Temperature", "5000"}}, {"cân bằng trắng cố định (máy tự đặt theo từng ảnh)"}},
        {{{"ParametricDarks", "0"}, {"ParametricLights", "+0"}}, {}},
        {{{"ParametricDarks", "-5"}}, {"đường cong dạng thanh trượt (parametric)"}},
        {{{"Sharpness", "0"}}, {"làm nét, giảm nhiễu (máy tự đặt theo ISO)"}},
        {{{"CameraProfile", "Adobe Standard"}}, {}},
        {{{"CameraProfile", ""}}, {}},
        {{{"CameraProfile", "Camera Neutral"}}, {"hồ sơ màu Camera Neutral"}},
        {{{"LensProfileEnable", "+1"}}, {"sửa méo ống kính"}},
        {{{"LensProfileEnable", "true"}}, {"sửa méo ống kính"}},
        {{{"LensProfileEnable", "True"}}, {}},
        {{{"LensProfileEnable", "0"}}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(convertValues(c.values).skipped, c.notes);
}

TEST(PresetImport, CurveConversion) {
    // The numbers are a flat run of x, y pairs on a 0 to 255 scale, and the recipe's points run
    // from 0 to 1. No value means that no usable curve is left. That covers a straight line, also
    // when its points come in reverse or only become straight after clamping, as -5, 0, 300, 255
    // does. An odd last number is dropped: 0, 0, 255 leaves one point, too few for a curve, while
    // 0, 0, 128, 140, 7 leaves two.
    struct Case {
        std::vector<double> numbers;
        std::optional<QList<CurvePoint>> curve;
    } cases[] = {
        {{0, 0, 255, 255}, std::nullopt},
        {{255, 255, 0, 0}, std::nullopt},
        {{0, 0, 64, 80, 255, 255}, QList<CurvePoint>{{0, 0}, {64 / 255.0, 80 / 255.0}, {1, 1}}},
        {{0, 0, 255}, std::nullopt},
        {{0, 0, 128, 140, 7}, QList<CurvePoint>{{0, 0}, {128 / 255.0, 140 / 255.0}}},
        {{-5, 0, 300, 255}, std::nullopt},
        {{-5, 10, 300, 255}, QList<CurvePoint>{{0, 10 / 255.0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        const PI::Imported out = PI::convert({}, {{"ToneCurvePV2012", c.numbers}});
        // The curve group has to appear exactly when a curve was kept. If it were set for an
        // identity curve, the preset would claim a setting it doesn't change.
        EXPECT_EQ(out.groups.count(SettingsGroup::curve) == 1, c.curve.has_value());
        EXPECT_EQ(out.adjustments.curves.master, c.curve.value_or(ToneCurves::identity()));
    }
}

TEST(PresetImport, XmpReaderRules) {
    // Element beats attribute; single quotes are not read; values stay raw.
    auto p = PI::xmp(QString::fromStdString(xmpWith(
        "crs:Exposure2012=\"+0.50\" crs:Contrast2012='10'>\n<crs:Exposure2012>+1.00</crs:Exposure2012>\n"
        "<crs:Clarity2012>&amp;5</crs:Clarity2012>")));
    // The attribute said +0.50, so this value can only have come from the element.
    EXPECT_EQ(p.values.value("Exposure2012"), "+1.00");
    EXPECT_FALSE(p.values.contains("Contrast2012"));
    EXPECT_EQ(p.values.value("Clarity2012"), "&amp;5");

    // Names and groups are unescaped, unlike values, and exactly once: "&amp;lt;" has to end as
    // "&lt;", where a second pass would give "<". Spaces around the text are kept at this stage.
    // An empty optional means no name or group was found.
    struct NameCase {
        std::string body;
        std::optional<QString> name, group;
    } cases[] = {
        {"<crs:Name><rdf:Alt><rdf:li xml:lang=\"x\">Warm &amp; Soft</rdf:li></rdf:Alt></crs:Name>", "Warm & Soft", {}},
        {"<crs:Name><rdf:Alt><rdf:li>A &amp;lt; B</rdf:li></rdf:Alt></crs:Name>", "A &lt; B", {}},
        {"<crs:Group><rdf:Alt><rdf:li> Portraits </rdf:li></rdf:Alt></crs:Group>", {}, " Portraits "},
        // An empty item ends inside its own element: the search never runs on
        // into the tone curve that follows.
        {"<crs:Group><rdf:Alt><rdf:li xml:lang=\"x\"/></rdf:Alt></crs:Group>\n"
         "<crs:ToneCurvePV2012><rdf:Seq><rdf:li>0, 0</rdf:li><rdf:li>64, 1.2.3</rdf:li></rdf:Seq>"
         "</crs:ToneCurvePV2012>",
         {}, {}},
    };
    for (const NameCase& c : cases) {
        // The leading ">" closes the tag that xmpWith leaves open, so the body is read as elements
        // and not as attributes.
        const auto parsed = PI::xmp(QString::fromStdString(xmpWith(">" + c.body)));
        EXPECT_EQ(parsed.name, c.name) << c.body;
        EXPECT_EQ(parsed.group, c.group) << c.body;
    }
    // Reads the fourth body again for its curve. "1.2.3" is no number and becomes 0 instead of
    // being left out, so the pairs stay aligned: 64 keeps a partner and later points would not
    // shift.
    const auto curve = PI::xmp(QString::fromStdString(xmpWith(">" + cases[3].body)));
    EXPECT_EQ(curve.curves.value("ToneCurvePV2012"), (std::vector<double>{0, 0, 64, 0}));
}

TEST(PresetImport, LrtemplateReaderRules) {
    // The title must win although internalName comes before it in the text. The curve list ends in
    // a comma, which must not add a number.
    const QString text = QStringLiteral(
        "s = { id = \"1\", internalName = \"Other\", title = \"Soft\", type = \"Develop\",\n"
        "value = { settings = { Exposure2012 = -0.35, Contrast2012 = 12, ConvertToGrayscale = false,\n"
        "ToneCurvePV2012 = { 0, 0, 128, 140, 255, 255, },\n Weird = +5, }, uuid = \"u\" } }");
    const auto p = PI::lrtemplate(text);
    EXPECT_EQ(p.name, QString("Soft"));
    EXPECT_FALSE(p.group);
    // Numbers and booleans are handed on as the text found in the file; parsing and clamping are
    // left to convert.
    EXPECT_EQ(p.values.value("Exposure2012"), "-0.35");
    EXPECT_EQ(p.values.value("ConvertToGrayscale"), "false");
    EXPECT_FALSE(p.values.contains("Weird"));
    EXPECT_EQ(p.curves.value("ToneCurvePV2012"), (std::vector<double>{0, 0, 128, 140, 255, 255}));

    EXPECT_EQ(PI::lrtemplate(QStringLiteral("s = { internalName = \"Other\" }")).name, QString("Other"));
    // An empty title still counts as a title, so internalName is not used in its place. The file
    // name steps in later, in read, as the Lens.lrtemplate case shows.
    EXPECT_EQ(PI::lrtemplate(QStringLiteral("s = { title = \"\", internalName = \"Other\" }")).name, QString(""));
}

TEST(PresetImport, ReadNamesAndFailures) {
    qftest::TempDir dir;
    // A name of nothing but spaces counts as missing and gives way to the file name without its
    // extension. The next file shows that a name with real text keeps the spaces around it.
    writeText(dir / "Blank Name.xmp",
              xmpWith("crs:Contrast2012=\"5\">\n<crs:Name><rdf:Alt><rdf:li>   </rdf:li></rdf:Alt></crs:Name>"));
    writeText(dir / "Spaced.xmp",
              xmpWith("crs:Contrast2012=\"5\">\n<crs:Name><rdf:Alt><rdf:li> Film </rdf:li></rdf:Alt></crs:Name>"));
    // Both values only produce skipped notes and set no group, so read has nothing to return and
    // must fail with noSettings.
    writeText(dir / "nothing.xmp", xmpWith("crs:Sharpness=\"25\" crs:LensProfileEnable=\"1\">"));
    writeText(dir / "Lens.lrtemplate", "s = { title = \"\", value = { settings = { Vibrance = 20 } } }");
    // Latin-1 bytes that are not UTF-8.
    writeText(dir / "latin.xmp", xmpWith("crs:Contrast2012=\"5\">\n<crs:Name><rdf:Alt><rdf:li>Caf\xe9</rdf:li>"
                                         "</rdf:Alt></crs:Name>"));
    // A folder that carries a preset's extension: the kind of file has to be checked, not just its
    // name.
    std::filesystem::create_directories(dir / "folder.xmp");
    // Asserted because without the pipe the case below would only test a missing file.
    ASSERT_EQ(::mkfifo((dir / "pipe.xmp").c_str(), 0600), 0);

    EXPECT_EQ(PI::read(qpath(dir / "Blank Name.xmp")).name, "Blank Name");
    EXPECT_EQ(PI::read(qpath(dir / "Spaced.xmp")).name, " Film ");
    EXPECT_EQ(PI::read(qpath(dir / "Lens.lrtemplate")).name, "Lens");
    // The byte E9 is not valid UTF-8 here, so the text has to be read as Latin-1, where it is é. A
    // plain UTF-8 decode would put a replacement character in the name.
    EXPECT_EQ(PI::read(qpath(dir / "latin.xmp")).name, QString::fromUtf8("Café"));
    // The expected text is the whole message shown to the user. It names the file without its
    // folder.
    struct Bad {
        const char* file;
        PI::Failure::Kind kind;
        const char* text;
    } bad[] = {{"nothing.xmp", PI::Failure::Kind::noSettings,
                "Tệp nothing.xmp không có thông số chỉnh ảnh nào dùng được."},
               {"folder.xmp", PI::Failure::Kind::notAFile,
                "folder.xmp là thư mục hoặc tệp đặc biệt, không phải tệp thiết lập sẵn."},
               // A pipe would block the open for ever.
               {"pipe.xmp", PI::Failure::Kind::notAFile,
                "pipe.xmp là thư mục hoặc tệp đặc biệt, không phải tệp thiết lập sẵn."},
               {"missing.xmp", PI::Failure::Kind::unreadable, "Không đọc được tệp missing.xmp."}};
    for (const Bad& b : bad) {
        try {
            PI::read(qpath(dir / b.file));
            // Reached only if read returns normally. It records the failure without leaving the
            // test, so the rest of the table still runs.
            ADD_FAILURE() << b.file;
        } catch (const PI::Failure& f) {
            EXPECT_EQ(f.kind, b.kind) << b.file;
            EXPECT_EQ(f.description(), QString::fromUtf8(b.text));
        }
    }
}

TEST(PresetImport, FilesWalkFoldersInFinderOrder) {
    qftest::TempDir dir;
    // Covers an upper case extension, a hidden file, a hidden folder, files of other types and
    // names whose numbers differ in length.
    for (const char* name : {"drop/b.xmp", "drop/A.XMP", "drop/.hidden.xmp", "drop/notes.txt", "drop/z/c.lrtemplate",
                             "drop/.secret/d.xmp", "drop/Preset 10.xmp", "drop/Preset 2.xmp", "photo.dng"})
        writeText(dir / name, "x");
    // A link back up the tree is listed by its name only, never walked.
    std::filesystem::create_directory_symlink(dir / "drop", dir / "drop" / "loop");
    const QString drop = qpath(dir / "drop");
    // Besides the folder, the choice holds a photo, a missing preset and a file the folder already
    // contains.
    const QStringList found = PI::files({drop, qpath(dir / "photo.dng"), qpath(dir / "gone.xmp"), drop + "/b.xmp"});
    // Case is ignored and numbers compare by value, so A.XMP comes before b.xmp and Preset 2
    // before Preset 10; plain byte order would get both pairs wrong. The paths keep the order they
    // were chosen in, and b.xmp is listed twice because duplicates are not removed here.
    const QStringList want{drop + "/A.XMP", drop + "/b.xmp", drop + "/Preset 2.xmp", drop + "/Preset 10.xmp",
                           drop + "/z/c.lrtemplate", drop + "/b.xmp"};
    EXPECT_EQ(found, want);
}

TEST(PresetImport, HostileFilesStayBounded) {
    qftest::TempDir dir;
    // 1 MB of elements that never close, of every kind the reader looks for.
    std::string unclosed = xmpWith("crs:Contrast2012=\"5\">\n");
    // Each round adds 83 bytes, so there are about 12,000 openings of each kind. A reader that
    // searched to the end of the text from every opening would do quadratic work.
    while (unclosed.size() < 1'000'000)
        unclosed += "<crs:Name><rdf:li>x<crs:ToneCurvePV2012><rdf:li>1, 2<crs:Exposure2012>+1<crs:Group>";
    writeText(dir / "unclosed.xmp", unclosed);
    // Vibrance stands before the first brace that never closes, so there is still one right answer
    // to read from the broken file.
    std::string braces = "s = { title = \"T\", Vibrance = 3, ";
    while (braces.size() < 1'000'000) braces += "ToneCurvePV2012 = { 1, 2, ";
    writeText(dir / "braces.lrtemplate", braces);
    // One byte over the limit, the smallest size that has to be refused for its length.
    writeText(dir / "big.xmp", std::string(PI::maxFileBytes + 1, ' '));

    QElapsedTimer timer;
    // Started after the files are written, so slow disk writes don't count against the limit.
    timer.start();
    EXPECT_EQ(PI::read(qpath(dir / "unclosed.xmp")).adjustments.contrast, 5);
    EXPECT_EQ(PI::read(qpath(dir / "braces.lrtemplate")).adjustments.vibrance, 3);
    EXPECT_THROW(PI::read(qpath(dir / "big.xmp")), PI::Failure);
    // Generous: the quadratic scan took tens of seconds on files this size.
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(PresetImport, HostileValuesAreBroughtIntoTheRecipesRange) {
    // Hues of any size land on 0..360, as the agent's own wheels do.
    const PI::Imported hues = convertValues({{"ColorGradeShadowHue", "1e308"},
                                             {"ColorGradeShadowSat", "10"},
                                             {"ColorGradeMidtoneHue", "-30"},
                                             {"ColorGradeMidtoneSat", "10"},
                                             {"ColorGradeHighlightHue", "-1e308"},
                                             {"ColorGradeHighlightSat", "10"},
                                             {"ColorGradeGlobalHue", "720"},
                                             {"ColorGradeGlobalSat", "10"}});
    const Adjustments& a = hues.adjustments;
    for (const GradeWheel& w : {a.gradeShadows, a.gradeMidtones, a.gradeHighlights, a.gradeGlobal}) {
        EXPECT_GE(w.hue, 0);
        // Strictly below 360: a full turn has to be stored as 0, so that one hue has one value.
        EXPECT_LT(w.hue, 360);
    }
    EXPECT_DOUBLE_EQ(a.gradeMidtones.hue, 330);
    EXPECT_DOUBLE_EQ(a.gradeGlobal.hue, 0);
    // The older split toning keys fill the same wheels and must wrap the same way, so 400 becomes
    // 40.
    const PI::Imported split = convertValues({{"SplitToningShadowHue", "-1e308"},
                                              {"SplitToningShadowSaturation", "20"},
                                              {"SplitToningHighlightHue", "400"},
                                              {"SplitToningHighlightSaturation", "20"}});
    EXPECT_GE(split.adjustments.gradeShadows.hue, 0);
    EXPECT_LT(split.adjustments.gradeShadows.hue, 360);
    EXPECT_DOUBLE_EQ(split.adjustments.gradeHighlights.hue, 40);

    // A curve of 1.5 million points keeps what the curve editor holds, ends included.
    std::vector<double> many;
    const int count = 1'500'000;
    // x climbs evenly and y follows a square root, so the curve is far from the identity and can't
    // be dropped as one. The first pair is 0, 0 and the last is 255, 255, which makes the kept
    // ends easy to check.
    for (int i = 0; i < count; ++i) {
        many.push_back(255.0 * i / (count - 1));
        many.push_back(255.0 * std::sqrt(double(i) / (count - 1)));
    }
    const QList<CurvePoint> kept = PI::convert({}, {{"ToneCurvePV2012Red", many}}).adjustments.curves.red;
    // Asserted, since front and back on an empty list are undefined. The count must be exactly the
    // maximum: a long curve is thinned, not refused.
    ASSERT_EQ(kept.size(), RecipeLimits::maxCurvePoints);
    EXPECT_EQ(kept.front(), (CurvePoint{0, 0}));
    EXPECT_EQ(kept.back(), (CurvePoint{1, 1}));
    // Thinning must keep the points in order of x. The test compares with a plain less-than, so it
    // would let equal neighbours pass.
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end(), [](const CurvePoint& p, const CurvePoint& q) { return p.x < q.x; }));
}
