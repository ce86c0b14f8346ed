#pragma once
// The headless command-line modes. Each takes the arguments after its flag and
// returns the process status (0 success, 1 a photo or write failed, 2 wrong
// arguments).
#include <QStringList>

#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qf::headless {

using Mode = int (*)(const QStringList& arguments);

// The headless modes, one row each, in the order the entry tests their flags
// (the first that occurs anywhere wins). The one list of modes: the entry
// dispatches through it, and the usage the program prints, whole or for one
// mode, is made from it.
struct ModeRow {
    const char* flag;       // "--render"
    Mode run;               // null: a mode this build lacks
    const char* arguments;  // what follows the flag, as usage lines show it
    const char* purpose;    // what the mode does: a Vietnamese key of qfTr
};
extern const std::array<ModeRow, 11> modeTable;

// The mode that runs for a flag; a mode this build lacks says so and returns 1.
Mode modeFor(const QString& flag);

// "usage: quillframe --render <input> <output> [adjustments.json]": what a
// mode prints when too few arguments follow its flag, from its row.
QString usageLine(const char* flag);

// The mode's arguments as the command line gave them, byte for byte: a file
// name that is not valid UTF-8 decodes to a text with replacement
// characters, which names no file.
void setNativeArguments(std::vector<std::string> arguments);

// The file-system path arguments[index] names: the original bytes of that
// argument when the mode runs on the command line's own arguments, else the
// text in the local 8-bit encoding.
std::filesystem::path pathArgument(const QStringList& arguments, qsizetype index);

// Text from outside (a model's words, file names) as it may be printed to a
// terminal: control and bidirectional formatting characters dropped
// (printableText, core/PrintableText.h), since escape sequences, bells,
// carriage returns and line breaks would drive the terminal or break the
// modes' one-line-per-photo output, and an override would print what follows
// reversed; at most `limit` characters (not bytes; negative: no limit).
QString terminalText(const QString& text, int limit = -1);

// Prints a mode's text to `to` as it may reach a terminal: through the same
// filter as terminalText, but line breaks the mode put in stay. Every line
// any headless mode prints goes through one of these, so a file name, an
// error's words or a model's answer that reaches them unfiltered still
// cannot set the terminal's title, clear it or ring it. (A name inside one
// line should still go through terminalText, which drops its line breaks.)
void printText(const QString& text, std::FILE* to = stdout);
// The same with a line break after it.
void printLine(const QString& text, std::FILE* to = stdout);

// Holds each standard stream the process was started without (closed, as by
// "quillframe --help >&-") with /dev/null opened the wrong way round: no
// file the program opens takes that number, so nothing meant for the
// terminal lands in a file, an event counter or a socket, and a write there
// fails. First thing in the process, before anything is opened.
void holdClosedStandardStreams();
// `status` when standard output took all that was printed to it; else 1,
// with the cause said on standard error (a full disk, an output closed).
// After a mode or an answer to the terminal, once all is printed.
int standardOutputStatus(int status);

// Why a photo named on the command line cannot be used, in the decoder's own
// words (missing, a pipe or folder, empty, truncated, not a photo).
QString photoFailure(const std::filesystem::path& photo);

// Why a mode may not write `output`, found before any work: it is one of
// the mode's `inputs` (the same file through another path, a symbolic link
// or a hard link: device and inode compared), which the write would replace;
// something other than a regular file stands there; no name was given; or
// nothing can be made in its folder (writeTargetProblem). Every mode that
// writes files asks this first. `text` is one sentence in the interface
// language, naming the output. An output not refused is pinned for the rest
// of the process (pinWriteTarget, core/AtomicFile.h): the write at the end
// of the work goes where the output was now, and is refused should its name
// be turned meanwhile into a link (to an input, to anything) or another file.
struct OutputRefusal {
    QString text;
    // The output names the wrong thing (an input, a device, a pipe, nothing),
    // rather than a folder that refuses new files.
    bool wrongKind = false;
};
std::optional<OutputRefusal> outputRefusal(const std::filesystem::path& output,
                                           const std::vector<std::filesystem::path>& inputs);

// Why a write failed, for a mode's "failed: " line: one sentence in the
// interface language (an export's own reason, or the system's cause of a
// file error through core/WriteFailure), never followed by the layers'
// English details; any other error in its own words. No control characters.
QString writeFailure(const std::exception& error);

// Says on standard error that this build has no such mode; returns 1.
int unavailable(const QString& flag);

// Ends the process with `status` once a mode has written its output and
// printed its line: the standard streams are flushed and queued background
// jobs finish, but no destructor runs. For a mode whose only lasting effect
// is the file it wrote (atomically, synced), tearing down its photo, the
// application object and every static (detector models, thread pools) is
// work for nobody: about 50 ms after a full-size render.
[[noreturn]] void endAfterWriting(int status);

}  // namespace qf::headless
