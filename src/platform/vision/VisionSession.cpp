#include "platform/vision/VisionSession.h"

#include <future>
#include <mutex>
#include <system_error>

#include "platform/vision/FaceLandmarks.h"
#include "platform/vision/FaceQuality.h"
#include "platform/vision/ForegroundInstances.h"
#include "platform/vision/VisionImage.h"

namespace qf::vision {

namespace {

// A request that fails (an OpenCV error, memory) gives its empty result, which
// callers read as "nothing found"; it is not retried.
template <typename F>
void guarded(F&& compute) {
    try {
        compute();
    } catch (...) {
    }
}

}  // namespace

// Each result has its own once-flag: a result is written only inside its
// call_once and read only after it, so no further lock is needed.
struct VisionSession::State {
    imaging::Bitmap rgba;
    GreyPixels grey;
    FaceDetectOptions faceOptions;
    FaceSearch faceSearch;

    // Made only when a request reads it (the landmarks and their quality):
    // the people mask never does.
    std::once_flag greyOnce;
    const GreyPixels& greyPixels() {
        std::call_once(greyOnce, [this] { grey = greyOf(Rgba8View(rgba)); });
        return grey;
    }

    std::once_flag rectsOnce, landmarksOnce, qualityOnce, humansOnce, peopleOnce, foregroundOnce;
    std::vector<FaceRect> rects;
    std::vector<FaceShape> landmarks;
    std::vector<std::optional<double>> quality;
    std::vector<HumanRect> humans;
    PersonSegmentation people;
    InstanceMasks foreground;
    const std::vector<BodyPose> poses;  // none: no pose model here
};

VisionSession::VisionSession(const imaging::Bitmap& bitmap, FaceDetectOptions faceOptions, FaceSearch faceSearch)
    : VisionSession(toRgba8(bitmap), faceOptions, std::move(faceSearch)) {}

VisionSession::VisionSession(imaging::Bitmap&& bitmap, FaceDetectOptions faceOptions, FaceSearch faceSearch)
    : state_(std::make_unique<State>()) {
    state_->rgba = toRgba8(std::move(bitmap));
    state_->faceOptions = faceOptions;
    state_->faceSearch = std::move(faceSearch);
}

VisionSession::~VisionSession() = default;

int VisionSession::width() const { return state_->rgba.width; }
int VisionSession::height() const { return state_->rgba.height; }

const std::vector<FaceRect>& VisionSession::faceRectangles() {
    State& s = *state_;
    std::call_once(s.rectsOnce, [&] {
        guarded([&] { s.rects = s.faceSearch ? s.faceSearch() : detectFaceRectangles(s.rgba, s.faceOptions); });
    });
    return s.rects;
}

const std::vector<FaceShape>& VisionSession::faceLandmarks() {
    State& s = *state_;
    const auto& rects = faceRectangles();
    std::call_once(s.landmarksOnce, [&] {
        std::vector<FaceRect> faces;
        for (const FaceRect& f : rects)
            if (f.confidence > faceDecisionConfidence) faces.push_back(f);
        guarded([&] { s.landmarks = vision::faceLandmarks(s.greyPixels(), faces); });
    });
    return s.landmarks;
}

const std::vector<std::optional<double>>& VisionSession::faceCaptureQualities() {
    State& s = *state_;
    const auto& faces = faceLandmarks();
    std::call_once(s.qualityOnce, [&] {
        s.quality.assign(faces.size(), std::nullopt);
        for (std::size_t i = 0; i < faces.size(); ++i) guarded([&] { s.quality[i] = faceCaptureQuality(s.greyPixels(), faces[i]); });
    });
    return s.quality;
}

const std::vector<HumanRect>& VisionSession::humanRectangles() {
    State& s = *state_;
    std::call_once(s.humansOnce, [&] {
        // The bodies are looked for while the faces are (only the bodies a
        // face implies wait for the faces): the same rectangles, in about
        // the time of the slower search alone.
        std::future<std::vector<HumanRect>> bodies;
        try {
            bodies = std::async(std::launch::async, [&s] { return detectBodies(s.rgba); });
        } catch (const std::system_error&) {
        }
        const auto& rects = faceRectangles();
        guarded([&] { s.humans = withFaceBodies(bodies.valid() ? bodies.get() : detectBodies(s.rgba), rects); });
    });
    return s.humans;
}

const PersonSegmentation& VisionSession::personSegmentation() {
    State& s = *state_;
    std::call_once(s.peopleOnce, [&] {
        // What the matte needs of the picture alone is worked out while the
        // bodies and the faces are looked for; only the people's priors wait
        // for them.
        std::future<PersonMatteDraft> drafting;
        try {
            drafting = std::async(std::launch::async, [&s] { return draftPersonMatte(s.rgba); });
        } catch (const std::system_error&) {
        }
        // The bodies first: their search runs beside the faces' (see above).
        const auto& humans = humanRectangles();
        const auto& rects = faceRectangles();
        guarded([&] {
            const PersonMatteDraft draft = drafting.valid() ? drafting.get() : draftPersonMatte(s.rgba);
            s.people = segmentPeople(s.rgba, rects, humans, draft);
        });
    });
    return s.people;
}

const InstanceMasks& VisionSession::foregroundInstances() {
    State& s = *state_;
    std::call_once(s.foregroundOnce, [&] {
        // The salient regions need only the picture: they are worked out
        // while the bodies, the faces and the people are looked for, and the
        // instances wait for the slower of the two rather than their sum.
        std::future<SaliencyMap> salient;
        try {
            salient = std::async(std::launch::async, [&s] { return foregroundSaliency(s.rgba); });
        } catch (const std::system_error&) {
        }
        const auto& people = personSegmentation();
        guarded([&] {
            s.foreground =
                detectForegroundInstances(s.rgba, people, salient.valid() ? salient.get() : foregroundSaliency(s.rgba));
        });
    });
    return s.foreground;
}

const std::vector<BodyPose>& VisionSession::bodyPoses() { return state_->poses; }

}  // namespace qf::vision
