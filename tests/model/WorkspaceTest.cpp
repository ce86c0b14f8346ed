#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <deque>
#include <functional>
#include <optional>
#include <string_view>

#include "core/AtomicFile.h"
#include "core/Json.h"
#include "core/PathText.h"
#include "core/Settings.h"
#include "core/WriteFailure.h"
#include "model/EditBook.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "model/workspace/Workspace.h"
#include "model/workspace/WorkspaceManager.h"
#include "support/TestData.h"

namespace fs = std::filesystem;
using qf::Workspace;
using qf::WorkspaceManager;

namespace {

// Answers the manager's questions from a script and records what was asked.
struct ScriptedPrompts : qf::WorkspacePrompts {
    std::deque<int> answers;
    std::deque<std::optional<QString>> saveFiles;
    std::vector<qf::WorkspaceAlert> alerts;
    std::vector<qf::ProjectSavePanel> savePanels;

    int runAlert(const qf::WorkspaceAlert& a) override {
        alerts.push_back(a);
        if (answers.empty()) return 0;
        int x = answers.front();
        answers.pop_front();
        return x;
    }
    std::optional<QString> chooseSaveFile(const qf::ProjectSavePanel& p) override {
        savePanels.push_back(p);
        if (saveFiles.empty()) return std::nullopt;
        auto x = saveFiles.front();
        saveFiles.pop_front();
        return x;
    }
    QStringList chooseOpenFiles(const qf::OpenPanel&) override { return {}; }
};

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

// A folder of small real JPEGs.
fs::path photoFolder(const fs::path& parent, const std::string& name, int count) {
    fs::path folder = parent / name;
    fs::create_directories(folder);
    for (int i = 1; i <= count; ++i) {
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(QColor(40 * i % 255, 90, 140));
        img.save(q(folder / ("IMG_" + std::to_string(1000 + i) + ".jpg")), "JPEG");
    }
    return folder;
}

// True once the tab's folder is open and a photo is current.
[[nodiscard]] bool folderOpened(Workspace& tab) {
    return QTest::qWaitFor(
        [&] { return tab.library().folder().has_value() && tab.library().current().has_value(); }, 10000);
}

// A project of a folder of two photos, the first rated `stars` and picked,
// written as `<name>.qfproj` beside the folder.
fs::path markedProject(const fs::path& parent, const std::string& name, int stars) {
    const fs::path folder = photoFolder(parent, name, 2);
    const QString first = q(folder / "IMG_1001.jpg");
    qf::ProjectFile doc;
    doc.name = QString::fromStdString(name);
    doc.folder = q(folder);
    doc.current = first;
    doc.ratings = {{first, stars}};
    doc.flags = QMap<QString, qf::PhotoFlag>{{first, qf::PhotoFlag::picked}};
    const fs::path file = parent / (name + ".qfproj");
    doc.write(file);
    return file;
}

qf::Adjustments edited(double exposure) {
    qf::Adjustments a;
    a.exposure = exposure;
    return a;
}

// The process works in `folder` while alive, as when started from there.
struct WorkingFolder {
    explicit WorkingFolder(const fs::path& folder) {
        fs::create_directories(folder);
        fs::current_path(folder);
    }
    ~WorkingFolder() { fs::current_path(before); }
    fs::path before = fs::current_path();
};

// The autosave folder set aside while a test puts something else at its
// path, and put back afterwards.
struct AutosaveFolderAside {
    AutosaveFolderAside() { fs::rename(copies, aside); }
    ~AutosaveFolderAside() {
        std::error_code ec;
        fs::remove(copies, ec);
        fs::rename(aside, copies, ec);
    }
    const fs::path copies = qf::autosave::folder(), aside = copies.string() + ".aside";
};

class WorkspaceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        qunsetenv("QUILLFRAME_FRESH");
        settings = std::make_unique<qf::Settings>(q(dir / "settings.ini"));
    }
    void TearDown() override { QCoreApplication::processEvents(); }

    std::unique_ptr<WorkspaceManager> start() { return std::make_unique<WorkspaceManager>(prompts, *settings); }

    qftest::TempDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<qf::Settings> settings;
};

}  // namespace

TEST_F(WorkspaceFixture, UntitledTabTakesTheFolderNameAndBecomesUnsaved) {
    auto folder = photoFolder(dir.path(), "Cuoi Minh Lan", 3);
    auto manager = start();
    Workspace& tab = manager->current();
    EXPECT_EQ(tab.name(), Workspace::defaultName());
    EXPECT_FALSE(tab.hasUnsavedChanges());
    EXPECT_TRUE(tab.isEmpty());
    manager->openPhotos(q(folder));
    ASSERT_TRUE(folderOpened(tab));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.name() == QString("Cuoi Minh Lan"); }, 5000))
        << tab.name().toStdString();
    EXPECT_TRUE(tab.hasUnsavedChanges());
    EXPECT_FALSE(tab.isEmpty());
    EXPECT_EQ(manager->tabs().size(), 1u);

    // A photo of another folder opens a new tab; one of this folder stays here.
    auto other = photoFolder(dir.path(), "Khac", 1);
    manager->openPhotos(q(folder / "IMG_1002.jpg"));
    EXPECT_EQ(manager->tabs().size(), 1u);
    manager->openPhotos(q(other / "IMG_1001.jpg"));
    EXPECT_EQ(manager->tabs().size(), 2u);
}

TEST_F(WorkspaceFixture, SaveAndReopenKeepsEverythingAndIsByteStable) {
    auto folder = photoFolder(dir.path(), "event", 3);
    const QString p1 = q(folder / "IMG_1001.jpg");
    fs::path projectPath = dir / "event.qfproj";
    {
        auto manager = start();
        Workspace& tab = manager->current();
        manager->openPhotos(q(folder));
        ASSERT_TRUE(folderOpened(tab));
        tab.book().save(edited(0.5), p1);
        tab.book().setSnapshots({qf::EditSnapshot::make("ấm", edited(0.3))}, p1);
        qf::PhotoMeta meta;
        meta.title = "Cô dâu";
        tab.book().setMeta(meta, p1);
        tab.library().setRatings({{p1, 4}});
        tab.library().setFlags({{p1, qf::PhotoFlag::picked}});
        tab.library().setSortOrder(qf::LibrarySort::rating);
        tab.library().setSortDescending(true);
        prompts.saveFiles.push_back(q(projectPath));
        ASSERT_TRUE(manager->save(tab, false));
        // The proposed name is the folder's, in the folder that holds it.
        ASSERT_EQ(prompts.savePanels.size(), 1u);
        EXPECT_EQ(prompts.savePanels[0].proposedName, "event.qfproj");
        EXPECT_EQ(prompts.savePanels[0].startFolder, q(dir.path()));
        QCoreApplication::processEvents();
        EXPECT_FALSE(tab.hasUnsavedChanges()) << "the notice of the saved edit must not dirty the tab again";
        EXPECT_EQ(tab.name(), "event");
        EXPECT_EQ(tab.editor().message(), QString::fromUtf8("Đã lưu dự án “event”."));
        std::string first = qf::readFile(projectPath);
        ASSERT_TRUE(manager->save(tab, false));
        EXPECT_EQ(qf::readFile(projectPath), first);
        EXPECT_TRUE(manager->closeAllForQuit());
    }
    auto manager = start();
    ASSERT_EQ(manager->tabs().size(), 1u);
    Workspace& tab = manager->current();
    EXPECT_EQ(tab.fileURL(), q(projectPath));
    EXPECT_FALSE(tab.hasUnsavedChanges());
    EXPECT_EQ(tab.book().load(p1), edited(0.5));
    EXPECT_EQ(tab.book().snapshots(p1).size(), 1);
    EXPECT_EQ(tab.book().meta(p1).title, QString::fromUtf8("Cô dâu"));
    EXPECT_EQ(tab.library().ratings().value(p1), 4);
    EXPECT_EQ(tab.library().sortOrder(), qf::LibrarySort::rating);
    EXPECT_TRUE(tab.library().sortDescending());
    ASSERT_TRUE(folderOpened(tab));
    QCoreApplication::processEvents();
    EXPECT_FALSE(tab.hasUnsavedChanges()) << "filling a tab from its file never marks it unsaved";
}

// A project saved under a name that is not UTF-8 (Latin-1 here) is written
// at those bytes and reopened from them by the next session.
TEST_F(WorkspaceFixture, SaveUnderANameThatIsNotUtf8KeepsItsBytes) {
    auto folder = photoFolder(dir.path(), "tiec", 1);
    const fs::path projectPath = dir / std::string("Ti\xEA" "c.qfproj");
    {
        auto manager = start();
        Workspace& tab = manager->current();
        manager->openPhotos(q(folder));
        ASSERT_TRUE(folderOpened(tab));
        prompts.saveFiles.push_back(qf::pathText(projectPath));
        ASSERT_TRUE(manager->save(tab, false));
        EXPECT_TRUE(fs::is_regular_file(projectPath));
        EXPECT_EQ(tab.fileURL(), qf::pathText(projectPath));
        EXPECT_TRUE(manager->closeAllForQuit());
    }
    auto manager = start();
    EXPECT_TRUE(manager->restoreProblems().isEmpty()) << manager->restoreProblems().join(' ').toStdString();
    ASSERT_EQ(manager->tabs().size(), 1u);
    EXPECT_EQ(manager->current().fileURL(), qf::pathText(projectPath));
}

// A data folder whose name is not UTF-8 (the autosave copies live there) and
// a folder and photo so named: the unsaved tab comes back at the next start
// with the photo's edit.
TEST_F(WorkspaceFixture, NamesThatAreNotUtf8SurviveTheAutosave) {
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const std::string keep = oldData ? oldData : "";
    const fs::path data = dir / std::string("d\xE9ta");
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    struct Restore {
        std::string value;
        ~Restore() { setenv("XDG_DATA_HOME", value.c_str(), 1); }
    } restore{keep};
    const fs::path folder = dir / std::string("ti\xEA" "c");
    fs::rename(photoFolder(dir.path(), "tiec", 1), folder);
    const fs::path photoFile = folder / std::string("caf\xE9.jpg");
    fs::rename(folder / "IMG_1001.jpg", photoFile);
    const QString photo = qf::pathText(photoFile);
    {
        auto manager = start();
        Workspace& tab = manager->current();
        manager->openPhotos(qf::pathText(folder));
        ASSERT_TRUE(folderOpened(tab));
        tab.book().save(edited(1.0), photo);
        QCoreApplication::processEvents();
        manager->persistSession();
    }
    auto manager = start();
    EXPECT_TRUE(manager->restoreProblems().isEmpty()) << manager->restoreProblems().join(' ').toStdString();
    ASSERT_EQ(manager->tabs().size(), 1u);
    EXPECT_TRUE(manager->current().hasUnsavedChanges());
    ASSERT_TRUE(manager->current().book().load(photo).has_value());
    EXPECT_EQ(*manager->current().book().load(photo), edited(1.0));
}

TEST_F(WorkspaceFixture, AutosaveRestoresUnsavedTabsAndTheSelectedOne) {
    auto a = photoFolder(dir.path(), "a", 2);
    auto b = photoFolder(dir.path(), "b", 2);
    const QString photoB = q(b / "IMG_1001.jpg");
    {
        auto manager = start();
        manager->openPhotos(q(a));
        ASSERT_TRUE(folderOpened(manager->current()));
        manager->openPhotos(q(b));
        Workspace& second = manager->current();
        ASSERT_TRUE(folderOpened(second));
        second.book().save(edited(1.0), photoB);
        QCoreApplication::processEvents();
        manager->persistSession();
        // The process is killed here: nothing else runs.
    }
    auto stored = qf::json::parse(settings->data("session.tabs")->toStdString());
    ASSERT_TRUE(stored && stored->size() == 2);
    std::vector<fs::path> copies;
    for (const auto& entry : *stored) copies.push_back(entry.at("autosave").get<std::string>());
    auto manager = start();
    ASSERT_EQ(manager->tabs().size(), 2u);
    Workspace& selected = manager->current();
    EXPECT_EQ(selected.id(), manager->tabs()[1]->id());
    EXPECT_TRUE(selected.hasUnsavedChanges());
    ASSERT_TRUE(selected.book().load(photoB).has_value());
    EXPECT_EQ(*selected.book().load(photoB), edited(1.0));
    // The copies read back stay until the tabs' next autosave is written: a
    // crash before it would otherwise lose these edits.
    for (const auto& copy : copies) EXPECT_TRUE(fs::exists(copy)) << copy;
    manager.reset();  // killed again before any autosave
    manager = start();
    ASSERT_EQ(manager->tabs().size(), 2u);
    ASSERT_TRUE(manager->tabs()[1]->book().load(photoB).has_value());
    EXPECT_EQ(*manager->tabs()[1]->book().load(photoB), edited(1.0));
    manager->persistSession();
    for (const auto& copy : copies) EXPECT_FALSE(fs::exists(copy)) << copy;
    auto rewritten = qf::json::parse(settings->data("session.tabs")->toStdString());
    ASSERT_TRUE(rewritten && rewritten->size() == 2);
    for (const auto& entry : *rewritten) EXPECT_TRUE(fs::exists(entry.at("autosave").get<std::string>()));
}

TEST_F(WorkspaceFixture, TerminationCommitsPendingEditsBeforePersisting) {
    auto folder = photoFolder(dir.path(), "t", 1);
    const QString photo = q(folder / "IMG_1001.jpg");
    {
        auto manager = start();
        Workspace& tab = manager->current();
        manager->openPhotos(photo);
        ASSERT_TRUE(folderOpened(tab));
        ASSERT_TRUE(QTest::qWaitFor([&] { return tab.editor().source() != nullptr; }, 10000));
        tab.editor().setAdjustments(edited(0.8));
        ASSERT_TRUE(tab.editor().commitPending());
        manager->persistForTermination();
    }
    auto manager = start();
    ASSERT_EQ(manager->tabs().size(), 1u);
    EXPECT_EQ(manager->current().book().load(photo), edited(0.8));
}

TEST_F(WorkspaceFixture, RestoreNeverDeletesFilesOutsideTheAutosaveFolder) {
    // A stored session naming a project elsewhere as its "autosave" copy.
    fs::path elsewhere = dir / "mine.qfproj";
    qf::ProjectFile doc;
    doc.name = "mine";
    doc.write(elsewhere);
    fs::path corrupt = dir / "broken.qfproj";
    qf::writeFileAtomically(corrupt, "{\"version\":1,");
    qf::json::Json session = qf::json::Json::array();
    session.push_back({{"autosave", elsewhere.string()}});
    session.push_back({{"file", corrupt.string()}});
    settings->setData("session.tabs", QByteArray::fromStdString(session.dump()));
    auto manager = start();
    EXPECT_TRUE(fs::exists(elsewhere));
    // Nor is a file elsewhere read as a copy: the tab left is a new empty one.
    ASSERT_EQ(manager->restoreProblems().size(), 2);
    EXPECT_TRUE(manager->restoreProblems()[0].contains(QString::fromStdString(elsewhere.string())));
    EXPECT_TRUE(manager->restoreProblems()[1].contains("broken.qfproj"));
    ASSERT_EQ(manager->tabs().size(), 1u);
    EXPECT_TRUE(manager->current().isEmpty());
    manager.reset();

    // Nor in the folder a link put at the copies' folder leads to.
    const AutosaveFolderAside aside;
    fs::create_directory(dir / "linked");
    const fs::path linked = dir / "linked" / "0A5B3C7D-0000-4000-8000-000000000001.qfproj";
    doc.write(linked);
    fs::create_symlink(dir / "linked", aside.copies);
    session = qf::json::Json::array();
    session.push_back({{"autosave", (aside.copies / linked.filename()).string()}});
    settings->setData("session.tabs", QByteArray::fromStdString(session.dump()));
    manager = start();
    manager->persistSession();
    manager.reset();
    EXPECT_TRUE(fs::exists(linked));
}

TEST_F(WorkspaceFixture, AnUnreadableAutosaveCopyIsReportedAndKeptAside) {
    fs::path project = dir / "cuoi.qfproj";
    qf::ProjectFile doc;
    doc.name = "cuoi";
    doc.write(project);
    const fs::path copy = qf::autosave::folder() / "0A0B0C0D-0000-4000-8000-000000000001.qfproj";
    qf::writeFileAtomically(copy, "{\"version\":1,");
    qf::json::Json session = qf::json::Json::array();
    session.push_back({{"autosave", copy.string()}, {"file", project.string()}});
    settings->setData("session.tabs", QByteArray::fromStdString(session.dump()));
    auto manager = start();
    // The older project file opens in its place, and the person is told.
    ASSERT_EQ(manager->tabs().size(), 1u);
    EXPECT_EQ(manager->current().name(), QStringLiteral("cuoi"));
    ASSERT_EQ(manager->restoreProblems().size(), 1);
    EXPECT_TRUE(manager->restoreProblems()[0].contains("cuoi.qfproj"));
    // The copy survives the next session write under a name no tab's copy takes.
    manager->current().setHasUnsavedChanges(true);
    manager->persistSession();
    const fs::path aside = qf::autosave::folder() / "0A0B0C0D-0000-4000-8000-000000000001.unreadable.qfproj";
    EXPECT_TRUE(fs::exists(aside));
    EXPECT_EQ(qf::readFile(aside), "{\"version\":1,");
    EXPECT_TRUE(manager->restoreProblems()[0].contains(QString::fromStdString(aside.string())));
    fs::remove(aside);
}

TEST_F(WorkspaceFixture, SessionEdgeCases) {
    fs::path p1 = dir / "one.qfproj", p2 = dir / "two.qfproj";
    for (auto& p : {p1, p2}) {
        qf::ProjectFile doc;
        doc.name = QString::fromStdString(p.stem().string());
        doc.write(p);
    }
    struct Case {
        const char* name;
        qf::json::Json tabs;
        int selected;
        size_t expectTabs;
        int expectSelected;
    } cases[] = {
        {"selected too large", {{{"file", p1.string()}}, {{"file", p2.string()}}}, 5, 2, 0},
        {"selected negative", {{{"file", p1.string()}}, {{"file", p2.string()}}}, -1, 2, 0},
        {"second selected", {{{"file", p1.string()}}, {{"file", p2.string()}}}, 1, 2, 1},
        {"not a dictionary", qf::json::Json::array({"x"}), 0, 1, 0},
        {"non-text value", {{{"file", 3}}}, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings->setData("session.tabs", QByteArray::fromStdString(c.tabs.dump()));
        settings->setInt("session.selected", c.selected);
        auto manager = start();
        ASSERT_EQ(manager->tabs().size(), c.expectTabs);
        EXPECT_EQ(manager->current().id(), manager->tabs()[static_cast<size_t>(c.expectSelected)]->id());
    }
    qputenv("QUILLFRAME_FRESH", "1");
    settings->remove("session.tabs");
    {
        auto manager = start();
        EXPECT_EQ(manager->tabs().size(), 1u);
        manager->newTab();
        EXPECT_TRUE(manager->closeAllForQuit());
    }
    EXPECT_FALSE(settings->contains("session.tabs"));
    qunsetenv("QUILLFRAME_FRESH");
}

TEST_F(WorkspaceFixture, ClosingTabsAsksAndMovesTheSelection) {
    auto a = photoFolder(dir.path(), "a", 1);
    auto manager = start();
    Workspace& first = manager->current();
    manager->openPhotos(q(a));
    ASSERT_TRUE(folderOpened(first));
    Workspace& second = manager->newTab();
    Workspace& third = manager->newTab();
    (void)second;
    EXPECT_EQ(manager->current().id(), third.id());
    // Empty unsaved tabs close without a question.
    third.setHasUnsavedChanges(true);
    EXPECT_TRUE(manager->close(third));
    EXPECT_TRUE(prompts.alerts.empty());
    EXPECT_EQ(manager->current().id(), manager->tabs().back()->id()) << "the last tab closed: its left neighbour";
    // "Hủy" keeps the tab; "Lưu" with a cancelled panel keeps it; "Không lưu" closes it.
    ASSERT_TRUE(first.hasUnsavedChanges());
    prompts.answers = {1, 0, 2};
    EXPECT_FALSE(manager->close(first));
    EXPECT_FALSE(manager->close(first));
    ASSERT_GE(prompts.alerts.size(), 2u);
    EXPECT_EQ(prompts.alerts[0].message, QString::fromUtf8("Lưu thay đổi của dự án “a” trước khi đóng?"));
    EXPECT_EQ(prompts.alerts[0].buttons, (QStringList{"Lưu", "Hủy", "Không lưu"}));
    EXPECT_TRUE(manager->close(first));
    EXPECT_EQ(manager->tabs().size(), 1u);
    EXPECT_TRUE(manager->close(*manager->tabs()[0]));
    EXPECT_EQ(manager->tabs().size(), 1u) << "closing the only tab leaves one new empty tab";
}

// Typed in a terminal, chosen in a panel or dropped, a path is made absolute
// as it arrives: the project and the session keep where the files are, and a
// start from another folder reopens them and saves into the real file.
TEST_F(WorkspaceFixture, PathsGivenRelativeAreKeptAbsolute) {
    const fs::path work = dir / "work";
    const fs::path photos = photoFolder(work, "photos1", 2);
    const fs::path project = work / "proj" / "wedding.qfproj";
    fs::create_directories(project.parent_path());
    QString rated;
    {
        WorkingFolder here(work);
        auto manager = start();
        Workspace& tab = manager->current();
        manager->openPhotos("photos1");
        ASSERT_TRUE(folderOpened(tab));
        EXPECT_EQ(tab.library().folder(), q(photos));
        manager->openPhotos("./photos1/../photos1/IMG_1002.jpg");
        EXPECT_EQ(manager->tabs().size(), 1u) << "the same folder, however it is typed";
        rated = *tab.library().current();
        tab.library().setRatings({{rated, 4}});
        prompts.saveFiles.push_back(QStringLiteral("proj/wedding.qfproj"));
        ASSERT_TRUE(manager->save(tab, false));
        EXPECT_EQ(tab.fileURL(), q(project));
        EXPECT_TRUE(manager->closeAllForQuit());
    }
    const qf::ProjectFile saved = qf::ProjectFile::read(project);
    EXPECT_EQ(saved.folder, q(photos));
    EXPECT_EQ(saved.ratings.keys(), QStringList{rated});
    EXPECT_TRUE(rated.startsWith(q(photos) + u'/')) << rated.toStdString();

    // Started again from a folder that has a "proj" folder of its own.
    const fs::path other = dir / "other";
    fs::create_directories(other / "proj");
    WorkingFolder there(other);
    auto manager = start();
    EXPECT_TRUE(manager->restoreProblems().isEmpty()) << manager->restoreProblems().join(' ').toStdString();
    ASSERT_EQ(manager->tabs().size(), 1u);
    Workspace& tab = manager->current();
    EXPECT_EQ(tab.fileURL(), q(project));
    tab.library().setRatings({{rated, 5}});
    ASSERT_TRUE(manager->save(tab, false));
    EXPECT_FALSE(fs::exists(other / "proj" / "wedding.qfproj"));
    EXPECT_EQ(qf::ProjectFile::read(project).ratings.value(rated), 5);
    manager->openProject("../work/proj/wedding.qfproj");
    EXPECT_EQ(manager->tabs().size(), 1u) << "the open tab is the one selected";
}

// A folder named to be opened that is not there (a "~" the shell left as
// typed, a typing slip) is said, and no tab keeps it for the next start; one
// whose name is not UTF-8 opens itself, not its parent.
TEST_F(WorkspaceFixture, AFolderThatCannotBeOpenedIsSaidAndNotKept) {
    const fs::path latin = dir / std::string("caf\xe9");
    fs::rename(photoFolder(dir.path(), "cafe", 2), latin);
    const struct {
        QString given;
        std::optional<QString> opens;  // the tab's folder; nothing: refused
    } cases[] = {  // those refused first: each start after them finds no tab but an empty one
        {"~/photos1", std::nullopt},
        {"missing", std::nullopt},
        {"missing/IMG_1001.jpg", std::nullopt},
        {qf::pathText(std::string("caf\xe9")), qf::pathText(latin)},
        {qf::pathText(std::string("caf\xe9/IMG_1002.jpg")), qf::pathText(latin)},
    };
    WorkingFolder here(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        prompts.alerts.clear();
        {
            auto manager = start();
            manager->openPhotos(c.given);
            Workspace& tab = manager->current();
            if (c.opens) {
                ASSERT_TRUE(folderOpened(tab));
                EXPECT_EQ(tab.library().folder(), c.opens);
                EXPECT_TRUE(prompts.alerts.empty());
                continue;
            }
            ASSERT_EQ(prompts.alerts.size(), 1u);
            EXPECT_TRUE(prompts.alerts[0].message.contains(qf::absolutePathText(c.given)))
                << prompts.alerts[0].message.toStdString();
            EXPECT_FALSE(prompts.alerts[0].informative.isEmpty());
            EXPECT_TRUE(tab.isEmpty());
            QTest::qWait(50);
            manager->persistSession();
        }
        auto manager = start();
        EXPECT_TRUE(manager->restoreProblems().isEmpty()) << manager->restoreProblems().join(' ').toStdString();
        ASSERT_EQ(manager->tabs().size(), 1u);
        EXPECT_TRUE(manager->current().isEmpty());
    }
    // A name of a megabyte is quoted shortened, its end kept: the sentence is seen.
    prompts.alerts.clear();
    auto manager = start();
    manager->openPhotos(QString(1 << 20, u'x') + "/IMG_1001.jpg");
    ASSERT_EQ(prompts.alerts.size(), 1u);
    EXPECT_LT(prompts.alerts[0].message.size(), 300) << prompts.alerts[0].message.left(300).toStdString();
    EXPECT_TRUE(prompts.alerts[0].message.endsWith(QString::fromUtf8("/IMG_1001.jpg”."))) << prompts.alerts[0].message.left(300).toStdString();
}

// The session is a settings value anyone can edit. Only a regular file that
// reads as a project is reopened from it: a project file at an absolute path
// whose stored bytes agree with its text, an autosave copy of the program's
// own. Anything else is left alone (never read, moved or written) and said in
// Vietnamese; the newer edits of a good copy reopen in a tab not tied to a
// file.
TEST_F(WorkspaceFixture, SessionEntriesThatDoNotCheckOutAreDroppedAndSaid) {
    const fs::path project = dir / "cuoi.qfproj";
    const fs::path notes = dir / "notes.txt";
    const fs::path outside = dir / "outside.qfproj";
    const fs::path pipe = dir / "pipe.qfproj";
    const fs::path folder = dir / "folder.qfproj";
    const fs::path device = dir / "zero.qfproj";  // a link, so nothing could ever move the device itself
    const fs::path copy = qf::autosave::folder() / "0A0B0C0D-0000-4000-8000-000000000011.qfproj";
    const fs::path hugeCopy = qf::autosave::folder() / "0A0B0C0D-0000-4000-8000-000000000012.qfproj";
    const std::string notesText = "ghi chú\n";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directory(folder);
    fs::create_symlink("/dev/zero", device);
    auto writeProject = [](const fs::path& path, const char* name) {
        qf::ProjectFile doc;
        doc.name = name;
        doc.write(path);
    };
    auto hex = [](const fs::path& p) { return qf::pathHex(qf::pathText(p)); };
    const fs::path heavy = dir / "nang.qfproj";  // one heal past the line
    {
        qf::ProjectFile doc;
        doc.name = "nang";
        for (int i = 0; i <= 500; ++i) doc.edits["/p/IMG_1.jpg"].heals.push_back({{{0.5, 0.5}}, 0.001, false, {}});
        doc.write(heavy);
    }
    using qf::json::Json;
    const struct Case {
        const char* name;
        Json entry;
        const char* tab;     // the name of the one tab there is then
        bool fileKept;       // that tab is tied to `project`
        const char* said;    // in the one sentence about the entry
    } cases[] = {
        {"a good pair", {{"autosave", copy.string()}, {"file", project.string()}}, "ban tu luu", true, nullptr},
        {"file is text", {{"file", notes.string()}}, "Dự án mới", false, "notes.txt"},
        {"file relative", {{"file", "cuoi.qfproj"}}, "Dự án mới", false, "cuoi.qfproj"},
        {"file bytes malformed", {{"file", project.string()}, {"fileBytes", "2f6"}}, "Dự án mới", false, "cuoi.qfproj"},
        {"file bytes name another file",
         {{"autosave", copy.string()}, {"file", project.string()}, {"fileBytes", hex(notes)}},
         "ban tu luu", false, "cuoi.qfproj"},
        {"copy is a device", {{"autosave", device.string()}}, "Dự án mới", false, "zero.qfproj"},
        {"copy is a pipe", {{"autosave", pipe.string()}}, "Dự án mới", false, "pipe.qfproj"},
        {"copy is a folder", {{"autosave", folder.string()}}, "Dự án mới", false, "folder.qfproj"},
        {"copy is a project elsewhere", {{"autosave", outside.string()}}, "Dự án mới", false, "outside.qfproj"},
        {"copy bytes malformed", {{"autosave", copy.string()}, {"autosaveBytes", "zz"}}, "Dự án mới", false,
         "Bản tự lưu"},
        {"file past a recipe line", {{"file", heavy.string()}}, "Dự án mới", false, "quá lớn"},
        // The copy's edits come back, but never tied to a file that no longer reads as a project.
        {"copy with its file now text", {{"autosave", copy.string()}, {"file", notes.string()}}, "ban tu luu", false,
         "notes.txt"},
        {"copy with its file gone", {{"autosave", copy.string()}, {"file", (dir / "gone.qfproj").string()}},
         "ban tu luu", false, "gone.qfproj"},
        // Last: what it leaves aside is looked for below.
        {"own copy too large", {{"autosave", hugeCopy.string()}}, "Dự án mới", false, "MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeProject(project, "cuoi");
        writeProject(outside, "ngoai");
        writeProject(copy, "ban tu luu");
        qf::writeFileAtomically(notes, notesText);
        {
            const int fd = ::open(hugeCopy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::ftruncate(fd, off_t(qf::ProjectFile::maxFileBytes + 1)), 0);
            ::close(fd);
        }
        settings->setData("session.tabs", QByteArray::fromStdString(Json::array({c.entry}).dump()));
        WorkingFolder here(dir.path());  // where the relative entry would find a project
        auto manager = start();
        ASSERT_EQ(manager->tabs().size(), 1u);
        Workspace& tab = manager->current();
        EXPECT_EQ(tab.name(), QString::fromUtf8(c.tab));
        EXPECT_EQ(tab.fileURL(), c.fileKept ? std::optional(q(project)) : std::nullopt);
        const QStringList problems = manager->restoreProblems();
        if (!c.said) {
            EXPECT_TRUE(problems.isEmpty()) << problems.join(' ').toStdString();
        } else {
            EXPECT_EQ(problems.size(), 1) << problems.join(' ').toStdString();
            const QString said = problems.value(0);
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
            // Said in Vietnamese, and never that a file not the program's own was kept.
            for (const char* english : {"JSON", "regular", "cannot", "too large", "open ("})
                EXPECT_FALSE(said.contains(QLatin1String(english))) << said.toStdString();
            if (std::string_view(c.name) != "own copy too large") {
                EXPECT_FALSE(said.contains(QString::fromUtf8("giữ lại"))) << said.toStdString();
            }
        }
        // Save never writes where the dropped entry pointed (no panel answer: nothing is saved).
        tab.setHasUnsavedChanges(true);
        manager->save(tab, false);
        EXPECT_EQ(qf::readFile(notes), notesText);
        EXPECT_TRUE(fs::is_fifo(pipe));
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_TRUE(fs::is_symlink(device));
        EXPECT_EQ(qf::ProjectFile::read(outside).name, "ngoai");
        prompts.alerts.clear();
    }
    // The program's own copy that was too large is kept aside, not deleted.
    EXPECT_FALSE(fs::exists(hugeCopy));
    bool aside = false;
    for (const auto& e : fs::directory_iterator(qf::autosave::folder()))
        aside = aside || e.path().filename().string().starts_with("0A0B0C0D-0000-4000-8000-000000000012.unreadable");
    EXPECT_TRUE(aside);
    for (const auto& e : fs::directory_iterator(qf::autosave::folder())) fs::remove(e.path());
}

// A project file is opened once however often, and under whatever path, the
// session names it: two tabs of one file would each save over the other.
// Opening it again (under another path) selects its tab.
TEST_F(WorkspaceFixture, EachProjectFileOpensOnce) {
    const fs::path a = dir / "a.qfproj", b = dir / "b.qfproj", link = dir / "link.qfproj", hard = dir / "hard.qfproj";
    for (const auto& [path, name] : {std::pair{a, "a"}, std::pair{b, "b"}}) {
        qf::ProjectFile doc;
        doc.name = name;
        doc.write(path);
    }
    fs::create_symlink(a, link);
    fs::create_hard_link(a, hard);
    using qf::json::Json;
    auto entry = [](const fs::path& p) { return Json{{"file", p.string()}}; };
    const struct {
        const char* name;
        std::vector<fs::path> files;
        std::vector<const char*> tabs;
    } cases[] = {
        {"one file 300 times", std::vector<fs::path>(300, a), {"a"}},
        {"a link and a hard link to it", {a, link, hard, (dir / "." / "a.qfproj")}, {"a"}},
        {"two files interleaved", {a, b, a, b, link}, {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json session = Json::array();
        for (const fs::path& f : c.files) session.push_back(entry(f));
        settings->setData("session.tabs", QByteArray::fromStdString(session.dump()));
        auto manager = start();
        std::vector<QString> names;
        for (Workspace* tab : manager->tabs()) names.push_back(tab->name());
        EXPECT_EQ(names, std::vector<QString>(c.tabs.begin(), c.tabs.end()));
        EXPECT_TRUE(manager->restoreProblems().isEmpty()) << manager->restoreProblems().join(' ').toStdString();
        manager->openProject(q(hard));
        EXPECT_EQ(manager->tabs().size(), c.tabs.size());
        EXPECT_EQ(manager->current().name(), "a");
    }
}

// Opening a project again through another name (a link, a hard link to its
// file) selects the tab that has it, with everything it holds, marks not yet
// saved included: a second tab on the file would save over the first.
TEST_F(WorkspaceFixture, AProjectOpenedThroughAnotherNameStaysInItsOneTab) {
    const fs::path project = markedProject(dir.path(), "cuoi", 3);
    const fs::path link = dir / "link.qfproj", hard = dir / "hard.qfproj";
    fs::create_symlink(project, link);
    fs::create_hard_link(project, hard);
    const QString first = q(dir / "cuoi" / "IMG_1001.jpg"), second = q(dir / "cuoi" / "IMG_1002.jpg");
    auto manager = start();
    manager->openProject(q(project));
    Workspace& tab = manager->current();
    ASSERT_TRUE(folderOpened(tab));
    tab.library().setRating(2, {second});
    ASSERT_TRUE(tab.hasUnsavedChanges());
    manager->openPhotos(q(photoFolder(dir.path(), "khac", 1)));
    const QUuid elsewhere = manager->current().id();
    ASSERT_NE(elsewhere, tab.id());
    for (const fs::path& other : {link, hard}) {
        SCOPED_TRACE(other.filename().string());
        manager->setSelectedID(elsewhere);
        manager->openProject(q(other));
        EXPECT_EQ(manager->tabs().size(), 2u);
        EXPECT_EQ(manager->current().id(), tab.id());
        EXPECT_EQ(tab.library().ratings(), (QMap<QString, std::int64_t>{{first, 3}, {second, 2}}));
        EXPECT_EQ(tab.library().flag(first), qf::PhotoFlag::picked);
        EXPECT_TRUE(tab.hasUnsavedChanges());
    }
    EXPECT_TRUE(prompts.alerts.empty());
    manager.reset();
    for (const auto& e : fs::directory_iterator(qf::autosave::folder())) fs::remove(e.path());
}

// A save never lands on a file another tab holds. When p's file name comes
// to lead to q's project (replaced by a link or a hard link to it), p's
// Ctrl+S, or the autosave before it, leaves q's file as it is and says so;
// p's tab lets go of the name and keeps what it holds as unsaved changes (in
// its autosave copy), so the session never holds two tabs on one file. Save
// As onto q's file, by its name or a link to it, is refused too. q's own tab
// saves to its file as before.
TEST_F(WorkspaceFixture, ASaveNeverLandsOnAFileAnotherTabHolds) {
    const struct {
        const char* name;
        void (*swap)(const fs::path& p, const fs::path& q);
        bool autosaveFirst;  // the autosave notices before Ctrl+S
    } cases[] = {
        {"p made a link to q, then Ctrl+S",
         [](const fs::path& p, const fs::path& q) {
             fs::remove(p);
             fs::create_symlink(q, p);
         },
         false},
        {"p made a hard link to q, then the autosave and Ctrl+S",
         [](const fs::path& p, const fs::path& q) {
             fs::remove(p);
             fs::create_hard_link(q, p);
         },
         true},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = dir / std::to_string(++round);
        const fs::path p = markedProject(root, "p", 1), qFile = markedProject(root, "q", 4);
        const QString pPhoto = q(root / "p" / "IMG_1001.jpg"), qPhoto = q(root / "q" / "IMG_1001.jpg");
        const std::string qBytes = qf::readFile(qFile);
        settings = std::make_unique<qf::Settings>(q(root / "settings.ini"));  // no tab of the round before
        prompts.alerts.clear();
        prompts.savePanels.clear();
        {
            auto manager = start();
            manager->openProject(q(p));
            manager->openProject(q(qFile));
            ASSERT_EQ(manager->tabs().size(), 2u);
            Workspace& pTab = *manager->tabs()[0];
            Workspace& qTab = *manager->tabs()[1];
            ASSERT_TRUE(folderOpened(pTab));
            ASSERT_TRUE(folderOpened(qTab));
            c.swap(p, qFile);
            pTab.library().setRating(5);
            if (c.autosaveFirst) {
                manager->persistSession();
                EXPECT_FALSE(pTab.fileURL());
            }
            EXPECT_FALSE(manager->save(pTab, false));
            EXPECT_EQ(qf::readFile(qFile), qBytes) << "q's file is left as it was";
            ASSERT_EQ(prompts.alerts.size(), 1u);
            if (!c.autosaveFirst) EXPECT_EQ(prompts.alerts[0].message, QString::fromUtf8("Không lưu được dự án."));
            const QString said = prompts.alerts[0].message + u' ' + prompts.alerts[0].informative;
            EXPECT_TRUE(said.contains(QString::fromUtf8("“p.qfproj” dẫn tới dự án “q” đang mở trong một thẻ khác")))
                << said.toStdString();
            EXPECT_TRUE(said.contains(QString::fromUtf8("Thẻ “p” không còn gắn với tệp đó"))) << said.toStdString();
            // After the alert, and again at Ctrl+S when the autosave's was cancelled.
            EXPECT_EQ(prompts.savePanels.size(), c.autosaveFirst ? 2u : 1u) << "asked where to save instead";
            EXPECT_FALSE(pTab.fileURL());
            EXPECT_TRUE(pTab.hasUnsavedChanges());
            EXPECT_EQ(pTab.library().ratings().value(pPhoto), 5);
            manager->persistSession();
            EXPECT_EQ(qf::ProjectFile::read(qf::autosave::fileFor(pTab)).ratings.value(pPhoto), 5)
                << "p's data is kept in its autosave copy";

            // Save As onto q's file, through a link to it or by its own name.
            const fs::path other = root / "r.qfproj";
            fs::create_symlink(qFile, other);
            prompts.alerts.clear();
            prompts.saveFiles = {q(other), q(qFile)};
            EXPECT_FALSE(manager->save(pTab, true));
            EXPECT_EQ(qf::readFile(qFile), qBytes);
            ASSERT_EQ(prompts.alerts.size(), 2u);
            EXPECT_TRUE(prompts.alerts[0].informative.startsWith(QString::fromUtf8("“r.qfproj” dẫn tới dự án “q”")));
            EXPECT_TRUE(prompts.alerts[1].informative.startsWith(QString::fromUtf8("“q.qfproj” dẫn tới dự án “q”")));

            // q's tab holds its file and saves there.
            prompts.alerts.clear();
            qTab.setHasUnsavedChanges(true);
            EXPECT_TRUE(manager->save(qTab, false));
            EXPECT_TRUE(prompts.alerts.empty());
            EXPECT_EQ(qf::ProjectFile::read(qFile).ratings.value(qPhoto), 4);
        }
        // The next start opens each tab again on its own: p's from its copy,
        // with no file, q's from its file.
        auto manager = start();
        EXPECT_TRUE(manager->restoreProblems().isEmpty()) << manager->restoreProblems().join(' ').toStdString();
        ASSERT_EQ(manager->tabs().size(), 2u);
        const Workspace& pTab = *manager->tabs()[0];
        const Workspace& qTab = *manager->tabs()[1];
        EXPECT_EQ(pTab.name(), "p");
        EXPECT_FALSE(pTab.fileURL());
        EXPECT_EQ(pTab.library().ratings().value(pPhoto), 5);
        EXPECT_EQ(qTab.fileURL(), q(qFile));
        EXPECT_EQ(qTab.library().ratings().value(qPhoto), 4);
        manager.reset();
        for (const auto& e : fs::directory_iterator(qf::autosave::folder())) fs::remove(e.path());
    }
}

// A tab whose name comes to lead to another tab's project lets go of it even
// with nothing unsaved: from then on it counts as unsaved (its autosave copy
// keeps it, quitting asks about it), or its project would be lost at the next
// quit. The autosave that finds it says so and offers the save panel at once,
// as Ctrl+S does: a Ctrl+S pressed while the alert was up went to the alert.
TEST_F(WorkspaceFixture, ATabThatLetsGoOfItsFileIsUnsavedAndOfferedTheSavePanel) {
    const fs::path p = markedProject(dir.path(), "p", 1), qFile = markedProject(dir.path(), "q", 4);
    const QString pPhoto = q(dir / "p" / "IMG_1001.jpg");
    auto manager = start();
    manager->openProject(q(p));
    manager->openProject(q(qFile));
    ASSERT_EQ(manager->tabs().size(), 2u);
    Workspace& pTab = *manager->tabs()[0];
    ASSERT_TRUE(folderOpened(pTab));
    ASSERT_TRUE(folderOpened(*manager->tabs()[1]));
    ASSERT_FALSE(pTab.hasUnsavedChanges());
    fs::remove(p);
    fs::create_symlink(qFile, p);
    manager->persistSession();  // what each autosave tick runs
    ASSERT_EQ(prompts.alerts.size(), 1u);
    EXPECT_EQ(prompts.alerts[0].informative, QString::fromUtf8("Hãy chọn nơi khác để lưu dự án."));
    ASSERT_EQ(prompts.savePanels.size(), 1u) << "the alert that asks for another place opens the save panel";
    EXPECT_EQ(prompts.savePanels[0].proposedName, "p.qfproj");
    EXPECT_EQ(manager->selectedID(), pTab.id());
    EXPECT_FALSE(pTab.fileURL());
    EXPECT_TRUE(pTab.hasUnsavedChanges());
    manager->persistSession();
    EXPECT_EQ(qf::ProjectFile::read(qf::autosave::fileFor(pTab)).ratings.value(pPhoto), 1)
        << "p's project is kept in its autosave copy";
    // An end on SIGTERM asks nothing.
    qf::ProjectFile::read(p).write(dir / "p2.qfproj");
    manager->openProject(q(dir / "p2.qfproj"));
    ASSERT_EQ(manager->tabs().size(), 3u);
    Workspace& p2Tab = *manager->tabs()[2];
    fs::remove(dir / "p2.qfproj");
    fs::create_hard_link(qFile, dir / "p2.qfproj");
    prompts.alerts.clear();
    prompts.savePanels.clear();
    manager->persistForTermination();
    EXPECT_TRUE(prompts.alerts.empty());
    EXPECT_TRUE(prompts.savePanels.empty());
    EXPECT_FALSE(p2Tab.fileURL());
    EXPECT_TRUE(p2Tab.hasUnsavedChanges());
    prompts.answers = {2};  // Không lưu
    EXPECT_TRUE(manager->close(p2Tab));
    prompts.alerts.clear();
    prompts.answers = {1};  // Hủy
    EXPECT_FALSE(manager->closeAllForQuit());
    ASSERT_EQ(prompts.alerts.size(), 1u);
    EXPECT_EQ(prompts.alerts[0].message, QString::fromUtf8("Lưu thay đổi của dự án “p” trước khi thoát?"));
    manager.reset();
    for (const auto& e : fs::directory_iterator(qf::autosave::folder())) fs::remove(e.path());
}

// A save whose name now leads to another file than the one the tab read (a
// link or a hard link to a project open in no tab put in its place) leaves
// that file as it is: said, with the save panel offered, and the tab keeps
// what it holds as unsaved changes, its name let go.
TEST_F(WorkspaceFixture, ASaveNeverReplacesAnotherFilePutAtItsName) {
    const struct {
        const char* name;
        void (*swap)(const fs::path& p, const fs::path& r);
    } cases[] = {
        {"a link", [](const fs::path& p, const fs::path& r) { fs::create_symlink(r, p); }},
        {"a hard link", [](const fs::path& p, const fs::path& r) { fs::create_hard_link(r, p); }},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = dir / std::to_string(++round);
        const fs::path p = markedProject(root, "p", 1), r = markedProject(root, "r", 4);
        const QString pPhoto = q(root / "p" / "IMG_1001.jpg");
        const std::string rBytes = qf::readFile(r);
        settings = std::make_unique<qf::Settings>(q(root / "settings.ini"));  // no tab of the round before
        prompts.alerts.clear();
        prompts.savePanels.clear();
        auto manager = start();
        manager->openProject(q(p));
        Workspace& tab = manager->current();
        ASSERT_TRUE(folderOpened(tab));
        fs::remove(p);
        c.swap(p, r);
        tab.library().setRatings({{pPhoto, 5}});
        EXPECT_FALSE(manager->save(tab, false));
        EXPECT_EQ(qf::readFile(r), rBytes) << "r is left as it was";
        ASSERT_EQ(prompts.alerts.size(), 1u);
        EXPECT_TRUE(prompts.alerts[0].informative.startsWith(
            QString::fromUtf8("“p.qfproj” giờ dẫn tới một tệp khác với tệp dự án mà thẻ này đã mở")))
            << prompts.alerts[0].informative.toStdString();
        EXPECT_EQ(prompts.savePanels.size(), 1u) << "asked where to save instead";
        EXPECT_FALSE(tab.fileURL());
        EXPECT_TRUE(tab.hasUnsavedChanges());
        // Saved where the person chooses.
        prompts.saveFiles = {q(root / "p2.qfproj")};
        EXPECT_TRUE(manager->save(tab, false));
        EXPECT_EQ(qf::readFile(r), rBytes);
        EXPECT_EQ(qf::ProjectFile::read(root / "p2.qfproj").ratings.value(pPhoto), 5);
        manager.reset();
    }
}

// A save refused because the tab's name now leads elsewhere asks for another
// place starting beside the project, not in the working folder nor beside its
// photos, in another folder.
TEST_F(WorkspaceFixture, AfterARefusedSaveThePanelOpensInTheProjectsFolder) {
    const fs::path projects = dir / "projects", elsewhere = dir / "elsewhere";
    const WorkingFolder working(dir / "working");
    const fs::path other = markedProject(elsewhere, "r", 4);
    const fs::path photos = photoFolder(dir / "photos", "day", 1);
    fs::create_directories(projects);
    qf::ProjectFile doc;
    doc.folder = q(photos);
    const fs::path project = projects / "p.qfproj";
    doc.write(project);
    auto manager = start();
    manager->openProject(q(project));
    Workspace& tab = manager->current();
    ASSERT_TRUE(folderOpened(tab));
    fs::remove(project);
    fs::create_symlink(other, project);
    tab.library().setRatings({{q(photos / "IMG_1001.jpg"), 5}});
    EXPECT_FALSE(manager->save(tab, false));
    ASSERT_EQ(prompts.savePanels.size(), 1u);
    EXPECT_EQ(prompts.savePanels[0].startFolder, q(projects));
}

// Ctrl+S replaces the tab's file only while it still reads as a project:
// something put in its place since is left as it is, the person is told and
// asked where to save instead.
TEST_F(WorkspaceFixture, SaveNeverWritesOverWhatIsNoLongerAProject) {
    const fs::path project = dir / "cuoi.qfproj";
    const struct {
        const char* name;
        std::function<void()> replace;
        std::function<bool()> unchanged;
    } cases[] = {
        {"a text file", [&] { qf::writeFileAtomically(project, "ghi chú"); },
         [&] { return qf::readFile(project) == "ghi chú"; }},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(project.c_str(), 0600), 0); }, [&] { return fs::is_fifo(project); }},
        {"a folder", [&] { fs::create_directory(project); }, [&] { return fs::is_directory(project); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qf::ProjectFile doc;
        doc.name = "cuoi";
        doc.write(project);
        prompts.alerts.clear();
        prompts.savePanels.clear();
        auto manager = start();
        manager->openProject(q(project));
        Workspace& tab = manager->current();
        ASSERT_EQ(tab.fileURL(), q(project));
        tab.setHasUnsavedChanges(true);
        fs::remove(project);
        c.replace();
        EXPECT_FALSE(manager->save(tab, false));
        EXPECT_TRUE(c.unchanged());
        ASSERT_EQ(prompts.alerts.size(), 1u);
        EXPECT_TRUE(prompts.alerts[0].message.contains("cuoi.qfproj")) << prompts.alerts[0].message.toStdString();
        EXPECT_EQ(prompts.savePanels.size(), 1u) << "asked where to save instead";
        EXPECT_TRUE(tab.hasUnsavedChanges());
        manager.reset();
        fs::remove_all(project);
    }
    // A file that is simply gone is written anew.
    qf::ProjectFile doc;
    doc.name = "cuoi";
    doc.write(project);
    auto manager = start();
    manager->openProject(q(project));
    fs::remove(project);
    ASSERT_TRUE(manager->save(manager->current(), false));
    EXPECT_EQ(qf::ProjectFile::read(project).name, "cuoi");
}

// A project that cannot be written says why in the interface language
// alone, in one sentence naming the file (and what stands at its name, when
// that is the cause): never the system's English after
// the Vietnamese.
TEST_F(WorkspaceFixture, AProjectThatCannotBeSavedSaysWhyInOneLanguage) {
    std::optional<qftest::SmallDisk> disk;
    const struct {
        const char* name;
        std::function<bool()> arrange;  // false: cannot be arranged here
        const char* cause;
    } cases[] = {
        {"missing", [] { return true; }, "thư mục không tồn tại"},
        {"read-only", [&] { return disk.emplace(dir / "read-only", 1 << 20, true).mounted(); }, "ổ đĩa chỉ cho đọc"},
        // What stands at the name is the cause: not a bare "lỗi ghi tệp".
        {"dangling",
         [&] {
             fs::create_directory(dir / "dangling");
             fs::create_symlink("gone.qfproj", dir / "dangling" / "p.qfproj");
             return true;
         },
         "đó là một liên kết tượng trưng không dẫn tới tệp nào"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.arrange()) continue;
        const fs::path project = dir / c.name / "p.qfproj";
        prompts.alerts.clear();
        prompts.saveFiles = {q(project)};
        auto manager = start();
        Workspace& tab = manager->current();
        EXPECT_FALSE(manager->save(tab, true));
        manager.reset();
        disk.reset();
        ASSERT_EQ(prompts.alerts.size(), 1u);
        EXPECT_EQ(prompts.alerts[0].message, QString::fromUtf8("Không lưu được dự án."));
        EXPECT_EQ(prompts.alerts[0].informative.toStdString(),
                  "Không ghi được “" + project.string() + "”: " + c.cause + ".");
    }
}

// With the data folder full, the unsaved tab's copy cannot be written: the
// tab's autosave warning says so through every try (the window keeps it in
// view), the copy is tried again at each autosave, and the warning goes once
// the copy catches up.
TEST_F(WorkspaceFixture, AnAutosaveThatCannotBeWrittenIsSaidUntilACopyIsWritten) {
    auto folder = photoFolder(dir.path(), "day", 1);
    const QString photo = q(folder / "IMG_1001.jpg");
    auto manager = start();
    Workspace& tab = manager->current();
    manager->openPhotos(q(folder));
    ASSERT_TRUE(folderOpened(tab));
    manager->persistSession();
    const fs::path copy = qf::autosave::fileFor(tab);
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_TRUE(tab.autosaveWarning().isEmpty());
    const QString failed = QString::fromUtf8("Không tự lưu được");
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        {
            qftest::FileSizeLimit full(64);
            tab.library().setRatings({{photo, round}});
            manager->persistSession();
            EXPECT_TRUE(tab.autosaveWarning().startsWith(failed)) << tab.autosaveWarning().toStdString();
            EXPECT_TRUE(tab.autosaveWarning().contains(qf::writeFailureText(EFBIG)))
                << "the system's cause: " << tab.autosaveWarning().toStdString();
            manager->persistSession();
            EXPECT_TRUE(tab.autosaveWarning().startsWith(failed)) << "said until a copy is written";
            EXPECT_NE(qf::ProjectFile::read(copy).ratings.value(photo), round);
        }
        manager->persistSession();
        EXPECT_EQ(qf::ProjectFile::read(copy).ratings.value(photo), round) << "the copy catches up";
        EXPECT_TRUE(tab.autosaveWarning().isEmpty());
    }
}

// The autosave copy is the program's own file. A link put at its name (to
// a file of the user's, to another project) is not written through: what
// it leads to stays as it was, and the tab says the copy could not be
// written. A link put at the Autosave folder leads no copy into the folder
// it points to.
TEST_F(WorkspaceFixture, TheAutosaveCopyIsNeverWrittenThroughALink) {
    auto folder = photoFolder(dir.path(), "day", 1);
    const QString photo = q(folder / "IMG_1001.jpg");
    const fs::path other = markedProject(dir / "others", "other", 2), notes = dir / "notes.txt";
    qf::writeFileAtomically(notes, "the user's notes");
    const std::string otherBytes = qf::readFile(other);
    auto manager = start();
    Workspace& tab = manager->current();
    manager->openPhotos(q(folder));
    ASSERT_TRUE(folderOpened(tab));
    const fs::path copy = qf::autosave::fileFor(tab);
    int stars = 0;
    for (const fs::path& target : {notes, other}) {
        SCOPED_TRACE(target.string());
        std::error_code ec;
        fs::remove(copy, ec);
        fs::create_symlink(target, copy);
        tab.library().setRatings({{photo, ++stars}});
        manager->persistSession();
        EXPECT_EQ(qf::readFile(notes), "the user's notes");
        EXPECT_EQ(qf::readFile(other), otherBytes);
        EXPECT_TRUE(fs::is_symlink(copy));
        EXPECT_TRUE(tab.autosaveWarning().contains(qf::writeFailureText(ELOOP))) << tab.autosaveWarning().toStdString();
    }
    fs::remove(copy);

    const AutosaveFolderAside aside;
    const fs::path copies = aside.copies, elsewhere = dir / "elsewhere";
    fs::create_directory(elsewhere);
    fs::create_symlink(elsewhere, copies);
    tab.library().setRatings({{photo, 5}});
    manager->persistSession();
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_FALSE(tab.autosaveWarning().isEmpty());
    manager.reset();
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing removed or written there when the tab goes";
}

// The autosave warning says the cause the system gave, never a guess: with a
// file standing where the copies' folder should be, the path goes through a
// file, and nothing is said of a full disk. A Ctrl+S that writes the project
// leaves nothing needing a copy, and the warning goes with it.
TEST_F(WorkspaceFixture, TheAutosaveWarningSaysItsCauseAndGoesWithASave) {
    auto folder = photoFolder(dir.path(), "day", 1);
    const AutosaveFolderAside aside;
    const fs::path copies = aside.copies;
    qf::writeFileAtomically(copies, "not a folder");
    auto manager = start();
    Workspace& tab = manager->current();
    manager->openPhotos(q(folder));
    ASSERT_TRUE(folderOpened(tab));
    manager->persistSession();
    EXPECT_EQ(tab.autosaveWarning().toStdString(),
              "Không tự lưu được dự án vào thư mục dữ liệu: đường dẫn đi qua một tệp, không phải thư mục. "
              "Quillframe sẽ tiếp tục thử; trong lúc đó hãy lưu dự án.");
    prompts.saveFiles = {q(dir / "day.qfproj")};
    ASSERT_TRUE(manager->save(tab, false));
    EXPECT_TRUE(tab.autosaveWarning().isEmpty()) << tab.autosaveWarning().toStdString();
    EXPECT_TRUE(prompts.alerts.empty());
}
