#pragma once
// The editing state of one workspace tab: the open photo and its recipe, the
// pictures on the canvas, the state of every editing tool, and the machinery
// that renders in the background. One editor lives as long as its tab; the
// library opens photos in it and every panel reads and writes it.
//
// Main thread only. Each observable field has a getter, a setter and a change
// signal emitted only when the value really changed (pictures compare by
// identity). Long work runs one item at a time on the serial queue
// "quillframe.render" (decoding a photo being opened, preview and zoom
// renders, white-balance measurements, automatic straightening, export);
// every result comes back on the main thread and lands only on the photo it
// was computed for: when another photo was opened meanwhile it is dropped.
//
// A change of the recipe renders at once (at most one preview render in
// flight and one pending) and, 0.45 s after the last change, becomes one
// undo step written to the edit book; operations that must be one step at
// once flush that pending commit first.
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/analysis/PhotoReport.h"
#include "engine/export/ExportOptions.h"
#include "engine/portrait/PortraitArea.h"
#include "engine/presets/UserPreset.h"
#include "engine/source/Histogram.h"
#include "imaging/Bitmap.h"
#include "imaging/Context.h"
#include "imaging/RenderWatch.h"
#include "model/editor/AISuggestion.h"
#include "model/editor/CompositionGuide.h"
#include "model/editor/EditorHistory.h"
#include "model/editor/FitFrame.h"
#include "model/editor/DonorChooser.h"
#include "model/editor/ExportPanel.h"
#include "model/editor/PortraitTools.h"
#include "model/editor/RenderGate.h"
#include "recipe/Adjustments.h"
#include "recipe/EditSnapshot.h"
#include "recipe/PhotoMeta.h"

namespace qf {

class DispatchQueue;
class EditBook;
class ImageSource;
class Pipeline;
class PhotoAnalyzer;
struct PhotoAnalysis;
class AgentAssistant;
struct PreviewResult;
struct ZoomResult;

class EditorModel : public QObject {
    Q_OBJECT
public:
    // Called after every commit, undo, redo and history jump with the open
    // photo's path and the recipe just written to the book.
    using SavedCallback = std::function<void(const QString& photoPath, const Adjustments& recipe)>;

    // The editor of one tab over the tab's book, which outlives it. Reads
    // "compare.sideBySide" and "view.guide" from the settings store.
    explicit EditorModel(EditBook& book, QObject* parent = nullptr);
    // Waits for the background work already queued; its results are dropped.
    ~EditorModel() override;

    EditBook& book() const { return book_; }
    Pipeline& pipeline() const { return *pipeline_; }
    const imaging::Context& context() const { return context_; }

    // ---- The open photo ---------------------------------------------------
    // Opens a photo: a pending edit of the current one is committed at once,
    // the file is decoded in the background and then installed with its
    // stored recipe, fresh history and tools off. A file that cannot be
    // decoded leaves the current photo open and says so in `message`.
    void open(const QString& photoPath);
    const std::shared_ptr<ImageSource>& source() const { return source_; }
    // The open photo's path; empty while none is open.
    QString photoPath() const;
    bool isLoading() const { return isLoading_; }

    // ---- The recipe, commit, undo and redo --------------------------------
    const Adjustments& adjustments() const { return adjustments_; }
    // A changed recipe renders at once and schedules the commit; an equal one
    // does nothing. An edit that would take a recipe within the limits past
    // one (a 26th layer, a 7th garment) is not made and the status line says
    // which limit: false then. Recipes loaded, restored or undone to are
    // taken as they are.
    bool setAdjustments(const Adjustments& recipe);
    // Commits a change still waiting for its pause: an undo step, the book,
    // the saved callback. Nothing when the recipe equals the last commit.
    void flushCommit();
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const { return !history_.redoStack().isEmpty(); }
    // Makes the recipe current and committed without an undo step, renders it
    // and writes it to the book.
    void restore(const Adjustments& recipe);
    // Every setting back to neutral, as one ordinary (undoable) change.
    void resetAll() { setAdjustments(Adjustments::neutral()); }
    const QList<Adjustments>& undoStack() const { return history_.undoStack(); }
    const QList<Adjustments>& redoStack() const { return history_.redoStack(); }
    void setUndoStack(QList<Adjustments> stack);
    void setRedoStack(QList<Adjustments> stack);
    void setOnSaved(SavedCallback callback) { onSaved_ = std::move(callback); }
    // The open photo's book entry was written by someone else (a batch): it
    // becomes the current recipe as an undo step, so the editor's next commit
    // cannot write a stale recipe over it. Nothing when the entry is what the
    // editor committed last. Every commit makes the same check first.
    void reloadFromBook();

    // ---- Snapshots and history --------------------------------------------
    void addSnapshot(const QString& name, const std::optional<Adjustments>& recipe = std::nullopt);
    void duplicateSnapshot(const EditSnapshot& snapshot);
    void renameSnapshot(const EditSnapshot& snapshot, const QString& name);
    void updateSnapshot(const EditSnapshot& snapshot);
    void deleteSnapshot(const EditSnapshot& snapshot);
    // The open photo's snapshots, as the book stores them.
    QList<EditSnapshot> snapshots() const;
    int snapshotTick() const { return snapshotTick_; }
    History history() const { return history_.history(adjustments_); }
    void jumpHistory(int index);

    // ---- The preview ------------------------------------------------------
    // A coalesced render of what the canvas shows; nothing with no photo open.
    void requestRender();
    const QImage& displayImage() const { return displayImage_; }
    bool displayIsUncropped() const { return displayIsUncropped_; }
    const std::optional<Histogram>& histogram() const { return histogram_; }
    const QImage& clipOverlay() const { return clipOverlay_; }
    const QImage& maskOverlay() const { return maskOverlay_; }
    const QImage& layerOverlay() const { return layerOverlay_; }
    const QImage& originalImage() const { return originalImage_; }
    // Where the canvas draws the picture. Preview renders then make the
    // picture at the size it is drawn at (never above the preview's) and
    // scale its overlays for it, so a drag renders only the pixels shown and
    // costs the main thread no scaling. A new fit renders the picture again.
    void setDisplayFit(const DisplayFit& fit);
    // The render thread's copy of a published picture (the display or one of
    // its overlays) scaled for the display fit; null when it made none.
    QImage prescaled(const QImage& picture) const;
    bool showOriginal() const { return showOriginal_; }
    void setShowOriginal(bool on);
    bool showClipping() const { return showClipping_; }
    void setShowClipping(bool on);
    // The canvas outlines the report's faces while it is on; storing it renders nothing.
    bool showFaces() const { return showFaces_; }
    void setShowFaces(bool on);
    bool showPersonMask() const { return showPersonMask_; }
    void setShowPersonMask(bool on);
    bool showLayerMask() const { return showLayerMask_; }
    void setShowLayerMask(bool on);
    // Preview renders started so far (benchmarks and tests read it).
    int previewRenders() const { return previewRenders_; }
    // Background work submitted whose result has not reached the main thread yet.
    bool hasBackgroundWork() const { return jobsInFlight_ > 0; }
    // A change is waiting for its commit pause.
    bool commitPending() const { return commitTimer_.isActive(); }

    // ---- Status line and view settings ------------------------------------
    // The passing text set last; when there is none, why the open photo's
    // recipe is not rendered (past the recipe limits), which stays until
    // another photo is shown or the recipe is within them again.
    const QString& message() const { return message_.isEmpty() ? refusal_ : message_; }
    // An empty text clears the passing one only.
    void setMessage(const QString& text);
    CompositionGuide guide() const { return guide_; }
    // Stored under "view.guide" on every assignment.
    void setGuide(CompositionGuide guide);
    int metaTick() const { return metaTick_; }
    void setMetaTick(int tick);
    // The open photo's descriptive metadata as one record (EditorMeta.cpp):
    // the edit book's record, empty while no photo is open. Writing stores
    // the whole record for the open photo at once (dropped without one),
    // remembers a non-empty author under "meta.lastCreator" and raises
    // metaTick, also when nothing changed.
    PhotoMeta meta() const;
    void setMeta(const PhotoMeta& record);

    // ---- Zoom view --------------------------------------------------------
    bool zoomed() const { return zoomed_; }
    double zoomLevel() const { return zoomLevel_; }
    QPointF zoomCenter() const { return zoomCenter_; }
    const QImage& zoomImage() const { return zoomImage_; }
    const QImage& zoomBeforeImage() const { return zoomBeforeImage_; }
    QPointF zoomImageCenter() const { return zoomImageCenter_; }
    const std::optional<QSizeF>& fullOutputSize() const { return fullOutputSize_; }
    QSizeF canvasPixels() const { return canvasPixels_; }
    void setCanvasPixels(QSizeF size) { canvasPixels_ = size; }
    QSizeF zoomViewPixels() const { return zoomViewPixels_; }
    void setZoomViewPixels(QSizeF size) { zoomViewPixels_ = size; }
    bool zoomsTogether() const { return compareMode_ && compareSideBySide_ && !cropMode_; }
    double fitLevel() const;
    QString zoomText() const;
    // Leaves the zoom view, or enters it at 100 % around `point` (normalised).
    void toggleZoom(std::optional<QPointF> point = std::nullopt);
    // The one way into the zoom view; nothing or a level near the fit level
    // returns to the fitted view.
    void setZoom(std::optional<double> level, std::optional<QPointF> point = std::nullopt);
    void zoomStep(int direction);
    // Zooms so that image point `p` stays where it is on screen.
    void zoomTo(double level, QPointF keeping);
    void panZoom(QSizeF delta);
    // A coalesced render of the visible window of the full-size photo.
    void requestZoomRender();
    // How far the 100 % view's render under way is (0..1), nothing when none
    // is. Leaving the 100 % view stops it.
    std::optional<double> zoomProgress() const { return zoomProgress_; }

    // ---- Compare ----------------------------------------------------------
    bool compareMode() const { return compareMode_; }
    void setCompareMode(bool on);
    bool compareSideBySide() const { return compareSideBySide_; }
    // Stored under "compare.sideBySide" on every assignment.
    void setCompareSideBySide(bool sideBySide);
    double compareSplit() const { return compareSplit_; }
    void setCompareSplit(double split);
    const std::optional<EditSnapshot>& compareSnapshot() const { return compareSnapshot_; }
    // Asking for the style already shown turns compare off.
    void compare(bool sideBySide);
    void compareWithSnapshot(const std::optional<EditSnapshot>& snapshot);
    Adjustments beforeAdjustments() const;
    QString compareBeforeTitle() const;

    // ---- White balance ----------------------------------------------------
    bool whitePickerActive() const { return whitePickerActive_; }
    void setWhitePickerActive(bool on);
    // Makes the clicked spot (normalised to the displayed picture) neutral.
    void pickWhite(QPointF point);
    // Neutralises the photo's average colour at 80 % (non-RAW photos only).
    void autoWhiteBalance();

    // ---- Automatic adjustment --------------------------------------------
    // The tab's photo analysis, shared by every feature that measures the
    // open photo (any thread; it locks its own cache).
    PhotoAnalyzer& analyzer() const { return *analyzer_; }
    // True from an autoAdjust() until its result is applied or dropped.
    bool isAutoRunning() const { return isAutoRunning_; }
    // Measures the open photo on the render queue and replaces its recipe
    // with the automatic one (one undo step); a second call while one runs,
    // or with no photo open, does nothing.
    void autoAdjust();

    // ---- Crop, rotation and straightening --------------------------------
    bool cropMode() const { return cropMode_; }
    void setCropMode(bool on);
    bool straightenLineMode() const { return straightenLineMode_; }
    void setStraightenLineMode(bool on);
    void rotateQuarter(bool clockwise);
    void flipHorizontal();
    void setCropAspect(CropAspect aspect);
    // Levels the line drawn from `start` to `end` (normalised to the overlay
    // of `displaySize` points).
    void straighten(QPointF start, QPointF end, QSizeF displaySize);
    void autoStraighten();

    // ---- Brushes, heal mode and layers ------------------------------------
    static QUuid healKey();
    void addHeal(const BrushStroke& stroke);
    void addLayerStroke(const BrushStroke& stroke, const QUuid& layer);
    QList<BrushStroke> strokes(const QUuid& target) const;
    void setStrokes(const QUuid& target, const QList<BrushStroke>& strokes);
    bool canRedoStroke(const QUuid& target) const;
    void undoStroke(const QUuid& target);
    void redoStroke(const QUuid& target);
    int strokeTick() const { return strokeTick_; }
    bool healMode() const { return healMode_; }
    void setHealMode(bool on);
    // Null: no layer selected.
    QUuid selectedLayer() const { return selectedLayer_; }
    void setSelectedLayer(const QUuid& layer);
    double brushSize() const { return brushSize_; }
    void setBrushSize(double size);
    bool brushErase() const { return brushErase_; }
    void setBrushErase(bool erase);

    // ---- Portrait tools (EditorPortrait.cpp) -------------------------------
    // A click on the displayed photo (normalised, origin top left): the
    // garment eyedropper when armed, else adding a garment when picking one,
    // else the white-balance picker when armed.
    void canvasClick(QPointF point);
    // The one-click portrait: skin, eye and quick-fix values scaled to the
    // largest face, as one undo step; a message when no face is found. The
    // faces are detected on the render queue the first time.
    void autoPortrait();
    // Samples the garment colour when the eyedropper is armed (it disarms);
    // true when the tap was consumed.
    bool portraitTap(QPointF point);
    // Appends a neutral garment seeded at the point and stops picking.
    void addClothes(QPointF point);
    bool pickingClothes() const { return pickingClothes_; }
    void setPickingClothes(bool on);
    // Null: the eyedropper is not armed.
    QUuid pickingClothesColor() const { return pickingClothesColor_; }
    void setPickingClothesColor(const QUuid& garment);
    const std::optional<PortraitBrushTarget>& portraitBrush() const { return portraitBrush_; }
    // A target turns heal mode, the layer selection and the garment pickers
    // off and shows the target's area; none changes nothing else.
    void setPortraitBrush(const std::optional<PortraitBrushTarget>& target);
    QList<BrushStroke> portraitStrokes(const PortraitBrushTarget& target) const;
    // Replaces the list (a missing garment changes nothing) and commits at once.
    void setPortraitStrokes(const PortraitBrushTarget& target, const QList<BrushStroke>& strokes);
    // Appends the stroke, erasing when `brushErase` is on, to the brush's list.
    void addPortraitStroke(const BrushStroke& stroke);
    // Selects the face alone, adds it to or removes it from the people edited.
    void toggleFace(const vision::FaceShape& face);
    // The face chips, left to right, and the photo's aspect, made on the
    // render queue; `done` is called only while the same photo is open. A
    // load asked while a photo opens waits behind its first render, so the
    // picture is not held back by a face detection and the chips crop the
    // faces that render found.
    void loadFaceThumbs(std::function<void(QList<FaceThumb>, double aspect)> done);
    // The area whose coloured overlay every preview render also makes.
    const std::optional<PortraitArea>& portraitShow() const { return portraitShow_; }
    void setPortraitShow(const std::optional<PortraitArea>& area);
    const QImage& portraitOverlay() const { return portraitOverlay_; }
    // Looks for a neighbouring frame with open eyes in the background and
    // sets it as the eye donor; messages when nobody's eyes are closed or no
    // frame qualifies.
    void findOpenEyes();
    bool searchingEyes() const { return eyeSearches_ > 0; }

    // ---- Keyboard actions (also the menu's) -------------------------------
    // Ends the first active mode (crop, levelling line, white picker, garment
    // picker, garment eyedropper, portrait brush, heal, selected layer,
    // portrait area shown, compare, unedited view, zoom); false when none was on.
    bool escape();
    // The brush 1.2 times larger (or smaller), kept within 0.004 … 0.25.
    void stepBrush(bool up);
    // A new layer of that kind, numbered after the first of its kind,
    // selected, with the inspector on its "fix" tab. Nothing with no photo.
    void addLayer(MaskLayer::Kind kind);
    // With no layer selected: hides the portrait area shown, or shows the
    // skin while the inspector is on its portrait tab. Otherwise (and on
    // other tabs) shows or hides the layer mask.
    void toggleAreaOverlay();

    // ---- Photo report, one-tap looks and the agent assistant (EditorAnalysis.cpp)
    // Analyses the open photo on the render queue: the report, the analysis
    // and one small preview per look, published only while the same photo
    // is open; then the test hooks of the environment run.
    void analyze();
    bool isAnalyzing() const { return isAnalyzing_; }
    const std::optional<PhotoReport>& report() const { return report_; }
    const std::optional<PhotoAnalysis>& reportAnalysis() const { return reportAnalysis_; }
    const std::map<PhotoStyle, imaging::Bitmap>& styleThumbs() const { return styleThumbs_; }
    void setReport(const std::optional<PhotoReport>& report, const std::optional<PhotoAnalysis>& analysis,
                   const std::map<PhotoStyle, imaging::Bitmap>& thumbs);
    // The automatic base of the stored analysis plus the look at `strength`
    // percent (none: the recipe's own strength when it has a look, else 100).
    // Nothing before the analysis is stored.
    void applyStyle(PhotoStyle style, std::optional<double> strength = std::nullopt);
    // Every look's automatic result at thumbnail size (render queue).
    static std::map<PhotoStyle, imaging::Bitmap> styleThumbnails(ImageSource& src, const PhotoAnalysis& analysis,
                                                                const Adjustments& current, Pipeline& pipeline,
                                                                const imaging::Context& context);
    AgentAssistant& assistant() const { return *assistant_; }
    // The serial render queue (the agents' tool calls run there too).
    DispatchQueue& renderQueue() const { return *renderQueue_; }
    const std::shared_ptr<Pipeline>& sharedPipeline() const { return pipeline_; }

    // ---- AI region --------------------------------------------------------
    void paintAIRegion();
    void stopPaintingAIRegion();
    void finishAIRegion();

    // ---- Export of the open photo -----------------------------------------
    const ExportOptions& exportOptions() const { return exportOptions_; }
    void setExportOptions(const ExportOptions& options);
    bool isExporting() const { return isExporting_; }
    // How far the exports under way are (0..1; the latest report of any),
    // nothing when none is. A full-size render takes the time its pixels
    // take: the window shows this and offers to stop it.
    std::optional<double> exportProgress() const { return exportProgress_; }
    // Stops the exports under way: each ends between its steps, writes
    // nothing and says it was stopped.
    void stopExport();
    // The window's save panel; none set: exporting asks nobody and does nothing.
    void setExportPanel(ExportPanel panel) { exportPanel_ = std::move(panel); }
    // The file chooser of the eye donor (DonorChooser.h); none answers nothing.
    void setDonorChooser(DonorChooser chooser) { donorChooser_ = std::move(chooser); }
    // Asks for a donor photo, starting in the open photo's folder: its path,
    // or nothing when cancelled.
    std::optional<QString> chooseDonor();
    // Commits a pending edit, asks the panel for a destination and exports
    // the open photo there in the background; the outcome goes to `message`,
    // a failure with its reason, and a failure is also announced by
    // exportFailed for views that show no status line.
    void exportPanel();

    // ---- Presets (EditorPresets.cpp) --------------------------------------
    // The user's presets: one list shared by every tab (PresetLibrary). Each
    // change below writes it at once; a write that fails says so in `message`.
    const QList<UserPreset>& presets() const;
    // The request behind the last AI look applied or agent run finished in
    // this session, on whichever photo; opening a photo keeps it.
    const std::optional<PresetRecipe>& lastAIRecipe() const { return lastAIRecipe_; }
    void setLastAIRecipe(const std::optional<PresetRecipe>& recipe) {
        if (recipe == lastAIRecipe_) return;
        lastAIRecipe_ = recipe;
        emit lastAIRecipeChanged();
    }
    // Exact apply: the recipe from before any preset with the preset's usual
    // groups, carrying the applied-preset record. Presets never stack.
    void applyPreset(const UserPreset& preset);
    // Switches the applied preset off (back to the recipe from before it) or
    // on again (the recipe as it was when switched off).
    void setPresetOn(bool on);
    // Drops the applied preset and says so.
    void removePreset();
    // The open photo's usual groups as a preset: a preset of that exact name is
    // updated (id, flags and category kept), else a new one is appended.
    void savePreset(const QString& name, bool includeAI);
    // A refitted look from the batch sheet, in the source preset's category;
    // replaces a preset of that exact name whole.
    void saveFittedPreset(const QString& name, const Adjustments& look, const PresetReference& reference,
                          const UserPreset& from);
    // The shown categories: the user's in Finder order, then "Khác", then
    // "Preset tự lưu", each only when a preset is shown under it.
    QStringList presetCategories() const;
    void movePreset(const UserPreset& preset, const QString& category);
    void renameCategory(const QString& oldName, const QString& newName);
    void deletePreset(const UserPreset& preset);
    // Foreign preset files and folders into the list; returns the status text.
    QString importPresets(const QStringList& paths);
    // Saved presets take their fingerprint from the report's analysis
    // (reportAnalysis), and the adaptive apply and the look matching need it.
    void setReportAnalysis(const std::optional<PhotoAnalysis>& analysis) { reportAnalysis_ = analysis; }
    // An adaptive preset is fitted to the open photo on the render queue and
    // lands only if that photo is still open and no later apply was asked
    // for; other presets, or a photo without analysis, are applied exactly.
    void applyPresetFitted(const UserPreset& preset);
    // Switches the stored preset with that id between adaptive and exact.
    void setAdaptive(const UserPreset& preset, bool on);

    // ---- AI suggestion (EditorAI.cpp) -------------------------------------
    const AIState& aiState() const { return aiState_; }
    // The suggestion card's skip sets idle.
    void setAIState(const AIState& state);
    // Asks the chosen AI what it would do with the open photo, replacing any
    // run under way; returns at once. The advice is checked against the
    // unedited photo and offered as `done`; nothing changes the recipe yet.
    void analyzeWithAI();
    // Applies a `done` suggestion as one undoable change.
    void applySuggestion();
    // Ends a run under way (its request is aborted); `done`/`failed` stay.
    void cancelAI();

signals:
    void aiStateChanged();
    void lastAIRecipeChanged();
    void presetsChanged();
    void sourceChanged();
    void adjustmentsChanged();
    void canUndoChanged();
    void historyChanged();  // either stack or the committed recipe changed
    void displayImageChanged();
    void displayIsUncroppedChanged();
    void histogramChanged();
    void clipOverlayChanged();
    void maskOverlayChanged();
    void layerOverlayChanged();
    void originalImageChanged();
    void showOriginalChanged();
    void showClippingChanged();
    void showFacesChanged();
    void showPersonMaskChanged();
    void showLayerMaskChanged();
    void isLoadingChanged();
    void isExportingChanged();
    void exportProgressChanged();
    void zoomProgressChanged();
    void messageChanged();
    // An export of the open photo failed; `sentence` is the one put in `message`.
    void exportFailed(const QString& sentence);
    void guideChanged();
    void metaTickChanged();
    void exportOptionsChanged();
    void zoomedChanged();
    void zoomLevelChanged();
    void zoomCenterChanged();
    void zoomImageChanged();
    void zoomBeforeImageChanged();
    void zoomImageCenterChanged();
    void fullOutputSizeChanged();
    void compareModeChanged();
    void compareSideBySideChanged();
    void compareSplitChanged();
    void compareSnapshotChanged();
    void whitePickerActiveChanged();
    void isAutoRunningChanged();
    void cropModeChanged();
    void straightenLineModeChanged();
    void strokeTickChanged();
    void healModeChanged();
    void selectedLayerChanged();
    void brushSizeChanged();
    void brushEraseChanged();
    void snapshotTickChanged();
    void pickingClothesChanged();
    void pickingClothesColorChanged();
    void portraitBrushChanged();
    void portraitShowChanged();
    void portraitOverlayChanged();
    void searchingEyesChanged();
    void reportChanged();
    void isAnalyzingChanged();
    // A photo was installed (after its recipe, before its first render): the
    // features that keep per-photo state (analysis, AI, agents) reset here.
    void photoOpened();

private:
    void install(std::shared_ptr<ImageSource> source, const QString& photoPath);
    void runAutorun();
    void setRecipeQuietly(const Adjustments& recipe);
    // The self-check of an AI advice and the suggestion it makes (EditorAI.cpp).
    void checkSuggestion(const std::function<bool(const EditorModel&)>& live, const std::shared_ptr<ImageSource>& src,
                         const PhotoAnalysis& analysis, const AIAdvice& advice);
    void saveToBook(const Adjustments& recipe);
    void adoptStored(const Adjustments& stored);
    void historyMoved();
    void updateCanUndo();
    void undoRedo(bool isUndo);
    void publishPreview(const std::shared_ptr<ImageSource>& rendered, PreviewResult&& result);
    void publishZoom(const std::shared_ptr<ImageSource>& rendered, ZoomResult&& result);
    void setSnapshotList(const QList<EditSnapshot>& list);
    void setZoomed(bool on);
    void setZoomImage(const QImage& image);
    void setStrokeTick(int tick);
    void setIsLoading(bool on);
    void setIsExporting(bool on);
    void setDisplay(const QImage& image, bool uncropped);
    void setRefusal(const QString& text);
    // Writes the preset list; on failure says so in `message` and returns false.
    bool storePresets(const QList<UserPreset>& presets);
    // The fingerprint of the open photo for a preset saved from it; none
    // while the open photo has no analysis.
    std::optional<PresetReference> openPhotoFingerprint() const;
    // Stores the value and emits `changed`, only when it differs; true then.
    template <typename T>
    bool change(T& field, const T& value, void (EditorModel::*changed)());
    // Runs `work` on the render queue and then `done` on the main thread,
    // unless the editor is gone by then.
    template <typename Result>
    void background(std::function<Result()> work, std::function<void(EditorModel&, Result&&)> done);

    EditBook& book_;
    imaging::Context context_;
    std::shared_ptr<Pipeline> pipeline_;
    std::shared_ptr<PhotoAnalyzer> analyzer_;
    bool isAutoRunning_ = false;

    std::shared_ptr<ImageSource> source_;
    QString sourcePath_;
    Adjustments adjustments_;
    EditorHistory history_;
    QTimer commitTimer_;
    bool loadingEdits_ = false;  // the model itself replaces the recipe: no render, no commit
    bool installing_ = false;    // a photo is being installed: renders wait for the end
    // Chip loads asked while a photo installs, queued behind its first render.
    std::vector<std::function<void()>> chipLoads_;
    SavedCallback onSaved_;
    bool lastCanUndo_ = false;

    QImage displayImage_;
    std::shared_ptr<const imaging::Bitmap> displayBitmap_;  // displayImage_'s pixels
    bool displayIsUncropped_ = false;
    std::optional<Histogram> histogram_;
    QImage clipOverlay_, maskOverlay_, layerOverlay_;
    std::optional<DisplayFit> displayFit_;
    QList<std::pair<qint64, QImage>> prescaled_;  // cache key of the published picture, its scaled copy
    QImage originalImage_;
    std::optional<Adjustments> originalKey_;
    bool showOriginal_ = false;
    bool showClipping_ = false;
    bool showFaces_ = false;
    bool showPersonMask_ = false;
    bool showLayerMask_ = false;
    RenderGate previewGate_;
    int previewRenders_ = 0;
    int jobsInFlight_ = 0;

    bool isLoading_ = false;
    int opensInFlight_ = 0;
    bool isExporting_ = false;
    int exportsInFlight_ = 0;
    std::optional<double> exportProgress_;
    CancelFlagPtr exportStop_;  // of the exports under way
    std::optional<double> zoomProgress_;
    CancelFlagPtr zoomStop_;    // of the 100 % view's render under way
    // A watch whose reports land in `field` on the main thread while `stop`
    // is the flag of the work under way.
    imaging::RenderWatch watchInto(const CancelFlagPtr& stop, std::optional<double> EditorModel::*field,
                                   CancelFlagPtr EditorModel::*current, void (EditorModel::*changed)());
    QString message_;
    QString refusal_;  // why the last preview of the open photo left its recipe out
    CompositionGuide guide_ = CompositionGuide::none;
    int metaTick_ = 0;
    ExportOptions exportOptions_;
    ExportPanel exportPanel_;
    DonorChooser donorChooser_;

    bool zoomed_ = false;
    double zoomLevel_ = 1.0;
    QSizeF canvasPixels_{1600, 1000};
    QPointF zoomCenter_{0.5, 0.5};
    QImage zoomImage_;
    QPointF zoomImageCenter_{0.5, 0.5};
    std::optional<QSizeF> fullOutputSize_;
    QSizeF zoomViewPixels_{1600, 1000};
    QImage zoomBeforeImage_;
    RenderGate zoomGate_;

    bool compareMode_ = false;
    bool compareSideBySide_ = false;
    double compareSplit_ = 0.5;
    std::optional<EditSnapshot> compareSnapshot_;

    bool whitePickerActive_ = false;
    bool cropMode_ = false;
    bool straightenLineMode_ = false;

    QHash<QUuid, QList<BrushStroke>> strokeRedo_;
    int strokeTick_ = 0;
    bool healMode_ = false;
    QUuid selectedLayer_;
    double brushSize_ = 0.04;
    bool brushErase_ = false;

    int snapshotTick_ = 0;

    bool pickingClothes_ = false;
    QUuid pickingClothesColor_;
    std::optional<PortraitBrushTarget> portraitBrush_;
    std::optional<PortraitArea> portraitShow_;
    QImage portraitOverlay_;
    int eyeSearches_ = 0;  // searches in flight
    std::optional<PresetRecipe> lastAIRecipe_;
    int presetFitTicket_ = 0;  // the latest adaptive apply; older fits are dropped

    AIState aiState_;
    int aiRun_ = 0;  // the live run's number; results of earlier runs are dropped
    struct AIRunner;
    std::shared_ptr<AIRunner> aiRunner_;  // the advice requests' own thread, made on first use

    // Last: destroyed first, so queued work finishes while everything it
    // uses is still alive.
    std::unique_ptr<DispatchQueue> renderQueue_;

    bool isAnalyzing_ = false;
    std::optional<PhotoReport> report_;
    std::optional<PhotoAnalysis> reportAnalysis_;
    std::map<PhotoStyle, imaging::Bitmap> styleThumbs_;
    void runAnalysisHooks();
    // Stopped and destroyed before the render queue its workers use.
    std::unique_ptr<AgentAssistant> assistant_;
};

}  // namespace qf
