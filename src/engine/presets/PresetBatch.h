#pragma once
// The comparison rules of a batch preset run, on shot fingerprints: how a
// shot differs from a base shot, whether two shots are alike enough to share
// one look, the largest set of shots matching one of them, the split of a
// batch into groups of alike shots, and a one-line summary of how a refit
// recipe differs from the shared one.
//
// Stateless; the texts follow the interface language. Any thread.
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

#include "engine/presets/PresetReference.h"
#include "recipe/Adjustments.h"
#include "recipe/EnumText.h"

namespace qf {

enum class ShotDifference { scene, flash, shutter, aperture, iso, brightness, lightColor, contrast, colorfulness };

template <>
struct EnumText<ShotDifference> {
    static constexpr std::array<std::string_view, 9> raw{"scene",      "flash",      "shutter",
                                                         "aperture",   "iso",        "brightness",
                                                         "lightColor", "contrast",   "colorfulness"};
};

// "Khác đèn flash" and the like, translated.
QString title(ShotDifference kind);
// The title without its "Khác " (or "Different ") and with a capital first letter.
QString shortTitle(ShotDifference kind);

namespace PresetBatch {

using Difference = std::pair<ShotDifference, QString>;
// Photos by path, in the batch's row order, each path once: the order every
// rule tries its seeds in, so a run always groups the same way.
using Fingerprints = QList<std::pair<QString, PresetReference>>;

struct MainGroup {
    PresetReference base;
    QSet<QString> members;
};
struct Group {
    PresetReference base;
    QStringList members;  // sorted by file name
};

// How `shot` differs from `base`, at most one entry per kind, in kind order.
QList<Difference> differences(const PresetReference& shot, const PresetReference& base);
// True when `shot` shows none of the differences: the same tests without
// building their texts.
bool noDifferences(const PresetReference& shot, const PresetReference& base);
// Symmetric.
bool alike(const PresetReference& a, const PresetReference& b);
// Absent for an empty map.
std::optional<MainGroup> mainGroup(const Fingerprints& shots);
// Largest group first; every shot alike with itself is in exactly one group.
QList<Group> groups(const Fingerprints& shots);
// "phơi sáng +0,35 EV, cứu vùng sáng -18", or "chỉ chỉnh nhỏ".
QString adjustments(const Adjustments& fresh, const Adjustments& old, bool isRAW);

}  // namespace PresetBatch

}  // namespace qf
