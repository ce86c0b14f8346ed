#pragma once
// The marks a photographer puts on photos while culling: stars, a pick or
// reject flag and a colour label, each keyed by the photo's path exactly as
// the folder listing produced it. Absence of an entry means "no mark". Marks
// are never written into the photo files; they travel in the project file.
//
// The library model owns one PhotoMarks and decides which photos an action
// targets; the operations here only change the dictionaries.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

#include "model/library/LibraryItem.h"
#include "model/library/LibraryValues.h"

namespace qf {

struct PhotoMarks {
    QHash<QString, int> ratings;          // 1…5 stars; 0 stars has no entry
    QHash<QString, PhotoFlag> flags;
    QHash<QString, ColorLabel> labels;

    friend bool operator==(const PhotoMarks&, const PhotoMarks&) = default;

    int stars(const QString& path) const { return ratings.value(path, 0); }
    std::optional<PhotoFlag> flag(const QString& path) const;
    std::optional<ColorLabel> colorLabel(const QString& path) const;

    // Stars for every target; 0 removes the entry.
    void setRating(const QSet<QString>& targets, int stars);

    // Stores the flag under every target, or removes it with nullopt.
    void setFlag(const QSet<QString>& targets, std::optional<PhotoFlag> flag);

    // Removes the label from every target when each one already carries exactly
    // this label (or there are no targets); otherwise gives it to all of them.
    void toggleLabel(const QSet<QString>& targets, ColorLabel label);

    void clearLabel(const QSet<QString>& targets);

    // Forgets every mark of these photos (they went to the Trash).
    void forget(const QSet<QString>& paths);
};

// The photos a mark command from the keyboard or the mark menu acts on: the
// whole selection (also its part the filters hide), else the current photo,
// else none.
QSet<QString> markTargets(const QSet<QString>& selection, const std::optional<QString>& current);

// The photos a command started from what the user sees acts on (paste, the
// grid's context menu): the selected photos that are visible, in visible
// order; when none of the visible photos is selected, the photo open in the
// editor. Selected photos the filters hide are left alone, so a count shown
// for the command is the count it acts on.
QList<QString> visibleTargets(const QSet<QString>& selection, const std::optional<QString>& current,
                              const QList<LibraryItem>& visible);

// Whether marking should step to the next photo: only when asked to (a key,
// not the menu), when the user wants it, and when exactly one photo was marked.
constexpr bool shouldAdvanceAfterMark(bool advance, bool autoAdvance, qsizetype targetCount) {
    return advance && autoAdvance && targetCount == 1;
}

}  // namespace qf
