#pragma once
// How much a recipe may ask of the render chain. Recipes come from files
// anyone can write; counts of brush work and layers grow the cost of every
// render, so a recipe past these lines is refused as a whole with a sentence
// saying which line it crosses, never rendered in part.
//
// The lines sit far beyond anything edited by hand (a heavy retouch has tens
// of heal spots, a handful of layers and strokes of a few hundred points):
//   heal spots               500
//   mask layers              100
//   strokes in one list     1000  (a layer's, a portrait brush's, a clothes recolour's)
//   points in one stroke   20000
//   points in all strokes 200000
//   points in one tone curve   16  (what the curve editor holds; imports are reduced to it)
// and a recipe file read from disk holds at most 8 MB of JSON.
#include <QString>

#include <cstdint>
#include <optional>

#include "recipe/Adjustments.h"

namespace qf::RecipeLimits {

constexpr qsizetype maxHeals = 500;
constexpr qsizetype maxLayers = 100;
constexpr qsizetype maxStrokesPerList = 1000;
constexpr qsizetype maxPointsPerStroke = 20000;
constexpr qsizetype maxPointsInAll = 200000;
constexpr qsizetype maxCurvePoints = 16;
constexpr std::uintmax_t maxRecipeFileBytes = 8u << 20;

// The first line the recipe crosses, as a Vietnamese sentence; nullopt when
// it stays within every one.
std::optional<QString> excess(const Adjustments& recipe);

}  // namespace qf::RecipeLimits
