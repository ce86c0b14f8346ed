#pragma once
// Lightroom and Camera Raw develop presets (.xmp, .lrtemplate) read into our
// recipe: the files a drop or a chooser names, one file's settings picked out
// of its text, and the conversion of those settings into an `Adjustments`.
//
// Preset files come from anywhere, so reading is bounded: a file above 16 MiB
// is refused, every scan over the text is linear (an element that never
// closes ends the scan instead of being searched for again at every later
// position), and a number that is not finite reads as no number. Folder links
// are not followed while walking a dropped folder.
//
// No state; any thread.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

#include "recipe/Adjustments.h"
#include "recipe/SettingsGroup.h"

namespace qf::PresetImport {

// The accepted file extensions, lower case: "xmp" and "lrtemplate".
const QSet<QString>& extensions();

// Files above this size are refused as unreadable.
inline constexpr qint64 maxFileBytes = 16 * 1024 * 1024;

// What one reader found in a preset's text.
struct Parsed {
    std::optional<QString> name;
    std::optional<QString> group;                      // .xmp only
    QHash<QString, QString> values;                    // foreign key -> value text as written
    QHash<QString, std::vector<double>> curves;        // curve key -> x0, y0, x1, y1, … on 0..255
};

// One foreign preset read and converted.
struct Imported {
    QString name;
    std::optional<QString> group;
    Adjustments adjustments;
    SettingsGroups groups;  // never empty in a value `read` returns
    QStringList skipped;    // localised notes on settings left out, in note order
};

// Why a file gave no preset; what() is the Vietnamese sentence for people.
struct Failure : std::runtime_error {
    enum class Kind { unreadable, notAFile, noSettings };  // notAFile: a folder, pipe or device
    Failure(Kind kind, QString fileName);
    Kind kind;
    QString fileName;  // last path component
    QString description() const;
};

// The preset files under the dropped or chosen paths, in reading order:
// files given directly as they come, each folder's preset files (hidden items
// skipped, links to folders not followed) sorted by full path in the Finder's
// order. Missing paths and other files give nothing. Never fails.
QStringList files(const QStringList& paths);

// Reads, parses and converts one file; throws Failure.
Imported read(const QString& path);

// The two readers over a whole file's text.
Parsed xmp(const QString& text);
Parsed lrtemplate(const QString& text);

// The settings into a recipe, with the groups that received values and the
// notes on what was left out; `name` empty and `group` absent.
Imported convert(const QHash<QString, QString>& values, const QHash<QString, std::vector<double>>& curves);

// A number written in a preset: the whole text in C-locale floating-point
// syntax, no blanks around it; not-a-number and infinity are unreadable.
std::optional<double> number(const QString& text);

}  // namespace qf::PresetImport
