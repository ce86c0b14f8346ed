#pragma once
// Lens-profile correction from lensfun's database: a photo's camera and lens,
// looked up by the names the file records, give the calibrated distortion,
// lateral chromatic aberration (TCA) and vignetting of that lens, which are
// then undone on the developed picture. A camera or lens the database does not
// know, or a lens without any calibration, gives an unsupported profile.
#include "imaging/Bitmap.h"

#include <memory>
#include <string>

namespace qf::imaging {

// What the file says about how it was taken. Zero means unknown.
struct LensShot {
    std::string cameraMaker, cameraModel;
    std::string lensMaker, lensModel;
    double focalLength = 0.0;  // mm, as marked on the lens (not 35 mm equivalent)
    double aperture = 0.0;     // f-number
    double distance = 0.0;     // focus distance, metres
    bool operator==(const LensShot&) const = default;
};

class LensProfile {
public:
    // Unsupported.
    LensProfile() = default;

    // The profile for `shot`; unsupported when the camera, the lens or the
    // focal length of a zoom is unknown, or the lens has no calibration.
    // Safe to call from any thread; the database is read once.
    static LensProfile find(const LensShot& shot);

    bool supported() const { return impl_ != nullptr; }

    // Undoes vignetting, TCA and distortion on a linear-light RGBAf picture
    // in place (alpha is kept). The picture may be any scale of the full
    // frame, upright or not. Returns false, leaving it untouched, when the
    // profile is unsupported or has nothing to correct.
    bool apply(Bitmap& linearRgba) const;

    // The names lensfun matched, for display ("Canon EOS 5D Mark II", …).
    std::string cameraName() const;
    std::string lensName() const;

private:
    struct Impl;
    std::shared_ptr<const Impl> impl_;
};

}  // namespace qf::imaging
