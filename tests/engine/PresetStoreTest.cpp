// The preset record, its file, and foreign files imported into the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "core/AtomicFile.h"
#include "engine/presets/PresetListImport.h"
#include "engine/presets/PresetStore.h"
#include "support/TestData.h"

using namespace qf;

namespace {

// The unnamed namespace keeps this helper and writeText local to the file, so the same names in
// another test file can't clash when both are linked together.
QString qpath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

void writeText(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A small .xmp preset of the given name (empty: no name element) and contrast.
std::string xmpPreset(const std::string& name, int contrast, const std::string& group = {}) {
    // The fixed Temperature is in every preset made here, so each import also produces the white
    // balance note that the status texts below expect.
    std::string out = "<x:xmpmeta><rdf:Description crs:Contrast2012=\"" + std::to_string(contrast) +
                      "\" crs:Temperature=\"5000\">\n";
    // With no name element at all, the reader has no name to return, which differs from an element
    // that is there but empty.
    if (!name.empty()) out += "<crs:Name><rdf:Alt><rdf:li>" + name + "</rdf:li></rdf:Alt></crs:Name>\n";
    if (!group.empty()) out += "<crs:Group><rdf:Alt><rdf:li>" + group + "</rdf:li></rdf:Alt></crs:Group>\n";
    return out + "</rdf:Description></x:xmpmeta>";
}

// Fills in the optional parts, so one that is lost on the way to the file or back breaks the
// equality check. The id is fixed because the tests call this more than once and expect equal
// presets. False is used for flash and adaptive since it must stay distinct from not set.
UserPreset full() {
    UserPreset p{QUuid("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"), "Ấm áp", Adjustments()};
    p.adjustments.exposure = 0.35;
    p.adjustments.curves.master = {{0, 0}, {0.5, 0.6}, {1, 1}};
    PresetReference r;
    r.p50 = 0.42;
    r.iso = 800;
    r.shutter = 1.0 / 250;
    r.flash = false;
    p.reference = r;
    p.ai = PresetRecipe{PresetRecipe::Mode::advice, "làm ấm"};
    p.adaptive = false;
    p.importedFrom = "/presets/a.xmp";
    p.groups = QStringList{"light", "color"};
    p.category = "Cưới";
    return p;
}

}  // namespace

TEST(UserPreset, GroupSetAndLabels) {
    UserPreset p;
    // Groups that were never set mean the usual nine. An empty list is different and means none at
    // all, and an unknown name in a list is ignored without losing the others.
    EXPECT_EQ(p.groupSet(), usualSettingsGroups());
    EXPECT_EQ(p.groupSet().size(), 9u);
    p.groups = QStringList{};
    EXPECT_TRUE(p.groupSet().empty());
    p.groups = QStringList{"light", "sparkle"};
    EXPECT_EQ(p.groupSet(), SettingsGroups{SettingsGroup::light});

    EXPECT_EQ((PresetRecipe{PresetRecipe::Mode::agent, "sáng hơn"}.label()), "AI tự chỉnh: “sáng hơn”");
    EXPECT_EQ((PresetRecipe{PresetRecipe::Mode::advice, "x"}.label()), "AI nhận xét: “x”");
    EXPECT_EQ((PresetRecipe{PresetRecipe::Mode::advice, ""}.label()), "AI nhận xét: “”");

    // With no category, the label depends on whether the preset was imported. A category of only
    // white space counts as none, and a real one wins over both labels.
    EXPECT_EQ(p.shownCategory(), "Preset tự lưu");
    p.importedFrom = "/a.xmp";
    EXPECT_EQ(p.shownCategory(), "Khác");
    p.category = " \t";
    EXPECT_EQ(p.shownCategory(), "Khác");
    p.category = "Cưới";
    EXPECT_EQ(p.shownCategory(), "Cưới");
}

TEST(PresetStore, RoundTripIsByteStableAndMinimal) {
    qftest::TempDir dir;
    const auto file = dir / "Presets.json";
    UserPreset bare{QUuid::createUuid(), "Trơn", Adjustments()};
    ASSERT_TRUE(PresetStore::save({bare, full()}, file));
    const std::string first = readFile(file);
    const auto loaded = PresetStore::load(file);
    ASSERT_TRUE(loaded.complete);
    ASSERT_EQ(loaded.presets.size(), 2);
    EXPECT_EQ(loaded.presets[0], bare);
    EXPECT_EQ(loaded.presets[1], full());
    // Saving what was just loaded must give the same bytes, so opening and saving an untouched
    // list never alters the file.
    ASSERT_TRUE(PresetStore::save(loaded.presets, file));
    EXPECT_EQ(readFile(file), first);

    const auto j = json::parse(first);
    // The bare preset's object must hold these three keys and no more: an optional field that is
    // not set is left out, not written as null. Sorting makes the check independent of key order.
    std::vector<std::string> keys;
    for (auto it = (*j)[0].begin(); it != (*j)[0].end(); ++it) keys.push_back(it.key());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"adjustments", "id", "name"}));
}

TEST(PresetStore, OneBadEntryCostsOnlyItselfAndTheFileIsKept) {
    qftest::TempDir dir;
    const auto file = dir / "Presets.json";
    ASSERT_TRUE(PresetStore::save({full()}, file));
    // The broken entries are copies of one valid saved entry with a single change each, so only
    // that change can be the reason an entry is lost.
    json::Json list = *json::parse(readFile(file));
    json::Json noRecipe = list[0];
    noRecipe.erase("adjustments");
    json::Json badMode = list[0];
    badMode["ai"]["mode"] = "oracle";
    json::Json extra = list[0];
    extra["sparkle"] = 1;
    // The good entry sits between two bad ones, which shows that reading goes on after a failure.
    // A missing recipe or an unknown mode costs the entry; an unknown key does not.
    list = json::Json::array({noRecipe, list[0], badMode, extra});
    const std::string original = list.dump();
    writeFileAtomically(file, original);

    const auto loaded = PresetStore::load(file);
    EXPECT_FALSE(loaded.complete);
    EXPECT_EQ(loaded.presets.size(), 2);  // the good one and the one with an extra key

    ASSERT_TRUE(PresetStore::save(loaded.presets, file));
    // The loaded list lacks two entries, so writing it over the file would lose them. Save
    // therefore has to keep the old bytes beside it first.
    EXPECT_EQ(readFile(dir / "Presets.unreadable.json"), original);
    EXPECT_EQ(PresetStore::load(file).presets, loaded.presets);

    // Not JSON at all: kept the same way, beside the first copy, never over it.
    writeFileAtomically(file, "[{");
    EXPECT_TRUE(PresetStore::load(file).presets.isEmpty());
    ASSERT_TRUE(PresetStore::save({}, file));
    EXPECT_EQ(readFile(dir / "Presets.unreadable.json"), original);
    std::vector<std::string> copies;
    // The second copy is found by its prefix because the test does not fix its exact name.
    // Directory order is unspecified, hence the sort, where "[{" comes first as the start of the
    // longer text.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("Presets.unreadable", 0) == 0) copies.push_back(readFile(e.path()));
    std::sort(copies.begin(), copies.end());
    EXPECT_EQ(copies, (std::vector<std::string>{"[{", original}));
}

TEST(PresetStore, ANonFiniteNumberLeavesTheFileAndSaysSo) {
    qftest::TempDir dir;
    const auto file = dir / "Presets.json";
    ASSERT_TRUE(PresetStore::save({full()}, file));
    const std::string before = readFile(file);
    UserPreset broken = full();
    // JSON has no way to write infinity. Save has to notice that before it touches the file, so
    // the old contents stay byte for byte.
    broken.adjustments.gradeShadows.hue = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(PresetStore::save({broken}, file));
    EXPECT_EQ(readFile(file), before);
    // Save does not create missing folders; it reports failure instead.
    EXPECT_FALSE(PresetStore::save({full()}, dir / "no" / "such" / "folder" / "Presets.json"));
}

TEST(PresetListImport, NamesCategoriesAndReimport) {
    qftest::TempDir dir;
    writeText(dir / "Film.xmp", xmpPreset("Film", 10));
    writeText(dir / "Portraits" / "one.xmp", xmpPreset("Film", 20));
    writeText(dir / "Portraits" / "Soft" / "two.xmp", xmpPreset("Soft look", 30));
    writeText(dir / "Portraits" / "Soft" / "own.xmp", xmpPreset("Own", 40, "Wedding"));

    // The list already holds a "Film", so the two imported files of that name have to become "Film
    // (2)" and "Film (3)".
    UserPreset mine{QUuid::createUuid(), "Film", Adjustments()};
    auto out = PresetImport::intoList({mine}, {qpath(dir / "Film.xmp"), qpath(dir / "Portraits")});
    ASSERT_TRUE(out.foundFiles);
    ASSERT_EQ(out.presets.size(), 5);
    EXPECT_EQ(out.presets[0], mine);
    // Refers into out.presets, so it must not be used once out is assigned again further down.
    const UserPreset& film2 = out.presets[1];
    EXPECT_EQ(film2.name, "Film (2)");
    // A file chosen directly gets no category. One found in a chosen folder takes the name of the
    // folder it lies in, so two.xmp gets "Soft" and not "Portraits", and a group written in the
    // file, such as "Wedding", beats the folder.
    EXPECT_FALSE(film2.category);
    EXPECT_EQ(film2.adaptive, true);
    EXPECT_EQ(film2.importedFrom, qpath(dir / "Film.xmp"));
    EXPECT_EQ(film2.groups, (QStringList{"light"}));
    EXPECT_EQ(out.presets[2].name, "Film (3)");
    EXPECT_EQ(out.presets[2].category, QString("Portraits"));
    EXPECT_EQ(out.presets[3].name, "Own");
    EXPECT_EQ(out.presets[3].category, QString("Wedding"));
    EXPECT_EQ(out.presets[4].category, QString("Soft"));
    // All four files skip the same setting, yet the note appears once.
    EXPECT_EQ(out.status, "Đã thêm 4 preset. Bỏ qua: cân bằng trắng cố định (máy tự đặt theo từng ảnh).");

    // Again, after the user renamed and refiled one and it got a fingerprint.
    QList<UserPreset> edited = out.presets;
    edited[1].name = "Phim của tôi";
    edited[1].category = "Riêng";
    edited[1].reference = PresetReference();
    edited[1].adaptive = false;
    writeText(dir / "Film.xmp", xmpPreset("Film", -15));
    out = PresetImport::intoList(edited, {qpath(dir / "Film.xmp")});
    // Still five: the path in importedFrom ties the file to its earlier entry, which is updated in
    // place with the same id. The user's name and category stay, the settings come from the file,
    // and the reference and adaptive return to what a first import gives.
    ASSERT_EQ(out.presets.size(), 5);
    const UserPreset& again = out.presets[1];
    EXPECT_EQ(again.id, edited[1].id);
    EXPECT_EQ(again.name, "Phim của tôi");
    EXPECT_EQ(again.category, QString("Riêng"));
    EXPECT_EQ(again.adjustments.contrast, -15);
    EXPECT_FALSE(again.reference);
    EXPECT_EQ(again.adaptive, true);
    EXPECT_EQ(out.status, "Đã thêm preset “Film (2)”. Bỏ qua: cân bằng trắng cố định (máy tự đặt theo từng ảnh).");
}

TEST(PresetListImport, ManyPresetsOfOneNameEachGetTheNextFreeNumber) {
    qftest::TempDir dir;
    // Starting at 100 gives every name three digits, so the files are imported in the order of i.
    for (int i = 0; i < 40; ++i) writeText(dir / "many" / ("p" + std::to_string(100 + i) + ".xmp"), xmpPreset("Film", i));
    UserPreset mine{QUuid::createUuid(), "Film", Adjustments()};
    UserPreset taken{QUuid::createUuid(), "Film (5)", Adjustments()};
    auto out = PresetImport::intoList({mine, taken}, {qpath(dir / "many")});
    ASSERT_EQ(out.presets.size(), 42);
    QStringList names;
    for (qsizetype i = 2; i < out.presets.size(); ++i) names << out.presets[i].name;
    QStringList expected;
    // Forty files take the free numbers from 2 to 42. That is 41 numbers less the 5, which the
    // user's own preset already holds.
    for (int n = 2; n <= 42; ++n)
        if (n != 5) expected << QStringLiteral("Film (%1)").arg(n);
    EXPECT_EQ(names, expected);
    // Imported again: each keeps its own number, the one it already has.
    const auto again = PresetImport::intoList(out.presets, {qpath(dir / "many" / "p120.xmp")});
    // The file has not changed, so the whole list must come back equal. p120 is the 21st file,
    // after the two presets that were there first, so it sits at index 22 and keeps its name "Film
    // (23)".
    EXPECT_EQ(again.presets, out.presets);
    EXPECT_TRUE(again.status.startsWith(QString::fromUtf8("Đã thêm preset “") + out.presets[22].name + QString::fromUtf8("”.")))
        << again.status.toStdString();
}

TEST(PresetListImport, FailuresAndNothingFound) {
    qftest::TempDir dir;
    QStringList chosen;
    // Seven failures, two more than the status names: it lists the first five and ends in an
    // ellipsis.
    for (int i = 1; i <= 7; ++i) {
        const auto p = dir / ("bad" + std::to_string(i) + ".xmp");
        writeText(p, "no settings here");
        chosen << qpath(p);
    }
    auto out = PresetImport::intoList({}, chosen);
    // True even though nothing was imported: it tells whether preset files turned up, not whether
    // they could be read. A wrong extension or a missing path, as in the last case, leaves it
    // false and gives a different message.
    EXPECT_TRUE(out.foundFiles);
    EXPECT_EQ(out.status,
              "Đã thêm 0 preset. Không đọc được: bad1.xmp, bad2.xmp, bad3.xmp, bad4.xmp, bad5.xmp….");

    writeText(dir / "notes.txt", "x");
    out = PresetImport::intoList({}, {qpath(dir / "notes.txt"), qpath(dir / "gone")});
    EXPECT_FALSE(out.foundFiles);
    EXPECT_EQ(out.status, "Không thấy tệp preset (.xmp, .lrtemplate) nào.");
}
