// The library model's work on photos: edited marks and thumbnails kept by
// the editor's commits, copy and paste of setting groups, arrived edits,
// batches (stop, failures, where their results land), exports, the gallery
// share and trashing rejected photos into the (private) desktop Trash.
#include "LibraryTestSupport.h"

#include <QDirIterator>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/Localization.h"
#include "recipe/RecipeLimits.h"
#include "engine/gallery/GalleryShare.h"

namespace librarytest {
namespace {

using LibraryWorkTest = LibraryFixture;

bool waitFinished(const BatchJobPtr& job) {
    return job && QTest::qWaitFor([&] { return job->finished(); }, kWait);
}

double storedExposure(const EditBook& book, const QString& path) {
    return book.load(path).value_or(Adjustments::neutral()).exposure;
}

class FakePanels : public ExportPanels {
public:
    std::optional<QString> folderAnswer;
    std::optional<QString> saveAnswer;
    QStringList revealed;
    std::optional<QString> chooseFolder(const FolderChoice&) override { return folderAnswer; }
    std::optional<QString> chooseSaveFile(const SaveChoice&) override { return saveAnswer; }
    void reveal(const QString& path) override { revealed << path; }
};

TEST_F(LibraryWorkTest, EditorCommitsKeepEditedMarksAndThumbnails) {
    photo("a.jpg");
    photo("b.jpg");
    ASSERT_TRUE(openAndWait(folder()));
    const QString a = at("a.jpg");
    ASSERT_TRUE(editorShows(a));

    editor->setAdjustments(exposed(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->thumbVersion(a) == 1; }, kWait));
    EXPECT_TRUE(library->edited().contains(a));
    EXPECT_FALSE(library->editedThumbnail(a).isNull());

    // While cropping the canvas shows the uncropped frame: the mark follows, the thumbnail stays.
    editor->setCropMode(true);
    editor->setAdjustments(exposed(0.5));
    QSignalSpy marked(library.get(), &LibraryModel::editedChanged);
    editor->flushCommit();
    // The commit reaches the library a turn later; its mark comes with any new thumbnail.
    ASSERT_TRUE(QTest::qWaitFor([&] { return marked.count() > 0; }, kWait));
    EXPECT_TRUE(library->edited().contains(a));
    EXPECT_EQ(library->thumbVersion(a), 1);
    editor->setCropMode(false);

    // Back to neutral: the camera thumbnail again.
    editor->resetAll();
    editor->flushCommit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !library->edited().contains(a); }, kWait));
    EXPECT_EQ(library->thumbVersion(a), 2);
    EXPECT_TRUE(library->editedThumbnail(a).isNull());
}

TEST_F(LibraryWorkTest, PasteAppliesOnlyTheCopiedGroupsToTheVisibleSelection) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) photo(name);
    const QString a = at("a.jpg"), b = at("b.jpg"), c = at("c.jpg"), d = at("d.jpg");
    Adjustments ownOfB;
    ownOfB.temperature = -30;
    ownOfB.quarterTurns = 1;
    book.save(ownOfB, b);
    library->setFlags({{d, PhotoFlag::rejected}});
    ASSERT_TRUE(openAndWait(folder()));
    ASSERT_TRUE(editorShows(a));

    Adjustments look = exposed(1);
    look.contrast = 20;
    look.temperature = 40;
    editor->setAdjustments(look);
    library->copySettings({SettingsGroup::light});
    EXPECT_EQ(library->clipboard(), look);  // the whole recipe, whatever the groups
    EXPECT_EQ(editor->message(), qfTr("Đã chép chỉnh sửa. Chọn các ảnh khác rồi bấm Dán (⇧⌘V)."));

    // d is selected but hidden by the flag filter: it is left alone, and the count says 2.
    library->setFlagFilter(FlagFilter::notRejected);
    library->setSelection({b, c, d});
    library->paste();
    EXPECT_EQ(editor->message(), fill(qfTr("Đã dán chỉnh sửa cho %lld ảnh."), {formatInteger(2)}));
    ASSERT_TRUE(book.load(b).has_value());
    const Adjustments pastedB = *book.load(b);
    EXPECT_EQ(pastedB.exposure, 1);
    EXPECT_EQ(pastedB.contrast, 20);
    EXPECT_EQ(pastedB.temperature, -30);  // white balance was not copied
    EXPECT_EQ(pastedB.quarterTurns, 1);   // nor geometry
    ASSERT_TRUE(book.load(c).has_value());
    EXPECT_EQ(book.load(c)->temperature, 0);
    EXPECT_FALSE(book.load(d).has_value());
    EXPECT_TRUE(library->edited().contains(b) && library->edited().contains(c));
    EXPECT_FALSE(library->edited().contains(d));
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->thumbVersion(c) > 0; }, kWait));

    // The open photo is changed through the editor, as an undoable step.
    ASSERT_TRUE(editorSettled());
    library->paste(exposed(-1), {SettingsGroup::light}, {a, c});
    EXPECT_EQ(editor->adjustments().exposure, -1);
    EXPECT_EQ(editor->adjustments().temperature, 40);
    EXPECT_TRUE(editor->canUndo());
    ASSERT_TRUE(editorSettled());
    EXPECT_EQ(storedExposure(book, a), -1);
    EXPECT_EQ(storedExposure(book, c), -1);

    // Neutral groups onto an unedited photo leave it unedited.
    library->paste(Adjustments::neutral(), {SettingsGroup::light}, {c});
    EXPECT_FALSE(book.load(c).has_value());
    EXPECT_FALSE(library->edited().contains(c));
    // The usual groups never carry geometry.
    Adjustments turned = exposed(0.3);
    turned.quarterTurns = 2;
    library->paste(turned, usualSettingsGroups(), {b});
    ASSERT_TRUE(book.load(b).has_value());
    EXPECT_EQ(book.load(b)->quarterTurns, 1);
    EXPECT_EQ(book.load(b)->exposure, 0.3);

    // Layers pasted beside the open photo's own would make its recipe too
    // heavy: the editor refuses them, the photo stays as it was, and the
    // line says why, not that they were pasted. A brush following edges
    // along a long wire beside a wide stroke asks the same work on every
    // photo (it is drawn on the brush grid): one such layer fits the budget
    // on its own; three beside it do not.
    qf::MaskLayer wired = qf::MaskLayer::make(qf::MaskLayer::Kind::brush);
    wired.followEdges = true;
    wired.edit.exposure = 0.5;
    wired.strokes.push_back(qf::BrushStroke{{qf::NPoint{0.5, 0.5}}, 0.5, false, std::nullopt});
    qf::BrushStroke wire{{}, 0.005, false, std::nullopt};
    for (int i = 0; i < 100; ++i) wire.points.push_back(qf::NPoint{i % 2 ? 0.98 : 0.02, 0.5});
    wired.strokes.push_back(wire);
    Adjustments dressed = editor->adjustments();
    dressed.layers.push_back(wired);
    ASSERT_TRUE(editor->setAdjustments(dressed));
    Adjustments layered;
    layered.layers = {wired, wired, wired};
    const Adjustments before = editor->adjustments();
    library->paste(layered, usualSettingsGroups(), {a});
    EXPECT_TRUE(editor->adjustments() == before);
    EXPECT_TRUE(editor->message().startsWith(QString::fromUtf8("Thay đổi này không được thực hiện.")))
        << editor->message().toStdString();
}

TEST_F(LibraryWorkTest, AnArrivedEditReplacesOnlyAnUntouchedOpenRecipe) {
    photo("a.jpg");
    photo("b.jpg");
    const QString a = at("a.jpg"), b = at("b.jpg");
    ASSERT_TRUE(openAndWait(folder()));
    ASSERT_TRUE(editorShows(a));

    book.save(exposed(0.7), a);
    library->arrivedEdit(a, exposed(0.7));
    EXPECT_EQ(editor->adjustments().exposure, 0.7);
    ASSERT_TRUE(editorSettled());

    // A hand edit made meanwhile wins over the next arrival.
    editor->setAdjustments(exposed(0.2));
    book.save(exposed(0.9), a);
    library->arrivedEdit(a, exposed(0.9));
    editor->flushCommit();
    EXPECT_EQ(editor->adjustments().exposure, 0.2);
    EXPECT_EQ(storedExposure(book, a), 0.2);

    // A photo that is not open gets its mark and a rendered thumbnail.
    book.save(exposed(0.4), b);
    library->arrivedEdit(b, exposed(0.4));
    EXPECT_TRUE(library->edited().contains(b));
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->thumbVersion(b) > 0; }, kWait));
    EXPECT_FALSE(library->editedThumbnail(b).isNull());
}

TEST_F(LibraryWorkTest, AStoppedBatchEndsCleanlyAndKeepsItsFailures) {
    for (const char* name : {"s1.jpg", "s2.jpg", "s3.jpg", "s4.jpg", "s5.jpg"}) photo(name);
    ASSERT_TRUE(openAndWait(folder()));
    std::atomic<int> processed{0};
    std::atomic<bool> inThird{false}, release{false};
    const BatchJobPtr job = library->startBatch("Thử", library->visiblePaths(), [&](const QString& path) {
        ++processed;
        if (path.endsWith("s3.jpg")) {
            inThird = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return BatchItemResult{!path.endsWith("s2.jpg"), {}};
    });
    ASSERT_TRUE(job);
    EXPECT_EQ(library->job(), job);
    EXPECT_EQ(job->total(), 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inThird.load(); }, kWait));
    job->requestStop();
    job->requestStop();  // a second request changes nothing
    release = true;

    ASSERT_TRUE(waitFinished(job));
    EXPECT_EQ(processed, 3);  // the photo in progress finished and counted; no further one started
    EXPECT_EQ(job->done(), 3);
    EXPECT_EQ(job->failed(), QStringList{"s2.jpg"});
    EXPECT_FALSE(library->startBatch("Rỗng", {}, [](const QString&) { return BatchItemResult{}; }));
}

TEST_F(LibraryWorkTest, ABatchResultReachesItsPhotoWhereverTheEditorIs) {
    photo("a.jpg");
    photo("b.jpg");
    const QString a = at("a.jpg"), b = at("b.jpg");
    ASSERT_TRUE(openAndWait(folder()));
    ASSERT_TRUE(editorShows(a));

    // The batch works on a, and the user opens b and edits it meanwhile.
    std::atomic<bool> release{false};
    BatchJobPtr job = library->startBatch("a", {a}, [&](const QString& path) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return library->recipeResult(path, exposed(0.8));
    });
    library->show(b);
    ASSERT_TRUE(editorShows(b));
    editor->setAdjustments(exposed(0.3));
    release = true;
    ASSERT_TRUE(waitFinished(job));
    EXPECT_EQ(storedExposure(book, a), 0.8);
    EXPECT_TRUE(library->edited().contains(a));
    EXPECT_EQ(editor->adjustments().exposure, 0.3);  // b is untouched
    ASSERT_TRUE(editorSettled());
    EXPECT_EQ(storedExposure(book, b), 0.3);
    EXPECT_EQ(storedExposure(book, a), 0.8);

    // A result for the open photo becomes the editor's recipe as an undo
    // step, and the editor's next commit does not write its older one over it.
    job = library->startBatch("b", {b}, [&](const QString& path) { return library->recipeResult(path, exposed(1.2)); });
    ASSERT_TRUE(waitFinished(job));
    EXPECT_EQ(editor->adjustments().exposure, 1.2);
    editor->flushCommit();
    EXPECT_EQ(storedExposure(book, b), 1.2);
    editor->undo();
    EXPECT_EQ(editor->adjustments().exposure, 0.3);
}

TEST_F(LibraryWorkTest, RejectedPhotosGoToTheTrashWithTheirCompanions) {
    for (const char* name : {"r1.CR3", "r1.JPG", "r2.CR3", "r2.jpg", "r3.CR3", "j4.CR3", "j4.jpg", "IMG_5.CR2",
                             "img_5.jpg", "keep.jpg"})
        photo(name);
    library->setFlags({{at("r1.CR3"), PhotoFlag::rejected},
                       {at("r1.JPG"), PhotoFlag::picked},
                       {at("r2.CR3"), PhotoFlag::rejected},
                       {at("r3.CR3"), PhotoFlag::rejected},
                       {at("j4.jpg"), PhotoFlag::rejected},
                       {at("IMG_5.CR2"), PhotoFlag::rejected}});
    library->setRatings({{at("r1.CR3"), 2}, {at("keep.jpg"), 4}});
    library->setLabels({{at("r1.JPG"), ColorLabel::green}});
    int told = 0;
    library->setOnRatingsChanged([&] { ++told; });
    ASSERT_TRUE(openAndWait(folder()));
    library->show(at("r1.CR3"));

    const QStringList expected{at("IMG_5.CR2"), at("j4.jpg"), at("r1.CR3"), at("r2.CR3"), at("r3.CR3"),
                               at("r1.JPG"),    at("r2.jpg")};
    EXPECT_EQ(library->rejectedFiles(), expected);

    // Asked first; "Hủy" changes nothing.
    QList<TrashQuestion> asked;
    library->setTrashConfirm([&](const TrashQuestion& q) {
        asked << q;
        return false;
    });
    const QString shownBefore = editor->message();
    library->trashRejectedAfterAsking();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].message, trashQuestion(5, 2).message);
    EXPECT_EQ(asked[0].informative, trashQuestion(5, 2).informative);
    EXPECT_EQ(library->items().size(), 10);
    EXPECT_EQ(library->flags().size(), 6);
    EXPECT_EQ(editor->message(), shownBefore);

    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files";
    const auto trashCount = [&] { return QDir(trash).entryList(QDir::Files | QDir::NoDotAndDotDot).size(); };
    const qsizetype before = trashCount();
    library->setTrashConfirm([](const TrashQuestion&) { return true; });
    library->trashRejectedAfterAsking();
    EXPECT_EQ(editor->message(), trashReport(7, {}));
    EXPECT_EQ(trashCount(), before + 7);  // recoverable, not deleted
    for (const QString& p : expected) EXPECT_FALSE(QFile::exists(p)) << p.toStdString();
    EXPECT_EQ(namesOf(library->items()), (QStringList{"img_5.jpg", "j4.CR3", "keep.jpg"}));
    EXPECT_TRUE(library->flags().isEmpty());
    EXPECT_EQ(library->ratings(), (QMap<QString, std::int64_t>{{at("keep.jpg"), 4}}));
    EXPECT_TRUE(library->labels().isEmpty());
    // The current photo went, and every visible photo after it: the nearest
    // visible one before it that stayed is shown.
    EXPECT_EQ(library->current(), at("keep.jpg"));
    EXPECT_EQ(told, 1);

    // A move that fails for every file changes nothing and tells nobody.
    const TrashOutcome failed =
        library->moveToTrash({at("keep.jpg"), at("j4.CR3")}, [](const QString&) { throw TrashError("busy"); });
    EXPECT_TRUE(failed.moved.isEmpty());
    EXPECT_EQ(failed.failed, (QStringList{"keep.jpg", "j4.CR3"}));
    EXPECT_EQ(library->items().size(), 3);
    EXPECT_EQ(told, 1);
    // With nothing rejected the command asks nothing.
    asked.clear();
    library->trashRejectedAfterAsking();
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(LibraryWorkTest, ExportsRunAsLibraryBatchesAndAClosingTabStopsThem) {
    for (int i = 1; i <= 6; ++i) photo(QStringLiteral("e%1.jpg").arg(i));
    ASSERT_TRUE(openAndWait(folder()));
    auto panels = std::make_shared<FakePanels>();
    panels->folderAnswer = at("out");
    library->setExportPanels(panels);
    QDir().mkpath(at("out"));

    library->setSelection({at("e1.jpg"), at("e2.jpg")});
    library->batchExportPanel();
    const BatchJobPtr job = library->job();
    ASSERT_TRUE(waitFinished(job));
    EXPECT_EQ(job->done(), 2);
    EXPECT_TRUE(job->failed().isEmpty());
    EXPECT_TRUE(QFile::exists(at("out/e1.jpg")) && QFile::exists(at("out/e2.jpg")));
    EXPECT_EQ(panels->revealed, QStringList{at("out")});

    // Closing the tab in the middle of a batch stops it after the photo in
    // progress; the edit book it reads outlives the batch.
    library->batchExport(library->visiblePaths(), at("out2"), ExportOptions{});
    const BatchJobPtr running = library->job();
    library.reset();
    EXPECT_TRUE(running->stopRequested());
    // The updates it posted land on a record nobody shows, the last one ending it.
    ASSERT_TRUE(waitFinished(running));
    EXPECT_LE(running->done(), 6);
}

// The grid has no status line: there a failed single export, the library's
// or the editor's own, comes up in the progress panel with its reason. In
// the editing view the status line alone tells it.
TEST_F(LibraryWorkTest, AFailedSingleExportIsToldInTheGridToo) {
    photo("a.jpg");
    photo("b.jpg");
    ASSERT_TRUE(openAndWait(folder()));
    library->show(at("a.jpg"));
    ASSERT_TRUE(editorShows(at("a.jpg")));
    auto panels = std::make_shared<FakePanels>();
    panels->saveAnswer = at("missing/x.jpg");
    library->setExportPanels(panels);
    editor->setExportPanel([&](const ExportPanelRequest&) { return panels->saveAnswer; });
    const QString sentence = QStringLiteral("Không lưu được ảnh. Không ghi được tệp: thư mục không tồn tại.");
    library->setShowGrid(true);

    library->exportOne(at("b.jpg"));  // not the open photo: the library writes it
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->job() != nullptr; }, kWait));
    const BatchJobPtr told = library->job();
    EXPECT_TRUE(told->finished());
    EXPECT_EQ(told->failed(), QStringList{sentence});
    EXPECT_EQ(told->log(), QStringList{sentence});
    EXPECT_EQ(editor->message(), sentence);

    library->setJob(nullptr);  // the panel's "Đóng"
    library->exportOne(at("a.jpg"));  // the open photo: the editor writes it
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->job() != nullptr; }, kWait));
    EXPECT_EQ(library->job()->log(), QStringList{sentence});

    library->setJob(nullptr);
    library->setShowGrid(false);
    editor->setMessage(QString());
    editor->exportPanel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isExporting(); }, kWait));
    EXPECT_EQ(editor->message(), sentence);
    EXPECT_EQ(library->job(), nullptr);
}

TEST_F(LibraryWorkTest, AGalleryShareServesTheChosenPhotosUntilStopped) {
    photo("g1.jpg", QColor(200, 40, 40));
    photo("g2.jpg", QColor(40, 200, 40));
    photo("g3.jpg");
    ASSERT_TRUE(openAndWait(folder()));
    ASSERT_TRUE(editorShows(at("g1.jpg")));

    // Without a network address nothing starts, and the status line says why.
    library->setLocalAddressLookup([] { return std::optional<QString>(); });
    library->setSelection({at("g1.jpg"), at("g2.jpg")});
    library->shareGallery();
    EXPECT_EQ(editor->message(), gallery::noNetworkMessage());
    EXPECT_FALSE(library->job());

    // Another batch still running: the command does nothing.
    std::atomic<bool> release{false};
    const BatchJobPtr busy = library->startBatch("bận", {at("g3.jpg")}, [&](const QString&) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return BatchItemResult{};
    });
    library->setLocalAddressLookup([] { return std::optional<QString>("127.0.0.1"); });
    library->shareGallery();
    EXPECT_EQ(library->job(), busy);
    release = true;
    ASSERT_TRUE(waitFinished(busy));

    // The selected visible photos, the open one with its edit not yet committed.
    editor->setAdjustments(exposed(1));
    library->shareGallery();
    const BatchJobPtr job = library->job();
    ASSERT_NE(job, busy);
    EXPECT_EQ(job->total(), 2);
    ASSERT_TRUE(waitFinished(job));
    if (editor->message() == gallery::noPortMessage()) GTEST_SKIP() << "ports 8080-8099 are all taken here";
    ASSERT_TRUE(library->gallery().has_value());
    const GalleryShare share = *library->gallery();
    EXPECT_EQ(share.count, 2);
    EXPECT_TRUE(share.address.startsWith("http://127.0.0.1:") && share.address.endsWith('/'));
    EXPECT_FALSE(share.qr.isNull());
    EXPECT_TRUE(share.server->isListening());
    EXPECT_EQ(share.server->order(), (QStringList{"g1.jpg", "g2.jpg"}));
    EXPECT_EQ(job->log(), QStringList{fill(qfTr("Đang chia sẻ %lld ảnh tại %@"), {formatInteger(2), share.address})});
    EXPECT_EQ(share.server->response("/t/g2.jpg").status, 200);
    EXPECT_TRUE(std::filesystem::exists(share.folder / "g1.jpg"));

    library->stopSharing();
    EXPECT_FALSE(library->gallery().has_value());
    EXPECT_FALSE(share.server->isListening());
    EXPECT_FALSE(std::filesystem::exists(share.folder));
    library->stopSharing();  // nothing running: nothing changes
}

}  // namespace
}  // namespace librarytest
