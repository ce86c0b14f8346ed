#pragma once
// The Gaussian convolution kernels behind gaussianBlur, usable on any
// materialised region (benchmarks compare them with the graph's overhead).
#include <vector>

#include "imaging/graph/Node.h"

namespace qf::imaging::detail {

// The reach of a Gaussian of this sigma: ceil(3·sigma).
int gaussianMargin(double sigma);

// True when gaussianBlurRegion convolves directly with the sampled kernel
// (small sigmas); filters that blur one plane of their own follow suit.
bool gaussianIsDirect(double sigma);

// The sampled kernel, normalised: w[0] at the centre, w[k] at ±k, k ≤ m.
std::vector<float> gaussianWeights(double sigma, int m);

// out[j] = w[0]·rows[m][j] + Σₖ w[k]·(rows[m − k][j] + rows[m + k][j]) for
// j < n: one vertical pass over rows of floats, or a horizontal one over a
// single plane when rows[i] points at plane + i.
void gaussianTaps(const float* const* rows, int m, const float* w, float* out, int n);

// The input pixels gaussianBlurRegion reads to blur `area`.
IRect gaussianInputRegion(const IRect& area, double sigma);

// Blurs `in` into out over `area`; `in` must cover gaussianInputRegion.
// The method follows sigma: direct convolution below 3; the recursive
// filter below 10; beyond, the recursive filter on a copy reduced by
// f = floor(sigma / 5) through a tent filter two low-res pixels wide
// (centred, so no shift; doubly zero at every frequency that would alias
// near zero) and brought back with Catmull-Rom interpolation, the low-res sigma
// chosen so the variances add up to sigma². The reduced grid is anchored to
// multiples of f, so every window of an image gets the same values.
void gaussianBlurRegion(const ConstView& in, const MutView& out, const IRect& area, double sigma);

// The reduced method in two steps, so a graph can keep only the small
// blurred copy and bring it back to full size where it is read:
// gaussianReduction is f (1 when sigma blurs at full size);
// gaussianReducedGrid the low-res pixels that bring back `area`;
// gaussianReducedInput the input pixels gaussianBlurLow reads to make
// `grid` (a row at a time, in order within each task, so they may be
// computed as they are read); gaussianUpsampleSpan writes n pixels of row y from x0 (the grid
// view must cover gaussianReducedGrid of them). Together they give exactly
// gaussianBlurReduced's values.
int gaussianReduction(double sigma);
IRect gaussianReducedGrid(const IRect& area, double sigma);
IRect gaussianReducedInput(const IRect& grid, double sigma);
void gaussianBlurLow(const RowSource& in, const MutView& out, const IRect& grid, double sigma);
void gaussianUpsampleSpan(const ConstView& grid, double sigma, int x0, int y, int n, float* out);

// The methods, for tests: direct separable convolution with the sampled,
// normalised kernel; fourth-order recursive (Deriche) filter; the reduced
// one by a factor f ≥ 2.
void gaussianBlurDirect(const ConstView& in, const MutView& out, const IRect& area, double sigma);
void gaussianBlurRecursive(const ConstView& in, const MutView& out, const IRect& area, double sigma);
// The recursive filter reading its input a row at a time (each row once, in
// order within each task of its own), so the input may be computed as it is
// read; the same values as gaussianBlurRecursive.
void gaussianBlurRecursiveRows(const RowSource& in, const MutView& out, const IRect& area, double sigma);
void gaussianBlurReduced(const ConstView& in, const MutView& out, const IRect& area, double sigma, int f);

// For tests: whether the recursive filter takes its 16-float paths on a
// processor that has them (the default), or the 8-float ones every x86-64
// processor of the AVX2 kind runs; both give the same floats.
void gaussianUseWideVectors(bool use);

}  // namespace qf::imaging::detail
