#pragma once
// The learned face detector: MediaPipe's BlazeFace, its full-range ("back
// camera") model, as "face-detect.onnx", cut before its reshaping heads; the
// decoding is done here. In: RGB scaled to [-1, 1], any size that is a
// multiple of 32 (the network is fully convolutional; its padding was fixed
// for such sizes). Out, per cell of two grids: at stride 16, 2 anchors; at
// stride 32, 6 anchors; each anchor a score logit and 16 regressors (the
// box's centre offset from the cell's centre and its size, in input pixels,
// then six key points).
//
// Two passes cover faces from 1.5 % of the picture's long edge up: a coarse
// one on a copy 384 px long finds every face from about 20 px of that copy,
// and a fine one on a copy at 0.8 × of at most 1200 px adds the smaller faces
// its stride-16 grid finds. The fine pass stops at that grid and keeps no
// large box: on foliage and patterned cloth, the stride-32 grid of a large
// copy reports most of the network's false faces, and the fine pass is most
// of the cost (about 150 ms of one core on a 1200 px photo).
//
// Scores: the network's sigmoid s, mapped to the HOG detector's meaning by
// 1 / (1 + e^(-1.5 (logit s - logit 0.6))): s = 0.6 is the "> 0.5" line of
// the callers, a clear face (s ≥ 0.9) is above 0.93, and the 0.5 to 0.6 the
// network gives animals' faces and foliage stays below 0.5. Candidates
// below s = 0.5 are not decoded.
//
// Boxes: the network's square spans brows to chin, as the HOG detector's
// window does (shrunk to 0.85 to match its size), so the same forehead and
// cheek adjustments follow (FaceDetector.h) and the landmark predictor reads
// the same window: its points land within 2 px of where they land from the
// HOG window on the astronaut.
#include <opencv2/core.hpp>

#include <optional>
#include <vector>

#include "platform/vision/VisionGeometry.h"

namespace qf::vision {

struct ScoredFaceWindow {
    PixelRect window;  // the square brows-to-chin window
    double score = 0;  // the network's 0..1
};

// The candidates of one output grid (channels first: scores [anchors, rows,
// columns], regressors [anchors × 16, rows, columns]) with a score of at
// least minScore, in input pixels. Non-finite values are skipped.
std::vector<ScoredFaceWindow> decodeBlazeFace(const float* scores, const float* regressors, int columns, int rows,
                                              int anchors, int stride, double minScore);

// Weighted non-maximum suppression: the best-scoring window takes every
// window overlapping it by more than `overlap` (intersection over union) and
// becomes their score-weighted average, keeping its own score. Ties are
// broken by position, so the result never depends on input order.
std::vector<ScoredFaceWindow> mergeOverlappingWindows(std::vector<ScoredFaceWindow> windows, double overlap);

// The confidence reported for a network score (see above).
double learnedFaceConfidence(double score);

// The faces' windows in pixels of the picture, each with its confidence (not
// the network's score; at least minConfidence) as `score`, from the picture (CV_8UC4 RGBA or CV_8UC1 grey, rows from the top);
// nothing when the model is absent or fails.
// Any order.
std::optional<std::vector<ScoredFaceWindow>> learnedFaceWindows(const cv::Mat& picture, double minConfidence);

// Reads the networks of both passes now (each on a thread of its own),
// ahead of a search that will follow: read on first use, they are read
// after the picture's copies are made, and the search waits for them.
void loadFaceSearch();

}  // namespace qf::vision
