#pragma once
// The --share command-line mode: serves the photo files named after the flag
// as a read-only gallery on the local network until the process is killed.
#include <QStringList>

namespace qf::headless {

// Stages an upright JPEG copy (at most 2400 px) of every readable photo in a
// fresh private folder qfshare-<pid>-XXXXXX under the temporary folder, starts
// the gallery server on the first free port from 8080 to 8099, prints its
// address ("http://<address>:<port>/", 127.0.0.1 without a local network) and
// serves until killed. Returns 1 with a message when no port from 8080 to
// 8099 is free.
int runShare(const QStringList& arguments);

}  // namespace qf::headless
