#include "model/project/ProjectFile.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "core/AtomicFile.h"
#include "core/JsonParts.h"
#include "core/Localization.h"
#include "core/PathText.h"
#include "core/RegularFile.h"
#include "core/TextTrim.h"
#include "recipe/RecipeLimits.h"

namespace qf {

namespace {

using json::Json;

std::string text(const QString& s) { return s.toStdString(); }

// A photo or folder path as JSON text. A name with bytes that are not UTF-8
// (carried escaped in the path's text, see PathText.h) cannot be JSON text:
// such a path is written as "bytes:" and its bytes in hex, which no absolute
// path starts with, so its edits and marks are found again on reopening.
constexpr std::string_view kBytesPrefix = "bytes:";

std::string pathJson(const QString& path) {
    return hasEscapedBytes(path) ? std::string(kBytesPrefix) + pathHex(path) : path.toStdString();
}

[[noreturn]] void reject(const std::string& why) { throw ProjectFileError(why); }

[[noreturn]] void tooLarge(const std::string& why, const QString& sentence);

// A "bytes:" value that is not exactly a path's hex is not taken as text:
// read as a path, it would name something relative to the working folder.
// A path longer than the system's longest names no file: the project is
// refused as it is read, before the text is converted or handed on.
QString pathFromJson(const std::string& s) {
    const bool bytes = s.starts_with(kBytesPrefix);
    if ((bytes ? (s.size() - kBytesPrefix.size()) / 2 : s.size()) > ProjectFile::maxPathBytes)
        tooLarge("a path is longer than any path can be",
                 fill(qfTr("có một đường dẫn dài hơn mọi đường dẫn hệ thống có thể có (tối đa %@ byte)."),
                      {formatInteger(static_cast<long long>(ProjectFile::maxPathBytes))}));
    if (!bytes) return QString::fromStdString(s);
    std::optional<QString> path = pathFromHex(std::string_view(s).substr(kBytesPrefix.size()));
    if (!path) reject("a \"bytes:\" path is not the hex of a path");
    return *path;
}

const Json* required(const Json& doc, const char* key) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) reject(std::string("missing key \"") + key + "\"");
    return &*it;
}

const Json* optional(const Json& doc, const char* key) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return nullptr;
    return &*it;
}

template <typename T>
T typed(const Json& value, const char* key) {
    auto v = json::as<T>(value);
    if (!v) reject(std::string("key \"") + key + "\" has the wrong type");
    return *v;
}

const Json& object(const Json& value, const char* key) {
    if (!value.is_object()) reject(std::string("key \"") + key + "\" is not an object");
    return value;
}

template <typename T, typename WriteOne>
Json photoObject(const QMap<QString, T>& map, WriteOne writeOne) {
    Json out = Json::object();
    for (auto it = map.begin(); it != map.end(); ++it) out[pathJson(it.key())] = writeOne(it.value());
    return out;
}

// The name of a photo as people read it, for a sentence: no longer than a
// file's name can be.
QString photoName(const std::string& key) {
    try {
        return shortenedText(QFileInfo(pathFromJson(key)).fileName(), ProjectFile::maxNameChars);
    } catch (const ProjectFileError&) {
        return shortenedText(key, ProjectFile::maxNameChars);
    }
}

[[noreturn]] void tooLarge(const std::string& why, const QString& sentence) {
    throw ProjectTooLarge(why, fill(qfTr("Dự án quá lớn: %@"), {sentence}));
}

// A recipe of a photo past a line of the recipe limits.
[[noreturn]] void recipePastALine(const std::string& photo, const QString& line) {
    throw ProjectTooLarge("the recipe of a photo is past a recipe limit",
                          fill(qfTr("Dự án quá lớn ở ảnh “%@”: %@"), {photoName(photo), line}));
}

// A project is refused whole only for what makes it slow to read: a photo
// whose recipe merely costs too much to render still opens, and its editor
// says why it is not rendered, so the person can take items away.
void holdToTheLimits(const std::string& photo, const Adjustments& recipe) {
    if (const std::optional<QString> line = RecipeLimits::countExcess(recipe)) recipePastALine(photo, *line);
}

// The photo records of a document, each read alone as it is met: a photo's
// recipe, rating, flag, label, snapshots or metadata.
class Records {
public:
    enum Map { edits, ratings, flags, labels, snapshots, meta, none };

    static Map mapNamed(std::string_view key) {
        static constexpr std::array<std::string_view, 6> names = {"edits", "ratings", "flags", "labels", "snapshots", "meta"};
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == key) return Map(i);
        return none;
    }

    // A map's key met (again: the last one counts, as in the tree).
    void begin(Map map) {
        switch (map) {
            case edits: edits_.clear(); break;
            case ratings: ratings_.clear(); break;
            case flags: flags_.clear(); break;
            case labels: labels_.clear(); break;
            case snapshots: snapshots_.clear(), snapshotCount_ = 0, list_.clear(); break;
            case meta: meta_.clear(); break;
            case none: break;
        }
    }

    [[noreturn]] void tooManyPhotos(const std::string& map) {
        tooLarge("\"" + map + "\" holds more photos than a project can",
                 fill(qfTr("có quá nhiều ảnh (tối đa %@)."),
                      {formatInteger(static_cast<long long>(ProjectFile::maxPhotoRecords))}));
    }

    void entry(Map map, const std::string& photo, const Json& value) {
        const QString path = pathFromJson(photo);
        switch (map) {
            case edits: {
                std::optional<Adjustments> recipe = Adjustments::fromJson(value);
                if (!recipe) cannotRead("edits");
                holdToTheLimits(photo, *recipe);
                edits_.insert(path, std::move(*recipe));
                break;
            }
            case ratings: {
                const auto rating = json::as<std::int64_t>(value);
                if (!rating) cannotRead("ratings");
                ratings_.insert(path, *rating);
                break;
            }
            case flags: {
                const auto raw = json::as<long long>(value);
                const std::optional<PhotoFlag> flag = raw ? photoFlagFromRaw(*raw) : std::nullopt;
                if (!flag) cannotRead("flags");
                flags_.insert(path, *flag);
                break;
            }
            case labels: {
                const auto raw = json::as<std::string>(value);
                const std::optional<ColorLabel> label = raw ? fromRaw<ColorLabel>(*raw) : std::nullopt;
                if (!label) cannotRead("labels");
                labels_.insert(path, *label);
                break;
            }
            case meta: {
                std::optional<PhotoMeta> one = PhotoMeta::fromJson(value);
                if (!one) cannotRead("meta");
                meta_.insert(path, std::move(*one));
                break;
            }
            case snapshots:
            case none: cannotRead("snapshots");
        }
    }

    // One snapshot of a photo's list (counted first), then the list's end.
    void countSnapshot() {
        if (++snapshotCount_ > ProjectFile::maxSnapshots)
            tooLarge("\"snapshots\" holds more snapshots than a project can",
                     fill(qfTr("có quá nhiều bản chụp nhanh (tối đa %@)."),
                          {formatInteger(static_cast<long long>(ProjectFile::maxSnapshots))}));
    }
    void snapshot(const std::string& photo, const Json& value) {
        std::optional<EditSnapshot> one = EditSnapshot::fromJson(value);
        if (!one) cannotRead("snapshots");
        holdToTheLimits(photo, one->adjustments);
        list_.push_back(std::move(*one));
    }
    void endSnapshots(const std::string& photo) { snapshots_.insert(pathFromJson(photo), std::exchange(list_, {})); }

    QMap<QString, Adjustments> edits_;
    QMap<QString, std::int64_t> ratings_;
    QMap<QString, PhotoFlag> flags_;
    QMap<QString, ColorLabel> labels_;
    QMap<QString, QList<EditSnapshot>> snapshots_;
    QMap<QString, PhotoMeta> meta_;

private:
    [[noreturn]] static void cannotRead(const char* map) {
        reject(std::string("an entry of \"") + map + "\" cannot be read");
    }

    std::size_t snapshotCount_ = 0;
    QList<EditSnapshot> list_;  // the snapshots of the photo being read
};

// Reads a document's records as the parser meets them, each let go as soon as
// it is read, and stops at the first line crossed: the tree that remains holds
// only the document's few own values. Depths are the parser's: the document
// is 0, its keys and values 1, a photo's record 2 (a snapshot 3).
class RecordStream {
public:
    explicit RecordStream(Records& records) : records_(records) {}

    bool see(int depth, Json::parse_event_t event, Json& parsed) {
        using Event = Json::parse_event_t;
        const auto d = static_cast<std::size_t>(depth);
        if (event == Event::key) {
            const std::string& key = parsed.get_ref<const std::string&>();
            if (d >= 1 && d <= frames_.size()) frames_[d - 1].key = key;
            if (d == 1) return topKey(key);
            if (d == 2) photo_ = key;
            return true;
        }
        const bool starts = event == Event::object_start || event == Event::array_start;
        if (starts || event == Event::value) {
            if (d == 0 && event == Event::array_start) reject("the document is not a JSON object");
            countInDocument(event == Event::value && parsed.is_string());
            if (d == 1 && starts && own_ && map_ == Records::none)
                reject("key \"" + topKey_ + "\" has the wrong type");
            if (d == 1 && event == Event::array_start && map_ != Records::none)
                reject("key \"" + topKey_ + "\" is not an object");
            if (map_ != Records::none) {
                if (d == 2) startRecord(event);
                if (d == 3 && map_ == Records::snapshots) {
                    records_.countSnapshot();
                    values_ = points_ = 0;
                }
                if (d >= 3) countValue(d);
            }
            if (starts) {
                frames_.resize(d);
                frames_.push_back({event == Event::array_start, d >= 1 ? frames_[d - 1].key : std::string(), std::string()});
                return true;
            }
        }
        // A record complete: read, then left out of the tree.
        if (map_ == Records::none) return true;
        if (map_ == Records::snapshots) {
            if (d == 3) records_.snapshot(photo_, parsed);
            if (d == 2) records_.endSnapshots(photo_);
            return d != 2 && d != 3;
        }
        if (d == 2) records_.entry(map_, photo_, parsed);
        return d != 2;
    }

private:
    struct Frame {
        bool array = false;
        std::string name;  // the key the container is under
        std::string key;   // an object's last key
    };

    // Only the document's own keys are kept; a later version's are left out
    // of the tree, as reading leaves them out of the project.
    bool topKey(const std::string& key) {
        static constexpr std::array<std::string_view, 15> own = {
            "version", "name", "folder", "edits", "ratings", "showGrid", "minRating", "hidePairs",
            "flags", "labels", "current", "snapshots", "meta", "sort", "sortDescending"};
        topKey_ = key;
        own_ = std::find(own.begin(), own.end(), key) != own.end();
        map_ = Records::mapNamed(key);
        if (map_ != Records::none) {
            records_.begin(map_);
            photos_ = 0;
        }
        return own_;
    }

    void startRecord(Json::parse_event_t event) {
        if (++photos_ > ProjectFile::maxPhotoRecords) records_.tooManyPhotos(topKey_);
        values_ = points_ = 0;
        if (map_ == Records::snapshots && event != Json::parse_event_t::array_start)
            reject("an entry of \"snapshots\" cannot be read");
    }

    // A value inside a record, at depth d: counted against the record's lines
    // before the record is whole.
    void countValue(std::size_t d) {
        if (++values_ > ProjectFile::maxValuesInRecord)
            recipePastALine(photo_, fill(qfTr("Dữ liệu của ảnh này có quá nhiều giá trị (tối đa %@)."),
                                         {formatInteger(static_cast<long long>(ProjectFile::maxValuesInRecord))}));
        const bool point = d >= 1 && d <= frames_.size() && frames_[d - 1].array && frames_[d - 1].name == "points";
        if (point && ++points_ > std::size_t(RecipeLimits::maxPointsInAll))
            recipePastALine(photo_, fill(qfTr("Bản chỉnh sửa có quá nhiều điểm cọ (tối đa %@)."),
                                         {formatInteger(static_cast<long long>(RecipeLimits::maxPointsInAll))}));
    }

    // A value anywhere in the document, counted against the document's lines
    // before it is kept: however the values are spread over records, a project
    // costs what its count allows.
    void countInDocument(bool text) {
        if (++documentValues_ > ProjectFile::maxValues)
            tooLarge("the document holds more JSON values than a project can",
                     fill(qfTr("có quá nhiều giá trị dữ liệu (tối đa %@)."),
                          {formatInteger(static_cast<long long>(ProjectFile::maxValues))}));
        if (text && ++documentTexts_ > ProjectFile::maxTexts)
            tooLarge("the document holds more texts than a project can",
                     fill(qfTr("có quá nhiều văn bản, như từ khóa và chú thích (tối đa %@)."),
                          {formatInteger(static_cast<long long>(ProjectFile::maxTexts))}));
    }

    Records& records_;
    std::size_t documentValues_ = 0, documentTexts_ = 0;
    std::vector<Frame> frames_;
    std::string topKey_;
    bool own_ = false;  // the top key is one of the document's own
    Records::Map map_ = Records::none;
    std::string photo_;
    std::size_t photos_ = 0;  // in the map being read
    std::size_t values_ = 0, points_ = 0;  // in the record being read
};

// The document's own values around its records.
ProjectFile fromParts(const Json& doc, Records&& records) {
    if (!doc.is_object()) reject("the document is not a JSON object");
    ProjectFile p;
    p.version = typed<std::int64_t>(*required(doc, "version"), "version");
    const Json& name = *required(doc, "name");
    if (!name.is_string()) reject("key \"name\" has the wrong type");
    p.name = shortenedText(name.get_ref<const std::string&>(), ProjectFile::maxNameChars);
    (void)object(*required(doc, "edits"), "edits");
    p.edits = std::move(records.edits_);
    (void)object(*required(doc, "ratings"), "ratings");
    p.ratings = std::move(records.ratings_);
    p.showGrid = typed<bool>(*required(doc, "showGrid"), "showGrid");
    p.minRating = typed<std::int64_t>(*required(doc, "minRating"), "minRating");
    p.hidePairs = typed<bool>(*required(doc, "hidePairs"), "hidePairs");

    if (auto* v = optional(doc, "folder")) p.folder = pathFromJson(typed<std::string>(*v, "folder"));
    if (auto* v = optional(doc, "current")) p.current = pathFromJson(typed<std::string>(*v, "current"));
    if (auto* v = optional(doc, "flags")) {
        (void)object(*v, "flags");
        p.flags = std::move(records.flags_);
    }
    if (auto* v = optional(doc, "labels")) {
        (void)object(*v, "labels");
        p.labels = std::move(records.labels_);
    }
    if (auto* v = optional(doc, "snapshots")) {
        (void)object(*v, "snapshots");
        p.snapshots = std::move(records.snapshots_);
    }
    if (auto* v = optional(doc, "meta")) {
        (void)object(*v, "meta");
        p.meta = std::move(records.meta_);
    }
    // An unknown sort text reads as by name, not as a failure.
    if (auto* v = optional(doc, "sort")) p.sort = fromRaw<LibrarySort>(typed<std::string>(*v, "sort"));
    if (auto* v = optional(doc, "sortDescending")) p.sortDescending = typed<bool>(*v, "sortDescending");
    return p;
}

}  // namespace

Json ProjectFile::toJson() const {
    Json j = Json::object();
    j["version"] = version;
    j["name"] = text(name);
    if (folder) j["folder"] = pathJson(*folder);
    j["edits"] = photoObject(edits, [](const Adjustments& a) { return a.toJson(); });
    j["ratings"] = photoObject(ratings, [](std::int64_t r) { return Json(r); });
    if (current) j["current"] = pathJson(*current);
    j["showGrid"] = showGrid;
    j["minRating"] = minRating;
    j["hidePairs"] = hidePairs;
    j["flags"] = photoObject(flags.value_or(QMap<QString, PhotoFlag>{}),
                             [](PhotoFlag f) { return Json(rawValue(f)); });
    j["labels"] = photoObject(labels.value_or(QMap<QString, ColorLabel>{}),
                              [](ColorLabel c) { return Json(std::string(rawValue(c))); });
    j["snapshots"] = photoObject(snapshots.value_or(QMap<QString, QList<EditSnapshot>>{}),
                                 [](const QList<EditSnapshot>& list) {
                                     Json arr = Json::array();
                                     for (const auto& s : list) arr.push_back(s.toJson());
                                     return arr;
                                 });
    j["meta"] = photoObject(meta.value_or(QMap<QString, PhotoMeta>{}), [](const PhotoMeta& m) { return m.toJson(); });
    if (sort && *sort != LibrarySort::name) j["sort"] = std::string(rawValue(*sort));
    if (sortDescending.value_or(false)) j["sortDescending"] = true;
    return j;
}

std::string ProjectFile::encode() const { return json::dumpPrettySorted(toJson()); }

void ProjectFile::write(const std::filesystem::path& path) const { writeFileAtomically(path, encode()); }

ProjectFile ProjectFile::fromJson(const Json& doc) {
    Records records;
    if (doc.is_object())
        for (const auto& [key, value] : doc.items()) {
            const Records::Map map = Records::mapNamed(key);
            if (map == Records::none || !value.is_object()) continue;
            records.begin(map);
            if (value.size() > maxPhotoRecords) records.tooManyPhotos(key);
            for (const auto& [photo, entry] : value.items()) {
                if (map != Records::snapshots) {
                    records.entry(map, photo, entry);
                    continue;
                }
                if (!entry.is_array()) reject("an entry of \"snapshots\" cannot be read");
                for (const auto& one : entry) {
                    records.countSnapshot();
                    records.snapshot(photo, one);
                }
                records.endSnapshots(photo);
            }
        }
    return fromParts(doc, std::move(records));
}

namespace {

// A document read from `next` as the parser needs it, each record let go
// once read, stopped at the first line it crosses.
ProjectFile decodeFrom(const json::ReadSome& next) {
    Records records;
    RecordStream stream(records);
    Json doc;
    try {
        doc = json::read(
            next,
            [&stream](int depth, Json::parse_event_t event, Json& parsed) { return stream.see(depth, event, parsed); },
            ProjectFile::maxValueBytes);
    } catch (const json::PartTooLong&) {
        tooLarge("a value is longer than any a project holds",
                 fill(qfTr("có một giá trị dài hơn mọi giá trị một dự án có thể có (tối đa %@ byte)."),
                      {formatInteger(static_cast<long long>(ProjectFile::maxValueBytes))}));
    } catch (const Json::exception&) {
        reject("the file is not valid JSON");
    }
    return fromParts(doc, std::move(records));
}

}  // namespace

ProjectFile ProjectFile::decode(const std::string& text) {
    std::size_t at = 0;
    return decodeFrom([&](char* into, std::size_t capacity) {
        const std::size_t n = std::min(capacity, text.size() - at);
        std::copy_n(text.data() + at, n, into);
        at += n;
        return n;
    });
}

ProjectFile ProjectFile::read(const std::filesystem::path& path) {
    RegularFileReader file(path, maxFileBytes);
    return decodeFrom([&file](char* into, std::size_t capacity) { return file.read(into, capacity); });
}

bool ProjectFile::isProjectPath(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String(fileExtension), Qt::CaseInsensitive) == 0;
}

}  // namespace qf
