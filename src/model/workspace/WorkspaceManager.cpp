#include "model/workspace/WorkspaceManager.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "core/AtomicFile.h"
#include "core/FileIdentity.h"
#include "core/Json.h"
#include "core/KeptAside.h"
#include "core/Localization.h"
#include "core/PathText.h"
#include "core/RegularFile.h"
#include "core/Settings.h"
#include "core/TextTrim.h"
#include "core/WriteFailure.h"
#include "core/WriteTargetMessage.h"
#include "model/EditBook.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "model/project/ProjectFile.h"
#include "model/tether/TetherModel.h"
#include "model/workspace/Workspace.h"

namespace qf {

namespace fs = std::filesystem;

namespace {

const QString kTabsKey = QStringLiteral("session.tabs");
const QString kSelectedKey = QStringLiteral("session.selected");

// Paths are text that may carry bytes that are not UTF-8 (PathText.h).
fs::path toPath(const QString& s) { return pathOf(s); }

// A file's name as a message quotes it: a name read from the session or typed
// may be far longer than any file's.
QString fileNameOf(const QString& path) { return quotedName(QFileInfo(path).fileName()); }

// The file a path leads to, whatever links or spellings lead there.
std::optional<FileIdentity> fileIdentity(const QString& path) { return qf::fileIdentity(pathOf(path)); }

using SessionEntry = std::map<std::string, std::string>;

// A path in a session entry (the project's file, its autosave copy): its
// text under `key`, and when the text carries bytes that are not UTF-8 (which
// JSON cannot hold) the name's bytes in hex under `key` + "Bytes", so the tab
// reopens the file it was saved to.
void putPath(SessionEntry& entry, const std::string& key, const QString& path) {
    entry[key] = path.toStdString();
    if (hasEscapedBytes(path)) entry[key + "Bytes"] = pathHex(path);
}

// A path read back from a session entry, with why it cannot be used.
struct StoredPath {
    QString path;
    std::optional<QString> problem;
};

// The session is a settings value anyone can edit, and Save writes where it
// points: the bytes must be the hex of the very path the text gives (its
// non-UTF-8 bytes replaced), and the path must be absolute, else it names
// something relative to wherever the program happens to be started.
std::optional<StoredPath> pathIn(const SessionEntry& entry, const std::string& key) {
    const auto text = entry.find(key);
    const auto hex = entry.find(key + "Bytes");
    if (text == entry.end() && hex == entry.end()) return std::nullopt;
    StoredPath out;
    if (text != entry.end()) out.path = QString::fromStdString(text->second);
    if (hex != entry.end()) {
        const std::optional<QString> bytes = pathFromHex(hex->second);
        if (!bytes || text == entry.end() || bytes->toStdString() != text->second) {
            out.problem = qfTr("Mục của dự án này trong phiên trước bị hỏng.");
            return out;
        }
        out.path = *bytes;
    }
    if (!out.path.startsWith(u'/'))
        out.problem = qfTr("Phiên trước chỉ ghi đường dẫn tương đối của tệp, nên không biết tệp ở đâu.");
    return out;
}

std::vector<SessionEntry> readSession(const Settings& settings) {
    std::vector<SessionEntry> entries;
    auto bytes = settings.data(kTabsKey);
    if (!bytes) return entries;
    auto doc = json::parse(bytes->toStdString());
    if (!doc || !doc->is_array()) return entries;
    for (const auto& e : *doc) {
        if (!e.is_object()) return {};
        SessionEntry entry;
        for (const auto& [k, v] : e.items()) {
            if (!v.is_string()) return {};
            entry[k] = v.get<std::string>();
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void writeSession(Settings& settings, const std::vector<SessionEntry>& entries) {
    json::Json arr = json::Json::array();
    for (const auto& e : entries) arr.push_back(json::Json(e));
    settings.setData(kTabsKey, QByteArray::fromStdString(json::dumpCompact(arr)));
}

// Why a photo or folder named to be opened cannot be, as a sentence; nothing
// when it can. Asked through the name's bytes, which Qt's own file calls
// would not keep when they are not UTF-8.
std::optional<QString> whyPhotosCannotOpen(const QString& path) {
    struct stat info {};
    if (::stat(toPath(path).c_str(), &info) != 0) {
        if (errno == EACCES) return qfTr("Không có quyền vào thư mục chứa nó.");
        // A "~" in quotes is not the home folder: the shell leaves it as typed.
        if (path.contains(QLatin1String("/~/")) || path.endsWith(QLatin1String("/~")))
            return qfTr("Không có thư mục hay tệp nào tên như vậy (dấu “~” ở đây không phải là thư mục nhà).");
        return qfTr("Không có thư mục hay tệp nào tên như vậy.");
    }
    if (S_ISDIR(info.st_mode) && ::access(toPath(path).c_str(), R_OK | X_OK) != 0)
        return qfTr("Không có quyền đọc thư mục này.");
    return std::nullopt;
}

QString openFailure(const QString& path) {
    return qfTr("Không mở được dự án “") + fileNameOf(path) + qfTr("”.");
}

// Why a project file or autosave copy was not opened, as a sentence.
QString whyNotOpened(const std::exception& e) {
    if (const auto* refused = dynamic_cast<const FileReadError*>(&e)) {
        switch (refused->kind) {
            case FileReadError::Kind::missing: return qfTr("Không tìm thấy tệp.");
            case FileReadError::Kind::notRegular: return qfTr("Đây không phải là một tệp thường.");
            case FileReadError::Kind::tooLarge:
                return fill(qfTr("Tệp lớn hơn %@ MB, quá lớn để là một dự án Quillframe."),
                            {formatInteger(static_cast<long long>(ProjectFile::maxFileBytes >> 20))});
            case FileReadError::Kind::cannotOpen:
            case FileReadError::Kind::cannotRead: return qfTr("Không đọc được tệp.");
        }
    }
    // Refused for holding more than a project may: the line crossed.
    if (const auto* large = dynamic_cast<const ProjectTooLarge*>(&e)) return large->sentence;
    return qfTr("Tệp có thể bị hỏng hoặc không phải dự án Quillframe.");
}

// Moves one of the program's own autosave copies that does not read to
// "<id>.unreadable.qfproj" (or a dated name when that is taken) beside it and
// returns the sentence that says so; a copy that could not be moved is not
// said to be kept.
QString keepUnreadableCopy(const fs::path& copy, const QString& projectName, const QString& why) {
    if (const auto aside = keptAside::move(copy))
        return fill(qfTr("Bản tự lưu của dự án “%@” không đọc được: %@ Bản này được giữ lại ở “%@”."),
                    {projectName, why, quotedName(pathText(*aside))});
    return fill(qfTr("Bản tự lưu của dự án “%@” không đọc được: %@"), {projectName, why});
}

// Save writes over the tab's file only while it is still a project: a file
// put in its place since (or named by a session written by hand) is not
// replaced. A file that is gone is written anew. Why not, or nothing.
std::optional<QString> notAProjectToReplace(const QString& path) {
    std::error_code ec;
    if (!fs::exists(fs::status(pathOf(path), ec))) return std::nullopt;
    try {
        (void)ProjectFile::read(pathOf(path));
        return std::nullopt;
    } catch (const std::exception& e) {
        return whyNotOpened(e);
    }
}

// Why a tab's save does not go where `path` leads: the project of another
// tab (`holder`) is there, and writing would put this tab's data in its place.
QString takenByAnotherTab(const QString& path, const Workspace& holder) {
    return fill(qfTr("“%@” dẫn tới dự án “%@” đang mở trong một thẻ khác, nên không ghi đè lên dự án đó."),
                {fileNameOf(path), holder.name()});
}

// Why a tab's save does not go where `path` leads: another file than the one
// the tab read is there now, which writing would replace.
QString leadsToAnotherFile(const QString& path) {
    return fill(qfTr("“%@” giờ dẫn tới một tệp khác với tệp dự án mà thẻ này đã mở, nên không ghi đè lên tệp đó."),
                {fileNameOf(path)});
}

// The autosave warning: the cause the system gave for the failed write
// (errno `error`), or none when it gave none, never a guess.
QString autosaveFailure(int error) {
    const QString cause = error ? qfTr("Không tự lưu được dự án vào thư mục dữ liệu: %@.")
                                : qfTr("Không tự lưu được dự án vào thư mục dữ liệu.");
    return fill(cause, {writeFailureText(error)}) + u' ' + qfTr("Quillframe sẽ tiếp tục thử; trong lúc đó hãy lưu dự án.");
}

}  // namespace

WorkspaceManager::WorkspaceManager(WorkspacePrompts& prompts, Settings& settings, QObject* parent)
    : QObject(parent), prompts_(prompts), settings_(settings) {
    restoreSession();
    if (tabs_.empty()) newTab();
    autosaveTimer_.setInterval(autosaveIntervalMs);
    connect(&autosaveTimer_, &QTimer::timeout, this, [this] { persistSession(); });
    autosaveTimer_.start();
}

WorkspaceManager::~WorkspaceManager() {
    autosaveTimer_.stop();
    for (Workspace* tab : tabs_) delete tab;
}

bool WorkspaceManager::sessionOff() const { return qEnvironmentVariableIsSet("QUILLFRAME_FRESH"); }

void WorkspaceManager::setSelectedID(std::optional<QUuid> id) {
    if (selectedID_ == id) return;
    selectedID_ = id;
    emit selectedIDChanged();
}

void WorkspaceManager::setShowImport(bool on) {
    if (showImport_ == on) return;
    showImport_ = on;
    emit showImportChanged();
}

void WorkspaceManager::setShowShortcuts(bool on) {
    if (showShortcuts_ == on) return;
    showShortcuts_ = on;
    emit showShortcutsChanged();
}

Workspace* WorkspaceManager::find(const QUuid& id) const {
    auto it = std::find_if(tabs_.begin(), tabs_.end(), [&](Workspace* t) { return t->id() == id; });
    return it == tabs_.end() ? nullptr : *it;
}

Workspace* WorkspaceManager::adopt(std::unique_ptr<Workspace> tab, std::optional<size_t> at) {
    Workspace* raw = tab.release();
    if (at && *at < tabs_.size())
        tabs_.insert(tabs_.begin() + static_cast<std::ptrdiff_t>(*at), raw);
    else
        tabs_.push_back(raw);
    emit tabsChanged();
    return raw;
}

void WorkspaceManager::drop(Workspace* tab) {
    tabs_.erase(std::remove(tabs_.begin(), tabs_.end(), tab), tabs_.end());
    emit tabsChanged();
    delete tab;
}

Workspace* WorkspaceManager::otherHolder(const QString& path, const Workspace& tab) const {
    const std::optional<FileIdentity> file = fileIdentity(path);
    if (!file) return nullptr;
    for (Workspace* other : tabs_)
        if (other != &tab && other->holds(file)) return other;
    return nullptr;
}

QString WorkspaceManager::letGoOfFile(Workspace& tab, const QString& why) {
    const QString said =
        why + u' ' + fill(qfTr("Thẻ “%@” không còn gắn với tệp đó và vẫn giữ các thay đổi của nó."), {tab.name()});
    // Unsaved from now on: its autosave copy keeps what it holds, closing or
    // quitting asks about it, Save asks where to put it, and the session no
    // longer sends the tab back to that name.
    tab.setFileURL(std::nullopt);
    tab.setHasUnsavedChanges(true);
    return said;
}

std::optional<QString> WorkspaceManager::releaseTakenName(Workspace& tab) {
    if (!tab.fileURL()) return std::nullopt;
    const Workspace* holder = otherHolder(*tab.fileURL(), tab);
    if (!holder) return std::nullopt;
    return letGoOfFile(tab, takenByAnotherTab(*tab.fileURL(), *holder));
}

void WorkspaceManager::releaseTakenNames(bool ask) {
    std::vector<std::pair<QPointer<Workspace>, QString>> said;
    for (Workspace* tab : tabs_)
        if (const std::optional<QString> why = releaseTakenName(*tab)) said.emplace_back(tab, *why);
    if (!ask) return;
    // Said once every tab is seen to: an alert runs events of its own. The
    // alert asks for another place, so the save panel follows it at once
    // (whether an autosave or a save found the name taken): a Ctrl+S pressed
    // while the alert was up went to the alert.
    for (const auto& [tab, why] : said) {
        prompts_.runAlert({why, qfTr("Hãy chọn nơi khác để lưu dự án."), {qfTr("OK")}});
        if (!tab) continue;
        setSelectedID(tab->id());
        save(*tab, true);
    }
}

void WorkspaceManager::restoreSession() {
    if (sessionOff()) return;
    // Each file is opened once, however often the session names it (under
    // whatever path): two tabs of one file would each save over the other.
    std::set<FileIdentity> opened;
    auto seen = [&opened](const std::optional<StoredPath>& stored) {
        if (!stored || stored->problem) return false;
        const std::optional<FileIdentity> id = fileIdentity(stored->path);
        return id && !opened.insert(*id).second;
    };
    for (const SessionEntry& entry : readSession(settings_)) {
        const std::optional<StoredPath> copy = pathIn(entry, "autosave");
        const std::optional<StoredPath> file = pathIn(entry, "file");
        if (seen(copy)) continue;
        const bool fileOpenAlready = seen(file);
        if (fileOpenAlready && !copy) continue;
        // The project file is checked even when a copy holds newer edits:
        // the tab's Save writes there, so it must still be a project.
        std::optional<QString> fileURL;
        std::optional<ProjectFile> fileDoc;
        std::optional<QString> fileProblem;
        if (file && file->problem) {
            fileProblem = file->problem;
        } else if (fileOpenAlready) {
            fileProblem = qfTr("Dự án này đã mở trong một thẻ khác.");
        } else if (file) {
            try {
                fileDoc = ProjectFile::read(toPath(file->path));
                fileURL = file->path;
            } catch (const std::exception& e) {
                fileProblem = whyNotOpened(e);
            }
        }
        const QString projectName = file ? fileNameOf(file->path) : Workspace::defaultName();
        if (copy && copy->problem) {
            restoreProblems_ << fill(qfTr("Bản tự lưu của dự án “%@” không mở lại được: %@"),
                                     {projectName, *copy->problem});
        } else if (copy && !autosave::isAutosaveCopy(toPath(copy->path))) {
            // Only the program's own copies are read (or ever deleted),
            // whatever the stored session names.
            restoreProblems_ << fill(qfTr("Phiên trước ghi “%@” là bản tự lưu của dự án “%@”, nhưng đó không phải "
                                          "bản tự lưu của Quillframe nên không được mở."),
                                     {quotedName(copy->path), projectName});
        } else if (copy) {
            const fs::path copyPath = toPath(copy->path);
            try {
                ProjectFile doc = ProjectFile::read(copyPath);
                Workspace* tab = adopt(std::make_unique<Workspace>(&doc, fileURL, true));
                // The copy stays until the tab's next autosave or save is written.
                restoredCopies_.emplace_back(tab->id(), copyPath);
                if (fileProblem)
                    restoreProblems_ << fill(qfTr("Không mở lại được dự án “%@”: %@ Các thay đổi chưa lưu của nó được "
                                                  "mở lại trong một thẻ chưa lưu vào tệp nào."),
                                             {projectName, *fileProblem});
                continue;
            } catch (const std::exception& e) {
                // The project file (if any) opens below, but the newer edits
                // in the copy must not silently vanish: the copy is kept aside
                // under a name no tab's copy takes, and the person is told.
                restoreProblems_ << keepUnreadableCopy(copyPath, projectName, whyNotOpened(e));
            }
        }
        if (fileDoc)
            adopt(std::make_unique<Workspace>(&*fileDoc, fileURL, false));
        else if (fileProblem)
            restoreProblems_ << openFailure(file->path) + u' ' + *fileProblem;
    }
    if (tabs_.empty()) {
        setSelectedID(std::nullopt);
        return;
    }
    const int selected = settings_.intValue(kSelectedKey, 0);
    const bool inside = selected >= 0 && static_cast<size_t>(selected) < tabs_.size();
    setSelectedID(tabs_[inside ? static_cast<size_t>(selected) : 0]->id());
}

Workspace& WorkspaceManager::current() {
    if (selectedID_)
        if (Workspace* tab = find(*selectedID_)) return *tab;
    if (tabs_.empty()) {
        Workspace* tab = adopt(std::make_unique<Workspace>(nullptr, std::nullopt, false));
        setSelectedID(tab->id());
        return *tab;
    }
    return *tabs_.front();
}

Workspace& WorkspaceManager::newTab() {
    Workspace* tab = adopt(std::make_unique<Workspace>(nullptr, std::nullopt, false));
    setSelectedID(tab->id());
    persistSession();
    return *tab;
}

void WorkspaceManager::openPhotos(const QString& given) {
    const QString path = absolutePathText(given);
    if (ProjectFile::isProjectPath(path)) {
        openProject(path);
        return;
    }
    // Said, and kept out of the session: an empty tab would say nothing.
    if (const std::optional<QString> problem = whyPhotosCannotOpen(path)) {
        prompts_.runAlert({fill(qfTr("Không mở được “%@”."), {quotedName(path)}), *problem, {qfTr("OK")}});
        return;
    }
    std::error_code ec;
    const bool isFolder = fs::is_directory(toPath(path), ec);
    const QString folder = isFolder ? path : pathText(toPath(path).parent_path());
    Workspace* target = &current();
    if (!target->isEmpty()) {
        auto libFolder = target->library().folder();
        if (!libFolder || absolutePathText(*libFolder) != folder) target = &newTab();
    }
    target->library().open(path);
    setSelectedID(target->id());
    persistSession();
}

void WorkspaceManager::openProject(const QString& given) {
    const QString path = absolutePathText(given);
    const std::optional<FileIdentity> identity = fileIdentity(path);
    // The tab that holds the file comes first: another tab's name may have
    // come to lead to it since that tab was opened.
    auto holds = [&](const Workspace* tab) { return tab->holds(identity); };
    auto named = [&](const Workspace* tab) {
        return tab->fileURL() && (absolutePathText(*tab->fileURL()) == path ||
                                  (identity && fileIdentity(*tab->fileURL()) == identity));
    };
    auto open = std::find_if(tabs_.begin(), tabs_.end(), holds);
    if (open == tabs_.end()) open = std::find_if(tabs_.begin(), tabs_.end(), named);
    if (open != tabs_.end()) {
        setSelectedID((*open)->id());
        persistSession();
        return;
    }
    ProjectFile doc;
    try {
        doc = ProjectFile::read(toPath(path));
    } catch (const std::exception& e) {
        prompts_.runAlert({openFailure(path), whyNotOpened(e), {qfTr("OK")}});
        return;
    }
    auto tab = std::make_unique<Workspace>(&doc, path, false);
    Workspace& cur = current();
    Workspace* added;
    if (cur.isEmpty() && !cur.hasUnsavedChanges()) {
        const size_t at = static_cast<size_t>(std::find(tabs_.begin(), tabs_.end(), &cur) - tabs_.begin());
        drop(&cur);
        added = adopt(std::move(tab), at);
    } else {
        added = adopt(std::move(tab));
    }
    setSelectedID(added->id());
    persistSession();
    prompts_.noteRecentDocument(path);
}

void WorkspaceManager::openProjectPanel() {
    const QStringList chosen = prompts_.chooseOpenFiles({qfTr("Chọn dự án Quillframe (.qfproj)"), true});
    for (const QString& path : chosen) openProject(path);
}

void WorkspaceManager::openPhotosPanel() {
    const QStringList chosen = prompts_.chooseOpenFiles({qfTr("Chọn một ảnh hoặc cả thư mục ảnh"), false});
    if (!chosen.isEmpty()) openPhotos(chosen.first());
}

bool WorkspaceManager::save(Workspace& tab, bool as) {
    // Said, then the person is asked where to save instead.
    auto elsewhere = [&](const QString& why) {
        prompts_.runAlert({qfTr("Không lưu được dự án."), why + u' ' + qfTr("Hãy chọn nơi khác để lưu dự án."),
                           {qfTr("OK")}});
        return save(tab, true);
    };
    // The tab's name was made to lead to another tab's project (replaced by a
    // link or a hard link to it): Save would write this tab over that one.
    if (const std::optional<QString> why = releaseTakenName(tab)) {
        persistSession();
        return elsewhere(*why);
    }
    QString target;
    if (as || !tab.fileURL()) {
        ProjectSavePanel panel;
        const auto folder = tab.library().folder();
        QString base = tab.name();
        if (base == Workspace::defaultName()) base = folder ? QFileInfo(*folder).fileName() : qfTr("Dự án");
        panel.proposedName = base + QStringLiteral(".qfproj");
        if (const std::optional<QString> own = tab.projectFolder())
            panel.startFolder = own;
        else if (folder)
            panel.startFolder = QFileInfo(QDir::cleanPath(*folder)).absolutePath();
        panel.message = qfTr("Lưu dự án (gồm thư mục ảnh, chỉnh sửa và sao; ảnh gốc không bị chép hay đổi)");
        auto chosen = prompts_.chooseSaveFile(panel);
        if (!chosen || chosen->isEmpty()) return false;
        target = absolutePathText(*chosen);
    } else {
        target = *tab.fileURL();
        if (const std::optional<QString> problem = notAProjectToReplace(target)) {
            prompts_.runAlert({fill(qfTr("Không ghi đè “%@”: tệp này không còn là dự án Quillframe."), {fileNameOf(target)}),
                               *problem + u' ' + qfTr("Hãy chọn nơi khác để lưu dự án."),
                               {qfTr("OK")}});
            return save(tab, true);
        }
        // The name now leads to another file than the one the tab read (a
        // link or hard link to another project put in its place): writing
        // would replace that file with this tab's project.
        if (const std::optional<FileIdentity> there = fileIdentity(target); there && !tab.holds(there)) {
            const QString why = letGoOfFile(tab, leadsToAnotherFile(target));
            persistSession();
            return elsewhere(why);
        }
    }
    // Two tabs on one file would each save over the other.
    if (const Workspace* holder = otherHolder(target, tab)) return elsewhere(takenByAnotherTab(target, *holder));
    // The cause in the interface language alone: a file error's own text is
    // the system's English.
    try {
        tab.save(target);
    } catch (const FileError& e) {
        // What stands at the name (a link to nothing, a folder, a pipe), named
        // as such, or the system's cause.
        prompts_.runAlert({qfTr("Không lưu được dự án."), writeErrorSentence(e), {qfTr("OK")}});
        return false;
    } catch (const std::exception&) {
        prompts_.runAlert({qfTr("Không lưu được dự án."), writeFailureSentence(pathOf(target), 0), {qfTr("OK")}});
        return false;
    }
    prompts_.noteRecentDocument(target);
    persistSession();
    tab.editor().setMessage(qfTr("Đã lưu dự án “") + tab.name() + qfTr("”."));
    return true;
}

bool WorkspaceManager::close(Workspace& tab) {
    const bool silent = tab.isEmpty() && !tab.hasEditedPhoto();
    if (tab.hasUnsavedChanges() && !silent) {
        const int answer = prompts_.runAlert(
            {qfTr("Lưu thay đổi của dự án “") + tab.name() + qfTr("” trước khi đóng?"),
             qfTr("Nếu không lưu, các chỉnh sửa và sao trong dự án này sẽ mất."),
             {qfTr("Lưu"), qfTr("Hủy"), qfTr("Không lưu")}});
        if (answer == 0 && !save(tab, false)) return false;
        if (answer == 1) return false;
        // Legacy edit files imported into a tab closed unsaved go back where
        // they came from, so they are not lost with the tab.
        if (answer == 2) tab.book().returnEarlierEdits();
    }
    // The tab is going: its tether stops, and its camera thread and queued
    // arrival jobs end before the models they report to are destroyed.
    tab.tether().stop();
    tab.tether().waitForJobs();
    autosave::remove(tab);
    const QUuid id = tab.id();
    const auto it = std::find(tabs_.begin(), tabs_.end(), &tab);
    const bool found = it != tabs_.end();
    const size_t position = found ? static_cast<size_t>(it - tabs_.begin()) : 0;
    const bool wasSelected = selectedID_ == id;
    drop(&tab);
    if (tabs_.empty()) {
        newTab();
        persistSession();
        return true;
    }
    if (wasSelected && found) setSelectedID(tabs_[std::min(position, tabs_.size() - 1)]->id());
    persistSession();
    return true;
}

bool WorkspaceManager::closeAllForQuit() {
    // A tab whose name now leads to another tab's project is asked about
    // like any unsaved tab, and the next start does not open both on one file.
    releaseTakenNames();
    const std::vector<Workspace*> visit = tabs_;
    for (Workspace* tab : visit) {
        if (!tab->hasUnsavedChanges() || (tab->isEmpty() && !tab->hasEditedPhoto())) continue;
        setSelectedID(tab->id());
        persistSession();
        const int answer = prompts_.runAlert({qfTr("Lưu thay đổi của dự án “") + tab->name() + qfTr("” trước khi thoát?"),
                                              QString(),
                                              {qfTr("Lưu"), qfTr("Hủy"), qfTr("Không lưu")}});
        if (answer == 0) {
            if (!save(*tab, false)) return false;
        } else if (answer == 1) {
            return false;
        } else {
            tab->book().returnEarlierEdits();
            autosave::remove(*tab);
        }
    }
    writeQuitSession();
    return true;
}

void WorkspaceManager::writeQuitSession() {
    if (sessionOff()) return;
    std::vector<SessionEntry> entries;
    int selected = 0;
    for (Workspace* tab : tabs_) {
        if (!tab->fileURL()) continue;
        if (selectedID_ == tab->id()) selected = static_cast<int>(entries.size());
        SessionEntry entry;
        putPath(entry, "file", *tab->fileURL());
        entries.push_back(std::move(entry));
    }
    writeSession(settings_, entries);
    // The selected tab is selected again at the next start: its position among
    // the entries just written, not among the ones written earlier.
    settings_.setInt(kSelectedKey, selected);
    settings_.sync();
    // Every tab left was saved, discarded or had nothing to save.
    releaseRestoredCopies({}, true);
}

void WorkspaceManager::releaseRestoredCopies(const std::set<QUuid>& written, bool quitting) {
    auto safe = [&](const std::pair<QUuid, fs::path>& restored) {
        if (quitting || written.count(restored.first)) return true;
        const Workspace* tab = find(restored.first);
        return !tab || !tab->hasUnsavedChanges() || tab->isEmpty();
    };
    std::vector<std::pair<QUuid, fs::path>> kept;
    for (const auto& restored : restoredCopies_) {
        if (!safe(restored)) {
            kept.push_back(restored);
            continue;
        }
        std::error_code ec;
        fs::remove(restored.second, ec);
    }
    restoredCopies_ = std::move(kept);
}

void WorkspaceManager::persistSession() { persist(true); }

void WorkspaceManager::persist(bool ask) {
    releaseTakenNames(ask);
    if (sessionOff()) return;
    std::vector<SessionEntry> entries;
    std::set<QUuid> written;
    int selected = 0;
    for (Workspace* tab : tabs_) {
        SessionEntry entry;
        const bool needsCopy = tab->hasUnsavedChanges() && !tab->isEmpty();
        const std::optional<int> failed = needsCopy ? autosave::write(*tab) : std::nullopt;
        if (failed) {
            // Stays in view, in the grid and the editor alike, while the
            // unsaved work has no copy: the timer keeps trying.
            tab->setAutosaveWarning(autosaveFailure(*failed));
        } else {
            tab->setAutosaveWarning(QString());
            if (needsCopy) written.insert(tab->id());
        }
        if (needsCopy) {
            putPath(entry, "autosave", pathText(autosave::fileFor(*tab)));
            if (tab->fileURL()) putPath(entry, "file", *tab->fileURL());
        } else if (tab->fileURL()) {
            putPath(entry, "file", *tab->fileURL());
        } else {
            continue;
        }
        if (selectedID_ == tab->id()) selected = static_cast<int>(entries.size());
        entries.push_back(std::move(entry));
    }
    writeSession(settings_, entries);
    settings_.setInt(kSelectedKey, selected);
    settings_.sync();
    releaseRestoredCopies(written, false);
}

void WorkspaceManager::persistForTermination() {
    for (Workspace* tab : tabs_) {
        if (!tab->editor().commitPending()) continue;
        tab->editor().flushCommit();
        // The book's notice would arrive after the process is gone.
        tab->setHasUnsavedChanges(true);
    }
    // The process is ending: nothing is asked, and a tab that lets go of its
    // name comes back unsaved from its copy at the next start.
    persist(false);
}

}  // namespace qf
