#pragma once
// The `--render` command-line mode: renders one photo through the edit chain
// (neutral, or with a recipe read from a JSON file), writes it as JPEG,
// 16-bit TIFF or PNG by the output's extension and prints one result line.
// Usage and errors go to standard error; exit 0 written, 1 the photo, render
// or write failed, 2 wrong arguments, an unreadable recipe or an output that
// is not a regular file (a device, a pipe, a folder).
#include <QStringList>

namespace qf::HeadlessRender {

// Returns the status of a failure; once the photo is written it ends the
// process itself (headless::endAfterWriting).
int run(const QStringList& arguments);

}  // namespace qf::HeadlessRender
