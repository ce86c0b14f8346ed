#pragma once
// Trimming of names and meanings the user types.
#include <QString>

namespace qf {

// Trims tabs and every Unicode space separator (the no-break space too) from
// both ends; line breaks are kept.
QString trimSpacesAndTabs(const QString& text);

}  // namespace qf
