// The opened photo's detections: people mask, faces and their part masks,
// body poses, garment regions, portrait information and the backdrop's
// subject instances, all made once on the neutral preview and cached.
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <system_error>
#include <vector>

#include "engine/detect/FaceParts.h"
#include "engine/detect/FaceSelection.h"
#include "engine/detect/MaskBitmaps.h"
#include "engine/detect/PersonMask.h"
#include "engine/detect/PortraitBodies.h"
#include "engine/detect/PortraitSelect.h"
#include "engine/detect/RegionPicker.h"
#include "engine/detect/SubjectInstances.h"
#include "engine/portrait/EyeDonor.h"
#include "engine/portrait/Liquify.h"
#include "engine/portrait/PortraitLimits.h"
#include "engine/render/Geometry.h"
#include "engine/render/ImageHelpers.h"
#include "engine/source/ImageSource.h"
#include "imaging/Filters.h"
#include "platform/vision/FaceLandmarks.h"
#include "platform/vision/LearnedFaceDetector.h"
#include "platform/vision/LearnedMatte.h"
#include "platform/vision/LearnedPose.h"

namespace qf {

using imaging::Image;
using imaging::Rect;
using vision::FaceShape;
namespace filters = imaging::filters;

namespace {

bool usable(const Image& image) {
    if (!image) return false;
    const Rect e = image.extent();
    return !e.isEmpty() && !e.isInfinite();
}

Image blackOver(const Rect& extent) {
    return Image::constantColor(imaging::Color::black()).cropped(extent);
}

std::vector<NPoint> pointsOf(const QList<NPoint>& list) {
    return {list.begin(), list.end()};
}

bool retouchOn(const FaceRetouch& r) {
    return r.blemishes != 0 || r.eyes != 0 || r.underEyes != 0 || r.teeth != 0;
}

bool bodySettingOn(const Portrait& p) {
    return p.belly > 0 || p.slim > 0 || p.waist > 0 || p.arms > 0 || p.legs > 0 || p.shoulders != 0;
}

bool donorSetIn(const Portrait& p) {
    return p.openEyesFrom || std::any_of(p.eyeSwaps.begin(), p.eyeSwaps.end(),
                                         [](const EyeSwap& s) { return s.from.has_value(); });
}

// The long edge up to which the mask kept from warping is made over the
// whole base and kept (the preview's and smaller).
constexpr double kKeepWholeEdge = 2400;

// Where a grey bitmap is not black, as fractions of its size (origin at the
// bottom left), grown by one pixel for a bilinear stretch; empty when it is
// black throughout.
Rect litFraction(const imaging::Bitmap& grey) {
    int x0 = grey.width, x1 = -1, r0 = grey.height, r1 = -1;
    for (int r = 0; r < grey.height; ++r) {
        const std::uint8_t* row = grey.row<std::uint8_t>(r);
        int first = -1, last = -1;
        for (int x = 0; x < grey.width; ++x)
            if (row[x]) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        x0 = std::min(x0, first), x1 = std::max(x1, last);
        r0 = std::min(r0, r), r1 = r;
    }
    if (x1 < 0) return {};
    const double w = grey.width, h = grey.height;
    return Rect::fromEdges((x0 - 1) / w, (h - r1 - 2) / h, (x1 + 2) / w, (h - r0 + 1) / h);
}

// A drawn part mask rendered once over its support `S` (in the extent `e`),
// in 8 bits as it was drawn, and laid on black: every later render of this
// size reads those pixels instead of stretching and blurring the drawing
// again. A mask whose render fails stays as it was.
Image settled(const Image& m, const Rect& support, bool coloured, const Rect& e, const imaging::Context& context) {
    const Rect S = support.integral().intersected(e);
    if (S.isEmpty()) return blackOver(e);
    std::optional<imaging::Bitmap> pixels =
        context.render(m, S, coloured ? imaging::PixelFormat::RGBA8 : imaging::PixelFormat::Gray8,
                       imaging::Encoding::raw);
    if (!pixels) return m;
    const Image drawn = Image::fromBitmap(std::move(*pixels)).translated(S.x, S.y);
    return drawn ? drawn.composited(blackOver(e)).cropped(e) : m;
}

}  // namespace

std::size_t ImageSource::GarmentHash::operator()(const GarmentKey& k) const {
    Hasher h;
    h.addAll(k.point, k.tolerance, k.geometry);
    return h.finish();
}

ImageSource::DetectionRuns ImageSource::detectionRuns() const {
    const std::lock_guard hold(runsLock_);
    return runs_;
}

Image ImageSource::neutralPreview() {
    return previewBase(Adjustments::neutral());
}

std::shared_ptr<const imaging::Bitmap> ImageSource::detectionBitmap() {
    const std::lock_guard hold(detectionLock_);
    if (std::shared_ptr<const imaging::Bitmap> held = detectionPixels_.lock()) return held;
    const Image preview = neutralPreview();
    if (!preview) return nullptr;
    std::optional<imaging::Bitmap> pixels =
        maskbits::analysisBitmap(preview, context_, std::numeric_limits<double>::infinity());
    if (!pixels) return nullptr;
    auto made = std::make_shared<const imaging::Bitmap>(std::move(*pixels));
    detectionPixels_ = made;
    return made;
}

// People.

Image ImageSource::maskIfNeeded(const Adjustments& recipe, const Image& base) {
    if (recipe.people.isNeutral() && recipe.background.isNeutral()) return {};
    return personMask(base);
}

Image ImageSource::peopleAnalysed() {
    const std::lock_guard hold(peopleLock_);
    if (!maskCache_) {
        const Image preview = neutralPreview();
        // The faces are those the face detection finds (one search for
        // both). The mask always asks for them: their search starts while
        // its analysis copy is made, and the mask's own ask waits for it.
        std::future<void> searching;
        if (preview) {
            try {
                searching = std::async(std::launch::async, [this] { faceRectangles(); });
            } catch (const std::system_error&) {
            }
        }
        maskCache_ = preview ? PersonMask::compute(preview, context_, [this] { return faceRectangles(); }) : Image();
        const std::lock_guard count(runsLock_);
        ++runs_.people;
    }
    return *maskCache_;
}

Image ImageSource::personMask(const Image& image) {
    const Image mask = peopleAnalysed();
    if (!mask || !usable(image)) return {};
    return PersonMask::fitted(mask, image.extent(), true);
}

Image ImageSource::peopleOnGrid(const Rect& e, const PersonMask::Work& then) {
    const Image mask = peopleAnalysed();
    if (!mask || e.isEmpty() || e.isInfinite()) return {};
    return PersonMask::fittedOnGrid(mask, e, then);
}

std::optional<Rect> ImageSource::personSupport(const Rect& e) {
    std::optional<Rect> box;
    {
        const std::lock_guard hold(peopleLock_);
        if (!maskCache_ || !*maskCache_) return std::nullopt;
        const Image& mask = *maskCache_;
        const Rect me = mask.extent();
        if (!maskBox_ && !me.isEmpty() && !me.isInfinite())
            if (const std::optional<imaging::Bitmap> grey = maskbits::renderGrey(mask, me, context_))
                maskBox_ = litFraction(*grey);
        box = maskBox_;
    }
    if (!box || e.isEmpty() || e.isInfinite()) return std::nullopt;
    if (box->isEmpty()) return Rect{};
    // Stretched onto the extent, then the feather's blur tail (four sigmas
    // and a pixel); its erosion only shrinks.
    const Rect onto{e.x + box->x * e.width, e.y + box->y * e.height, box->width * e.width, box->height * e.height};
    return onto.outsetBy(4 * 0.0018 * std::max(e.width, e.height) + 2).intersected(e);
}

// Faces.

std::vector<vision::FaceRect> ImageSource::faceRectangles(const imaging::Bitmap* bitmap) {
    const std::lock_guard hold(rectsLock_);
    if (!rectsCache_) {
        std::vector<vision::FaceRect> found;
        std::shared_ptr<const imaging::Bitmap> made;
        if (!bitmap && (made = detectionBitmap())) bitmap = made.get();
        if (bitmap) {
            try {
                found = vision::detectFaceRectangles(*bitmap);
            } catch (const std::exception&) {
                // Nothing found, as when the search fails inside the detector.
            }
        }
        rectsCache_ = std::move(found);
        const std::lock_guard count(runsLock_);
        ++runs_.faceSearches;
    }
    return *rectsCache_;
}

const std::vector<FaceShape>& ImageSource::facesLocked() {
    if (!faceCache_) {
        const std::shared_ptr<const imaging::Bitmap> bitmap = detectionBitmap();
        std::vector<FaceShape> faces;
        if (bitmap) {
            // The grey copy the landmarks read is made while the faces are
            // looked for, rather than after them (a photo without a face
            // makes it for nothing, beside a search many times longer).
            std::future<vision::GreyPixels> grey;
            try {
                grey = std::async(std::launch::async, [&bitmap] { return vision::greyOf(vision::Rgba8View(*bitmap)); });
            } catch (const std::system_error&) {
            }
            const std::vector<vision::FaceRect> rects = faceRectangles(bitmap.get());
            std::optional<vision::GreyPixels> copy;
            if (grey.valid()) {
                try {
                    copy = grey.get();
                } catch (const std::exception&) {
                }
            }
            faces = copy ? FaceParts::detect(*copy, rects) : FaceParts::detect(*bitmap, rects);
        }
        faceCache_ = std::move(faces);
        const std::lock_guard count(runsLock_);
        ++runs_.faces;
    }
    return *faceCache_;
}

std::optional<std::vector<FaceShape>> ImageSource::faceCache() const {
    const std::lock_guard hold(faceLock_);
    return faceCache_;
}

void ImageSource::setFaceCache(std::vector<FaceShape> faces) {
    const std::lock_guard hold(faceLock_);
    faceCache_ = std::move(faces);
    partsCache_.reset();  // made from the faces before
}

Image ImageSource::skinMask(const std::vector<FaceShape>& faces, const Rect& e, Rect* support) const {
    Image mask = blackOver(e);
    if (support) *support = Rect();
    for (const FaceShape& f : faces) {
        const vision::NormRect& b = f.box;
        // A twentieth of the box height above its centre.
        const imaging::Point centre{e.x + b.midX() * e.width, e.y + e.height * (b.midY() + 0.05 * b.height)};
        const double r = std::max(b.width * e.width, b.height * e.height);
        const Image falloff = filters::radialGradient(centre, 0.55 * r, 0.85 * r, imaging::Color::white(),
                                                      imaging::Color::black())
                                  .cropped(e);
        mask = filters::maximumCompositing(falloff, mask).cropped(e).orElse(mask);
        // Black from the outer radius on.
        if (support)
            *support = support->united(
                Rect{centre.x - 0.85 * r, centre.y - 0.85 * r, 1.7 * r, 1.7 * r}.outsetBy(1).intersected(e));
    }
    return mask;
}

namespace {

// Whether a set drawn with the parts `drawn` (nothing: every one) holds the
// parts `wanted`.
bool holds(const std::optional<FaceMaskParts>& drawn, const std::optional<FaceMaskParts>& wanted) {
    if (!drawn) return true;
    if (!wanted) return false;
    return std::all_of(wanted->begin(), wanted->end(),
                       [&](auto m) { return std::find(drawn->begin(), drawn->end(), m) != drawn->end(); });
}

// Both choices of parts together.
std::optional<FaceMaskParts> joined(const std::optional<FaceMaskParts>& a, const std::optional<FaceMaskParts>& b) {
    if (!a || !b) return std::nullopt;
    FaceMaskParts out = *a;
    for (auto m : *b)
        if (std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
    return out;
}

}  // namespace

std::optional<FaceMasks> ImageSource::faceMask(const Image& image, bool parts, const QList<NPoint>& only,
                                               const std::optional<FaceMaskParts>& wanted) {
    std::vector<FaceShape> faces;
    {
        const std::lock_guard hold(faceLock_);
        faces = facesLocked();
    }
    if (faces.empty() || !usable(image)) return std::nullopt;
    const Rect e = image.extent();
    const ImageSize size{e.width, e.height};
    const std::vector<NPoint> selection = pointsOf(only);
    auto toExtent = [&](const FaceMasks& atOrigin) {
        return atOrigin.map([&](const Image& m) { return m.translated(e.x, e.y); },
                            [&](const Rect& r) { return std::optional<Rect>(r.offsetBy(e.x, e.y)); });
    };

    // A set for the same frame and faces that lacks some wanted part is
    // drawn again with its parts and the wanted ones together, so that the
    // editor's readers (the preview and an area's overlay) stop redrawing
    // once each has had its parts.
    std::optional<FaceMaskParts> drawing = wanted;
    if (parts) {
        std::optional<FaceMasks> cached;
        {
            const std::lock_guard hold(faceLock_);
            if (partsCache_ && partsCache_->size == size && partsCache_->only == selection) {
                if (holds(partsCache_->drawn, wanted)) cached = partsCache_->masks;
                else drawing = joined(partsCache_->drawn, wanted);
            }
        }
        if (cached) return toExtent(*cached);
    }

    Rect skinSupport;
    const Image skin = skinMask(faces, e, &skinSupport);
    // The skin is first among the set's masks; its support is known once
    // the set is settled, so it is not drawn into 8 bits as the parts are.
    if (!parts) {
        FaceMasks masks;
        masks.skin = skin;
        masks.supports[0] = skinSupport;
        return masks;
    }
    // The part masks come from the picked faces; the skin still covers every face.
    // Each part is settled as soon as it is drawn, beside the others'
    // drawings: one after another they kept the faces waiting through every
    // part's own set-up.
    const Rect origin{0, 0, e.width, e.height};
    const FaceParts::Settle settle = [&](const Image& m, const Rect& support, bool coloured) {
        return settled(m, support, coloured, origin, context_);
    };
    FaceMasks atOrigin =
        FaceParts::masks(FaceSelection::selected(faces, only), origin, skin.translated(-e.x, -e.y), drawing, settle);
    atOrigin.supports[0] = skinSupport.offsetBy(-e.x, -e.y);
    {
        const std::lock_guard hold(faceLock_);
        partsCache_ = PartsEntry{size, selection, atOrigin, drawing};
    }
    {
        const std::lock_guard count(runsLock_);
        ++runs_.parts;
    }
    return toExtent(atOrigin);
}

namespace {

// Whether the portrait reads the faces' part masks: its warps read only
// the landmarks, so a portrait that only reshapes has the faces found but
// no part masks drawn at the photo's size.
bool readsParts(const Portrait& p) {
    Portrait drawn = p;
    drawn.nose = drawn.faceSlim = drawn.chin = drawn.forehead = drawn.mouthWidth = drawn.noseLength = 0;
    drawn.eyeDistance = drawn.enlargeEyes = drawn.gaze = 0;
    return drawn.needsFaces();
}

bool needsFaces(const Adjustments& recipe) {
    return recipe.skinEven > 0 || retouchOn(recipe.retouch) || recipe.texture > 0 ||
           recipe.clarity + 0.4 * recipe.dehaze > 0 || recipe.portrait.needsFaces() || recipe.restore.faces > 0;
}

}  // namespace

void ImageSource::prepareDetections(const Adjustments& recipe) {
    static const Portrait neutralPortrait;
    const Portrait& p = recipe.portrait;
    const bool portraitOn = !(p == neutralPortrait);
    // What the render will ask of the detections, as facesIfNeeded,
    // portraitInfo, maskIfNeeded and subjectIfNeeded ask it.
    const bool faces = needsFaces(recipe) || (portraitOn && (p.needsWarp() || donorSetIn(p)));
    const bool parts = needsFaces(recipe) && (retouchOn(recipe.retouch) || readsParts(p));
    const bool people = !recipe.people.isNeutral() || !recipe.background.isNeutral() ||
                        (portraitOn && (p.needsPeople() || !p.clothes.isEmpty()));
    const bool poses = portraitOn && bodySettingOn(p);
    const bool subject = recipe.backdrop && recipe.backdrop->on;

    // Each runs beside the others (they share only the neutral preview, and
    // each fills a cache of its own), so the slowest alone is waited for
    // rather than their sum.
    std::vector<std::function<void()>> jobs;
    // The networks are read while the pictures they search are made (the
    // people mask and the subjects always ask for the faces too).
    if (faces || people || subject) jobs.push_back([] { vision::loadFaceSearch(); });
    if (people || subject) jobs.push_back([] { vision::loadPersonMatte(); });
    if (poses) jobs.push_back([] { vision::loadBodyPose(); });
    if (faces) {
        // Every face found waits for the landmark model: it is read while
        // the faces are looked for.
        jobs.push_back([] { vision::landmarkModelAvailable(); });
        jobs.push_back([this, parts, &p, &recipe] {
            {
                const std::lock_guard hold(faceLock_);
                facesLocked();
            }
            // The part masks at the photo's full size, as its export asks for them.
            const Rect full{0, 0, std::round(fullSize_.width), std::round(fullSize_.height)};
            if (parts && !full.isEmpty()) faceMask(blackOver(full), true, p.only, FaceParts::readBy(recipe));
        });
    }
    if (people)
        jobs.push_back([this, &recipe] {
            // The garments' regions start before the people mask they read
            // is found (and ask for it themselves).
            if (!recipe.portrait.clothes.isEmpty()) clothesMasks(recipe.portrait.clothes, recipe);
            personMask(Image());
        });
    if (poses) jobs.push_back([this] { bodies(); });
    if (subject) jobs.push_back([this] { subjectInstances(); });
    if (jobs.empty()) return;

    const auto guarded = [](const std::function<void()>& job) {
        try {
            job();
        } catch (...) {
            // A detection that fails here is only looked for again when the render asks for it.
        }
    };
    std::vector<std::future<void>> running;
    for (std::size_t i = 1; i < jobs.size(); ++i) {
        try {
            running.push_back(std::async(std::launch::async, guarded, jobs[i]));
        } catch (const std::system_error&) {
            guarded(jobs[i]);
        }
    }
    guarded(jobs.front());
    for (std::future<void>& f : running) f.wait();
    // What the detections held while they ran (each on a thread, and so a
    // heap, of its own) goes back to the system before the render takes
    // its buffers, rather than staying with the process beside them.
    ::malloc_trim(0);
}

std::optional<FaceMasks> ImageSource::facesIfNeeded(const Adjustments& recipe, const Image& base, bool everyPart) {
    static const Portrait neutralPortrait;
    const Portrait& p = recipe.portrait;
    const bool quickFixes = retouchOn(recipe.retouch);
    const bool needFaces = needsFaces(recipe);
    const bool portraitOn = !(p == neutralPortrait);
    if ((!needFaces && !portraitOn) || !usable(base)) return std::nullopt;

    std::optional<FaceMasks> masks;
    if (needFaces)
        masks = faceMask(base, quickFixes || readsParts(p), p.only,
                         everyPart ? std::nullopt : std::optional(FaceParts::readBy(recipe)));
    if (masks) masks->maker = maker_;
    if (!portraitOn) return masks;

    // The portrait stages always receive a set.
    if (!masks) {
        masks = FaceMasks{};
        masks->skin = blackOver(base.extent());
        masks->maker = maker_;
    }
    if (p.needsPeople()) {
        // Feathered once on its grid, for the skin readings worked there,
        // and brought up over the frame for the other readers.
        Image onGrid = peopleOnGrid(base.extent(), {});
        Image person = PersonMask::broughtUp(onGrid, base.extent());
        if (person && !p.only.isEmpty()) {
            const std::vector<FaceShape> faces = faceCache().value_or(std::vector<FaceShape>{});
            const Image picked = PortraitSelect::region(faces, p, base.extent());
            if (picked) person = filters::multiplyCompositing(person, picked).cropped(person.extent()).orElse(person);
            // The region is drawn for the frame's shape and stretched onto
            // the rectangle asked for: the grid's is the same region.
            // Without it the readings average the full-size mask down.
            const Image pickedOnGrid = onGrid && picked ? PortraitSelect::region(faces, p, onGrid.extent()) : Image();
            if (picked)
                onGrid = pickedOnGrid ? filters::multiplyCompositing(onGrid, pickedOnGrid).cropped(onGrid.extent())
                                      : Image();
        }
        masks->person = person;
        masks->personOnGrid = onGrid;
        if (person) {
            const auto all = masks->parts();
            for (std::size_t i = 0; i < all.size(); ++i)
                if (all[i] == &masks->person) masks->supports[i] = personSupport(base.extent());
        }
    }
    masks->info = portraitInfo(recipe, base);
    return masks;
}

// Portrait information.

PortraitInfo ImageSource::portraitInfo(const Adjustments& recipe, const Image& base) {
    const Portrait& p = recipe.portrait;
    const bool donorSet = donorSetIn(p);
    PortraitInfo info;
    // Only the warps (and the bodies guessed for them) and a donor's eyes
    // read the faces here: garments alone, or an eye blend without a donor,
    // do not wait for a face detection.
    std::vector<FaceShape> allFaces;
    if (p.needsWarp() || donorSet) {
        const std::lock_guard hold(faceLock_);
        allFaces = facesLocked();
    }
    info.faces = FaceSelection::selected(allFaces, p.only);

    if (bodySettingOn(p)) {
        const Rect e = base ? base.extent() : Rect{};
        const double aspect = e.height > 0 ? e.width / e.height : 1.0;
        info.bodies = PortraitBodies::selected(PortraitBodies::withGuesses(bodies(), allFaces, aspect), allFaces,
                                               p.only);
    }

    // The mask the shape warp holds the background still by (the eyes' and
    // legs' warp does without it).
    if (p.protectBackground && p.warpsShape() && usable(base)) {
        const Rect e = base.extent();
        const ImageSize size{e.width, e.height};
        const double L = std::max(e.width, e.height);
        // A base no larger than the preview is grown and blurred whole and
        // kept for later renders of its size; a larger one (an export) only
        // over what its shape warp reads, once.
        const bool whole = L <= kKeepWholeEdge;
        if (whole) {
            const std::lock_guard hold(portraitLock_);
            if (keepCache_ && keepCache_->first == size) info.keep = keepCache_->second.translated(e.x, e.y);
        }
        // Grown and blurred on the grid about the preview's size where the
        // people mask is feathered (the mask is soft, and growing it at full
        // size cost seconds on a large photo), and left there: the warp
        // stretches it onto the frame as it reads it.
        const Rect frame{0, 0, e.width, e.height};
        const Image grid = info.keep ? Image() : peopleOnGrid(frame, [L](const Image& m, double scale) {
            const Image clamped = m.clampedToExtent();
            const Image grown = filters::morphologyMaximum(clamped, std::max(0.004 * L, 1.0) / scale).orElse(clamped);
            return filters::gaussianBlur(grown, 0.006 * L / scale).orElse(grown).cropped(m.extent());
        });
        if (grid) {
            const Rect g = grid.extent();
            Rect at = g;
            if (!whole) {
                // The render chain warps the recipe as limited for it; a
                // margin of a few pixels covers its rounding. On the grid,
                // with the two grid pixels a stretched read blends.
                const Portrait limited = limitedForRender(p);
                const Rect read =
                    Liquify::keepArea(Liquify::shapePushes(limited, info.faces, info.bodies, e.width / e.height), frame)
                        .outsetBy(8);
                const double kx = frame.width / g.width, ky = frame.height / g.height;
                at = read.isEmpty() ? Rect()
                                    : Rect::fromEdges(std::floor(read.minX() / kx) - 2, std::floor(read.minY() / ky) - 2,
                                                      std::ceil(read.maxX() / kx) + 2, std::ceil(read.maxY() / ky) + 2)
                                          .intersected(g);
            }
            info.keep = grid.translated(e.x, e.y);
            if (at.isEmpty()) {
                info.keep = blackOver(e);  // the warp moves nothing: never read
            } else if (std::optional<imaging::Bitmap> pixels = context_.render(
                           grid, at, g == frame ? imaging::PixelFormat::Gray8 : imaging::PixelFormat::RGBAh,
                           imaging::Encoding::raw)) {
                // Rendered once: the warp reads these pixels instead of
                // growing and blurring the people mask again. In 8 bits over
                // the frame; a grid, whose steps each stretch over several
                // frame pixels and move them by up to a tenth of the frame,
                // in half floats.
                const Image kept = Image::fromBitmap(std::move(*pixels)).translated(at.x, at.y);
                if (kept) {
                    // On a grid, at the origin: the warp stretches it onto the frame.
                    const Image held = at == g ? kept : kept.composited(blackOver(g)).cropped(g);
                    info.keep = g == frame ? held.translated(e.x, e.y) : held;
                    if (whole && at == frame) {
                        const std::lock_guard hold(portraitLock_);
                        keepCache_ = std::make_pair(size, kept);
                    }
                }
            }
        }
    }

    if (donorSet && usable(base)) info.eyes = EyeDonor::place(p, base, allFaces, recipe, *this);
    info.clothes = clothesMasks(p.clothes, recipe);
    return info;
}

std::vector<vision::BodyPose> ImageSource::bodies() {
    const std::lock_guard hold(portraitLock_);
    if (!bodyCache_) {
        const std::shared_ptr<const imaging::Bitmap> bitmap = detectionBitmap();
        bodyCache_ = bitmap ? vision::BodyPose::detect(*bitmap) : std::vector<vision::BodyPose>{};
        const std::lock_guard count(runsLock_);
        ++runs_.bodies;
    }
    return *bodyCache_;
}

Image ImageSource::clothesMask(const ClothesRecolor& garment, const Adjustments& recipe) {
    return clothesMasks({garment}, recipe).front();
}

std::vector<Image> ImageSource::clothesMasks(const QList<ClothesRecolor>& garments, const Adjustments& recipe) {
    const Adjustments geometry = Adjustments().taking({SettingsGroup::geometry}, recipe);
    std::vector<Image> masks(std::size_t(garments.size()));
    std::vector<GarmentKey> keys;
    std::vector<std::size_t> missing;
    {
        const std::lock_guard hold(portraitLock_);
        for (qsizetype i = 0; i < garments.size(); ++i) {
            const GarmentKey key{garments[i].point, garments[i].tolerance, geometry};
            if (auto hit = clothesCache_.find(key); hit != clothesCache_.end()) {
                masks[std::size_t(i)] = hit->second;
            } else {
                keys.push_back(key);
                missing.push_back(std::size_t(i));
            }
        }
    }
    if (missing.empty()) return masks;
    const Image preview = neutralPreview();
    if (!preview) return masks;
    // The picture and the people mask are read once for all the garments
    // tapped on them.
    const Image framed = Geometry::apply(geometry, preview, true);
    std::vector<RegionPicker::Tap> taps;
    for (const std::size_t i : missing) taps.push_back({garments[qsizetype(i)].point, garments[qsizetype(i)].tolerance});
    // The fills that read no people mask run while the mask is found (it
    // waits for the faces and the people's segmentation).
    std::future<RegionPicker::Fills> filling;
    try {
        filling = std::async(std::launch::async, [&] { return RegionPicker::freeFills(framed, taps, context_); });
    } catch (const std::system_error&) {
    }
    Image people = personMask(preview);
    if (people) people = Geometry::apply(geometry, people, true);
    const RegionPicker::Fills fills = filling.valid() ? filling.get() : RegionPicker::freeFills(framed, taps, context_);
    const std::vector<Image> picked = RegionPicker::masks(fills, taps, context_, people);
    {
        const std::lock_guard count(runsLock_);
        runs_.garments += int(missing.size());
    }
    const std::lock_guard hold(portraitLock_);
    for (std::size_t k = 0; k < missing.size(); ++k) {
        masks[missing[k]] = picked[k];
        // A key holding a NaN equals nothing and would never be found again.
        if (picked[k] && keys[k] == keys[k]) clothesCache_.insert_or_assign(keys[k], picked[k]);
    }
    return masks;
}

std::optional<ImageSource::Donor> ImageSource::donor(const std::string& path) {
    constexpr std::size_t kDonors = 4;
    const std::lock_guard hold(donorLock_);
    for (auto it = donorCache_.begin(); it != donorCache_.end(); ++it)
        if (it->first == path) {
            donorCache_.splice(donorCache_.begin(), donorCache_, it);
            return donorCache_.front().second;
        }
    // A pipe or device named in a foreign project must not hang the render.
    if (!EyeDonor::openable(path)) return std::nullopt;
    Donor d;
    try {
        d.source = std::make_shared<ImageSource>(path, context_, 2400);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!d.source->faceCache())
        if (const Image preview = d.source->neutralPreview()) d.source->faceMask(preview, false, {});
    d.faces = d.source->faceCache().value_or(std::vector<FaceShape>{});
    donorCache_.emplace_front(path, d);
    while (donorCache_.size() > kDonors) donorCache_.pop_back();
    return d;
}

// Subject instances.

std::shared_ptr<const SubjectInstances> ImageSource::subjectInstances() {
    const std::lock_guard hold(subjectLock_);
    if (!instancesCache_) {
        const Image preview = neutralPreview();
        instancesCache_ = preview ? BackdropRender::instances(preview, context_) : nullptr;
        const std::lock_guard count(runsLock_);
        ++runs_.instances;
    }
    return *instancesCache_;
}

void ImageSource::resetSubjectDetections() {
    const std::lock_guard hold(subjectLock_);
    instancesCache_.reset();
    cutCache_.reset();
}

Image ImageSource::subjectIfNeeded(const Adjustments& recipe, const Image& base) {
    if (!recipe.backdrop || !recipe.backdrop->on || !usable(base)) return {};
    const Backdrop& backdrop = *recipe.backdrop;
    const std::shared_ptr<const SubjectInstances> inst = subjectInstances();
    if (!inst) return {};

    // The selection: which instances enter untrimmed, then which are kept.
    const std::size_t n = inst->count();
    std::vector<bool> key(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const bool keep = backdrop.keeps(std::int64_t(i), inst->people[i]);
        key[i] = keep && !inst->isFiltered(i, backdrop);
        key[n + i] = keep;
    }
    const Rect e = base.extent();
    {
        const std::lock_guard hold(subjectLock_);
        if (cutCache_ && cutCache_->first == key) {
            const Image cut = cutCache_->second;
            return cut ? PersonMask::fitted(cut, e, false) : Image();
        }
    }
    // The union is made once, as a grey bitmap, and reused while the
    // selection is unchanged.
    const Image cut = inst->mask(backdrop);
    {
        const std::lock_guard hold(subjectLock_);
        cutCache_ = std::make_pair(key, cut);
    }
    {
        const std::lock_guard count(runsLock_);
        ++runs_.cuts;
    }
    return cut ? PersonMask::fitted(cut, e, false) : Image();
}

}  // namespace qf
