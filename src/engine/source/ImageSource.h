#pragma once
// One opened photo. The file is decoded once, at opening: camera RAW files
// through the RAW decoder (LibRaw), everything else through the image
// decoders. The source then hands out the two starting images of every
// render, both upright: the preview base (about `previewLongEdge` pixels on
// the long side, rendered into memory) and the full base (full resolution).
// Both depend on the recipe only through its RAW settings: RAW white balance,
// noise reduction and the lens-profile switch; the render chain applies the
// rest.
//
// It also keeps what was learned at opening: the image properties and their
// summary (PhotoInfo), the as-shot white balance, the decoder's
// noise-reduction and lens defaults and the camera look (a 17³ cube that
// makes the neutral RAW render resemble the camera's own JPEG), and it holds
// the caches of the detections made on its neutral preview.
//
// One instance per opened photo and preview size (the editor 2400, library
// thumbnails and batches their own); it is never reopened. Share it by
// std::shared_ptr.
//
// Threads: everything fixed at opening may be read from any thread.
// previewBase, fullBase, fullBaseCached and rawNeutral may be called from any
// thread at any time: the base caches have a lock each (held while a missing
// base is decoded, so concurrent callers for one recipe wait for one
// decode), and the RAW decoder serialises its own developments.
#include <QDateTime>
#include <QSize>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/ColorLUT.h"
#include "engine/render/FaceMasks.h"
#include "engine/source/PhotoInfo.h"
#include "engine/source/PixelBuffer.h"
#include "imaging/Context.h"
#include "imaging/Image.h"
#include "imaging/codec/ImageFileError.h"
#include "imaging/metadata/ImageProperties.h"
#include "imaging/raw/RawDecoder.h"
#include "recipe/Adjustments.h"
#include "platform/vision/BodyPose.h"
#include "platform/vision/FaceDetector.h"
#include "platform/vision/FaceShape.h"

namespace qf {

// The separate salient things of a photo, found on its neutral preview (the
// backdrop's subject detection defines it).
struct SubjectInstances;

struct ImageSize {
    double width = 0;
    double height = 0;
    bool operator==(const ImageSize&) const = default;
};

class ImageSource {
public:
    // The noise-reduction amounts (0..1) the RAW decoder develops with at a
    // noise-reduction slider of 0.
    struct NoiseDefaults {
        float luma = 0;
        float color = 0;
        bool operator==(const NoiseDefaults&) const = default;
    };
    // The camera-look fit's mean error per channel without the cube and with it.
    struct LookFit {
        double before = 0;
        double after = 0;
        bool operator==(const LookFit&) const = default;
    };

    using Prepare = std::function<imaging::Image(const imaging::Image&)>;
    using Measure = std::function<ColorTriple(const PixelBuffer&)>;

    // Opens and decodes the photo. A file whose extension names a camera RAW
    // type is tried with the RAW decoder first; one it refuses (stripped,
    // truncated, unsupported) is opened by the image decoders as a non-RAW
    // photo. Throws imaging::ImageFileError when no decoder can read it
    // (missing, empty, corrupt, truncated or absurdly large files); no
    // instance then exists. A RAW photo also learns its camera look here.
    ImageSource(std::filesystem::path url, const imaging::Context& context, double previewLongEdge);
    ~ImageSource();
    ImageSource(const ImageSource&) = delete;
    ImageSource& operator=(const ImageSource&) = delete;

    double previewLongEdge() const { return previewLongEdge_; }
    const std::filesystem::path& url() const { return url_; }
    bool isRAW() const { return raw_ != nullptr; }
    // Full-resolution width and height after orientation.
    ImageSize fullSize() const { return fullSize_; }
    // The same in whole pixels (what the recipe limits scale a render's time by).
    QSize fullPixels() const { return QSize(int(std::lround(fullSize_.width)), int(std::lround(fullSize_.height))); }
    // RAW: the decoder's white balance as shot (kelvin, tint); 0 otherwise,
    // and 0 for a RAW file that records none.
    double asShotTemperature() const { return asShotTemperature_; }
    double asShotTint() const { return asShotTint_; }
    const PhotoInfo& info() const { return info_; }
    // EXIF orientation of the file's first image, 1..8 (1 when absent).
    int orientation() const { return orientation_; }
    // The first image's properties (empty when unreadable).
    const imaging::ImageProperties& properties() const { return properties_; }
    // The camera look learned at opening (17³ RGBA float cube), or null.
    const CubeData& cameraLUT() const { return cameraLUT_; }
    // Present exactly when cameraLUT is.
    const std::optional<LookFit>& cameraLookFit() const { return cameraLookFit_; }
    NoiseDefaults rawNoiseDefaults() const { return rawNoiseDefaults_; }
    bool lensProfileSupported() const { return lensProfileSupported_; }
    bool lensProfileDefault() const { return lensProfileDefault_; }
    const imaging::Context& context() const { return context_; }

    // The preview base for the recipe's RAW settings: upright, long edge
    // previewLongEdge (or the photo's own when smaller), pixels in memory.
    // A non-RAW photo returns the same image for every recipe; a RAW photo
    // develops again only when its RAW settings changed since the last call.
    // A null image when the decoder gives nothing.
    imaging::Image previewBase(const Adjustments& recipe);

    // The preview base scaled down to `longEdge` pixels on its long side (the
    // size a view shows it at), or the preview base itself when that is not
    // larger. The last two scalings are kept, so a drag renders on the same
    // small base every move and a compared-with recipe does not evict it.
    imaging::Image previewBase(const Adjustments& recipe, int longEdge);

    // The full-resolution base (size fullSize), developed afresh on every
    // call and not cached (export). A null image when decoding fails.
    imaging::Image fullBase(const Adjustments& recipe) const;

    // The full-resolution base through a cache of the two most recently used
    // RAW settings (zoom renders, eye replacement).
    imaging::Image fullBaseCached(const Adjustments& recipe);

    // RAW only: the white balance under which `measure` reports a neutral
    // colour, solved on trial developments at 480 pixels on the long side,
    // each passed through `prepare` (identity when empty) before it is
    // measured (RawWhiteBalance.h). Nothing for a non-RAW photo or when a
    // trial cannot be developed. Changes nothing in the source.
    std::optional<imaging::TemperatureTint> rawNeutral(const Prepare& prepare, const Measure& measure) const;

    // The capture date of an image-properties dictionary (PhotoInfo::captureDate).
    static std::optional<QDateTime> captureDate(const imaging::ImageProperties& properties) {
        return PhotoInfo::captureDate(properties);
    }

    // The decoder settings a recipe develops a RAW file with at `scale`: the
    // recipe's RAW white balance (as shot when absent), noise reduction from
    // the boosted defaults at 0 to full strength at 100, the lens switch.
    // Every development of a RAW file for a render goes through it, whether
    // or not the file is opened as a source.
    static imaging::RawSettings rawSettingsFor(const imaging::RawInfo& info, const Adjustments& recipe, double scale);
    // rawSettingsFor with this photo's decoder; the plain settings at `scale`
    // for a photo without one.
    imaging::RawSettings rawSettings(const Adjustments& recipe, double scale) const;

    // How many RAW developments this source has run for its preview and
    // full-base caches (tests: a cache hit develops nothing).
    int baseDevelopments() const;

    // Detections (ImageSourceDetections.cpp). Every detection runs at most
    // once per source, on the neutral preview (the preview base of the
    // neutral recipe), never on the edited image; the people, face and
    // subject masks are then fitted onto the extent of whatever base the
    // caller renders, preview or full size. Positions from the detectors
    // (face boxes, landmarks, joints, instance boxes) are normalised to the
    // detection bitmap with the origin at the bottom left. None of these
    // throws; failures give an absent result. Callable from any thread.

    // At the start of every render the caller asks these three with its
    // recipe and base and hands the results to the render chain; each
    // returns nothing (at once, touching no cache) when the recipe has no
    // setting that needs it.
    // The people mask fitted to the base, when the people or background
    // local edit is not neutral.
    imaging::Image maskIfNeeded(const Adjustments& recipe, const imaging::Image& base);
    // The face masks of the base, when skin evening, a quick fix, texture,
    // clarity with dehaze, a portrait setting or the restoration's faces need
    // them; the portrait stages always get a set when the portrait is not
    // neutral (a black skin mask when the photo has no face).
    // The part masks drawn are those the recipe's stages read, or with
    // `everyPart` all of them (an area's overlay shows parts no slider of
    // the recipe reads).
    std::optional<FaceMasks> facesIfNeeded(const Adjustments& recipe, const imaging::Image& base,
                                           bool everyPart = false);
    // The backdrop's subject cut-out fitted to the base, when the recipe has
    // a backdrop that is on and some instance is kept.
    imaging::Image subjectIfNeeded(const Adjustments& recipe, const imaging::Image& base);
    // Makes now, side by side, the detections a render of the recipe at the
    // photo's full size will ask for (faces with the landmark model read
    // meanwhile, then their part masks at full size; the people mask and the
    // garments' regions; the body poses; the subject instances), so that an
    // export finds them while its base develops.
    void prepareDetections(const Adjustments& recipe);

    // The people mask fitted (feathered) to the image's extent, or null.
    imaging::Image personMask(const imaging::Image& image);
    // Where personMask(image) may differ from black; nothing when unknown.
    std::optional<imaging::Rect> personSupport(const imaging::Rect& extent);
    // The skin mask over every face and, with `parts`, the part masks of the
    // faces picked by `only`, in the image's frame; nothing when the photo
    // has no face. With `wanted`, at least those part masks are drawn (the
    // others may be absent); without, every one.
    std::optional<FaceMasks> faceMask(const imaging::Image& image, bool parts, const QList<NPoint>& only,
                                      const std::optional<FaceMaskParts>& wanted = std::nullopt);
    // The faces of the neutral preview in detection order; nothing before
    // the first face detection.
    std::optional<std::vector<vision::FaceShape>> faceCache() const;
    // Takes faces found elsewhere (a caller that measured them already, a
    // test's made-up faces) as the neutral preview's, in place of a detection.
    void setFaceCache(std::vector<vision::FaceShape> faces);
    // What the portrait stages receive for one render: the picked faces
    // (only when a warp or an eye donor reads them), the body poses (only
    // with a body setting), the garment masks and the mask the shape warp
    // keeps the background by (on a base larger than the preview, only
    // where that warp reads it). The donor-eye slot is filled by
    // EyeDonor::place when a donor is set.
    PortraitInfo portraitInfo(const Adjustments& recipe, const imaging::Image& base);
    // An eye donor: the donor photo opened as a source of its own (preview
    // long edge 2400) and the faces of its neutral preview.
    struct Donor {
        std::shared_ptr<ImageSource> source;
        std::vector<vision::FaceShape> faces;
    };
    // The donor at `path`, opened once and kept in a small cache; nothing
    // when it is not a regular file or cannot be opened as a photo (not
    // remembered, so a later render tries again).
    std::optional<Donor> donor(const std::string& path);
    // The body poses of the neutral preview (cached).
    std::vector<vision::BodyPose> bodies();
    // The garment's region in the geometry-applied frame of the neutral
    // preview (at the region picker's working size), or null; cached by the
    // garment's point and tolerance and the recipe's geometry.
    imaging::Image clothesMask(const ClothesRecolor& garment, const Adjustments& recipe);
    // The regions of several garments, one per garment in order, each as
    // above; those not cached are picked together.
    std::vector<imaging::Image> clothesMasks(const QList<ClothesRecolor>& garments, const Adjustments& recipe);
    // The subject instances of the neutral preview, or null.
    std::shared_ptr<const SubjectInstances> subjectInstances();
    // Forgets the subject instances and the cut-out, so the next render finds
    // them again (after the segmentation model was installed).
    void resetSubjectDetections();

    // How often each detection ran on this source (tests: a cache hit runs
    // nothing).
    struct DetectionRuns {
        int people = 0;
        int faceSearches = 0;  // the face rectangles, shared by the faces and the people mask
        int faces = 0;
        int parts = 0;
        int bodies = 0;
        int garments = 0;
        int instances = 0;
        int cuts = 0;
        bool operator==(const DetectionRuns&) const = default;
    };
    DetectionRuns detectionRuns() const;

private:
    // The RAW settings a base was developed with; equal keys share a base.
    struct RawKey {
        double temp = 0;
        double tint = 0;
        double nr = 0;
        std::optional<bool> lens;
        bool operator==(const RawKey&) const = default;
    };
    RawKey keyOf(const Adjustments& recipe) const;
    imaging::Image developFull(const Adjustments& recipe) const;
    void openWithImageDecoder();
    void learnCameraLook(const imaging::Image& neutralPreview, std::optional<imaging::Bitmap> cameraJpeg);

    // Fixed at opening.
    double previewLongEdge_ = 0;
    std::filesystem::path url_;
    ImageSize fullSize_;
    double asShotTemperature_ = 0;
    double asShotTint_ = 0;
    PhotoInfo info_;
    int orientation_ = 1;
    imaging::ImageProperties properties_;
    CubeData cameraLUT_;
    std::optional<LookFit> cameraLookFit_;
    std::shared_ptr<imaging::RawDecoder> raw_;  // RAW photos only; unpacked once, shared by every development
    double previewScale_ = 1;
    NoiseDefaults rawNoiseDefaults_;
    bool lensProfileSupported_ = false;
    bool lensProfileDefault_ = false;
    imaging::Image nonRAWPreview_;
    imaging::Context context_;

    // Base caches.
    mutable std::mutex previewLock_;  // previewBaseCache_, held through a development
    std::optional<std::pair<RawKey, imaging::Image>> previewBaseCache_;
    struct ScaledBase {
        imaging::Image from;  // the preview base it was scaled from
        int longEdge = 0;
        imaging::Image image;
    };
    mutable std::mutex scaledLock_;  // scaledBases_, held through a scaling
    std::list<ScaledBase> scaledBases_;  // most recent first, at most 2
    mutable std::mutex fullLock_;  // fullCache_, held through a development
    std::list<std::pair<RawKey, imaging::Image>> fullCache_;  // most recent first, at most 2
    mutable std::mutex countLock_;
    mutable int developments_ = 0;

    // Detections on the neutral preview, filled by the detection operations.
    // Every cache has a lock (a data race on a first fill would be a crash);
    // a lock is held through a first detection so concurrent first callers
    // wait for one result, and never while another detection operation is
    // called.
    imaging::Image neutralPreview();
    // The preview as the detectors read it, rendered once for the callers
    // that hold it at the same time (the face search, the landmarks, the
    // poses running side by side) and let go when the last of them is done.
    std::shared_ptr<const imaging::Bitmap> detectionBitmap();
    std::mutex detectionLock_;  // detectionPixels_, held through the render
    std::weak_ptr<const imaging::Bitmap> detectionPixels_;
    const std::vector<vision::FaceShape>& facesLocked();  // faceLock_ held
    // The face candidates of the detection bitmap (`bitmap` when the caller
    // has it at hand), searched for once: the faces' landmarks and the
    // people mask both start from them.
    std::vector<vision::FaceRect> faceRectangles(const imaging::Bitmap* bitmap = nullptr);
    // The people mask in its analysis frame (maskCache_), found once.
    imaging::Image peopleAnalysed();
    // The people mask, feathered and worked further by `then`, on its
    // grid for a frame of extent `e` (PersonMask::fittedOnGrid); null when
    // there is none.
    imaging::Image peopleOnGrid(const imaging::Rect& e,
                                const std::function<imaging::Image(const imaging::Image&, double)>& then);
    // `support`, when given, receives where the mask may differ from black.
    imaging::Image skinMask(const std::vector<vision::FaceShape>& faces, const imaging::Rect& extent,
                            imaging::Rect* support = nullptr) const;

    mutable std::mutex peopleLock_;  // maskCache_
    // Not yet computed / computed with no result (null image) / the person mask.
    std::optional<imaging::Image> maskCache_;
    // Where the person mask is not black, as fractions of its extent (empty
    // when it is black throughout); worked out once, when first asked.
    std::optional<imaging::Rect> maskBox_;
    mutable std::mutex subjectLock_;  // instancesCache_, cutCache_
    // Not yet computed / computed with no result (null) / the instances.
    std::optional<std::shared_ptr<const SubjectInstances>> instancesCache_;
    // The last cut-out mask (null when none) and the kept-instance flags it was made for.
    std::optional<std::pair<std::vector<bool>, imaging::Image>> cutCache_;
    mutable std::mutex rectsLock_;  // rectsCache_, held through the search
    std::optional<std::vector<vision::FaceRect>> rectsCache_;
    mutable std::mutex faceLock_;  // faceCache_, partsCache_
    // Faces of the neutral preview; an empty list once detection found none.
    std::optional<std::vector<vision::FaceShape>> faceCache_;
    struct PartsEntry {
        ImageSize size;
        std::vector<NPoint> only;
        FaceMasks masks;
        std::optional<FaceMaskParts> drawn;  // the parts drawn; nothing for every one
    };
    std::optional<PartsEntry> partsCache_;  // the last face-part masks and what they were made for
    mutable std::mutex portraitLock_;  // bodyCache_, clothesCache_, keepCache_
    std::optional<std::vector<vision::BodyPose>> bodyCache_;
    // The warp's keep mask (the people grown and feathered) of the last base
    // size, rendered once, at the origin.
    std::optional<std::pair<ImageSize, imaging::Image>> keepCache_;
    // A garment's mask depends on its point and tolerance and on the recipe's
    // geometry; the key holds those values, so two garments never share a
    // mask by a hash collision.
    struct GarmentKey {
        NPoint point;
        double tolerance = 0;
        Adjustments geometry;
        bool operator==(const GarmentKey&) const = default;
    };
    struct GarmentHash {
        std::size_t operator()(const GarmentKey& k) const;
    };
    std::unordered_map<GarmentKey, imaging::Image, GarmentHash> clothesCache_;  // garment masks
    mutable std::mutex donorLock_;  // donorCache_, held while a donor opens
    // Eye donors by file path, most recent first; bounded, since every
    // entry keeps its decoded bases.
    std::list<std::pair<std::string, Donor>> donorCache_;
    // Marks the face-mask sets this source makes (FaceMasks::maker): its
    // detections never change once made.
    const std::shared_ptr<const int> maker_ = std::make_shared<const int>(0);

    mutable std::mutex runsLock_;
    DetectionRuns runs_;
};

}  // namespace qf
