/*
 * Checks how the settings nested in a recipe read and write JSON, and what they say about
 * themselves: whether they are neutral, what analysis they need and which values they start with.
 * Two reading styles meet here. Lens, backdrop, restore, retouch and portrait settings read key by
 * key, and a bad value falls back to its default alone, while a mask layer with a bad or missing
 * required key is refused whole. In all of them a non-object is refused where tested, and optional
 * values that are absent are not written.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "QtPrinting.h"

#include "RecipeSamples.h"
#include "core/Json.h"
#include "recipe/Backdrop.h"
#include "recipe/FaceRetouch.h"
#include "recipe/LensFix.h"
#include "recipe/MaskLayer.h"
#include "recipe/Portrait.h"
#include "recipe/RestoreOld.h"

using namespace qf;
using json::Json;

namespace {
// value() throws when the text doesn't parse, so a slip in a literal fails its test instead of
// reading as an empty object.
Json parse(const char* text) { return json::parse(text).value(); }
}  // namespace

TEST(LensFix, ReadsKeyByKey) {
    // Text is not converted to a number: "12" leaves distortion at its default, while caRed beside
    // it is still read.
    auto l = LensFix::fromJson(parse(R"({"distortion": "12", "caRed": 12})"));
    ASSERT_TRUE(l);
    LensFix expected;
    expected.caRed = 12;
    EXPECT_EQ(*l, expected);
    EXPECT_FALSE(l->profile.has_value());
    EXPECT_FALSE(l->toJson().contains("profile"));
    // Eleven keys with the profile absent.
    EXPECT_EQ(l->toJson().size(), 11u);
    // An explicit false is a choice of its own and must be written, otherwise it would read back
    // as "not chosen".
    l->profile = false;
    EXPECT_EQ(l->toJson()["profile"], false);
    EXPECT_EQ(LensFix::fromJson(l->toJson()), l);
    EXPECT_FALSE(LensFix::fromJson(parse("[]")));
    // Neither text for a switch nor null for a number fails the read; both keys keep their
    // defaults.
    EXPECT_EQ(LensFix::fromJson(parse(R"({"profile": "yes", "purpleLo": null})")), LensFix{});
}

TEST(Backdrop, EmptyObjectReadsAsAnActiveBackdropWithInitialValues) {
    // An empty object still gives a backdrop, and one that is switched on. Having no backdrop is
    // expressed by the recipe's empty optional, not by this object.
    auto d = Backdrop::fromJson(parse("{}"));
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->on);
    EXPECT_EQ(d->subject, Backdrop::Subject::objects);
    EXPECT_EQ(d->kind, Backdrop::Kind::transparent);
    // One check for three channels: with each running from 0 to 1, only white adds up to 3.
    EXPECT_EQ(d->red + d->green + d->blue, 3.0);
    EXPECT_EQ(d->blur, 40);
    EXPECT_FALSE(d->imagePath);
    EXPECT_TRUE(d->toggled.isEmpty());
    EXPECT_EQ(d->edge, -10);
    EXPECT_EQ(d->feather, 25);
    EXPECT_EQ(d->scale, 1.0);
    EXPECT_EQ(*d, Backdrop{});
    EXPECT_FALSE(Backdrop::fromJson(parse("\"image\"")));
}

TEST(Backdrop, BadKeysFallBackAlone) {
    // An unknown name and a wrong type are handled alike: only `kind` falls back, and the blur and
    // the toggles beside it are kept.
    for (const char* text : {R"({"kind": "gradient", "blur": 70, "toggled": [1, 4]})",
                             R"({"kind": 3, "blur": 70, "toggled": [1, 4]})"}) {
        auto d = Backdrop::fromJson(parse(text));
        ASSERT_TRUE(d) << text;
        EXPECT_EQ(d->kind, Backdrop::Kind::transparent) << text;
        EXPECT_EQ(d->blur, 70) << text;
        EXPECT_TRUE(sameList(d->toggled, QList<std::int64_t>{1, 4})) << text;
    }
    // A list is taken whole or not at all, so [1, "2"] reads as empty, not as [1]. The number 0
    // isn't accepted as a switch, which leaves `on` true.
    auto d = Backdrop::fromJson(parse(R"({"toggled": [1, "2"], "whole": 3, "imagePath": 5, "on": 0})"));
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, Backdrop{});
}

TEST(Backdrop, WritesImagePathOnlyWhenThereIsOne) {
    Backdrop d;
    EXPECT_EQ(d.toJson().size(), 17u);
    d.imagePath = QStringLiteral("/tmp/nền.jpg");
    // The path adds one key to the seventeen others.
    EXPECT_EQ(d.toJson().size(), 18u);
    EXPECT_EQ(Backdrop::fromJson(d.toJson()), d);
}

TEST(Backdrop, KeepsFollowsSubjectAndToggles) {
    struct Case {
        Backdrop::Subject subject;
        QList<std::int64_t> toggled;
        std::int64_t index;
        bool isPerson;
        bool kept;
    };
    using S = Backdrop::Subject;
    // The subject gives the starting answer: `people` keeps only persons, `objects` keeps
    // everything. An index in `toggled` flips that answer for itself alone. So person 0 with {0}
    // is dropped, non-person 1 with {1} is kept, and {5} changes nothing for index 2.
    const Case cases[] = {
        {S::people, {}, 0, true, true},   {S::people, {}, 1, false, false}, {S::people, {0}, 0, true, false},
        {S::people, {1}, 1, false, true}, {S::objects, {}, 2, false, true}, {S::objects, {}, 2, true, true},
        {S::objects, {2}, 2, false, false}, {S::objects, {5}, 2, true, true},
    };
    for (const Case& c : cases) {
        Backdrop d;
        d.subject = c.subject;
        d.toggled = c.toggled;
        EXPECT_EQ(d.keeps(c.index, c.isPerson), c.kept) << c.index << c.isPerson;
    }
}

TEST(RestoreOld, ReadingAndNeutrality) {
    struct Case {
        const char* json;
        bool neutral;
    };
    // markSize and protectDetail only steer other settings, so changing them leaves the result
    // neutral. An unknown tone falls back to `colour` and stays neutral as well. In the "high" row
    // the bad amount reads as 0, but grain 40 still makes it an edit.
    const Case cases[] = {
        {"{}", true},
        {R"({"markSize": 80, "protectDetail": false})", true},
        {R"({"tone": "sepia"})", false},
        {R"({"tone": "blue"})", true},
        {R"({"amount": "high", "grain": 40})", false},
        {R"({"amount": -0.0})", true},
    };
    for (const Case& c : cases) {
        auto r = RestoreOld::fromJson(parse(c.json));
        ASSERT_TRUE(r) << c.json;
        EXPECT_EQ(r->isNeutral(), c.neutral) << c.json;
    }
    // The same fallbacks seen value by value: the bad amount and tone take their defaults, and the
    // good grain between them is kept.
    auto r = RestoreOld::fromJson(parse(R"({"amount": "high", "grain": 40, "tone": "blue"})"));
    EXPECT_EQ(r->amount, 0);
    EXPECT_EQ(r->grain, 40);
    EXPECT_EQ(r->tone, RestoreOld::Tone::colour);
    const Json written = RestoreOld{}.toJson();
    EXPECT_EQ(written.size(), 10u);
    EXPECT_EQ(written["markSize"], 30.0);
    EXPECT_EQ(written["protectDetail"], true);
    EXPECT_EQ(written["tone"], "colour");
    EXPECT_EQ(RestoreOld::fromJson(written), RestoreOld{});
    EXPECT_FALSE(RestoreOld::fromJson(parse("[]")));
}

TEST(FaceRetouch, ReadsKeyByKey) {
    EXPECT_EQ(FaceRetouch::fromJson(parse("{}")), FaceRetouch{});
    // The fourth value is teeth; the unreadable eyes stay 0.
    EXPECT_EQ(FaceRetouch::fromJson(parse(R"({"eyes": "x", "teeth": 40})")), (FaceRetouch{0, 0, 0, 40}));
    EXPECT_EQ(FaceRetouch::fromJson(parse(R"({"blemishes": null})")), FaceRetouch{});
    EXPECT_FALSE(FaceRetouch::fromJson(parse("[1]")));
    EXPECT_EQ(FaceRetouch{}.toJson().size(), 4u);
    // -0.0 must equal 0.0 and, being equal, must hash like it.
    FaceRetouch minusZero{0, -0.0, 0, 0};
    EXPECT_EQ(minusZero, FaceRetouch{});
    EXPECT_EQ(hashOf(minusZero), hashOf(FaceRetouch{}));
}

TEST(Portrait, EmptyObjectReadsAsTheDefault) {
    auto p = Portrait::fromJson(parse("{}"));
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, Portrait{});
    EXPECT_EQ(p->pores, 60);
    EXPECT_TRUE(p->bodySkin);
    EXPECT_TRUE(p->protectBackground);
    // The values are hue, amount and lightness. Each colour starts with a hue picked out but with
    // amount 0, so the default portrait recolours nothing.
    EXPECT_EQ(p->eyeColor, (Recolor{200, 0, 0}));
    EXPECT_EQ(p->lipColor, (Recolor{355, 0, 0}));
    EXPECT_EQ(p->hairColor, (Recolor{25, 0, 0}));
    EXPECT_EQ(p->eyeBlend, 100);
    EXPECT_EQ(p->eyeFeather, 50);
    EXPECT_FALSE(Portrait::fromJson(parse("[]")));
}

TEST(Portrait, BadKeysFallBackAlone) {
    // Fallback works on whole values, not on their parts. eyeColor lacks two of its keys, so its
    // hue 120 is dropped along with the rest, and the second point of `only` has no y, so the
    // first point goes too.
    auto p = Portrait::fromJson(parse(R"({"smooth": "a lot", "wrinkles": 20, "bodySkin": null,
                                          "eyeColor": {"hue": 120}, "lipColor": {"hue": 10, "amount": 5, "lightness": 0},
                                          "only": [{"x": 0.5, "y": 0.5}, {"x": 0.1}], "legs": 5})"));
    ASSERT_TRUE(p);
    Portrait expected;
    expected.wrinkles = 20;
    expected.lipColor = {10, 5, 0};
    expected.legs = 5;
    EXPECT_EQ(*p, expected);
}

TEST(Portrait, GarmentsAndEyeSwapsNeedTheirPoint) {
    // A garment without a point can't be placed, and it takes the whole list with it, the good
    // first entry included.
    auto p = Portrait::fromJson(parse(R"({"clothes": [{"point": {"x": 0.5, "y": 0.6}}, {"tolerance": 10}]})"));
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->clothes.isEmpty());

    // Apart from the point, garment keys fall back one by one: the bad feather becomes 30. A
    // missing or unreadable id is replaced by a new one, where a mask layer with a bad id would be
    // refused.
    p = Portrait::fromJson(parse(R"({"clothes": [{"point": {"x": 0.5, "y": 0.6}, "feather": "soft"}],
                                     "eyeSwaps": [{"face": {"x": 0.3, "y": 0.7}, "id": "not-an-id"}]})"));
    ASSERT_TRUE(p);
    ASSERT_EQ(p->clothes.size(), 1);
    const ClothesRecolor& c = p->clothes[0];
    EXPECT_FALSE(c.id.isNull());
    EXPECT_EQ(c.point, (NPoint{0.5, 0.6}));
    EXPECT_EQ(c.color, (Recolor{210, 80, 0}));
    EXPECT_EQ(c.tolerance, 40);
    EXPECT_EQ(c.feather, 30);
    EXPECT_TRUE(c.keepPattern);
    EXPECT_FALSE(c.tone);
    ASSERT_EQ(p->eyeSwaps.size(), 1);
    EXPECT_FALSE(p->eyeSwaps[0].id.isNull());
    EXPECT_FALSE(p->eyeSwaps[0].from);

    // `face` is to an eye swap what `point` is to a garment: without it the list reads as empty.
    p = Portrait::fromJson(parse(R"({"eyeSwaps": [{"skip": true}]})"));
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->eyeSwaps.isEmpty());
}

TEST(Portrait, WritesAbsentOptionalsNotAtAllAndReadsBackEqual) {
    // The sample has each optional tested here set, so the first round trip covers them as present
    // and the rest of the test clears them one at a time.
    Portrait p = qftest::fullyEdited().portrait;
    EXPECT_EQ(Portrait::fromJson(p.toJson()), p);
    p.openEyesFrom.reset();
    const Json j = p.toJson();
    EXPECT_EQ(j.size(), 48u);
    EXPECT_FALSE(j.contains("openEyesFrom"));
    EXPECT_EQ(Portrait::fromJson(j), p);
    EXPECT_EQ(j["clothes"][0]["id"], "00000000-0000-4000-8000-000000000008");

    ClothesRecolor noTone = p.clothes[0];
    noTone.tone.reset();
    EXPECT_FALSE(noTone.toJson().contains("tone"));
    EyeSwap noDonor = p.eyeSwaps[0];
    noDonor.from.reset();
    EXPECT_FALSE(noDonor.toJson().contains("from"));
}

TEST(Portrait, GarmentIdentityCounts) {
    ClothesRecolor a, b = a;
    // b began as a copy with the same id, so the new id is the only difference. Two garments with
    // identical settings are still two garments, and the portraits holding them differ too.
    b.id = QUuid::createUuid();
    EXPECT_FALSE(a == b);
    Portrait pa, pb;
    pa.clothes = {a};
    pb.clothes = {b};
    EXPECT_FALSE(pa == pb);
}

TEST(Portrait, WhatTheSettingsNeed) {
    struct Case {
        const char* name;
        std::function<void(Portrait&)> change;
        // The five expected answers, in the order the rows list them: needsFaces, needsPeople,
        // needsWarp, skinEdited, eyesEdited.
        bool faces, people, warp, skin, eyes;
    };
    // Being edited and needing analysis are separate. Smoothing of -10 or pores at 59 differ from
    // the default and so count as skin edits, yet they ask for no detection. Skin warmth works in
    // both directions, so -5 does need faces and people. Smoothing needs people only while
    // bodySkin is on. Legs warp without detection, and arms below zero do nothing.
    const Case cases[] = {
        {"default", [](Portrait&) {}, false, false, false, false, false},
        {"smooth", [](Portrait& p) { p.smooth = 10; }, true, true, false, true, false},
        {"smooth face only", [](Portrait& p) { p.smooth = 10; p.bodySkin = false; }, true, false, false, true, false},
        {"negative smooth", [](Portrait& p) { p.smooth = -10; }, false, false, false, true, false},
        {"wrinkles", [](Portrait& p) { p.wrinkles = 10; }, true, false, false, true, false},
        {"pores 59", [](Portrait& p) { p.pores = 59; }, false, false, false, true, false},
        {"bodySkin off", [](Portrait& p) { p.bodySkin = false; }, false, false, false, false, false},
        {"keepNatural", [](Portrait& p) { p.keepNatural = true; }, false, false, false, true, false},
        {"skin warmth negative", [](Portrait& p) { p.skinWarmth = -5; }, true, true, false, true, false},
        {"eyeBalance", [](Portrait& p) { p.eyeBalance = 50; }, false, false, false, false, true},
        {"enlargeEyes", [](Portrait& p) { p.enlargeEyes = 8; }, true, false, true, false, true},
        // The eyes move apart in the warp the background is not kept from.
        {"eye distance", [](Portrait& p) { p.eyeDistance = 20; }, true, false, true, false, false},
        {"lip colour", [](Portrait& p) { p.lipColor.amount = 20; }, true, false, false, false, true},
        {"hair colour", [](Portrait& p) { p.hairColor.amount = 20; }, true, true, false, false, false},
        {"eye swap without donor", [](Portrait& p) { p.eyeSwaps = {EyeSwap{}}; }, false, false, false, false, true},
        {"eye swap with donor",
         [](Portrait& p) {
             EyeSwap s;
             // The donor picture is what makes faces necessary; a swap without one already counts
             // as an eye edit but needs no detection.
             s.from = QStringLiteral("/a.jpg");
             p.eyeSwaps = {s};
         },
         true, false, false, false, true},
        {"open eyes from", [](Portrait& p) { p.openEyesFrom = QStringLiteral("/b.jpg"); }, true, false, false, false,
         true},
        {"legs", [](Portrait& p) { p.legs = 50; }, false, false, true, false, false},
        {"nose negative", [](Portrait& p) { p.nose = -10; }, true, true, true, false, false},
        {"chin, background free",
         [](Portrait& p) {
             p.chin = 10;
             // With the background protected, a face warp also needs the people found, as the nose
             // row shows. Switching the protection off removes that need.
             p.protectBackground = false;
         },
         true, false, true, false, false},
        {"shoulders", [](Portrait& p) { p.shoulders = -20; }, false, true, true, false, false},
        {"arms negative", [](Portrait& p) { p.arms = -20; }, false, false, false, false, false},
        {"only", [](Portrait& p) { p.only = {{0.5, 0.5}}; }, false, true, false, false, false},
        {"garment", [](Portrait& p) { p.clothes = {ClothesRecolor{}}; }, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        Portrait p;
        c.change(p);
        EXPECT_EQ(p.needsFaces(), c.faces) << c.name;
        EXPECT_EQ(p.needsPeople(), c.people) << c.name;
        EXPECT_EQ(p.needsWarp(), c.warp) << c.name;
        EXPECT_EQ(p.skinEdited(), c.skin) << c.name;
        EXPECT_EQ(p.eyesEdited(), c.eyes) << c.name;
        // The shape warp is the whole warp but the eyes' and the legs'.
        const bool shape = std::string_view(c.name) != "enlargeEyes" && std::string_view(c.name) != "eye distance" &&
                           std::string_view(c.name) != "legs" && c.warp;
        // The expectation above is worked out from the row's name, so renaming one of those three
        // rows, or adding another that moves only eyes or legs, means changing the condition as
        // well. For "legs" needsWarp is true while warpsShape is false.
        EXPECT_EQ(p.warpsShape(), shape) << c.name;
    }
}

TEST(Portrait, OneClickPortraitScalesWithTheFace) {
    // A face share of 0.2 gives the full values, which the smaller faces below scale down.
    PortraitPreset full = Portrait::automatic(0.2);
    EXPECT_EQ(full.portrait.smooth, 35);
    EXPECT_EQ(full.portrait.enlargeEyes, 8);
    EXPECT_EQ(full.retouch, (FaceRetouch{50, 30, 40, 30}));
    EXPECT_EQ(full.skinEven, 30);
    PortraitPreset small = Portrait::automatic(0.02);  // k = 0.4
    EXPECT_EQ(small.portrait.smooth, 14);
    EXPECT_EQ(small.portrait.wrinkles, 12);
    EXPECT_EQ(small.portrait.melasma, 8);
    // 8 × 0.4 = 3.2, rounded to a whole slider value.
    EXPECT_EQ(small.portrait.enlargeEyes, 3);
    EXPECT_EQ(small.portrait.whites, 10);
    EXPECT_EQ(small.retouch.eyes, 12);
    EXPECT_EQ(Portrait::automatic(0.05).portrait.smooth, 22);  // round(21.875)
    // Pores stay at their default of 60; scaled with the rest they would be 24.
    EXPECT_EQ(small.portrait.pores, 60);
}

TEST(Portrait, LiturgicalColours) {
    const auto& rows = ClothesRecolor::liturgical();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0].name, QStringLiteral("Xanh lá – Mùa Thường niên"));
    EXPECT_EQ(rows[2].saturation, -100);
    ClothesRecolor c;
    // Amount 0 and a lightness of 30 are set so that both changes made by the first row can be
    // seen.
    c.color = {10, 0, 30};
    c.applyLiturgical(rows[1]);
    // The row's hue replaces 10, the lightness goes back to 0, and the amount rises from 0 to 100,
    // since at 0 the new colour wouldn't show.
    EXPECT_EQ(c.color, (Recolor{280, 100, 0}));
    EXPECT_EQ(c.saturation, -35);
    EXPECT_EQ(c.tone, 0.06);
    c.color.amount = 55;
    c.applyLiturgical(rows[5]);
    // An amount already above zero is the person's own setting and is kept when another row is
    // applied.
    EXPECT_EQ(c.color.amount, 55);
}

TEST(MaskLayer, NewLayersOfEachKind) {
    MaskLayer bright = MaskLayer::make(MaskLayer::Kind::bright);
    LocalEdit darker;
    darker.exposure = -0.4;
    // A new layer for bright areas starts out darkening: exposure -0.4 with the other values at
    // zero.
    EXPECT_EQ(bright.edit, darker);
    EXPECT_EQ(bright.name, QStringLiteral("Vùng sáng (áo lễ, tường trắng)"));
    MaskLayer linear = MaskLayer::make(MaskLayer::Kind::linear);
    EXPECT_EQ(linear.a, (NPoint{0.5, 0.05}));
    EXPECT_EQ(linear.b, (NPoint{0.5, 0.5}));
    EXPECT_EQ(linear.size, (NPoint{0.25, 0.25}));
    EXPECT_EQ(linear.feather, 0.5);
    MaskLayer r1 = MaskLayer::make(MaskLayer::Kind::radial), r2 = MaskLayer::make(MaskLayer::Kind::radial);
    EXPECT_EQ(r1.size, (NPoint{0.25, 0.3}));
    // Each call gives a new id, so two layers with the same settings differ until the id is copied
    // across.
    EXPECT_FALSE(r1 == r2);
    r2.id = r1.id;
    EXPECT_EQ(r1, r2);
}

TEST(MaskLayer, ReadsStrictly) {
    // Relies on the sample's second layer having at least one stroke, which the stroke cases below
    // edit in place.
    MaskLayer layer = qftest::fullyEdited().layers[1];
    // Cleared so that the starting JSON has no followEdges key and the cases can add it.
    layer.followEdges.reset();
    const Json good = layer.toJson();
    EXPECT_FALSE(good.contains("followEdges"));
    EXPECT_EQ(good["id"], "00000000-0000-4000-8000-000000000002");
    EXPECT_EQ(MaskLayer::fromJson(good), layer);

    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        bool reads;
    };
    // One wrong required key refuses the layer, down to an incomplete point or stroke. For
    // optional keys null means absent, but a value of the wrong type still refuses. `edit` has to
    // be there, though its own keys may be missing. Kinds are case-sensitive, while ids may use
    // lower-case digits.
    const Case cases[] = {
        {"followEdges true", [](Json& j) { j["followEdges"] = true; }, true},
        {"followEdges null", [](Json& j) { j["followEdges"] = nullptr; }, true},
        {"followEdges text", [](Json& j) { j["followEdges"] = "yes"; }, false},
        {"brightFrom missing", [](Json& j) { j.erase("brightFrom"); }, false},
        {"edit missing", [](Json& j) { j.erase("edit"); }, false},
        {"edit keys missing", [](Json& j) { j["edit"] = Json::object(); }, true},
        {"kind in capitals", [](Json& j) { j["kind"] = "Sky"; }, false},
        {"kind sky", [](Json& j) { j["kind"] = "sky"; }, true},
        {"id lower case", [](Json& j) { j["id"] = "abcdef01-0000-4000-8000-00000000000f"; }, true},
        {"id not a UUID", [](Json& j) { j["id"] = "layer-1"; }, false},
        {"visible as number", [](Json& j) { j["visible"] = 1; }, false},
        {"size point incomplete", [](Json& j) { j["size"] = Json{{"x", 0.2}}; }, false},
        {"stroke without erase", [](Json& j) { j["strokes"][0].erase("erase"); }, false},
        {"stroke source null", [](Json& j) { j["strokes"][0]["source"] = nullptr; }, true},
        {"stroke source a number", [](Json& j) { j["strokes"][0]["source"] = 0.1; }, false},
        {"unknown key", [](Json& j) { j["colour"] = "red"; }, true},
    };
    for (const Case& c : cases) {
        // Each case edits its own copy, so one change can't carry over into the next.
        Json j = good;
        c.change(j);
        EXPECT_EQ(MaskLayer::fromJson(j).has_value(), c.reads) << c.name;
    }
}

TEST(BrushStroke, CloneSourceIsWrittenOnlyWhenPresent) {
    // The second argument gives the stroke a clone source. A stroke without one writes no key at
    // all, and both forms must read back equal.
    BrushStroke heal = qftest::stroke(0.2, true), paint = qftest::stroke(0.2);
    EXPECT_TRUE(heal.toJson().contains("source"));
    EXPECT_FALSE(paint.toJson().contains("source"));
    EXPECT_EQ(BrushStroke::fromJson(heal.toJson()), heal);
    EXPECT_EQ(BrushStroke::fromJson(paint.toJson()), paint);
}
