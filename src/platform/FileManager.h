#pragma once
// Showing a file, selected, in the desktop's file manager: the freedesktop
// FileManager1 interface over the session bus. Main thread.
#include <QString>

namespace qf::platform {

// Asks the file manager to show the file selected; false when no file
// manager answers on the session bus (the caller then opens the folder).
bool showInFileManager(const QString& path);

}  // namespace qf::platform
