#include "ui/presets/ShotText.h"

#include <QFileInfo>
#include <QStringList>

#include "core/Localization.h"

namespace qf::ui {

QString shotDescription(const std::optional<PresetReference>& shot) {
    if (!shot) return {};
    QStringList parts;
    if (const QString settings = shot->settingsText(); !settings.isEmpty()) parts << settings;
    parts << (shot->sky <= kIndoorSky ? qfTr("trong nhà") : qfTr("ngoài trời"));
    return parts.join(QStringLiteral(" · "));
}

QString kindSymbol(ShotDifference kind) {
    switch (kind) {
    case ShotDifference::scene: return QStringLiteral("sun.max");
    case ShotDifference::flash: return QStringLiteral("bolt");
    case ShotDifference::shutter: return QStringLiteral("timer");
    case ShotDifference::aperture: return QStringLiteral("camera.aperture");
    case ShotDifference::iso: return QStringLiteral("dial.medium");
    case ShotDifference::brightness: return QStringLiteral("light.max");
    case ShotDifference::lightColor: return QStringLiteral("thermometer.sun");
    case ShotDifference::contrast: return QStringLiteral("circle.lefthalf.filled");
    case ShotDifference::colorfulness: return QStringLiteral("paintpalette");
    }
    return {};
}

QString fileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace qf::ui
