#include "model/library/PhotoMarks.h"

namespace qf {

std::optional<PhotoFlag> PhotoMarks::flag(const QString& path) const {
    const auto it = flags.constFind(path);
    if (it == flags.constEnd()) return std::nullopt;
    return *it;
}

std::optional<ColorLabel> PhotoMarks::colorLabel(const QString& path) const {
    const auto it = labels.constFind(path);
    if (it == labels.constEnd()) return std::nullopt;
    return *it;
}

void PhotoMarks::setRating(const QSet<QString>& targets, int stars) {
    for (const QString& path : targets) {
        if (stars <= 0)
            ratings.remove(path);
        else
            ratings.insert(path, stars);
    }
}

void PhotoMarks::setFlag(const QSet<QString>& targets, std::optional<PhotoFlag> flag) {
    for (const QString& path : targets) {
        if (flag)
            flags.insert(path, *flag);
        else
            flags.remove(path);
    }
}

void PhotoMarks::toggleLabel(const QSet<QString>& targets, ColorLabel label) {
    bool everyHasIt = true;
    for (const QString& path : targets) {
        if (colorLabel(path) != label) {
            everyHasIt = false;
            break;
        }
    }
    for (const QString& path : targets) {
        if (everyHasIt)
            labels.remove(path);
        else
            labels.insert(path, label);
    }
}

void PhotoMarks::clearLabel(const QSet<QString>& targets) {
    for (const QString& path : targets) labels.remove(path);
}

void PhotoMarks::forget(const QSet<QString>& paths) {
    for (const QString& path : paths) {
        ratings.remove(path);
        flags.remove(path);
        labels.remove(path);
    }
}

QSet<QString> markTargets(const QSet<QString>& selection, const std::optional<QString>& current) {
    if (!selection.isEmpty()) return selection;
    if (current) return {*current};
    return {};
}

QList<QString> visibleTargets(const QSet<QString>& selection, const std::optional<QString>& current,
                              const QList<LibraryItem>& visible) {
    QList<QString> out;
    if (!selection.isEmpty())
        for (const LibraryItem& item : visible)
            if (selection.contains(item.path)) out.append(item.path);
    if (out.isEmpty() && current) out.append(*current);
    return out;
}

}  // namespace qf
