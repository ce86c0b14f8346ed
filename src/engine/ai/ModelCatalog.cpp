/*
 * Answers, by local file name, where a model file is downloaded from and which size and digest it
 * must have. The data is JSON, either built in or read from the file named by the "models.catalog"
 * setting; load() turns it into a table that is not changed afterwards. table() keeps the current
 * one and replaces it when the setting changes. Callers hold it by shared pointer, so a
 * replacement on another thread cannot free it while they read.
 */
#include "engine/ai/ModelCatalog.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "core/AtomicFile.h"
#include "core/Json.h"
#include "core/Localization.h"
#include "core/Settings.h"

namespace qf {
extern const char* const kModelCatalogJson;
}

namespace qf::ModelCatalog {

namespace {

const char* const kHub = "https://huggingface.co/";

struct Table {
    QString hub;
    std::map<QString, ModelFile> files;
    std::map<std::string, std::vector<QString>> groups;
};

// Upper-case hex is refused as well; load() then stores an empty digest and the file counts as not
// pinned.
bool isDigest(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// An unreadable file falls back to the built-in text, but one that is read and fails to parse
// gives an empty object, hence a table without files.
json::Json parsed(const QString& other) {
    try {
        if (!other.isEmpty()) {
            if (auto text = tryReadFile(other.toStdString())) return json::read(*text);
        }
        return json::read(kModelCatalogJson);
    } catch (const std::exception&) {
        return json::Json::object();
    }
}

Table load(const QString& other) {
    Table t;
    const json::Json j = parsed(other);
    const char* env = std::getenv("QUILLFRAME_MODEL_HUB");
    // The environment variable wins over the JSON's "hub", and kHub comes last; an empty variable
    // counts as unset.
    std::string hub = env && *env ? env : json::get(j, "hub", kHub);
    // File paths are appended directly, so the base must end in a slash.
    if (!hub.ends_with('/')) hub += '/';
    t.hub = QString::fromStdString(hub);
    if (const json::Json* files = json::child(j, "files"); files && files->is_array()) {
        for (const json::Json& f : *files) {
            if (!f.is_object()) continue;
            const std::string name = json::get(f, "name", "");
            const std::string path = json::get(f, "path", "");
            if (name.empty() || path.empty()) continue;
            const std::int64_t size = json::get<std::int64_t>(f, "size", 0);
            const std::string digest = json::get(f, "sha256", "");
            // A negative size becomes 0 and a malformed digest becomes empty: the entry stays
            // known by name, but pinned() refuses it.
            ModelFile file{QString::fromStdString(name), t.hub + QString::fromStdString(path), std::max<std::int64_t>(size, 0),
                           isDigest(digest) ? QString::fromStdString(digest) : QString()};
            // When a name occurs twice, the later entry wins.
            t.files[file.name] = file;
        }
    }
    for (const char* g : {"segmenter", "inpainter"}) {
        // Names are kept even when "files" lacks them; group() then returns a blank entry, so
        // pinned() fails for the whole group.
        if (const json::Json* names = json::child(j, g); names && names->is_array())
            for (const json::Json& n : *names)
                if (n.is_string()) t.groups[g].push_back(QString::fromStdString(n.get<std::string>()));
    }
    return t;
}

// Read again only when the setting names another file.
std::shared_ptr<const Table> table() {
    static std::mutex lock;
    static QString source;
    static std::shared_ptr<const Table> current;
    // Read before locking, so the lock is not held during the settings call.
    const QString other = Settings::shared().stringValue(QStringLiteral("models.catalog"));
    const std::lock_guard<std::mutex> hold(lock);
    // Only the setting's text is compared: edits inside the same file go unnoticed until the
    // setting changes or the program restarts.
    if (!current || other != source) {
        current = std::make_shared<const Table>(load(other));
        source = other;
    }
    return current;
}

}  // namespace

QString hubBase() { return table()->hub; }

ModelFile file(const QString& name) {
    const auto shared = table();
    const Table& t = *shared;
    if (auto it = t.files.find(name); it != t.files.end()) return it->second;
    return ModelFile{name, QString(), 0, QString()};
}

std::vector<ModelFile> group(const char* name) {
    std::vector<ModelFile> out;
    const auto shared = table();
    if (auto it = shared->groups.find(name); it != shared->groups.end())
        for (const QString& n : it->second) {
            auto f = shared->files.find(n);
            out.push_back(f != shared->files.end() ? f->second : ModelFile{n, QString(), 0, QString()});
        }
    return out;
}

bool pinned(const std::vector<ModelFile>& files) {
    // all_of is true for an empty list, so emptiness needs its own test.
    return !files.empty() &&
           std::all_of(files.begin(), files.end(), [](const ModelFile& f) { return !f.sha256.isEmpty() && f.size > 0; });
}

QString notPinnedReason() {
    // Said as the person sees it: without a pinned digest no download could
    // be proven whole and genuine, so none is offered until a later version.
    return qfTr("Chưa tải được: bản Quillframe này chưa thể xác nhận tệp của mô hình này là đúng và nguyên vẹn. "
                "Hãy chờ bản cập nhật sau.");
}

}  // namespace qf::ModelCatalog
