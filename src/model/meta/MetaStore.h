#pragma once
// The application's metadata templates and its most recent keywords, kept in
// the settings store ("meta.presets": the compact JSON array of templates;
// "meta.recentKeywords": a list of texts, newest first). The in-memory lists
// are the truth once loaded; every change writes its list at once. Main
// thread only, like the other observable models.
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUuid>

#include <optional>

#include "model/meta/MetaPreset.h"

namespace qf {

class Settings;

class MetaStore : public QObject {
    Q_OBJECT
public:
    static constexpr const char* presetsKey = "meta.presets";
    static constexpr const char* recentKeywordsKey = "meta.recentKeywords";
    // Where template data that could not be read is kept before it is overwritten.
    static constexpr const char* unreadablePresetsKey = "meta.presetsUnreadable";
    static constexpr int maxRecentKeywords = 30;

    // The shared store over the application's settings, made on first use.
    static MetaStore& shared();

    // Loads both lists. Template data that is missing, not a JSON array, or
    // holds one template that cannot be read gives no templates.
    explicit MetaStore(Settings& settings, QObject* parent = nullptr);

    const QList<MetaPreset>& presets() const { return presets_; }  // oldest first
    const QStringList& recentKeywords() const { return recentKeywords_; }

    // Saves under the name trimmed of spaces and tabs; a blank name does
    // nothing. A template whose name equals it ignoring case gets the new
    // values and keeps its id, place and spelling; otherwise one is appended.
    void savePreset(const QString& name, const PhotoMeta& meta);
    // Removes every template with this id, then writes (also when none went).
    void deletePreset(const MetaPreset& preset);
    std::optional<MetaPreset> preset(const std::optional<QUuid>& id) const;

    // Puts the keywords in front of the recent ones, as given: repeats
    // (ignoring case) keep their first spelling, at most 30 stay. An empty
    // list changes and writes nothing.
    void noteKeywords(const QStringList& keywords);

signals:
    void presetsChanged();
    void recentKeywordsChanged();

private:
    void writePresets();

    Settings& settings_;
    QList<MetaPreset> presets_;
    QStringList recentKeywords_;
    std::optional<QByteArray> unreadablePresets_;
};

}  // namespace qf
