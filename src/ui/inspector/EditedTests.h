#pragma once
// Whether each inspector section's settings differ from neutral, and which
// tabs hold any edited setting: pure reads of a recipe (and, for the info
// tab, of the book's facts about the open photo). Exact comparisons.
#include "recipe/Adjustments.h"
#include "ui/inspector/InspectorTab.h"

namespace qf::ui::EditedTests {

bool wb(const Adjustments& a);
bool light(const Adjustments& a);
bool presence(const Adjustments& a);
bool curve(const Adjustments& a);
bool mixer(const Adjustments& a);
bool grading(const Adjustments& a);
bool detail(const Adjustments& a);
bool lens(const Adjustments& a);
bool effects(const Adjustments& a);
bool people(const Adjustments& a);
bool skin(const Adjustments& a);
bool eyes(const Adjustments& a);
bool face(const Adjustments& a);
bool hair(const Adjustments& a);
bool clothes(const Adjustments& a);
bool faceShape(const Adjustments& a);
bool shape(const Adjustments& a);
bool style(const Adjustments& a);
bool preset(const Adjustments& a);
bool local(const Adjustments& a);
bool backdrop(const Adjustments& a);
bool geometry(const Adjustments& a);
bool heal(const Adjustments& a);
bool layers(const Adjustments& a);
bool restore(const Adjustments& a);

// `infoEdited`: a photo is open and has snapshots or a non-empty record.
InspectorTabSet editedTabs(const Adjustments& a, bool infoEdited);

}  // namespace qf::ui::EditedTests
