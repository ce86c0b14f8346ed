/*
 * Keeps the saved metadata templates and the recently used keywords in memory and mirrors both to
 * the settings. The constructor loads them; after that each change updates the memory, writes the
 * settings and then signals. Stored template data that cannot be read is held until the first
 * write and then copied to a key of its own.
 */
#include "model/meta/MetaStore.h"

#include <QSet>

#include "core/Settings.h"
#include "core/TextTrim.h"

namespace qf {

MetaStore& MetaStore::shared() {
    // Allocated once and never deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static MetaStore* instance = new MetaStore(Settings::shared());
    return *instance;
}

MetaStore::MetaStore(Settings& settings, QObject* parent) : QObject(parent), settings_(settings) {
    if (const std::optional<QByteArray> stored = settings_.data(QLatin1String(presetsKey))) {
        const std::optional<json::Json> doc = json::parse(stored->toStdString());
        // One bad entry makes the whole list unreadable; loading just the good ones would drop the
        // rest at the next write.
        bool readable = doc && doc->is_array();
        QList<MetaPreset> presets;
        if (readable) {
            for (const json::Json& entry : *doc) {
                std::optional<MetaPreset> preset = MetaPreset::fromJson(entry);
                if (!preset) {
                    readable = false;
                    break;
                }
                presets.append(std::move(*preset));
            }
        }
        if (readable)
            presets_ = std::move(presets);
        else
            unreadablePresets_ = *stored;  // kept aside at the next write, never lost silently
    }
    recentKeywords_ = settings_.stringList(QLatin1String(recentKeywordsKey));
}

void MetaStore::writePresets() {
    if (unreadablePresets_) {
        // This must come before presetsKey is overwritten below. A copy already set aside is kept,
        // so the earliest one stays.
        if (!settings_.contains(QLatin1String(unreadablePresetsKey)))
            settings_.setData(QLatin1String(unreadablePresetsKey), *unreadablePresets_);
        unreadablePresets_.reset();
    }
    json::Json array = json::Json::array();
    for (const MetaPreset& preset : presets_) array.push_back(preset.toJson());
    settings_.setData(QLatin1String(presetsKey), QByteArray::fromStdString(json::dumpCompact(array)));
}

void MetaStore::savePreset(const QString& name, const PhotoMeta& meta) {
    const QString trimmed = trimSpacesAndTabs(name);
    if (trimmed.isEmpty()) return;
    const QString lower = trimmed.toLower();
    auto existing = std::find_if(presets_.begin(), presets_.end(),
                                 [&](const MetaPreset& p) { return p.name.toLower() == lower; });
    // A name that matches ignoring case updates that template, which keeps its id and its original
    // spelling.
    if (existing != presets_.end())
        existing->meta = meta;
    else
        presets_.append(MetaPreset{QUuid::createUuid(), trimmed, meta});
    writePresets();
    emit presetsChanged();
}

void MetaStore::deletePreset(const MetaPreset& preset) {
    const qsizetype removed = presets_.removeIf([&](const MetaPreset& p) { return p.id == preset.id; });
    // Written even when no id matched; only the signal depends on a removal.
    writePresets();
    if (removed > 0) emit presetsChanged();
}

std::optional<MetaPreset> MetaStore::preset(const std::optional<QUuid>& id) const {
    if (!id) return std::nullopt;
    for (const MetaPreset& p : presets_)
        if (p.id == *id) return p;
    return std::nullopt;
}

void MetaStore::noteKeywords(const QStringList& keywords) {
    if (keywords.isEmpty()) return;
    QStringList merged;
    QSet<QString> seen;
    // New keywords come first, then the old ones, until the limit is reached. Noting "Sea" over
    // recent "Sky, sea" gives "Sea, Sky", in the newer spelling. The cast gives both pointers the
    // same type, as the braced list requires.
    for (const QStringList* list : {&keywords, static_cast<const QStringList*>(&recentKeywords_)}) {
        for (const QString& keyword : *list) {
            if (merged.size() == maxRecentKeywords) break;
            const QString lower = keyword.toLower();
            if (seen.contains(lower)) continue;
            seen.insert(lower);
            merged.append(keyword);
        }
    }
    // Compared before the assignment, so that noting the same words in the same order sends no
    // signal.
    const bool changed = merged != recentKeywords_;
    recentKeywords_ = merged;
    settings_.setStringList(QLatin1String(recentKeywordsKey), recentKeywords_);
    if (changed) emit recentKeywordsChanged();
}

}  // namespace qf
