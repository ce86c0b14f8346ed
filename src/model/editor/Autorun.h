#pragma once
// The test hook run after every successful opening of a photo: the value of
// QUILLFRAME_AUTORUN names an action, compared exactly (case-sensitive).
#include <QPointF>
#include <QString>

namespace qf::Autorun {

struct Action {
    enum Kind { none, ai, autoAdjust, crop, zoom };
    Kind kind = none;
    QPointF point;  // zoom: the normalised centre
};

// "ai", "auto", "crop", or "zoom:" followed by exactly two numbers separated
// by commas (empty pieces and pieces that are not numbers dropped); anything
// else is none.
Action parse(const QString& value);

// The action of the environment variable.
Action fromEnvironment();

}  // namespace qf::Autorun
