#pragma once
// How much a recipe may ask of the render chain. Recipes come from files
// anyone can write; counts of brush work and layers grow the cost of every
// render, so a recipe past these lines is refused as a whole with a sentence
// saying which line it crosses, never rendered in part.
//
// The lines sit beyond anything edited by hand (a heavy retouch has tens of
// heal spots, a handful of layers and garments and strokes of a few hundred
// points; the brushes reach a radius of a quarter of the long edge), and
// each is drawn so that the heaviest recipe it lets through still renders a
// 24-megapixel photo in about ten seconds on eight cores (bench_recipe_cost
// renders each; the costs below are times of one core):
//   heal spots               500
//   mask layers               25  (a layer may work over the whole frame and
//                                 read around every pixel: a brightness range,
//                                 clarity, a brush following edges; about 2 s
//                                 each)
//   garments recoloured        6  (a garment may cover the whole frame: grown,
//                                 feathered, kept off its prints and off skin,
//                                 brought to a tone, about 7 s each)
//   strokes in one list     1000  (a layer's, a portrait brush's, a clothes recolour's)
//   strokes in all          5000
//   points in one stroke   20000
//   points in all strokes 200000
//   brush radius             0.5  (of the long edge)
//   points in one tone curve   16  (what the curve editor holds; imports are reduced to it)
// and a recipe file read from disk holds at most 8 MB of JSON.
//
// Each line alone is drawn at about the whole time a render may take, so the
// lines together would let through a recipe that crosses none of them and
// still takes minutes (every garment, every layer, every heal and the
// longest strokes at once). The recipe as a whole therefore has one budget
// of time that work of every kind draws on, each by what it costs. The
// budget is measured on the editor's own render, the preview of 2400 pixels
// on the long edge, whatever the photo's size: a person judges an edit by
// how the preview follows it, and a line drawn at the photo's own size
// tightened as sensors grew until skin smoothing with a touch of clarity was
// refused at 24 megapixels. A full-size render (export, the 100 % view)
// takes the time its pixels take, with progress shown and a way to stop it.
// The line sits where no recipe made with the panels comes near: every
// slider of every panel far up at once takes under three quarters of it,
// the automatic portrait about a quarter, six garments or twenty brush
// layers about a quarter; the recipes of hundreds of the largest heals over
// every layer and garment take many times it. The seconds each kind costs
// are seconds of all cores on the 24-megapixel photo of bench_recipe_cost,
// the preview doing a share of them (kPreviewShare in RecipeLimits.cpp):
//   the settings                   each kind once when any of its settings
//                                  moves (old-print marks, portrait skin,
//                                  noise reduction, lens, clarity, the tone
//                                  sliders together, ...: settingKinds())
//   a layer over the whole frame   brightness range 2.0 s, sky 2.2 s, a
//                                  brush, radial or linear 1.6 s (the local
//                                  edit, clarity above all, is most of it)
//   a garment                      7.0 s, brought to a tone 9.0 s; each
//                                  one after the first reads again the work
//                                  of the layers and heals (1.5 times theirs)
//   the heals                      their count, area and surroundings added
//                                  up, each the work it asks: at the count
//                                  line (500 clones) 18 s, at the heal-area
//                                  line 3.2 s, at the surroundings line 84 s
//   brushes following edges        2.5 ns a grid pixel compared (a fine wire
//                                  beside a wide stroke compares its whole
//                                  feather reach at every dab), spread over
//                                  the cores, the same on every photo
//   the other strokes              the larger of their shares of the dabs and
//                                  the grid pixels lines, each line the whole
//                                  budget
// A recipe past the budget is refused with a sentence saying how far over it
// is and naming what it holds to take away. Memory is not the recipe's to
// bound: the renderer holds a render to its own bound. Hidden layers and
// layers that change nothing are not rendered and cost nothing. The shares
// add up to at most the whole budget (1).
//
// Counts alone do not bound the work: points far apart are joined by many
// dabs, and each dab costs its area. So the strokes are also measured as they
// are drawn on the largest brush grid (1024 × 1024, BrushPath.h):
//   dabs in all                      4 000 000
//   grid pixels covered by all dabs  2 000 000 000  (a whole-frame scribble
//                                    with the largest brush is well under 10⁹)
//   heal area                         8 frames (each heal costs a patch over
//                                    the box of its stroke and radius; ten
//                                    wires removed corner to corner come to
//                                    about 5)
//   heal surroundings                48 frames (a heal's patch takes the
//                                    average colour of its surroundings, a
//                                    blur reading about 7.4 radii around its
//                                    box: heals of one radius read it once
//                                    over all their boxes, and clones of one
//                                    radius read the photo's average once
//                                    around all their sources; about 1.75 s
//                                    a frame)
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recipe/Adjustments.h"

namespace qf::RecipeLimits {

constexpr qsizetype maxHeals = 500;
constexpr qsizetype maxLayers = 25;
constexpr qsizetype maxGarments = 6;
constexpr qsizetype maxStrokesPerList = 1000;
constexpr qsizetype maxStrokesInAll = 5000;
constexpr qsizetype maxPointsPerStroke = 20000;
constexpr qsizetype maxPointsInAll = 200000;
constexpr double maxBrushRadius = 0.5;
constexpr std::int64_t maxDabsInAll = 4'000'000;
constexpr double maxBrushWork = 2e9;
constexpr double maxHealArea = 8;
constexpr double maxHealReach = 48;
constexpr qsizetype maxCurvePoints = 16;
constexpr std::uintmax_t maxRecipeFileBytes = 8u << 20;

// The strokes measured as the lines above count them.
struct BrushWork {
    std::int64_t dabs = 0;
    double pixels = 0;    // grid pixels covered, dab by dab
    double healArea = 0;   // in frames
    double healReach = 0;  // frames read for the heals' surroundings
    double edgePixels = 0; // grid pixels the brushes following edges compare
    // Of dabs and pixels, those of the strokes other than the heals' own
    // (which the heals' shares of the budget already count).
    std::int64_t paintedDabs = 0;
    double paintedPixels = 0;
};
BrushWork brushWork(const Adjustments& recipe);

// A kind of work the recipe's settings ask: the settings' paths in the
// recipe's JSON form ("restore/scratches", or "restore" for all of them)
// and the seconds it takes when any of them moves. A setting of no kind
// (one added later and not measured yet) is charged as a dear stage.
struct SettingKind {
    const char* name;
    double seconds;
    std::vector<const char*> paths;
};
const std::vector<SettingKind>& settingKinds();
// The kind a setting's path belongs to: the kind with the longest path that
// is it or holds it; nullptr when none does.
const SettingKind* settingKindOf(const std::string& path);
// The seconds the recipe's settings ask on the 24-megapixel photo.
double settingsSeconds(const Adjustments& recipe);

// The part of the whole recipe's budget the recipe takes (1: all of it), the
// same on every photo.
constexpr double maxRecipeCost = 1;
double recipeCost(const Adjustments& recipe);

// The first line the recipe crosses, as a Vietnamese sentence; nullopt when
// it stays within every one. The same on every photo: every route that
// renders a recipe (the editor, export, batches, presets, --render) asks
// this one question.
std::optional<QString> excess(const Adjustments& recipe);

// Only the lines on what a recipe holds (counts, points, brush sizes), which
// bound what reading it costs; the lines on what rendering it costs (the
// brush work and the whole-recipe budget) are left to the render and the
// editor, which refuse it and say why.
std::optional<QString> countExcess(const Adjustments& recipe);

}  // namespace qf::RecipeLimits
