// Export recipes: the built-in list, the strict stored form, names for
// outputs, the proof-sheet logo; and the recipe file, where one bad entry
// costs only that entry and what did not read is kept before it is replaced.
#include <gtest/gtest.h>

#include <fstream>

#include "core/AtomicFile.h"
#include "engine/export/ExportRecipe.h"
#include "engine/export/RecipeStore.h"
#include "support/TestData.h"

using namespace qf;
namespace fs = std::filesystem;

namespace {

ExportRecipe sample(const char* name) {
    ExportRecipe r = ExportRecipe::fresh();
    r.name = QString::fromUtf8(name);
    r.options = ExportOptions{ExportFormat::tiff16, 70, true, 3000};
    r.subfolder = QStringLiteral("In ấn");
    r.naming = QStringLiteral("{du-an}-{ten}");
    r.useWatermark = true;
    r.watermark.text = QStringLiteral("© Studio");
    r.watermark.imagePath = QStringLiteral("/logos/studio.png");
    r.watermark.corner = Watermark::Corner::center;
    r.copyright = QStringLiteral("© 2026 Studio");
    return r;
}

std::string text(const json::Json& j) { return j.dump(); }

}  // namespace

TEST(ExportRecipe, BuiltInRecipes) {
    const QList<ExportRecipe>& d = ExportRecipe::defaults();
    ASSERT_EQ(d.size(), 3);
    const struct {
        const char* name;
        bool enabled;
        double quality;
        bool limit;
        double edge;
        const char* subfolder;
        const char* naming;
        bool watermark;
    } expected[] = {
        {"Lưu trữ (cỡ gốc)", true, 95, false, 2048, "Luu tru", "{ten}", false},
        {"Facebook / web", true, 85, true, 2048, "Facebook", "{du-an}_{so}", true},
        {"Zalo / tin nhắn", false, 80, true, 1600, "Zalo", "{du-an}_{so}", false},
    };
    for (int i = 0; i < 3; ++i) {
        const auto& e = expected[i];
        EXPECT_EQ(d[i].name, QString::fromUtf8(e.name));
        EXPECT_EQ(d[i].enabled, e.enabled);
        EXPECT_EQ(d[i].options, (ExportOptions{ExportFormat::jpeg, e.quality, e.limit, e.edge}));
        EXPECT_EQ(d[i].subfolder, QString::fromUtf8(e.subfolder));
        EXPECT_EQ(d[i].naming, QString::fromUtf8(e.naming));
        EXPECT_EQ(d[i].useWatermark, e.watermark);
        EXPECT_EQ(d[i].watermark, Watermark());
        EXPECT_TRUE(d[i].copyright.isEmpty());
        EXPECT_FALSE(d[i].id.isNull());
    }
    EXPECT_NE(d[0].id, d[1].id);
    // Made once: the same identities for the whole process.
    EXPECT_EQ(ExportRecipe::defaults()[2].id, d[2].id);
    EXPECT_EQ(ExportRecipe::fresh().options, ExportOptions());
}

TEST(ExportRecipe, StoredFormReadsStrictly) {
    const ExportRecipe r = sample("In");
    const json::Json j = r.toJson();
    EXPECT_EQ(ExportRecipe::fromJson(j), r);
    EXPECT_EQ(j["id"], r.id.toString(QUuid::WithoutBraces).toUpper().toStdString());

    for (const char* key :
         {"id", "name", "enabled", "options", "subfolder", "naming", "useWatermark", "watermark", "copyright"}) {
        json::Json without = j;
        without.erase(key);
        EXPECT_FALSE(ExportRecipe::fromJson(without)) << key;
    }
    const struct {
        const char* pointer;
        json::Json value;
    } bad[] = {
        {"/enabled", 1},
        {"/copyright", nullptr},
        {"/id", "not-a-uuid"},
        {"/options/format", "tiff"},
        {"/watermark/corner", "middle"},
        {"/naming", json::Json::array()},
    };
    for (const auto& b : bad) {
        json::Json broken = j;
        broken[json::Json::json_pointer(b.pointer)] = b.value;
        EXPECT_FALSE(ExportRecipe::fromJson(broken)) << b.pointer;
    }
    json::Json noLongEdge = j;
    noLongEdge["options"].erase("longEdge");
    EXPECT_FALSE(ExportRecipe::fromJson(noLongEdge));
    // Only the watermark's image path may be missing.
    json::Json noLogo = j;
    noLogo["watermark"].erase("imagePath");
    ASSERT_TRUE(ExportRecipe::fromJson(noLogo));
    EXPECT_EQ(ExportRecipe::fromJson(noLogo)->watermark.imagePath, std::nullopt);
}

TEST(ExportRecipe, OutputNamesAndTheProofSheetLogo) {
    ExportRecipe r = ExportRecipe::fresh();
    r.naming = QStringLiteral("{du-an}_{so}");
    EXPECT_EQ(r.fileName("/a/IMG_0001.JPG", 7, std::nullopt, QStringLiteral("Cuoi2026")), QStringLiteral("Cuoi2026_007"));
    r.naming.clear();
    EXPECT_EQ(r.fileName("/a/1G3A9164.CR3", 1, std::nullopt, QStringLiteral("x")), QStringLiteral("1G3A9164"));

    ExportRecipe off = sample("off");
    off.useWatermark = false;  // has a logo but does not use it
    ExportRecipe textOnly = sample("text");
    textOnly.watermark.imagePath.reset();
    ExportRecipe disabled = sample("disabled");  // switched off, yet it counts
    disabled.enabled = false;
    disabled.watermark.imagePath = QStringLiteral("/logos/first.png");
    ExportRecipe later = sample("later");
    EXPECT_EQ(proofSheetLogo({off, textOnly, disabled, later}), QStringLiteral("/logos/first.png"));
    EXPECT_EQ(proofSheetLogo({off, textOnly}), std::nullopt);
    EXPECT_EQ(enabledRecipes({off, disabled, later}), (QList<ExportRecipe>{off, later}));
}

class RecipeStoreTest : public ::testing::Test {
protected:
    qftest::TempDir dir;
    fs::path file = dir / RecipeStore::fileName;
    fs::path unreadable = dir / RecipeStore::unreadableFileName;

    void writeText(const std::string& s) { writeFileAtomically(file, s); }
};

TEST_F(RecipeStoreTest, MissingEmptyOrBrokenFilesShowTheBuiltInRecipes) {
    for (const char* content : {"", "[]", "{\"a\":1}", "[{\"id\":", "null"}) {
        if (*content) writeText(content);
        EXPECT_EQ(RecipeStore::load(file), ExportRecipe::defaults()) << content;
    }
    // Loading never writes.
    EXPECT_EQ(readFile(file), "null");
    EXPECT_FALSE(fs::exists(unreadable));
}

TEST_F(RecipeStoreTest, SavedListsComeBackInOrderAndCompact) {
    const QList<ExportRecipe> list{sample("B"), sample("A"), ExportRecipe::defaults()[2]};
    ASSERT_TRUE(RecipeStore::save(list, file));
    EXPECT_EQ(RecipeStore::load(file), list);
    const std::string stored = readFile(file);
    EXPECT_EQ(stored.find('\n'), std::string::npos);
    EXPECT_EQ(stored.front(), '[');

    // An empty list is written as such, and reads as the built-in recipes.
    ASSERT_TRUE(RecipeStore::save({}, file));
    EXPECT_EQ(readFile(file), "[]");
    EXPECT_EQ(RecipeStore::load(file), ExportRecipe::defaults());

    // The default place is the application data folder.
    EXPECT_EQ(RecipeStore::file().filename(), "ExportRecipes.json");
    ASSERT_TRUE(RecipeStore::save(list));
    EXPECT_EQ(RecipeStore::load(), list);
}

// The stored key names, pinned by a file written out by hand: a key renamed
// on both sides would pass every round trip while the recipes saved by an
// earlier build no longer read.
TEST_F(RecipeStoreTest, TheReferenceFileReadsWholeAndIsWrittenBackByteForByte) {
    ExportRecipe print = sample("In ấn");
    print.id = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-000000000001"));
    ExportRecipe web = print;
    web.id = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-000000000002"));
    web.name = QStringLiteral("Web");
    web.enabled = false;
    web.options = ExportOptions{ExportFormat::png, 85, false, 2048};
    web.useWatermark = false;
    web.watermark.imagePath.reset();  // the one key that may be missing
    web.watermark.corner = Watermark::Corner::topLeft;
    const QList<ExportRecipe> expected{print, web};

    const fs::path reference = qftest::dataFile("export/ExportRecipes.json");
    EXPECT_EQ(RecipeStore::load(reference), expected);
    ASSERT_TRUE(RecipeStore::save(expected, file));
    EXPECT_EQ(readFile(file), readFile(reference));
}

TEST_F(RecipeStoreTest, OneBadRecipeCostsOnlyThatRecipe) {
    const ExportRecipe a = sample("A"), c = sample("C");
    json::Json broken = sample("B").toJson();
    broken.erase("copyright");
    const json::Json stored = json::Json::array({a.toJson(), broken, c.toJson(), 42});
    writeText(text(stored));
    EXPECT_EQ(RecipeStore::load(file), (QList<ExportRecipe>{a, c}));

    // When nothing reads, the built-in list shows.
    writeText(text(json::Json::array({broken})));
    EXPECT_EQ(RecipeStore::load(file), ExportRecipe::defaults());
}

TEST_F(RecipeStoreTest, WhatDidNotReadIsKeptBeforeASaveReplacesIt) {
    json::Json broken = sample("B").toJson();
    broken["options"]["format"] = "webp";  // say, a later version's format
    const std::string earlier = text(json::Json::array({sample("A").toJson(), broken}));
    writeText(earlier);

    QList<ExportRecipe> list = RecipeStore::load(file);
    ASSERT_EQ(list.size(), 1);
    list[0].name = QStringLiteral("A2");
    ASSERT_TRUE(RecipeStore::save(list, file));
    EXPECT_EQ(RecipeStore::load(file), list);
    EXPECT_EQ(readFile(unreadable), earlier);

    // A file that read completely is replaced without a copy.
    ASSERT_TRUE(RecipeStore::save({sample("C")}, file));
    EXPECT_EQ(readFile(unreadable), earlier);
}

TEST_F(RecipeStoreTest, AFileLargerThanAnyListIsNeitherReadNorReplaced) {
    // One good recipe padded past the cap: read whole, it would parse.
    json::Json list = json::Json::array();
    list.push_back(sample("A").toJson());
    std::string text = json::dumpCompact(list);
    text.insert(1, RecipeStore::maxFileBytes, ' ');
    writeText(text);
    EXPECT_EQ(RecipeStore::load(file), ExportRecipe::defaults());
    EXPECT_FALSE(RecipeStore::save({sample("B")}, file));
    EXPECT_EQ(fs::file_size(file), text.size());
    EXPECT_FALSE(fs::exists(unreadable));
}

TEST_F(RecipeStoreTest, FailedSavesLeaveTheOldFile) {
    const QList<ExportRecipe> list{sample("A")};
    ASSERT_TRUE(RecipeStore::save(list, file));
    const std::string before = readFile(file);

    ExportRecipe nan = sample("nan");
    nan.watermark.opacity = std::nan("");
    EXPECT_FALSE(RecipeStore::save({nan}, file));
    EXPECT_EQ(readFile(file), before);

    // A folder that does not exist: nothing is written, the failure reported.
    EXPECT_FALSE(RecipeStore::save(list, dir / "missing" / RecipeStore::fileName));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}
