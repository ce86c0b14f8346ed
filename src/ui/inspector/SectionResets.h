#pragma once
// What each inspector section's reset makes of a recipe: only the named
// fields change. A reset that the layout describes in several steps is one
// value here, so it becomes one assignment of the recipe (one render, one
// undo step) with the same end state.
#include "recipe/Adjustments.h"

namespace qf::ui::SectionResets {

Adjustments wb(Adjustments a);
Adjustments light(Adjustments a);
Adjustments presence(Adjustments a);
Adjustments curve(Adjustments a);
Adjustments mixer(Adjustments a);
Adjustments grading(Adjustments a);
Adjustments detail(Adjustments a);
Adjustments lens(Adjustments a);
Adjustments effects(Adjustments a);
Adjustments people(Adjustments a);
Adjustments skin(Adjustments a);
Adjustments eyes(Adjustments a);
Adjustments hair(Adjustments a);
Adjustments clothes(Adjustments a);
Adjustments faceShape(Adjustments a);
Adjustments shape(Adjustments a);
Adjustments style(Adjustments a);
Adjustments local(Adjustments a);
Adjustments backdrop(Adjustments a);
Adjustments geometry(Adjustments a);
Adjustments heal(Adjustments a);
Adjustments layers(Adjustments a);
Adjustments restore(Adjustments a);

}  // namespace qf::ui::SectionResets
