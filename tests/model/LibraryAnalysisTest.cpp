// The library's culling run, culling and person filters, best-photo actions,
// person search and batch auto styling, driven through the event loop on a
// temporary folder.
#include "LibraryTestSupport.h"

#include "engine/analysis/CullStore.h"
#include "engine/analysis/FaceSearch.h"
#include "engine/source/ImageSource.h"

using namespace librarytest;

namespace {

// False while there is no job at all, so waiting on it after setJob(nullptr) cannot succeed before
// a new run has started and ended.
bool finished(const LibraryModel& library) { return library.job() && library.job()->finished(); }

class LibraryAnalysis : public LibraryFixture {
protected:
    // A photo with detail (a checker) or without (flat grey).
    QString detailed(const QString& name, bool sharp) {
        const QString path = at(name);
        QImage image(320, 240, QImage::Format_RGB888);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Integer division groups the pixels into 2 × 2 squares, and the parity of the sum
                // picks the shade: (0,0) gives 0 and 60, (2,0) gives 1 and 200, (2,2) gives 2 and
                // 60 again.
                const int v = sharp ? (((x / 2) + (y / 2)) % 2 ? 200 : 60) : 128;
                image.setPixelColor(x, y, QColor(v, v, v));
            }
        image.save(path, "JPG", 95);
        return path;
    }
    void copyShared(const std::filesystem::path& from, const QString& name) {
        // QFile::copy does not replace an existing file, so the name must be new in the folder.
        QFile::copy(QString::fromStdString(from.string()), at(name));
    }
};

}  // namespace

TEST_F(LibraryAnalysis, CullingRunFiltersBestActionsAndCancel) {
    const QString sharp = detailed("a_sharp.jpg", true);
    const QString flat = detailed("b_flat.jpg", false);
    photo("c_broken.cr2");
    ASSERT_TRUE(openAndWait(folder()));
    library->runCulling();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished(*library); }, kWait));
    // The photo that cannot be analysed is listed by its file name, and the run still goes through
    // the others.
    EXPECT_EQ(library->job()->failed(), QStringList{"c_broken.cr2"});
    ASSERT_TRUE(library->cullInfo(sharp));
    ASSERT_TRUE(library->cullInfo(flat));
    EXPECT_TRUE(library->cullInfo(sharp)->flags.empty());
    EXPECT_FALSE(library->cullInfo(flat)->flags.empty());
    EXPECT_FALSE(editor->message().isEmpty());
    // Loaded anew from the store, which shows that the results were saved and not only held by the
    // library.
    EXPECT_TRUE(CullStore::load().contains(sharp));

    library->setCullFilter(CullFilter::flagged);
    EXPECT_EQ(visibleNames(), QStringList{"b_flat.jpg"});
    library->setCullFilter(CullFilter::best);
    EXPECT_EQ(visibleNames(), QStringList{"a_sharp.jpg"});
    // Back to all photos, so that selectBest below has to make its own choice and is not helped by
    // the filter.
    library->setCullFilter(CullFilter::all);

    library->selectBest();
    EXPECT_EQ(library->selection(), QSet<QString>{sharp});
    int calls = 0;
    library->setOnRatingsChanged([&] { ++calls; });
    library->setRating(4, QStringList{flat});
    // The rating just given may have called the handler too; from here only the calls made by
    // rateBest count.
    calls = 0;
    library->rateBest();
    EXPECT_EQ(library->rating(sharp), 3);
    // The flat photo is not among the best, so its 4 stays. Only the sharp one receives the 3, and
    // the handler is called once.
    EXPECT_EQ(library->rating(flat), 4);
    EXPECT_EQ(calls, 1);

    // A stopped run stores nothing new and still finishes.
    library->setJob(nullptr);
    const QHash<QString, CullInfo> before = library->cull();
    library->runCulling();
    ASSERT_TRUE(library->job());
    // The stop is requested before the event loop has had a turn, so no result of this run has
    // reached the library yet.
    library->job()->requestStop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished(*library); }, kWait));
    EXPECT_EQ(library->cull(), before);
}

TEST_F(LibraryAnalysis, FindPersonShowsCopiesNearestFirstAndIndexesOnce) {
    QF_SHARED_FILE_OR_SKIP(portrait, "faces/astronaut.png");
    QF_SHARED_FILE_OR_SKIP(landscape, "jpeg/DSCN0010.jpg");
    copyShared(portrait, "astro1.png");
    const QImage original(QString::fromStdString(portrait.string()));
    // A smaller, recompressed copy shares neither size nor exact pixels with the original, so it
    // can be found only by its face.
    original.scaled(original.width() * 3 / 4, original.height() * 3 / 4, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .save(at("astro2.jpg"), "JPG", 80);
    copyShared(landscape, "landscape.jpg");
    ASSERT_TRUE(openAndWait(folder()));

    const auto preview = FaceSearch::preview(portrait);
    ASSERT_TRUE(preview);
    const std::vector<FaceEntry> faces = FaceSearch::faces(*preview);
    // Exactly one face is required, because the search below uses faces[0].
    ASSERT_EQ(faces.size(), 1u);
    library->findPerson(faces[0], QImage());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished(*library); }, kWait));
    ASSERT_TRUE(library->personFilter());
    const QStringList shown = visibleNames();
    // value(0) gives an empty string for an empty list, so a search without results fails the
    // check and does not crash.
    EXPECT_EQ(shown.value(0), "astro1.png");
    EXPECT_TRUE(shown.contains("astro2.jpg"));
    EXPECT_FALSE(shown.contains("landscape.jpg"));
    EXPECT_TRUE(library->showGrid());
    ASSERT_TRUE(library->facePrints());
    // The landscape has an entry too, although it matches nobody. Without one it would have to be
    // read again by every search.
    EXPECT_EQ(library->facePrints()->size(), 3);

    // The second search reads no photo again.
    library->setJob(nullptr);
    library->findPerson(faces[0], QImage());
    ASSERT_TRUE(library->job());
    // The job has a single unit of work, not one for each of the three photos.
    EXPECT_EQ(library->job()->total(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished(*library); }, kWait));
    EXPECT_EQ(library->job()->done(), 1);
}

TEST_F(LibraryAnalysis, BatchAutoStoresEveryRecipeEvenWhenTheStartPhotoWasLeft) {
    const QString a = detailed("a.jpg", true);
    const QString b = detailed("b.jpg", true);
    photo("c.cr2");
    ASSERT_TRUE(openAndWait(folder()));
    ASSERT_TRUE(editorShows(a));
    library->selectAll();
    library->batchAuto(PhotoStyle::warm, 100);
    ASSERT_TRUE(library->job());
    // The start photo is left before its result is published.
    library->show(b);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished(*library); }, kWait));
    // The editor has to finish as well before the book is read, since one of the styled photos is
    // open in it.
    ASSERT_TRUE(editorSettled());
    EXPECT_EQ(library->job()->failed(), QStringList{"c.cr2"});
    for (const QString& path : {a, b}) {
        const std::optional<Adjustments> stored = book.load(path);
        ASSERT_TRUE(stored) << path.toStdString();
        EXPECT_EQ(stored->style, PhotoStyle::warm);
        EXPECT_TRUE(library->edited().contains(path));
    }
}

TEST_F(LibraryAnalysis, EditorAutoAdjustAppliesOneUndoableRecipe) {
    const QString a = detailed("a.jpg", true);
    ASSERT_TRUE(openAndWait(a));
    ASSERT_TRUE(editorShows(a));
    editor->autoAdjust();
    // The flag is set within the call itself, which is what lets the second call be ignored.
    EXPECT_TRUE(editor->isAutoRunning());
    editor->autoAdjust();  // ignored while running
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isAutoRunning(); }, kWait));
    EXPECT_EQ(editor->adjustments().style, PhotoStyle::natural);
    EXPECT_FALSE(editor->message().isEmpty());
    ASSERT_TRUE(editorSettled());
    // One undo removes the style completely, so the whole automatic result was one step and the
    // ignored call added none.
    editor->undo();
    EXPECT_FALSE(editor->adjustments().style);
}
