#pragma once
// What a command line that names no mode asks of the terminal rather than of
// the window: the usage, the version, or the refusal of an option that
// nothing reads (a misspelt mode such as "--rende" would otherwise open the
// window, or end without a display). All three are answered without a
// display: over ssh, in a script, on a machine with no screen.
#include <QStringList>

#include <optional>

namespace qf::entry {

struct TerminalRequest {
    enum class Kind { usage, version, unknownOption };
    Kind kind = Kind::usage;
    QString option;  // unknownOption: the option as given
    friend bool operator==(const TerminalRequest&, const TerminalRequest&) = default;
};

// The request of the first option after position 0 that is not one of Qt's
// own (which the application object takes, with its value, for the window):
// "--help" or "-h" the usage, "--version" the version, anything else an
// unknown option. "--" ends the options and "-" alone is a name, not an
// option. Nothing when no such option is given. For a command line that
// holds no mode flag: a mode's arguments are the mode's to read.
std::optional<TerminalRequest> terminalRequest(const QStringList& arguments);

// The usage, in the interface language: how to open the window, every mode
// of the mode table with its arguments and what it does, the two options,
// and the interface language with where to change it.
QString usageText();

// Prints the answer (the usage and the version on standard output, the
// refusal on standard error) and returns the process status: 0, 1 when the
// usage or the version could not be written whole, or 2 for an unknown
// option. Needs an application object with the interface language
// installed.
int answer(const TerminalRequest& request);

}  // namespace qf::entry
