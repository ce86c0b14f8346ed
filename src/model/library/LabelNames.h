#pragma once
// What each colour label means to the user ("red: to print"), kept for the
// whole application under the settings key "library.labelNames" and shown in
// every tab's titles at once.
//
// The stored value is a JSON object from label raw value to meaning. A stored
// value that is not an object of strings reads as no meanings and stays as it
// is until the next set() writes the whole map. Keys that are not labels are
// kept and written back, never shown. Main thread only.
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

#include "model/library/LibraryValues.h"

namespace qf {

class Settings;

class LabelNames : public QObject {
    Q_OBJECT
public:
    static constexpr const char* settingsKey = "library.labelNames";

    // The shared instance over the application's settings, made on first use.
    static LabelNames& shared();

    // An instance over another store (tests).
    explicit LabelNames(Settings& settings, QObject* parent = nullptr);

    // Meanings keyed by label raw value; only non-empty meanings have an entry.
    const QMap<QString, QString>& names() const { return names_; }

    // The label's meaning with spaces and tabs trimmed; nullopt when unset or blank.
    std::optional<QString> name(ColorLabel label) const;

    // Stores the meaning trimmed of spaces and tabs (line breaks stay), or
    // removes it when nothing is left, then writes the whole map.
    void set(const QString& text, ColorLabel label);

signals:
    void namesChanged();

private:
    Settings& settings_;
    QMap<QString, QString> names_;
};

}  // namespace qf
