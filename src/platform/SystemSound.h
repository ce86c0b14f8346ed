#pragma once
// Short alert sounds by their freedesktop sound-theme name, through
// libcanberra. A missing sound, theme or audio device is not an error.
#include <QString>

#include <functional>

namespace qf::platform {

// Plays the named event sound ("message", "bell" …) without waiting for it.
void playSystemSound(const char* freedesktopName);

// The short alert of a tethered arrival with a problem.
using SoundPlayer = std::function<void()>;
void playArrivalAlert();

}  // namespace qf::platform
