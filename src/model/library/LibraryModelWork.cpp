// The library model's work on photos: the settings clipboard, edited marks
// and thumbnails, batches and the routing of their results, the exports, the
// gallery share and the Trash.
#include <QFileInfo>
#include <QPointer>

#include <filesystem>

#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "engine/export/Exporter.h"
#include "engine/gallery/GalleryStaging.h"
#include "engine/source/EditedThumbs.h"
#include "engine/source/Thumbnails.h"
#include "model/EditBook.h"
#include "model/PhotoKey.h"
#include "model/editor/EditorModel.h"
#include "model/library/EditedThumbRender.h"
#include "model/library/LibraryModel.h"

namespace qf {

namespace fs = std::filesystem;

namespace {

QString fileNameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// Each path once, in the order given.
QStringList distinct(const QStringList& paths) {
    QStringList out;
    QSet<QString> seen;
    for (const QString& p : paths)
        if (!seen.contains(p)) {
            seen.insert(p);
            out << p;
        }
    return out;
}

}  // namespace

// ---- Settings clipboard ---------------------------------------------------------

void LibraryModel::copySettings(const SettingsGroups& groups) {
    const Adjustments copied = editor_.adjustments();
    if (clipboard_ != copied) {
        clipboard_ = copied;
        emit clipboardChanged();
    }
    if (clipboardGroups_ != groups) {
        clipboardGroups_ = groups;
        emit clipboardGroupsChanged();
    }
    editor_.setMessage(qfTr("Đã chép chỉnh sửa. Chọn các ảnh khác rồi bấm Dán (⇧⌘V)."));
}

void LibraryModel::paste() {
    if (!clipboard_) return;
    paste(*clipboard_, clipboardGroups_, contextTargets());
}

void LibraryModel::paste(const Adjustments& recipe, const SettingsGroups& groups, const QStringList& targets) {
    const QStringList photos = distinct(targets);
    EditBook& book = editor_.book();
    bool refused = false;
    for (const QString& path : photos) {
        if (isOpenInEditor(path)) {
            // Renders and commits like any change of the open photo: undoable there.
            refused = !editor_.setAdjustments(editor_.adjustments().taking(groups, recipe));
            continue;
        }
        const Adjustments result = book.load(path).value_or(Adjustments::neutral()).taking(groups, recipe);
        book.save(result, path);
        const bool isEdited = !(result == Adjustments::neutral());
        markEdited(path, isEdited);
        if (isEdited)
            renderThumb(path, result);
        else
            setEditedThumb(path, QImage());  // back to the camera thumbnail; no render of the unedited look
    }
    // The open photo's refusal says why it kept its recipe; a count said over
    // it would tell the person it was pasted.
    if (!refused) editor_.setMessage(qfTr("Đã dán chỉnh sửa cho %n ảnh.", nullptr, int(photos.size())));
}

void LibraryModel::arrivedEdit(const QString& path, const Adjustments& recipe) {
    markEdited(path, true);
    if (!isOpenInEditor(path)) {
        renderThumb(path, recipe);
        return;
    }
    if (editor_.adjustments() == Adjustments::neutral()) {
        editor_.setAdjustments(recipe);
    } else {
        // A hand edit made since the photo opened wins: the book gets the
        // editor's recipe back, so its next commit keeps the hand edit.
        editor_.book().save(editor_.adjustments(), path);
    }
}

// ---- Edited marks and thumbnails ---------------------------------------------------

void LibraryModel::setEdited(QSet<QString> edited) {
    if (edited_ == edited) return;
    edited_ = std::move(edited);
    emit editedChanged();
}

void LibraryModel::markEdited(const QString& path, bool isEdited) {
    if (isEdited)
        edited_.insert(path);
    else
        edited_.remove(path);
    emit editedChanged();
}

void LibraryModel::bumpThumbVersion(const QString& path) {
    ++thumbVersion_[path];
    emit thumbVersionChanged();
    emit thumbVersionBumped(path);
}

void LibraryModel::setEditedThumb(const QString& path, const QImage& thumbnail) {
    if (thumbnail.isNull())
        editedThumbs_->cache.removeObject(path);
    else
        editedThumbs_->cache.setObject(path, thumbnail);
    bumpThumbVersion(path);
}

QImage LibraryModel::editedThumbnail(const QString& path) const {
    return editedThumbs_->cache.object(path).value_or(QImage());
}

void LibraryModel::photoEdited(const QString& path, const Adjustments& recipe) {
    if (recipe == Adjustments::neutral()) {
        markEdited(path, false);
        setEditedThumb(path, QImage());
        return;
    }
    markEdited(path, true);
    // The canvas picture stands in for a render, when it shows this photo
    // as edited and cropped.
    if (!isOpenInEditor(path) || editor_.showOriginal() || editor_.cropMode() || editor_.displayIsUncropped() ||
        editor_.displayImage().isNull())
        return;
    const QImage thumb = Thumbnails::shrink(editor_.displayImage());
    if (!thumb.isNull()) setEditedThumb(path, thumb);
}

void LibraryModel::renderThumb(const QString& path, const Adjustments& recipe) { renderThumb(path, recipe, nullptr); }

void LibraryModel::renderThumb(const QString& path, const Adjustments& recipe, const CancelFlagPtr& cancel) {
    QPointer<LibraryModel> self(this);
    ++editedThumbs_->renders[path];
    thumbQueue_->async([self, path, recipe, cancel, closing = closing_, thumbs = editedThumbs_,
                        pipeline = services_.pipeline, context = services_.context] {
        QImage thumb;
        if (!closing->isCancelled() && !(cancel && cancel->isCancelled()))
            thumb = renderEditedThumb(path, *pipeline, *context, recipe);
        if (!thumb.isNull()) thumbs->cache.setObject(path, thumb);
        // Told only after the store, so a cell that reloads finds the picture.
        postToMain([self, thumbs, path, stored = !thumb.isNull()] {
            auto it = thumbs->renders.find(path);
            const bool last = it == thumbs->renders.end() || --*it <= 0;
            if (last && it != thumbs->renders.end()) thumbs->renders.erase(it);
            // A cell waiting for the edited picture reloads; after the last
            // render failed or was given up it shows the file's own thumbnail.
            if (self && (stored || last)) self->bumpThumbVersion(path);
        });
    });
}

// ---- Batches -----------------------------------------------------------------------

void LibraryModel::setJob(BatchJobPtr job) {
    // Every assignment notifies: a new record of the same look is another batch.
    if (job) {
        startedJobs_.removeIf([](const std::weak_ptr<BatchJob>& weak) { return weak.expired(); });
        startedJobs_.append(job);
    }
    job_ = std::move(job);
    emit jobChanged();
}

BatchJobPtr LibraryModel::startBatch(const QString& title, const QStringList& paths,
                                     std::function<BatchItemResult(const QString& path)> work) {
    if (paths.isEmpty()) return nullptr;
    BatchJobPtr job = BatchJob::create(title, paths.size());
    QStringList names;
    for (const QString& p : paths) names << fileNameOf(p);
    runBatch(*batchQueue_, job, names, [paths, work = std::move(work)](qsizetype index) { return work(paths[index]); });
    setJob(job);
    return job;
}

BatchItemResult LibraryModel::recipeResult(const QString& path, const Adjustments& recipe, const QImage& thumbnail) {
    // Decided when the item is counted on the main thread, not now: the
    // editor may have another photo open by then. Runs on the worker: the
    // guard made on the main thread is copied, not made here.
    return BatchItemResult{true, [self = self_, path, recipe, thumbnail] {
                               if (self) self->applyBatchRecipe(path, recipe, thumbnail);
                           }};
}

void LibraryModel::applyBatchRecipe(const QString& path, const Adjustments& recipe, const QImage& thumbnail) {
    editor_.book().save(recipe, path);
    const bool isEdited = !(recipe == Adjustments::neutral());
    markEdited(path, isEdited);
    // The open photo takes the book's recipe as an undo step; an editor busy
    // opening this photo reads it from the book when it installs the photo.
    if (isOpenInEditor(path)) editor_.reloadFromBook();
    if (!isEdited)
        setEditedThumb(path, QImage());
    else if (!thumbnail.isNull())
        setEditedThumb(path, thumbnail);
}

// ---- Exports -------------------------------------------------------------------------

LibraryShown LibraryModel::shown() const { return LibraryShown{visiblePaths(), selection_, current_, folder_}; }

void LibraryModel::setExportPanels(std::shared_ptr<ExportPanels> panels) { services_.panels = std::move(panels); }

void LibraryModel::reveal(const QString& path) const {
    if (services_.panels) services_.panels->reveal(path);
}

void LibraryModel::batchExportPanel() {
    if (BatchJobPtr job = qf::batchExportPanel(shown(), editor_.exportOptions(), services_)) setJob(std::move(job));
}

void LibraryModel::batchExport(const QStringList& paths, const QString& folder, const ExportOptions& options) {
    if (BatchJobPtr job = qf::batchExport(paths, folder, options, services_)) setJob(std::move(job));
}

void LibraryModel::exportOne(const QString& path) { qf::exportOne(path, editor_.exportOptions(), services_); }

void LibraryModel::showExportFailure(const QString& sentence) {
    // Shown in the editor's status line; the grid has none, so there the
    // progress panel tells it: in the log of a batch still running, else as a
    // finished record of its own.
    if (!showGrid_ || items_.isEmpty()) return;
    if (job_ && !job_->finished()) {
        job_->appendLog(sentence);
        return;
    }
    BatchJobPtr job = BatchJob::create(qfTr("Xuất %n ảnh", nullptr, 1), 1);
    job->itemDone(&sentence);
    job->appendLog(sentence);
    job->setFinished(true);
    setJob(std::move(job));
}

void LibraryModel::exportWithRecipesPanel(const QList<ExportRecipe>& recipes) {
    if (BatchJobPtr job = qf::exportWithRecipesPanel(shown(), recipes, services_)) setJob(std::move(job));
}

void LibraryModel::exportWithRecipes(const QStringList& paths, const QList<ExportRecipe>& recipes,
                                     const QString& destination) {
    if (BatchJobPtr job = qf::exportWithRecipes(paths, recipes, destination, projectName(folder_), services_))
        setJob(std::move(job));
}

void LibraryModel::contactSheetPanel(const std::optional<QString>& logoPath) {
    if (BatchJobPtr job = qf::contactSheetPanel(shown(), marks_.ratings, logoPath, services_)) setJob(std::move(job));
}

// ---- Gallery share ---------------------------------------------------------------------

void LibraryModel::setLocalAddressLookup(std::function<std::optional<QString>()> lookup) {
    localAddress_ = std::move(lookup);
}

void LibraryModel::shareGallery() {
    const LibraryShown now = shown();
    QStringList targets = exportTargets(now);
    if (targets.isEmpty()) targets = now.visible;
    if (targets.isEmpty()) return;
    if (job_ && !job_->finished()) return;

    stopSharing();
    const std::optional<QString> host = localAddress_ ? localAddress_() : std::nullopt;
    if (!host) {
        editor_.setMessage(gallery::noNetworkMessage());
        return;
    }
    BatchJobPtr job = BatchJob::create(
        qfTr("Chuẩn bị %n ảnh để chia sẻ qua Wi-Fi", nullptr, int(targets.size())), targets.size());
    setJob(job);

    // The open photo is shared as it is on screen, edits not yet committed included.
    const EditorState editor = editorState();
    const std::optional<QString> openKey = editor.openPhoto ? std::optional(photoKey(*editor.openPhoto)) : std::nullopt;

    gallery::ShareJob work;
    for (const QString& t : targets) work.targets.push_back(fs::path(t.toStdString()));
    work.folder = gallery::newShareFolder();
    work.title = projectName(folder_);
    work.host = *host;
    work.cancel = job->cancelFlag();
    const bool staged = !work.folder.empty();  // without a folder every photo fails; nothing is written elsewhere
    work.exportPhoto = [staged, openKey, editorRecipe = editor.recipe, book = services_.book,
                        pipeline = services_.pipeline, context = services_.context](const fs::path& photo,
                                                                                    const fs::path& out) {
        if (!staged || !book || !pipeline || !context) return false;
        const QString path = QString::fromStdString(photo.string());
        const ExportSource opened = ExportServices::openPhoto(photo, *context, 1200);
        if (!opened.source) return false;
        const Adjustments recipe = openKey && photoKey(path) == *openKey
                                       ? editorRecipe
                                       : book->load(path).value_or(Adjustments::neutral());
        ExportOptions options;
        options.format = ExportFormat::jpeg;
        options.quality = gallery::shareQuality;
        options.limitSize = true;
        options.longEdge = gallery::shareLongEdge;
        Exporter::exportPhoto(*opened.source, recipe, *pipeline, *context, options, out, nullptr, QString(), nullptr);
        return true;
    };
    work.photoDone = [job](const fs::path& photo, bool ok) {
        std::optional<QString> failure;
        if (!ok) failure = QString::fromStdString(photo.filename().string());
        postToMain([job, failure] { job->itemDone(failure ? &*failure : nullptr); });
    };

    QPointer<LibraryModel> self(this);
    DispatchQueue::global().async([work = std::move(work), job, self] {
        gallery::ShareOutcome outcome = gallery::prepareShare(work);
        postToMain([self, job, outcome] {
            job->setFinished(true);
            if (!self) {
                if (outcome.share) gallery::endShare(*outcome.share);  // the tab closed meanwhile
                return;
            }
            if (outcome.state == gallery::ShareOutcome::State::noPort) {
                self->editor_.setMessage(gallery::noPortMessage());
            } else if (outcome.state == gallery::ShareOutcome::State::sharing && outcome.share) {
                self->stopSharing();  // one share per tab, even if two were prepared side by side
                self->gallery_ = outcome.share;
                emit self->galleryChanged();
                job->appendLog(outcome.logLine);
            }
        });
    });
}

void LibraryModel::stopSharing() {
    if (!gallery_) return;
    const GalleryShare ended = std::move(*gallery_);
    gallery_.reset();
    gallery::endShare(ended);
    // The progress panel that announced the share no longer says it runs.
    if (job_) {
        QStringList log = job_->log();
        if (const qsizetype at = log.lastIndexOf(gallery::sharingLine(ended)); at >= 0) {
            log[at] = gallery::stoppedLine(ended);
            job_->setLog(log);
        }
    }
    emit galleryChanged();
}

// ---- The Trash --------------------------------------------------------------------------

void LibraryModel::setTrashConfirm(std::function<bool(const TrashQuestion&)> confirm) {
    trashConfirm_ = std::move(confirm);
}

QStringList LibraryModel::rejectedFiles() const { return qf::rejectedFiles(items_, marks_); }

TrashOutcome LibraryModel::moveToTrash(const QStringList& paths, const TrashMover& mover) {
    TrashOutcome outcome = moveFilesToTrash(paths, mover ? mover : TrashMover(&moveToDesktopTrash));
    if (outcome.moved.isEmpty()) return outcome;

    const QSet<QString> moved(outcome.moved.cbegin(), outcome.moved.cend());
    const bool currentMoved = current_ && moved.contains(*current_);
    std::optional<QString> next;
    if (currentMoved) next = nextCurrentAfterTrash(visible(), *current_, moved);

    QList<LibraryItem> items = items_;
    QSet<QString> paired = pairedJPEGs_;
    QSet<QString> selection = selection_;
    QSet<QString> edited = edited_;
    CaptureTimes times = captureTimes_;
    removeTrashed(moved, items, paired, selection, edited, marks_, times);
    setItems(std::move(items), nameRanks_, std::move(paired));
    setSelection(selection);
    setEdited(std::move(edited));
    marksChanged(true, true, true);
    setCaptureTimes(std::move(times));

    if (currentMoved) {
        if (next)
            show(*next);
        else
            setCurrent(std::nullopt);  // the editor keeps the photo it has open
    }
    ratingsDone();
    return outcome;
}

void LibraryModel::trashRejectedAfterAsking() {
    const QStringList files = rejectedFiles();
    if (files.isEmpty()) return;
    qsizetype rejected = 0;
    for (const LibraryItem& item : items_)
        if (marks_.flag(item.path) == PhotoFlag::rejected) ++rejected;
    if (!trashConfirm_ || !trashConfirm_(trashQuestion(rejected, files.size() - rejected))) return;
    const TrashOutcome outcome = moveToTrash(files);
    editor_.setMessage(trashReport(outcome.moved.size(), outcome.failed));
}

}  // namespace qf
