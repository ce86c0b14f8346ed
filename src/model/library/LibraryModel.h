#pragma once
// The open folder of one workspace tab: its photos as a sorted, filtered,
// searchable list, the selection and the photo shown in the editor, the marks
// (stars, pick/reject flags, colour labels), the settings clipboard, the edited
// marks with their thumbnails, and the library's background batches (exports,
// the gallery share, and the batches other parts of the program add).
//
// Main thread only. Each observable field has a getter, a setter where views
// write it, and a change signal emitted only when the value really changed;
// an in-place change of a collection (one more edited photo, one thumbnail
// counter) always notifies. Listing a folder, taking over older versions'
// edits and ratings, reading capture dates and rendering edited thumbnails
// run in the background; their results come back on the main thread and are
// dropped when another folder was opened meanwhile.
//
// Photo keys: marks, selection, the current photo, the edited set, capture
// times and thumbnail counters use a photo's path exactly as the folder
// listing produced it (the folder as opened, a slash, the file name). The
// edit book keys its records by the standardized path itself.
#include <QHash>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/CancelFlag.h"
#include "engine/export/ExportOptions.h"
#include "engine/export/ExportRecipe.h"
#include "engine/gallery/GalleryShare.h"
#include "engine/analysis/Culling.h"
#include "engine/analysis/FaceSearch.h"
#include "model/library/AnalysisFilters.h"
#include "engine/presets/UserPreset.h"
#include "engine/analysis/Expert.h"
#include "model/library/BatchJob.h"
#include "recipe/EditSnapshot.h"
#include "recipe/PhotoStyle.h"
#include "recipe/SettingsGroup.h"
#include "model/library/ExportPanels.h"
#include "model/library/FolderListing.h"
#include "model/library/LibraryExport.h"
#include "model/library/LibraryFilter.h"
#include "model/library/LibraryItem.h"
#include "model/library/LentTools.h"
#include "model/library/LibraryValues.h"
#include "model/library/PhotoMarks.h"
#include "model/library/RejectedTrash.h"
#include "model/presets/PresetReview.h"
#include "recipe/Adjustments.h"
#include "recipe/SettingsGroup.h"

namespace qf {

class DispatchQueue;
class EditorModel;
class PresetBatchRun;
struct EditedThumbs;

class LibraryModel : public QObject {
    Q_OBJECT
public:
    // The library of one tab, on the tab's editor (which outlives it). Reads
    // "library.autoAdvance" and "library.hidePairs" (true when absent or not
    // a Boolean) and installs the editor's saved callback. Opens nothing.
    explicit LibraryModel(EditorModel& editor, QObject* parent = nullptr);
    // Stops this tab's batches after the photo in progress, ends its gallery
    // share and waits for the background work that uses the tab's edit book.
    ~LibraryModel() override;

    EditorModel& editor() const { return editor_; }

    // ---- The folder -------------------------------------------------------
    // A folder: switch to the grid at once, list the folder (in the
    // background) and show its first visible photo. A photo (or a path that
    // does not exist): list its folder and show that photo; the grid stays as
    // it was. folderLoaded() follows once the listing has landed, also when
    // the folder was already listed (nothing is re-read then).
    void open(const QString& path);
    // The tether's forced rescan after a photo arrived: lists the photo's
    // folder again, keeps the selection, refreshes the photo's thumbnail and
    // shows it. onFolderOpened is not called unless the list was empty.
    void reloadAndShow(const QString& photoPath);
    std::optional<QString> folder() const { return folder_; }
    const QList<LibraryItem>& items() const { return items_; }
    const QSet<QString>& pairedJPEGs() const { return pairedJPEGs_; }
    // Filled in the background after each listing; empty until then.
    const CaptureTimes& captureTimes() const { return captureTimes_; }
    // A listing is in flight.
    bool isLoading() const { return loading_; }

    // ---- Marks (saved with the project) -----------------------------------
    const QMap<QString, std::int64_t>& ratings() const { return ratingsMap_; }
    void setRatings(QMap<QString, std::int64_t> ratings);
    const QMap<QString, PhotoFlag>& flags() const { return flagsMap_; }
    void setFlags(QMap<QString, PhotoFlag> flags);
    const QMap<QString, ColorLabel>& labels() const { return labelsMap_; }
    void setLabels(QMap<QString, ColorLabel> labels);
    const PhotoMarks& marks() const { return marks_; }
    int rating(const QString& path) const { return marks_.stars(path); }
    std::optional<PhotoFlag> flag(const QString& path) const { return marks_.flag(path); }
    std::optional<ColorLabel> colorLabel(const QString& path) const { return marks_.colorLabel(path); }

    // Keyboard and mark-menu commands act on the whole selection (its part
    // the filters hide too), else the current photo. Each calls
    // onRatingsChanged, also when there was nothing to mark.
    void setRating(int stars);
    // With `advance` (the P and X keys), autoAdvance on and exactly one photo
    // marked, steps to the next visible photo.
    void setFlag(std::optional<PhotoFlag> flag, bool advance);
    void toggleLabel(ColorLabel label);
    void clearLabel();
    // Context-menu commands act on explicit photos, normally contextTargets().
    void setRating(int stars, const QStringList& targets);
    void setFlag(std::optional<PhotoFlag> flag, const QStringList& targets);
    void toggleLabel(ColorLabel label, const QStringList& targets);
    void clearLabel(const QStringList& targets);
    // What a command started from what the user sees acts on (paste, the
    // grid's context menu, its counts): the selected visible photos in
    // visible order, else the current photo. Hidden selected photos are left
    // alone.
    QStringList contextTargets() const;

    // ---- Filters and sort order -------------------------------------------
    const LibraryFilter& filter() const { return filter_; }
    const QString& searchText() const { return filter_.searchText; }
    void setSearchText(const QString& text);
    FileKindFilter kindFilter() const { return filter_.kindFilter; }
    void setKindFilter(FileKindFilter filter);
    EditFilter editFilter() const { return filter_.editFilter; }
    void setEditFilter(EditFilter filter);
    int minRating() const { return filter_.minRating; }
    void setMinRating(int stars);
    RatingOp ratingOp() const { return filter_.ratingOp; }
    void setRatingOp(RatingOp op);
    FlagFilter flagFilter() const { return filter_.flagFilter; }
    void setFlagFilter(FlagFilter filter);
    const QSet<ColorLabel>& labelFilters() const { return filter_.labelFilters; }
    void setLabelFilters(const QSet<ColorLabel>& labels);
    void toggleLabelFilter(ColorLabel label);
    bool labelNone() const { return filter_.labelNone; }
    void setLabelNone(bool on);
    // Every filter of the filter bar back to showing everything.
    void clearFilters();
    LibrarySort sortOrder() const { return sortOrder_; }
    void setSortOrder(LibrarySort order);
    bool sortDescending() const { return sortDescending_; }
    void setSortDescending(bool descending);
    // Every assignment is stored under "library.hidePairs", changed or not.
    bool hidePairedJPEG() const { return hidePairedJPEG_; }
    void setHidePairedJPEG(bool hide);
    // Every assignment is stored under "library.autoAdvance", changed or not.
    bool autoAdvance() const { return autoAdvance_; }
    void setAutoAdvance(bool on);

    // The photos the grid and filmstrip show: the folder's photos that pass
    // the filters, in the chosen order; computed on each call.
    QList<LibraryItem> visible() const;
    QStringList visiblePaths() const;

    // ---- Selection and navigation -----------------------------------------
    const QSet<QString>& selection() const { return selection_; }
    void setSelection(const QSet<QString>& selection);
    std::optional<QString> current() const { return current_; }
    std::optional<QString> anchor() const { return anchor_; }
    // Makes the photo current and opens it in the editor (unless it is open
    // already); it becomes the only selected photo unless it belongs to a
    // selection of two or more.
    void show(const QString& path);
    // A grid or filmstrip click: Shift extends from the anchor over the
    // visible list, Command toggles, a plain click selects (and shows the
    // photo when `open` or outside the grid).
    void click(const QString& path, bool command, bool shift, bool open);
    // The arrow keys and the advance after P or X: the visible photo `delta`
    // places from the photo in hand (singledOut(), else the current one),
    // clamped to the list (from before the first when neither is visible).
    void step(int delta);
    void selectAll();
    bool showGrid() const { return showGrid_; }
    void setShowGrid(bool on);
    // The editor instead of the grid (the E and D keys, "Chỉnh sửa"). A plain
    // click in the grid selects a photo without showing it: singledOut() is
    // shown first, so the editor and the mark keys act on the photo clicked.
    // With several selected the current photo stays.
    void openEditor();
    // The photo a plain grid click singled out without showing it: exactly
    // one photo selected, visible, and not the current one. What the user
    // acts on next (opening, stepping) starts from it rather than from the
    // photo the editor still holds.
    std::optional<QString> singledOut() const;

    // ---- Settings clipboard -----------------------------------------------
    const std::optional<Adjustments>& clipboard() const { return clipboard_; }
    const SettingsGroups& clipboardGroups() const { return clipboardGroups_; }
    // The editor's whole recipe, with the groups a paste will apply.
    void copySettings(const SettingsGroups& groups);
    // The clipboard's groups onto contextTargets(); nothing without a clipboard.
    void paste();
    // The groups of `recipe` onto each target: the photo open in the editor
    // through the editor (an undoable change), every other photo in the edit
    // book with its edited mark and thumbnail. Reports the count in the
    // editor's status line.
    void paste(const Adjustments& recipe, const SettingsGroups& groups, const QStringList& targets);
    // The tether stored an automatic edit of an arrived photo in the book.
    void arrivedEdit(const QString& path, const Adjustments& recipe);

    // ---- Presets (LibraryPresets.cpp) -------------------------------------
    // Exact apply of the preset to each photo: the open one through the
    // editor (an undoable change), the others straight into the edit book
    // with their edited mark and thumbnail. Reports the count.
    void applyPreset(const UserPreset& preset, const QStringList& paths);
    // The chosen groups of the snapshot's recipe into each listed photo's
    // stored recipe (the photo open in the editor is skipped), with edited
    // marks and thumbnails; the count goes to the editor's message
    // (LibrarySnapshots.cpp).
    void applySnapshot(const EditSnapshot& snapshot, const QStringList& paths, const SettingsGroups& groups);
    // The last batch preset run's report; while its `onlyThese` is on the
    // visible list holds only the photos it names.
    const std::optional<PresetReview>& review() const { return review_; }
    void setReview(const std::optional<PresetReview>& review);
    // False only for a photo an `onlyThese` review leaves out.
    bool passesReview(const QString& path) const;
    // The last batch preset run that started applying (its report can be shown again).
    const std::shared_ptr<PresetBatchRun>& presetRun() const { return presetRun_; }
    void setPresetRun(std::shared_ptr<PresetBatchRun> run);
    // The selected visible photos (not the open one) take the open photo's
    // look and are tuned to its brightness and white, as a library batch.
    void matchToOpenPhoto();
    // Main thread: a worker stored this recipe in the book; the edited mark
    // and the open editor (as an undo step) or the thumbnail follow.
    void storedByWorker(const QString& path, const Adjustments& recipe);
    // The editor's book, pipeline and context for a worker, and the closing flag.
    LentTools lentTools() const;

    // ---- Edited marks and thumbnails --------------------------------------
    const QSet<QString>& edited() const { return edited_; }
    // Per-photo counter that grows whenever the photo's edited thumbnail is
    // stored or dropped; thumbnail cells reload when theirs moves.
    const QHash<QString, int>& thumbVersions() const { return thumbVersion_; }
    int thumbVersion(const QString& path) const { return thumbVersion_.value(path, 0); }
    // The cached thumbnail of the photo as edited; null when there is none.
    QImage editedThumbnail(const QString& path) const;
    // Renders the thumbnail in the background, stores it, then bumps the
    // counter. Does not change the edited mark.
    void renderThumb(const QString& path, const Adjustments& recipe);
    const std::shared_ptr<EditedThumbs>& editedThumbs() const { return editedThumbs_; }

    // ---- Batches ----------------------------------------------------------
    // The batch shown in the progress sheet, running or last finished.
    const BatchJobPtr& job() const { return job_; }
    void setJob(BatchJobPtr job);
    // Runs a library batch on the serial batch queue: the record becomes
    // `job`; `work` runs per photo on the worker (the stop flag is polled
    // before each), failures are listed by file name. Null for no photos.
    BatchJobPtr startBatch(const QString& title, const QStringList& paths,
                           std::function<BatchItemResult(const QString& path)> work);
    // A batch item's result for one photo, to return from `work`: the recipe
    // (and the thumbnail rendered with it, may be null) reach that photo
    // when the item is counted on the main thread, wherever the editor is then.
    BatchItemResult recipeResult(const QString& path, const Adjustments& recipe, const QImage& thumbnail = {});
    // Main thread: stores a batch's recipe for the photo in the edit book and
    // updates its edited mark and thumbnail. When the photo is the one open
    // in the editor, it becomes the editor's recipe as an undo step, so the
    // editor's next commit cannot write its older recipe over it.
    void applyBatchRecipe(const QString& path, const Adjustments& recipe, const QImage& thumbnail = {});

    // ---- Expert pass (LibraryExpert.cpp) -------------------------------------
    // Plans and edits the photos moment by moment in the background (its own
    // record in `job`); every result reaches its photo through
    // applyBatchRecipe on the main thread. Nothing for no photos.
    void batchExpert(const QStringList& targets, const ExpertOptions& options);

    // ---- Automatic styling, culling and person search (LibraryModelAnalysis.cpp)
    // Every selected visible photo, in grid order, gets the automatic
    // correction plus `style` at `strength` percent (0..150), on the batch queue.
    void batchAuto(PhotoStyle style, double strength);
    // Verdicts of every photo ever culled, by path (read from Cull.json at start).
    const QHash<QString, CullInfo>& cull() const { return cull_; }
    std::optional<CullInfo> cullInfo(const QString& path) const;
    CullFilter cullFilter() const { return cullFilter_; }
    void setCullFilter(CullFilter filter);
    // Measures and judges every photo of the folder (not the hidden JPEG
    // halves of RAW pairs), four at a time; stores and saves the verdicts.
    void runCulling();
    // Lays the verdicts over the library's, announces the change and saves
    // every verdict to Cull.json (the tether's arrival check uses it too).
    // When the stored Cull.json cannot be read it is left alone, the
    // editor's message says so, and the result is false.
    bool storeCull(const std::map<std::filesystem::path, CullInfo>& verdicts);
    // The clean best photos of the visible list become the selection.
    void selectBest();
    // Clean best photos of the folder below three stars get three.
    void rateBest();
    const std::optional<PersonFilter>& personFilter() const { return personFilter_; }
    void setPersonFilter(std::optional<PersonFilter> filter);
    const std::optional<PersonPick>& personPick() const { return personPick_; }
    void setPersonPick(std::optional<PersonPick> pick);
    // The cache of FacePrints.json; absent before the first search.
    const std::optional<FacePrints>& facePrints() const { return facePrints_; }
    // Indexes the folder's photos without prints (four at a time), ranks them
    // against the face and sets the person filter.
    void findPerson(const FaceEntry& face, const QImage& faceImage);

    // ---- Exports ----------------------------------------------------------
    // The window's choosers; none set: the panel commands do nothing.
    void setExportPanels(std::shared_ptr<ExportPanels> panels);
    // Shows the file, selected, in the file manager through the window's panels.
    void reveal(const QString& path) const;
    // The selected visible photos into a chosen folder with the editor's export settings.
    void batchExportPanel();
    void batchExport(const QStringList& paths, const QString& folder, const ExportOptions& options);
    // One photo through a save panel; the open photo goes to the editor's own export.
    void exportOne(const QString& path);
    // A single export failed (the editor's own or exportOne's): while the
    // grid hides the status line, `job` shows the sentence.
    void showExportFailure(const QString& sentence);
    void exportWithRecipesPanel(const QList<ExportRecipe>& recipes);
    void exportWithRecipes(const QStringList& paths, const QList<ExportRecipe>& recipes, const QString& destination);
    void contactSheetPanel(const std::optional<QString>& logoPath);
    // What the export commands see of the library now.
    LibraryShown shown() const;

    // ---- Gallery share ----------------------------------------------------
    const std::optional<GalleryShare>& gallery() const { return gallery_; }
    // Renders the export targets (else every visible photo) into a fresh
    // staging folder and serves them on the local network; ends this tab's
    // earlier share first. Does nothing while another batch runs.
    void shareGallery();
    void stopSharing();
    // The local IPv4 address lookup (GalleryServer::localAddress unless a test sets another).
    void setLocalAddressLookup(std::function<std::optional<QString>()> lookup);

    // ---- The Trash --------------------------------------------------------
    // Every rejected photo, then the non-RAW companions of rejected RAW files.
    QStringList rejectedFiles() const;
    // Moves the files to the Trash through `mover` (the desktop Trash when
    // empty), then takes the moved photos out of the list and the marks and
    // shows a remaining photo when the current one went.
    TrashOutcome moveToTrash(const QStringList& paths, const TrashMover& mover = {});
    // Asks, moves rejectedFiles() and reports in the editor's status line.
    void trashRejectedAfterAsking();
    // The confirmation alert: true to go ahead. None set: nothing is moved.
    void setTrashConfirm(std::function<bool(const TrashQuestion&)> confirm);

    // ---- Sheets and focus requests of the library views -------------------
    bool showLabelNames() const { return showLabelNames_; }
    void setShowLabelNames(bool on);
    bool showMetaSheet() const { return showMetaSheet_; }
    void setShowMetaSheet(bool on);
    // Asks the grid for the report of `presetRun`.
    bool showPresetReport() const { return showPresetReport_; }
    void setShowPresetReport(bool on);
    int focusSearch() const { return focusSearch_; }
    // Asks the search field to take the keyboard focus.
    void requestSearchFocus();

    // ---- Callbacks to the workspace (main thread) -------------------------
    // After each command that changes marks (not the legacy take-over).
    void setOnRatingsChanged(std::function<void()> callback) { onRatingsChanged_ = std::move(callback); }
    // When a different folder is opened, before it is listed.
    void setOnFolderOpened(std::function<void(const QString& folder)> callback) {
        onFolderOpened_ = std::move(callback);
    }

    // The serial queues of the library's batches and of its edited thumbnails.
    DispatchQueue& batchQueue() const { return *batchQueue_; }
    DispatchQueue& thumbQueue() const { return *thumbQueue_; }

signals:
    void folderChanged();
    void itemsChanged();
    void pairedJPEGsChanged();
    void captureTimesChanged();
    void loadingChanged();
    // A listing landed (or an open found its folder listed already): the
    // items, pairs, edited set and the shown photo are in place.
    void folderLoaded();
    void ratingsChanged();
    void flagsChanged();
    void labelsChanged();
    void searchTextChanged();
    void kindFilterChanged();
    void editFilterChanged();
    void minRatingChanged();
    void ratingOpChanged();
    void flagFilterChanged();
    void labelFiltersChanged();
    void labelNoneChanged();
    void sortOrderChanged();
    void sortDescendingChanged();
    void hidePairedJPEGChanged();
    void autoAdvanceChanged();
    void selectionChanged();
    void currentChanged();
    void showGridChanged();
    void clipboardChanged();
    void clipboardGroupsChanged();
    void editedChanged();
    void thumbVersionChanged();
    // The same change, naming the photo whose counter moved.
    void thumbVersionBumped(const QString& path);
    void jobChanged();
    void galleryChanged();
    void showLabelNamesChanged();
    void showMetaSheetChanged();
    void showPresetReportChanged();
    void focusSearchChanged();
    void cullChanged();
    void cullFilterChanged();
    void personFilterChanged();
    void personPickChanged();
    void reviewChanged();
    void presetRunChanged();

private:
    using Then = std::function<void()>;
    struct PendingLoad;

    void load(const QString& folder, Then then);
    void listed(std::uint64_t generation, FolderContents contents, const QHash<QString, int>& legacyRatings);
    void startCaptureTimes();
    void afterOpenFolder();
    void runHarnessBatches();

    // The folder's facts for one computation of the visible list; main thread.
    LibraryFacts facts() const;
    void setFolder(std::optional<QString> folder);
    void setItems(QList<LibraryItem> items, NameRanks ranks, QSet<QString> paired);
    void setCaptureTimes(CaptureTimes times);
    void setLoading(bool on);
    void setCurrent(std::optional<QString> current);
    void setEdited(QSet<QString> edited);
    void markEdited(const QString& path, bool edited);
    void bumpThumbVersion(const QString& path);
    // Stores the photo's edited thumbnail (a null image drops it) and bumps its counter.
    void setEditedThumb(const QString& path, const QImage& thumbnail);
    void renderThumb(const QString& path, const Adjustments& recipe, const CancelFlagPtr& cancel);

    // Marks changed through marks_: the mirrors the project reads, the signals.
    void marksChanged(bool ratings, bool flags, bool labels);
    void ratingsDone() const;
    QSet<QString> markTargets() const;

    void photoEdited(const QString& path, const Adjustments& recipe);
    bool isOpenInEditor(const QString& path) const;
    // The folder's photos for culling and person search, in folder order.
    QStringList analysisTargets() const;
    bool batchRunning() const;
    void cullingDone(const std::map<std::filesystem::path, CullInfo>& verdicts, const BatchJobPtr& job);
    void personSearchDone(FacePrints all, bool indexedAny, const BatchJobPtr& job, const QImage& face,
                          FaceDistances distances, bool cancelled);
    EditorState editorState() const;

    EditorModel& editor_;
    const QPointer<LibraryModel> self_;  // for results posted back by workers

    std::optional<QString> folder_;
    QList<LibraryItem> items_;
    NameRanks nameRanks_;
    QSet<QString> pairedJPEGs_;
    CaptureTimes captureTimes_;
    bool loading_ = false;

    PhotoMarks marks_;
    QMap<QString, std::int64_t> ratingsMap_;
    QMap<QString, PhotoFlag> flagsMap_;
    QMap<QString, ColorLabel> labelsMap_;

    LibraryFilter filter_;
    LibrarySort sortOrder_ = LibrarySort::name;
    bool sortDescending_ = false;
    bool hidePairedJPEG_ = true;
    bool autoAdvance_ = true;

    QSet<QString> selection_;
    std::optional<QString> current_;
    std::optional<QString> anchor_;
    bool showGrid_ = false;

    std::optional<Adjustments> clipboard_;
    SettingsGroups clipboardGroups_;

    QSet<QString> edited_;
    QHash<QString, int> thumbVersion_;
    std::shared_ptr<EditedThumbs> editedThumbs_;

    BatchJobPtr job_;
    QList<std::weak_ptr<BatchJob>> startedJobs_;  // stopped when the tab closes
    std::optional<GalleryShare> gallery_;
    std::function<std::optional<QString>()> localAddress_;

    std::function<bool(const TrashQuestion&)> trashConfirm_;

    QHash<QString, CullInfo> cull_;
    CullFilter cullFilter_ = CullFilter::all;
    std::optional<PersonFilter> personFilter_;
    std::optional<PersonPick> personPick_;
    std::optional<FacePrints> facePrints_;

    std::optional<PresetReview> review_;
    std::shared_ptr<PresetBatchRun> presetRun_;

    bool showLabelNames_ = false;
    bool showMetaSheet_ = false;
    bool showPresetReport_ = false;
    // Each photo's folded searchable text, made at its first search and kept
    // for that state of the book (facts()).
    struct SearchTexts {
        const EditBook* book = nullptr;
        std::uint64_t count = 0;
        QHash<QString, QString> byPath;
    };
    mutable SearchTexts searchTexts_;
    int focusSearch_ = 0;

    std::function<void()> onRatingsChanged_;
    std::function<void(const QString&)> onFolderOpened_;

    // Loading: each listing has a generation; a result of an older one is dropped.
    std::uint64_t generation_ = 0;
    std::unique_ptr<PendingLoad> pending_;
    CancelFlagPtr captureCancel_;
    CancelFlagPtr folderThumbsCancel_;     // the renders queued by the last listing
    CancelFlagPtr closing_;                // every render and listing of this tab

    // What the exports and the share render with. The book, pipeline and
    // context are the editor's, lent through one lifeline: the destructor
    // waits until no worker holds them any more.
    struct Lifeline;
    std::shared_ptr<Lifeline> lifeline_;
    ExportServices services_;

    // Last: destroyed first, so their queued work ends while everything it
    // reports to is still alive.
    std::unique_ptr<DispatchQueue> listQueue_;
    std::unique_ptr<DispatchQueue> thumbQueue_;
    std::unique_ptr<DispatchQueue> batchQueue_;
};

}  // namespace qf
