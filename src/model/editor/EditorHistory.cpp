/*
 * Moves whole recipes between two stacks that lie on either side of the current one. A commit
 * pushes the recipe before it and empties redo, while undo and redo share one helper that swaps
 * the stacks' roles. Undo, redo and jumps leave the committed recipe as it was, so the caller has
 * to mark the restored one.
 */
#include "model/editor/EditorHistory.h"

#include "core/Localization.h"

namespace qf {

void EditorHistory::reset(const Adjustments& recipe) {
    committed_ = recipe;
    undo_.clear();
    redo_.clear();
}

bool EditorHistory::commit(const Adjustments& current) {
    if (current == committed_) return false;
    undo_.append(committed_);
    if (undo_.size() > maxUndo) undo_.remove(0, undo_.size() - maxUndo);
    redo_.clear();
    committed_ = current;
    return true;
}

std::optional<Adjustments> EditorHistory::move(QList<Adjustments>& from, QList<Adjustments>& to,
                                               const Adjustments& current) {
    if (from.isEmpty()) return std::nullopt;
    Adjustments taken = from.takeLast();
    to.append(current);
    return taken;
}

QList<Adjustments> EditorHistory::all(const Adjustments& current) const {
    QList<Adjustments> list = undo_;
    list.append(current);
    for (auto it = redo_.crbegin(); it != redo_.crend(); ++it) list.append(*it);
    return list;
}

History EditorHistory::history(const Adjustments& current) const {
    const QList<Adjustments> list = all(current);
    History h;
    // Undo recipes come first in the list, so their count is the current row's index.
    h.current = int(undo_.size());
    h.steps.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        QString label = i == 0 ? qfTr("Lúc mở ảnh") : list[i].changes(list[i - 1]);
        h.steps.append({std::move(label), list[i]});
    }
    return h;
}

std::optional<Adjustments> EditorHistory::jump(int index, const Adjustments& current) {
    const QList<Adjustments> list = all(current);
    if (index < 0 || index >= list.size() || index == undo_.size()) return std::nullopt;
    undo_ = list.mid(0, index);
    redo_.clear();
    // Filled from the far end so that takeLast() gives the next row: jumping to B in A, B, C, D
    // leaves redo as D, C.
    for (qsizetype i = list.size() - 1; i > index; --i) redo_.append(list[i]);
    return list[index];
}

}  // namespace qf
