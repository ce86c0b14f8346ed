#pragma once
// Coalescing of background renders on the main thread: at most one in flight
// and at most one more remembered, so the requests that arrive during one
// render cost one further render, not one each.
namespace qf {

class RenderGate {
public:
    // True when a render may start now (the gate is then busy); otherwise the
    // request is remembered as the one pending render.
    bool tryStart() {
        if (running_) {
            pending_ = true;
            return false;
        }
        running_ = true;
        return true;
    }
    // The render in flight published. True when a request arrived meanwhile:
    // the caller asks again, with the state current now.
    bool finish() {
        running_ = false;
        const bool again = pending_;
        pending_ = false;
        return again;
    }
    bool running() const { return running_; }
    bool pending() const { return pending_; }

private:
    bool running_ = false;
    bool pending_ = false;
};

}  // namespace qf
