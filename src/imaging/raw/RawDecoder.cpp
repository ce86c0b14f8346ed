#include "imaging/raw/RawDecoder.h"

#include "imaging/codec/ImageFileError.h"
#include "core/CancelFlag.h"
#include "imaging/codec/Matrix3.h"
#include "imaging/codec/Resample.h"
#include "imaging/HugePages.h"
#include "imaging/raw/LensProfile.h"
#include "imaging/raw/LibRawSupport.h"
#include "imaging/raw/ParallelLibRaw.h"

#include <libraw/libraw.h>
#include <omp.h>
#include <opencv2/imgproc.hpp>
#include <tbb/blocked_range.h>
#include <tbb/task_arena.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

namespace qf::imaging {
namespace {

// XYZ → linear sRGB (D65), standing in for cameras LibRaw has no matrix for.
constexpr ColorMatrix3 kSrgbFromXyz = {3.2404542, -1.5371385, -0.4985314, -0.9692660, 1.8760108,
                                       0.0415560, 0.0556434,  -0.2040259, 1.0572252};

ImageFileError libRawError(int code, const std::string& stage, const std::filesystem::path& path) {
    using K = ImageFileError::Kind;
    K kind = K::corrupt;
    switch (code) {
        case LIBRAW_FILE_UNSUPPORTED: kind = K::unsupported; break;
        case LIBRAW_IO_ERROR: kind = K::truncated; break;
        case LIBRAW_UNSUFFICIENT_MEMORY:
        case LIBRAW_TOO_BIG: kind = K::tooLarge; break;
        default: break;
    }
    return ImageFileError(kind, "RAW " + stage + ": " + libraw_strerror(code), path);
}

// Decodes in flight share the cores: each gives LibRaw's OpenMP loops its
// share instead of every decode starting one thread per core. A light one
// (unpacking, a half-size develop: little of it runs in parallel) takes a
// share beside every other, but does not shrink the share of a full-size
// develop, whose demosaicing is the long parallel part: a full-size render
// started beside a photo's opening keeps its cores.
std::atomic<int> activeDecodes{0};
std::atomic<int> activeFullDecodes{0};

struct CoreShare {
    explicit CoreShare(bool full) : full_(full) {
        const int active = ++activeDecodes;
        const int fullActive = full ? ++activeFullDecodes : activeFullDecodes.load();
        const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
        omp_set_num_threads(std::max(1, cores / (full ? fullActive : active)));
    }
    ~CoreShare() {
        --activeDecodes;
        if (full_) --activeFullDecodes;
    }
    CoreShare(const CoreShare&) = delete;
    CoreShare& operator=(const CoreShare&) = delete;

private:
    bool full_;
};

int onProgress(void* data, LibRaw_progress, int, int) {
    const auto* cancel = static_cast<const CancelFlag*>(data);
    return cancel && cancel->isCancelled() ? 1 : 0;
}

// Luminance noise reduction starts above ISO 400 and reaches 0.3 at ISO 6400.
float defaultLumaAmount(double iso) {
    if (iso <= 400.0) return 0.0f;
    return float(std::min(0.3, std::log2(iso / 400.0) * 0.075));
}

// Chroma smoothing in linear light: luminance is kept exactly, the two colour
// differences are blurred. The differences are gathered while the picture is
// written (chromaOf), then each band of rows blurs them with a margin and
// rebuilds its own rows, so no second full-size image is made.
inline float lumaOf(const float* p) { return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]; }

void chromaOf(const float* rgba, int width, cv::Vec2f* out) {
    for (int x = 0; x < width; ++x, rgba += 4) {
        const float y = lumaOf(rgba);
        out[x] = {rgba[0] - y, rgba[2] - y};
    }
}

void smoothChroma(Bitmap& rgba, const cv::Mat& chroma, double sigma) {
    const int w = rgba.width, h = rgba.height;
    const int margin = int(std::ceil(sigma * 4.0)) + 1;
    constexpr int kRows = 96;
    // Each thread blurs into a band memory of its own, the same task after
    // task and at its full height whatever a band's rows: the bands sit
    // together on 2 MB pages, instead of megabytes of fresh small pages
    // whenever a band's height changed.
    const std::size_t bandBytes = std::size_t(kRows + 2 * margin) * std::size_t(w) * sizeof(cv::Vec2f);
    const int slots = std::max(1, tbb::this_task_arena::max_concurrency());
    const ByteBlock bands = allocateBytes(bandBytes * std::size_t(slots));
    tbb::parallel_for(
        tbb::blocked_range<int>(0, h, kRows),
        [&](const tbb::blocked_range<int>& r) {
            const int y0 = std::max(0, r.begin() - margin), y1 = std::min(h, r.end() + margin);
            const int slot = std::clamp(tbb::this_task_arena::current_thread_index(), 0, slots - 1);
            cv::Mat band(y1 - y0, w, CV_32FC2, bands.get() + bandBytes * std::size_t(slot));
            cv::GaussianBlur(chroma.rowRange(y0, y1), band, cv::Size(0, 0), sigma, sigma, cv::BORDER_REFLECT);
            for (int y = r.begin(); y < r.end(); ++y) {
                float* p = rgba.row<float>(y);
                const auto* c = band.ptr<cv::Vec2f>(y - y0);
                for (int x = 0; x < w; ++x, p += 4) {
                    const float Y = lumaOf(p);
                    const float red = Y + c[x][0], blue = Y + c[x][1];
                    p[0] = red;
                    p[2] = blue;
                    p[1] = (Y - 0.2126f * red - 0.0722f * blue) / 0.7152f;
                }
            }
        },
        tbb::simple_partitioner());
}

// Highlight headroom. LibRaw scales the sensor values by the white-balance
// multipliers into 16 bits and clips there: with green's multiplier at 1, a
// red or blue photosite the sensor recorded below its white level but that
// white balance lifts past green's white is cut at 1.0, and so is a colour
// the camera-to-sRGB matrix lifts past 1.0. The develop itself stays exactly
// as it was (every pixel below that clip point keeps its value); the pixels
// that were clipped get unclipped values on the side, made from the sensor
// data as it was before scaling, and replace the clipped ones in the float
// picture, where they may exceed 1.0 for `highlights` to bring back.
//
// What the sensor itself clipped carries no colour: as a channel nears its
// sensor white, the pixel fades towards a neutral at its brightest channel
// (the clipped develop showed it white), so a blown core is never darker than
// its rim. The fade only starts above the old clip point, so the edge between
// kept and unclipped pixels stays continuous.
class HeadroomLibRaw : public raw::ParallelLibRaw {
public:
    // An unclipped pixel: linear sRGB on LibRaw's 16-bit scale.
    struct Unclipped {
        std::uint32_t index;  // in LibRaw's developed image (row-major)
        float rgb[3];
    };

    HeadroomLibRaw() : ParallelLibRaw(LIBRAW_OPIONS_NO_MEMERR_CALLBACK | LIBRAW_OPIONS_NO_DATAERR_CALLBACK) {
        callbacks.pre_scalecolors_cb = &HeadroomLibRaw::keepSensorValues;
        callbacks.pre_converttorgb_cb = &HeadroomLibRaw::unclip;
    }

    // Filled by each develop, sorted by index.
    std::vector<Unclipped> unclipped;

private:
    // Every element is written before it is read: no zeros first, and on
    // huge pages faulted in on all cores (tens of megabytes a develop).
    template <class T>
    class Values {
    public:
        void resize(std::size_t n) {
            block_ = allocateBytes(n * sizeof(T));
            prefaultInParallel(block_.get(), n * sizeof(T));
            size_ = n;
        }
        void clear() {
            block_.reset();
            size_ = 0;
        }
        bool empty() const { return size_ == 0; }
        T& operator[](std::size_t i) { return reinterpret_cast<T*>(block_.get())[i]; }
        const T& operator[](std::size_t i) const { return reinterpret_cast<const T*>(block_.get())[i]; }

    private:
        ByteBlock block_;
        std::size_t size_ = 0;
    };

    // Before white balance: the sensor values of every photosite (black
    // already subtracted) and which filter colour each is.
    Values<std::uint16_t> sensor;  // one value a photosite, or four a pixel
    Values<std::uint8_t> channel;  // a mosaic's filter colours, when they follow no short pattern
    bool mosaic = false;           // one value a photosite (else four a pixel)
    bool twoGreens = false;        // four a pixel: a 2 x 2 block's two greens in channels 1 and 3
    // A mosaic whose filter colours repeat every 48 rows and columns (Bayer,
    // X-Trans, Leaf's 16 x 16): their pattern, instead of a colour a photosite.
    std::array<std::uint8_t, 48 * 48> pattern{};
    bool periodic = false;

    int colourAt(int row, int col, std::size_t i) const {
        return periodic ? pattern[std::size_t(row % 48) * 48 + std::size_t(col % 48)] : channel[i];
    }
    int sensorWidth = 0, sensorHeight = 0;
    float sensorMaximum = 0;

    static void keepSensorValues(void* ctx) {
        auto& raw = *static_cast<HeadroomLibRaw*>(ctx);
        const auto& sz = raw.imgdata.sizes;
        const auto* image = raw.imgdata.image;
        raw.unclipped.clear();
        raw.sensorWidth = sz.iwidth;
        raw.sensorHeight = sz.iheight;
        raw.sensorMaximum = float(raw.imgdata.color.maximum);
        const std::size_t count = std::size_t(sz.iwidth) * sz.iheight;
        const bool mosaic = raw.imgdata.idata.filters != 0 && !raw.imgdata.params.half_size;
        if (!image || count == 0) {
            raw.sensor.clear();
            return;
        }
        raw.twoGreens = raw.imgdata.idata.filters != 0;
        raw.mosaic = mosaic;
        raw.periodic = mosaic && !raw.libraw_internal_data.internal_output_params.fuji_width;
        if (raw.periodic)
            for (int row = 0; row < 48; ++row)
                for (int col = 0; col < 48; ++col)
                    raw.pattern[std::size_t(row) * 48 + std::size_t(col)] = std::uint8_t(raw.COLOR(row, col) & 3);
        raw.sensor.resize(mosaic ? count : count * 4);
        if (mosaic && !raw.periodic) raw.channel.resize(count);
        else raw.channel.clear();
        tbb::parallel_for(tbb::blocked_range<int>(0, sz.iheight, 32), [&](const tbb::blocked_range<int>& r) {
            for (int row = r.begin(); row < r.end(); ++row)
                for (int col = 0; col < sz.iwidth; ++col) {
                    const std::size_t i = std::size_t(row) * sz.iwidth + col;
                    if (raw.periodic) {
                        raw.sensor[i] = image[i][raw.pattern[std::size_t(row % 48) * 48 + std::size_t(col % 48)]];
                    } else if (mosaic) {
                        const int c = raw.COLOR(row, col) & 3;
                        raw.channel[i] = std::uint8_t(c);
                        raw.sensor[i] = image[i][c];
                    } else {
                        for (int c = 0; c < 4; ++c) raw.sensor[i * 4 + c] = image[i][c];
                    }
                }
        });
    }

    // Camera value of channel k (0..2) at pixel (row, col) from the kept
    // sensor values, white-balanced on LibRaw's scale, never clipped;
    // `clipped` tells whether the develop clipped one of the values it
    // interpolated from.
    float sensorValue(int row, int col, int k, const float* scale, bool& clipped) const {
        const int w = sensorWidth, h = sensorHeight;
        constexpr float top = 65535.0f;
        if (!mosaic) {
            const std::uint16_t* px = &sensor[(std::size_t(row) * w + col) * 4];
            float v = px[k] * scale[k];
            // Two greens in a 2 x 2 block: LibRaw averages them too.
            if (k == 1 && twoGreens) {
                const float g2 = px[3] * scale[3];
                clipped = v >= top || g2 >= top;
                return 0.5f * (v + g2);
            }
            clipped = v >= top;
            return v;
        }
        // Bilinear: the mean of this colour's photosites around the pixel.
        clipped = false;
        for (int reach = 1; reach <= 2; ++reach) {
            float sum = 0;
            int n = 0;
            for (int y = std::max(0, row - reach); y <= std::min(h - 1, row + reach); ++y)
                for (int x = std::max(0, col - reach); x <= std::min(w - 1, col + reach); ++x) {
                    const std::size_t i = std::size_t(y) * w + x;
                    const int c = colourAt(y, x, i);
                    if ((c == 3 ? 1 : c) != k) continue;
                    const float v = sensor[i] * scale[c];
                    clipped |= v >= top;
                    sum += v;
                    ++n;
                }
            if (n) return sum / float(n);
        }
        return 0;
    }

    // Demosaiced, white-balanced camera RGB, just before the matrix.
    static void unclip(void* ctx) {
        auto& raw = *static_cast<HeadroomLibRaw*>(ctx);
        const auto& sz = raw.imgdata.sizes;
        auto* image = raw.imgdata.image;
        const auto& color = raw.imgdata.color;
        raw.unclipped.clear();
        if (!image || raw.imgdata.idata.colors != 3 || raw.sensor.empty() || sz.iwidth != raw.sensorWidth ||
            sz.iheight != raw.sensorHeight || !(raw.sensorMaximum > 0))
            return;
        // LibRaw's white-balance scale per filter colour (multipliers
        // normalised to the smallest), and each channel's sensor white.
        float scale[4], white[3];
        for (int c = 0; c < 4; ++c) scale[c] = color.pre_mul[c] * 65535.0f / raw.sensorMaximum;
        for (int c = 0; c < 3; ++c) white[c] = 65535.0f * color.pre_mul[c];
        float m[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = color.rgb_cam[i][j];
        constexpr float clip = 65535.0f;
        constexpr float fadeFrom = 0.85f;   // of a channel's sensor white
        constexpr float rampAbove = 0.25f;  // of the clip point

        const int h = sz.iheight, w = sz.iwidth;
        constexpr int band = 64;
        std::vector<std::vector<Unclipped>> found(std::size_t((h + band - 1) / band));
        tbb::parallel_for(0, int(found.size()), [&](int b) {
            auto& out = found[std::size_t(b)];
            for (int row = b * band; row < std::min(h, (b + 1) * band); ++row)
                for (int col = 0; col < w; ++col) {
                    const std::size_t i = std::size_t(row) * w + col;
                    float v[3] = {float(image[i][0]), float(image[i][1]), float(image[i][2])};
                    // A channel the develop clipped, or interpolated from
                    // clipped photosites (those read high), takes its value
                    // from the sensor instead.
                    bool cameraClipped = false;
                    for (int k = 0; k < 3; ++k) {
                        if (v[k] < 0.5f * clip) continue;
                        bool near = false;
                        const float fromSensor = raw.sensorValue(row, col, k, scale, near);
                        if (!near) continue;
                        v[k] = std::max(v[k], fromSensor);
                        cameraClipped = true;
                    }
                    if (cameraClipped) {
                        const float top = std::max({v[0], v[1], v[2]});
                        const float sat = std::max({v[0] / white[0], v[1] / white[1], v[2] / white[2]});
                        float f = std::clamp((sat - fadeFrom) / (1.0f - fadeFrom), 0.0f, 1.0f);
                        f = f * f * (3.0f - 2.0f * f) * std::min((top / clip - 1.0f) / rampAbove, 1.0f);
                        for (float& c : v) c += f * (top - c);
                    }
                    float rgb[3];
                    for (int r = 0; r < 3; ++r) rgb[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
                    // Only what the matrix step would have cut at the top.
                    if (cameraClipped || rgb[0] > clip || rgb[1] > clip || rgb[2] > clip)
                        out.push_back({std::uint32_t(i), {std::max(rgb[0], 0.0f), std::max(rgb[1], 0.0f), std::max(rgb[2], 0.0f)}});
                }
        });
        for (auto& part : found) raw.unclipped.insert(raw.unclipped.end(), part.begin(), part.end());
        raw.sensor.clear();
        raw.channel.clear();
    }
};

// The camera and lens as the file names them. EXIF's LensModel comes first;
// maker notes fill in what it leaves out.
LensShot lensShotOf(const LibRaw& raw) {
    const auto& lens = raw.imgdata.lens;
    auto text = [](const char* s, std::size_t n) { return std::string(s, strnlen(s, n)); };
    LensShot shot;
    shot.cameraMaker = text(raw.imgdata.idata.make, sizeof raw.imgdata.idata.make);
    shot.cameraModel = text(raw.imgdata.idata.model, sizeof raw.imgdata.idata.model);
    shot.lensMaker = text(lens.LensMake, sizeof lens.LensMake);
    shot.lensModel = text(lens.Lens, sizeof lens.Lens);
    if (shot.lensModel.empty()) shot.lensModel = text(lens.makernotes.Lens, sizeof lens.makernotes.Lens);
    shot.focalLength = raw.imgdata.other.focal_len;
    shot.aperture = raw.imgdata.other.aperture;
    return shot;
}

}  // namespace

struct RawDecoder::Impl {
    std::filesystem::path path;
    RawInfo info;
    ColorMatrix3 xyzToCamera = kSrgbFromXyz;
    std::optional<std::array<double, 3>> asShot;
    LensProfile lens;
    std::mutex lock;
    std::unique_ptr<HeadroomLibRaw> raw;  // opened and unpacked; null after a cancelled or failed development

    // Opens and unpacks the file, refusing stripped and truncated ones.
    void load() {
        raw.reset();
        requireRegularFile(path);
        auto fresh = std::make_unique<HeadroomLibRaw>();
        if (int rc = fresh->open_file(path.c_str()); rc != LIBRAW_SUCCESS) throw libRawError(rc, "open", path);
        const auto& sizes = fresh->imgdata.sizes;
        const long long photosites = (long long)sizes.raw_width * sizes.raw_height;
        if (photosites <= 0 || photosites > Bitmap::maxPixels)
            throw ImageFileError(ImageFileError::Kind::tooLarge, "RAW: sensor size out of range", path);
        // No RAW compression gets below half a bit a photosite: a file that
        // small had its sensor data stripped, and LibRaw would develop noise.
        std::error_code ec;
        if ((long long)std::filesystem::file_size(path, ec) * 16 < photosites)
            throw ImageFileError(ImageFileError::Kind::corrupt, "RAW: the file holds no sensor data", path);
        {
            CoreShare share(false);
            if (int rc = fresh->unpackOnAllCores(path.c_str()); rc != LIBRAW_SUCCESS)
                throw libRawError(rc, "unpack", path);
        }
        // Reads past the end are counted, not fatal, inside LibRaw.
        if (fresh->error_count() > 0)
            throw ImageFileError(ImageFileError::Kind::truncated, "RAW: the sensor data is incomplete", path);
        raw = std::move(fresh);
    }
};

RawDecoder::RawDecoder(const std::filesystem::path& path) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    std::error_code ec;
    requireRegularFile(path);
    if (std::filesystem::file_size(path, ec) == 0) throw ImageFileError(ImageFileError::Kind::empty, "empty file", path);

    // The developed size (Fuji's turned sensors, non-square pixels, the
    // camera's orientation) comes from a throwaway parse.
    {
        auto probe = raw::quietLibRaw();
        if (int rc = probe->open_file(path.c_str()); rc != LIBRAW_SUCCESS) throw libRawError(rc, "open", path);
        if (int rc = probe->adjust_sizes_info_only(); rc != LIBRAW_SUCCESS) throw libRawError(rc, "open", path);
        impl_->info.fullWidth = probe->imgdata.sizes.iwidth;
        impl_->info.fullHeight = probe->imgdata.sizes.iheight;
    }

    impl_->load();
    LibRaw& raw = *impl_->raw;
    const auto& sizes = raw.imgdata.sizes;

    RawInfo& info = impl_->info;
    info.orientation = raw::orientationFromFlip(sizes.flip);
    if (info.fullWidth <= 0 || info.fullHeight <= 0)
        throw ImageFileError(ImageFileError::Kind::corrupt, "RAW: no image size", path);
    const bool swap = info.orientation >= 5;
    info.nativeWidth = swap ? info.fullHeight : info.fullWidth;
    info.nativeHeight = swap ? info.fullWidth : info.fullHeight;
    info.make = raw.imgdata.idata.make;
    info.model = raw.imgdata.idata.model;
    info.iso = raw.imgdata.other.iso_speed;
    info.defaultLuminanceNoiseReduction = defaultLumaAmount(info.iso);
    info.defaultColorNoiseReduction = 0.5f;
    impl_->lens = LensProfile::find(lensShotOf(raw));
    info.lensCorrectionSupported = info.lensCorrectionDefault = impl_->lens.supported();
    const float baseline = raw.imgdata.color.dng_levels.baseline_exposure;
    if (std::isfinite(baseline) && std::abs(baseline) <= 4.0f) info.baselineExposure = baseline;

    const auto& color = raw.imgdata.color;
    ColorMatrix3 m;
    bool usable = raw.imgdata.idata.colors == 3;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r * 3 + c] = color.cam_xyz[r][c];
    if (usable && mat3::inverse(m)) impl_->xyzToCamera = m;

    auto normalised = [](const float* mul) -> std::optional<std::array<double, 3>> {
        if (!(mul[0] > 0 && mul[1] > 0 && mul[2] > 0)) return std::nullopt;
        return std::array<double, 3>{mul[0] / double(mul[1]), 1.0, mul[2] / double(mul[1])};
    };
    impl_->asShot = normalised(color.cam_mul);
    if (auto mul = impl_->asShot ? impl_->asShot : normalised(color.pre_mul)) {
        TemperatureTint white = qf::imaging::temperatureTintFor(impl_->xyzToCamera, *mul);
        if (std::isfinite(white.temperature) && white.temperature > 0) {
            info.asShotTemperature = white.temperature;
            info.asShotTint = white.tint;
        }
    }
}

RawDecoder::~RawDecoder() = default;

const RawInfo& RawDecoder::info() const { return impl_->info; }
const std::filesystem::path& RawDecoder::path() const { return impl_->path; }
const ColorMatrix3& RawDecoder::colorMatrix() const { return impl_->xyzToCamera; }

RawSettings RawDecoder::defaultSettings() const {
    RawSettings s;
    s.luminanceNoiseReduction = impl_->info.defaultLuminanceNoiseReduction;
    s.colorNoiseReduction = impl_->info.defaultColorNoiseReduction;
    s.lensCorrection = impl_->info.lensCorrectionDefault;
    return s;
}

std::array<double, 3> RawDecoder::multipliersFor(TemperatureTint white) const {
    return qf::imaging::multipliersFor(impl_->xyzToCamera, white);
}

TemperatureTint RawDecoder::temperatureTintFor(const std::array<double, 3>& multipliers) const {
    return qf::imaging::temperatureTintFor(impl_->xyzToCamera, multipliers);
}

void RawDecoder::outputSize(double scale, int& width, int& height) const {
    scale = std::isfinite(scale) ? std::clamp(scale, 0.0, 1.0) : 1.0;
    width = std::max(1, int(std::lround(impl_->info.fullWidth * scale)));
    height = std::max(1, int(std::lround(impl_->info.fullHeight * scale)));
}

Bitmap RawDecoder::render(const RawSettings& settings, const CancelFlag* cancel) {
    std::lock_guard guard(impl_->lock);
    if (!impl_->raw) impl_->load();
    HeadroomLibRaw& raw = *impl_->raw;
    auto& p = raw.imgdata.params;
    p.output_color = 1;  // sRGB primaries
    p.output_bps = 16;
    p.gamm[0] = p.gamm[1] = 1.0;  // linear light
    p.no_auto_bright = 1;
    p.highlight = 0;  // clip (HeadroomLibRaw keeps what was clipped)
    p.use_auto_wb = 0;
    p.use_camera_wb = 0;
    p.user_flip = -1;
    p.user_qual = 3;  // AHD
    p.med_passes = 0;
    std::optional<std::array<double, 3>> mul = settings.white ? std::optional(multipliersFor(*settings.white)) : impl_->asShot;
    for (int c = 0; c < 4; ++c) p.user_mul[c] = mul ? float((*mul)[c == 3 ? 1 : c]) : 0.0f;
    const double scale = std::isfinite(settings.scale) ? std::clamp(settings.scale, 1e-6, 1.0) : 1.0;
    p.half_size = scale <= 0.5 ? 1 : 0;
    p.threshold = std::clamp(settings.luminanceNoiseReduction, 0.0f, 1.0f) * 500.0f;
    raw.set_progress_handler(onProgress, const_cast<CancelFlag*>(cancel));

    int rc;
    {
        CoreShare share(!p.half_size);
        rc = raw.dcraw_process();
    }
    raw.set_progress_handler(nullptr, nullptr);
    if (rc != LIBRAW_SUCCESS) {
        // LibRaw cannot develop again after an interrupted run: start afresh next time.
        impl_->raw.reset();
        if (rc == LIBRAW_CANCELLED_BY_CALLBACK) return {};
        throw libRawError(rc, "develop", impl_->path);
    }

    const auto& s = raw.imgdata.sizes;
    const int W = s.width, H = s.height, flip = s.flip;
    const auto* image = raw.imgdata.image;
    if (!image || W <= 0 || H <= 0) throw ImageFileError(ImageFileError::Kind::corrupt, "RAW: nothing developed", impl_->path);
    const int ow = (flip & 4) ? H : W, oh = (flip & 4) ? W : H;
    // Row y of the upright picture, straight from LibRaw's developed pixels.
    const float k = float(std::exp2(impl_->info.baselineExposure) / 65535.0);
    // The unclipped pixels by row of the upright picture.
    struct Patch {
        int y, x;
        const float* rgb;
    };
    std::vector<Patch> patches;
    patches.reserve(raw.unclipped.size());
    for (const auto& u : raw.unclipped) {
        int row = int(u.index / std::uint32_t(W)), col = int(u.index % std::uint32_t(W));
        if (flip & 1) col = W - 1 - col;
        if (flip & 2) row = H - 1 - row;
        patches.push_back((flip & 4) ? Patch{col, row, u.rgb} : Patch{row, col, u.rgb});
    }
    if (flip & 6) std::sort(patches.begin(), patches.end(), [](const Patch& a, const Patch& b) { return a.y < b.y; });
    std::vector<std::size_t> patchRows(std::size_t(oh) + 1, 0);
    for (const Patch& q : patches) ++patchRows[std::size_t(q.y) + 1];
    for (int y = 0; y < oh; ++y) patchRows[std::size_t(y) + 1] += patchRows[std::size_t(y)];
    auto fetch = [&](int y, float* out) {
        // Row y runs along a row of LibRaw's pixels, or down a column when
        // the picture is turned, in either direction.
        std::ptrdiff_t at, step;
        if (flip & 4) {
            const int col = (flip & 1) ? W - 1 - y : y;
            at = (flip & 2) ? std::ptrdiff_t(H - 1) * W + col : col;
            step = (flip & 2) ? -std::ptrdiff_t(W) : std::ptrdiff_t(W);
        } else {
            const int row = (flip & 2) ? H - 1 - y : y;
            at = std::ptrdiff_t(row) * W + ((flip & 1) ? W - 1 : 0);
            step = (flip & 1) ? -1 : 1;
        }
        for (int x = 0; x < ow; ++x, out += 4, at += step) {
            const auto* px = image[at];
            out[0] = px[0] * k;
            out[1] = px[1] * k;
            out[2] = px[2] * k;
            out[3] = 1.0f;
        }
        out -= std::size_t(ow) * 4;
        for (std::size_t i = patchRows[std::size_t(y)]; i < patchRows[std::size_t(y) + 1]; ++i) {
            float* o = out + std::size_t(patches[i].x) * 4;
            for (int c = 0; c < 3; ++c) o[c] = patches[i].rgb[c] * k;
        }
    };
    int tw = 0, th = 0;
    outputSize(scale, tw, th);
    tw = std::min(tw, ow), th = std::min(th, oh);
    // Sensor-scale colour noise shrinks with the output.
    const double sigma = std::clamp(double(settings.colorNoiseReduction), 0.0, 1.0) * 3.0 * double(std::max(tw, th)) /
                         std::max(impl_->info.fullWidth, impl_->info.fullHeight);
    const bool chromaNoise = sigma >= 0.3;
    // The colour differences of the whole picture. A full-size picture that
    // is not turned keeps them in LibRaw's developed pixels (eight bytes a
    // pixel, as two floats are): each row is read whole before its
    // differences are written over it, and no other row reads it. Otherwise
    // on huge pages of their own.
    const bool chromaInImage = chromaNoise && flip == 0 && tw == ow && th == oh;
    ByteBlock chromaMemory;
    cv::Mat chroma;
    if (chromaInImage) {
        static_assert(sizeof(*raw.imgdata.image) == sizeof(cv::Vec2f));
        chroma = cv::Mat(th, tw, CV_32FC2, static_cast<void*>(raw.imgdata.image));
    } else if (chromaNoise) {
        chromaMemory = allocateBytes(std::size_t(tw) * th * sizeof(cv::Vec2f));
        chroma = cv::Mat(th, tw, CV_32FC2, chromaMemory.get());
    }

    Bitmap out(tw, th, PixelFormat::RGBAf, Encoding::linearSRGB);
    // Every alpha is 1, so straight and premultiplied read alike; as
    // premultiplied linear floats the renders read the rows in place.
    out.premultiplied = true;
    if (tw == ow && th == oh) {
        tbb::parallel_for(tbb::blocked_range<int>(0, oh, 32), [&](const tbb::blocked_range<int>& r) {
            for (int y = r.begin(); y < r.end(); ++y) {
                fetch(y, out.row<float>(y));
                if (chromaNoise) chromaOf(out.row<float>(y), tw, chroma.ptr<cv::Vec2f>(y));
            }
        });
    } else {
        shrinkRowsByArea(ow, oh, tw, th, fetch, [&](int y, const float* row) {
            std::copy_n(row, std::size_t(tw) * 4, out.row<float>(y));
            if (chromaNoise) chromaOf(row, tw, chroma.ptr<cv::Vec2f>(y));
        });
    }
    if (!chromaInImage) raw.free_image();
    std::vector<HeadroomLibRaw::Unclipped>().swap(raw.unclipped);
    if (chromaNoise) smoothChroma(out, chroma, sigma);
    raw.free_image();
    if (settings.lensCorrection) impl_->lens.apply(out);
    return out;
}

}  // namespace qf::imaging
