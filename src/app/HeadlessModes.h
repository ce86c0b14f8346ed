#pragma once
// The headless command-line modes. Each takes the arguments after its flag and
// returns the process status (0 success, 1 a photo or write failed, 2 wrong
// arguments).
#include <QStringList>

namespace qf::headless {

using Mode = int (*)(const QStringList& arguments);

// The mode that runs for a flag; a mode this build lacks says so and returns 1.
Mode modeFor(const QString& flag);

// Says on standard error that this build has no such mode; returns 1.
int unavailable(const QString& flag);

}  // namespace qf::headless
