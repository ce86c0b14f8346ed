/*
 * Edits a photo's snapshot list by value: the functions take a copy, change it and hand it back,
 * so the caller's list stays as it was until the result is stored.
 */
#include "model/editor/SnapshotList.h"

#include "core/Localization.h"
#include "core/TextTrim.h"

namespace qf::SnapshotList {

QList<EditSnapshot> added(QList<EditSnapshot> list, const QString& name, const Adjustments& recipe) {
    QString trimmed = trimSpacesAndTabs(name);
    // The number comes from the list's size, not from the names in it: with two entries left the
    // next is "Bản 3", even if that name is already there.
    if (trimmed.isEmpty()) trimmed = fill(qfTr("Bản %lld"), {QString::number(list.size() + 1)});
    list.append(EditSnapshot::make(trimmed, recipe));
    return list;
}

QList<EditSnapshot> duplicated(QList<EditSnapshot> list, const EditSnapshot& snapshot) {
    EditSnapshot copy = EditSnapshot::make(snapshot.name + u' ' + qfTr("(bản sao)"), snapshot.adjustments);
    qsizetype at = list.size();
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].id == snapshot.id) {
            at = i + 1;
            break;
        }
    list.insert(at, std::move(copy));
    return list;
}

QList<EditSnapshot> renamed(QList<EditSnapshot> list, const QUuid& id, const QString& name, bool* changed) {
    const bool applies = !trimSpacesAndTabs(name).isEmpty();
    // This reports only that the name is not blank; it is true even when no entry has the id.
    if (changed) *changed = applies;
    if (!applies) return list;
    for (EditSnapshot& s : list)
        if (s.id == id) s.name = name;
    return list;
}

QList<EditSnapshot> overwritten(QList<EditSnapshot> list, const QUuid& id, const Adjustments& recipe) {
    // Read once before the loop, so entries sharing the id get the same date.
    const double now = EditSnapshot::now();
    for (EditSnapshot& s : list)
        if (s.id == id) {
            s.adjustments = recipe;
            s.date = now;
        }
    return list;
}

QList<EditSnapshot> removed(QList<EditSnapshot> list, const QUuid& id) {
    list.removeIf([&](const EditSnapshot& s) { return s.id == id; });
    return list;
}

}  // namespace qf::SnapshotList
