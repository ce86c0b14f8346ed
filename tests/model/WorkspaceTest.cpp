#include <gtest/gtest.h>

#include <cstdlib>

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <deque>

#include "core/AtomicFile.h"
#include "core/Json.h"
#include "core/PathText.h"
#include "core/Settings.h"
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

qf::Adjustments edited(double exposure) {
    qf::Adjustments a;
    a.exposure = exposure;
    return a;
}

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
    ASSERT_EQ(manager->restoreProblems().size(), 1);
    EXPECT_TRUE(manager->restoreProblems()[0].contains("broken.qfproj"));
    EXPECT_EQ(manager->tabs().size(), 1u);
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
