#pragma once
// Eye replacement from another frame of the same burst: which faces have
// closed eyes, which faces receive donor eyes and from which file, the
// automatic search of the donor among the photo's neighbours in its folder,
// and the placement of the donor's eyes (aligned on the eye corners,
// colour-matched on the skin below the eye, blended through a soft ellipse).
//
// Faces, landmarks and the points of `Portrait::only` and `EyeSwap::face`
// are normalised with the origin at the bottom left; a marking point
// designates a face when it lies in the face's box grown by a quarter of its
// size on every side.
#include <QString>

#include <array>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "imaging/Image.h"
#include "recipe/Adjustments.h"
#include "platform/vision/FaceShape.h"

namespace qf {
class ImageSource;
}

namespace qf::EyeDonor {

// A face is closed when its less open eye measures below this.
inline constexpr double closedThreshold = 0.19;

// The eye's height over its width as seen in the picture (aspect = width /
// height of the image); 0 when it cannot be measured.
double openness(const std::vector<vision::NormPoint>& eye, double aspect);

// The faces with closed eyes, in input order.
std::vector<vision::FaceShape> closed(const std::vector<vision::FaceShape>& faces, double aspect);

struct Target {
    vision::FaceShape face;
    std::optional<EyeSwap> swap;
    QString from;  // the donor path
};

// The faces that receive donor eyes, in face order: closed faces take the
// photo-wide donor, any face takes its own swap's donor, skipped faces and
// faces outside `only` take nothing.
std::vector<Target> targets(const Portrait& p, const std::vector<vision::FaceShape>& faces, double aspect);

// The nearest frame (up to 8 files either side, in name order) of the same
// framing whose faces near the closed faces have their eyes open; nothing
// when no face is closed or no frame qualifies. Reads files and detects
// faces: call it off the main thread.
std::optional<std::filesystem::path> findDonor(const std::filesystem::path& photo,
                                               const std::vector<vision::FaceShape>& faces, double aspect);

// The mean linear red, green and blue of the image over the rectangle;
// nothing when it cannot be read or is not finite.
std::optional<std::array<double, 3>> average(const imaging::Image& image, const imaging::Rect& rect);

// Whether the path may be opened as a donor: an existing regular file (never
// a folder, pipe or device).
bool openable(const std::filesystem::path& path);

// `into` with the donor eyes of every target placed, and the mask of where
// (at most the blend fraction inside a placed eye); nothing when no eye was
// placed. `faces` are the faces detected on the owner's neutral preview.
std::optional<std::pair<imaging::Image, imaging::Image>> place(const Portrait& p, const imaging::Image& into,
                                                               const std::vector<vision::FaceShape>& faces,
                                                               const Adjustments& adj, ImageSource& owner);

}  // namespace qf::EyeDonor
