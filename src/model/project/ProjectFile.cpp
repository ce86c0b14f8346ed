#include "model/project/ProjectFile.h"

#include <QFileInfo>

#include <string_view>

#include "core/AtomicFile.h"
#include "core/PathText.h"
#include "core/RegularFile.h"

namespace qf {

namespace {

using json::Json;

std::string text(const QString& s) { return s.toStdString(); }
QString qtext(const std::string& s) { return QString::fromStdString(s); }

// A photo or folder path as JSON text. A name with bytes that are not UTF-8
// (carried escaped in the path's text, see PathText.h) cannot be JSON text:
// such a path is written as "bytes:" and its bytes in hex, which no absolute
// path starts with, so its edits and marks are found again on reopening.
constexpr std::string_view kBytesPrefix = "bytes:";

std::string pathJson(const QString& path) {
    return hasEscapedBytes(path) ? std::string(kBytesPrefix) + pathHex(path) : path.toStdString();
}

[[noreturn]] void reject(const std::string& why) { throw ProjectFileError(why); }

// A "bytes:" value that is not exactly a path's hex is not taken as text:
// read as a path, it would name something relative to the working folder.
QString pathFromJson(const std::string& s) {
    if (!s.starts_with(kBytesPrefix)) return QString::fromStdString(s);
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

// Reads an object of photo path → T, where every value must read.
template <typename T, typename ReadOne>
QMap<QString, T> photoMap(const Json& value, const char* key, ReadOne readOne) {
    QMap<QString, T> out;
    if (object(value, key).size() > ProjectFile::maxPhotoRecords)
        reject(std::string("\"") + key + "\" holds more photos than a project can");
    for (const auto& [photo, v] : value.items()) {
        std::optional<T> one = readOne(v);
        if (!one) reject(std::string("an entry of \"") + key + "\" cannot be read");
        out.insert(pathFromJson(photo), std::move(*one));
    }
    return out;
}

template <typename T, typename WriteOne>
Json photoObject(const QMap<QString, T>& map, WriteOne writeOne) {
    Json out = Json::object();
    for (auto it = map.begin(); it != map.end(); ++it) out[pathJson(it.key())] = writeOne(it.value());
    return out;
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
    if (!doc.is_object()) reject("the document is not a JSON object");
    ProjectFile p;
    p.version = typed<std::int64_t>(*required(doc, "version"), "version");
    p.name = qtext(typed<std::string>(*required(doc, "name"), "name"));
    p.edits = photoMap<Adjustments>(*required(doc, "edits"), "edits",
                                    [](const Json& v) { return Adjustments::fromJson(v); });
    p.ratings = photoMap<std::int64_t>(*required(doc, "ratings"), "ratings",
                                       [](const Json& v) { return json::as<std::int64_t>(v); });
    p.showGrid = typed<bool>(*required(doc, "showGrid"), "showGrid");
    p.minRating = typed<std::int64_t>(*required(doc, "minRating"), "minRating");
    p.hidePairs = typed<bool>(*required(doc, "hidePairs"), "hidePairs");

    if (auto* v = optional(doc, "folder")) p.folder = pathFromJson(typed<std::string>(*v, "folder"));
    if (auto* v = optional(doc, "current")) p.current = pathFromJson(typed<std::string>(*v, "current"));
    if (auto* v = optional(doc, "flags"))
        p.flags = photoMap<PhotoFlag>(*v, "flags", [](const Json& f) -> std::optional<PhotoFlag> {
            auto raw = json::as<long long>(f);
            return raw ? photoFlagFromRaw(*raw) : std::nullopt;
        });
    if (auto* v = optional(doc, "labels"))
        p.labels = photoMap<ColorLabel>(*v, "labels", [](const Json& l) -> std::optional<ColorLabel> {
            auto raw = json::as<std::string>(l);
            return raw ? fromRaw<ColorLabel>(*raw) : std::nullopt;
        });
    if (auto* v = optional(doc, "snapshots")) {
        std::size_t snapshotCount = 0;
        p.snapshots = photoMap<QList<EditSnapshot>>(
            *v, "snapshots", [&snapshotCount](const Json& arr) -> std::optional<QList<EditSnapshot>> {
                if (!arr.is_array()) return std::nullopt;
                snapshotCount += arr.size();
                if (snapshotCount > maxSnapshots) reject("\"snapshots\" holds more snapshots than a project can");
                QList<EditSnapshot> list;
                for (const auto& s : arr) {
                    auto snap = EditSnapshot::fromJson(s);
                    if (!snap) return std::nullopt;
                    list.push_back(std::move(*snap));
                }
                return list;
            });
    }
    if (auto* v = optional(doc, "meta"))
        p.meta = photoMap<PhotoMeta>(*v, "meta", [](const Json& m) { return PhotoMeta::fromJson(m); });
    // An unknown sort text reads as by name, not as a failure.
    if (auto* v = optional(doc, "sort")) p.sort = fromRaw<LibrarySort>(typed<std::string>(*v, "sort"));
    if (auto* v = optional(doc, "sortDescending")) p.sortDescending = typed<bool>(*v, "sortDescending");
    return p;
}

ProjectFile ProjectFile::decode(const std::string& text) {
    auto doc = json::parse(text);
    if (!doc) reject("the file is not valid JSON");
    return fromJson(*doc);
}

ProjectFile ProjectFile::read(const std::filesystem::path& path) { return decode(readRegularFile(path, maxFileBytes)); }

bool ProjectFile::isProjectPath(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String(fileExtension), Qt::CaseInsensitive) == 0;
}

}  // namespace qf
