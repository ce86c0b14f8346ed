/*
 * Turns the library's current state into background exports: image files in a chosen folder, one
 * saved photo, files by recipe, or a PDF sheet. The panel functions pick the photos and ask for a
 * destination on the main thread, and a cancelled chooser ends them before any job exists. The two
 * batch exports fill in an ExportJob and share one worker routine, while the single export and the
 * sheet run their own tasks. Workers hold copies of the shared pointers and report back only
 * through postToMain, so records, status text and panels are touched on the main thread alone.
 */
#include "model/library/LibraryExport.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

#include "core/AtomicFile.h"
#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "core/PathText.h"
#include "core/WriteFailure.h"
#include "core/WriteTargetMessage.h"
#include "engine/export/ContactSheet.h"
#include "engine/export/Exporter.h"
#include "engine/export/OutputNames.h"
#include "engine/source/SourceRender.h"
#include "engine/source/ImageSource.h"
#include "imaging/codec/Thumbnail.h"
#include "model/EditBook.h"
#include "model/PhotoKey.h"

namespace qf {

namespace fs = std::filesystem;

namespace {

// The preview size photos are opened with: batches need none of it, a single
// export keeps the editor's.
constexpr double batchPreviewEdge = 1200;
constexpr double singlePreviewEdge = 2400;

// Paths go between text and bytes through PathText.h, so a photo whose name
// is not UTF-8 exports like any other.
QString textOf(const fs::path& path) { return pathText(path); }
QString fileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

std::vector<fs::path> pathsOf(const QStringList& paths) {
    std::vector<fs::path> out;
    out.reserve(static_cast<size_t>(paths.size()));
    for (const QString& p : paths) out.push_back(pathOf(p));
    return out;
}

// Without a book, or for a photo the book has no recipe for, this gives default adjustments, so
// such a photo is still exported.
Adjustments storedRecipe(const EditBook* book, const fs::path& photo) {
    if (!book) return Adjustments();
    return book->load(textOf(photo)).value_or(Adjustments());
}

// The worker's common part: the export job's per-photo updates go to the
// record in photo order, then one last task sets `finished` and shows `reveal`.
void startExportWorker(DispatchQueue& queue, const BatchJobPtr& job, ExportJob work, const ExportServices& services,
                       const QString& reveal) {
    // Taken before `work` is moved into the task. The list follows the order of work.photos,
    // because photoDone looks a name up by the photo's index.
    QStringList names;
    for (const fs::path& p : work.photos) names << pathText(p.filename());
    work.cancel = job->cancelFlag();
    // The job holds bare pointers. They stay valid because the queued task also captures
    // `services` by value, which owns the pipeline and the context until the run is over.
    work.pipeline = services.pipeline.get();
    work.context = services.context.get();
    // The failure line names the photo and says why: "a folder cannot be
    // made" and "not a photo" ask for different remedies.
    work.photoDone = [job, names](qsizetype index, const std::optional<QString>& why) {
        std::optional<QString> failure;
        // A reason "not a photo" for a.jpg is recorded as "a.jpg: not a photo"; a photo that
        // succeeds passes null and only advances the count.
        if (why) failure = names[index] + QStringLiteral(": ") + *why;
        postToMain([job, failure] { job->itemDone(failure ? &*failure : nullptr); });
    };
    // The worker keeps what it renders with alive, whatever happens to the tab.
    queue.async([job, work = std::move(work), services, reveal] {
        runExport(work);
        // Posted after runExport has returned, so the record is finished and the folder shown also
        // when the run was stopped early.
        postToMain([job, panels = services.panels, reveal] {
            job->setFinished(true);
            if (panels) panels->reveal(reveal);
        });
    });
}

}  // namespace

ExportSource ExportServices::openPhoto(const fs::path& photo, const imaging::Context& context,
                                       double previewLongEdge) {
    auto source = std::make_shared<ImageSource>(photo, context, previewLongEdge);
    // The date has to be read before the next line moves the source into the renderer, which
    // leaves this pointer empty.
    const auto captured = source->info().captured;
    return ExportSource{std::make_shared<SourceRender>(std::move(source)), captured};
}

PhotoOpener ExportServices::opener(double previewLongEdge) const {
    // The source refers to the context: the opener keeps it alive.
    return [context = context, previewLongEdge](const fs::path& photo) {
        // Without a context the result has a null source instead of an exception, so a caller has
        // to test for it, as exportOne does.
        if (!context) return ExportSource{};
        return openPhoto(photo, *context, previewLongEdge);
    };
}

// Standard exceptions become a null image here, so one unreadable file does not end the task that
// asks for thumbnails.
QImage ExportServices::fileThumbnail360(const QString& path) {
    try {
        return imaging::toQImage(imaging::readThumbnail(pathOf(path), imaging::ThumbnailOptions{360, true, true}));
    } catch (const std::exception&) {
        return {};
    }
}

// Walks the visible list rather than the selection, because a QSet has no order. With a, b, c
// visible and c, a, x selected, the result is a, c.
QStringList selectedVisible(const LibraryShown& shown) {
    QStringList out;
    for (const QString& p : shown.visible)
        if (shown.selection.contains(p)) out << p;
    return out;
}

// The current photo stands in only for an empty result, and it is taken even when it is not in the
// visible list.
QStringList exportTargets(const LibraryShown& shown) {
    QStringList out = selectedVisible(shown);
    if (out.isEmpty() && shown.current) out << *shown.current;
    return out;
}

QString projectName(const std::optional<QString>& folder) {
    if (!folder) return QStringLiteral("anh");
    // cleanPath drops a trailing slash, after which fileName() would be empty: "/photos/trip/"
    // gives "trip". The root folder has no last component and falls back to "anh".
    const QString name = QFileInfo(QDir::cleanPath(*folder)).fileName();
    return name.isEmpty() ? QStringLiteral("anh") : name;
}

// ---- Export into a folder

BatchJobPtr batchExportPanel(const LibraryShown& shown, const ExportOptions& editorOptions,
                             const ExportServices& services) {
    const QStringList photos = selectedVisible(shown);
    if (photos.isEmpty() || !services.panels) return nullptr;
    const auto folder = services.panels->chooseFolder(
        {qfTr("Xuất vào đây"), qfTr("Chọn thư mục để lưu %n ảnh đã chỉnh", nullptr, int(photos.size())),
         shown.folder});
    if (!folder || folder->isEmpty()) return nullptr;
    return batchExport(photos, *folder, editorOptions, services);
}

BatchJobPtr batchExport(const QStringList& paths, const QString& folder, const ExportOptions& options,
                        const ExportServices& services) {
    // The queue is needed even for an empty list, which still gets a record and a task that
    // finishes it.
    if (!services.batchQueue) return nullptr;
    BatchJobPtr job = BatchJob::create(qfTr("Xuất %n ảnh", nullptr, int(paths.size())), paths.size());
    ExportJob work;
    work.photos = pathsOf(paths);
    work.outputs = {folderOutput(options, pathOf(folder))};
    work.open = services.opener(batchPreviewEdge);
    const std::shared_ptr<EditBook> book = services.book;
    // The recipe is looked up when the running job asks for it, not when the export is requested,
    // so edits stored while the batch waits in the queue are picked up. The lambda shares
    // ownership of the book to make that possible.
    work.recipeFor = [book](const fs::path& p) { return storedRecipe(book.get(), p); };
    work.metaFor = [book](const fs::path& p) { return book ? book->meta(textOf(p)) : PhotoMeta(); };
    startExportWorker(*services.batchQueue, job, std::move(work), services, folder);
    return job;
}

void exportOne(const QString& path, const ExportOptions& editorOptions, const ExportServices& services) {
    const EditorState editor = services.editor ? services.editor() : EditorState{};
    // Both paths go through photoKey, so the open photo is recognised by key and not by the
    // spelling of its path. This test precedes the panel and queue checks because the editor's own
    // export needs neither here.
    if (editor.openPhoto && photoKey(*editor.openPhoto) == photoKey(path)) {
        if (services.exportOpenPhoto) services.exportOpenPhoto();
        return;
    }
    if (!services.panels || !services.batchQueue) return;
    const QString extension = fileExtension(editorOptions.format);
    const QFileInfo info(path);
    const auto target = services.panels->chooseSaveFile(
        {qfTr("Lưu ảnh đã chỉnh"), editedFileName(pathOf(path), extension),
         info.absolutePath(), extension, contentType(editorOptions.format)});
    if (!target || target->isEmpty()) return;

    // Recipe and metadata are read now, on the main thread, so what is written matches the moment
    // of the request even if the photo is edited while the task waits. batchExport, by contrast,
    // looks them up during the run.
    const Adjustments recipe = storedRecipe(services.book.get(), pathOf(path));
    const PhotoMeta meta = services.book ? services.book->meta(path) : PhotoMeta();
    if (services.setStatus) services.setStatus(fill(qfTr("Đang xuất “%@”…"), {info.fileName()}));
    services.batchQueue->async([services, path, target = *target, recipe, meta, editorOptions] {
        std::optional<QString> failure;
        // Whatever is thrown while opening, rendering or writing ends up as one sentence for the
        // user. It is made inside the handler because current_exception() is empty outside it.
        try {
            const ExportSource photo = services.opener(singlePreviewEdge)(pathOf(path));
            // A missing piece is turned into an exception so that it is reported the same way as a
            // failed write.
            if (!photo.source || !services.pipeline || !services.context) throw std::runtime_error("no photo");
            Exporter::exportPhoto(*photo.source, recipe, *services.pipeline, *services.context, editorOptions,
                                  pathOf(target), nullptr, QString(), &meta);
        } catch (...) {
            failure = Exporter::failureSentence(std::current_exception());
        }
        // Carries only the callbacks and values it needs. The status line gets either the failure
        // or the saved name, and exportFailed runs after it, so the sentence is already in the
        // status line by then.
        postToMain([setStatus = services.setStatus, failed = services.exportFailed, failure, target] {
            if (setStatus) setStatus(failure.value_or(fill(qfTr("Đã lưu “%@”."), {fileNameOf(target)})));
            if (failure && failed) failed(*failure);
        });
    });
}

// ---- Export by recipes

BatchJobPtr exportWithRecipesPanel(const LibraryShown& shown, const QList<ExportRecipe>& recipes,
                                   const ExportServices& services) {
    const QStringList targets = exportTargets(shown);
    if (targets.isEmpty() || !services.panels) return nullptr;
    const auto folder = services.panels->chooseFolder(
        {qfTr("Xuất vào đây"), qfTr("Chọn thư mục; mỗi công thức có thư mục con riêng"), shown.folder});
    if (!folder || folder->isEmpty()) return nullptr;
    // The project name comes from the folder open in the library, not from the chosen destination.
    return exportWithRecipes(targets, recipes, *folder, projectName(shown.folder), services);
}

BatchJobPtr exportWithRecipes(const QStringList& paths, const QList<ExportRecipe>& recipes, const QString& destination,
                              const QString& project, const ExportServices& services) {
    const QList<ExportRecipe> enabled = enabledRecipes(recipes);
    if (paths.isEmpty() || enabled.isEmpty()) return nullptr;
    // Progress counts photos, not files: 5 photos through 3 recipes make a record of 5, although
    // the title mentions both numbers.
    BatchJobPtr job = BatchJob::create(
        fill(qfTr("Xuất %n ảnh × %@", nullptr, int(paths.size())), {qfTr("%n công thức", nullptr, int(enabled.size()))}),
        paths.size());

    // The editor's photo and recipe as they are now; later edits do not reach the run.
    const EditorState editor = services.editor ? services.editor() : EditorState{};
    // Stays unset when the editor has no photo, in which case each photo takes its stored recipe.
    const std::optional<QString> openKey = editor.openPhoto ? std::optional(photoKey(*editor.openPhoto)) : std::nullopt;

    ExportJob work;
    work.photos = pathsOf(paths);
    work.outputs = recipeOutputs(enabled, pathOf(destination), project);
    work.open = services.opener(batchPreviewEdge);
    const std::shared_ptr<EditBook> book = services.book;
    // The editor's recipe is copied into the lambda, since it may hold changes the book does not
    // have yet. It replaces the stored recipe for the open photo only.
    work.recipeFor = [book, openKey, editorRecipe = editor.recipe](const fs::path& p) {
        if (openKey && photoKey(textOf(p)) == *openKey) return editorRecipe;
        return storedRecipe(book.get(), p);
    };
    work.metaFor = [book](const fs::path& p) { return book ? book->meta(textOf(p)) : PhotoMeta(); };
    startExportWorker(DispatchQueue::global(), job, std::move(work), services, destination);
    return job;
}

// ---- The PDF proof sheet

BatchJobPtr contactSheetPanel(const LibraryShown& shown, const QHash<QString, int>& ratings,
                              const std::optional<QString>& logoPath, const ExportServices& services) {
    QStringList photos = exportTargets(shown);
    // Third choice after the selection and the current photo: with neither, the sheet covers
    // everything the filters let through.
    if (photos.isEmpty()) photos = shown.visible;
    if (photos.isEmpty() || !services.panels) return nullptr;
    const QString title = projectName(shown.folder);
    const auto file = services.panels->chooseSaveFile(
        {QString(), title + QStringLiteral(" - xem thu.pdf"), shown.folder, QStringLiteral("pdf"),
         QStringLiteral("application/pdf")});
    if (!file || file->isEmpty()) return nullptr;

    QStringList names;
    QList<int> stars;
    QList<QImage> edited;  // the cached edited thumbnails as they are now
    // The three lists grow together, so index i means the same photo in each. An unrated photo
    // gets 0 stars, and one without a cached thumbnail gets a null image that the worker tries to
    // fill.
    for (const QString& p : photos) {
        names << fileNameOf(p);
        stars << ratings.value(p, 0);
        edited << (services.editedThumbnail ? services.editedThumbnail(p) : QImage());
    }
    BatchJobPtr job =
        BatchJob::create(qfTr("Bảng xem thử %n ảnh", nullptr, int(photos.size())), photos.size());
    // The sheet goes where its name leads now, whatever is put there while
    // the thumbnails are gathered; released once the worker is done with it.
    auto pin = std::make_shared<const WriteTargetPin>(pathOf(*file));

    DispatchQueue::global().async([job, photos, names, stars, edited, title, logoPath, file = *file, pin,
                                   fileThumbnail = services.fileThumbnail, panels = services.panels] {
        QList<QImage> images;
        const CancelFlagPtr flag = job->cancelFlag();
        for (qsizetype i = 0; i < photos.size(); ++i) {
            if (flag->isCancelled()) break;
            QImage thumb = edited[i];
            if (thumb.isNull() && fileThumbnail) thumb = fileThumbnail(photos[i]);
            // A null image is appended as well, which keeps the images in step with names and
            // stars; the photo still counts as done.
            images << thumb;
            postToMain([job] { job->itemDone(); });
        }
        // The loop leaves images out only when it was stopped, so a short list means a stop. A
        // stop requested after the last thumbnail no longer prevents the PDF.
        if (images.size() < photos.size()) {
            postToMain([job] {
                job->appendLog(qfTr("Đã dừng: bảng xem thử chưa được ghi."));
                job->setFinished(true);
            });
            return;
        }
        // A sheet not written ends the job in failure, saying which file and why.
        std::optional<QString> failure;
        try {
            ContactSheet::write(pathOf(file), title, names, images, stars, logoPath);
        } catch (const FileError& e) {
            // A FileError carries its own cause; other exceptions get a general sentence built
            // from the path alone.
            failure = writeErrorSentence(e);
        } catch (...) {
            failure = writeFailureSentence(pathOf(file), 0);
        }
        postToMain([job, failure, file, panels] {
            if (failure) {
                job->appendLog(*failure);
                // The failure is set before the record is marked finished, so code reacting to the
                // end can already read the outcome.
                job->setFailure(*failure);
            }
            job->setFinished(true);
            if (!failure && panels) panels->reveal(file);
        });
    });
    return job;
}

}  // namespace qf
