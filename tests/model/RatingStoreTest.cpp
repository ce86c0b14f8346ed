/*
 * Checks how star ratings in an older JSON file, a map from photo path to stars, pass into a
 * project's own ratings. load reads the file, takeOver merges the wanted paths and returns those
 * it found, and retire then drops them from the file after a backup copy. The fixture gives each
 * test its own folder, so the file starts out missing.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <fstream>

#include "core/AtomicFile.h"
#include "core/Json.h"
#include "model/library/RatingStore.h"
#include "support/TestData.h"

using namespace qf;

namespace {

struct RatingStoreTest : ::testing::Test {
    qftest::TempDir dir;
    std::filesystem::path file = RatingStore::filePath(dir.path());
    std::filesystem::path backup = dir / "Ratings (sao luu).json";

    void write(const std::string& text) { std::ofstream(file) << text; }
    // Text that does not parse becomes JSON null, which equals no object, so a comparison fails
    // plainly.
    json::Json stored() const { return json::parse(readFile(file)).value_or(nullptr); }
};

}  // namespace

TEST_F(RatingStoreTest, OpeningAFolderTakesOverItsOldRatingsAndRetiresThem) {
    write(R"({"/f/a.jpg":4,"/f/b.jpg":2,"/other/c.jpg":5})");
    QHash<QString, int> ratings{{"/f/a.jpg", 2}};  // the project's rating wins
    // d.jpg has no stored rating, so it is not taken; a.jpg counts as taken although the project
    // keeps its 2 over the file's 4.
    const QStringList taken =
        RatingStore::takeOver({"/f/a.jpg", "/f/b.jpg", "/f/d.jpg"}, RatingStore::load(file), ratings);
    EXPECT_EQ(taken, (QStringList{"/f/a.jpg", "/f/b.jpg"}));
    EXPECT_EQ(ratings, (QHash<QString, int>{{"/f/a.jpg", 2}, {"/f/b.jpg", 2}}));

    RatingStore::retire(taken, file);
    EXPECT_EQ(stored(), (json::Json{{"/other/c.jpg", 5}}));
    EXPECT_EQ(json::parse(readFile(backup)), (json::Json{{"/f/a.jpg", 4}, {"/f/b.jpg", 2}, {"/other/c.jpg", 5}}));

    // A second retirement keeps the first backup and empties the file.
    RatingStore::retire({"/other/c.jpg", "/not/there.jpg"}, file);
    EXPECT_EQ(stored(), json::Json::object());
    EXPECT_EQ(json::parse(readFile(backup))->size(), 3u);
}

TEST_F(RatingStoreTest, EmptyListTouchesNothingAndBadFilesReadAsEmpty) {
    RatingStore::retire({}, file);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(backup));

    for (const char* bad : {"", "[1,2]", R"({"/a.jpg":"four"})", R"({"/a.jpg":2.5})", "{"}) {
        write(bad);
        EXPECT_TRUE(RatingStore::load(file).isEmpty()) << bad;
    }
    // A file that does not read is never replaced by a smaller one.
    RatingStore::retire({"/a.jpg"}, file);
    // "{" is the last text the loop wrote.
    EXPECT_EQ(readFile(file), "{");

    // Missing file: the backup copy fails quietly and nothing is written.
    std::filesystem::remove(file);
    std::filesystem::remove(backup);
    RatingStore::retire({"/a.jpg"}, file);
    EXPECT_FALSE(std::filesystem::exists(file));
}
