#pragma once
// The --auto command-line mode: measures one photo, prints its white-balance
// and tone measures and the settings the one-click auto adjustment changes,
// and writes the result as a small JPEG. With QF_REPORT in the environment
// (any value, empty included) the photo report is printed first. Numbers are
// printed with a point whatever the interface language.
#include <QStringList>

#include <string>

#include "engine/analysis/PhotoReport.h"

namespace qf::headless {

// Arguments: the photo, the output file, optionally a style name
// ("natural", "film" …; another word applies the natural look). Returns 0,
// 1 when the photo cannot be opened or measured or the write fails, 2 (with
// a usage line) when fewer than two arguments are given.
int runAuto(const QStringList& arguments);

// The report as the mode prints it, one line each, with line feeds.
std::string reportText(const PhotoReport& report, double sharpness, std::size_t faces);

}  // namespace qf::headless
