#pragma once
// Following and stopping a long render from another thread: a full-size
// render takes the time its pixels take, and the person waiting on it sees
// how far it is and may stop it. `progress` is told the share done (0..1)
// as the render's steps finish, on the thread that renders; once `cancel` is
// set the render stops after the step under way and fails (RenderStats's
// `cancelled`). Any thread.
#include <functional>
#include <stdexcept>

#include "core/CancelFlag.h"

namespace qf::imaging {

struct RenderWatch {
    std::function<void(double done)> progress;
    CancelFlagPtr cancel;

    bool cancelled() const { return cancel && cancel->isCancelled(); }
    void report(double done) const {
        if (progress) progress(done);
    }
    // The same watch told only of the part [from, from + span] of its work.
    RenderWatch part(double from, double span) const {
        RenderWatch w;
        w.cancel = cancel;
        if (progress) w.progress = [p = progress, from, span](double done) { p(from + span * done); };
        return w;
    }
};

// What a render asked to write or hand back throws when it was stopped.
class RenderStopped : public std::runtime_error {
public:
    RenderStopped() : std::runtime_error("the render was stopped") {}
};

}  // namespace qf::imaging
