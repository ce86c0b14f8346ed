// The five-tool catalogue the agents are given.
#include <gtest/gtest.h>

#include <set>

#include "engine/ai/AgentBrief.h"

using namespace qf;

// The order of the catalogue matters below, where tools are picked by index: 1 is view_photo, 2 is
// set_adjustments and 3 is apply_style.
TEST(AgentBrief, FiveToolsAndTheirSchemas) {
    const auto& tools = AgentBrief::tools();
    std::vector<QString> names;
    for (const auto& t : tools) names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<QString>{"get_photo_report", "view_photo", "set_adjustments", "apply_style",
                                           "finish"}));
    for (const auto& t : tools) {
        EXPECT_EQ(t.schema["type"], "object");
        EXPECT_EQ(t.schema["additionalProperties"], false);
        // In set_adjustments each property may be left out, so it is the one tool whose schema has
        // no "required" list.
        EXPECT_EQ(t.schema.contains("required"), t.name != QLatin1String("set_adjustments")) << t.name.toStdString();
    }
    const auto& set = tools[2].schema["properties"];
    std::set<std::string> keys;
    for (auto it = set.begin(); it != set.end(); ++it) keys.insert(it.key());
    EXPECT_EQ(keys.size(), 37u);  // 35 sliders, the mixer and the grading
    EXPECT_TRUE(keys.count("mixer") && keys.count("grading") && keys.count("background_clarity"));
    for (const auto& k : keys)
        if (k != "mixer" && k != "grading") {
            EXPECT_EQ(set[k]["type"], "number");
            // The schema states no range; AgentDesk limits the values when it applies them, for
            // example an exposure of 7 becomes 5.
            EXPECT_FALSE(set[k].contains("minimum"));
        }
    const auto& bands = set["mixer"]["items"]["properties"]["band"]["enum"];
    // Stops the test if the count is wrong, so front() and back() below have elements to read.
    ASSERT_EQ(bands.size(), 8u);
    EXPECT_EQ(bands.front(), "red");
    EXPECT_EQ(bands.back(), "magenta");
    EXPECT_EQ(tools[3].schema["properties"]["style"]["enum"].size(), 9u);
    EXPECT_EQ(tools[1].schema["required"], json::Json::array({"which"}));
}
