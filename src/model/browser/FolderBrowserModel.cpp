/*
 * Keeps the shown folder and its root in step as the user moves about, and saves both. goBack(),
 * goForward(), goUp() and pick() move through go(), which cleans the path, moves the root if the
 * target lies outside it and opens the folders above the target; setRoot() sets root and folder to
 * one path. The value setters emit only on a real change, after storing it, so slots read the new
 * state.
 */
#include "model/browser/FolderBrowserModel.h"

#include <QDir>

#include "core/AppFolders.h"
#include "core/Localization.h"
#include "core/PathText.h"
#include "core/Settings.h"

namespace qf {

namespace {

constexpr char kModeKey[] = "browser.mode";
constexpr char kRootKey[] = "browser.root";
constexpr char kFolderKey[] = "browser.folder";

QString homePath() { return FolderBrowserModel::standardized(pathText(folders::home())); }

// Through the path's bytes (PathText.h): QFileInfo would look for a name
// that is not UTF-8 under replacement characters and not find it.
bool exists(const QString& path) {
    // With an error_code this call reports failure instead of throwing: a path that can't be
    // examined counts as missing.
    std::error_code ec;
    return !path.isEmpty() && std::filesystem::exists(pathOf(path), ec);
}

QStringList components(const QString& path) {
    if (path == u"/") return {};
    return path.split(u'/', Qt::SkipEmptyParts);
}

QString parentOf(const QString& path) {
    if (path == u"/") return path;
    // A slash at index 0 marks a top folder: "/a" gives "/", while "/a/b" gives "/a".
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

}  // namespace

FolderBrowserModel& FolderBrowserModel::shared() {
    static FolderBrowserModel* model = new FolderBrowserModel(Settings::shared());
    return *model;
}

FolderBrowserModel::FolderBrowserModel(Settings& store, QObject* parent) : QObject(parent), store_(store) {
    const QString home = homePath();
    const QString savedFolder = store_.pathTextValue(kFolderKey);
    folder_ = exists(savedFolder) ? standardized(savedFolder) : home;
    const QString savedRoot = store_.pathTextValue(kRootKey);
    // The saved root counts only if it still exists and holds the folder, else home is tried. With
    // folder /data/a and home /home/u, home fails the isInside() test below and /data/a becomes
    // its own root.
    root_ = exists(savedRoot) && isInside(folder_, savedRoot) ? standardized(savedRoot) : home;
    mode_ = modeFromRaw(store_.stringValue(kModeKey)).value_or(Mode::list);
    if (!isInside(folder_, root_)) root_ = folder_;
    // chain() reads root_, so the root must be settled first. The last link, the folder itself, is
    // not opened: root /a and folder /a/b/c open /a and /a/b.
    const QStringList links = chain(folder_);
    for (qsizetype i = 0; i + 1 < links.size(); ++i) expanded_.insert(links[i]);
}

FolderBrowserModel::~FolderBrowserModel() = default;

QString FolderBrowserModel::rawValue(Mode mode) {
    switch (mode) {
    case Mode::list: return QStringLiteral("list");
    case Mode::columns: return QStringLiteral("columns");
    case Mode::icons: return QStringLiteral("icons");
    case Mode::gallery: return QStringLiteral("gallery");
    }
    return QStringLiteral("list");
}

std::optional<FolderBrowserModel::Mode> FolderBrowserModel::modeFromRaw(const QString& raw) {
    // Searching through rawValue() gives both directions one spelling; a new mode must join this
    // list or its saved value reads back as nothing.
    for (Mode m : {Mode::list, Mode::columns, Mode::icons, Mode::gallery})
        if (rawValue(m) == raw) return m;
    return std::nullopt;
}

QString FolderBrowserModel::label(Mode mode) {
    switch (mode) {
    case Mode::list: return qfTr("Danh sách");
    case Mode::columns: return qfTr("Cột");
    case Mode::icons: return qfTr("Biểu tượng");
    case Mode::gallery: return qfTr("Thư viện");
    }
    return {};
}

void FolderBrowserModel::setMode(Mode mode) {
    store_.setString(kModeKey, rawValue(mode));
    if (mode_ == mode) return;
    mode_ = mode;
    emit modeChanged();
}

void FolderBrowserModel::setSelection(std::optional<QString> selection) {
    if (selection_ == selection) return;
    selection_ = std::move(selection);
    emit selectionChanged();
}

void FolderBrowserModel::setRootValue(const QString& url) {
    if (root_ == url) return;
    root_ = url;
    emit rootChanged();
}

void FolderBrowserModel::setFolderValue(const QString& url) {
    if (folder_ == url) return;
    folder_ = url;
    emit folderChanged();
}

QString FolderBrowserModel::standardized(const QString& url) {
    if (url.isEmpty()) return url;
    return QDir::cleanPath(url);
}

bool FolderBrowserModel::same(const std::optional<QString>& a, const std::optional<QString>& b) {
    if (!a && !b) return true;
    if (!a || !b) return false;
    return standardized(*a) == standardized(*b);
}

// Comparing whole names keeps /ab out of /a, which a text prefix test would let in. A folder is
// inside itself, and "/" has no names, so every absolute path is inside it.
bool FolderBrowserModel::isInside(const QString& url, const QString& base) {
    const QStringList u = components(standardized(url));
    const QStringList b = components(standardized(base));
    if (u.size() < b.size()) return false;
    for (qsizetype i = 0; i < b.size(); ++i)
        if (u[i] != b[i]) return false;
    return true;
}

// Climbs from the folder to the root, putting each parent in front: root /a and url /a/b/c give
// /a, /a/b, /a/b/c. A url outside the root gives the root alone, so the result is never empty.
QStringList FolderBrowserModel::chain(const QString& url) const {
    QString u = standardized(url);
    const QString r = standardized(root_);
    QStringList result;
    for (;;) {
        if (!isInside(u, r)) break;
        result.prepend(u);
        if (u == r || u == u"/") break;
        u = parentOf(u);
    }
    return result.isEmpty() ? QStringList{r} : result;
}

void FolderBrowserModel::save() {
    store_.setPathText(kFolderKey, folder_);
    store_.setPathText(kRootKey, root_);
}

void FolderBrowserModel::go(const QString& url, bool remember) {
    const QString target = standardized(url);
    if (same(target, folder_)) return;
    if (remember) {
        back_ << folder_;
        emit backChanged();
        forward_.clear();
        emit forwardChanged();
    }
    setFolderValue(target);
    // A target outside the root becomes the root itself, also when it comes from the history,
    // which holds folders but not their roots.
    if (!isInside(target, root_)) setRootValue(target);
    const QStringList links = chain(target);
    for (qsizetype i = 0; i + 1 < links.size(); ++i) expanded_.insert(links[i]);
    if (links.size() > 1) emit expandedChanged();
    save();
}

void FolderBrowserModel::setRoot(const QString& url) {
    back_ << folder_;
    emit backChanged();
    forward_.clear();
    emit forwardChanged();
    setRootValue(standardized(url));
    setFolderValue(root_);
    setSelection(std::nullopt);
    save();
}

void FolderBrowserModel::goBack() {
    if (back_.isEmpty()) return;
    const QString previous = back_.takeLast();
    emit backChanged();
    forward_ << folder_;
    emit forwardChanged();
    // Passing false matters: with true, go() would push the folder onto back_ again and clear the
    // forward_ entry just added.
    go(previous, false);
}

void FolderBrowserModel::goForward() {
    if (forward_.isEmpty()) return;
    const QString next = forward_.takeLast();
    emit forwardChanged();
    back_ << folder_;
    emit backChanged();
    go(next, false);
}

void FolderBrowserModel::goUp() {
    if (folder_ == u"/") return;
    const QString parent = parentOf(folder_);
    // When the root itself is shown, its parent lies outside, so the root climbs too: root and
    // folder /a/b both become /a.
    if (!isInside(parent, root_)) setRootValue(parent);
    go(parent, true);
}

void FolderBrowserModel::choosePlace() {
    if (!chooser_) return;
    if (auto url = chooser_(qfTr("Chọn thư mục để duyệt"), folder_)) setRoot(*url);
}

void FolderBrowserModel::toggle(const QString& url) {
    const QString path = standardized(url);
    if (!expanded_.remove(path)) expanded_.insert(path);
    emit expandedChanged();
}

void FolderBrowserModel::pick(const QString& url) {
    setSelection(url);
    go(url, true);
    // go() opens only the folders above its target and returns early if the target is already
    // shown, so the picked folder is opened here.
    expanded_.insert(standardized(url));
    emit expandedChanged();
}

}  // namespace qf
