/*
 * Checks how settings groups are named and how taking() copies the fields of chosen groups from
 * one recipe to another. The main test compares recipes as JSON, key by key, so it needs no list
 * of the grouped fields, only of those that belong to no group. The fully edited sample supplies
 * the source values and a neutral recipe the receiver.
 */
#include <gtest/gtest.h>

#include "QtPrinting.h"

#include "RecipeSamples.h"
#include "recipe/Adjustments.h"
#include "recipe/SettingsGroup.h"

using namespace qf;
using json::Json;

namespace {
// Built from the enum's own list of cases, so a newly listed group takes part without a change
// here.
SettingsGroups allGroups() {
    SettingsGroups all;
    for (SettingsGroup g : allCases<SettingsGroup>()) all.insert(g);
    return all;
}
}  // namespace

TEST(SettingsGroup, NamesLabelsAndUsualChoice) {
    EXPECT_EQ(allCases<SettingsGroup>().size(), 10u);
    EXPECT_EQ(fromRaw<SettingsGroup>("whiteBalance"), SettingsGroup::whiteBalance);
    // Raw names must match exactly: another case, a trailing space, an empty string and a
    // label-like text all give no group.
    for (const char* bad : {"WhiteBalance", "geometry ", "", "Ánh sáng"})
        EXPECT_EQ(fromRaw<SettingsGroup>(bad), std::nullopt) << bad;
    EXPECT_EQ(label(SettingsGroup::detail), QStringLiteral("Chi tiết (làm nét, giảm nhiễu, ống kính)"));
    SettingsGroups expected = allGroups();
    expected.erase(SettingsGroup::geometry);
    EXPECT_EQ(usualSettingsGroups(), expected);
}

TEST(SettingsGroup, TakingCarriesExactlyTheChosenGroups) {
    const Adjustments source = qftest::fullyEdited();
    const Adjustments target = Adjustments::neutral();
    // With no group chosen, the receiver comes back unchanged.
    EXPECT_EQ(target.taking({}, source), target);

    // Taking every group moves every field except the six that belong to none.
    const Json taken = target.taking(allGroups(), source).toJson();
    const Json fromSource = source.toJson();
    const Json neutral = target.toJson();
    const std::set<std::string> ungrouped{"portrait", "restore", "heals", "expertNote", "preset", "backdrop"};
    // A key absent from either side is compared as null, so a field left out of the JSON does not
    // upset the check.
    for (const auto& [key, value] : fromSource.items()) {
        if (ungrouped.contains(key))
            EXPECT_EQ(taken.contains(key) ? taken[key] : Json(), neutral.contains(key) ? neutral[key] : Json())
                << key;
        else
            EXPECT_EQ(taken.contains(key) ? taken[key] : Json(), value) << key;
    }

    // The groups are disjoint and together cover every grouped field.
    std::map<std::string, int> carriedBy;
    // Takes one group at a time into a neutral recipe; each key that then differs from neutral was
    // carried by that group.
    for (SettingsGroup g : allCases<SettingsGroup>()) {
        const Json one = target.taking({g}, source).toJson();
        for (const auto& [key, value] : fromSource.items())
            if ((one.contains(key) ? one[key] : Json()) != (neutral.contains(key) ? neutral[key] : Json()))
                ++carriedBy[key];
    }
    // Indexing the map gives 0 for a key no group carried, so a forgotten field fails here, and
    // one carried by two groups fails with 2.
    for (const auto& [key, value] : fromSource.items())
        EXPECT_EQ(carriedBy[key], ungrouped.contains(key) ? 0 : 1) << key;
}

// Here the source is the neutral recipe, so taking a group must clear what the receiver had, not
// merge the two.
TEST(SettingsGroup, WholeFieldsReplaceTheReceiversOwn) {
    Adjustments cropped;
    cropped.crop = CropRect{0.1, 0.1, 0.5, 0.5};
    cropped.layers = {MaskLayer::make(MaskLayer::Kind::sky)};
    cropped.retouch.eyes = 20;
    cropped.skinEven = 40;
    const Adjustments plain = Adjustments::neutral();
    EXPECT_FALSE(cropped.taking({SettingsGroup::geometry}, plain).crop);
    EXPECT_TRUE(cropped.taking({SettingsGroup::local}, plain).layers.isEmpty());
    Adjustments detail = cropped.taking({SettingsGroup::detail}, plain);
    EXPECT_EQ(detail.retouch, FaceRetouch{});
    EXPECT_EQ(detail.skinEven, 0);
    EXPECT_EQ(cropped.taking({SettingsGroup::geometry, SettingsGroup::local, SettingsGroup::detail}, plain),
              Adjustments::neutral());

    Adjustments rotated;
    rotated.quarterTurns = 1;
    rotated.flipHorizontal = true;
    rotated.rotation = 2.5;
    // The opposite direction: full equality shows that geometry alone carries the turns, the flip
    // and the rotation.
    Adjustments geometry = Adjustments::neutral().taking({SettingsGroup::geometry}, rotated);
    EXPECT_EQ(geometry, rotated);
}
