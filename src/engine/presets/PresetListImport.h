#pragma once
// Foreign preset files into the user's preset list: each file read becomes an
// adaptive preset; a file imported before updates the preset made from it
// (keeping its id, name and category); a name already taken gets a number.
// Any thread; the caller stores the list.
#include <QList>
#include <QString>
#include <QStringList>

#include "engine/presets/UserPreset.h"

namespace qf::PresetImport {

struct ListOutcome {
    bool foundFiles = false;    // false: nothing to import, the list is unchanged
    QList<UserPreset> presets;  // the list with the imported presets
    QString status;             // the sentence for the status line
};

// The files and folders chosen or dropped, in their order, into `presets`.
ListOutcome intoList(QList<UserPreset> presets, const QStringList& paths);

}  // namespace qf::PresetImport
