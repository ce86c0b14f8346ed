#pragma once
// The --cull and --faces command-line modes: culling verdicts and face-search
// distances of photo files named on the command line, one photo per line.
// Photos are measured four at a time (each measure decodes a full photo).
#include <QStringList>

#include <string>

#include "engine/analysis/Culling.h"

namespace qf::headless {

// Arguments: the photos. Prints one line per measured photo, sorted by file
// name, then "<n> photos in <s>s"; returns 0.
int runCull(const QStringList& arguments);

// Arguments: the reference photo, the face number (0 from the left in
// detection order; not a number counts as 0), the photos to search. Prints one
// line per searched photo, nearest first; a face number that names no face
// prints the reference's faces and returns 1. Fewer than two arguments print
// a usage line and return 2.
int runFaces(const QStringList& arguments);

// One --cull line (without its line feed).
std::string cullLine(const CullMeasure& measure, const CullInfo& verdict);

}  // namespace qf::headless
