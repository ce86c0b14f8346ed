// Person ranking with query expansion, the stored face entries, and faces of
// real photos.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/AtomicFile.h"
#include "engine/analysis/FaceSearch.h"
#include "engine/analysis/RecordFile.h"
#include "platform/vision/FacePrint.h"
#include "support/TestData.h"

using namespace qf;

namespace {

// A print at distance d (scaled) from {0, …} along the first axis.
std::vector<float> at(float d) {
    const float scale = vision::faceprint::distance({0}, {1});
    return {d / scale, 0};
}

std::vector<FaceEntry> faces(std::initializer_list<std::vector<float>> prints) {
    std::vector<FaceEntry> out;
    for (const auto& p : prints) out.push_back(FaceEntry{{0.1, 0.1, 0.2, 0.2}, p});
    return out;
}

}  // namespace

TEST(FaceSearchRank, DirectDistancesExpansionAndForeignPrints) {
    EXPECT_TRUE(FaceSearch::rank({}, {{"a", faces({at(0)})}}).isEmpty());

    // A at 0.5 from the query, with a face 0.1 from sure match B (at 0.2).
    const std::vector<float> bPrint = at(0.2f);
    const std::vector<float> aFace = at(0.32f);  // 0.12 from B, not itself a sure match
    FacePrints prints{{"A", faces({at(0.5f), aFace})}, {"B", faces({bPrint})}, {"empty", {}}};
    // A's direct distance is its nearest face (0.32); the expansion through B gives 0.12.
    FaceDistances d = FaceSearch::rank(at(0), prints);
    EXPECT_NEAR(d.value("A"), 0.12f, 1e-5);
    EXPECT_NEAR(d.value("B"), 0.2f, 1e-5);  // its own print is never compared with itself
    EXPECT_FALSE(d.contains("empty"));

    // A face of another length: no entry without sure matches, +∞ with one.
    const FacePrints foreign{{"F", faces({{1, 2, 3}})}, {"far", faces({at(0.9f)})}};
    EXPECT_FALSE(FaceSearch::rank(at(0), foreign).contains("F"));
    FacePrints withSure = foreign;
    withSure.insert("S", faces({at(0.3f)}));  // exactly 0.3 is a sure match
    d = FaceSearch::rank(at(0), withSure);
    ASSERT_TRUE(d.contains("F"));
    EXPECT_TRUE(std::isinf(d.value("F")));
}

TEST(FaceEntryJson, BoxFormatPrintBytesAndStrictKeys) {
    const FaceEntry e{{0.25, 0.5, 0.1, 0.2}, {1.0f, -2.5f}};
    const json::OrderedJson j = e.toJson();
    EXPECT_EQ(j["box"].dump(), "[[0.25,0.5],[0.1,0.2]]");
    EXPECT_EQ(FaceEntry::fromJson(json::Json(j)), e);
    // 10 bytes read as 2 values; fewer than 4 as none.
    json::Json ten = json::Json(j);
    ten["print"] = "AACAPwAAIMAAAA==";
    EXPECT_EQ(FaceEntry::fromJson(ten)->print.size(), 2u);
    ten["print"] = "AAA=";
    EXPECT_TRUE(FaceEntry::fromJson(ten)->print.empty());
    json::Json missing = json::Json(j);
    missing.erase("print");
    EXPECT_FALSE(FaceEntry::fromJson(missing));
}

TEST(FacePrintStoreFile, RoundTripAsideAndNonFiniteBoxes) {
    const std::filesystem::path file = FacePrintStore::file();
    FacePrints prints{{"/a.jpg", faces({{1.0f, 2.0f}})}, {"/b.jpg", {}}};
    FacePrintStore::save(prints);
    EXPECT_EQ(FacePrintStore::load(), prints);

    const std::string before = readFile(file);
    FacePrintStore::save({{"/c.jpg", {FaceEntry{{std::nan(""), 0, 1, 1}, {1.0f}}}}});
    EXPECT_EQ(readFile(file), before);

    writeFileAtomically(file, "[]garbage");
    EXPECT_TRUE(FacePrintStore::load().isEmpty());
    EXPECT_EQ(readFile(file.parent_path() / "FacePrints.unreadable.json"), "[]garbage");
}

TEST(FaceSearchFaces, OneFaceOnTheAstronautNoneOnALandscape) {
    QF_SHARED_FILE_OR_SKIP(portrait, "faces/astronaut.png");
    QF_SHARED_FILE_OR_SKIP(landscape, "jpeg/DSCN0010.jpg");
    const auto preview = FaceSearch::preview(portrait);
    ASSERT_TRUE(preview);
    const std::vector<FaceEntry> found = FaceSearch::faces(*preview);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(FaceSearch::isCurrent(found));
    EXPECT_TRUE(FaceSearch::faces(*FaceSearch::preview(landscape)).empty());
    EXPECT_FALSE(FaceSearch::preview("/no/such/photo.jpg"));
}
