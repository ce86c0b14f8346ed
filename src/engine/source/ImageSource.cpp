#include "engine/source/ImageSource.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <new>
#include <system_error>

#include "engine/source/CameraLook.h"
#include "engine/source/RawWhiteBalance.h"
#include "imaging/Filters.h"
#include "imaging/PhotoFileTypes.h"
#include "imaging/codec/ImageDecoder.h"
#include "imaging/codec/Orientation.h"
#include "imaging/codec/Resample.h"
#include "imaging/metadata/MetadataReader.h"
#include "imaging/metadata/RawMetadata.h"

namespace qf {
namespace {

using imaging::Image;
using imaging::ImageFileError;

// The white-balance solve develops and measures at this long side.
constexpr double kNeutralSolveSide = 480;

// The camera-look fit works on a grid of this long side; the embedded JPEG
// is decoded no smaller than twice that.
constexpr int kLookGrid = 320;
constexpr int kLookDecodeEdge = 2 * kLookGrid;

// Values a corrupt recipe could hold are developed as the nearest the
// interface could have set; not-a-number falls back to the as-shot value.
double sane(std::optional<double> v, double fallback, double lo, double hi) {
    if (!v || !std::isfinite(*v)) return fallback;
    return std::clamp(*v, lo, hi);
}

// The RAW white balance a recipe develops with (temperature 0: the camera's own).
imaging::TemperatureTint rawWhite(const Adjustments& recipe, double asShotTemperature, double asShotTint) {
    return {sane(recipe.rawTemperature, asShotTemperature, 1000.0, 50000.0),
            sane(recipe.rawTint, asShotTint, -150.0, 150.0)};
}

double noiseReductionOf(const Adjustments& recipe) {
    return std::isfinite(recipe.noiseReduction) ? recipe.noiseReduction : 0.0;
}

// The decoder's own amounts are tuned for a faithful look; at a slider of 0
// the photo develops a little cleaner than that.
ImageSource::NoiseDefaults boostedNoiseDefaults(const imaging::RawInfo& ri) {
    return {std::min(ri.defaultLuminanceNoiseReduction * 1.75f, 1.0f), std::max(ri.defaultColorNoiseReduction, 0.9f)};
}

// Pixels in memory as half floats (a scaled preview, a cached full base):
// each render starts from them instead of the graph that made them. The
// image itself when rendering fails.
Image materialize(const Image& image, const imaging::Context& context) {
    if (!image) return image;
    return context.materialize(image).orElse(image);
}

Image imageOf(imaging::Bitmap&& bitmap) {
    if (bitmap.empty()) return {};
    return Image::fromBitmap(std::move(bitmap));
}

// One development of the RAW decoder, or null when it fails.
std::shared_ptr<const imaging::Bitmap> develop(imaging::RawDecoder& raw, const imaging::RawSettings& settings) {
    try {
        auto pixels = std::make_shared<const imaging::Bitmap>(raw.render(settings));
        if (!pixels->empty()) return pixels;
    } catch (const ImageFileError&) {
    } catch (const std::bad_alloc&) {
    } catch (const imaging::BitmapTooLarge&) {
    }
    return nullptr;
}

// True when the picture is far smaller than the camera size the file's
// metadata gives (a quarter of its long edge or less).
bool farSmallerThanCamera(const std::filesystem::path& path, const imaging::ImageProperties& properties,
                          ImageSize picture) {
    imaging::ImageProperties sizes = properties;
    if (!imaging::propertyInteger(sizes, imaging::props::pixelWidth)) {
        sizes.remove(imaging::props::pixelHeight);
        imaging::meta::fillFromLibRaw(path, sizes);
    }
    const auto w = imaging::propertyInteger(sizes, imaging::props::pixelWidth);
    const auto h = imaging::propertyInteger(sizes, imaging::props::pixelHeight);
    if (!w || !h || *w <= 0 || *h <= 0) return false;
    return std::max(picture.width, picture.height) * 4 <= double(std::max(*w, *h));
}

}  // namespace

ImageSource::ImageSource(std::filesystem::path url, const imaging::Context& context, double previewLongEdge)
    : previewLongEdge_(std::isfinite(previewLongEdge) ? std::max(previewLongEdge, 1.0) : 2400.0),
      url_(std::move(url)),
      context_(context) {
    // Refused before any reader opens it: a pipe would block every one of them.
    imaging::requireRegularFile(url_);
    properties_ = imaging::readImageProperties(url_);
    info_ = PhotoInfo::read(properties_);
    orientation_ = 1;
    if (auto o = imaging::propertyInteger(properties_, imaging::props::orientation); o && *o >= 1 && *o <= 8)
        orientation_ = int(*o);

    // Why the RAW decoder refused a RAW-named file: the error to report when
    // the image decoders cannot read it either.
    std::optional<ImageFileError> rawError;
    if (imaging::isRawFile(url_)) {
        try {
            raw_ = std::make_shared<imaging::RawDecoder>(url_);
        } catch (const ImageFileError& e) {
            rawError = e;  // refused: the image decoders may still read the file
        } catch (const std::bad_alloc&) {
            rawError = ImageFileError(ImageFileError::Kind::tooLarge, "RAW: not enough memory", url_);
        } catch (const imaging::BitmapTooLarge&) {
            rawError = ImageFileError(ImageFileError::Kind::tooLarge, "RAW: image too large", url_);
        }
    }

    if (raw_) {
        const imaging::RawInfo& ri = raw_->info();
        fullSize_ = {double(ri.fullWidth), double(ri.fullHeight)};
        asShotTemperature_ = ri.asShotTemperature;
        asShotTint_ = ri.asShotTint;
        rawNoiseDefaults_ = boostedNoiseDefaults(ri);
        lensProfileSupported_ = ri.lensCorrectionSupported;
        lensProfileDefault_ = ri.lensCorrectionDefault;
        previewScale_ = std::min(previewLongEdge_ / std::max(fullSize_.width, fullSize_.height), 1.0);
        // The neutral preview is developed at opening only to learn the
        // camera look, from the camera's own JPEG: a file without one
        // develops it when a render or a detection first asks for it. The
        // JPEG is decoded while LibRaw develops the preview; the fit needs both.
        std::optional<imaging::EmbeddedJpeg> found;
        try {
            found = CameraLook::findEmbeddedJPEG(url_);
        } catch (const std::exception&) {
        }
        if (found) {
            auto decodeJpeg = [found = std::move(*found)]() -> std::optional<imaging::Bitmap> {
                try {
                    return CameraLook::decodeEmbeddedJPEG(found, kLookDecodeEdge);
                } catch (const std::exception&) {
                    return std::nullopt;
                }
            };
            std::future<std::optional<imaging::Bitmap>> jpeg;
            try {
                jpeg = std::async(std::launch::async, decodeJpeg);
            } catch (const std::system_error&) {
                jpeg = std::async(std::launch::deferred, decodeJpeg);
            }
            // The neutral preview, left in the preview cache; the fit reads an
            // area-shrunk copy of its pixels, which costs a fraction of a
            // resampling of the whole preview in the image graph.
            {
                std::lock_guard count(countLock_);
                ++developments_;
            }
            Image smallNeutral;
            if (auto pixels = develop(*raw_, rawSettings(Adjustments::neutral(), previewScale_))) {
                previewBaseCache_ = std::make_pair(keyOf(Adjustments::neutral()), Image::fromBitmap(pixels));
                int w = 0, h = 0;
                imaging::fitLongEdge(pixels->width, pixels->height, kLookGrid, w, h);
                smallNeutral = imageOf(imaging::shrinkByArea(*pixels, w, h));
            }
            learnCameraLook(smallNeutral, jpeg.get());
        }
    } else {
        try {
            openWithImageDecoder();
        } catch (const ImageFileError&) {
            if (rawError) throw *rawError;
            throw;
        }
        // A damaged RAW file the RAW decoder refused can still hold a small
        // picture the image decoders read (its embedded thumbnail): that is
        // not the photo, and opening it would hide the damage.
        if (rawError && farSmallerThanCamera(url_, properties_, fullSize_)) throw *rawError;
    }
}

ImageSource::~ImageSource() = default;

void ImageSource::openWithImageDecoder() {
    imaging::DecodeOptions options;
    options.target = imaging::DecodeTarget::linearFloatOrSrgb8;
    options.applyOrientation = true;
    // The preview needs no more than its own long edge: JPEGs decode with DCT
    // scaling, HEIF may hand back a large enough thumbnail image.
    options.minLongEdge = int(std::ceil(previewLongEdge_));
    imaging::DecodedImage decoded;
    try {
        decoded = imaging::decodeImageFile(url_, options);
    } catch (const std::bad_alloc&) {
        throw ImageFileError(ImageFileError::Kind::tooLarge, "not enough memory to decode", url_);
    } catch (const imaging::BitmapTooLarge&) {
        throw ImageFileError(ImageFileError::Kind::tooLarge, "image too large", url_);
    }
    fullSize_ = {double(decoded.fullWidth()), double(decoded.fullHeight())};
    const double w = decoded.bitmap.width, h = decoded.bitmap.height;
    Image image = imageOf(std::move(decoded.bitmap));
    if (!image) throw ImageFileError(ImageFileError::Kind::corrupt, "no pixels decoded", url_);
    const double s = previewLongEdge_ / std::max(w, h);
    if (s < 1) image = imaging::filters::lanczosScaleTransform(image, s, 1.0).orElse(image);
    nonRAWPreview_ = materialize(image, context_);
}

imaging::RawSettings ImageSource::rawSettingsFor(const imaging::RawInfo& ri, const Adjustments& recipe,
                                                 double scale) {
    imaging::RawSettings s;
    const imaging::TemperatureTint white = rawWhite(recipe, ri.asShotTemperature, ri.asShotTint);
    if (white.temperature > 0) s.white = white;
    const double t = std::clamp(noiseReductionOf(recipe) / 100.0, 0.0, 1.0);
    const NoiseDefaults d = boostedNoiseDefaults(ri);
    // A decoder without a control is not touched for it.
    s.luminanceNoiseReduction =
        ri.luminanceNoiseReductionSupported ? float(d.luma + (1.0 - d.luma) * t) : ri.defaultLuminanceNoiseReduction;
    s.colorNoiseReduction =
        ri.colorNoiseReductionSupported ? float(d.color + (1.0 - d.color) * t) : ri.defaultColorNoiseReduction;
    s.lensCorrection = ri.lensCorrectionSupported ? recipe.lens.profile.value_or(ri.lensCorrectionDefault)
                                                  : ri.lensCorrectionDefault;
    s.scale = scale;
    return s;
}

imaging::RawSettings ImageSource::rawSettings(const Adjustments& recipe, double scale) const {
    if (raw_) return rawSettingsFor(raw_->info(), recipe, scale);
    imaging::RawSettings s;
    s.scale = scale;
    return s;
}

ImageSource::RawKey ImageSource::keyOf(const Adjustments& recipe) const {
    RawKey key;
    const imaging::TemperatureTint white = rawWhite(recipe, asShotTemperature_, asShotTint_);
    key.temp = white.temperature;
    key.tint = white.tint;
    key.nr = noiseReductionOf(recipe);
    key.lens = recipe.lens.profile;
    return key;
}

int ImageSource::baseDevelopments() const {
    std::lock_guard guard(countLock_);
    return developments_;
}

Image ImageSource::previewBase(const Adjustments& recipe) {
    if (nonRAWPreview_) return nonRAWPreview_;
    if (!raw_) return {};
    const RawKey key = keyOf(recipe);
    std::lock_guard guard(previewLock_);
    if (previewBaseCache_ && previewBaseCache_->first == key) return previewBaseCache_->second;
    {
        std::lock_guard count(countLock_);
        ++developments_;
    }
    const std::shared_ptr<const imaging::Bitmap> pixels = develop(*raw_, rawSettings(recipe, previewScale_));
    if (!pixels) return {};
    // The decoder's pixels are already in memory: each render reads them as they are.
    const Image image = Image::fromBitmap(pixels);
    previewBaseCache_ = std::make_pair(key, image);
    return image;
}

Image ImageSource::previewBase(const Adjustments& recipe, int longEdge) {
    const Image base = previewBase(recipe);
    if (!base) return base;
    const imaging::Rect e = base.extent();
    const double s = longEdge / std::max(e.width, e.height);
    if (longEdge <= 0 || s >= 1) return base;
    std::lock_guard guard(scaledLock_);
    for (auto it = scaledBases_.begin(); it != scaledBases_.end(); ++it)
        if (it->longEdge == longEdge && it->from.isSameAs(base)) {
            scaledBases_.splice(scaledBases_.begin(), scaledBases_, it);
            return it->image;
        }
    const Image scaled = materialize(imaging::filters::lanczosScaleTransform(base, s, 1.0).orElse(base), context_);
    scaledBases_.push_front({base, longEdge, scaled});
    if (scaledBases_.size() > 2) scaledBases_.pop_back();
    return scaled;
}

Image ImageSource::developFull(const Adjustments& recipe) const {
    if (raw_) {
        {
            std::lock_guard count(countLock_);
            ++developments_;
        }
        const std::shared_ptr<const imaging::Bitmap> pixels = develop(*raw_, rawSettings(recipe, 1.0));
        return pixels ? Image::fromBitmap(pixels) : Image();
    }
    try {
        imaging::DecodeOptions options;
        options.target = imaging::DecodeTarget::linearFloatOrSrgb8;
        options.applyOrientation = true;
        return imageOf(imaging::decodeImageFile(url_, options).bitmap);
    } catch (const ImageFileError&) {
    } catch (const std::bad_alloc&) {
    } catch (const imaging::BitmapTooLarge&) {
    }
    return {};
}

Image ImageSource::fullBase(const Adjustments& recipe) const { return developFull(recipe); }

Image ImageSource::fullBaseCached(const Adjustments& recipe) {
    const RawKey key = keyOf(recipe);
    std::lock_guard guard(fullLock_);
    for (auto it = fullCache_.begin(); it != fullCache_.end(); ++it)
        if (it->first == key) {
            fullCache_.splice(fullCache_.begin(), fullCache_, it);
            return fullCache_.front().second;
        }
    Image image = developFull(recipe);
    if (!image) return {};
    // Half floats: two cached 24-megapixel bases take 384 MB instead of 768.
    image = materialize(image, context_);
    fullCache_.emplace_front(key, image);
    while (fullCache_.size() > 2) fullCache_.pop_back();
    return image;
}

std::optional<imaging::TemperatureTint> ImageSource::rawNeutral(const Prepare& prepare, const Measure& measure) const {
    if (!raw_ || !measure) return std::nullopt;
    const double scale = std::min(kNeutralSolveSide / std::max(fullSize_.width, fullSize_.height), 1.0);
    const imaging::RawSettings defaults = raw_->defaultSettings();
    auto trial = [&](double kelvin, double tint) -> std::optional<ColorTriple> {
        imaging::RawSettings s = defaults;
        s.white = imaging::TemperatureTint{kelvin, tint};
        s.scale = scale;
        const std::shared_ptr<const imaging::Bitmap> pixels = develop(*raw_, s);
        if (!pixels) return std::nullopt;
        Image image = Image::fromBitmap(pixels);
        if (prepare) image = prepare(image);
        const std::optional<PixelBuffer> buffer = PixelBuffer::make(image, context_, kNeutralSolveSide);
        if (!buffer) return std::nullopt;
        return measure(*buffer);
    };
    return RawWhiteBalance::solve(asShotTemperature_, asShotTint_, trial);
}

void ImageSource::learnCameraLook(const Image& base, std::optional<imaging::Bitmap> jpeg) {
    if (!base || !jpeg) return;
    const Image camera = imageOf(imaging::applyOrientation(std::move(*jpeg), orientation_));
    std::optional<CameraLook::Fit> fit = CameraLook::fit(base, camera, context_);
    if (!fit) return;
    cameraLUT_ = std::move(fit->lut);
    cameraLookFit_ = LookFit{fit->before, fit->error};
}

}  // namespace qf
