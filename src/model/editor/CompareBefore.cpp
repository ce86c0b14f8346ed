/*
 * Picks the recipe and the title of the before side, both by whether a snapshot is given.
 */
#include "model/editor/CompareBefore.h"

#include "core/Localization.h"

namespace qf::CompareBefore {

Adjustments recipe(const Adjustments& current, const std::optional<EditSnapshot>& snapshot) {
    if (snapshot) return snapshot->adjustments;
    // Only framing and profile go onto the default recipe; a new framing field must be copied here
    // too, or the two sides stop lining up.
    Adjustments before;
    before.quarterTurns = current.quarterTurns;
    before.flipHorizontal = current.flipHorizontal;
    before.perspectiveVertical = current.perspectiveVertical;
    before.perspectiveHorizontal = current.perspectiveHorizontal;
    before.rotation = current.rotation;
    before.crop = current.crop;
    before.cropAspect = current.cropAspect;
    before.profile = current.profile;
    return before;
}

QString title(const std::optional<EditSnapshot>& snapshot) {
    if (!snapshot) return qfTr("TRƯỚC");
    return qfTr("BẢN: ") + snapshot->name.toUpper();
}

}  // namespace qf::CompareBefore
