#pragma once
// The worker of the library's exports: photos one after another, each opened
// once and written once per output (per switched-on export recipe, or the one
// output of a plain folder export) through the one export path.
//
// Output files are named just before they are written, in photo order, and
// never replace anything: base.ext, base-2.ext … (see reserveOutputFile).
// Each output folder is pinned when the run begins (pinWriteFolder): one
// replaced meanwhile by a link to another folder takes no file through it,
// and its photos fail saying so. A folder still to make (a recipe's
// subfolder) is made inside the nearest one above it that stood then, pinned
// the same way (makeOutputFolder), so no folder is made through such a link. A
// photo fails when it cannot be opened or when any of its outputs fails; its
// other outputs still run and their files stay. The stop flag is read before
// each photo, so a photo in progress finishes all its outputs and the photos
// after it are never written or counted. While a photo renders, the next one
// is already being opened (decoding is single-threaded while rendering uses
// every core), so at most two opened photos are alive at once.
#include <QDateTime>
#include <QList>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/CancelFlag.h"
#include "engine/export/ExportOptions.h"
#include "engine/export/ExportRecipe.h"
#include "engine/export/Watermark.h"
#include "engine/render/Pipeline.h"
#include "engine/render/RenderSource.h"
#include "imaging/Context.h"
#include "recipe/Adjustments.h"
#include "recipe/PhotoMeta.h"

namespace qf {

// A photo opened for export, shared by all its outputs.
struct ExportSource {
    std::shared_ptr<RenderSource> source;
    std::optional<QDateTime> captured;  // the capture date, for the {ngay} token
};

// Opens a photo file for export; throws (or gives no source) when it cannot.
using PhotoOpener = std::function<ExportSource(const std::filesystem::path& photo)>;

// One file written per photo.
struct ExportOutput {
    ExportOptions options;
    std::filesystem::path folder;  // created with its parents when missing
    // The base name (no extension) of photo number index + 1 in the run.
    std::function<QString(const std::filesystem::path& photo, qsizetype index, const std::optional<QDateTime>& captured)>
        baseName;
    std::optional<Watermark> watermark;
    QString copyright;
};

// The outputs of the switched-on recipes, in list order: each in its
// subfolder of `destination`, named by its template with the project name.
std::vector<ExportOutput> recipeOutputs(const QList<ExportRecipe>& recipes, const std::filesystem::path& destination,
                                        const QString& project);

// The one output of a plain folder export: the photo's own base name in
// `folder`, no watermark, no copyright line.
ExportOutput folderOutput(const ExportOptions& options, const std::filesystem::path& folder);

struct ExportJob {
    std::vector<std::filesystem::path> photos;  // in order; photo i has number i + 1
    std::vector<ExportOutput> outputs;
    PhotoOpener open;
    // The recipe and metadata each photo is written with. Called on the
    // worker's thread.
    std::function<Adjustments(const std::filesystem::path& photo)> recipeFor;
    std::function<PhotoMeta(const std::filesystem::path& photo)> metaFor;
    Pipeline* pipeline = nullptr;
    const imaging::Context* context = nullptr;
    CancelFlagPtr cancel;  // may be null
    // After each processed photo, on the worker's thread, in photo order:
    // nothing when all its outputs were written, else why it failed, in a
    // few Vietnamese words (the first failing output's reason: the photo
    // cannot be opened, a folder or file cannot be made, the write failed).
    std::function<void(qsizetype index, const std::optional<QString>& failure)> photoDone;
};

struct ExportRun {
    bool cancelled = false;  // the stop flag ended the run before the last photo
    qsizetype processed = 0;
    qsizetype failed = 0;
    std::vector<std::filesystem::path> written;  // every file written, in order
    friend bool operator==(const ExportRun&, const ExportRun&) = default;
};

// Runs the job on the caller's thread and returns when it has ended.
ExportRun runExport(const ExportJob& job);

}  // namespace qf
