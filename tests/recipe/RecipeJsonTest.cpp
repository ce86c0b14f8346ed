/*
 * Pins how a recipe goes to JSON and back. Reading is forgiving field by field: a bad value leaves
 * that field neutral, and only text that is not a JSON object fails. A preset record and the layer
 * and heal lists are stricter, since one bad part drops the whole record or list.
 * qftest::fullyEdited() is the shared baseline: tests damage a copy of its JSON and compare with
 * the recipe lacking just that part. Writing refuses numbers that are not finite.
 */
#include <gtest/gtest.h>

#include "QtPrinting.h"

#include <functional>
#include <limits>

#include "RecipeSamples.h"
#include "core/AtomicFile.h"
#include "recipe/Adjustments.h"
#include "support/TestData.h"

using namespace qf;
using json::Json;

namespace {

Adjustments read(const char* text) {
    auto r = Adjustments::fromJsonText(text);
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void. A
    // failed read is recorded and the caller goes on with a default recipe.
    EXPECT_TRUE(r.has_value()) << text;
    return r.value_or(Adjustments{});
}

}  // namespace

TEST(RecipeJson, EveryFieldAwayFromNeutralReadsBackEqual) {
    const Adjustments full = qftest::fullyEdited();
    const Json written = full.toJson();
    const Json neutral = Adjustments::neutral().toJson();

    // The sample really moves all 52 fields: every key is written, and with a
    // value other than the neutral recipe's.
    EXPECT_EQ(written.size(), 52u);
    // Optional keys are absent from the neutral JSON, so for them being present is enough.
    for (const auto& [key, value] : written.items())
        EXPECT_TRUE(!neutral.contains(key) || neutral[key] != value) << key << " is still neutral";

    auto back = Adjustments::fromJsonText(full.toJsonText());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, full);
    EXPECT_EQ(back->toJson(), written);
}

// The stored key names, pinned by a file written out by hand: the round trips
// here write and read through the same code, so a key renamed on both sides
// would pass them while every recipe saved earlier lost that setting.
TEST(RecipeJson, TheReferenceFileReadsToTheEditedRecipeAndIsWrittenBackByteForByte) {
    const std::string stored = qf::readFile(qftest::dataFile("recipe/fully-edited.json"));
    const auto read = Adjustments::fromJsonText(stored);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, qftest::fullyEdited());
    // The comparison is on bytes, so key order, layout, number spelling and the final newline
    // count too.
    EXPECT_EQ(json::dumpPrettySorted(qftest::fullyEdited().toJson()) + "\n", stored);
}

TEST(RecipeJson, NeutralRecipeWritesNoOptionalKeysAndReadsBackAsDefault) {
    const Json j = Adjustments::neutral().toJson();
    for (const char* key : {"rawTemperature", "rawTint", "crop", "style", "expertNote", "preset", "backdrop"})
        EXPECT_FALSE(j.contains(key)) << key;  // never written as null
    EXPECT_EQ(j.size(), 45u);
    EXPECT_FALSE(j["lens"].contains("profile"));
    EXPECT_EQ(Adjustments::fromJson(j), Adjustments::neutral());
    // Missing keys take neutral values, so an empty object is a complete recipe.
    EXPECT_EQ(read("{}"), Adjustments::neutral());
}

// A missing key, a null or a value of the wrong type costs only that key's field.
TEST(RecipeJson, EachBadKeyCostsOnlyItsOwnField) {
    const Json full = qftest::fullyEdited().toJson();
    const Json neutral = Adjustments::neutral().toJson();
    for (const auto& [key, value] : full.items()) {
        // What a damaged key should leave behind: the neutral value where the neutral recipe
        // writes the key, otherwise no key, as with crop.
        Json expected = full;
        if (neutral.contains(key))
            expected[key] = neutral[key];
        else
            expected.erase(key);

        Json missing = full;
        missing.erase(key);
        Json null = full;
        null[key] = nullptr;
        Json wrongType = full;
        // true is the wrong type for the other keys; flipHorizontal is a boolean itself, so it
        // gets 1.
        wrongType[key] = key == "flipHorizontal" ? Json(1) : Json(true);

        for (const Json* variant : {&missing, &null, &wrongType}) {
            auto r = Adjustments::fromJson(*variant);
            ASSERT_TRUE(r) << key;
            EXPECT_EQ(r->toJson(), expected) << key << " as " << variant->value(key, Json()).dump();
        }
    }
}

TEST(RecipeJson, OnlyANonObjectFailsToRead) {
    // The first four are valid JSON of another kind; the last two, cut off and empty, do not
    // parse.
    for (const char* text : {"[]", "null", "3", "\"recipe\"", "{\"exposure\": ", ""})
        EXPECT_FALSE(Adjustments::fromJsonText(text)) << text;
}

TEST(RecipeJson, ToleratedDefects) {
    struct Case {
        const char* json;
        std::function<void(Adjustments&)> expect;  // applied to the neutral recipe
    };
    // An empty lambda means the input is ignored and the field stays neutral. Mixer lists need
    // exactly eight numbers. quarterTurns must be integral and wraps into 0 to 3: 5 gives 1, −1
    // gives 3 and 4 gives 0. 18446744073709551615 would wrap to 3 but lies outside the signed
    // 64-bit range and is ignored. Choices such as cropAspect and style match by exact case.
    const Case cases[] = {
        {R"({"exposure": 0.5})", [](Adjustments& a) { a.exposure = 0.5; }},
        {R"({"exposure": null})", [](Adjustments&) {}},
        {R"({"exposure": "0.5"})", [](Adjustments&) {}},
        {R"({"exposure": 2})", [](Adjustments& a) { a.exposure = 2; }},
        {R"({"mixHue": [1,2,3,4,5,6,7]})", [](Adjustments&) {}},
        {R"({"mixHue": [1,2,3,4,5,6,7,8,9]})", [](Adjustments&) {}},
        {R"({"mixHue": []})", [](Adjustments&) {}},
        {R"({"mixHue": [1,2,3,4,5,6,7,"8"]})", [](Adjustments&) {}},
        {R"({"mixSaturation": [0,0,0,0,0,-0.5,0,1e3]})",
         [](Adjustments& a) { a.mixSaturation = {0, 0, 0, 0, 0, -0.5, 0, 1000}; }},
        {R"({"quarterTurns": 5})", [](Adjustments& a) { a.quarterTurns = 1; }},
        {R"({"quarterTurns": -1})", [](Adjustments& a) { a.quarterTurns = 3; }},
        {R"({"quarterTurns": 4})", [](Adjustments&) {}},
        {R"({"quarterTurns": 2.5})", [](Adjustments&) {}},
        {R"({"quarterTurns": 3.0})", [](Adjustments& a) { a.quarterTurns = 3; }},
        {R"({"quarterTurns": 18446744073709551615})", [](Adjustments&) {}},
        {R"({"flipHorizontal": 1})", [](Adjustments&) {}},
        {R"({"cropAspect": "r4x5"})", [](Adjustments& a) { a.cropAspect = CropAspect::r4x5; }},
        {R"({"cropAspect": "R4x5"})", [](Adjustments&) {}},
        {R"({"cropAspect": "7x3"})", [](Adjustments&) {}},
        {R"({"profile": "apple"})", [](Adjustments& a) { a.profile = ColorProfile::apple; }},
        {R"({"profile": "Apple"})", [](Adjustments&) {}},
        {R"({"style": "vivid"})", [](Adjustments& a) { a.style = PhotoStyle::vivid; }},
        {R"({"style": "Vivid"})", [](Adjustments&) {}},
        {R"({"curves": {"master": [{"x": 0, "y": 0.1}, {"x": 1, "y": 1}]}})", [](Adjustments&) {}},
        {R"({"curves": {"master": [], "red": [], "green": [{"x":0,"y":0}], "blue": []}})",
         [](Adjustments& a) {
             // Empty lists are accepted as they are. A curves object holding only master, or a
             // point without y, leaves the neutral curves in place.
             a.curves.master.clear();
             a.curves.red.clear();
             a.curves.green = {{0, 0}};
             a.curves.blue.clear();
         }},
        {R"({"curves": {"master": [{"x": 0}], "red": [], "green": [], "blue": []}})", [](Adjustments&) {}},
        {R"({"crop": {"x": 0.1, "y": 0.1, "w": 0.5}})", [](Adjustments&) {}},
        {R"({"crop": {"x": -0.2, "y": 0.1, "w": 1.5, "h": 2}})",
         [](Adjustments& a) { a.crop = CropRect{-0.2, 0.1, 1.5, 2}; }},
        {R"({"gradeShadows": {"hue": 30}})", [](Adjustments& a) { a.gradeShadows.hue = 30; }},
        {R"({"gradeShadows": {"hue": 30, "saturation": "x"}})", [](Adjustments& a) { a.gradeShadows.hue = 30; }},
        {R"({"gradeShadows": [30]})", [](Adjustments&) {}},
        {R"({"people": {"exposure": 0.3, "tint": null}})", [](Adjustments& a) { a.people.exposure = 0.3; }},
        {R"({"expertNote": "ghi chú"})", [](Adjustments& a) { a.expertNote = QStringLiteral("ghi chú"); }},
        {R"({"expertNote": 5})", [](Adjustments&) {}},
        {R"({"rawTemperature": 4800, "rawTint": "x"})", [](Adjustments& a) { a.rawTemperature = 4800; }},
        {R"({"vignetteMidpoint": 250, "styleStrength": -40})",
         [](Adjustments& a) {
             a.vignetteMidpoint = 250;  // nothing is clamped
             a.styleStrength = -40;
         }},
        {R"({"restore": {"tone": "sepia"}, "retouch": {"teeth": 40}})",
         [](Adjustments& a) {
             // Nested settings are read key by key, so tone alone leaves the rest of restore
             // neutral; crop differs and needs its four numbers together.
             a.restore.tone = RestoreOld::Tone::sepia;
             a.retouch.teeth = 40;
         }},
        {R"({"portrait": [], "lens": "x", "restore": 1, "retouch": null})", [](Adjustments&) {}},
        {R"({"backdrop": {}})", [](Adjustments& a) { a.backdrop = Backdrop{}; }},
        {R"({"backdrop": []})", [](Adjustments&) {}},
        {R"({"unknownKey": 1, "Exposure": 2})", [](Adjustments&) {}},
    };
    for (const Case& c : cases) {
        Adjustments expected;
        c.expect(expected);
        EXPECT_EQ(read(c.json), expected) << c.json;
    }
}

TEST(RecipeJson, OneBadLayerEmptiesOnlyTheLayers) {
    Json j = qftest::fullyEdited().toJson();
    j["layers"].push_back(j["layers"][0]);
    // The first layer stays intact, so an empty result shows that one bad layer discards the good
    // ones with it.
    j["layers"][1].erase("brightFrom");
    auto r = Adjustments::fromJson(j);
    ASSERT_TRUE(r);
    Adjustments expected = qftest::fullyEdited();
    expected.layers.clear();
    EXPECT_EQ(*r, expected);

    j = qftest::fullyEdited().toJson();
    // One coordinate given as text, deep inside a single stroke, empties the heal list; the
    // layers, whole again, must survive.
    j["heals"][1]["points"][0]["y"] = "0.5";
    r = Adjustments::fromJson(j);
    ASSERT_TRUE(r);
    expected = qftest::fullyEdited();
    expected.heals.clear();
    EXPECT_EQ(*r, expected);
}

TEST(RecipeJson, AppliedPresetReadsStrictly) {
    const Json good = qftest::fullyEdited().preset->toJson();
    EXPECT_EQ(good["id"], "00000000-0000-4000-8000-000000000009");
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        bool reads;
    };
    // after is optional, with null and missing both accepted, yet a value of the wrong type still
    // refuses the record. before must be Base64 with its padding, and id a bare UUID without
    // braces.
    const Case cases[] = {
        {"as written", [](Json&) {}, true},
        {"after null", [](Json& j) { j["after"] = nullptr; }, true},
        {"after missing", [](Json& j) { j.erase("after"); }, true},
        {"id in lower case", [](Json& j) { j["id"] = "0000000a-0000-4000-8000-00000000000b"; }, true},
        {"before missing", [](Json& j) { j.erase("before"); }, false},
        {"before not Base64", [](Json& j) { j["before"] = "e30*"; }, false},
        {"before without padding", [](Json& j) { j["before"] = "e30"; }, false},
        {"after a number", [](Json& j) { j["after"] = 3; }, false},
        {"id with braces", [](Json& j) { j["id"] = "{00000000-0000-4000-8000-000000000009}"; }, false},
        {"id not a UUID", [](Json& j) { j["id"] = "preset-9"; }, false},
        {"on as text", [](Json& j) { j["on"] = "true"; }, false},
        {"name missing", [](Json& j) { j.erase("name"); }, false},
    };
    for (const Case& c : cases) {
        Json j = good;
        c.change(j);
        EXPECT_EQ(AppliedPreset::fromJson(j).has_value(), c.reads) << c.name;
        // Inside a recipe a bad record makes `preset` absent and costs nothing else.
        Json recipe = qftest::fullyEdited().toJson();
        recipe["preset"] = j;
        auto r = Adjustments::fromJson(recipe);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->preset.has_value(), c.reads) << c.name;
        EXPECT_EQ(r->backdrop, qftest::fullyEdited().backdrop) << c.name;
    }
    auto after = AppliedPreset::fromJson(good);
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, *qftest::fullyEdited().preset);
}

TEST(RecipeJson, WritingANonFiniteNumberFails) {
    // The places cover a plain number, an optional, a list entry, a stroke inside a list and a
    // nested object, so a check left out for one kind of field would show.
    const std::function<void(Adjustments&)> placements[] = {
        [](Adjustments& a) { a.exposure = std::numeric_limits<double>::quiet_NaN(); },
        [](Adjustments& a) { a.rawTint = std::numeric_limits<double>::infinity(); },
        [](Adjustments& a) { a.mixHue[5] = -std::numeric_limits<double>::infinity(); },
        [](Adjustments& a) { a.heals = {qftest::stroke(std::numeric_limits<double>::quiet_NaN())}; },
        [](Adjustments& a) { a.portrait.eyeColor.hue = std::numeric_limits<double>::infinity(); },
    };
    for (const auto& place : placements) {
        Adjustments a = qftest::fullyEdited();
        place(a);
        // JSON has no spelling for NaN or infinity, so building the tree already throws, before
        // any text is produced.
        EXPECT_THROW(a.toJson(), json::NonFiniteNumber);
        EXPECT_THROW(a.toJsonText(), json::NonFiniteNumber);
        // recipeBytes() reports the same failure as an empty array instead of throwing, so callers
        // have to test for empty.
        EXPECT_TRUE(AppliedPreset::recipeBytes(a).isEmpty());
    }
    // Shows that empty really signals failure: the same recipe without the bad number gives bytes.
    EXPECT_FALSE(AppliedPreset::recipeBytes(qftest::fullyEdited()).isEmpty());
}

TEST(RecipeJson, NumbersReadBackBitForBit) {
    Adjustments a;
    // The sum is not the double nearest 0.3 and needs 17 significant digits to survive as text.
    a.exposure = 0.1 + 0.2;
    a.contrast = -0.0;
    // The smallest positive double and, below, the largest finite one test both ends of the range.
    a.highlights = 5e-324;
    a.shadows = 1.7976931348623157e308;
    a.rotation = 3;  // integral values may be written either way; both read
    auto back = Adjustments::fromJsonText(a.toJsonText());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->exposure, 0.1 + 0.2);
    // −0.0 == 0.0 is true, so only the sign bit shows whether the minus was kept.
    EXPECT_TRUE(std::signbit(back->contrast));
    EXPECT_EQ(back->highlights, 5e-324);
    EXPECT_EQ(back->shadows, 1.7976931348623157e308);
    EXPECT_EQ(read(R"({"rotation": 3.0, "vignette": 4})").rotation, 3);
}
