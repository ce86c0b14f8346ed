#pragma once
// A saved, named way of writing photos: format and size, the subfolder of the
// export folder it writes into, the file-name template, an optional watermark
// and a copyright line written into every file's metadata. A batch run writes
// each photo once per switched-on recipe.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <filesystem>
#include <optional>

#include "core/Json.h"
#include "engine/export/ExportOptions.h"
#include "engine/export/Watermark.h"

namespace qf {

struct ExportRecipe {
    QUuid id;  // identity in lists and selections; fresh() gives a new one
    QString name;
    bool enabled = true;
    ExportOptions options;  // a recipe made from scratch: JPEG 92, no size limit
    QString subfolder;      // inside the chosen export folder; "/" nests; blank: the folder itself
    QString naming;         // template with {ten} {so} {ngay} {du-an}; empty means "{ten}"
    bool useWatermark = false;
    Watermark watermark;  // kept while switched off
    QString copyright;    // written into the TIFF and IPTC metadata, never drawn

    friend bool operator==(const ExportRecipe&, const ExportRecipe&) = default;

    // A recipe made from scratch, with a new identity.
    static ExportRecipe fresh();

    // The three built-in recipes (archive, web, messages), made once per
    // process on first use with new identities, named in the interface
    // language of each call.
    static QList<ExportRecipe> defaults();

    // The output's base name (no extension) for the photo numbered `number`
    // (from 1) in the run, taken on `date` (when known), in `project`; see
    // expandNaming(). The caller adds the extension and picks a free name.
    QString fileName(const std::filesystem::path& photo, long long number, const std::optional<QDateTime>& date,
                     const QString& project) const;

    // The nine keys "id", "name", "enabled", "options", "subfolder",
    // "naming", "useWatermark", "watermark", "copyright". Reading is strict:
    // every key with the right type, the options and the watermark read
    // strictly too (only the watermark's image path may be missing).
    // Writing throws json::NonFiniteNumber for a non-finite number.
    json::Json toJson() const;
    static std::optional<ExportRecipe> fromJson(const json::Json& j);
};

// The logo of the proof sheet: the watermark image of the first recipe, in
// list order and whether switched on or not, that uses its watermark and has
// an image path; nothing when none qualifies.
std::optional<QString> proofSheetLogo(const QList<ExportRecipe>& recipes);

// The switched-on recipes, in list order.
QList<ExportRecipe> enabledRecipes(const QList<ExportRecipe>& recipes);

}  // namespace qf
