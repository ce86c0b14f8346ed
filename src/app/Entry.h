#pragma once
// The process entry: one executable is both the windowed workstation and a set
// of headless command-line modes. The entry settles the default interface
// language, then looks for a mode flag and runs that mode, or the window.
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace qf::entry {

// The mode flags, in the order they are tested.
extern const std::array<const char*, 11> modeFlags;

struct ModeCall {
    QString flag;            // e.g. "--render"
    QStringList arguments;   // every argument after the flag's first occurrence
};

// The mode the arguments ask for: the first flag of modeFlags that occurs as a
// whole argument anywhere (position 0 included), whatever else is present.
std::optional<ModeCall> findMode(const QStringList& arguments);

// Runs the program; returns the process status.
int main(int argc, char** argv);

}  // namespace qf::entry
