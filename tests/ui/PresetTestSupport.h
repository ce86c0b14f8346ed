#pragma once
// A small user preset for the preset view tests: a little contrast and
// vibrance, an optional group, and optionally read from a foreign file.
#include <QString>
#include <QUuid>

#include <optional>

#include "engine/presets/UserPreset.h"

namespace uitest {

inline qf::UserPreset preset(const QString& name, std::optional<QString> category = std::nullopt,
                             bool imported = false) {
    qf::UserPreset p;
    p.id = QUuid::createUuid();
    p.name = name;
    p.adjustments.contrast = 20;
    p.adjustments.vibrance = 10;
    p.category = std::move(category);
    if (imported) p.importedFrom = QStringLiteral("/tmp/look.xmp");
    return p;
}

}  // namespace uitest
