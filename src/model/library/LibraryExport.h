#pragma once
// The library's exports, as functions the library model calls on the main
// thread with its state as values: which photos an export command acts on,
// the batch export into a folder and the single-photo export with the
// editor's export settings, the export by recipes, and the PDF proof sheet.
//
// Each batch function makes the batch's progress record, starts its worker and
// returns the record for the library to show in its `job` field; it returns
// null when nothing was started (no photos, a chooser cancelled, no recipe
// switched on). Workers post one main-thread update per photo, in order, and
// a last one that sets `finished` (see BatchJob).
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "engine/export/BatchExport.h"
#include "engine/export/ExportOptions.h"
#include "engine/export/ExportRecipe.h"
#include "model/library/BatchJob.h"
#include "model/library/ExportPanels.h"
#include "recipe/Adjustments.h"

namespace qf {

class DispatchQueue;
class EditBook;

// What the library shows when a command starts.
struct LibraryShown {
    QStringList visible;             // paths of the photos that pass the filters, in display order
    QSet<QString> selection;         // selected paths
    std::optional<QString> current;  // the current photo
    std::optional<QString> folder;   // the open folder
};

// The editor as an export starts: the photo it has open and its working
// recipe, which may hold changes not yet in the edit book.
struct EditorState {
    std::optional<QString> openPhoto;
    Adjustments recipe;
};

// The tab's pieces the exports use. Shared pointers, so a batch still running
// when its tab closes keeps what it renders with.
struct ExportServices {
    std::shared_ptr<EditBook> book;
    std::shared_ptr<Pipeline> pipeline;                // the editor's
    std::shared_ptr<const imaging::Context> context;  // the editor's
    DispatchQueue* batchQueue = nullptr;               // the library's serial "quillframe.batch" queue
    std::shared_ptr<ExportPanels> panels;
    // The editor now (main thread); unset means no photo is open.
    std::function<EditorState()> editor;
    // The editor's status line (main thread).
    std::function<void(const QString&)> setStatus;
    // A single export failed; its sentence, already in the status line (main
    // thread). The library shows it where a view without the status line can see it.
    std::function<void(const QString& sentence)> exportFailed;
    // The editor's own export of its open photo, with its working recipe.
    std::function<void()> exportOpenPhoto;
    // The library's cached edited thumbnail of a photo, null when none (main thread).
    std::function<QImage(const QString& path)> editedThumbnail;
    // A file's own thumbnail, at most 360 px; any thread.
    std::function<QImage(const QString& path)> fileThumbnail = fileThumbnail360;

    // The photo opened as the editor opens it (RAW camera look, detection
    // caches), with a preview of `previewLongEdge` pixels (the batches ask for
    // 1200, a single export 2400), and its capture date. Throws when the file
    // cannot be read; runs on a worker thread.
    static ExportSource openPhoto(const std::filesystem::path& photo, const imaging::Context& context,
                                  double previewLongEdge);
    // openPhoto with this tab's context, for the export worker.
    PhotoOpener opener(double previewLongEdge) const;
    // The file's embedded or reduced thumbnail, at most 360 px; null when unreadable.
    static QImage fileThumbnail360(const QString& path);
};

// The photos an export command acts on: the selected visible photos in
// display order; when none, the current photo alone; else none. Selected
// photos the filters hide are never targets.
QStringList exportTargets(const LibraryShown& shown);
// The selected visible photos in display order (no fall-back to the current photo).
QStringList selectedVisible(const LibraryShown& shown);
// The last component of the open folder's path, or "anh" when none is open.
QString projectName(const std::optional<QString>& folder);

// ---- Export into a folder with the editor's export settings

// The selected visible photos into a folder the person chooses; null when
// nothing is selected or the chooser was cancelled.
BatchJobPtr batchExportPanel(const LibraryShown& shown, const ExportOptions& editorOptions,
                             const ExportServices& services);
// Writes each photo once into `folder` (base name of the photo, "-2", "-3" …
// when taken), with its stored recipe and metadata, no watermark or
// copyright line, on the library's batch queue. An empty list finishes at
// once. The folder is shown when the batch ends, stopped or not.
BatchJobPtr batchExport(const QStringList& paths, const QString& folder, const ExportOptions& options,
                        const ExportServices& services);
// One photo through a save panel. The photo open in the editor goes to the
// editor's own export; any other is written on the batch queue, with
// progress and outcome in the editor's status line, a failure with its
// reason and also through `exportFailed`.
void exportOne(const QString& path, const ExportOptions& editorOptions, const ExportServices& services);

// ---- Export by recipes

// The export targets through the switched-on recipes into a folder the
// person chooses; null when there are no targets or the chooser was cancelled.
BatchJobPtr exportWithRecipesPanel(const LibraryShown& shown, const QList<ExportRecipe>& recipes,
                                   const ExportServices& services);
// Every photo through every switched-on recipe, on a worker of the shared
// concurrent queue (so two runs proceed side by side). The photo open in the
// editor is written with the editor's recipe as it is now; the others with
// their stored recipe or the neutral one. Null, and nothing written, when
// there are no photos or no recipe is switched on. The destination is shown
// when the run ends, stopped or not.
BatchJobPtr exportWithRecipes(const QStringList& paths, const QList<ExportRecipe>& recipes, const QString& destination,
                              const QString& project, const ExportServices& services);

// ---- The PDF proof sheet

// The export targets (else every visible photo) on a proof sheet saved where
// the person chooses. Thumbnails are the library's cached edited ones, else
// the files' own; they are gathered in the background, one `done` each, then
// the PDF is written. A stop while gathering writes no PDF and says so in the
// record's log; a PDF that cannot be written ends the record in failure
// (BatchJob::failure, also in the log) naming the file and the cause, and
// only a written PDF is shown in the file manager. Null when there are no photos or the
// panel was cancelled.
BatchJobPtr contactSheetPanel(const LibraryShown& shown, const QHash<QString, int>& ratings,
                              const std::optional<QString>& logoPath, const ExportServices& services);

}  // namespace qf
