/*
 * Loads a map of label meanings from one JSON settings entry at construction and answers lookups
 * from memory. Each edit rewrites that entry in full, then signals listeners if the map differs.
 */
#include "model/library/LabelNames.h"

#include "core/Json.h"
#include "core/Settings.h"
#include "core/TextTrim.h"

namespace qf {

LabelNames& LabelNames::shared() {
    static LabelNames* instance = new LabelNames(Settings::shared());
    return *instance;
}

LabelNames::LabelNames(Settings& settings, QObject* parent) : QObject(parent), settings_(settings) {
    const std::optional<QByteArray> stored = settings_.data(QLatin1String(settingsKey));
    if (!stored) return;
    const std::optional<json::Json> doc = json::parse(stored->toStdString());
    if (!doc || !doc->is_object()) return;
    // Filled apart from names_, so a bad value met halfway leaves names_ empty rather than half
    // loaded.
    QMap<QString, QString> names;
    for (const auto& [key, value] : doc->items()) {
        if (!value.is_string()) return;  // one non-text value: nothing is trusted
        names.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
    }
    names_ = std::move(names);
}

std::optional<QString> LabelNames::name(ColorLabel label) const {
    const auto it = names_.constFind(rawText(label));
    if (it == names_.constEnd()) return std::nullopt;
    // Stored text was loaded untrimmed, so it is trimmed here too, although set() trims what it
    // stores.
    QString trimmed = trimSpacesAndTabs(*it);
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

void LabelNames::set(const QString& text, ColorLabel label) {
    const QString trimmed = trimSpacesAndTabs(text);
    const QMap<QString, QString> before = names_;
    if (trimmed.isEmpty())
        names_.remove(rawText(label));
    else
        names_.insert(rawText(label), trimmed);

    json::Json object = json::Json::object();
    for (auto it = names_.cbegin(); it != names_.cend(); ++it) object[it.key().toStdString()] = it.value().toStdString();
    settings_.setData(QLatin1String(settingsKey), QByteArray::fromStdString(json::dumpCompact(object)));
    // Compared with the map from before the edit: storing "print" over "print" writes the entry
    // again but signals nothing.
    if (names_ != before) emit namesChanged();
}

}  // namespace qf
