// The library model's folder, list, marks and navigation, driven through the
// Qt event loop on generated folders and on the shared camera files in place.
#include "LibraryTestSupport.h"

#include "core/PathText.h"
#include "engine/source/EditedThumbs.h"
#include "model/library/RatingStore.h"
#include "recipe/PhotoMeta.h"

namespace librarytest {
namespace {

using LibraryModelTest = LibraryFixture;

TEST_F(LibraryModelTest, StartsFromStoredSettingsAndStoresEveryAssignment) {
    Settings& settings = Settings::shared();
    EXPECT_TRUE(library->autoAdvance());
    EXPECT_TRUE(library->hidePairedJPEG());
    EXPECT_FALSE(settings.contains("library.autoAdvance"));  // construction writes nothing
    EXPECT_FALSE(settings.contains("library.hidePairs"));
    EXPECT_EQ(library->clipboardGroups(), usualSettingsGroups());

    QSignalSpy changed(library.get(), &LibraryModel::hidePairedJPEGChanged);
    library->setHidePairedJPEG(true);  // the same value: stored all the same, nobody told
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(settings.contains("library.hidePairs"));
    library->setAutoAdvance(false);
    library->setHidePairedJPEG(false);
    EXPECT_EQ(changed.count(), 1);

    // The next tab starts from what was stored; a value of another type reads as true.
    LibraryModel next(*editor);
    EXPECT_FALSE(next.autoAdvance());
    EXPECT_FALSE(next.hidePairedJPEG());
    settings.setString("library.autoAdvance", "bật");
    LibraryModel third(*editor);
    EXPECT_TRUE(third.autoAdvance());
}

TEST_F(LibraryModelTest, OpensAFolderInNaturalNameOrderWithPairsAndShowsTheFirstVisiblePhoto) {
    for (const char* name : {"IMG_10.jpg", "img_2.JPG", "IMG_1.jpg", "A_0001.CR3", "A_0001.JPG", "A_0002.HEIC",
                             "A_0002.cr2", "a_0003.CR3", "A_0003.jpg", ".hidden.jpg", "notes.xmp", "clip.mov",
                             "sub/IMG_9.jpg"})
        photo(name);
    QStringList openedWith;
    qsizetype itemsWhenTold = -1;
    library->setOnFolderOpened([&](const QString& f) {
        openedWith << f;
        itemsWhenTold = library->items().size();
    });

    ASSERT_TRUE(openAndWait(folder() + "/"));
    EXPECT_EQ(library->folder(), folder());
    EXPECT_EQ(openedWith, QStringList{folder()});
    EXPECT_EQ(itemsWhenTold, 0);  // told before the listing
    EXPECT_EQ(namesOf(library->items()),
              (QStringList{"A_0001.CR3", "A_0001.JPG", "A_0002.cr2", "A_0002.HEIC", "a_0003.CR3", "A_0003.jpg",
                           "IMG_1.jpg", "img_2.JPG", "IMG_10.jpg"}));
    EXPECT_EQ(library->items()[0].path, at("A_0001.CR3"));  // keys: the folder, a slash, the name
    EXPECT_TRUE(library->items()[0].isRAW);
    EXPECT_FALSE(library->items()[1].isRAW);
    EXPECT_EQ(library->pairedJPEGs(), (QSet<QString>{at("A_0001.JPG"), at("A_0002.HEIC")}));

    // Paired non-RAW halves are hidden by default; the first visible photo is shown in the grid.
    EXPECT_EQ(visibleNames(), (QStringList{"A_0001.CR3", "A_0002.cr2", "a_0003.CR3", "A_0003.jpg", "IMG_1.jpg",
                                           "img_2.JPG", "IMG_10.jpg"}));
    EXPECT_EQ(library->current(), at("A_0001.CR3"));
    EXPECT_EQ(library->selection(), QSet<QString>{at("A_0001.CR3")});
    EXPECT_TRUE(library->showGrid());
    EXPECT_FALSE(library->isLoading());
    library->setHidePairedJPEG(false);
    EXPECT_EQ(library->visible().size(), 9);
}

TEST_F(LibraryModelTest, OpeningAPhotoShowsItAndAListedFolderIsNotReadAgain) {
    photo("a.jpg");
    photo("b.jpg");
    const QString c = photo("c.jpg");
    int opened = 0;
    library->setOnFolderOpened([&](const QString&) { ++opened; });

    ASSERT_TRUE(openAndWait(c));
    EXPECT_EQ(library->current(), c);
    EXPECT_EQ(library->selection(), QSet<QString>{c});
    EXPECT_FALSE(library->showGrid());  // a photo keeps the view as it was
    EXPECT_TRUE(editorShows(c));
    EXPECT_EQ(opened, 1);

    // The folder again: a file added on disk meanwhile is not listed, nobody is
    // told of a new folder, and the first photo is shown in the grid.
    photo("0-new.jpg");
    library->setSelection({at("a.jpg"), at("b.jpg")});
    ASSERT_TRUE(openAndWait(folder()));
    EXPECT_EQ(namesOf(library->items()), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(library->current(), at("a.jpg"));
    EXPECT_EQ(library->selection().size(), 2);  // a.jpg was part of the kept selection
    EXPECT_TRUE(library->showGrid());

    // A path that does not exist is made current in its folder.
    ASSERT_TRUE(openAndWait(at("gone.jpg")));
    EXPECT_EQ(library->current(), at("gone.jpg"));

    // A project that restores its view right after opening the folder keeps it.
    QSignalSpy loaded(library.get(), &LibraryModel::folderLoaded);
    library->open(folder());
    library->setShowGrid(false);
    ASSERT_TRUE(loaded.wait(kWait));
    EXPECT_FALSE(library->showGrid());
}

// A folder whose name is not UTF-8 (a card from another system) opens as a
// folder, not as a photo of its parent.
TEST_F(LibraryModelTest, AFolderWhoseNameIsNotUtf8OpensAsAFolder) {
    const std::filesystem::path folder = temp.path() / std::string("Cu\xF4i");
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(pathOf(photo("a.jpg")), folder / std::string("\xC9t\xE9.jpg"));
    const QString shown = pathText(folder);

    ASSERT_TRUE(openAndWait(shown));
    EXPECT_EQ(library->folder(), shown);
    ASSERT_EQ(library->items().size(), 1);
    EXPECT_EQ(pathOf(library->items()[0].path), folder / std::string("\xC9t\xE9.jpg"));
    EXPECT_TRUE(library->showGrid());
}

TEST_F(LibraryModelTest, OnlyTheLatestOfTwoQuickOpensLands) {
    photo("one/a.jpg");
    photo("two/b.jpg");
    photo("two/c.jpg");
    QSignalSpy loaded(library.get(), &LibraryModel::folderLoaded);
    library->open(at("one"));
    library->open(at("two"));
    ASSERT_TRUE(loaded.wait(kWait));
    // Listings run one after another on one queue and land in order: the first
    // one landed, and was dropped, before the second's.
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(library->folder(), at("two"));
    EXPECT_EQ(namesOf(library->items()), (QStringList{"b.jpg", "c.jpg"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->captureTimes().size() == 2; }, kWait));
    EXPECT_TRUE(library->captureTimes().contains(at("two/c.jpg")));
}

TEST_F(LibraryModelTest, RealPhotosSortByCaptureTimeOnceTheDatesArrive) {
    QF_SHARED_FILE_OR_SKIP(gps, "jpeg/GPS.jpg");
    const QString shared = qpath(gps.parent_path());
    ASSERT_TRUE(openAndWait(shared));
    // Seven photos: no sidecar, nothing of the subfolder.
    ASSERT_EQ(library->items().size(), 7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->captureTimes().size() == 7; }, kWait));

    library->setSortOrder(LibrarySort::captureTime);
    // Recorded dates 2001 … 2015, then IPTC.jpg, which records none and goes by its file date.
    const QStringList byTime{"XMP.jpg",  "GPS.jpg", "Canon_40D.jpg", "DSCN0010.jpg", "iptc-agency-photographer-example.jpg",
                             "IMG_5910.jpg", "IPTC.jpg"};
    EXPECT_EQ(visibleNames(), byTime);
    library->setSortDescending(true);
    QStringList reversed = byTime;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(visibleNames(), reversed);
}

TEST_F(LibraryModelTest, SortOrdersBreakTiesByNameAndDescendingReversesAll) {
    for (const char* name : {"a.jpg", "B.jpg", "c.jpg", "d.jpg"}) photo(name);
    book.save(exposed(0.5), at("B.jpg"));
    library->setRatings({{at("a.jpg"), 2}, {at("B.jpg"), 5}, {at("c.jpg"), 2}});
    library->setFlags({{at("c.jpg"), PhotoFlag::picked}, {at("d.jpg"), PhotoFlag::rejected}});
    library->setLabels({{at("d.jpg"), ColorLabel::red}, {at("a.jpg"), ColorLabel::blue}});
    ASSERT_TRUE(openAndWait(folder()));
    EXPECT_EQ(library->edited(), QSet<QString>{at("B.jpg")});

    struct Case {
        LibrarySort order;
        bool descending;
        QStringList expected;
    };
    const Case cases[] = {
        {LibrarySort::name, false, {"a.jpg", "B.jpg", "c.jpg", "d.jpg"}},
        {LibrarySort::name, true, {"d.jpg", "c.jpg", "B.jpg", "a.jpg"}},
        {LibrarySort::rating, false, {"B.jpg", "a.jpg", "c.jpg", "d.jpg"}},
        {LibrarySort::rating, true, {"d.jpg", "c.jpg", "a.jpg", "B.jpg"}},
        {LibrarySort::flag, false, {"c.jpg", "a.jpg", "B.jpg", "d.jpg"}},
        {LibrarySort::label, false, {"d.jpg", "a.jpg", "B.jpg", "c.jpg"}},
        {LibrarySort::edited, false, {"B.jpg", "a.jpg", "c.jpg", "d.jpg"}},
    };
    for (const Case& c : cases) {
        library->setSortOrder(c.order);
        library->setSortDescending(c.descending);
        EXPECT_EQ(visibleNames(), c.expected) << rawText(c.order).toStdString() << (c.descending ? " desc" : "");
    }

    // The stored recipe's thumbnail is rendered in the background.
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->thumbVersion(at("B.jpg")) > 0; }, kWait));
    EXPECT_FALSE(library->editedThumbnail(at("B.jpg")).isNull());
}

TEST_F(LibraryModelTest, EveryFilterAndSearchNarrowTheVisibleList) {
    for (const char* name : {"Đà Nẵng 01.jpg", "b.CR3", "b.jpg", "c.png", "d.jpg"}) photo(name);
    book.save(exposed(1), at("c.png"));
    PhotoMeta meta;
    meta.title = QStringLiteral("Cô dâu Dũng");
    book.setMeta(meta, at("d.jpg"));
    library->setRatings({{at("b.CR3"), 3}, {at("c.png"), 5}, {at("d.jpg"), 1}});
    library->setFlags({{at("b.CR3"), PhotoFlag::picked}, {at("d.jpg"), PhotoFlag::rejected}});
    library->setLabels({{at("c.png"), ColorLabel::green}});
    ASSERT_TRUE(openAndWait(folder()));
    library->setHidePairedJPEG(false);
    const QStringList all{"b.CR3", "b.jpg", "c.png", "d.jpg", "Đà Nẵng 01.jpg"};
    ASSERT_EQ(visibleNames(), all);

    struct Case {
        const char* what;
        std::function<void(LibraryModel&)> set;
        QStringList expected;
    };
    const Case cases[] = {
        {"raw", [](LibraryModel& l) { l.setKindFilter(FileKindFilter::raw); }, {"b.CR3"}},
        {"jpeg", [](LibraryModel& l) { l.setKindFilter(FileKindFilter::jpeg); }, {"b.jpg", "d.jpg", "Đà Nẵng 01.jpg"}},
        {"other", [](LibraryModel& l) { l.setKindFilter(FileKindFilter::other); }, {"c.png"}},
        {"edited", [](LibraryModel& l) { l.setEditFilter(EditFilter::edited); }, {"c.png"}},
        {"unedited", [](LibraryModel& l) { l.setEditFilter(EditFilter::unedited); },
         {"b.CR3", "b.jpg", "d.jpg", "Đà Nẵng 01.jpg"}},
        {"3 stars or more", [](LibraryModel& l) { l.setMinRating(3); }, {"b.CR3", "c.png"}},
        {"exactly 1 star",
         [](LibraryModel& l) {
             l.setMinRating(1);
             l.setRatingOp(RatingOp::exactly);
         },
         {"d.jpg"}},
        {"at most 3 stars",
         [](LibraryModel& l) {
             l.setMinRating(3);
             l.setRatingOp(RatingOp::atMost);
         },
         {"b.CR3", "b.jpg", "d.jpg", "Đà Nẵng 01.jpg"}},
        {"picked", [](LibraryModel& l) { l.setFlagFilter(FlagFilter::picked); }, {"b.CR3"}},
        {"not rejected", [](LibraryModel& l) { l.setFlagFilter(FlagFilter::notRejected); },
         {"b.CR3", "b.jpg", "c.png", "Đà Nẵng 01.jpg"}},
        {"rejected", [](LibraryModel& l) { l.setFlagFilter(FlagFilter::rejected); }, {"d.jpg"}},
        {"unflagged", [](LibraryModel& l) { l.setFlagFilter(FlagFilter::unflagged); },
         {"b.jpg", "c.png", "Đà Nẵng 01.jpg"}},
        {"green", [](LibraryModel& l) { l.toggleLabelFilter(ColorLabel::green); }, {"c.png"}},
        {"green or none",
         [](LibraryModel& l) {
             l.toggleLabelFilter(ColorLabel::green);
             l.setLabelNone(true);
         },
         all},
        {"name without marks", [](LibraryModel& l) { l.setSearchText("da nang"); }, {"Đà Nẵng 01.jpg"}},
        {"name with marks, other case", [](LibraryModel& l) { l.setSearchText("ĐÀ NẴNG"); }, {"Đà Nẵng 01.jpg"}},
        {"metadata title", [](LibraryModel& l) { l.setSearchText("dung"); }, {"d.jpg"}},
        {"every word must match", [](LibraryModel& l) { l.setSearchText("dung, b"); }, {}},
        {"hide pairs", [](LibraryModel& l) { l.setHidePairedJPEG(true); }, {"b.CR3", "c.png", "d.jpg", "Đà Nẵng 01.jpg"}},
    };
    for (const Case& c : cases) {
        library->clearFilters();
        library->setHidePairedJPEG(false);
        c.set(*library);
        EXPECT_EQ(visibleNames(), c.expected) << c.what;
    }
    // The search keeps each photo's folded text between keystrokes; a record
    // written or removed since is searched as it now reads.
    library->clearFilters();
    library->setSearchText("dung");
    EXPECT_EQ(visibleNames(), QStringList{"d.jpg"});
    PhotoMeta retitled;
    retitled.keywords = QStringList{QStringLiteral("chú rể Dũng")};
    book.setMeta(retitled, at("c.png"));
    book.setMeta(PhotoMeta{}, at("d.jpg"));
    EXPECT_EQ(visibleNames(), QStringList{"c.png"});
    library->clearFilters();
    EXPECT_EQ(library->filter().activeFilterCount(), 0);
}

TEST_F(LibraryModelTest, ClicksStepsAndSelectAllWorkOnTheVisibleList) {
    for (const char* name : {"p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p5.CR3", "p5.jpg"}) photo(name);
    ASSERT_TRUE(openAndWait(folder()));
    ASSERT_EQ(visibleNames(), (QStringList{"p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p5.CR3"}));
    EXPECT_EQ(library->current(), at("p1.jpg"));

    // In the grid a plain click only selects; Shift extends from the anchor.
    library->click(at("p2.jpg"), false, false, false);
    EXPECT_EQ(library->current(), at("p1.jpg"));
    library->click(at("p4.jpg"), false, true, false);
    EXPECT_EQ(library->selection(), (QSet<QString>{at("p2.jpg"), at("p3.jpg"), at("p4.jpg")}));
    library->click(at("p1.jpg"), false, true, false);
    EXPECT_EQ(library->selection(), (QSet<QString>{at("p1.jpg"), at("p2.jpg")}));
    // Command toggles and moves the anchor.
    library->click(at("p2.jpg"), true, false, false);
    EXPECT_EQ(library->selection(), QSet<QString>{at("p1.jpg")});
    library->click(at("p3.jpg"), false, true, false);
    EXPECT_EQ(library->selection(), (QSet<QString>{at("p2.jpg"), at("p3.jpg")}));

    // Showing a photo inside a selection of two keeps it; outside, it becomes the selection.
    library->show(at("p3.jpg"));
    EXPECT_EQ(library->selection().size(), 2);
    library->show(at("p5.CR3"));
    EXPECT_EQ(library->selection(), QSet<QString>{at("p5.CR3")});

    // Stepping is clamped, and starts before the first photo when the current one is hidden.
    library->step(1);
    EXPECT_EQ(library->current(), at("p5.CR3"));
    library->setSearchText("p2");
    library->step(1);
    EXPECT_EQ(library->current(), at("p2.jpg"));
    library->setSearchText("");
    library->step(-1);
    EXPECT_EQ(library->current(), at("p1.jpg"));
    EXPECT_EQ(library->selection(), QSet<QString>{at("p1.jpg")});
    EXPECT_EQ(library->anchor(), at("p1.jpg"));

    // Outside the grid a plain click opens the photo.
    library->setShowGrid(false);
    library->click(at("p4.jpg"), false, false, false);
    EXPECT_EQ(library->current(), at("p4.jpg"));
    EXPECT_TRUE(editorShows(at("p4.jpg")));

    // Select all takes only what is visible: not the hidden JPEG half of the pair.
    library->selectAll();
    EXPECT_EQ(library->selection().size(), 5);
    EXPECT_FALSE(library->selection().contains(at("p5.jpg")));
}

TEST_F(LibraryModelTest, MarksGoOnTheSelectionAndAdvanceAfterOnePhoto) {
    for (const char* name : {"m1.jpg", "m2.jpg", "m3.jpg", "m4.jpg"}) photo(name);
    int told = 0;
    library->setOnRatingsChanged([&] { ++told; });
    ASSERT_TRUE(openAndWait(folder()));
    ASSERT_EQ(library->current(), at("m1.jpg"));

    // P on the one current photo flags it and steps to the next.
    library->setFlag(PhotoFlag::picked, true);
    EXPECT_EQ(library->flag(at("m1.jpg")), PhotoFlag::picked);
    EXPECT_EQ(library->current(), at("m2.jpg"));
    EXPECT_EQ(library->selection(), QSet<QString>{at("m2.jpg")});
    EXPECT_EQ(told, 1);
    // The menu never advances.
    library->setFlag(PhotoFlag::rejected, false);
    EXPECT_EQ(library->current(), at("m2.jpg"));
    EXPECT_EQ(library->flags().value(at("m2.jpg")), PhotoFlag::rejected);

    // Culling the unflagged photos from the top: the step lands on the next unflagged one.
    library->setFlagFilter(FlagFilter::unflagged);
    library->show(at("m3.jpg"));
    library->setFlag(PhotoFlag::picked, true);
    EXPECT_EQ(library->current(), at("m4.jpg"));
    library->setFlagFilter(FlagFilter::all);

    // A selection of three is flagged whole and nothing moves; hidden selected photos are marked too.
    library->setSelection({at("m1.jpg"), at("m2.jpg"), at("m4.jpg")});
    library->setSearchText("m4");
    library->setFlag(std::nullopt, true);
    EXPECT_EQ(library->flags().keys(), QStringList{at("m3.jpg")});
    EXPECT_EQ(library->current(), at("m4.jpg"));
    library->setSearchText("");

    // With auto-advance off P never moves.
    library->setAutoAdvance(false);
    library->setSelection({});
    library->setFlag(PhotoFlag::picked, true);
    EXPECT_EQ(library->current(), at("m4.jpg"));

    // Colour keys: a mixed selection becomes all red, then none.
    library->setLabels({{at("m1.jpg"), ColorLabel::red}, {at("m2.jpg"), ColorLabel::blue}});
    library->setSelection({at("m1.jpg"), at("m2.jpg")});
    library->toggleLabel(ColorLabel::red);
    EXPECT_EQ(library->labels(), (QMap<QString, ColorLabel>{{at("m1.jpg"), ColorLabel::red}, {at("m2.jpg"), ColorLabel::red}}));
    library->toggleLabel(ColorLabel::red);
    EXPECT_TRUE(library->labels().isEmpty());

    // Stars: 0 removes the entry.
    library->setRating(3);
    EXPECT_EQ(library->ratings().value(at("m2.jpg")), 3);
    library->setRating(0);
    EXPECT_FALSE(library->ratings().contains(at("m2.jpg")));
    EXPECT_EQ(library->rating(at("m2.jpg")), 0);

    // Nothing to mark still tells the workspace.
    library->setSelection({});
    const int before = told;
    library->clearLabel();
    EXPECT_EQ(told, before + 1);
}

TEST_F(LibraryModelTest, ContextCommandsActOnlyOnTheSelectedPhotosThatAreVisible) {
    for (const char* name : {"k1.jpg", "k2.jpg", "k3.jpg"}) photo(name);
    ASSERT_TRUE(openAndWait(folder()));
    library->setSelection({at("k1.jpg"), at("k2.jpg"), at("k3.jpg")});
    library->setFlags({{at("k3.jpg"), PhotoFlag::rejected}});
    library->setFlagFilter(FlagFilter::notRejected);

    const QStringList targets = library->contextTargets();
    EXPECT_EQ(targets, (QStringList{at("k1.jpg"), at("k2.jpg")}));  // the count a menu shows
    library->setRating(4, targets);
    library->toggleLabel(ColorLabel::yellow, targets);
    EXPECT_EQ(library->rating(at("k3.jpg")), 0);
    EXPECT_EQ(library->colorLabel(at("k3.jpg")), std::nullopt);
    EXPECT_EQ(library->rating(at("k1.jpg")), 4);
    EXPECT_EQ(library->colorLabel(at("k2.jpg")), ColorLabel::yellow);

    // With no visible photo selected, the command falls back to the current one.
    library->setSelection({at("k3.jpg")});
    ASSERT_TRUE(library->current().has_value());
    EXPECT_EQ(library->contextTargets(), QStringList{*library->current()});
}

TEST_F(LibraryModelTest, OlderVersionsRatingsAreTakenOverOnceWithoutMarkingTheTabUnsaved) {
    for (const char* name : {"r1.jpg", "r2.jpg"}) photo(name);
    const std::filesystem::path file = RatingStore::filePath();
    RatingStore::save({{at("r1.jpg"), 4}, {at("r2.jpg"), 4}, {"/elsewhere/x.jpg", 2}}, file);
    library->setRatings({{at("r2.jpg"), 2}});
    int told = 0;
    library->setOnRatingsChanged([&] { ++told; });

    ASSERT_TRUE(openAndWait(folder()));
    EXPECT_EQ(library->ratings(), (QMap<QString, std::int64_t>{{at("r1.jpg"), 4}, {at("r2.jpg"), 2}}));
    EXPECT_EQ(told, 0);
    // Both entries leave the old file (in the background); the other folder's stays.
    ASSERT_TRUE(QTest::qWaitFor([&] { return RatingStore::load(file).size() == 1; }, kWait));
    EXPECT_TRUE(RatingStore::load(file).contains("/elsewhere/x.jpg"));
    std::filesystem::remove(file);
    std::filesystem::remove(file.parent_path() / "Ratings (sao luu).json");
}

}  // namespace
}  // namespace librarytest
