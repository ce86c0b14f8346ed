#pragma once
// The process entry: one executable is both the windowed workstation and a set
// of headless command-line modes. The entry settles the default interface
// language, then looks for a mode flag and runs that mode; without one it
// answers a request for the usage or the version, refuses an unknown option,
// or opens the window.
#include <QStringList>

#include <optional>

namespace qf::entry {

struct ModeCall {
    QString flag;            // e.g. "--render"
    QStringList arguments;   // every argument after the flag's first occurrence
};

// The mode the arguments ask for: the first flag of the mode table
// (headless::modeTable) that occurs as a whole argument anywhere (position 0
// included), whatever else is present.
std::optional<ModeCall> findMode(const QStringList& arguments);

// Runs the program; returns the process status.
int main(int argc, char** argv);

}  // namespace qf::entry
