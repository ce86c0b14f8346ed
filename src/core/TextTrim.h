#pragma once
// Trimming of text people type or cameras record (names, meanings, metadata
// fields), where a line break is content and only the blanks around a line go.
#include <QString>

namespace qf {

// Trims tabs and every Unicode space separator (the no-break space too) from
// both ends; line breaks are kept.
QString trimSpacesAndTabs(const QString& text);

}  // namespace qf
