#pragma once
// The options of an import, as the import dialog edits them and as they are
// remembered between launches under "import.settings" (compact JSON).
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <string>

namespace qf {

class Settings;

// How each copy is checked.
enum class ImportVerify { size, hash };

inline constexpr ImportVerify kAllImportVerify[] = {ImportVerify::size, ImportVerify::hash};
QString rawValue(ImportVerify verify);
std::optional<ImportVerify> importVerifyFromRaw(const QString& raw);
// The localised picker text.
QString label(ImportVerify verify);

struct ImportSettings {
    QString destination;                  // root of the photo store
    QString event;                        // used in folder names and {su-kien}
    bool byDay = true;                    // one folder per capture day
    bool rename = false;                  // rename by `templateText`
    std::optional<QString> backup;        // second store; "" counts as absent
    bool subfolders = true;               // scan the source's subfolders too
    QString templateText = QStringLiteral("{su-kien}_{so}");  // stored as "template"
    std::int64_t startNumber = 1;
    ImportVerify verify = ImportVerify::size;
    bool eject = false;
    std::optional<QUuid> metaPresetID;
    std::optional<QUuid> developPresetID;
    bool onlyNew = true;

    // The defaults; the destination is the Pictures folder of the home folder.
    ImportSettings();

    bool operator==(const ImportSettings&) const = default;

    std::string toJson() const;
    // Nothing only when the text is not a JSON object; every missing, null or
    // mistyped key keeps its default.
    static std::optional<ImportSettings> fromJson(const std::string& text);

    // "import.settings" in the user's settings; the defaults when absent or unreadable.
    static ImportSettings saved(const Settings& store);
    static void setSaved(const ImportSettings& value, Settings& store);
};

}  // namespace qf
