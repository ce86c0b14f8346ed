/*
 * Turns the import options into one compact JSON object and back, and keeps that text in the
 * settings store under a single key. Saving replaces the whole object, so an option survives a
 * restart only if toJson writes it and fromJson reads the same key. Reading starts from a
 * default-built value and overwrites just what it can use, so text stored without some of the keys
 * still loads.
 */
#include "model/importer/ImportSettings.h"

#include "core/AppFolders.h"
#include "core/Json.h"
#include "core/Localization.h"
#include "core/Settings.h"

namespace qf {

namespace {

constexpr char kSettingsKey[] = "import.settings";

// A string that does not parse gives the null id, which is treated like a missing one, so no
// preset id read here is ever all zeros.
std::optional<QUuid> uuidFrom(const json::Json& j) {
    if (!j.is_string()) return std::nullopt;
    const QUuid id(QString::fromStdString(j.get<std::string>()));
    if (id.isNull()) return std::nullopt;
    return id;
}

std::string uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper().toStdString(); }

}  // namespace

// These words are stored, so changing one makes saved settings fall back to the default check.
QString rawValue(ImportVerify verify) { return verify == ImportVerify::hash ? QStringLiteral("hash") : QStringLiteral("size"); }

std::optional<ImportVerify> importVerifyFromRaw(const QString& raw) {
    if (raw == u"size") return ImportVerify::size;
    if (raw == u"hash") return ImportVerify::hash;
    return std::nullopt;
}

QString label(ImportVerify verify) {
    return verify == ImportVerify::hash ? qfTr("So từng byte, SHA-256 (chắc chắn, chậm hơn)")
                                        : qfTr("So dung lượng (nhanh)");
}

ImportSettings::ImportSettings()
    : destination(QString::fromStdString((folders::home() / "Pictures").string())) {}

std::string ImportSettings::toJson() const {
    json::OrderedJson j;
    j["destination"] = destination.toStdString();
    j["event"] = event.toStdString();
    j["byDay"] = byDay;
    j["rename"] = rename;
    // An unset optional writes no key, which reads back as unset; an empty backup string is
    // written and comes back as "", not as unset.
    if (backup) j["backup"] = backup->toStdString();
    j["subfolders"] = subfolders;
    j["template"] = templateText.toStdString();
    j["startNumber"] = startNumber;
    j["verify"] = rawValue(verify).toStdString();
    j["eject"] = eject;
    if (metaPresetID) j["metaPresetID"] = uuidText(*metaPresetID);
    if (developPresetID) j["developPresetID"] = uuidText(*developPresetID);
    j["onlyNew"] = onlyNew;
    return j.dump();
}

std::optional<ImportSettings> ImportSettings::fromJson(const std::string& text) {
    json::Json j;
    try {
        // Only the parse is guarded; the lookups below test each value's type before using it.
        j = json::read(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!j.is_object()) return std::nullopt;
    ImportSettings s;
    auto text_ = [&](const char* key, QString& out) {
        if (auto v = j.find(key); v != j.end() && v->is_string()) out = QString::fromStdString(v->get<std::string>());
    };
    auto flag = [&](const char* key, bool& out) {
        if (auto v = j.find(key); v != j.end())
            if (auto b = json::as<bool>(*v)) out = *b;
    };
    text_("destination", s.destination);
    text_("event", s.event);
    flag("byDay", s.byDay);
    flag("rename", s.rename);
    if (auto v = j.find("backup"); v != j.end() && v->is_string()) s.backup = QString::fromStdString(v->get<std::string>());
    flag("subfolders", s.subfolders);
    text_("template", s.templateText);
    if (auto v = j.find("startNumber"); v != j.end())
        if (auto n = json::as<std::int64_t>(*v)) s.startNumber = *n;
    // An unknown word leaves the default: "size" and "hash" are taken, "crc" keeps the size check.
    if (auto v = j.find("verify"); v != j.end() && v->is_string())
        if (auto m = importVerifyFromRaw(QString::fromStdString(v->get<std::string>()))) s.verify = *m;
    flag("eject", s.eject);
    if (auto v = j.find("metaPresetID"); v != j.end()) s.metaPresetID = uuidFrom(*v);
    if (auto v = j.find("developPresetID"); v != j.end()) s.developPresetID = uuidFrom(*v);
    flag("onlyNew", s.onlyNew);
    return s;
}

ImportSettings ImportSettings::saved(const Settings& store) {
    const auto bytes = store.data(kSettingsKey);
    if (!bytes) return {};
    // Unreadable text gives the defaults, just as an absent entry does, so callers need no error
    // path.
    return fromJson(bytes->toStdString()).value_or(ImportSettings{});
}

void ImportSettings::setSaved(const ImportSettings& value, Settings& store) {
    store.setData(kSettingsKey, QByteArray::fromStdString(value.toJson()));
}

}  // namespace qf
