#pragma once
// The changes the snapshot panel makes to one photo's list of snapshots. Each
// takes the list as stored and returns the list to store; snapshots are
// identified by id only.
#include <QList>
#include <QString>

#include "recipe/EditSnapshot.h"

namespace qf::SnapshotList {

// Appends a snapshot of `recipe`; a name blank after trimming spaces and tabs
// becomes "Bản n" with n the list's size plus one.
QList<EditSnapshot> added(QList<EditSnapshot> list, const QString& name, const Adjustments& recipe);

// A copy named "<name> (bản sao)" with a fresh id and date, right after the
// entry with that id (at the end when there is none).
QList<EditSnapshot> duplicated(QList<EditSnapshot> list, const EditSnapshot& snapshot);

// Every entry with that id gets `name` exactly as given; nothing changes
// when `name` is blank. `changed` tells whether the rename applies.
QList<EditSnapshot> renamed(QList<EditSnapshot> list, const QUuid& id, const QString& name, bool* changed = nullptr);

// Every entry with that id gets `recipe` and the current date; name and place stay.
QList<EditSnapshot> overwritten(QList<EditSnapshot> list, const QUuid& id, const Adjustments& recipe);

// Every entry with that id removed.
QList<EditSnapshot> removed(QList<EditSnapshot> list, const QUuid& id);

}  // namespace qf::SnapshotList
