/*
 * Holds the open photo together with its recipe, its history and the pictures shown of it. Opening
 * decodes in the background and then installs the photo with the recipe from the edit book. A
 * change passes through setAdjustments(), which asks for a render at once and starts a pause,
 * after which flushCommit() makes it an undo step and saves it. Preview and zoom each have a gate
 * that holds back a second render while one runs and asks again afterwards. Background results
 * carry the source they were made from, and are dropped when another photo has taken its place.
 */
#include "model/editor/EditorModel.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "core/Settings.h"
#include "core/TextTrim.h"
#include "engine/analysis/AutoAdjust.h"
#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/export/Exporter.h"
#include "engine/heal/Healer.h"
#include "engine/ondevice/Inpainter.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "model/EditBook.h"
#include "model/agent/AgentAssistant.h"
#include "model/editor/AIRegion.h"
#include "model/editor/Autorun.h"
#include "model/editor/CompareBefore.h"
#include "model/editor/CropTool.h"
#include "model/editor/EditorModelInternals.h"
#include "model/editor/EditorWork.h"
#include "model/editor/SnapshotList.h"
#include "model/editor/StrokeTargets.h"
#include "model/editor/ZoomMath.h"
#include "model/ondevice/ModelJobs.h"
#include "model/presets/PresetLibrary.h"
#include "recipe/RecipeLimits.h"

namespace qf {

namespace {

// Both keys are read in the constructor and written by the matching setters, which is how the
// choice reaches the next editor.
const QString sideBySideKey = QStringLiteral("compare.sideBySide");
const QString guideKey = QStringLiteral("view.guide");

}  // namespace

EditorModel::EditorModel(EditBook& book, QObject* parent)
    : QObject(parent),
      book_(book),
      pipeline_(std::make_shared<Pipeline>()),
      analyzer_(std::make_shared<PhotoAnalyzer>(context_, pipeline_)),
      renderQueue_(std::make_unique<DispatchQueue>("quillframe.render")),
      assistant_(std::make_unique<AgentAssistant>()) {
    // Restored straight into the fields, without signals, because nothing can be connected to this
    // object yet.
    Settings& settings = Settings::shared();
    compareSideBySide_ = settings.boolValue(sideBySideKey, false);
    // A missing or unknown guide name falls back to no guide.
    guide_ = fromRaw<CompositionGuide>(settings.stringValue(guideKey).toStdString()).value_or(CompositionGuide::none);

    commitTimer_.setSingleShot(true);
    commitTimer_.setTimerType(Qt::PreciseTimer);
    // Each accepted change restarts the pause, so a slider drag becomes one step: changes at 0,
    // 200 and 400 ms are committed together at 850 ms.
    commitTimer_.setInterval(450);
    connect(&commitTimer_, &QTimer::timeout, this, &EditorModel::flushCommit);
    connect(&PresetLibrary::shared(), &PresetLibrary::presetsChanged, this, &EditorModel::presetsChanged);
    // A model the photo's render uses just installed: the segmentation
    // model's open photo has its people found again, with it; the
    // inpainting model fills heal strokes from now on (fills kept from
    // before are dropped). The editor follows the program's download owner
    // itself, so this happens whoever started the download and whether or
    // not the row that started it is still on screen.
    connect(&ModelJobs::shared(), &ModelJobs::finished, this,
            [this](const QString& id, ModelJobs::Outcome outcome) {
                if (outcome != ModelJobs::Outcome::installed) return;
                if (id == ModelJobs::kSegmenter) {
                    if (source_) source_->resetSubjectDetections();
                } else if (id == ModelJobs::kInpainter) {
                    Inpainter::shared().clearCache();
                } else {
                    // Other models have no part in this render, so their arrival costs none.
                    return;
                }
                requestRender();
            });
}

EditorModel::~EditorModel() {
    // Taken down by hand, the assistant before the render queue, while the remaining members still
    // exist, rather than in the order their declaration would give.
    assistant_.reset();
    renderQueue_.reset();
}

QString EditorModel::photoPath() const { return sourcePath_; }

// ---- Opening a photo --------------------------------------------------------

void EditorModel::open(const QString& photoPath) {
    // Must run while source_ and sourcePath_ still name the photo being left, since the save goes
    // to that path.
    flushCommit();
    // Fills of the previous photo are of no use to this one.
    Inpainter::shared().clearCache();
    // A count and not a flag, because opens can overlap: two quick ones raise it to 2, and the
    // loading state ends when the second answer brings it back to 0. Failed opens count down too.
    ++opensInFlight_;
    setIsLoading(true);
    setMessage(QString());
    const imaging::Context context = context_;
    background<std::shared_ptr<ImageSource>>(
        [photoPath, context]() -> std::shared_ptr<ImageSource> {
            try {
                return openEditorSource(photoPath, context);
            } catch (...) {
                return nullptr;
            }
        },
        [photoPath](EditorModel& m, std::shared_ptr<ImageSource>&& source) {
            // Gone before the views hear the loading end: the previous photo's figures never show for this one.
            if (source) m.change(m.histogram_, std::optional<Histogram>(), &EditorModel::histogramChanged);
            m.setIsLoading(--m.opensInFlight_ > 0);
            if (!source) {
                // The previous photo stays installed and editable after a failed open, and its
                // histogram was not cleared either.
                m.setMessage(fill(qfTr("Không mở được ảnh “%@”. Có thể định dạng này chưa được hỗ trợ."),
                                  {quotedName(QFileInfo(photoPath).fileName())}));
                return;
            }
            m.install(std::move(source), photoPath);
        });
}

void EditorModel::install(std::shared_ptr<ImageSource> source, const QString& photoPath) {
    // The previous photo stays editable while the new one decodes: a change
    // made meanwhile is still that photo's and is committed to it now.
    flushCommit();

    // The setters below would each start a render and a commit. The first flag holds back both
    // render requests; the second makes setAdjustments() skip the limits, the render and the
    // commit timer.
    installing_ = true;
    loadingEdits_ = true;
    // Replaced before the first signal, so that listeners already find the new photo and late
    // results of the old one fail their comparison with source_.
    source_ = std::move(source);
    sourcePath_ = photoPath;
    setRefusal(QString());  // the previous photo's
    // The previous photo's figures are none of this one's: none until its first render lands.
    change(histogram_, std::optional<Histogram>(), &EditorModel::histogramChanged);
    emit sourceChanged();
    // A photo without a stored recipe starts from the neutral one.
    setAdjustments(book_.load(sourcePath_).value_or(Adjustments::neutral()));
    commitTimer_.stop();
    // Until here the stacks are the previous photo's. The loaded recipe becomes the committed one,
    // which flushCommit() later compares with the book.
    history_.reset(adjustments_);
    strokeRedo_.clear();
    historyMoved();

    setShowOriginal(false);
    setWhitePickerActive(false);
    setCropMode(false);
    setStraightenLineMode(false);
    setSelectedLayer(QUuid());
    setPickingClothes(false);
    setPickingClothesColor(QUuid());
    // The armed area brush and the area shown belong to the tab, not the photo.
    change(portraitOverlay_, QImage(), &EditorModel::portraitOverlayChanged);
    setShowClipping(false);
    setShowFaces(false);
    setCompareMode(false);
    setZoomed(false);
    setZoomImage(QImage());
    change(fullOutputSize_, std::optional<QSizeF>(), &EditorModel::fullOutputSizeChanged);
    change(originalImage_, QImage(), &EditorModel::originalImageChanged);
    // Without the key the next compare has to render its own before picture, even when the recipe
    // happens to equal the previous photo's.
    originalKey_.reset();
    cancelAI();
    setAIState(AIState::idle());
    assistant_->reset();
    setLastAIRecipe(std::nullopt);
    setReport(std::nullopt, std::nullopt, {});
    // Both flags are still up here, so a recipe change made by a listener starts neither a render
    // nor the commit timer of its own.
    emit photoOpened();
    // Lowered before requestRender() below, which returns at once while installing_ is set.
    loadingEdits_ = false;
    installing_ = false;

    // Takes the previous photo off the canvas before the first render lands. The framing flag is
    // passed back unchanged, so it sends no signal.
    setDisplay(QImage(), displayIsUncropped_);
    // Until a new bitmap arrives, addHeal() has no picture to measure and keeps the stroke's own
    // source.
    displayBitmap_.reset();
    requestRender();
    // The list is emptied before the calls run, so a load that queues another one does not disturb
    // this loop.
    for (auto& load : std::exchange(chipLoads_, {})) load();
    runAutorun();
    analyze();
}

void EditorModel::runAutorun() {
    // Read again at each install, so the requested action repeats for every photo opened; other
    // kinds do nothing.
    const Autorun::Action action = Autorun::fromEnvironment();
    if (action.kind == Autorun::Action::ai)
        analyzeWithAI();
    else if (action.kind == Autorun::Action::autoAdjust)
        autoAdjust();
    else if (action.kind == Autorun::Action::crop)
        setCropMode(true);
    else if (action.kind == Autorun::Action::zoom)
        toggleZoom(action.point);
}

void EditorModel::setIsLoading(bool on) {
    if (!change(isLoading_, on, &EditorModel::isLoadingChanged)) return;
}

// ---- Recipe, commit, undo and redo -----------------------------------------

bool EditorModel::setAdjustments(const Adjustments& recipe) {
    // An equal recipe counts as accepted, though nothing is announced or rendered. Callers take
    // false to mean a refusal and then skip their follow-up work.
    if (recipe == adjustments_) return true;
    // Past a limit the whole recipe would be refused and the photo shown as
    // if unedited: one more layer would seem to throw every edit away.
    if (!loadingEdits_) {
        // The same on every photo: what the panels make is never refused
        // because the photo is large.
        if (const std::optional<QString> why = RecipeLimits::excess(recipe);
            why && !RecipeLimits::excess(adjustments_)) {
            setMessage(qfTr("Thay đổi này không được thực hiện. ") + *why);
            emit adjustmentsChanged();  // controls that moved ahead show the kept recipe again
            return false;
        }
    }
    adjustments_ = recipe;
    emit adjustmentsChanged();
    updateCanUndo();
    // While edits are loading, rendering, history and saving are left to the caller.
    if (loadingEdits_) return true;
    requestRender();
    commitTimer_.start();
    return true;
}

bool EditorModel::canUndo() const {
    // A change still waiting for its pause counts as well, since undoRedo() commits it before
    // stepping back.
    return !history_.undoStack().isEmpty() || !(adjustments_ == history_.committed());
}

void EditorModel::updateCanUndo() {
    const bool now = canUndo();
    // The answer depends on the stacks, the committed recipe and the current one, so it is
    // compared with the value last announced instead of being signalled from each of them.
    if (now == lastCanUndo_) return;
    lastCanUndo_ = now;
    emit canUndoChanged();
}

void EditorModel::historyMoved() {
    emit historyChanged();
    updateCanUndo();
}

void EditorModel::saveToBook(const Adjustments& recipe) {
    // Writes under the current sourcePath_, which is why install() commits before it changes the
    // path.
    book_.save(recipe, sourcePath_);
    if (onSaved_) onSaved_(sourcePath_, recipe);
}

void EditorModel::flushCommit() {
    commitTimer_.stop();
    if (source_) {
        // The book is read back before anything is written. A recipe there that differs from the
        // committed one was stored by someone else, and saving now would overwrite it, so it is
        // adopted instead.
        const Adjustments stored = book_.load(sourcePath_).value_or(Adjustments::neutral());
        if (!(stored == history_.committed())) {
            adoptStored(stored);
            return;
        }
    }
    // With nothing changed since the last commit, neither the history nor the book is touched.
    if (!history_.commit(adjustments_)) return;
    historyMoved();
    if (source_) saveToBook(adjustments_);
}

void EditorModel::reloadFromBook() {
    if (!source_) return;
    const Adjustments stored = book_.load(sourcePath_).value_or(Adjustments::neutral());
    // Compared with the committed recipe and not with the one on screen, so an edit still waiting
    // is not taken for a change in the book.
    if (!(stored == history_.committed())) adoptStored(stored);
}

void EditorModel::adoptStored(const Adjustments& stored) {
    commitTimer_.stop();
    // A change still waiting for its pause becomes a step of its own, kept in
    // memory only, so undo brings it back; the book's recipe becomes current.
    history_.commit(adjustments_);
    // With A committed, B waiting and C in the book, the undo stack gains A and then B, and C
    // becomes committed: the first undo shows B, the next A. With nothing waiting, the first
    // commit does nothing and only A is added.
    history_.commit(stored);
    strokeRedo_.clear();
    // Comes after the commits, because the first of them still has to read the waiting change from
    // adjustments_.
    setRecipeQuietly(stored);
    historyMoved();
    requestRender();
}

void EditorModel::setRecipeQuietly(const Adjustments& recipe) {
    const bool was = loadingEdits_;
    // Makes setAdjustments() announce the recipe without limits, render or commit timer; callers
    // ask for the render themselves. The earlier value is put back afterwards, so a call made
    // during loading does not end it.
    loadingEdits_ = true;
    setAdjustments(recipe);
    loadingEdits_ = was;
}

void EditorModel::restore(const Adjustments& recipe) {
    setRecipeQuietly(recipe);
    // No step is added, since undo(), redo() or jump() has already moved the stacks. Without the
    // mark the next flushCommit() would find the book different from the committed recipe and
    // adopt it as a foreign change.
    history_.markCommitted(recipe);
    historyMoved();
    requestRender();
    if (source_) saveToBook(recipe);
}

void EditorModel::undoRedo(bool isUndo) {
    // A waiting change becomes a step first, so undo takes back just that change. The same commit
    // empties the redo stack, and a redo right after an edit therefore does nothing.
    flushCommit();
    // These strokes were taken from a recipe that is about to be replaced, so they can't be put
    // back onto the next one.
    strokeRedo_.clear();
    std::optional<Adjustments> recipe = isUndo ? history_.undo(adjustments_) : history_.redo(adjustments_);
    if (recipe) restore(*recipe);
}

void EditorModel::undo() { undoRedo(true); }
void EditorModel::redo() { undoRedo(false); }

void EditorModel::setUndoStack(QList<Adjustments> stack) {
    history_.setUndoStack(std::move(stack));
    historyMoved();
}

void EditorModel::setRedoStack(QList<Adjustments> stack) {
    history_.setRedoStack(std::move(stack));
    historyMoved();
}

// ---- Snapshots and history --------------------------------------------------

QList<EditSnapshot> EditorModel::snapshots() const {
    return source_ ? book_.snapshots(sourcePath_) : QList<EditSnapshot>();
}

void EditorModel::setSnapshotList(const QList<EditSnapshot>& list) {
    book_.setSnapshots(list, sourcePath_);
    // The list lives in the book and is read afresh by snapshots(), so the views watch this number
    // to know when to read again.
    ++snapshotTick_;
    emit snapshotTickChanged();
}

void EditorModel::addSnapshot(const QString& name, const std::optional<Adjustments>& recipe) {
    if (!source_) return;
    // The commit may adopt a newer recipe from the book, so adjustments_ is read after it.
    flushCommit();
    setSnapshotList(SnapshotList::added(snapshots(), name, recipe.value_or(adjustments_)));
}

void EditorModel::duplicateSnapshot(const EditSnapshot& snapshot) {
    if (!source_) return;
    setSnapshotList(SnapshotList::duplicated(snapshots(), snapshot));
}

void EditorModel::renameSnapshot(const EditSnapshot& snapshot, const QString& name) {
    if (!source_) return;
    bool applies = false;
    QList<EditSnapshot> list = SnapshotList::renamed(snapshots(), snapshot.id, name, &applies);
    // When the name is not to be applied, the book is not written and the views are not told to
    // reload.
    if (applies) setSnapshotList(list);
}

void EditorModel::updateSnapshot(const EditSnapshot& snapshot) {
    if (!source_) return;
    flushCommit();
    setSnapshotList(SnapshotList::overwritten(snapshots(), snapshot.id, adjustments_));
}

void EditorModel::deleteSnapshot(const EditSnapshot& snapshot) {
    if (!source_) return;
    // Ends the comparison first, as its before side shows the snapshot about to go.
    if (compareSnapshot_ && compareSnapshot_->id == snapshot.id) compareWithSnapshot(std::nullopt);
    setSnapshotList(SnapshotList::removed(snapshots(), snapshot.id));
}

void EditorModel::jumpHistory(int index) {
    flushCommit();
    std::optional<Adjustments> recipe = history_.jump(index, adjustments_);
    // A row outside the list, or the current one, leaves the recipe and the strokes waiting for
    // redo as they are.
    if (!recipe) return;
    strokeRedo_.clear();
    restore(*recipe);
}

// ---- Preview render loop ----------------------------------------------------

void EditorModel::requestRender() {
    if (!source_ || installing_) return;
    // Zoom has a gate of its own, so it is asked before a busy preview can end this call.
    if (zoomed_) requestZoomRender();
    // A refused request is not lost: publishPreview() asks again when the running render is back,
    // with the state of that moment. Ten slider moves during one render cost one more render, not
    // ten.
    if (!previewGate_.tryStart()) return;
    ++previewRenders_;

    // The request is filled with copies here on the main thread, so the worker does not read the
    // model while the user goes on editing.
    PreviewRequest q;
    q.source = source_;
    q.pipeline = pipeline_;
    q.context = context_;
    q.recipe = showOriginal_ ? Adjustments::neutral() : adjustments_;
    // The crop tool works on the whole photo, and in that view the before picture and the layer
    // overlay below are left out.
    q.uncropped = cropMode_ && !showOriginal_;
    if (compareMode_ && !q.uncropped) {
        Adjustments before = beforeAdjustments();
        // The kept before picture is used again while its recipe still matches, so moving a slider
        // need not render both sides. An empty q.before leaves originalImage_ untouched on return.
        if (!(originalKey_ && *originalKey_ == before && !originalImage_.isNull())) q.before = std::move(before);
    }
    q.clipping = showClipping_;
    q.personOverlay = showPersonMask_ && !showOriginal_;
    if (portraitShow_ && !showOriginal_) q.portraitArea = portraitShow_;
    if (showLayerMask_ && !showOriginal_ && !q.uncropped && !selectedLayer_.isNull())
        if (const MaskLayer* layer = StrokeTargets::layer(adjustments_, selectedLayer_)) q.layer = *layer;
    q.fit = displayFit_;

    std::shared_ptr<ImageSource> rendered = source_;
    background<PreviewResult>([q = std::move(q)] { return renderPreview(q); },
                              [rendered](EditorModel& m, PreviewResult&& r) { m.publishPreview(rendered, std::move(r)); });
}

void EditorModel::publishPreview(const std::shared_ptr<ImageSource>& rendered, PreviewResult&& r) {
    // The gate is closed before the photo is compared. If a result for an earlier photo skipped
    // this, the gate would stay taken and hold back later previews.
    const bool again = previewGate_.finish();
    if (source_ && source_ == rendered) {
        // Ready before any picture is announced: the canvas repaints from them.
        prescaled_ = std::move(r.prescaled);
        change(layerOverlay_, r.layerOverlay, &EditorModel::layerOverlayChanged);
        setDisplay(r.image, r.uncropped);
        // Kept in step with the picture shown, because addHeal() chooses clone sources from it.
        displayBitmap_ = std::move(r.bitmap);
        // Set when the before side was part of this render; otherwise the earlier picture and its
        // key stay valid.
        if (r.beforeRecipe) {
            change(originalImage_, r.before, &EditorModel::originalImageChanged);
            originalKey_ = std::move(r.beforeRecipe);
        }
        change(clipOverlay_, r.clipOverlay, &EditorModel::clipOverlayChanged);
        change(maskOverlay_, r.personOverlay, &EditorModel::maskOverlayChanged);
        change(portraitOverlay_, r.portraitOverlay, &EditorModel::portraitOverlayChanged);
        change(histogram_, r.histogram, &EditorModel::histogramChanged);
        // The message stays while the recipe is past the limits, and goes
        // once an undo or a removal brings it back within them.
        setRefusal(r.refused.value_or(QString()));
    }
    // Asked even when the result was dropped: the first request of a newly installed photo may
    // have been refused while this render was still running.
    if (again) requestRender();
}

void EditorModel::setDisplayFit(const DisplayFit& fit) {
    if (displayFit_ == fit) return;
    displayFit_ = fit;
    // With no picture there is nothing to redraw at the new size; later requests read displayFit_
    // themselves.
    if (!displayImage_.isNull()) requestRender();
}

QImage EditorModel::prescaled(const QImage& picture) const {
    for (const auto& [key, scaled] : prescaled_)
        if (key == picture.cacheKey()) return scaled;
    return {};
}

void EditorModel::setDisplay(const QImage& image, bool uncropped) {
    // The scaled copies belong to the picture and go with it.
    if (image.isNull()) prescaled_.clear();
    change(displayImage_, image, &EditorModel::displayImageChanged);
    change(displayIsUncropped_, uncropped, &EditorModel::displayIsUncroppedChanged);
}

void EditorModel::setShowOriginal(bool on) {
    // change() tells whether the value really moved, so setting it again costs no render. The
    // setters below use it in the same way.
    if (!change(showOriginal_, on, &EditorModel::showOriginalChanged)) return;
    requestRender();
}

void EditorModel::setShowClipping(bool on) {
    if (!change(showClipping_, on, &EditorModel::showClippingChanged)) return;
    requestRender();
}

// Asks for no render, since the preview request has no entry for faces.
void EditorModel::setShowFaces(bool on) { change(showFaces_, on, &EditorModel::showFacesChanged); }

void EditorModel::setShowPersonMask(bool on) {
    if (!change(showPersonMask_, on, &EditorModel::showPersonMaskChanged)) return;
    requestRender();
}

void EditorModel::setShowLayerMask(bool on) {
    if (!change(showLayerMask_, on, &EditorModel::showLayerMaskChanged)) return;
    requestRender();
}

// ---- Status line and view settings ------------------------------------------

void EditorModel::setMessage(const QString& text) {
    // The visible line comes from message_ and refusal_ together, so the result is compared before
    // and after; a change that stays hidden sends no signal.
    const QString shown = message();
    message_ = text;
    if (message() != shown) emit messageChanged();
}

void EditorModel::setRefusal(const QString& text) {
    // Each published preview reports its refusal again. An unchanged one must stop here, or it
    // would wipe a message set in the meantime.
    if (refusal_ == text) return;
    const QString shown = message();
    refusal_ = text;
    // A new refusal shows at once, over a passing text.
    if (!text.isEmpty()) message_.clear();
    if (message() != shown) emit messageChanged();
}

void EditorModel::setGuide(CompositionGuide guide) {
    // Stored as the raw text that the constructor reads back with fromRaw(), even when the guide
    // is unchanged.
    Settings::shared().setString(guideKey, QString::fromUtf8(rawValue(guide).data(), rawValue(guide).size()));
    if (!change(guide_, guide, &EditorModel::guideChanged)) return;
}

void EditorModel::setMetaTick(int tick) {
    if (!change(metaTick_, tick, &EditorModel::metaTickChanged)) return;
}

void EditorModel::setExportOptions(const ExportOptions& options) {
    if (!change(exportOptions_, options, &EditorModel::exportOptionsChanged)) return;
}

// ---- Zoom view --------------------------------------------------------------

double EditorModel::fitLevel() const {
    // The size from the last zoom render comes first, then the source's full size. With no photo,
    // 6000 × 4000 still lets a level be worked out.
    QSizeF output(6000, 4000);
    if (fullOutputSize_)
        output = *fullOutputSize_;
    else if (source_)
        output = QSizeF(source_->fullSize().width, source_->fullSize().height);
    return ZoomMath::fitLevel(output, canvasPixels_, zoomsTogether());
}

QString EditorModel::zoomText() const { return ZoomMath::label(zoomed_, zoomLevel_); }

void EditorModel::setZoomed(bool on) {
    if (!change(zoomed_, on, &EditorModel::zoomedChanged)) return;
    // Leaving the 100 % view stops its render: nobody waits on it now.
    if (!on && zoomStop_) {
        zoomStop_->cancel();
        // Forgetting the flag also makes progress already posted by that render fail its check in
        // watchInto(), so the bar does not come back.
        zoomStop_.reset();
        change(zoomProgress_, std::optional<double>(), &EditorModel::zoomProgressChanged);
    }
}

// Builds the watch given to a long render. The member pointers name the progress field, the slot
// of the current stop flag and the signal, which lets zoom and export share this code.
imaging::RenderWatch EditorModel::watchInto(const CancelFlagPtr& stop, std::optional<double> EditorModel::*field,
                                            CancelFlagPtr EditorModel::*current, void (EditorModel::*changed)()) {
    // The posted call can run after the editor is gone; the guarded pointer is then null and the
    // call does nothing.
    QPointer<EditorModel> self(this);
    auto shown = std::make_shared<std::atomic<int>>(-1);  // percent last posted
    imaging::RenderWatch watch;
    watch.cancel = stop;
    watch.progress = [self, stop, shown, field, current, changed](double done) {
        const int percent = std::clamp(int(done * 100), 0, 100);
        // One post per whole percent: 0.421 and 0.428 both give 42, so the second is skipped. The
        // start value of -1 lets 0 % through.
        if (shown->exchange(percent) == percent) return;
        postToMain([self, stop, field, current, changed, done] {
            // The flag's identity marks the run. Progress from an earlier render no longer matches
            // the current slot, and a stopped one is ignored even when it does.
            if (!self || (*self).*current != stop || stop->isCancelled()) return;
            self->change((*self).*field, std::optional<double>(std::clamp(done, 0.0, 1.0)), changed);
        });
    };
    return watch;
}

void EditorModel::setZoomImage(const QImage& image) {
    if (!change(zoomImage_, image, &EditorModel::zoomImageChanged)) return;
}

void EditorModel::setZoom(std::optional<double> level, std::optional<QPointF> point) {
    // No level, or one that hardly exceeds the fitted view, means going back to fit. This is
    // tested before the refusals below, so leaving the zoom works in every mode.
    if (!level || *level <= fitLevel() * ZoomMath::fitTolerance) {
        setZoomed(false);
        setZoomImage(QImage());
        return;
    }
    // The crop tool and split compare do not zoom; the view stays as it was.
    if (!source_ || cropMode_ || (compareMode_ && !zoomsTogether())) return;
    // A given point wins. Without one the view keeps its centre while zoomed, and starts in the
    // middle when it was not.
    QPointF centre = zoomCenter_;
    if (point)
        centre = ZoomMath::clampedCentre(*point);
    else if (!zoomed_)
        centre = {0.5, 0.5};
    change(zoomCenter_, centre, &EditorModel::zoomCenterChanged);
    change(zoomLevel_, std::clamp(*level, ZoomMath::minLevel, ZoomMath::maxLevel), &EditorModel::zoomLevelChanged);
    // Has to come before the request, which returns at once while zoomed_ is false; centre and
    // level are already in place for it.
    setZoomed(true);
    requestZoomRender();
}

void EditorModel::toggleZoom(std::optional<QPointF> point) {
    if (zoomed_) {
        setZoomed(false);
        setZoomImage(QImage());
        return;
    }
    setZoom(1.0, point);
}

void EditorModel::zoomStep(int direction) {
    const double fit = fitLevel();
    // Steps from the level the user sees, which is the fitted one when the view is not zoomed.
    setZoom(ZoomMath::step(zoomed_ ? zoomLevel_ : fit, direction, fit));
}

void EditorModel::zoomTo(double level, QPointF keeping) {
    const double current = zoomed_ ? zoomLevel_ : fitLevel();
    const QPointF centre = zoomed_ ? zoomCenter_ : QPointF(0.5, 0.5);
    // The new centre is worked out from the level and centre on screen, before setZoom() replaces
    // them.
    setZoom(level, ZoomMath::anchoredCentre(current, centre, level, keeping));
}

void EditorModel::panZoom(QSizeF delta) {
    // The size is known once a zoom render has returned; until then a drag can't be turned into a
    // part of the photo and is ignored.
    if (!fullOutputSize_) return;
    change(zoomCenter_, ZoomMath::pannedCentre(zoomCenter_, delta, zoomLevel_, *fullOutputSize_),
           &EditorModel::zoomCenterChanged);
    requestZoomRender();
}

void EditorModel::requestZoomRender() {
    if (!source_ || !zoomed_ || installing_) return;
    // While a zoom render runs, further pans and edits are left to publishZoom(), whose new
    // request reads the latest level and centre.
    if (!zoomGate_.tryStart()) return;
    // A new flag for each render, since its identity is what watchInto() and the result below use
    // to recognise their own run.
    zoomStop_ = std::make_shared<CancelFlag>();
    change(zoomProgress_, std::optional<double>(0.0), &EditorModel::zoomProgressChanged);
    ZoomRequest q;
    q.watch = watchInto(zoomStop_, &EditorModel::zoomProgress_, &EditorModel::zoomStop_,
                        &EditorModel::zoomProgressChanged);
    q.source = source_;
    q.pipeline = pipeline_;
    q.context = context_;
    q.recipe = showOriginal_ ? Adjustments::neutral() : adjustments_;
    // The before side is rendered at this level only when both pictures zoom together.
    if (zoomsTogether() && !showOriginal_) q.before = beforeAdjustments();
    q.level = zoomLevel_;
    q.view = zoomViewPixels_;
    q.centre = zoomCenter_;
    std::shared_ptr<ImageSource> rendered = source_;
    background<ZoomResult>([q = std::move(q)] { return renderZoom(q); },
                           [rendered, stop = zoomStop_](EditorModel& m, ZoomResult&& r) {
                               // Cleared only if this run still holds the slot; setZoomed(false)
                               // may already have emptied it and hidden the progress.
                               if (m.zoomStop_ == stop) {
                                   m.zoomStop_.reset();
                                   m.change(m.zoomProgress_, std::optional<double>(),
                                            &EditorModel::zoomProgressChanged);
                               }
                               m.publishZoom(rendered, std::move(r));
                           });
}

void EditorModel::publishZoom(const std::shared_ptr<ImageSource>& rendered, ZoomResult&& r) {
    // Asked before finish() closes the round. A waiting request can mean that the centre has moved
    // since this render began.
    const bool panned = zoomGate_.pending();
    const bool again = zoomGate_.finish();
    // A stopped render shows nothing new: the view keeps what it had.
    if (source_ && source_ == rendered && zoomed_ && !r.stopped) {
        setZoomImage(r.image);
        change(zoomBeforeImage_, r.before, &EditorModel::zoomBeforeImageChanged);
        change(zoomImageCenter_, r.centre, &EditorModel::zoomImageCenterChanged);
        // From here on panZoom() can work, and fitLevel() uses the rendered size.
        change(fullOutputSize_, r.outputSize, &EditorModel::fullOutputSizeChanged);
        // A pan that arrived meanwhile is not undone.
        if (!panned) change(zoomCenter_, r.centre, &EditorModel::zoomCenterChanged);
    }
    // Also needed after a stopped render: leaving the zoom and returning while it was winding down
    // had its request refused by the gate.
    if (again) requestZoomRender();
}

// ---- Compare ------------------------------------------------------------------

void EditorModel::setCompareMode(bool on) {
    if (!change(compareMode_, on, &EditorModel::compareModeChanged)) return;
    if (on && !compareSideBySide_) setZoomed(false);  // split compare does not zoom
    if (!on) {
        change(zoomBeforeImage_, QImage(), &EditorModel::zoomBeforeImageChanged);
        // The snapshot goes with the mode, so the next plain compare does not start against it.
        change(compareSnapshot_, std::optional<EditSnapshot>(), &EditorModel::compareSnapshotChanged);
    }
    // Also renders the zoom window while zoomed.
    requestRender();
}

void EditorModel::setCompareSideBySide(bool sideBySide) {
    Settings::shared().setBool(sideBySideKey, sideBySide);
    change(compareSideBySide_, sideBySide, &EditorModel::compareSideBySideChanged);
    // Changing to the split layout ends a zoom made side by side, because split compare has none.
    if (compareMode_ && !sideBySide) {
        setZoomed(false);
        setZoomImage(QImage());
    }
    if (compareMode_ && zoomed_) requestZoomRender();
}

void EditorModel::setCompareSplit(double split) {
    if (!change(compareSplit_, split, &EditorModel::compareSplitChanged)) return;
}

void EditorModel::compare(bool sideBySide) {
    // Asking for the layout already shown ends the comparison; asking for the other one switches
    // without leaving it.
    if (compareMode_ && compareSideBySide_ == sideBySide) {
        setCompareMode(false);
        return;
    }
    // The layout is set first, as setCompareMode() ends the zoom when it finds the split layout.
    setCompareSideBySide(sideBySide);
    setCompareMode(true);
}

void EditorModel::compareWithSnapshot(const std::optional<EditSnapshot>& snapshot) {
    flushCommit();
    // Stored before the mode changes, because the render started from there reads it through
    // beforeAdjustments().
    change(compareSnapshot_, snapshot, &EditorModel::compareSnapshotChanged);
    if (!snapshot) {
        setCompareMode(false);
        return;
    }
    setCompareSideBySide(true);
    // When compare is already on, setCompareMode(true) would return without a render, and the new
    // snapshot would not be shown.
    if (compareMode_)
        requestRender();
    else
        setCompareMode(true);
}

Adjustments EditorModel::beforeAdjustments() const { return CompareBefore::recipe(adjustments_, compareSnapshot_); }

QString EditorModel::compareBeforeTitle() const { return CompareBefore::title(compareSnapshot_); }

// ---- White balance ------------------------------------------------------------

void EditorModel::setWhitePickerActive(bool on) {
    if (!change(whitePickerActive_, on, &EditorModel::whitePickerActiveChanged)) return;
}

void EditorModel::pickWhite(QPointF point) {
    if (!source_) return;
    // One click uses the picker up, even when the measurement then finds nothing.
    setWhitePickerActive(false);
    const std::shared_ptr<ImageSource> measured = source_;
    const Adjustments recipe = adjustments_;
    // On the crop tool the picture shown is uncropped, so the point refers to the whole photo and
    // the measurement must leave the crop out too.
    const bool cropping = !cropMode_;
    const imaging::Context context = context_;
    background<std::optional<WhitePick>>(
        [=] { return measureWhite(measured, recipe, point, cropping, context); },
        [measured](EditorModel& m, std::optional<WhitePick>&& pick) {
            // The measurement belongs to the photo it was made on.
            if (!pick || m.source_ != measured) return;
            // Starts from the recipe of this moment and not from the measured copy, so edits made
            // while measuring are kept.
            Adjustments a = m.adjustments_;
            // The pick says which pair of values it belongs to; the other pair is left as it is.
            if (pick->raw) {
                a.rawTemperature = CropTool::roundTo(pick->temperature, 50);
                a.rawTint = std::round(pick->tint);
            } else {
                a.temperature = std::round(pick->temperature);
                a.tint = std::round(pick->tint);
            }
            m.setAdjustments(a);
        });
}

void EditorModel::autoWhiteBalance() {
    // The correction below goes to the ordinary sliders, so RAW photos are left out.
    if (!source_ || source_->isRAW()) return;
    const std::shared_ptr<ImageSource> measured = source_;
    const Adjustments recipe = adjustments_;
    const imaging::Context context = context_;
    background<std::optional<WhitePick>>(
        [=] { return measureAverageWhite(measured, recipe, context); },
        [measured](EditorModel& m, std::optional<WhitePick>&& pick) {
            if (!pick || m.source_ != measured) return;
            Adjustments a = m.adjustments_;
            // Four fifths of the measured correction is applied: 25 becomes 20 and -10 becomes -8.
            a.temperature = std::round(0.8 * pick->temperature);
            a.tint = std::round(0.8 * pick->tint);
            m.setAdjustments(a);
        });
}

void EditorModel::autoAdjust() {
    if (!source_ || isAutoRunning_) return;
    change(isAutoRunning_, true, &EditorModel::isAutoRunningChanged);
    const std::shared_ptr<ImageSource> measured = source_;
    const std::shared_ptr<PhotoAnalyzer> analyzer = analyzer_;
    background<std::optional<PhotoAnalysis>>(
        [measured, analyzer] { return analyzer->analysis(*measured, false); },
        [measured](EditorModel& m, std::optional<PhotoAnalysis>&& analysis) {
            // Lowered before the photo is compared, or a result dropped for a changed photo would
            // leave automatic adjustment blocked.
            m.change(m.isAutoRunning_, false, &EditorModel::isAutoRunningChanged);
            if (!analysis || m.source_ != measured) return;
            // Built on the current recipe, so what was edited during the analysis is taken into
            // account.
            m.setAdjustments(AutoAdjust::autoResult(m.adjustments_, *analysis, AutoAdjust::Photo::of(*measured)));
            m.setMessage(qfTr("Đã chỉnh tự động. Bấm Ctrl+Z nếu muốn quay lại."));
        });
}

// ---- Crop, rotation and straightening ------------------------------------------

void EditorModel::setCropMode(bool on) {
    if (!change(cropMode_, on, &EditorModel::cropModeChanged)) return;
    setWhitePickerActive(false);
    // setZoom() refuses while cropping, so a zoom already open has to end here.
    if (on) setZoomed(false);
    requestRender();
}

void EditorModel::setStraightenLineMode(bool on) {
    if (!change(straightenLineMode_, on, &EditorModel::straightenLineModeChanged)) return;
}

// Like the two below, takes a new recipe from CropTool through setAdjustments(), which brings the
// limits, the render and the undo step with it.
void EditorModel::rotateQuarter(bool clockwise) { setAdjustments(CropTool::rotatedQuarter(adjustments_, clockwise)); }

void EditorModel::flipHorizontal() { setAdjustments(CropTool::flipped(adjustments_)); }

void EditorModel::setCropAspect(CropAspect aspect) { setAdjustments(CropTool::withAspect(adjustments_, aspect)); }

void EditorModel::straighten(QPointF start, QPointF end, QSizeF displaySize) {
    // The line tool is put away even when the line drawn gives no usable angle and the rotation
    // stays.
    setStraightenLineMode(false);
    const std::optional<double> rotation =
        CropTool::straightenedRotation(adjustments_.rotation, start, end, displaySize);
    if (!rotation) return;
    Adjustments a = adjustments_;
    a.rotation = *rotation;
    setAdjustments(a);
}

void EditorModel::autoStraighten() {
    if (!source_) return;
    Adjustments level = adjustments_;
    // Measured without the present rotation and crop, so the angle found is the full one and
    // replaces the old value: with 2° set and 3° needed, it writes 3 and not 5.
    level.rotation = 0;
    level.crop.reset();
    const std::shared_ptr<ImageSource> measured = source_;
    const imaging::Context context = context_;
    background<LevelMeasure>(
        [=] { return measureLevel(measured, level, context); },
        [measured](EditorModel& m, LevelMeasure&& r) {
            // A measurement that could not be made ends silently; one that was made but found too
            // few lines gets the message below.
            if (m.source_ != measured || !r.measured) return;
            if (!r.angle) {
                m.setMessage(qfTr("Không tìm thấy đủ đường thẳng để nắn. Hãy dùng thước nắn hoặc thanh trượt."));
                return;
            }
            Adjustments a = m.adjustments_;
            a.rotation = *r.angle;
            // Applied before zero is looked at, so a photo found level also loses a rotation set
            // earlier.
            m.setAdjustments(a);
            if (*r.angle == 0) {
                m.setMessage(qfTr("Ảnh đã thẳng."));
            } else {
                // A point and an explicit sign whatever the interface language.
                const QString angle = (*r.angle > 0 ? QStringLiteral("+") : QString()) +
                                      QString::fromStdString(formatFixed(*r.angle, 1));
                m.setMessage(fill(qfTr("Đã nắn %+.1f°. Bấm ⌘Z nếu muốn quay lại."), {angle}));
            }
        });
}

// ---- Brushes, heal mode and layers -----------------------------------------------

QUuid EditorModel::healKey() { return StrokeTargets::healKey(); }

void EditorModel::setStrokeTick(int tick) {
    if (!change(strokeTick_, tick, &EditorModel::strokeTickChanged)) return;
}

void EditorModel::addHeal(const BrushStroke& stroke) {
    // Takes the model as an argument instead of capturing it, because it also runs later, from the
    // background result.
    auto append = [](EditorModel& m, const BrushStroke& healed) {
        Adjustments a = m.adjustments_;
        a.heals.append(healed);
        if (!m.setAdjustments(a)) return;
        // A new stroke ends the redo of strokes taken back before it. A refused one returns above
        // and leaves them.
        m.strokeRedo_[healKey()].clear();
        // Committed at once, so strokes painted in quick succession remain separate undo steps.
        m.flushCommit();
    };
    // On the crop tool's whole-photo view the stroke keeps its own source.
    if (!displayBitmap_ || displayImage_.isNull() || displayIsUncropped_) {
        append(*this, stroke);
        return;
    }
    // On the final framing the clone source is chosen from the picture shown:
    // tens of milliseconds on a full display, so on the render queue; the
    // stroke lands only if its photo is still open.
    const std::shared_ptr<const imaging::Bitmap> shown = displayBitmap_;
    const std::shared_ptr<ImageSource> photo = source_;
    background<std::optional<NPoint>>([stroke, shown] { return Healer::chooseSource(stroke, *shown); },
                                      [photo, stroke, append](EditorModel& m, std::optional<NPoint>&& source) {
                                          if (m.source_ != photo) return;
                                          BrushStroke healed = stroke;
                                          // An empty answer is stored as it comes and replaces the
                                          // source the stroke had.
                                          healed.source = source;
                                          append(m, healed);
                                      });
}

void EditorModel::addLayerStroke(const BrushStroke& stroke, const QUuid& layer) {
    Adjustments a = adjustments_;
    // Looked up in the copy, so the stroke goes through setAdjustments() like any other change; a
    // layer deleted meanwhile ends the call.
    MaskLayer* target = StrokeTargets::layer(a, layer);
    if (!target) return;
    target->strokes.append(stroke);
    if (!setAdjustments(a)) return;
    strokeRedo_[layer].clear();
    setStrokeTick(strokeTick_ + 1);
    flushCommit();
}

QList<BrushStroke> EditorModel::strokes(const QUuid& target) const {
    return StrokeTargets::strokes(adjustments_, target);
}

void EditorModel::setStrokes(const QUuid& target, const QList<BrushStroke>& strokes) {
    Adjustments a = adjustments_;
    if (StrokeTargets::setStrokes(a, target, strokes)) setAdjustments(a);
    setStrokeTick(strokeTick_ + 1);
    flushCommit();
}

bool EditorModel::canRedoStroke(const QUuid& target) const {
    auto it = strokeRedo_.constFind(target);
    return it != strokeRedo_.cend() && !it->isEmpty();
}

void EditorModel::undoStroke(const QUuid& target) {
    QList<BrushStroke> list = strokes(target);
    if (list.isEmpty()) return;
    // Put aside before setStrokes(), so canRedoStroke() already answers yes when the tick is
    // announced.
    strokeRedo_[target].append(list.takeLast());
    setStrokes(target, list);
}

void EditorModel::redoStroke(const QUuid& target) {
    auto it = strokeRedo_.find(target);
    if (it == strokeRedo_.end() || it->isEmpty()) return;
    // Copied out before setStrokes(): its commit can adopt a recipe from the book and clear
    // strokeRedo_, so the iterator is not used after this.
    const BrushStroke stroke = it->takeLast();
    QList<BrushStroke> list = strokes(target);
    list.append(stroke);
    setStrokes(target, list);
}

void EditorModel::setHealMode(bool on) {
    change(healMode_, on, &EditorModel::healModeChanged);
    // Healing and a selected layer exclude each other. The null id passed here keeps
    // setSelectedLayer() from calling back.
    if (on) setSelectedLayer(QUuid());
}

void EditorModel::setSelectedLayer(const QUuid& layer) {
    const bool changed = change(selectedLayer_, layer, &EditorModel::selectedLayerChanged);
    if (!layer.isNull() && healMode_) setHealMode(false);
    // The selection matters to the preview only through the mask overlay, so with that hidden no
    // render is needed.
    if (changed && showLayerMask_) requestRender();
}

void EditorModel::setBrushSize(double size) {
    if (!change(brushSize_, size, &EditorModel::brushSizeChanged)) return;
}

void EditorModel::setBrushErase(bool erase) {
    if (!change(brushErase_, erase, &EditorModel::brushEraseChanged)) return;
}

// ---- AI region ------------------------------------------------------------------

void EditorModel::paintAIRegion() {
    // One region layer is used again for later painting; a new one is added only when the recipe
    // has none.
    if (!AIRegion::layer(adjustments_)) {
        Adjustments a = adjustments_;
        a.layers.append(AIRegion::newLayer());
        if (!setAdjustments(a)) return;
    }
    // Looked up again because a layer just added lives in the new recipe. It is there for certain:
    // a refused change has already returned.
    const QUuid region = AIRegion::layer(adjustments_)->id;
    setBrushErase(false);
    setSelectedLayer(region);
    setShowLayerMask(true);
}

void EditorModel::stopPaintingAIRegion() {
    const MaskLayer* region = AIRegion::layer(adjustments_);
    // Clears the selection only if it is the region, so another selected layer stays. With no
    // region the null id can match only an empty selection.
    if (selectedLayer_ == (region ? region->id : QUuid())) setSelectedLayer(QUuid());
    setShowLayerMask(false);
}

void EditorModel::finishAIRegion() {
    if (!AIRegion::layer(adjustments_)) return;
    // The painting tools are put away first, before the recipe is replaced by its finished form.
    stopPaintingAIRegion();
    setAdjustments(AIRegion::finished(adjustments_));
}

// ---- Export of the open photo ------------------------------------------------------

void EditorModel::setIsExporting(bool on) {
    if (!change(isExporting_, on, &EditorModel::isExportingChanged)) return;
}

void EditorModel::exportPanel() {
    if (!source_) return;
    // The edits to be written are committed first, and a recipe adopted from the book is then the
    // one exported.
    flushCommit();
    if (!exportPanel_) return;
    // The photo named in the save panel is the one written, even when another
    // photo finished opening while the panel was up.
    const std::shared_ptr<ImageSource> source = source_;
    const std::shared_ptr<Pipeline> pipeline = pipeline_;
    const Adjustments recipe = adjustments_;
    const imaging::Context context = context_;
    const ExportOptions options = exportOptions_;
    const PhotoMeta meta = book_.meta(sourcePath_);
    const std::optional<QString> destination = exportPanel_(exportPanelRequest(sourcePath_, options.format));
    if (!destination || destination->isEmpty()) return;

    // The first export, or one after a stop, gets a new flag and progress from 0. An export
    // started beside a running one shares its flag, so stopExport() ends both.
    if (exportsInFlight_++ == 0 || !exportStop_ || exportStop_->isCancelled()) {
        exportStop_ = std::make_shared<CancelFlag>();
        change(exportProgress_, std::optional<double>(0.0), &EditorModel::exportProgressChanged);
    }
    setIsExporting(true);
    const QString path = *destination;
    const imaging::RenderWatch watch = watchInto(exportStop_, &EditorModel::exportProgress_,
                                                 &EditorModel::exportStop_, &EditorModel::exportProgressChanged);
    background<std::optional<QString>>(
        [=]() -> std::optional<QString> {
            try {
                // The task holds its own copy of the watch, so the address passed on stays valid
                // until the export returns.
                exportOpenPhoto(source, recipe, *pipeline, context, options, path, meta, &watch);
                return std::nullopt;
            } catch (const ExportError& e) {
                if (e.code() == ExportError::Code::cancelled) return qfTr("Đã dừng xuất ảnh. Chưa lưu tệp nào.");
                return Exporter::failureSentence(std::current_exception());
            } catch (...) {
                return Exporter::failureSentence(std::current_exception());
            }
        },
        [path, stop = exportStop_](EditorModel& m, std::optional<QString>&& failure) {
            // The busy state, the flag and the progress last until the final running export is
            // back.
            m.setIsExporting(--m.exportsInFlight_ > 0);
            if (m.exportsInFlight_ == 0) {
                m.exportStop_.reset();
                m.change(m.exportProgress_, std::optional<double>(), &EditorModel::exportProgressChanged);
            }
            // Both conditions are needed: a file finished just before the stop took effect has no
            // failure and is still reported as saved.
            if (failure && stop->isCancelled()) {
                m.setMessage(*failure);  // stopped on purpose: not a failure to announce
                return;
            }
            if (!failure) {
                m.setMessage(fill(qfTr("Đã lưu “%@”."), {QFileInfo(path).fileName()}));
                return;
            }
            m.setMessage(*failure);
            emit m.exportFailed(*failure);
        });
}

void EditorModel::stopExport() {
    // Only asks the exports to stop; the busy state ends when their results arrive. The cancelled
    // flag stays in place, which makes an export started before then take a new one.
    if (exportStop_) exportStop_->cancel();
    // The progress goes at once, and later posts can't bring it back because watchInto() ignores a
    // cancelled flag.
    change(exportProgress_, std::optional<double>(), &EditorModel::exportProgressChanged);
}

}  // namespace qf
