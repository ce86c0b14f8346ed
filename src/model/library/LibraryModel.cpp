#include "model/library/LibraryModel.h"

#include "core/PathText.h"
#include "engine/analysis/CullStore.h"
#include "recipe/EnumText.h"

#include <QDir>
#include <QPointer>

#include <algorithm>
#include <filesystem>
#include <condition_variable>
#include <limits>
#include <mutex>

#include "core/DispatchQueue.h"
#include "core/Settings.h"
#include "engine/source/EditedThumbs.h"
#include "model/EditBook.h"
#include "model/PhotoKey.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibrarySearch.h"
#include "model/library/LibrarySorting.h"
#include "model/library/RatingStore.h"

namespace qf {

namespace {

const QString autoAdvanceKey = QStringLiteral("library.autoAdvance");
const QString hidePairsKey = QStringLiteral("library.hidePairs");

// The folder as the listing will prefix its photos: no trailing slash, so
// "/a/b/" and "/a/b" are one folder with one set of photo keys.
QString folderText(const QString& path) {
    QString out = path;
    while (out.size() > 1 && out.endsWith(u'/')) out.chop(1);
    return out;
}

// The folder holding a photo, as written in the photo's path.
QString parentFolder(const QString& photoPath) {
    const qsizetype slash = photoPath.lastIndexOf(u'/');
    if (slash < 0) return QDir::currentPath();
    if (slash == 0) return QStringLiteral("/");
    return photoPath.left(slash);
}

QStringList pathsOf(const QList<LibraryItem>& items) {
    QStringList out;
    out.reserve(items.size());
    for (const LibraryItem& item : items) out << item.path;
    return out;
}

}  // namespace

// A listing in flight and what to do once it lands (the latest open wins).
struct LibraryModel::PendingLoad {
    std::uint64_t generation = 0;
    QString folder;
    Then then;
};

struct LibraryModel::Lifeline {
    std::mutex mutex;
    std::condition_variable cv;
    bool released = false;
};

LibraryModel::LibraryModel(EditorModel& editor, QObject* parent)
    : QObject(parent),
      editor_(editor),
      self_(this),
      editedThumbs_(std::make_shared<EditedThumbs>()),
      localAddress_(&GalleryServer::localAddress),
      captureCancel_(std::make_shared<CancelFlag>()),
      folderThumbsCancel_(std::make_shared<CancelFlag>()),
      closing_(std::make_shared<CancelFlag>()),
      lifeline_(std::make_shared<Lifeline>()),
      listQueue_(std::make_unique<DispatchQueue>("quillframe.listing")),
      thumbQueue_(std::make_unique<DispatchQueue>("quillframe.thumbrender")),
      batchQueue_(std::make_unique<DispatchQueue>("quillframe.batch")) {
    Settings& settings = Settings::shared();
    autoAdvance_ = settings.boolValue(autoAdvanceKey, true);
    hidePairedJPEG_ = settings.boolValue(hidePairsKey, true);
    clipboardGroups_ = usualSettingsGroups();
    cull_ = CullStore::load();

    // The editor's book, pipeline and context, lent to workers through one
    // control block whose end the destructor waits for.
    const std::shared_ptr<void> lent(nullptr, [line = lifeline_](void*) {
        std::lock_guard guard(line->mutex);
        line->released = true;
        line->cv.notify_all();
    });
    services_.book = std::shared_ptr<EditBook>(lent, &editor_.book());
    services_.pipeline = std::shared_ptr<Pipeline>(lent, &editor_.pipeline());
    services_.context = std::shared_ptr<const imaging::Context>(lent, &editor_.context());
    services_.batchQueue = batchQueue_.get();
    QPointer<LibraryModel> self(this);
    services_.editor = [self] { return self ? self->editorState() : EditorState{}; };
    services_.setStatus = [self](const QString& text) {
        if (self) self->editor_.setMessage(text);
    };
    services_.exportFailed = [self](const QString& sentence) {
        if (self) self->showExportFailure(sentence);
    };
    connect(&editor_, &EditorModel::exportFailed, this, &LibraryModel::showExportFailure);
    services_.exportOpenPhoto = [self] {
        if (self) self->editor_.exportPanel();
    };
    services_.editedThumbnail = [self](const QString& path) { return self ? self->editedThumbnail(path) : QImage(); };

    // A commit reaches the library in a later turn of the main thread.
    editor_.setOnSaved([self](const QString& path, const Adjustments& recipe) {
        postToMain([self, path, recipe] {
            if (self) self->photoEdited(path, recipe);
        });
    });
}

LibraryModel::~LibraryModel() {
    editor_.setOnSaved({});
    closing_->cancel();
    captureCancel_->cancel();
    folderThumbsCancel_->cancel();
    for (const std::weak_ptr<BatchJob>& weak : startedJobs_)
        if (const BatchJobPtr job = weak.lock()) job->requestStop();
    if (gallery_) gallery::endShare(*gallery_);

    listQueue_.reset();
    thumbQueue_.reset();
    batchQueue_.reset();
    // Workers on shared queues (export by recipes, the share) end after the
    // photo in progress; the book, pipeline and context must outlive them.
    services_ = ExportServices{};
    std::unique_lock lock(lifeline_->mutex);
    lifeline_->cv.wait(lock, [&] { return lifeline_->released; });
}

// ---- Opening and loading a folder --------------------------------------------

void LibraryModel::open(const QString& path) {
    // Through the name's bytes: QFileInfo would miss a folder whose name is
    // not UTF-8 and open it as a photo of its parent.
    std::error_code ec;
    if (std::filesystem::is_directory(pathOf(path), ec)) {
        // The grid comes on now, so a caller that sets the view right after
        // opening (the workspace restoring a project) has the last word.
        setShowGrid(true);
        load(folderText(path), [this] { afterOpenFolder(); });
        return;
    }
    load(parentFolder(path), [this, path] { show(path); });
}

void LibraryModel::afterOpenFolder() {
    const QList<LibraryItem> shown = visible();
    if (!shown.isEmpty()) show(shown.first().path);
    runHarnessBatches();
}

void LibraryModel::runHarnessBatches() {
    // QUILLFRAME_BATCH names a look: every photo gets it with the automatic
    // correction. QUILLFRAME_EXPERT belongs to the expert batch.
    const QByteArray batchStyle = qgetenv("QUILLFRAME_BATCH");
    if (!batchStyle.isEmpty())
        if (const auto style = fromRaw<PhotoStyle>(batchStyle.toStdString())) {
            selectAll();
            batchAuto(*style, 100);
        }
    const QByteArray exportDir = qgetenv("QUILLFRAME_EXPORT_DIR");
    if (!exportDir.isEmpty()) {
        selectAll();
        ExportOptions options;
        options.format = ExportFormat::jpeg;
        options.quality = 92;
        options.limitSize = true;
        options.longEdge = 1200;
        batchExport(visiblePaths(), QString::fromLocal8Bit(exportDir), options);
    }
    if (qEnvironmentVariableIsSet("QUILLFRAME_EXPERT")) {
        ExpertOptions options;
        options.harmonize = true;
        options.straighten = true;
        options.skipHandEdited = true;
        batchExpert(visiblePaths(), options);
    }
}

void LibraryModel::reloadAndShow(const QString& photoPath) {
    const QSet<QString> kept = selection_;
    setFolder(std::nullopt);
    load(parentFolder(photoPath), [this, kept, photoPath] {
        setSelection(kept);
        bumpThumbVersion(photoPath);
        show(photoPath);
    });
}

void LibraryModel::load(const QString& folder, Then then) {
    if (pending_ && pending_->folder == folder && folder_ == folder) {
        pending_->then = std::move(then);  // the listing in flight serves this open too
        return;
    }
    if (folder_ == folder && !items_.isEmpty()) {
        // Already listed: nothing is re-read, the selection stays.
        QPointer<LibraryModel> self(this);
        const std::uint64_t generation = generation_;
        postToMain([self, generation, then = std::move(then)] {
            if (!self || self->generation_ != generation) return;
            then();
            emit self->folderLoaded();
        });
        return;
    }

    const bool isNew = folder_.has_value() || items_.isEmpty();
    setFolder(folder);
    if (isNew && onFolderOpened_) onFolderOpened_(folder);

    captureCancel_->cancel();
    folderThumbsCancel_->cancel();
    if (isNew) {
        // A different folder: nothing of the previous one stays on show. The
        // forced rescan keeps the list until the new one lands.
        setItems({}, {}, {});
        setCaptureTimes({});
        setEdited({});
        setSelection({});
        anchor_.reset();
    }

    const std::uint64_t generation = ++generation_;
    pending_ = std::make_unique<PendingLoad>(PendingLoad{generation, folder, std::move(then)});
    setLoading(true);

    QPointer<LibraryModel> self(this);
    listQueue_->async([self, folder, generation, book = services_.book, closing = closing_] {
        if (closing->isCancelled()) return;
        FolderContents contents = listFolder(folder);
        // Edits kept by older versions become recipes before the edited set is built.
        if (book) book->importEarlierEdits(pathsOf(contents.items));
        const QHash<QString, int> legacy = RatingStore::load();
        postToMain([self, generation, contents = std::move(contents), legacy]() mutable {
            if (self) self->listed(generation, std::move(contents), legacy);
        });
    });
}

void LibraryModel::listed(std::uint64_t generation, FolderContents contents,
                          const QHash<QString, int>& legacyRatings) {
    if (generation != generation_ || !pending_) return;  // another folder was opened meanwhile
    std::unique_ptr<PendingLoad> pending = std::move(pending_);

    setItems(std::move(contents.items), std::move(contents.nameRanks), std::move(contents.pairedJPEGs));

    // Star ratings of older versions: the project's own win; every taken-over
    // path leaves the old file. Not a change the tab has to save for.
    QHash<QString, int> ratings = marks_.ratings;
    const QStringList taken = RatingStore::takeOver(pathsOf(items_), legacyRatings, ratings);
    if (ratings != marks_.ratings) {
        marks_.ratings = std::move(ratings);
        marksChanged(true, false, false);
    }
    if (!taken.isEmpty()) listQueue_->async([taken] { RatingStore::retire(taken); });

    // Edited photos, and their thumbnails rendered with the stored recipes.
    folderThumbsCancel_ = std::make_shared<CancelFlag>();
    const EditBook::Edits edits = editor_.book().allEdits();
    QSet<QString> edited;
    for (const LibraryItem& item : items_) {
        const auto it = edits.constFind(photoKey(item.path));
        if (it == edits.cend() || *it == Adjustments::neutral()) continue;
        edited.insert(item.path);
        renderThumb(item.path, *it, folderThumbsCancel_);
    }
    setEdited(std::move(edited));

    setSelection({});
    anchor_.reset();
    startCaptureTimes();
    setLoading(false);
    if (pending->then) pending->then();
    emit folderLoaded();
}

void LibraryModel::startCaptureTimes() {
    setCaptureTimes({});
    QPointer<LibraryModel> self(this);
    const std::optional<QString> folder = folder_;
    captureCancel_ = loadCaptureTimes(DispatchQueue::global(), pathsOf(items_), [self, folder](CaptureTimes times) {
        if (self && self->folder_ == folder) self->setCaptureTimes(std::move(times));
    });
}

// ---- Plain fields --------------------------------------------------------------

void LibraryModel::setFolder(std::optional<QString> folder) {
    if (folder_ == folder) return;
    folder_ = std::move(folder);
    emit folderChanged();
}

void LibraryModel::setItems(QList<LibraryItem> items, NameRanks ranks, QSet<QString> paired) {
    nameRanks_ = std::move(ranks);
    if (items_ != items) {
        items_ = std::move(items);
        emit itemsChanged();
    }
    if (pairedJPEGs_ != paired) {
        pairedJPEGs_ = std::move(paired);
        emit pairedJPEGsChanged();
    }
}

void LibraryModel::setCaptureTimes(CaptureTimes times) {
    if (captureTimes_ == times) return;
    captureTimes_ = std::move(times);
    emit captureTimesChanged();
}

void LibraryModel::setLoading(bool on) {
    if (loading_ == on) return;
    loading_ = on;
    emit loadingChanged();
}

void LibraryModel::setSearchText(const QString& text) {
    if (filter_.searchText == text) return;
    filter_.searchText = text;
    emit searchTextChanged();
}

void LibraryModel::setKindFilter(FileKindFilter filter) {
    if (filter_.kindFilter == filter) return;
    filter_.kindFilter = filter;
    emit kindFilterChanged();
}

void LibraryModel::setEditFilter(EditFilter filter) {
    if (filter_.editFilter == filter) return;
    filter_.editFilter = filter;
    emit editFilterChanged();
}

void LibraryModel::setMinRating(int stars) {
    if (filter_.minRating == stars) return;
    filter_.minRating = stars;
    emit minRatingChanged();
}

void LibraryModel::setRatingOp(RatingOp op) {
    if (filter_.ratingOp == op) return;
    filter_.ratingOp = op;
    emit ratingOpChanged();
}

void LibraryModel::setFlagFilter(FlagFilter filter) {
    if (filter_.flagFilter == filter) return;
    filter_.flagFilter = filter;
    emit flagFilterChanged();
}

void LibraryModel::setLabelFilters(const QSet<ColorLabel>& labels) {
    if (filter_.labelFilters == labels) return;
    filter_.labelFilters = labels;
    emit labelFiltersChanged();
}

void LibraryModel::toggleLabelFilter(ColorLabel label) {
    filter_.toggleLabelFilter(label);
    emit labelFiltersChanged();
}

void LibraryModel::setLabelNone(bool on) {
    if (filter_.labelNone == on) return;
    filter_.labelNone = on;
    emit labelNoneChanged();
}

void LibraryModel::clearFilters() {
    const LibraryFilter cleared;
    setSearchText(cleared.searchText);
    setKindFilter(cleared.kindFilter);
    setEditFilter(cleared.editFilter);
    setMinRating(cleared.minRating);
    setRatingOp(cleared.ratingOp);
    setFlagFilter(cleared.flagFilter);
    setLabelFilters(cleared.labelFilters);
    setLabelNone(cleared.labelNone);
}

void LibraryModel::setSortOrder(LibrarySort order) {
    if (sortOrder_ == order) return;
    sortOrder_ = order;
    emit sortOrderChanged();
}

void LibraryModel::setSortDescending(bool descending) {
    if (sortDescending_ == descending) return;
    sortDescending_ = descending;
    emit sortDescendingChanged();
}

void LibraryModel::setHidePairedJPEG(bool hide) {
    Settings::shared().setBool(hidePairsKey, hide);
    if (hidePairedJPEG_ == hide) return;
    hidePairedJPEG_ = hide;
    emit hidePairedJPEGChanged();
}

void LibraryModel::setAutoAdvance(bool on) {
    Settings::shared().setBool(autoAdvanceKey, on);
    if (autoAdvance_ == on) return;
    autoAdvance_ = on;
    emit autoAdvanceChanged();
}

void LibraryModel::setShowGrid(bool on) {
    if (showGrid_ == on) return;
    showGrid_ = on;
    emit showGridChanged();
}

void LibraryModel::openEditor() {
    if (const std::optional<QString> only = singledOut()) show(*only);
    setShowGrid(false);
}

std::optional<QString> LibraryModel::singledOut() const {
    if (selection_.size() != 1) return std::nullopt;
    const QString& only = *selection_.cbegin();
    if (only == current_ || !visiblePaths().contains(only)) return std::nullopt;
    return only;
}

void LibraryModel::setShowLabelNames(bool on) {
    if (showLabelNames_ == on) return;
    showLabelNames_ = on;
    emit showLabelNamesChanged();
}

void LibraryModel::setShowMetaSheet(bool on) {
    if (showMetaSheet_ == on) return;
    showMetaSheet_ = on;
    emit showMetaSheetChanged();
}

void LibraryModel::setShowPresetReport(bool on) {
    if (showPresetReport_ == on) return;
    showPresetReport_ = on;
    emit showPresetReportChanged();
}

void LibraryModel::requestSearchFocus() {
    ++focusSearch_;
    emit focusSearchChanged();
}

// ---- The visible list ------------------------------------------------------------

LibraryFacts LibraryModel::facts() const {
    const EditBook& book = editor_.book();
    // Folded texts stay valid while the book's records do (every metadata
    // change counts) and the list does not outgrow the folder by much.
    const std::uint64_t count = book.changeCount();
    if (searchTexts_.book != &book || searchTexts_.count != count ||
        searchTexts_.byPath.size() > 2 * items_.size() + 64) {
        searchTexts_.byPath.clear();
        searchTexts_.book = &book;
        searchTexts_.count = count;
    }
    return LibraryFacts{marks_,
                        edited_,
                        captureTimes_,
                        nameRanks_,
                        [&book](const QString& path) { return book.meta(path); },
                        [this, &book](const LibraryItem& item) {
                            auto it = searchTexts_.byPath.constFind(item.path);
                            if (it == searchTexts_.byPath.constEnd())
                                it = searchTexts_.byPath.insert(
                                    item.path, LibrarySearch::searchableText(item.fileName(), book.meta(item.path)));
                            return *it;
                        }};
}

QList<LibraryItem> LibraryModel::visible() const {
    const LibraryFacts f = facts();
    const auto extra = [this](const LibraryItem& item) {
        return accepts(cullFilter_, cullInfo(item.path)) && (!personFilter_ || personFilter_->matches(item.path)) &&
               passesReview(item.path);
    };
    QList<LibraryItem> shown = filterItems(items_, filter_, f, hidePairedJPEG_, pairedJPEGs_, extra);
    if (!personFilter_) return sortedItems(shown, sortOrder_, sortDescending_, f);
    // The person search shows the nearest first, the folder order among equals.
    std::stable_sort(shown.begin(), shown.end(), [this](const LibraryItem& a, const LibraryItem& b) {
        return personFilter_->distances.value(a.path) < personFilter_->distances.value(b.path);
    });
    return shown;
}

QStringList LibraryModel::visiblePaths() const { return pathsOf(visible()); }

// ---- Selection and navigation ---------------------------------------------------

void LibraryModel::setSelection(const QSet<QString>& selection) {
    if (selection_ == selection) return;
    selection_ = selection;
    emit selectionChanged();
}

void LibraryModel::setCurrent(std::optional<QString> current) {
    if (current_ == current) return;
    current_ = std::move(current);
    emit currentChanged();
}

void LibraryModel::show(const QString& path) {
    setCurrent(path);
    if (!(selection_.contains(path) && selection_.size() >= 2)) {
        setSelection({path});
        anchor_ = path;
    }
    if (!isOpenInEditor(path)) editor_.open(path);
}

void LibraryModel::click(const QString& path, bool command, bool shift, bool open) {
    const QStringList shown = visiblePaths();
    if (shift && anchor_) {
        const qsizetype from = shown.indexOf(*anchor_);
        const qsizetype to = shown.indexOf(path);
        if (from >= 0 && to >= 0) {
            QSet<QString> range;
            for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i) range.insert(shown[i]);
            setSelection(range);
            return;
        }
    }
    if (command) {
        QSet<QString> toggled = selection_;
        if (!toggled.remove(path)) toggled.insert(path);
        setSelection(toggled);
        anchor_ = path;
        return;
    }
    setSelection({path});
    anchor_ = path;
    if (open || !showGrid_) show(path);
}

void LibraryModel::step(int delta) {
    const QStringList shown = visiblePaths();
    if (shown.isEmpty()) return;
    std::optional<QString> from = singledOut();
    if (!from) from = current_;
    const qsizetype at = from ? shown.indexOf(*from) : -1;
    const qsizetype target = std::clamp<qsizetype>(at + delta, 0, shown.size() - 1);
    setSelection({shown[target]});
    anchor_ = shown[target];
    show(shown[target]);
}

void LibraryModel::selectAll() {
    const QStringList shown = visiblePaths();
    setSelection(QSet<QString>(shown.cbegin(), shown.cend()));
}

// ---- Marks -----------------------------------------------------------------------

void LibraryModel::setRatings(QMap<QString, std::int64_t> ratings) {
    QHash<QString, int> stars;
    stars.reserve(ratings.size());
    for (auto it = ratings.cbegin(); it != ratings.cend(); ++it)
        stars.insert(it.key(), int(std::clamp<std::int64_t>(it.value(), std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max())));
    if (stars == marks_.ratings) return;
    marks_.ratings = std::move(stars);
    marksChanged(true, false, false);
}

void LibraryModel::setFlags(QMap<QString, PhotoFlag> flags) {
    const QHash<QString, PhotoFlag> hash(flags.cbegin(), flags.cend());
    if (hash == marks_.flags) return;
    marks_.flags = hash;
    marksChanged(false, true, false);
}

void LibraryModel::setLabels(QMap<QString, ColorLabel> labels) {
    const QHash<QString, ColorLabel> hash(labels.cbegin(), labels.cend());
    if (hash == marks_.labels) return;
    marks_.labels = hash;
    marksChanged(false, false, true);
}

void LibraryModel::marksChanged(bool ratings, bool flags, bool labels) {
    if (ratings) {
        ratingsMap_.clear();
        for (auto it = marks_.ratings.cbegin(); it != marks_.ratings.cend(); ++it)
            ratingsMap_.insert(it.key(), it.value());
        emit ratingsChanged();
    }
    if (flags) {
        flagsMap_.clear();
        for (auto it = marks_.flags.cbegin(); it != marks_.flags.cend(); ++it) flagsMap_.insert(it.key(), it.value());
        emit flagsChanged();
    }
    if (labels) {
        labelsMap_.clear();
        for (auto it = marks_.labels.cbegin(); it != marks_.labels.cend(); ++it) labelsMap_.insert(it.key(), it.value());
        emit labelsChanged();
    }
}

void LibraryModel::ratingsDone() const {
    if (onRatingsChanged_) onRatingsChanged_();
}

QSet<QString> LibraryModel::markTargets() const { return qf::markTargets(selection_, current_); }

QStringList LibraryModel::contextTargets() const {
    return visibleTargets(selection_, current_, visible());
}

void LibraryModel::setRating(int stars) {
    const QSet<QString> targets = markTargets();
    setRating(stars, QStringList(targets.cbegin(), targets.cend()));
}

void LibraryModel::setRating(int stars, const QStringList& targets) {
    marks_.setRating(QSet<QString>(targets.cbegin(), targets.cend()), stars);
    marksChanged(true, false, false);
    ratingsDone();
}

void LibraryModel::setFlag(std::optional<PhotoFlag> flag, bool advance) {
    const QSet<QString> targets = markTargets();
    setFlag(flag, QStringList(targets.cbegin(), targets.cend()));
    if (shouldAdvanceAfterMark(advance, autoAdvance_, targets.size())) step(1);
}

void LibraryModel::setFlag(std::optional<PhotoFlag> flag, const QStringList& targets) {
    marks_.setFlag(QSet<QString>(targets.cbegin(), targets.cend()), flag);
    marksChanged(false, true, false);
    ratingsDone();
}

void LibraryModel::toggleLabel(ColorLabel label) {
    const QSet<QString> targets = markTargets();
    toggleLabel(label, QStringList(targets.cbegin(), targets.cend()));
}

void LibraryModel::toggleLabel(ColorLabel label, const QStringList& targets) {
    marks_.toggleLabel(QSet<QString>(targets.cbegin(), targets.cend()), label);
    marksChanged(false, false, true);
    ratingsDone();
}

void LibraryModel::clearLabel() {
    const QSet<QString> targets = markTargets();
    clearLabel(QStringList(targets.cbegin(), targets.cend()));
}

void LibraryModel::clearLabel(const QStringList& targets) {
    marks_.clearLabel(QSet<QString>(targets.cbegin(), targets.cend()));
    marksChanged(false, false, true);
    ratingsDone();
}

// ---- The editor --------------------------------------------------------------------

bool LibraryModel::isOpenInEditor(const QString& path) const {
    const QString open = editor_.photoPath();
    return !open.isEmpty() && (open == path || photoKey(open) == photoKey(path));
}

EditorState LibraryModel::editorState() const {
    EditorState state;
    if (!editor_.photoPath().isEmpty()) state.openPhoto = editor_.photoPath();
    state.recipe = editor_.adjustments();
    return state;
}

}  // namespace qf
