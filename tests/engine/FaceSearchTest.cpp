// Person ranking with query expansion, the stored face entries, and faces of
// real photos.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/AtomicFile.h"
#include "engine/analysis/FaceSearch.h"
#include "engine/analysis/RecordFile.h"
#include "imaging/codec/ImageDecoder.h"
#include "imaging/codec/ImageEncoder.h"
#include "imaging/codec/Resample.h"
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

// Faces are looked for on the whole photo, turned upright and brought to
// 2400 px on its long side (the 64 px face rule depends on it), however the
// decoder gets there: a large turned JPEG's preview is the shrunk full decode.
TEST(FaceSearchFaces, PreviewIsTheUprightFullImageAt2400) {
    using namespace imaging;
    qftest::TempDir dir;
    Bitmap stored(4000, 2800, PixelFormat::RGBA8);
    for (int y = 0; y < stored.height; ++y)
        for (int x = 0; x < stored.width; ++x) {
            std::uint8_t* p = stored.row<std::uint8_t>(y) + x * 4;
            p[0] = std::uint8_t(x * 255 / stored.width);
            p[1] = std::uint8_t(127 + 100 * std::sin(y / 90.0));
            p[2] = std::uint8_t(x < 300 && y < 300 ? 250 : 40);  // the stored top left, which turns to the top right
            p[3] = 255;
        }
    EncodeOptions o;
    o.properties = {{imaging::props::orientation, 6}};
    const auto file = dir / "turned.jpg";
    writeImageFile(file, stored, o);

    const auto preview = FaceSearch::preview(file);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->width, 1680);
    EXPECT_EQ(preview->height, 2400);
    const Bitmap expected = shrinkByArea(decodeImageFile(file).bitmap, 1680, 2400);
    ASSERT_EQ(expected.width, 1680);
    double diff = 0;
    for (std::size_t i = 0; i < expected.bytes.size(); ++i) diff += std::abs(int(expected.bytes[i]) - int(preview->bytes[i]));
    EXPECT_LT(diff / double(expected.bytes.size()), 1.0);
    EXPECT_GT(preview->row<std::uint8_t>(10)[(1680 - 10) * 4 + 2], 200);
}
