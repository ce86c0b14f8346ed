/*
 * Merges three recipes: everything comes from the edit, except hand-work groups it left as they
 * were at its start, which come from the photo's current recipe.
 */
#include "recipe/HandWork.h"

namespace qf {

namespace {

template <typename T>
bool sameValue(const T& a, const T& b) {
    return a == b;
}
// For list members this more specialised overload is chosen, so they are compared by their
// elements' own equality.
template <typename T>
bool sameValue(const QList<T>& a, const QList<T>& b) {
    return sameList(a, b);
}

}  // namespace

Adjustments keepingHandWork(const Adjustments& edit, const Adjustments& current, const Adjustments& start) {
    Adjustments out = edit;
    auto keep = [&](auto member) {
        // Each group is decided on its own. If the start and the edit both have no heals and the
        // photo has three, the three are kept. An edit that sets a group to exactly its starting
        // value counts as not having touched it.
        if (sameValue(out.*member, start.*member)) out.*member = current.*member;
    };
    keep(&Adjustments::skinEven);
    keep(&Adjustments::retouch);
    keep(&Adjustments::portrait);
    keep(&Adjustments::restore);
    keep(&Adjustments::layers);
    keep(&Adjustments::heals);
    keep(&Adjustments::lens);
    keep(&Adjustments::backdrop);
    return out;
}

}  // namespace qf
