#pragma once
// Names and places of exported files: the naming template of export recipes,
// the cleaning of names built from user text, the folder a recipe writes
// into, and free output names that never overwrite an existing file.
#include <QDateTime>
#include <QString>

#include <filesystem>
#include <optional>

namespace qf {

// Each of / : \ ? * " < > | becomes "-" (a run of them a run of "-"), so the
// text is one file name and nothing else; control and bidirectional
// formatting characters and the line and paragraph separators go
// (core/PrintableText.h), since a NUL cuts the path, a line break splits a
// listing and an override makes the name read reversed. Every part of a name built from user, camera or
// settings text passes through here.
QString cleanFileName(const QString& text);

// The photo's file name without its last extension ("/a/1G3A9164.CR3" → "1G3A9164").
QString photoBaseName(const std::filesystem::path& photo);

// The name a save of the edited photo proposes: "<base name>-chinh.<extension>",
// the base name shortened where the whole would be longer than a name can be,
// so the "-chinh" and the extension read whole.
QString editedFileName(const std::filesystem::path& photo, const QString& extension);

// The naming template expanded for one photo (no extension): "{ten}" the
// photo's base name, "{so}" the number with at least three digits, "{ngay}"
// the capture date as yyyy-MM-dd in local time (empty when unknown), "{du-an}"
// the project name, replaced in that order, each everywhere, literally (text
// an earlier token inserted is seen by the later ones). An empty template is
// "{ten}". The result is cleaned and trimmed of spaces and tabs; when nothing
// is left, the photo's base name is the name.
QString expandNaming(const QString& naming, const std::filesystem::path& photo, long long number,
                     const std::optional<QDateTime>& date, const QString& project);

// The folder a recipe's files go to inside the chosen destination. A
// subfolder of only spaces and tabs means the destination itself; otherwise
// "/" separates nested folders, whose names keep their spaces. Every name is
// cleaned like a file name, and empty, "." and ".." names are dropped, so the
// folder always lies inside `destination` (an absolute subfolder or one that
// climbs out with ".." lands inside it too).
std::filesystem::path recipeFolder(const std::filesystem::path& destination, const QString& subfolder);

// Takes the first free name base.ext, base-2.ext, base-3.ext … in `folder` by
// creating it as an empty file, atomically (so two exports running at once
// never pick the same name, and a file, folder or link already there is never
// replaced). The caller writes the output over it and keeps it, or releases
// it when the write failed; until then a signal that ends the process removes
// it (core/PlaceholderFile.h), so no empty file passes for a finished output.
// The name is pinned until then (pinWriteTarget, core/AtomicFile.h): the
// output replaces the empty file and nothing put in its place meanwhile.
// Nothing when the folder cannot take a new file, with errno telling why
// (EEXIST when every candidate is taken). A pinned folder (pinWriteFolder)
// takes the file only where it still stands: one replaced by a link throws
// WriteTargetError (changedMeanwhile) and no file is made anywhere. The
// names' bytes are those of the texts (core/PathText.h): a base name that
// is not UTF-8 stays so.
std::optional<std::filesystem::path> reserveOutputFile(const std::filesystem::path& folder, const QString& base,
                                                       const QString& extension);

// The output is in place: a signal leaves it be. Where it went to another
// folder at the reserved file's path (the one it was reserved in moved away
// meanwhile), the empty file left behind goes.
void keepOutputFile(const std::filesystem::path& reserved);

// Removes a reserved file that received no output (errors ignored), from
// the folder it was made in, even when that folder was moved meanwhile.
void releaseOutputFile(const std::filesystem::path& reserved);

}  // namespace qf
