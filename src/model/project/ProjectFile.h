#pragma once
// The project document (.qfproj): one photo folder with the edits, snapshots,
// metadata, marks and view state of one tab. The same format serves saved
// projects and autosave copies. Writing gives the same bytes for the same
// state (pretty, keys sorted) and is atomic; reading is strict about the
// document's own keys and refuses a document it cannot read whole.
#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/Json.h"
#include "model/library/LibraryValues.h"
#include "recipe/Adjustments.h"
#include "recipe/EditSnapshot.h"
#include "recipe/PhotoMeta.h"

namespace qf {

struct ProjectFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A project refused for holding more than a project may: too many photos or
// snapshots, or an edit past a line of the recipe limits. `sentence` says
// which line, in the interface language.
struct ProjectTooLarge : ProjectFileError {
    ProjectTooLarge(const std::string& why, QString sentence)
        : ProjectFileError(why), sentence(std::move(sentence)) {}
    QString sentence;
};

struct ProjectFile {
    std::int64_t version = 1;
    QString name;
    std::optional<QString> folder;
    QMap<QString, Adjustments> edits;          // by photo key
    QMap<QString, std::int64_t> ratings;       // by photo path
    std::optional<QString> current;
    bool showGrid = true;
    std::int64_t minRating = 0;
    bool hidePairs = false;
    std::optional<QMap<QString, PhotoFlag>> flags;
    std::optional<QMap<QString, ColorLabel>> labels;
    std::optional<QMap<QString, QList<EditSnapshot>>> snapshots;  // by photo key
    std::optional<QMap<QString, PhotoMeta>> meta;                 // by photo key
    std::optional<LibrarySort> sort;        // absent: by name
    std::optional<bool> sortDescending;     // absent: ascending

    friend bool operator==(const ProjectFile&, const ProjectFile&) = default;

    static constexpr const char* fileExtension = "qfproj";
    // What a project may hold. Reading costs several times the file's size
    // in memory, and far more per photo record (a recipe unpacked is about
    // 2 KB however short its text), so both are bounded. A project of 10 000
    // edited photos (every one with a recipe and a rating, a third flagged, a
    // tenth with a label or a snapshot, a fifth with titles and keywords) is
    // 56 MB on disk and about 27 000 records, 11 000 of them recipes; the lines
    // sit far above that. The size is checked on the opened file before a
    // byte is read, the counts before a record is unpacked. The lines for
    // photos allow ten times that project, well past this size, so the size
    // alone cannot tell a hostile file from an honest one: the file is read
    // as it is parsed, and a file refused at a line is read no further.
    static constexpr std::uintmax_t maxFileBytes = std::uintmax_t(256) << 20;
    static constexpr std::size_t maxPhotoRecords = 100'000;  // photos in each map (edits, ratings, flags, …)
    static constexpr std::size_t maxSnapshots = 100'000;     // in all
    // Every recipe (a photo's edits, a snapshot's) is held to the recipe
    // limits (RecipeLimits.h) as it is read. The file is read one photo's
    // record at a time, each let go once unpacked, and a record is given up
    // at the first line it crosses, before it is whole: a recipe's brush
    // points past the line for points in all, or a record of more JSON values
    // (numbers, texts, objects…) than this, far above what the heaviest
    // recipe within the limits holds (three for each point, a few for each
    // stroke, a few hundred for the rest).
    static constexpr std::size_t maxValuesInRecord = 1'000'000;
    // The per-record lines do not bound the whole: many records each just
    // under them cost gigabytes. So the whole document is held to a count of
    // JSON values, and of texts among them, counted as the parser meets them
    // and refused at the first one past, before it is kept. A text is kept as
    // a string of its own, some 65 bytes for a one-letter keyword where a
    // number of a brush point costs a few: 4 million keywords take about
    // 250 MB, 48 million numbers a few hundred. The heaviest projects the
    // program is known to open sit well inside: 87 000 photos with a full
    // recipe each (21 million values, half a million texts) and 61 photos
    // with as many brush points as a recipe may hold (37 million values),
    // both at the size cap; a project of 10 000 photos with all nineteen metadata
    // texts and 30 keywords each holds half a million texts.
    static constexpr std::size_t maxValues = 48'000'000;
    static constexpr std::size_t maxTexts = 4'000'000;
    // No one value of a project is longer than this many bytes as written
    // (a text with its escapes, a key, a number, or spaces between them): its
    // longest texts are a photo's path (4096 bytes, 25 KB as JSON at most)
    // and a text of the metadata form, read back to 32 767 characters
    // (under 200 KB). A longer one is refused as it is read, before it is
    // whole: a single text of hundreds of megabytes would otherwise be held
    // several times over only to be shortened or refused.
    static constexpr std::size_t maxValueBytes = 32'000'000;
    // A tab's name is its file's or its folder's name, which the system holds
    // to 255 bytes: a longer name read is shortened to this many characters
    // (ending in "…"), so that no tab or window title is handed megabytes.
    static constexpr qsizetype maxNameChars = 255;
    // No path on this system is longer (PATH_MAX): a longer folder, current
    // photo or photo key names no file, and would cost every view and
    // message that shows it.
    static constexpr std::size_t maxPathBytes = 4096;

    json::Json toJson() const;
    // Pretty-printed, keys sorted. Throws json::NonFiniteNumber.
    std::string encode() const;
    // Writes atomically; the file at `path` stays as it was on failure.
    // Throws FileError or json::NonFiniteNumber.
    void write(const std::filesystem::path& path) const;

    // Throw ProjectFileError saying what is wrong (ProjectTooLarge when the
    // document holds more than a project may). decode() and read() read the
    // document a photo's record at a time, never the whole tree.
    static ProjectFile fromJson(const json::Json& document);
    static ProjectFile decode(const std::string& text);
    // Throws FileReadError (a FileError) when the file cannot be read or is
    // not a regular file of at most maxFileBytes, ProjectFileError when it is
    // not a project this program can open. The file is read only as far as
    // the parse goes: a file refused at a line is read no further.
    static ProjectFile read(const std::filesystem::path& path);

    // True when the path's extension is "qfproj", in any letter case.
    static bool isProjectPath(const QString& path);
};

}  // namespace qf
