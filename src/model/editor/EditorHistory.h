#pragma once
// The recipe history of the photo open in the editor: the recipe last
// committed (what the edit book holds for the photo), the earlier committed
// recipes that undo restores (oldest first, at most 200) and the recipes undo
// took back, which redo restores (the next one last). A plain value owned by
// the editor on the main thread; the editor decides when to commit.
#include <QList>
#include <QString>

#include <optional>

#include "recipe/Adjustments.h"

namespace qf {

// One row of the history list: what changed from the row before, and the recipe.
struct HistoryStep {
    QString label;
    Adjustments adjustments;
    friend bool operator==(const HistoryStep&, const HistoryStep&) = default;
};

struct History {
    QList<HistoryStep> steps;  // undo stack, then the current recipe, then the redo stack reversed
    int current = 0;           // index of the current recipe in steps
};

class EditorHistory {
public:
    static constexpr qsizetype maxUndo = 200;

    const Adjustments& committed() const { return committed_; }
    const QList<Adjustments>& undoStack() const { return undo_; }
    const QList<Adjustments>& redoStack() const { return redo_; }
    void setUndoStack(QList<Adjustments> stack) { undo_ = std::move(stack); }
    void setRedoStack(QList<Adjustments> stack) { redo_ = std::move(stack); }

    // A photo was opened with this recipe: nothing to undo or redo.
    void reset(const Adjustments& recipe);

    // Makes `current` the committed recipe, the one before it an undo step (the
    // oldest dropped beyond 200) and redo impossible. False, changing nothing,
    // when `current` is the committed recipe already.
    bool commit(const Adjustments& current);

    // Marks a recipe committed without any step (undo, redo and jumps restore).
    void markCommitted(const Adjustments& recipe) { committed_ = recipe; }

    // Takes the newest recipe off the undo (redo) stack and puts `current` on
    // the other stack; nothing when the stack is empty. The caller restores
    // the recipe returned.
    std::optional<Adjustments> undo(const Adjustments& current) { return move(undo_, redo_, current); }
    std::optional<Adjustments> redo(const Adjustments& current) { return move(redo_, undo_, current); }

    // The rows of the history list with `current` between the two stacks; the
    // first row is labelled "Lúc mở ảnh", each other one with what changed
    // from the row before.
    History history(const Adjustments& current) const;

    // Rebuilds both stacks around row `index` of the history with `current`
    // and returns that row's recipe; nothing for an index out of range or the
    // row already current.
    std::optional<Adjustments> jump(int index, const Adjustments& current);

private:
    static std::optional<Adjustments> move(QList<Adjustments>& from, QList<Adjustments>& to,
                                           const Adjustments& current);
    QList<Adjustments> all(const Adjustments& current) const;

    Adjustments committed_;
    QList<Adjustments> undo_;
    QList<Adjustments> redo_;
};

}  // namespace qf
