// The one rule by which automatic edits keep a person's hand work.
#include <gtest/gtest.h>

#include "QtPrinting.h"

#include <functional>

#include "RecipeSamples.h"
#include "recipe/HandWork.h"

using namespace qf;

TEST(HandWork, KeptFromTheRecipeWhereTheEditLeftItAlone) {
    const Adjustments person = qftest::fullyEdited();
    // A fresh automatic edit: sliders and a look, no hand work.
    Adjustments edit;
    edit.exposure = 0.4;
    edit.style = PhotoStyle::warm;

    const MaskLayer radial = MaskLayer::make(MaskLayer::Kind::radial);
    struct Group {
        const char* name;
        std::function<void(Adjustments&, const Adjustments&)> copy;  // the group from the second recipe
        std::function<void(Adjustments&)> setByEdit;                 // the edit's own value of it, whole
    };
    const Group groups[] = {
        {"skinEven", [](Adjustments& a, const Adjustments& b) { a.skinEven = b.skinEven; },
         [](Adjustments& a) { a.skinEven = 50; }},
        {"retouch", [](Adjustments& a, const Adjustments& b) { a.retouch = b.retouch; },
         [](Adjustments& a) { a.retouch = FaceRetouch{30, 0, 0, 0}; }},
        {"portrait", [](Adjustments& a, const Adjustments& b) { a.portrait = b.portrait; },
         [](Adjustments& a) {
             a.portrait = Portrait();
             a.portrait.smooth = 10;
         }},
        {"restore", [](Adjustments& a, const Adjustments& b) { a.restore = b.restore; },
         [](Adjustments& a) {
             a.restore = RestoreOld();
             a.restore.amount = 5;
         }},
        {"layers", [](Adjustments& a, const Adjustments& b) { a.layers = b.layers; },
         [radial](Adjustments& a) { a.layers = {radial}; }},
        {"heals", [](Adjustments& a, const Adjustments& b) { a.heals = b.heals; },
         [](Adjustments& a) { a.heals = {qftest::stroke(0.9, true)}; }},
        {"lens", [](Adjustments& a, const Adjustments& b) { a.lens = b.lens; },
         [](Adjustments& a) {
             a.lens = LensFix();
             a.lens.distortion = -4;
         }},
        {"backdrop", [](Adjustments& a, const Adjustments& b) { a.backdrop = b.backdrop; },
         [](Adjustments& a) { a.backdrop = Backdrop(); }},
    };

    // Every group comes from the person's recipe; nothing else does.
    Adjustments expected = edit;
    for (const Group& g : groups) g.copy(expected, person);
    EXPECT_EQ(keepingHandWork(edit, person), expected);
    EXPECT_EQ(keepingHandWork(edit, Adjustments::neutral()), edit);

    for (const Group& g : groups) {
        SCOPED_TRACE(g.name);
        // A group the edit set itself wins over the person's.
        Adjustments own = edit;
        g.setByEdit(own);
        Adjustments wins = expected;
        g.setByEdit(wins);
        EXPECT_EQ(keepingHandWork(own, person), wins);

        // Measured against where the edit began: a group still as it was there
        // comes from the recipe as it is now, even when it is not neutral.
        Adjustments began = edit;
        g.copy(began, person);
        Adjustments later = person;
        g.setByEdit(later);
        Adjustments now = expected;
        g.setByEdit(now);
        EXPECT_EQ(keepingHandWork(began, later, began), now);
    }
}
