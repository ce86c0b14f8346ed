/*
 * Runs the library's filter over one fixed list of seven photos and compares the file names that
 * remain, in folder order. Each test changes the shared `filter` and calls `visible()`, which
 * gathers the marks, edits and metadata into facts and passes them to filterItems. Settings stay
 * in place between calls within a test, so a test either overwrites the one it varies or clears
 * the filter before moving on. Alongside the results, the tests check how many filters count as
 * active and when metadata is looked up.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "model/library/LibraryFilter.h"
#include "recipe/PhotoMeta.h"

using namespace qf;

namespace {

// A folder of seven photos with every kind of mark, edit and metadata.
struct FilterFixture : ::testing::Test {
    // The second value marks a photo as RAW. A.CR2 and A.JPG are one shot in two formats, and
    // `paired` names the JPEG as the half to hide.
    QList<LibraryItem> items{{"/f/A.CR2", true}, {"/f/A.JPG"},        {"/f/B.jpeg"},         {"/f/C.NEF", true},
                             {"/f/D.png"},       {"/f/dsc_0042.heic"}, {"/f/E.tif"}};
    PhotoMarks marks;
    QSet<QString> edited{"/f/B.jpeg", "/f/D.png"};
    CaptureTimes times;
    NameRanks ranks;
    QHash<QString, PhotoMeta> metas;
    int metaLookups = 0;
    LibraryFilter filter;
    QSet<QString> paired{"/f/A.JPG"};

    // A.JPG, dsc_0042.heic and E.tif get no rating, flag or label, so they show how a photo absent
    // from the marks is treated. The credit and country are filled in so that the search tests can
    // prove they are ignored.
    FilterFixture() {
        marks.ratings = {{"/f/A.CR2", 1}, {"/f/B.jpeg", 2}, {"/f/C.NEF", 3}, {"/f/D.png", 5}};
        marks.flags = {{"/f/A.CR2", PhotoFlag::picked}, {"/f/B.jpeg", PhotoFlag::rejected},
                       {"/f/C.NEF", PhotoFlag::picked}};
        marks.labels = {{"/f/A.CR2", ColorLabel::red}, {"/f/C.NEF", ColorLabel::blue},
                        {"/f/D.png", ColorLabel::green}};
        PhotoMeta wedding;
        wedding.caption = "Hoa cô dâu";
        wedding.event = "Đám cưới Dũng";
        wedding.credit = "Ban Truyền thông";
        wedding.country = "Việt Nam";
        metas.insert("/f/C.NEF", wedding);
        PhotoMeta keyworded;
        keyworded.keywords = {"cưới", "Đà Nẵng"};
        metas.insert("/f/E.tif", keyworded);
    }

    // Builds the facts anew on each call, so changes to the filter take effect at once. The
    // metadata callback counts its calls and gives an empty record for a photo that has none.
    QStringList visible(bool hidePairs = false, const std::function<bool(const LibraryItem&)>& extra = {}) {
        const LibraryFacts facts{marks, edited, times, ranks, [this](const QString& path) {
                                     ++metaLookups;
                                     return metas.value(path);
                                 }};
        QStringList out;
        for (const LibraryItem& item : filterItems(items, filter, facts, hidePairs, paired, extra))
            out.append(item.fileName().toString());
        return out;
    }
};

}  // namespace

TEST_F(FilterFixture, NoFilterShowsEverythingInFolderOrderAndPairsCanHide) {
    EXPECT_EQ(visible(), (QStringList{"A.CR2", "A.JPG", "B.jpeg", "C.NEF", "D.png", "dsc_0042.heic", "E.tif"}));
    EXPECT_EQ(visible(true), (QStringList{"A.CR2", "B.jpeg", "C.NEF", "D.png", "dsc_0042.heic", "E.tif"}));
    // The extra condition narrows the result further; here it works alone because the filter is at
    // its defaults.
    EXPECT_EQ(visible(false, [](const LibraryItem& i) { return i.isRAW; }), (QStringList{"A.CR2", "C.NEF"}));
    EXPECT_EQ(metaLookups, 0);  // metadata is fetched only while a search is typed
    EXPECT_EQ(filter.activeFilterCount(), 0);
}

TEST_F(FilterFixture, KindEditAndFlagFilters) {
    struct Case {
        FileKindFilter kind;
        QStringList shown;
    };
    for (const Case& c : {Case{FileKindFilter::raw, {"A.CR2", "C.NEF"}}, Case{FileKindFilter::jpeg, {"A.JPG", "B.jpeg"}},
                          Case{FileKindFilter::other, {"D.png", "dsc_0042.heic", "E.tif"}}}) {
        filter.kindFilter = c.kind;
        EXPECT_EQ(visible(), c.shown) << rawValue(c.kind);
    }
    // Without this, the last kind tested would still apply, and "edited" would show only D.png, as
    // B.jpeg is a JPEG.
    filter.clear();
    filter.editFilter = EditFilter::edited;
    EXPECT_EQ(visible(), (QStringList{"B.jpeg", "D.png"}));
    filter.editFilter = EditFilter::unedited;
    EXPECT_EQ(visible(), (QStringList{"A.CR2", "A.JPG", "C.NEF", "dsc_0042.heic", "E.tif"}));

    // Likewise, the "unedited" setting would otherwise hide B.jpeg, the only rejected photo.
    filter.clear();
    struct FlagCase {
        FlagFilter flag;
        QStringList shown;
    };
    for (const FlagCase& c : {FlagCase{FlagFilter::picked, {"A.CR2", "C.NEF"}},
                              FlagCase{FlagFilter::rejected, {"B.jpeg"}},
                              FlagCase{FlagFilter::unflagged, {"A.JPG", "D.png", "dsc_0042.heic", "E.tif"}},
                              FlagCase{FlagFilter::notRejected,
                                       {"A.CR2", "A.JPG", "C.NEF", "D.png", "dsc_0042.heic", "E.tif"}}}) {
        filter.flagFilter = c.flag;
        EXPECT_EQ(visible(), c.shown) << rawValue(c.flag);
    }
}

TEST_F(FilterFixture, StarThresholdAndItsOperator) {
    filter.minRating = 2;
    filter.ratingOp = RatingOp::atMost;  // unrated photos count as 0 stars
    // Ratings 1 and 2 pass along with the three unrated photos; C.NEF with 3 and D.png with 5 do
    // not.
    EXPECT_EQ(visible(), (QStringList{"A.CR2", "A.JPG", "B.jpeg", "dsc_0042.heic", "E.tif"}));
    filter.ratingOp = RatingOp::exactly;
    EXPECT_EQ(visible(), QStringList{"B.jpeg"});
    filter.ratingOp = RatingOp::atLeast;
    EXPECT_EQ(visible(), (QStringList{"B.jpeg", "C.NEF", "D.png"}));
    EXPECT_EQ(filter.activeFilterCount(), 1);

    filter.minRating = 0;  // off, whatever the operator says
    filter.ratingOp = RatingOp::exactly;
    // If the operator still applied, "exactly 0" would leave just the three unrated photos.
    EXPECT_EQ(visible().size(), items.size());
    EXPECT_EQ(filter.activeFilterCount(), 0);
}

TEST_F(FilterFixture, LabelChipsAndUnlabelled) {
    filter.toggleLabelFilter(ColorLabel::red);
    filter.toggleLabelFilter(ColorLabel::blue);
    // Chosen labels widen each other: a photo needs one of them, not all.
    EXPECT_EQ(visible(), (QStringList{"A.CR2", "C.NEF"}));
    filter.labelNone = true;
    // Unlabelled photos are added to the red and blue ones, so only the green D.png is left out.
    EXPECT_EQ(visible(), (QStringList{"A.CR2", "A.JPG", "B.jpeg", "C.NEF", "dsc_0042.heic", "E.tif"}));
    EXPECT_EQ(filter.activeFilterCount(), 1);  // the label filter counts once
    // A second toggle takes the label out again.
    filter.toggleLabelFilter(ColorLabel::red);
    filter.toggleLabelFilter(ColorLabel::blue);
    EXPECT_EQ(visible(), (QStringList{"A.JPG", "B.jpeg", "dsc_0042.heic", "E.tif"}));  // unlabelled only
}

TEST_F(FilterFixture, SearchMatchesNameAndSearchedMetadataOnly) {
    struct Case {
        QString text;
        QStringList shown;
    };
    // Every token must match, but each may match in a different field: "hoa" is in the caption of
    // C.NEF and "cuoi" in its event. E.tif has "cưới" among its keywords but no "hoa", so it
    // appears for "cuoi" alone. Marks and case are folded on both sides, including đ to d, which
    // Unicode does not decompose.
    for (const Case& c : {
             Case{"DSC", {"dsc_0042.heic"}},           // file names fold case
             Case{"hoa cuoi", {"C.NEF"}},              // caption and event, no marks typed
             Case{"DŨNG", {"C.NEF"}},
             Case{"cuoi", {"C.NEF", "E.tif"}},         // a keyword matches like any other value
             Case{"da nang", {"E.tif"}},
             Case{"truyen thong", {}},                 // the credit is not searched
             Case{"viet", {}},                         // nor the country
             Case{"a.c", {"A.CR2"}},                   // a token matches inside a name
         }) {
        filter.searchText = c.text;
        EXPECT_EQ(visible(), c.shown) << c.text.toStdString();
    }
    EXPECT_GT(metaLookups, 0);

    // Spaces alone count as an empty search, whereas commas are text that merely yields no tokens.
    filter.searchText = "   ";
    EXPECT_EQ(filter.activeFilterCount(), 0);
    filter.searchText = ",,";
    EXPECT_EQ(visible().size(), items.size());  // no tokens: filters nothing …
    EXPECT_EQ(filter.activeFilterCount(), 1);   // … but counts as a filter
}

TEST_F(FilterFixture, ClearingResetsEveryFilterAndTheCountIsSix) {
    filter.searchText = "a";
    filter.kindFilter = FileKindFilter::raw;
    filter.editFilter = EditFilter::edited;
    filter.minRating = 3;
    filter.ratingOp = RatingOp::atMost;
    filter.flagFilter = FlagFilter::picked;
    filter.labelFilters = {ColorLabel::red, ColorLabel::blue};
    filter.labelNone = true;
    // Eight fields are set but six filters count: the operator belongs to the star threshold, and
    // the unlabelled switch to the label filter.
    EXPECT_EQ(filter.activeFilterCount(), 6);
    filter.clear();
    // Compares whole filters, so it also catches a leftover operator, which the count would not
    // show with the threshold at 0.
    EXPECT_EQ(filter, LibraryFilter{});
    EXPECT_EQ(filter.activeFilterCount(), 0);
}
