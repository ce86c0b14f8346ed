#pragma once
// Whether a render gave up for want of memory while a piece of work that
// makes several renders of its own was under way.
//
// A chain is built from renders made on its behalf (small copies measured,
// masks and retouches held in memory); one that cannot be made within the
// memory there is returns nothing, and the engine that asked carries on
// without it. Where that would leave a step out of the picture unsaid, the
// work opens a MemoryShortfall and asks it at the end: every render made on
// the same thread while it lives (by any Context) that failed for memory is
// counted. Scopes nest; an inner one's failures count in the outer too.
namespace qf::imaging {

class MemoryShortfall {
public:
    MemoryShortfall();
    ~MemoryShortfall();
    MemoryShortfall(const MemoryShortfall&) = delete;
    MemoryShortfall& operator=(const MemoryShortfall&) = delete;

    // Whether a render on this thread failed for memory since it was opened.
    bool happened() const { return happened_; }

    // Called by the renders themselves.
    static void record();

private:
    MemoryShortfall* outer_;
    bool happened_ = false;
};

}  // namespace qf::imaging
