#include <QSemaphore>
#include <QThread>

#include <atomic>

#include "TetherTestSupport.h"
#include "engine/analysis/CullStore.h"
#include "recipe/SettingsGroup.h"
#include "core/Settings.h"
#include "model/workspace/Workspace.h"
#include "model/workspace/WorkspaceManager.h"
#include "model/workspace/WorkspacePrompts.h"

using namespace tethertest;

namespace {

Adjustments exposed(double ev) {
    Adjustments a;
    a.exposure = ev;
    return a;
}

// Flags chosen by file name; records what it judged.
struct ScriptedChecker : ArrivalChecker {
    QHash<QString, QList<ArrivalFlag>> flags;
    int judged = 0;
    Measure measure(const QString& file) override {
        if (file.contains("UNREADABLE")) return nullptr;
        return std::make_shared<const QString>(file);
    }
    QList<ArrivalFlag> judge(const QList<Measure>& recent, LibraryModel&) override {
        ++judged;
        lastRecent = recent.size();
        return flags.value(QFileInfo(*std::static_pointer_cast<const QString>(recent.last())).fileName());
    }
    int lastRecent = 0;
};

}  // namespace

// The automatic edit lands on a photo nobody touched, and never replaces an
// edit the user made while it was being worked out.
TEST_F(TetherFixture, AutomaticEditNeverReplacesAUserEdit) {
    QDir().mkpath(shot(""));
    QSemaphore release;
    tether->setAutoEdit([&](const QString& file, PhotoStyle style, const imaging::Context&, Pipeline&) {
        release.acquire();
        Adjustments a = exposed(file.endsWith("A.JPG") ? 1.0 : 2.0);
        a.style = style;
        return std::optional<Adjustments>(a);
    });
    tether->setCheckArrivals(false);
    tether->setSource(TetherSource::folder);
    tether->setArrivalStyle(PhotoStyle::bright);
    tether->start();

    // A: nobody touches it. B: the user edits it and moves on before the automatic edit is done.
    writeFile(shot("A.JPG"), jpegBytes(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tether->received() == 1; }, kWait));
    release.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return book.load(shot("A.JPG")).has_value(); }, kWait));
    EXPECT_EQ(book.load(shot("A.JPG"))->exposure, 1.0);
    EXPECT_EQ(book.load(shot("A.JPG"))->style, PhotoStyle::bright);
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->edited().contains(shot("A.JPG")); }, kWait));

    writeFile(shot("B.JPG"), jpegBytes(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tether->received() == 2; }, kWait));
    book.save(exposed(-0.5), shot("B.JPG"));  // the user's committed edit
    release.release();
    tether->waitForJobs();
    QCoreApplication::processEvents();
    EXPECT_EQ(book.load(shot("B.JPG"))->exposure, -0.5);
}

// The copied edit is its own mode: with something on the settings clipboard
// and the automatic mode on, an arrival gets the automatic edit and nothing
// of the clipboard.
TEST_F(TetherFixture, AutomaticModeLeavesTheClipboardAlone) {
    QDir().mkpath(shot(""));
    Adjustments warm;
    warm.temperature = 30;
    editor->setAdjustments(warm);
    library->copySettings({SettingsGroup::whiteBalance});
    ASSERT_TRUE(library->clipboard());
    ASSERT_EQ(library->clipboard()->temperature, 30);
    tether->setAutoEdit([](const QString&, PhotoStyle style, const imaging::Context&, Pipeline&) {
        Adjustments a = exposed(0.75);
        a.style = style;
        return std::optional<Adjustments>(a);
    });
    tether->setCheckArrivals(false);
    tether->setSource(TetherSource::folder);
    tether->setArrivalEdit(ArrivalEdit::automatic);
    tether->start();

    writeFile(shot("A.JPG"), jpegBytes(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tether->received() == 1; }, kWait));
    tether->waitForJobs();
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->edited().contains(shot("A.JPG")); }, kWait));
    ASSERT_TRUE(book.load(shot("A.JPG")));
    EXPECT_EQ(book.load(shot("A.JPG"))->exposure, 0.75) << "the automatic edit was kept out";
    EXPECT_EQ(book.load(shot("A.JPG"))->temperature, 0) << "the copied edit in the automatic mode";
}

TEST_F(TetherFixture, CopiedEditAndArrivalWarnings) {
    QDir().mkpath(shot(""));
    auto checker = std::make_shared<ScriptedChecker>();
    checker->flags.insert("BAD.JPG", {ArrivalFlag::blurry, ArrivalFlag::eyesClosed});
    tether->setArrivalChecker(checker);
    tether->setSource(TetherSource::folder);
    tether->setArrivalEdit(ArrivalEdit::copied);
    tether->start();

    // An empty clipboard: the photo arrives unedited.
    writeFile(shot("PLAIN.JPG"), jpegBytes(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker->judged == 1; }, kWait));
    EXPECT_FALSE(book.load(shot("PLAIN.JPG")));
    EXPECT_FALSE(tether->lastWarning());

    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->photoPath() == shot("PLAIN.JPG"); }, kWait));
    Adjustments warm = exposed(1.5);
    warm.temperature = 30;
    library->editor().setAdjustments(warm);
    library->copySettings({SettingsGroup::whiteBalance});
    writeFile(shot("BAD.JPG"), jpegBytes(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker->judged == 2; }, kWait));
    ASSERT_TRUE(book.load(shot("BAD.JPG")));
    EXPECT_EQ(book.load(shot("BAD.JPG"))->temperature, 30);
    EXPECT_EQ(book.load(shot("BAD.JPG"))->exposure, 0);
    EXPECT_EQ(tether->lastWarning(), "BAD.JPG: nhắm mắt, mờ nét");
    EXPECT_EQ(tether->warnings(), 1);
    EXPECT_EQ(sounds, 1);

    // A clean photo clears the warning but not the count; an unreadable one is not judged.
    writeFile(shot("GOOD.JPG"), jpegBytes(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker->judged == 3; }, kWait));
    EXPECT_FALSE(tether->lastWarning());
    EXPECT_EQ(tether->warnings(), 1);
    writeFile(shot("UNREADABLE.JPG"), jpegBytes(4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tether->received() == 4; }, kWait));
    tether->waitForJobs();
    QCoreApplication::processEvents();
    EXPECT_EQ(checker->judged, 3);
    EXPECT_EQ(checker->lastRecent, 3);
}

// The tab closes with arrival jobs still queued: they finish, and their
// results find no model.
TEST(TetherClosing, TabClosesWithQueuedArrivals) {
    qftest::TempDir temp;
    auto tab = std::make_unique<Workspace>(nullptr, std::nullopt, false);
    TetherModel& tether = tab->tether();
    const QString folder = qpath(temp / "shots");
    QDir().mkpath(folder);
    tether.setFolder(folder);
    tether.setSource(TetherSource::folder);
    std::atomic<int> edits{0};
    tether.setAutoEdit([&](const QString&, PhotoStyle, const imaging::Context&, Pipeline&) {
        QThread::msleep(300);
        ++edits;
        return std::optional<Adjustments>(exposed(1));
    });
    tether.start();
    for (int i = 0; i < 4; ++i) writeFile(folder + QString("/P%1.JPG").arg(i), jpegBytes(i));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tether.received() == 4; }, kWait));
    tab.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(edits, 4);
}

namespace {

// Answers every save question with the given button.
struct AnswerPrompts : WorkspacePrompts {
    int answer = 1;
    int asked = 0;
    int runAlert(const WorkspaceAlert&) override {
        ++asked;
        return answer;
    }
    std::optional<QString> chooseSaveFile(const ProjectSavePanel&) override { return std::nullopt; }
    QStringList chooseOpenFiles(const OpenPanel&) override { return {}; }
};

}  // namespace

// Closing a tab stops its tether only once the save question is answered.
TEST(TetherClosing, CancelledCloseKeepsTetheringAndAnsweredCloseStopsIt) {
    qftest::TempDir temp;
    AnswerPrompts prompts;
    Settings settings(qpath(temp / "settings.ini"));
    WorkspaceManager manager(prompts, settings);
    Workspace& tab = manager.newTab();
    const QString folder = qpath(temp / "shots");
    QDir().mkpath(folder);
    tab.tether().setFolder(folder);
    tab.tether().setSource(TetherSource::folder);
    tab.tether().start();
    writeFile(folder + "/A.JPG", jpegBytes(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.tether().received() == 1 && tab.hasUnsavedChanges(); }, kWait));

    prompts.answer = 1;  // "Hủy"
    EXPECT_FALSE(manager.close(tab));
    EXPECT_EQ(prompts.asked, 1);
    EXPECT_TRUE(tab.tether().active());

    QPointer<TetherModel> tether(&tab.tether());
    prompts.answer = 2;  // "Không lưu"
    EXPECT_TRUE(manager.close(tab));
    writeFile(folder + "/B.JPG", jpegBytes(2));
    QTest::qWait(500);
    EXPECT_FALSE(tether && tether->active());
}

// A tab's tether edits and checks arrivals with the real analysis and culling:
// the photo gets the one-click automatic recipe with the arrival look, and
// every checked arrival gets a culling record in the library and Cull.json.
TEST(TetherWorkspace, ArrivalsGetTheAutomaticEditAndTheCullingCheck) {
    QF_SHARED_FILE_OR_SKIP(photo, "jpeg/DSCN0010.jpg");
    qftest::TempDir temp;
    auto tab = std::make_unique<Workspace>(nullptr, std::nullopt, false);
    TetherModel& tether = tab->tether();
    LibraryModel& library = tab->library();
    int sounds = 0;
    tether.setAlertSound([&] { ++sounds; });
    const QString folder = qpath(temp / "shots");
    QDir().mkpath(folder);
    tether.setFolder(folder);
    tether.setSource(TetherSource::folder);
    tether.setArrivalStyle(PhotoStyle::bright);
    ASSERT_EQ(tether.arrivalEdit(), ArrivalEdit::automatic);
    ASSERT_TRUE(tether.checkArrivals());
    tether.start();

    // Each arrival is waited for as it is noticed, then its edit and check
    // until they have run, however long a busy machine takes over them;
    // what they post is then handled on this thread.
    const auto arrive = [&](int count) {
        if (!QTest::qWaitFor([&] { return tether.received() == count; }, kWait)) return false;
        tether.waitForJobs();
        QCoreApplication::processEvents();
        return true;
    };
    // Written and closed, as a camera utility saves a shot: a copy made
    // through a hidden temporary file only appears by a link, with no close
    // after it, and would be taken only after the quiet looks (about 16 s).
    const QString real = folder + "/DSCN0010.jpg";
    QFile original(qpath(photo));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    writeFile(real, original.readAll());
    ASSERT_TRUE(arrive(1));
    ASSERT_TRUE(library.cullInfo(real).has_value());
    const std::optional<Adjustments> recipe = tab->editor().book().load(real);
    ASSERT_TRUE(recipe);
    EXPECT_EQ(recipe->style, PhotoStyle::bright);
    EXPECT_EQ(recipe->styleStrength, 100);
    EXPECT_NE(*recipe, Adjustments::neutral());
    ASSERT_TRUE(QTest::qWaitFor([&] { return library.edited().contains(real); }, kWait));

    // A featureless frame has no sharpness at all: it is flagged and warned about.
    const QString flat = folder + "/FLAT.JPG";
    writeFile(flat, jpegBytes(1));
    ASSERT_TRUE(arrive(2));
    ASSERT_TRUE(library.cullInfo(flat).has_value());
    const CullInfo flatInfo = *library.cullInfo(flat);
    EXPECT_NE(std::find(flatInfo.flags.begin(), flatInfo.flags.end(), CullInfo::Flag::blurry), flatInfo.flags.end());
    ASSERT_TRUE(tether.lastWarning());
    EXPECT_TRUE(tether.lastWarning()->startsWith("FLAT.JPG: "));
    EXPECT_TRUE(tether.lastWarning()->contains(QString::fromUtf8("mờ nét")));
    EXPECT_GE(sounds, 1);
    const QHash<QString, CullInfo> stored = CullStore::load();
    EXPECT_TRUE(stored.contains(real));
    EXPECT_EQ(stored.value(flat), flatInfo);
    tether.stop();
    tether.waitForJobs();
}
