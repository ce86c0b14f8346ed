#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/AtomicFile.h"
#include "core/Localization.h"
#include "core/PathText.h"
#include "core/RegularFile.h"
#include "model/project/ProjectFile.h"
#include "recipe/RecipeLimits.h"
#include "support/TestData.h"

namespace fs = std::filesystem;
using qf::ProjectFile;
using qf::json::Json;

namespace {

ProjectFile fullProject() {
    ProjectFile p;
    p.name = "Đám cưới Minh & Lan";
    p.folder = "/photos/wedding";
    qf::Adjustments a;
    a.exposure = 0.7;
    a.contrast = -12;
    p.edits.insert("/photos/wedding/IMG_0001.CR3", a);
    p.ratings.insert("/photos/wedding/IMG_0001.CR3", 4);
    p.current = "/photos/wedding/IMG_0001.CR3";
    p.showGrid = false;
    p.minRating = 3;
    p.hidePairs = true;
    p.flags = QMap<QString, qf::PhotoFlag>{{"/photos/wedding/IMG_0002.CR3", qf::PhotoFlag::rejected}};
    p.labels = QMap<QString, qf::ColorLabel>{{"/photos/wedding/IMG_0003.CR3", qf::ColorLabel::purple}};
    auto snap = qf::EditSnapshot::make("Bản ấm", a);
    p.snapshots = QMap<QString, QList<qf::EditSnapshot>>{{"/photos/wedding/IMG_0001.CR3", {snap}}};
    qf::PhotoMeta m;
    m.title = "Cô dâu";
    p.meta = QMap<QString, qf::PhotoMeta>{{"/photos/wedding/IMG_0001.CR3", m}};
    p.sort = qf::LibrarySort::rating;
    p.sortDescending = true;
    return p;
}

// Every value inside a JSON value (containers and what they hold), not the
// value itself.
std::size_t valuesInside(const Json& j) {
    std::size_t n = 0;
    if (j.is_structured())
        for (const Json& e : j) n += 1 + valuesInside(e);
    return n;
}

// A photo's record grown, by a key its reader leaves aside, to hold exactly
// `values` values.
void fillRecord(Json& record, std::size_t values) {
    const std::size_t held = valuesInside(record);
    record["later"] = Json(std::vector<int>(values - held - 1, 0));
}

QUuid fixedId(int n) {
    return QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QChar(u'0')));
}

// A project that uses every key of the document, with values that read back
// exactly (the snapshot's date has a fraction).
ProjectFile referenceProject() {
    ProjectFile p = fullProject();
    qf::Adjustments b;
    b.temperature = 12;
    b.quarterTurns = 1;
    p.edits.insert("/photos/wedding/IMG_0002.CR3", b);
    p.ratings.insert("/photos/wedding/IMG_0004.JPG", 5);
    p.flags->insert("/photos/wedding/IMG_0001.CR3", qf::PhotoFlag::picked);
    qf::EditSnapshot snap;
    snap.id = fixedId(3);
    snap.name = "Bản ấm";
    snap.date = 787654321.25;
    snap.adjustments = b;
    (*p.snapshots)["/photos/wedding/IMG_0001.CR3"] = {snap};
    qf::PhotoMeta m;
    int n = 0;
    for (const auto& info : qf::PhotoMeta::fields()) m.*info.key = QStringLiteral("trường %1").arg(++n);
    m.keywords = {"cưới", "Đà Lạt"};
    (*p.meta)["/photos/wedding/IMG_0001.CR3"] = m;
    return p;
}

Json minimalDocument() {
    return Json::parse(R"({"version":1,"name":"x","edits":{},"ratings":{},"showGrid":true,"minRating":0,
                           "hidePairs":false})");
}

}  // namespace

TEST(ProjectFile, RoundTripsAndSameStateGivesSameBytes) {
    qftest::TempDir dir;
    ProjectFile p = fullProject();
    p.write(dir / "a.qfproj");
    p.write(dir / "b.qfproj");
    std::string a = qf::readFile(dir / "a.qfproj");
    EXPECT_EQ(a, qf::readFile(dir / "b.qfproj"));
    EXPECT_EQ(ProjectFile::read(dir / "a.qfproj"), p);
    // pretty and sorted, nested recipe keys included
    EXPECT_NE(a.find('\n'), std::string::npos);
    EXPECT_LT(a.find("\"contrast\""), a.find("\"exposure\""));
    EXPECT_LT(a.find("\"edits\""), a.find("\"flags\""));
}

// The stored key names, pinned by a document written out by hand: a key
// renamed on both sides would pass every round trip while projects saved by
// an earlier build lost what it held.
TEST(ProjectFile, TheReferenceDocumentReadsWholeAndIsWrittenBackByteForByte) {
    const fs::path file = qftest::dataFile("project/reference.qfproj");
    ProjectFile read;
    ASSERT_NO_THROW(read = ProjectFile::read(file));
    EXPECT_EQ(read, referenceProject());
    EXPECT_EQ(referenceProject().encode() + "\n", qf::readFile(file));
}

// A photo whose name is not UTF-8 (a card written by another system) keeps
// its edits, marks and metadata across a save and reopening, as does a
// folder so named; the file stays valid JSON text.
TEST(ProjectFile, NamesThatAreNotUtf8KeepTheirRecords) {
    const QString folder = qf::pathText("/photos/\xe9t\xe9");
    const QString photo = qf::pathText("/photos/\xe9t\xe9/caf\xe9.jpg");
    ASSERT_NE(folder, QStringLiteral("/photos/été"));
    ProjectFile p = fullProject();
    p.folder = folder;
    p.current = photo;
    p.edits[photo] = p.edits.first();
    p.ratings[photo] = 4;
    (*p.flags)[photo] = qf::PhotoFlag::picked;
    (*p.labels)[photo] = qf::ColorLabel::green;
    (*p.meta)[photo] = p.meta->first();
    const std::string text = p.encode();
    EXPECT_NO_THROW(Json::parse(text));
    EXPECT_NE(text.find("\"bytes:2f70686f746f732fe974e92f636166e92e6a7067\""), std::string::npos);
    const ProjectFile back = ProjectFile::decode(text);
    EXPECT_EQ(back, p);
    EXPECT_EQ(qf::pathOf(*back.current).native(), "/photos/\xe9t\xe9/caf\xe9.jpg");
}

TEST(ProjectFile, NewTabWritesOnlyWhatItHas) {
    ProjectFile p;
    p.name = "Dự án mới";
    Json j = p.toJson();
    for (const char* key : {"version", "name", "showGrid", "minRating", "hidePairs"}) EXPECT_TRUE(j.contains(key)) << key;
    for (const char* key : {"edits", "ratings", "flags", "labels", "snapshots", "meta"}) {
        ASSERT_TRUE(j.contains(key)) << key;
        EXPECT_TRUE(j[key].is_object() && j[key].empty()) << key;
    }
    for (const char* key : {"folder", "current", "sort", "sortDescending"}) EXPECT_FALSE(j.contains(key)) << key;
    EXPECT_EQ(j["version"], 1);

    p.sort = qf::LibrarySort::name;
    p.sortDescending = false;
    j = p.toJson();
    EXPECT_FALSE(j.contains("sort"));
    EXPECT_FALSE(j.contains("sortDescending"));
}

TEST(ProjectFile, ReadingRules) {
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        bool opens;
    } cases[] = {
        {"minimal", [](Json&) {}, true},
        {"version 7", [](Json& j) { j["version"] = 7; }, true},
        {"extra key", [](Json& j) { j["later"] = {1, 2}; }, true},
        {"null optional", [](Json& j) { j["flags"] = nullptr; }, true},
        {"sort name", [](Json& j) { j["sort"] = "name"; }, true},
        {"unknown sort", [](Json& j) { j["sort"] = "colour"; }, true},
        {"missing ratings", [](Json& j) { j.erase("ratings"); }, false},
        {"missing name", [](Json& j) { j.erase("name"); }, false},
        {"null required", [](Json& j) { j["showGrid"] = nullptr; }, false},
        {"wrong type required", [](Json& j) { j["minRating"] = "3"; }, false},
        {"wrong type optional", [](Json& j) { j["folder"] = 5; }, false},
        {"flag zero", [](Json& j) { j["flags"] = {{"/a.jpg", 0}}; }, false},
        {"unknown label", [](Json& j) { j["labels"] = {{"/a.jpg", "orange"}}; }, false},
        {"recipe not an object", [](Json& j) { j["edits"] = {{"/a.jpg", 3}}; }, false},
        {"bad snapshot", [](Json& j) { j["snapshots"] = {{"/a.jpg", {{{"name", "x"}}}}}; }, false},
        {"array document", [](Json& j) { j = Json::array(); }, false},
        // A "bytes:" path that does not decode exactly is no path at all:
        // taken as text it would open the folder the program started in.
        {"folder in bytes", [](Json& j) { j["folder"] = "bytes:2f61"; }, true},
        {"folder bytes empty", [](Json& j) { j["folder"] = "bytes:"; }, false},
        {"folder bytes odd", [](Json& j) { j["folder"] = "bytes:2f6"; }, false},
        {"folder bytes spaced", [](Json& j) { j["folder"] = "bytes:2f 61"; }, false},
        {"folder bytes not hex", [](Json& j) { j["folder"] = "bytes:zz"; }, false},
        {"current bytes with a zero", [](Json& j) { j["current"] = "bytes:2f0061"; }, false},
        {"rating key bytes not hex", [](Json& j) { j["ratings"] = {{"bytes:2fzz", 3}}; }, false},
        // More records than any project holds are refused before one is unpacked.
        {"edits past the record line",
         [](Json& j) {
             for (std::size_t i = 0; i <= ProjectFile::maxPhotoRecords; ++i) j["edits"]["/p/" + std::to_string(i)] = Json::object();
         },
         false},
    };
    for (const auto& c : cases) {
        Json j = minimalDocument();
        c.change(j);
        if (c.opens)
            EXPECT_NO_THROW(ProjectFile::fromJson(j)) << c.name;
        else
            EXPECT_THROW(ProjectFile::fromJson(j), qf::ProjectFileError) << c.name;
    }
    ProjectFile p = ProjectFile::fromJson(minimalDocument());
    EXPECT_FALSE(p.flags.has_value());
    EXPECT_FALSE(p.sort.has_value());
    Json j = minimalDocument();
    j["sort"] = "colour";
    j["sortDescending"] = false;
    p = ProjectFile::fromJson(j);
    EXPECT_FALSE(p.sort.has_value());
    EXPECT_EQ(p.sortDescending, false);
}

// Every text a project brings to the screen is held, as the file is read, to
// what its field could have held: a tab name of 20 MB (which once ended the
// window at its title) comes back as the first 254 characters and "…", and so
// do a photo's title, caption, keywords and snapshot names at their bound.
// What fits is read as it is.
TEST(ProjectFile, TextsAreShortenedAsTheyAreRead) {
    qftest::TempDir dir;
    const QString photo = "/photos/wedding/IMG_0001.CR3";
    ProjectFile p = fullProject();
    const std::string head = "Đám cưới ";
    std::string name = head;
    name.resize(20 << 20, 'x');
    const QString longText = QString(qf::PhotoMeta::maxTextChars + 1000, u'ữ');
    (*p.meta)[photo].title = longText;
    (*p.meta)[photo].caption = longText;
    (*p.meta)[photo].keywords = {longText, "Đà Lạt"};
    (*p.snapshots)[photo][0].name = longText;
    Json j = Json::parse(p.encode());
    j["name"] = name;
    {
        const std::string text = j.dump();
        std::ofstream(dir / "long.qfproj", std::ios::binary).write(text.data(), std::streamsize(text.size()));
    }
    const ProjectFile read = ProjectFile::read(dir / "long.qfproj");
    const QString ellipsis = QString::fromUtf8("…");
    const QString headText = QString::fromStdString(head);
    EXPECT_EQ(read.name, headText + QString(ProjectFile::maxNameChars - 1 - headText.size(), u'x') + ellipsis);
    const QString shortText = longText.left(qf::PhotoMeta::maxTextChars - 1) + ellipsis;
    const qf::PhotoMeta& meta = (*read.meta)[photo];
    EXPECT_EQ(meta.title, shortText);
    EXPECT_EQ(meta.caption, shortText);
    EXPECT_EQ(meta.keywords, QStringList({shortText, "Đà Lạt"}));
    EXPECT_EQ((*read.snapshots)[photo][0].name, shortText);
    // Read whole where nothing is past its bound.
    p = fullProject();
    p.name = QString(ProjectFile::maxNameChars, u'ữ');
    (*p.meta)[photo].caption = longText.left(qf::PhotoMeta::maxTextChars);
    EXPECT_EQ(ProjectFile::decode(p.encode()), p);
}

// Every recipe of a project (a photo's edits, a snapshot's) is held to the
// recipe limits as the file is read, and a project past a line is refused
// with a sentence that says it is too large and names the line, never that
// the file may be damaged. A record is given up at the first line it crosses,
// before it is whole. A project within the limits reads back unchanged.
TEST(ProjectFile, RecordsAreHeldToTheirLinesAsTheyAreRead) {
    namespace limits = qf::RecipeLimits;
    const QString photo = "/photos/wedding/IMG_0001.CR3";
    // A brush layer of `strokes` strokes of the most points a stroke may have.
    auto brushed = [](int strokes) {
        qf::MaskLayer layer = qf::MaskLayer::make(qf::MaskLayer::Kind::brush);
        for (int s = 0; s < strokes; ++s) {
            qf::BrushStroke stroke;
            stroke.radius = 0.002;
            for (qsizetype i = 0; i < limits::maxPointsPerStroke; ++i)
                stroke.points.push_back({double(i % 1000) / 1000, double(i / 1000 + s) / 100});
            layer.strokes.push_back(std::move(stroke));
        }
        qf::Adjustments a;
        a.layers = {layer};
        return a;
    };
    auto healed = [](qsizetype count) {
        qf::Adjustments a;
        for (qsizetype i = 0; i < count; ++i) a.heals.push_back({{{0.5, 0.5}}, 0.001, false, std::nullopt});
        return a;
    };
    const qf::Adjustments atTheLines = brushed(int(limits::maxPointsInAll / limits::maxPointsPerStroke));
    ASSERT_FALSE(limits::excess(atTheLines));
    // Inside every count but too heavy to render as a whole: that photo is
    // refused when rendered, never the project holding it.
    qf::Adjustments tooHeavy;
    for (qsizetype i = 0; i < limits::maxLayers; ++i) {
        qf::MaskLayer layer = qf::MaskLayer::make(qf::MaskLayer::Kind::bright);
        layer.edit.clarity = 30;
        tooHeavy.layers.push_back(layer);
    }
    for (qsizetype i = 0; i < limits::maxGarments; ++i) tooHeavy.portrait.clothes.push_back(qf::ClothesRecolor());
    // Large heals, each of a radius of its own, reading the whole frame.
    for (qsizetype i = 0; i < 48; ++i) tooHeavy.heals.push_back({{{0.5, 0.5}}, 0.07 + 1e-4 * double(i), false, std::nullopt});
    ASSERT_TRUE(limits::excess(tooHeavy));
    const struct Case {
        const char* name;
        std::function<void(ProjectFile&)> change;
        std::function<void(Json&)> changeText;
        const char* line;  // in the sentence; nothing: the project opens unchanged
    } cases[] = {
        {"every recipe at the lines", [&](ProjectFile& p) { p.edits[photo] = atTheLines; }, {}, nullptr},
        {"a recipe too heavy to render", [&](ProjectFile& p) { p.edits[photo] = tooHeavy; }, {}, nullptr},
        {"a snapshot at the lines",
         [&](ProjectFile& p) { (*p.snapshots)[photo] = {qf::EditSnapshot::make("Bản đậm", atTheLines)}; }, {}, nullptr},
        {"brush points past the line",
         [&](ProjectFile& p) { p.edits[photo] = brushed(int(limits::maxPointsInAll / limits::maxPointsPerStroke) + 1); },
         {}, "IMG_0001.CR3"},
        {"one heal too many", [&](ProjectFile& p) { p.edits[photo] = healed(limits::maxHeals + 1); }, {},
         "điểm sửa vết"},
        {"a snapshot past a line",
         [&](ProjectFile& p) { (*p.snapshots)[photo] = {qf::EditSnapshot::make("Bản đậm", healed(limits::maxHeals + 1))}; },
         {}, "điểm sửa vết"},
        {"a record of too many values", {},
         [](Json& j) {
             j["edits"].begin().value()["later"] = Json(std::vector<int>(ProjectFile::maxValuesInRecord + 1, 0));
         },
         "IMG_0001.CR3"},
        {"a record at the line for values", {},
         [](Json& j) { fillRecord(j["edits"].begin().value(), ProjectFile::maxValuesInRecord); }, nullptr},
        {"a record one value past the line", {},
         [](Json& j) { fillRecord(j["edits"].begin().value(), ProjectFile::maxValuesInRecord + 1); },
         "IMG_0001.CR3"},
        {"too many photos", {},
         [](Json& j) {
             for (std::size_t i = 0; i <= ProjectFile::maxPhotoRecords; ++i) j["ratings"]["/p/" + std::to_string(i)] = 1;
         },
         "ảnh"},
        {"too many snapshots", {},
         [](Json& j) {
             Json one = j["snapshots"].begin().value()[0];
             one["adjustments"] = Json::object();  // small: the count is what matters
             j["snapshots"].begin().value() = Json(std::vector<Json>(ProjectFile::maxSnapshots + 1, one));
         },
         "bản chụp nhanh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectFile p = fullProject();
        if (c.change) c.change(p);
        std::string text = p.encode();
        if (c.changeText) {
            Json j = Json::parse(text);
            c.changeText(j);
            text = j.dump();
        }
        if (!c.line) {
            ProjectFile read;
            EXPECT_NO_THROW(read = ProjectFile::decode(text));
            EXPECT_EQ(read, p);
            continue;
        }
        try {
            (void)ProjectFile::decode(text);
            ADD_FAILURE() << "opened";
        } catch (const qf::ProjectTooLarge& e) {
            EXPECT_TRUE(e.sentence.contains(QString::fromUtf8("quá lớn"))) << e.sentence.toStdString();
            EXPECT_TRUE(e.sentence.contains(QString::fromUtf8(c.line))) << e.sentence.toStdString();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "refused as " << e.what();
        }
    }
}

// The lines for records do not bound the whole: many records each just under
// them would cost gigabytes. The document is held to a count of values, and
// of texts among them; a project at each line opens, one more is refused
// with a sentence naming the line. The documents are written as text, in
// records just under the record's own line.
TEST(ProjectFile, TheWholeDocumentIsHeldToItsLinesForValuesAndTexts) {
    // The document's own values: itself, version, name, edits, ratings,
    // showGrid, minRating, hidePairs, and meta; one text, the name.
    const std::size_t ownValues = 9, ownTexts = 1;
    // Records under `map` of `inAll` values in arrays of `one` ("0" or a
    // one-letter keyword) under `key`, each record two values (itself, its
    // array) and its array's elements.
    const auto document = [](const char* map, const char* key, const char* one, std::size_t inAll) {
        std::string records;
        for (std::size_t i = 0; inAll > 0; ++i) {
            const std::size_t n = std::min(inAll, ProjectFile::maxValuesInRecord - 1);
            inAll -= n;
            records += (i ? ",\"/p/" : "\"/p/") + std::to_string(i) + "\":{\"" + key + "\":[";
            records.reserve(records.size() + n * (std::strlen(one) + 1));
            for (std::size_t k = 0; k < n; ++k) (records += k ? "," : "") += one;
            records += "]}";
        }
        const bool edits = std::string_view(map) == "edits";
        return std::string(R"({"version":1,"name":"x","ratings":{},"showGrid":true,"minRating":0,"hidePairs":false,)") +
               "\"edits\":{" + (edits ? records : "") + "},\"meta\":{" + (edits ? "" : records) + "}}";
    };
    // Values in whole records (each 2 + its elements) to make up `total`:
    // the elements of the records, given the document's own values.
    const auto elementsFor = [&](std::size_t total) {
        std::size_t elements = total - ownValues, records = 0;
        while (elements > 0) {
            const std::size_t n = std::min(elements - 2, ProjectFile::maxValuesInRecord - 1);
            elements -= n + 2;
            records += n;
        }
        return records;
    };
    const QString values = qf::formatInteger(static_cast<long long>(ProjectFile::maxValues));
    const QString texts = qf::formatInteger(static_cast<long long>(ProjectFile::maxTexts));
    const struct {
        const char* name;
        std::string text;
        std::optional<QString> line;  // nothing: opens
    } cases[] = {
        {"values at the line", document("edits", "later", "0", elementsFor(ProjectFile::maxValues)), std::nullopt},
        {"one value past it", document("edits", "later", "0", elementsFor(ProjectFile::maxValues) + 1), values},
        {"texts at the line", document("meta", "keywords", "\"a\"", ProjectFile::maxTexts - ownTexts), std::nullopt},
        {"one text past it", document("meta", "keywords", "\"a\"", ProjectFile::maxTexts - ownTexts + 1), texts},
        // A later version's key is left out of the project, not out of the count.
        {"one value past it under a key of a later version",
         [&] {
             std::string text = document("edits", "later", "0", 0);
             text.pop_back();
             const std::size_t elements = ProjectFile::maxValues + 1 - ownValues - 1;  // beside the array itself
             text.reserve(text.size() + 2 * elements + 16);
             text += ",\"later\":[0";
             for (std::size_t k = 1; k < elements; ++k) text += ",0";
             return text + "]}";
         }(),
         values},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const ProjectFile p = ProjectFile::decode(c.text);
            EXPECT_FALSE(c.line.has_value()) << "opened";
        } catch (const qf::ProjectTooLarge& e) {
            ASSERT_TRUE(c.line.has_value()) << e.sentence.toStdString();
            EXPECT_TRUE(e.sentence.contains(QString::fromUtf8("quá lớn"))) << e.sentence.toStdString();
            EXPECT_TRUE(e.sentence.contains(*c.line)) << e.sentence.toStdString();
        }
    }
}

// No path on the system is longer than 4096 bytes: a project whose folder,
// current photo or photo key is longer names no file, and is refused as it is
// read, with a sentence that names the line. Up to the line it reads whole.
TEST(ProjectFile, PathsLongerThanAnyPathAreRefusedAsTheyAreRead) {
    const auto longPath = [](std::size_t bytes) { return QString(1, u'/') + QString(qsizetype(bytes) - 1, u'a'); };
    const QString atTheLine = longPath(ProjectFile::maxPathBytes), past = longPath(ProjectFile::maxPathBytes + 1);
    // A name that is not UTF-8, written as its bytes in hex: two characters
    // a byte, so one of 2049 to 4096 bytes is stored longer than the line
    // and still read whole.
    const auto notUtf8 = [&](std::size_t bytes) {
        QString path = longPath(bytes);
        path[1] = QChar(0xDCE9);  // the byte 0xE9 alone
        return path;
    };
    const struct {
        const char* name;
        std::function<void(ProjectFile&, const QString&)> put;
    } places[] = {
        {"folder", [](ProjectFile& p, const QString& path) { p.folder = path; }},
        {"current", [](ProjectFile& p, const QString& path) { p.current = path; }},
        {"a rating's photo", [](ProjectFile& p, const QString& path) { p.ratings.insert(path, 3); }},
        {"a snapshot list's photo",
         [](ProjectFile& p, const QString& path) {
             const QList<qf::EditSnapshot> list = p.snapshots->first();
             p.snapshots->insert(path, list);
         }},
    };
    const QString line = qf::formatInteger(static_cast<long long>(ProjectFile::maxPathBytes));
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        for (const QString& path : {atTheLine, notUtf8(ProjectFile::maxPathBytes / 2 + 1),
                                    notUtf8(ProjectFile::maxPathBytes)}) {
            ProjectFile p = fullProject();
            place.put(p, path);
            EXPECT_EQ(ProjectFile::decode(p.encode()), p) << path.size() << " bytes";
        }
        for (const QString& path : {past, notUtf8(ProjectFile::maxPathBytes + 1)}) {
            ProjectFile longer = fullProject();
            place.put(longer, path);
            try {
                (void)ProjectFile::decode(longer.encode());
                ADD_FAILURE() << "opened";
            } catch (const qf::ProjectTooLarge& e) {
                EXPECT_TRUE(e.sentence.contains(line)) << e.sentence.toStdString();
                EXPECT_LT(e.sentence.size(), 300) << "the sentence quotes no path whole";
            }
        }
    }
}

TEST(ProjectFile, FailuresKeepTheOldFile) {
    qftest::TempDir dir;
    ProjectFile p = fullProject();
    p.write(dir / "p.qfproj");
    std::string before = qf::readFile(dir / "p.qfproj");
    ProjectFile bad = p;
    bad.edits["/x.jpg"].exposure = std::nan("");
    EXPECT_THROW(bad.write(dir / "p.qfproj"), qf::json::NonFiniteNumber);
    EXPECT_EQ(qf::readFile(dir / "p.qfproj"), before);
    EXPECT_THROW(ProjectFile::decode(before.substr(0, before.size() / 2)), qf::ProjectFileError);
    EXPECT_THROW(ProjectFile::read(dir / "missing.qfproj"), qf::FileError);
    EXPECT_TRUE(ProjectFile::isProjectPath("/a/b.QfProj"));
    EXPECT_FALSE(ProjectFile::isProjectPath("/a/b.qfproj.json"));
}

// Only a regular file of at most maxFileBytes is read, its kind and size
// taken before a byte is: a pipe or a device is never read, and a huge file
// (sparse here, so it costs no disk) is refused at once instead of read whole.
TEST(ProjectFile, ReadsOnlyRegularFilesUpToTheCap) {
    using Kind = qf::FileReadError::Kind;
    qftest::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe.qfproj").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.qfproj");
    for (const auto& [name, size] : {std::pair{"huge.qfproj", ProjectFile::maxFileBytes + 1},
                                     std::pair{"empty.qfproj", std::uintmax_t(0)}}) {
        const int fd = ::open((dir / name).c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t(size)), 0);
        ::close(fd);
    }
    const struct {
        fs::path path;
        std::optional<Kind> kind;  // nothing: read, then refused as not a project
    } cases[] = {
        {dir / "pipe.qfproj", Kind::notRegular},
        {dir / "folder.qfproj", Kind::notRegular},
        {"/dev/zero", Kind::notRegular},
        {dir / "huge.qfproj", Kind::tooLarge},
        {dir / "missing.qfproj", Kind::missing},
        {dir / "empty.qfproj", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        try {
            (void)ProjectFile::read(c.path);
            ADD_FAILURE() << "read";
        } catch (const qf::FileReadError& e) {
            EXPECT_EQ(c.kind, e.kind);
        } catch (const qf::ProjectFileError&) {
            EXPECT_FALSE(c.kind.has_value());
        }
    }
}

namespace {

// Bytes this process has read from files so far (read calls of every thread).
std::uint64_t bytesReadByThisProcess() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

}  // namespace

// A file refused at a line is read no further than where the line is
// passed: a 200 MB file whose start already crosses one costs the reading of
// that start, not the whole file held in memory and parsed. The
// rest of each file here is a hole (no disk), read as zero bytes by a reader
// that goes on. A long text within the line still opens.
TEST(ProjectFile, AFileRefusedAtALineIsReadNoFurther) {
    qftest::TempDir dir;
    const std::string start = R"({"version":1,"name":"x","edits":{},"showGrid":true,"minRating":0,"hidePairs":false,)";
    const auto line = [](std::size_t n) { return qf::formatInteger(static_cast<long long>(n)); };
    const struct {
        const char* name;
        std::function<std::string()> head;
        std::optional<QString> line;  // nothing: a whole file that opens
    } cases[] = {
        {"a text longer than any value of a project",
         [&] { return start + R"("ratings":{},"meta":{"/p/a.jpg":{"caption":")" + std::string(ProjectFile::maxValueBytes + 1, 'a'); },
         line(ProjectFile::maxValueBytes)},
        {"more photos than a project holds",
         [&] {
             std::string text = start + R"("ratings":{)";
             for (std::size_t i = 0; i <= ProjectFile::maxPhotoRecords; ++i) text += "\"/p/" + std::to_string(i) + "\":1,";
             return text;
         },
         line(ProjectFile::maxPhotoRecords)},
        {"a photo's record of more values than any",
         [&] {
             std::string text = start + R"("ratings":{},"meta":{"/p/a.jpg":{"later":[)";
             for (std::size_t i = 0; i <= ProjectFile::maxValuesInRecord; ++i) text += "0,";
             return text;
         },
         line(ProjectFile::maxValuesInRecord)},
        {"a caption of a megabyte",
         [&] { return start + R"("ratings":{},"meta":{"/p/a.jpg":{"caption":")" + std::string(1 << 20, 'a') + "\"}}}"; },
         std::nullopt},
    };
    constexpr off_t kFileBytes = off_t(200) << 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / "big.qfproj";
        qf::writeFileAtomically(path, c.head());
        if (c.line) ASSERT_EQ(::truncate(path.c_str(), kFileBytes), 0);
        const std::uint64_t before = bytesReadByThisProcess();
        try {
            const ProjectFile p = ProjectFile::read(path);
            EXPECT_FALSE(c.line.has_value()) << "opened";
            ASSERT_TRUE(p.meta);
            EXPECT_EQ(p.meta->value("/p/a.jpg").caption.size(), qf::PhotoMeta::maxTextChars);
        } catch (const qf::ProjectTooLarge& e) {
            ASSERT_TRUE(c.line.has_value()) << e.sentence.toStdString();
            EXPECT_TRUE(e.sentence.contains(QString::fromUtf8("quá lớn"))) << e.sentence.toStdString();
            EXPECT_TRUE(e.sentence.contains(*c.line)) << e.sentence.toStdString();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "refused for another cause: " << e.what();
        }
        const std::uint64_t read = bytesReadByThisProcess() - before;
        if (c.line) EXPECT_LT(read, std::uint64_t(kFileBytes) / 4) << "bytes read of a 200 MB file";
        else EXPECT_GE(read, std::uint64_t(fs::file_size(path)));
    }
}
