#pragma once
// The windowed workstation: the one workspace manager, the main window with
// its menus and key router, the window's dialogs for every model question,
// SIGTERM, the quit gate (window close and Ctrl+Q), the open request of the
// command line (opened once the window shows), recent documents and the
// snapshot hooks of the test harness.
#include <QStringList>

class QWidget;

namespace qf {
class WorkspaceManager;
}

namespace qf::app {

// The open request the command line makes: its first argument that is not an
// option, made absolute against the working folder; empty when there is none.
QString commandLineOpenRequest(const QStringList& arguments);

// Seconds to wait before the first-frame snapshot: QUILLFRAME_SNAPSHOT_DELAY
// as a decimal number, 4 when absent or not a number.
double snapshotDelay(const QByteArray& value);

// Runs once the window is first shown: opens the command-line request (and
// empties it), reports the session's restore problems, arms the snapshot and
// save-project hooks and, with QUILLFRAME_TETHER_DIR set, starts the current
// tab's tethering from that folder.
void runFirstShowHooks(WorkspaceManager& manager, QWidget* window, QString& pending);

int runWindowed(int argc, char** argv);

}  // namespace qf::app
