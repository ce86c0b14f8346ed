#pragma once
// The learned face print: the embedding of the "faceres" network
// ("face-print.onnx", cut at its 1024-value global pooling, before its age
// and gender heads). In: a 224 × 224 RGB crop with values 0..255, the face
// turned and scaled so that the centres of its eye outlines lie at (0.34,
// 0.40) and (0.66, 0.40) of the crop (without landmarks: the face box grown
// by a third). Out: the embedding, L2-normalised.
#include <optional>
#include <vector>

#include "platform/vision/FaceShape.h"
#include "platform/vision/VisionImage.h"

namespace qf::vision {

// Whether the network is built and loads.
bool learnedFacePrintAvailable();

// The normalised embedding of the face; nothing when the network is absent
// or fails, or the face lies outside the picture.
std::optional<std::vector<float>> learnedFacePrint(const Rgba8View& picture, const FaceShape& face);

}  // namespace qf::vision
