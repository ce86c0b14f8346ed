#pragma once
// The folder browser's state, one for the whole application: the browsed
// root, the folder shown, the view mode, back/forward history, which folders
// are open in the tree, and the folder listings read in the background.
//
// Main thread only, except read(), which any thread may call. Navigation keeps
// the shown folder inside the root. Listings are read on "quillframe.browser"
// (at most four at once), cached until refresh(), and announced through one
// revision step per 0.04 s. Paths are compared in their cleaned form
// ("/a/b/" and "/a/./b" are the same folder).
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <functional>
#include <optional>
#include <utility>

#include "platform/Volumes.h"

namespace qf {

class DispatchQueue;
class Settings;

class FolderBrowserModel : public QObject {
    Q_OBJECT
public:
    enum class Mode { list, columns, icons, gallery };

    struct Entry {
        QString url;          // as listed inside the listed folder
        bool isDir = false;   // a browsable folder; otherwise a photo
        bool operator==(const Entry&) const = default;
    };

    struct Place {
        QString url;
        QString name;
        QString symbol;  // the symbol name; views map it to a theme icon
        bool operator==(const Place&) const = default;
    };

    // The application's browser, made on first use over the user's settings.
    static FolderBrowserModel& shared();
    // A browser over any settings store (the program uses shared()).
    explicit FolderBrowserModel(Settings& store, QObject* parent = nullptr);
    ~FolderBrowserModel() override;

    static QString rawValue(Mode mode);
    static std::optional<Mode> modeFromRaw(const QString& raw);
    static QString label(Mode mode);

    Mode mode() const { return mode_; }
    // Stores the raw value under "browser.mode" on every assignment.
    void setMode(Mode mode);
    const QString& root() const { return root_; }
    const QString& folder() const { return folder_; }
    const std::optional<QString>& selection() const { return selection_; }
    void setSelection(std::optional<QString> selection);
    const QSet<QString>& expanded() const { return expanded_; }
    const QStringList& back() const { return back_; }
    const QStringList& forward() const { return forward_; }
    std::int64_t revision() const { return revision_; }

    // ---- Navigation --------------------------------------------------------
    void go(const QString& url, bool remember);
    void setRoot(const QString& url);
    void goBack();
    void goForward();
    void goUp();
    // Asks for a folder through the chooser and browses from it.
    void choosePlace();
    // The window's folder chooser (message, start folder): a path or nothing.
    using FolderChooser = std::function<std::optional<QString>(const QString& message, const QString& start)>;
    void setFolderChooser(FolderChooser chooser) { chooser_ = std::move(chooser); }
    void toggle(const QString& url);
    void pick(const QString& url);
    QStringList chain(const QString& url) const;
    static bool same(const std::optional<QString>& a, const std::optional<QString>& b);
    static bool isInside(const QString& url, const QString& base);
    static QString standardized(const QString& url);

    // ---- Listings ----------------------------------------------------------
    // One folder, synchronously: sub-folders then photos, each in file-name
    // order; hidden items, other files and links to folders are left out.
    static QList<Entry> read(const QString& url);
    // The cached listing, else empty while it is read.
    QList<Entry> entries(const QString& url);
    QList<Entry> photos(const QString& url);
    // (folders, photos) once the listing is cached.
    std::optional<std::pair<int, int>> summary(const QString& url);
    QList<std::pair<Entry, int>> listRows();
    // Forgets every listing; reads in flight are dropped and made again.
    void refresh();
    // The folder's listing is being read (asked for, not landed yet).
    bool isLoading(const QString& url) const { return loading_.contains(url); }
    // The folder's listing is cached (reads nothing).
    bool isListed(const QString& url) const { return cache_.contains(url); }
    // Gives up the queued reads of folders outside `wanted` (rows scrolled out
    // of view): reads already running still land, and a later entries() asks
    // again.
    void dropQueuedReads(const QSet<QString>& wanted);

    // Home, the standard folders that exist, then the mounted volumes.
    QList<Place> places() const;
    void setVolumeSources(platform::VolumeSources sources) { volumeSources_ = std::move(sources); }

    // Waits until no listing read is queued or running (tests, shutdown).
    void waitForReads();

signals:
    void modeChanged();
    void rootChanged();
    void folderChanged();
    void selectionChanged();
    void expandedChanged();
    void backChanged();
    void forwardChanged();
    void revisionChanged();

private:
    void setRootValue(const QString& url);
    void setFolderValue(const QString& url);
    void save();
    void scheduleRefresh();
    void walk(const QString& folder, int depth, QList<std::pair<Entry, int>>& rows);

    Settings& store_;
    Mode mode_ = Mode::list;
    QString root_;
    QString folder_;
    std::optional<QString> selection_;
    QSet<QString> expanded_;
    QStringList back_;
    QStringList forward_;
    QHash<QString, QList<Entry>> cache_;
    struct Read {
        std::uint64_t generation = 0;
        // queued → running, or queued → dropped, whichever comes first.
        std::shared_ptr<std::atomic<int>> state;
    };
    QHash<QString, Read> loading_;  // folder → its read
    std::int64_t revision_ = 0;
    bool refreshPending_ = false;
    std::uint64_t generation_ = 0;  // raised by refresh(); older reads are dropped
    FolderChooser chooser_;
    platform::VolumeSources volumeSources_;
};

}  // namespace qf
