#pragma once
// The difference between two recipes as short rows a person can read (a
// label, the old value, the new value), for the suggestion card and the
// headless auto and advise modes. Only the settings automatic edits touch
// produce rows. Pure.
#include <QString>

#include <vector>

#include "recipe/Adjustments.h"

namespace qf {

struct SuggestionChange {
    QString label;
    QString from;
    QString to;
    friend bool operator==(const SuggestionChange&, const SuggestionChange&) = default;
};

// The rows in fixed order for the settings that differ.
std::vector<SuggestionChange> changes(const Adjustments& from, const Adjustments& to, bool isRAW);

// A signed number with d decimals and a point ("+12", "-0.35", "0"); a value
// that rounds to zero is written as zero, without a sign ("0", "0.00").
QString signedNumber(double value, int decimals);

}  // namespace qf
