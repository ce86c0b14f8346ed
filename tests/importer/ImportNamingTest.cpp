/*
 * Checks how an import turns a source path, date, camera model and settings into folder and file
 * names, and how those settings are stored. Folder and single-name tests call the naming functions
 * directly, with no files on disk. Batch tests go through the map from source path to new name,
 * where shared numbers and "-2" suffixes are decided. Numbering problems are asked for separately,
 * because the map is still built for a batch that would be refused. The JSON tests cover decoding,
 * encoding and the settings store.
 */
#include <limits>
#include <gtest/gtest.h>

#include <QDir>
#include <QTimeZone>

#include "core/Settings.h"
#include "model/importer/ImportSettings.h"
#include "model/importer/Importer.h"
#include "support/TestData.h"

using namespace qf;

namespace {

// The fixed default date keeps day folders and time tokens predictable. Passing {} instead gives a
// null date, which suits templates without date tokens.
Importer::Item item(const QString& path, const QDateTime& date = QDateTime(QDate(2026, 10, 29), QTime(9, 30, 15)),
                    std::optional<QString> camera = std::nullopt) {
    return {path, 100, date, std::move(camera)};
}

// Other fields keep their defaults, which the tests rely on: day folders are on and numbering
// starts at 1.
ImportSettings settingsAt(const QString& destination) {
    ImportSettings s;
    s.destination = destination;
    return s;
}

}  // namespace

TEST(ImportNaming, FoldersByDayAndEvent) {
    ImportSettings s = settingsAt("/store");
    EXPECT_EQ(Importer::folder(item("/card/IMG_1.JPG"), s), "/store/2026-10-29");
    s.event = "  Cưới: Lan/Huy  ";
    // Outer spaces are trimmed, and the colon and slash become dashes, so the slash cannot open a
    // subfolder.
    EXPECT_EQ(Importer::folder(item("/card/IMG_1.JPG"), s), "/store/2026-10-29 Cưới- Lan-Huy");
    s.rename = true;
    EXPECT_EQ(Importer::name("{su-kien}", item("/card/IMG_1.JPG"), 1, s.event), "Cưới- Lan-Huy");
    s.byDay = false;
    s.event = "";
    // With neither day nor event there is no subfolder: photos go straight into the destination.
    EXPECT_EQ(Importer::folder(item("/card/IMG_1.JPG"), s), "/store");
}

// Event names never climb out of the store, and never make hidden folders or files.
TEST(ImportNaming, EventsStayInsideTheStoreAndVisible) {
    ImportSettings s = settingsAt("/store");
    s.byDay = false;
    // Leading dots are dropped and a slash becomes a dash, so "../.." ends as "-..", one ordinary
    // folder name. When nothing is left, as for "..", the event adds no folder.
    const struct {
        const char* event;
        const char* folder;
    } cases[] = {{"..", "/store"}, {".", "/store"}, {".x", "/store/x"}, {"../..", "/store/-.."}, {"...hidden", "/store/hidden"}};
    for (const auto& c : cases) {
        s.event = c.event;
        EXPECT_EQ(Importer::folder(item("/card/IMG_1.JPG"), s), c.folder) << c.event;
    }
    s.byDay = true;
    s.event = "..";
    // Behind the date the dots are harmless and stay, since the folder name no longer begins with
    // them.
    EXPECT_EQ(Importer::folder(item("/card/IMG_1.JPG"), s), "/store/2026-10-29 ..");
    // Names from an event or a camera model that begin with a dot.
    EXPECT_EQ(Importer::name("{su-kien}", item("/card/IMG_1.JPG"), 1, ".x"), "x");
    EXPECT_EQ(Importer::name("{may}_{so}", item("/card/IMG_1.JPG", {}, QString(".cam")), 1, ""), "cam_0001");
    // The event leaves nothing usable, so the source name without its extension is taken.
    EXPECT_EQ(Importer::name("{su-kien}", item("/card/IMG_1.JPG"), 1, ".."), "IMG_1");
}

// An event name from a hand-edited settings file or a camera field can hold
// a NUL, a line break or a right-to-left override: none reaches a folder or
// file name, where the NUL would cut the path and the override would make
// the name read reversed.
TEST(ImportNaming, ControlAndBidiCharactersLeaveEveryNamePart) {
    ImportSettings s = settingsAt("/store");
    // The _qs literals know their length, so a NUL inside them stays in the event; a plain C
    // string would end there. Characters are removed, not replaced: "Lan\nHuy" becomes "LanHuy".
    // Only the escape character itself goes, so "[31m" stays as text. The last row is left empty,
    // so the folder loses its event part and the name falls back to "Anh".
    const struct {
        QString event, dayFolder, folder, name;
    } cases[] = {
        {u"Cưới\0/etc"_qs, u"/store/2026-10-29 Cưới-etc"_qs, u"/store/Cưới-etc"_qs,
         u"Cưới-etc_0001"_qs},
        {u"Lan\nHuy\u202E"_qs, u"/store/2026-10-29 LanHuy"_qs, u"/store/LanHuy"_qs, u"LanHuy_0001"_qs},
        {u"\r\t \u2067Tiệc\u2069\u200F \u001b[31m"_qs, u"/store/2026-10-29 Tiệc [31m"_qs, u"/store/Tiệc [31m"_qs,
         u"Tiệc [31m_0001"_qs},
        {u"\u202E\u0085\0"_qs, u"/store/2026-10-29"_qs, u"/store"_qs, u"Anh_0001"_qs},
    };
    for (const auto& c : cases) {
        s.event = c.event;
        s.byDay = true;
        EXPECT_EQ(Importer::folder(item("/card/IMG_1.JPG"), s), c.dayFolder) << c.event.toStdString();
        s.byDay = false;
        EXPECT_EQ(Importer::folder(item("/card/IMG_1.JPG"), s), c.folder) << c.event.toStdString();
        EXPECT_EQ(Importer::name("{su-kien}_{so}", item("/card/IMG_1.JPG"), 1, c.event), c.name)
            << c.event.toStdString();
    }
    // The card's own name and the camera model are name parts too.
    EXPECT_EQ(Importer::name("{ten-goc}_{may}", item(u"/card/IMG_\u202Egpj.JPG"_qs, {}, u"EOS\nR5"_qs), 1, ""),
              "IMG_gpj_EOSR5");
}

TEST(ImportNaming, TemplateTokens) {
    const auto it = item("/card/100CANON/IMG_1234.CR2", QDateTime(QDate(2026, 10, 29), QTime(9, 30, 15)),
                         QString("Canon EOS R5"));
    // Numbers are padded to at least four digits: 0 gives "0000", 12345 stays whole. Runs of
    // underscores shrink to one and outer ones are trimmed, but double dashes stay. Spaces in the
    // camera model become dashes, and an unknown token is left as written.
    const struct {
        const char* templ;
        std::int64_t number;
        const char* event;
        const char* expected;
    } cases[] = {
        {"{su-kien}_{so}", 1, "", "Anh_0001"},
        {"{so}", 12345, "", "12345"},
        {"{so}", 0, "", "0000"},
        {"{ngay}-{gio}", 1, "", "2026-10-29-093015"},
        {"{nam}{thang}", 1, "", "202610"},
        {"{ten-goc}", 1, "", "IMG_1234"},
        {"{may}", 1, "", "Canon-EOS-R5"},
        {"a__b___c--d", 1, "", "a_b_c--d"},
        {"{khac}_{so}", 7, "", "{khac}_0007"},
        {"__{su-kien}__", 1, "Tiệc", "Tiệc"},
    };
    for (const auto& c : cases) EXPECT_EQ(Importer::name(c.templ, it, c.number, c.event), c.expected) << c.templ;
    // Nothing but separators left: the source name.
    EXPECT_EQ(Importer::name("{may}_", item("/card/IMG_9.JPG"), 1, ""), "IMG_9");
    // The table above uses each of the eight tokens, so a new one needs a row there as well as a
    // new count here.
    EXPECT_EQ(Importer::tokens().size(), 8);
    EXPECT_EQ(Importer::tokens().first().first, "{su-kien}");
}

TEST(ImportNaming, BatchNumberingAndDeduplication) {
    ImportSettings s = settingsAt("/store");
    s.rename = true;
    s.templateText = "{so}";
    // A raw file and a JPEG with the same folder and stem are one shot and share a number, so the
    // third file gets 0002, not 0003.
    const QList<Importer::Item> shots = {item("/card/A/IMG_1234.CR2"), item("/card/A/IMG_1234.JPG"),
                                         item("/card/A/IMG_1235.CR2")};
    auto names = Importer::names(shots, s);
    EXPECT_EQ(names.value("/card/A/IMG_1234.CR2"), "0001.CR2");
    EXPECT_EQ(names.value("/card/A/IMG_1234.JPG"), "0001.JPG");
    EXPECT_EQ(names.value("/card/A/IMG_1235.CR2"), "0002.CR2");

    s.startNumber = -5;
    // A negative start counts as zero.
    EXPECT_EQ(Importer::names({item("/card/A/X.JPG")}, s).value("/card/A/X.JPG"), "0000.JPG");

    s.templateText = "{ten-goc}";
    s.startNumber = 1;
    const QList<Importer::Item> rollover = {item("/card/100CANON/IMG_0001.JPG"), item("/card/101CANON/IMG_0001.JPG")};
    names = Importer::names(rollover, s);
    EXPECT_EQ(names.value("/card/100CANON/IMG_0001.JPG"), "IMG_0001.JPG");
    // The two folders hold different shots whose names clash, so the later one gets a suffix.
    EXPECT_EQ(names.value("/card/101CANON/IMG_0001.JPG"), "IMG_0001-2.JPG");
    s.rename = false;
    names = Importer::names(rollover, s);
    // With renaming off the map keeps source names even when they clash; the copy run settles that
    // against what is in the folder.
    EXPECT_EQ(names.value("/card/101CANON/IMG_0001.JPG"), "IMG_0001.JPG");

    s.rename = true;
    s.templateText = "{su-kien}";
    // Clashes are judged on the whole name with its extension. 3.jpg meets Anh.JPG and Anh-2.JPG
    // and becomes Anh-3.jpg, while 3.CR2 meets no other CR2 and stays Anh.CR2.
    const QList<Importer::Item> day = {item("/card/A/1.JPG"), item("/card/A/2.JPG"), item("/card/A/3.jpg"),
                                       item("/card/A/3.CR2")};
    names = Importer::names(day, s);
    EXPECT_EQ(names.value("/card/A/1.JPG"), "Anh.JPG");
    EXPECT_EQ(names.value("/card/A/2.JPG"), "Anh-2.JPG");
    EXPECT_EQ(names.value("/card/A/3.jpg"), "Anh-3.jpg");  // letter case does not make a new name
    EXPECT_EQ(names.value("/card/A/3.CR2"), "Anh.CR2");

    s.templateText = "   ";
    // A blank template falls back to event and number.
    EXPECT_EQ(Importer::names({item("/card/A/1.JPG")}, s).value("/card/A/1.JPG"), "Anh_0001.JPG");
}

TEST(ImportSettingsJson, DecodesTolerantlyAndRoundTrips) {
    const auto empty = ImportSettings::fromJson("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, ImportSettings());
    // Each bad value falls back to its own default without spoiling its neighbours: byDay is still
    // read as false.
    const auto odd = ImportSettings::fromJson(R"({"verify":"crc","byDay":false,"startNumber":"x","backup":null})");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->verify, ImportVerify::size);
    EXPECT_FALSE(odd->byDay);
    EXPECT_EQ(odd->startNumber, 1);
    EXPECT_FALSE(odd->backup);
    // Text that is not a JSON object gives no settings at all, unlike an object with bad fields.
    EXPECT_FALSE(ImportSettings::fromJson("[]"));
    EXPECT_FALSE(ImportSettings::fromJson("{"));

    ImportSettings s;
    s.event = "Cưới";
    s.backup = "/backup";
    s.verify = ImportVerify::hash;
    s.metaPresetID = QUuid::createUuid();
    s.startNumber = 42;
    EXPECT_EQ(ImportSettings::fromJson(s.toJson()), s);
    // An unset backup is left out of the JSON, not written as null.
    EXPECT_EQ(ImportSettings().toJson().find("backup"), std::string::npos);

    qftest::TempDir dir;
    Settings store(QString::fromStdString((dir / "s.ini").string()));
    EXPECT_EQ(ImportSettings::saved(store), ImportSettings());
    ImportSettings::setSaved(s, store);
    EXPECT_EQ(ImportSettings::saved(store), s);
    store.setData("import.settings", "[1,2]");
    // Stored text that cannot be decoded reads back as defaults, so callers of saved need no
    // failure path.
    EXPECT_EQ(ImportSettings::saved(store), ImportSettings());
}

// Numbers near the largest one: the last number is given, a batch that would
// pass it is refused with a sentence, and naming itself never overflows.
TEST(ImportNaming, AStartNumberTooLargeForTheBatchIsRefused) {
    ImportSettings s = settingsAt("/store");
    s.rename = true;
    s.templateText = "{so}";
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // The pair needs one number and the two shots need two. Starting at max, the pair fits but the
    // second shot would need max + 1; starting at max - 1, both fit. A start of -1 counts from 0.
    const QList<Importer::Item> one = {item("/card/A/IMG_1.CR2"), item("/card/A/IMG_1.JPG")};
    const QList<Importer::Item> two = {item("/card/A/IMG_1.CR2"), item("/card/A/IMG_2.CR2")};
    struct Case {
        std::int64_t start;
        const QList<Importer::Item>* items;
        bool refused;
    } cases[] = {{max, &one, false}, {max, &two, true}, {max - 1, &two, false}, {-1, &two, false}};
    for (const Case& c : cases) {
        s.startNumber = c.start;
        const auto problem = Importer::numberingProblem(*c.items, s);
        EXPECT_EQ(problem.has_value(), c.refused) << c.start;
        if (problem) {
            EXPECT_FALSE(problem->isEmpty());
        }
        // Even the refused batch gets a name for each item, so the map must not add past the
        // maximum, which would be signed overflow.
        EXPECT_EQ(Importer::names(*c.items, s).size(), c.items->size());
    }
    s.startNumber = max;
    EXPECT_EQ(Importer::names(one, s).value("/card/A/IMG_1.JPG"), QString::number(max) + ".JPG");
    s.rename = false;
    // Without renaming no numbers are used, so the start number cannot be a problem.
    EXPECT_FALSE(Importer::numberingProblem(two, s));
}
