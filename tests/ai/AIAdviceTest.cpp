#include <gtest/gtest.h>

#include <functional>

#include "engine/ai/AIAdvice.h"

using namespace qf;
using json::Json;

namespace {

AIAdvice decoded(const char* text) {
    const std::optional<AIAdvice> advice = AIAdvice::fromJson(Json::parse(text));
    EXPECT_TRUE(advice) << text;
    return advice.value_or(AIAdvice{});
}

}  // namespace

TEST(AIAdvice, DecodingIsLenientAndClamps) {
    struct Case {
        const char* json;
        std::function<bool(const AIAdvice&)> holds;
    };
    const Case cases[] = {
        {R"({})", [](const AIAdvice& a) { return a == AIAdvice{}; }},
        {R"({"exposure":3.5,"warmth":-80,"highlights":75,"shadows":-70,"saturation":45,"tint_bias":31})",
         [](const AIAdvice& a) {
             return a.exposure == 2 && a.warmth == -50 && a.highlights == 50 && a.shadows == -50 && a.saturation == 40 &&
                    a.tintBias == 30;
         }},
        {R"({"contrast":-99,"whites":99,"blacks":-99,"clarity":99,"dehaze":-99,"vibrance":99})",
         [](const AIAdvice& a) {
             return a.contrast == -50 && a.whites == 60 && a.blacks == -60 && a.clarity == 50 && a.dehaze == -30 &&
                    a.vibrance == 60;
         }},
        {R"({"exposure":"1.5","keep_mood":1,"issues":["dark corner",3]})",
         [](const AIAdvice& a) { return a.exposure == 0 && !a.keepMood && a.issues.isEmpty(); }},
        {R"({"keep_mood":true,"issues":["a","b","c","d","e"],"scene":"  Tiệc cưới  ","style":"nonsense"})",
         [](const AIAdvice& a) {
             return a.keepMood && a.issues.size() == 5 && a.scene == "  Tiệc cưới  " && a.style == "nonsense";
         }},
        {R"({"mixer":[{"band":"orange","hue":90,"luminance":-80},7,{"band":"blue"}]})",
         [](const AIAdvice& a) {
             return a.mixer == std::vector<AIAdvice::MixItem>{{"orange", 60, 0, -60}};
         }},
        {R"({"mixer":[{"band":"teal","saturation":"x"}]})",
         [](const AIAdvice& a) { return a.mixer == std::vector<AIAdvice::MixItem>{{"teal", 0, 0, 0}}; }},
        {R"({"toning":{"shadows_hue":400,"highlights_hue":-20,"highlights_saturation":55,"shadows_saturation":12}})",
         [](const AIAdvice& a) { return a.toning == AIAdvice::Toning{360, 12, 0, 40}; }},
        {R"({"toning":5,"mixer":{"band":"red"},"issues":null,"scene":null,"Exposure":1})",
         [](const AIAdvice& a) { return a == AIAdvice{}; }},
        {R"({"exposure":1e308,"contrast":-1e308,"color_cast":"xanh","lighting":"đèn","subject":"cô dâu","explanation":"x"})",
         [](const AIAdvice& a) {
             return a.exposure == 2 && a.contrast == -50 && a.colorCast == "xanh" && a.lighting == "đèn" &&
                    a.subject == "cô dâu" && a.explanation == "x";
         }},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.holds(decoded(c.json))) << c.json;

    EXPECT_FALSE(AIAdvice::fromJson(Json::parse("[1,2]")));
    EXPECT_FALSE(AIAdvice::fromJson(Json::parse("\"advice\"")));
    // Rows in another order make another advice.
    EXPECT_NE(decoded(R"({"mixer":[{"band":"red"},{"band":"blue"}]})"),
              decoded(R"({"mixer":[{"band":"blue"},{"band":"red"}]})"));
}

TEST(AIAdvice, SchemaAndItsVariants) {
    const Json& base = AIAdvisor::schema();
    ASSERT_EQ(base["type"], "object");
    ASSERT_EQ(base["properties"].size(), 22u);
    EXPECT_EQ(base["required"].size(), 22u);
    for (const auto& name : base["required"]) EXPECT_TRUE(base["properties"].contains(name.get<std::string>()));
    EXPECT_EQ(base["properties"]["issues"]["maxItems"], 4);
    EXPECT_EQ(base["properties"]["mixer"]["maxItems"], 4);
    EXPECT_EQ(base["properties"]["mixer"]["items"]["properties"]["band"]["enum"],
              Json({"red", "orange", "yellow", "green", "aqua", "blue", "purple", "magenta"}));
    EXPECT_EQ(base["properties"]["style"]["enum"],
              Json({"natural", "bright", "vivid", "warm", "solemn", "cinematic", "film", "pastel", "mono"}));
    EXPECT_EQ(base["properties"]["exposure"], Json({{"type", "number"}}));
    EXPECT_FALSE(base.contains("additionalProperties"));
    EXPECT_EQ(AIAdvisor::bands().size(), 8);

    const Json& strict = AIAdvisor::strictSchema();
    EXPECT_EQ(strict["additionalProperties"], false);
    EXPECT_EQ(strict["properties"]["toning"]["additionalProperties"], false);
    EXPECT_EQ(strict["properties"]["mixer"]["items"]["additionalProperties"], false);
    EXPECT_FALSE(strict["properties"]["mixer"].contains("maxItems"));
    EXPECT_FALSE(strict["properties"]["issues"].contains("maxItems"));
    EXPECT_FALSE(strict["properties"]["scene"].contains("maxLength"));

    const Json& shortText = AIAdvisor::shortTextSchema();
    for (const char* key : {"scene", "subject", "lighting", "color_cast", "explanation"})
        EXPECT_EQ(shortText["properties"][key]["maxLength"], 300) << key;
    EXPECT_EQ(shortText["properties"]["issues"]["items"]["maxLength"], 300);
    EXPECT_EQ(shortText["properties"]["issues"]["maxItems"], 4);
    EXPECT_FALSE(shortText["properties"]["style"].contains("maxLength"));
    EXPECT_FALSE(shortText["properties"]["mixer"]["items"]["properties"]["band"].contains("maxLength"));
    EXPECT_FALSE(shortText.contains("additionalProperties"));
    // The base document is untouched by its variants.
    EXPECT_FALSE(base["properties"]["scene"].contains("maxLength"));
}
