#pragma once
// The on-device segmenter: a promptable segmentation model (an image encoder
// run once per picture, then a prompt encoder and a mask decoder per box or
// point) that outlines one object. The backdrop's subject finder asks it for
// trimmed people outlines.
//
// No segmentation model is installed yet: isInstalled() answers false,
// shared().session() gives no session, and every caller takes its fallback
// (people enter the subject with their whole instance masks). The model
// download and the ONNX runtime fill this in later without changing callers.
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

#include "imaging/Bitmap.h"
#include "imaging/Image.h"
#include "platform/vision/VisionGeometry.h"

namespace qf {

class Segmenter {
public:
    // A prompt: a box or a single point, normalised with the origin at the
    // bottom left (the vision convention).
    using Prompt = std::variant<vision::NormRect, vision::NormPoint>;

    // One encoded picture; outlines are asked against it.
    class Session {
    public:
        virtual ~Session() = default;
        // The object under the prompt as a grey mask (white = object) of the
        // picture's size at the origin, or a null image when the model fails.
        virtual imaging::Image outline(const Prompt& prompt) = 0;
    };

    // True when the segmentation models are present in the models folder.
    // Never fails; loads nothing.
    static bool isInstalled();

    // The one process-wide segmenter.
    static Segmenter& shared();

    // Encodes the picture (any pixel format) and returns a session, or null
    // when the models are missing or cannot run.
    std::unique_ptr<Session> session(const imaging::Bitmap& bitmap);

private:
    Segmenter() = default;
    std::mutex lock_;  // serialises every model call
};

}  // namespace qf
