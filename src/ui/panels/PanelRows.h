#pragma once
// The small rows the editing panels share: a group heading, a secondary note
// that wraps onto as many lines as it needs, a check box and a slider bound
// to a field of the recipe, each with the row's help.
#include <QString>

#include <functional>

#include "ui/controls/AdjustSlider.h"
#include "ui/panels/RecipeBinding.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace qf::ui {

// Size 10, semibold, secondary colour, 4 points of space above.
QLabel* groupHeading(const QString& text, QWidget* parent);
// Size 10, secondary colour, plain text, wrapping.
QLabel* panelNote(const QString& text, QWidget* parent);
// Size 11, no keyboard focus; a click hands the new state to `write`.
QCheckBox* panelCheckBox(const QString& text, const QString& help, std::function<void(bool)> write, QWidget* parent);
// A push button at size 11, no keyboard focus.
QPushButton* panelButton(const QString& title, const QString& help, QWidget* parent);
// A borderless button showing a 14-point symbol, no keyboard focus.
QToolButton* symbolButton(const char* symbol, const QString& help, QWidget* parent);
// An AdjustSlider for one field of the open photo's recipe.
AdjustSlider* recipeSlider(EditorModel& editor, const SliderSpec& spec, DoubleField field, const QString& help,
                           QWidget* parent);

}  // namespace qf::ui
