/*
 * Checks the rules for the mask layer that marks where the AI is to work. Lookup, the test for a
 * painting stroke, finishing and the instruction text are called straight on layers built by hand,
 * with no editor or photo behind them. finished() returns the changed Adjustments, so the second
 * test feeds one result into the next call.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "model/editor/AIRegion.h"

using namespace qf;

namespace {

BrushStroke dab(bool erase) {
    BrushStroke s;
    s.points = {{0.5, 0.5}};
    s.radius = 0.04;
    s.erase = erase;
    return s;
}

}  // namespace

TEST(AIRegionTest, TheRegionIsTheFirstBrushLayerNamedVungAIWithAPaintingStroke) {
    Adjustments a;
    MaskLayer radial = MaskLayer::make(MaskLayer::Kind::radial);
    radial.name = MaskLayer::aiRegionName();  // not a brush: not the region
    a.layers = {radial};
    EXPECT_EQ(AIRegion::layer(a), nullptr);

    MaskLayer region = AIRegion::newLayer();
    EXPECT_EQ(region.kind, MaskLayer::Kind::brush);
    EXPECT_EQ(region.name, QStringLiteral("Vùng AI"));
    EXPECT_EQ(region.feather, 0.6);
    EXPECT_EQ(region.followEdges, true);
    EXPECT_TRUE(region.edit.isNeutral());

    region.strokes = {dab(true)};
    a.layers.append(region);
    ASSERT_NE(AIRegion::layer(a), nullptr);
    EXPECT_EQ(AIRegion::layer(a)->id, region.id);
    EXPECT_FALSE(AIRegion::regionID(a));  // only erasing strokes
    a.layers[1].strokes.append(dab(false));
    EXPECT_EQ(AIRegion::regionID(a), region.id);

    MaskLayer byHand = MaskLayer::make(MaskLayer::Kind::brush);
    byHand.name = QStringLiteral("Vùng AI");
    Adjustments hand;
    hand.layers = {byHand};
    EXPECT_EQ(AIRegion::layer(hand)->id, byHand.id);
}

TEST(AIRegionTest, FinishingRemovesAnUntouchedRegionAndNumbersEditedOnes) {
    Adjustments a;
    a.layers = {AIRegion::newLayer()};
    EXPECT_TRUE(AIRegion::finished(a).layers.isEmpty());

    // finished() left its argument alone, so the layer is still here to edit.
    a.layers[0].edit.exposure = 0.5;
    a.layers[0].followEdges.reset();
    Adjustments first = AIRegion::finished(a);
    EXPECT_EQ(first.layers[0].name, QStringLiteral("Vùng AI 1 (đã chỉnh)"));
    EXPECT_EQ(first.layers[0].followEdges, true);
    // The numbered name no longer matches the lookup, so a new region can be started beside it.
    EXPECT_EQ(AIRegion::layer(first), nullptr);

    MaskLayer next = AIRegion::newLayer();
    next.edit.clarity = 10;
    first.layers.append(next);
    Adjustments second = AIRegion::finished(first);
    EXPECT_EQ(second.layers[1].name, QStringLiteral("Vùng AI 2 (đã chỉnh)"));

    // The number counts the finished regions present, not a free number.
    second.layers.removeFirst();
    // The layer left is already numbered 2; one finished region present gives 1 + 1, so the new
    // one becomes 2 as well.
    second.layers.append(next);
    EXPECT_EQ(AIRegion::finished(second).layers[1].name, QStringLiteral("Vùng AI 2 (đã chỉnh)"));

    Adjustments none;
    EXPECT_EQ(AIRegion::finished(none), none);
}

TEST(AIRegionTest, InstructionAppendsTheTrimmedRequestOrTheDefault) {
    const QString blank = AIRegion::instruction(QStringLiteral("  \n\t "));
    EXPECT_TRUE(blank.startsWith(QStringLiteral("CHỈ CHỈNH TRONG VÙNG ĐÃ KHOANH")));
    EXPECT_TRUE(blank.endsWith(
        QStringLiteral("\nYêu cầu: Chỉnh vùng này cho đẹp, tự nhiên, hợp với phần còn lại của ảnh.")));
    // A line break kept from the blank request would make this three.
    EXPECT_EQ(blank.count(u'\n'), 2);
    EXPECT_TRUE(blank.contains(QStringLiteral("exposure -2\u20262 EV")));
    EXPECT_TRUE(AIRegion::instruction(QStringLiteral("  làm sáng mặt \n")).endsWith(QStringLiteral("Yêu cầu: làm sáng mặt")));
}
