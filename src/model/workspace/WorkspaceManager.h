#pragma once
// The one owner of the window's tabs: restores the previous session, opens
// photos, folders and project files in the right tab, saves and closes tabs
// with their questions, writes autosave copies and the session every 30
// seconds, and gates quitting. Main thread only.
//
// Session keys: "session.tabs" (one {"file", "autosave"} entry per restorable
// tab) and "session.selected". With QUILLFRAME_FRESH set the session is off.
// The session is only believed as far as it checks out: an autosave entry is
// read only when it names one of the program's own copies, a project file
// only at an absolute path, and either only when it is a regular file that
// reads as a project; anything else is dropped with a sentence in
// restoreProblems(). Save writes over the tab's file only while it still
// reads as a project and is the file the tab read, and never onto a file
// another tab holds (whatever name leads there): a tab whose own name comes to
// lead to another tab's file, or whose save finds another file at its name,
// lets go of it and keeps its changes unsaved; the alert that says so asks for
// another place and the tab's save panel follows it. Paths that come in
// (typed, chosen, dropped) are made absolute at once. An autosave copy that
// cannot be written is tried again at every autosave, and the tab's autosave
// warning says so, with the system's cause, until one is written or none is
// needed.
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <memory>
#include <optional>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "model/workspace/WorkspacePrompts.h"

namespace qf {

class Settings;
class Workspace;

class WorkspaceManager : public QObject {
    Q_OBJECT
public:
    // Restores the session, makes sure one tab exists and starts the timer.
    // `prompts` must outlive the manager.
    explicit WorkspaceManager(WorkspacePrompts& prompts, Settings& settings, QObject* parent = nullptr);
    ~WorkspaceManager() override;

    static constexpr int autosaveIntervalMs = 30'000;

    const std::vector<Workspace*>& tabs() const { return tabs_; }
    const std::optional<QUuid>& selectedID() const { return selectedID_; }
    void setSelectedID(std::optional<QUuid> id);
    bool showImport() const { return showImport_; }
    void setShowImport(bool on);
    bool showShortcuts() const { return showShortcuts_; }
    void setShowShortcuts(bool on);

    // The selected tab, else the first; a new empty tab when there is none.
    Workspace& current();
    Workspace& newTab();
    void openPhotos(const QString& path);
    void openProject(const QString& path);
    void openProjectPanel();
    void openPhotosPanel();
    bool save(Workspace& tab, bool as);
    bool close(Workspace& tab);
    bool closeAllForQuit();
    // Autosave copies of unsaved tabs, then the two session keys.
    void persistSession();
    // For an orderly end on SIGTERM: pending edits of every tab are committed
    // first, then the session is persisted, so a kill loses nothing edited.
    // Nothing is asked.
    void persistForTermination();

    // Entries of the stored session that could not be restored, each a
    // sentence naming the file and why; the window shows them once.
    const QStringList& restoreProblems() const { return restoreProblems_; }

signals:
    void tabsChanged();
    void selectedIDChanged();
    void showImportChanged();
    void showShortcutsChanged();

private:
    void restoreSession();
    Workspace* adopt(std::unique_ptr<Workspace> tab, std::optional<size_t> at = std::nullopt);
    void drop(Workspace* tab);
    Workspace* find(const QUuid& id) const;
    bool sessionOff() const;
    // Another tab than `tab` that holds the file `path` leads to now.
    Workspace* otherHolder(const QString& path, const Workspace& tab) const;
    // The tab lets go of its file name and keeps what it holds as unsaved
    // changes; `why` with the sentence that says so.
    QString letGoOfFile(Workspace& tab, const QString& why);
    // When the tab's file name now leads to a file another tab holds, the tab
    // lets go of that name; the sentence that says so, or nothing.
    std::optional<QString> releaseTakenName(Workspace& tab);
    // The same for every tab; when `ask`, each said in an alert that asks
    // for another place, and the save panel of that tab offered after it.
    void releaseTakenNames(bool ask = true);
    // persistSession(), asking nothing when not `ask`.
    void persist(bool ask);
    void writeQuitSession();
    // Deletes the autosave copies restored tabs were read from, once what
    // they held is safe elsewhere: the tab's own copy or project file was
    // written (ids in `written`), the tab holds nothing unsaved, or it was
    // closed. Until then a crash would lose those edits.
    void releaseRestoredCopies(const std::set<QUuid>& written, bool quitting);

    WorkspacePrompts& prompts_;
    Settings& settings_;
    std::vector<Workspace*> tabs_;  // owned (children of this object)
    std::optional<QUuid> selectedID_;
    bool showImport_ = false;
    bool showShortcuts_ = false;
    QTimer autosaveTimer_;
    QStringList restoreProblems_;
    std::vector<std::pair<QUuid, std::filesystem::path>> restoredCopies_;  // tab id, the copy it came from
};

}  // namespace qf
