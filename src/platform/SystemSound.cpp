/*
 * Plays named theme sounds through a single libcanberra context, which is created on first use,
 * kept for later calls and guarded by a mutex.
 */
#include "platform/SystemSound.h"

#include <canberra.h>

#include <mutex>

namespace qf::platform {

void playSystemSound(const char* freedesktopName) {
    static std::mutex lock;
    static ca_context* context = nullptr;
    std::lock_guard guard(lock);
    if (!context && ca_context_create(&context) != CA_SUCCESS) {
        // Left null so that the next call tries again.
        context = nullptr;
        return;
    }
    ca_context_play(context, 0, CA_PROP_EVENT_ID, freedesktopName, CA_PROP_EVENT_DESCRIPTION, "Quillframe",
                    nullptr);
}

// The short, light "message" sound of the freedesktop theme.
void playArrivalAlert() { playSystemSound("message"); }

}  // namespace qf::platform
