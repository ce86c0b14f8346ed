#pragma once
// Every named filter of the image graph, one function each, in
// qf::imaging::filters. Each returns no image when it cannot produce one
// (bad parameters, missing input), so a step keeps its input with
// `filters::x(img, …).orElse(img)`.
#include "imaging/filters/Blur.h"
#include "imaging/filters/ColorCube.h"
#include "imaging/filters/ColorFilters.h"
#include "imaging/filters/Compositing.h"
#include "imaging/filters/Generators.h"
#include "imaging/filters/Morphology.h"
#include "imaging/filters/Reductions.h"
#include "imaging/filters/Resampling.h"
#include "imaging/filters/Sharpen.h"
#include "imaging/filters/Tone.h"
