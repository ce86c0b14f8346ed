/*
 * Builds the default recipes, stores recipes as JSON, and answers questions about a recipe list.
 * New recipes start from fresh(), which supplies the identity, while fromJson() takes the stored
 * one, so a recipe keeps its id across saving and loading. The options and the watermark convert
 * themselves, and a failure to read either one rejects the whole recipe.
 */
#include "engine/export/ExportRecipe.h"

#include "core/Localization.h"
#include "engine/export/OutputNames.h"
#include "recipe/RecipeJson.h"
#include "recipe/Uuid.h"

namespace qf {

namespace {

ExportRecipe builtIn(bool enabled, double quality, bool limitSize, double longEdge, const char* subfolder,
                     const char* naming, bool useWatermark) {
    ExportRecipe r = ExportRecipe::fresh();
    r.enabled = enabled;
    r.options = ExportOptions{ExportFormat::jpeg, quality, limitSize, longEdge};
    r.subfolder = QString::fromUtf8(subfolder);
    r.naming = QString::fromUtf8(naming);
    r.useWatermark = useWatermark;
    return r;
}

}  // namespace

ExportRecipe ExportRecipe::fresh() {
    ExportRecipe r;
    r.id = QUuid::createUuid();
    return r;
}

QList<ExportRecipe> ExportRecipe::defaults() {
    // Made once, so their identities hold for the whole process. Their names
    // are given in the interface language of the moment: once saved, the
    // recipes are the user's own and keep the names they were saved with.
    static const QList<ExportRecipe> made{
        builtIn(true, 95, false, 2048, "Luu tru", "{ten}", false),
        builtIn(true, 85, true, 2048, "Facebook", "{du-an}_{so}", true),
        builtIn(false, 80, true, 1600, "Zalo", "{du-an}_{so}", false),
    };
    // Paired with the recipes above by position, so both lists must keep the same order and
    // length. The macro only marks the text for translation; the lookup happens in the loop below.
    static const char* const names[] = {QT_TRANSLATE_NOOP("Quillframe", "Lưu trữ (cỡ gốc)"),
                                        QT_TRANSLATE_NOOP("Quillframe", "Facebook / web"),
                                        QT_TRANSLATE_NOOP("Quillframe", "Zalo / tin nhắn")};
    // Names go into a copy, so the shared recipes stay unnamed and a later call can use another
    // language.
    QList<ExportRecipe> list = made;
    for (qsizetype i = 0; i < list.size(); ++i) list[i].name = qfTr(names[i]);
    return list;
}

QString ExportRecipe::fileName(const std::filesystem::path& photo, long long number,
                               const std::optional<QDateTime>& date, const QString& project) const {
    return expandNaming(naming, photo, number, date, project);
}

// The watermark is written even when useWatermark is false, so its settings survive being switched
// off.
json::Json ExportRecipe::toJson() const {
    return json::Json{{"id", uuidText(id)},
                      {"name", name.toStdString()},
                      {"enabled", enabled},
                      {"options", options.toJson()},
                      {"subfolder", subfolder.toStdString()},
                      {"naming", naming.toStdString()},
                      {"useWatermark", useWatermark},
                      {"watermark", watermark.toJson()},
                      {"copyright", copyright.toStdString()}};
}

std::optional<ExportRecipe> ExportRecipe::fromJson(const json::Json& j) {
    if (!j.is_object()) return std::nullopt;
    auto id = recipejson::findUuid(j, "id");
    auto name = recipejson::findText(j, "name");
    auto enabled = json::find<bool>(j, "enabled");
    auto options = recipejson::findNested<ExportOptions>(j, "options");
    auto subfolder = recipejson::findText(j, "subfolder");
    auto naming = recipejson::findText(j, "naming");
    auto useWatermark = json::find<bool>(j, "useWatermark");
    auto watermark = recipejson::findNested<Watermark>(j, "watermark");
    auto copyright = recipejson::findText(j, "copyright");
    // These test whether a value was found, not the value itself: "enabled": false passes, a
    // missing "enabled" does not.
    if (!id || !name || !enabled || !options || !subfolder || !naming || !useWatermark || !watermark || !copyright)
        return std::nullopt;
    // The order must follow the struct's members; subfolder and naming are both text, so a swap
    // would go unnoticed by the compiler.
    return ExportRecipe{*id, *name, *enabled, *options, *subfolder, *naming, *useWatermark, *watermark, *copyright};
}

// The search ends at the first match without opening the image, so a later recipe's logo is not
// tried if that one fails to load.
std::optional<QString> proofSheetLogo(const QList<ExportRecipe>& recipes) {
    for (const ExportRecipe& r : recipes)
        if (r.useWatermark && r.watermark.imagePath) return r.watermark.imagePath;
    return std::nullopt;
}

// Returns copies with their ids kept; changing them leaves the given list as it was.
QList<ExportRecipe> enabledRecipes(const QList<ExportRecipe>& recipes) {
    QList<ExportRecipe> out;
    for (const ExportRecipe& r : recipes)
        if (r.enabled) out.push_back(r);
    return out;
}

}  // namespace qf
