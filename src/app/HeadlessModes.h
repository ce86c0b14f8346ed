#pragma once
// The headless command-line modes. Each takes the arguments after its flag and
// returns the process status (0 success, 1 a photo or write failed, 2 wrong
// arguments).
#include <QStringList>

#include <filesystem>
#include <string>
#include <vector>

namespace qf::headless {

using Mode = int (*)(const QStringList& arguments);

// The mode that runs for a flag; a mode this build lacks says so and returns 1.
Mode modeFor(const QString& flag);

// The mode's arguments as the command line gave them, byte for byte: a file
// name that is not valid UTF-8 decodes to a text with replacement
// characters, which names no file.
void setNativeArguments(std::vector<std::string> arguments);

// The file-system path arguments[index] names: the original bytes of that
// argument when the mode runs on the command line's own arguments, else the
// text in the local 8-bit encoding.
std::filesystem::path pathArgument(const QStringList& arguments, qsizetype index);

// Says on standard error that this build has no such mode; returns 1.
int unavailable(const QString& flag);

}  // namespace qf::headless
