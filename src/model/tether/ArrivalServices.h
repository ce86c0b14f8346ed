#pragma once
// What the tether's arrival jobs need of photo analysis and culling. Both are
// empty until the program wires them in; an empty one makes its job do
// nothing, as for a photo that cannot be read.
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "recipe/Adjustments.h"
#include "recipe/PhotoStyle.h"
#include "model/tether/TetherChoices.h"

namespace qf {

class LibraryModel;
class Pipeline;
namespace imaging {
class Context;
}

// Worker thread: the automatic recipe of a photo with the given look at full
// strength (analysis on a 1200-pixel preview), or nothing when the photo
// cannot be opened or analysed.
using ArrivalAutoEdit = std::function<std::optional<Adjustments>(const QString& file, PhotoStyle style,
                                                                 const imaging::Context& context, Pipeline& pipeline)>;

// The arrival check: measuring runs on the worker, judging on the main thread.
class ArrivalChecker {
public:
    // One photo's measurements, opaque to the tether.
    using Measure = std::shared_ptr<const void>;
    virtual ~ArrivalChecker() = default;
    // Worker thread: null when the photo cannot be read.
    virtual Measure measure(const QString& file) = 0;
    // Main thread: judges the recent arrivals (oldest first; the newest is the
    // last), stores each photo's verdict in the library's culling records,
    // saves them, and returns the newest arrival's flags.
    virtual QList<ArrivalFlag> judge(const QList<Measure>& recent, LibraryModel& library) = 0;
};

// The automatic edit every tab's tether uses: the one-click automatic recipe
// (tone and white balance from a fresh analysis) with the arrival's look at
// full strength.
ArrivalAutoEdit automaticArrivalEdit();

// The arrival check every tab's tether uses: the culling measure, and a
// judging of the recent arrivals whose verdicts go to the library's culling
// records and Cull.json.
std::shared_ptr<ArrivalChecker> cullingArrivalChecker();

}  // namespace qf
