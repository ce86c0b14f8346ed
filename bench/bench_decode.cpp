// Opening photos: the RAW preview against LibRaw's own half-size decode of
// the same file in the same run (target ratio ≤ 1.3), and thumbnails from
// embedded previews (camera JPEG ≤ 5 ms, RAW ≤ 30 ms).
//
// The 24-megapixel RAW is made here: the Bayer data of colorchart.dng tiled
// to 6000 × 4000 into an uncompressed DNG with colorchart's levels and colour
// matrix, carrying a 1616 × 1080 JPEG preview as cameras do.
#include <benchmark/benchmark.h>

#include "engine/source/ImageSource.h"
#include "imaging/codec/ColorConversion.h"
#include "imaging/codec/ImageEncoder.h"
#include "imaging/codec/Resample.h"
#include "imaging/codec/Thumbnail.h"
#include "imaging/raw/RawDecoder.h"

#include <libraw/libraw.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace qf::imaging;

namespace {

fs::path sharedData() { return fs::path(__FILE__).parent_path() / ".." / ".." / "shared" / "data"; }

// A little-endian TIFF writer for the handful of tags a DNG needs.
class TiffWriter {
public:
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t count;
        std::vector<std::uint8_t> data;
    };
    static Entry shorts(std::uint16_t tag, std::vector<std::uint16_t> v) { return make(tag, 3, v); }
    static Entry longs(std::uint16_t tag, std::vector<std::uint32_t> v) { return make(tag, 4, v); }
    static Entry bytes(std::uint16_t tag, std::vector<std::uint8_t> v) { return make(tag, 1, v); }
    static Entry ascii(std::uint16_t tag, const std::string& s) {
        std::vector<std::uint8_t> v(s.begin(), s.end());
        v.push_back(0);
        return make(tag, 2, v);
    }
    static Entry rationals(std::uint16_t tag, const std::vector<double>& v, bool isSigned) {
        std::vector<std::int32_t> parts;
        for (double d : v) parts.push_back(std::int32_t(std::lround(d * 10000))), parts.push_back(10000);
        Entry e = make(tag, isSigned ? 10 : 5, parts);
        e.count = std::uint32_t(v.size());
        return e;
    }

    // Lays out IFDs one after another from `offset`; returns their bytes.
    static std::vector<std::uint8_t> ifds(std::vector<std::vector<Entry>> list, std::uint32_t offset) {
        std::vector<std::uint8_t> out;
        for (std::size_t n = 0; n < list.size(); ++n) {
            auto& entries = list[n];
            const std::uint32_t start = offset + std::uint32_t(out.size());
            std::uint32_t extra = start + 2 + std::uint32_t(entries.size()) * 12 + 4;
            std::vector<std::uint8_t> tail;
            put16(out, std::uint16_t(entries.size()));
            for (auto& e : entries) {
                put16(out, e.tag);
                put16(out, e.type);
                put32(out, e.count);
                if (e.data.size() <= 4) {
                    e.data.resize(4, 0);
                    out.insert(out.end(), e.data.begin(), e.data.end());
                } else {
                    put32(out, extra + std::uint32_t(tail.size()));
                    tail.insert(tail.end(), e.data.begin(), e.data.end());
                    if (tail.size() % 2) tail.push_back(0);
                }
            }
            const bool last = n + 1 == list.size();
            put32(out, last ? 0 : extra + std::uint32_t(tail.size()));
            out.insert(out.end(), tail.begin(), tail.end());
        }
        return out;
    }

private:
    template <typename T>
    static Entry make(std::uint16_t tag, std::uint16_t type, const std::vector<T>& v) {
        Entry e{tag, type, std::uint32_t(v.size()), {}};
        e.data.resize(v.size() * sizeof(T));
        std::memcpy(e.data.data(), v.data(), e.data.size());
        return e;
    }
    static void put16(std::vector<std::uint8_t>& o, std::uint16_t v) { o.push_back(v & 0xff), o.push_back(v >> 8); }
    static void put32(std::vector<std::uint8_t>& o, std::uint32_t v) {
        for (int s = 0; s < 32; s += 8) o.push_back(std::uint8_t(v >> s));
    }
};

fs::path make24MegapixelDng() {
    const fs::path out = fs::temp_directory_path() / "quillframe-bench-24mp.dng";
    const fs::path source = sharedData() / "raw" / "colorchart.dng";
    auto raw = std::make_unique<LibRaw>();
    if (raw->open_file(source.c_str()) != LIBRAW_SUCCESS || raw->unpack() != LIBRAW_SUCCESS)
        throw std::runtime_error("cannot read " + source.string());
    const auto& s = raw->imgdata.sizes;
    const auto& c = raw->imgdata.color;
    constexpr int W = 6000, H = 4000;
    const int vw = s.width & ~1, vh = s.height & ~1;  // whole CFA tiles keep the pattern

    std::vector<std::uint8_t> cfa;
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 2; ++col) {
            int v = raw->COLOR(r, col);
            cfa.push_back(std::uint8_t(v == 3 ? 1 : v));
        }
    std::vector<double> matrix;
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) matrix.push_back(c.dng_color[0].colormatrix[r][col]);
    std::vector<double> neutral = {c.dng_levels.asshotneutral[0], c.dng_levels.asshotneutral[1], c.dng_levels.asshotneutral[2]};

    // The camera's preview: colorchart developed and cut to 1616 × 1080.
    RawDecoder dev(source);
    Bitmap developed = toSrgb8(dev.render(dev.defaultSettings()));
    Bitmap preview(1616, 1080, PixelFormat::RGBA8);
    for (int y = 0; y < 1080; ++y)
        std::memcpy(preview.row<std::uint8_t>(y), developed.row<std::uint8_t>(y % developed.height), 1616 * 4);
    EncodeOptions jpeg;
    jpeg.quality = 0.9;
    const std::vector<std::uint8_t> previewJpeg = encodeImage(preview, jpeg);

    using T = TiffWriter;
    const std::uint32_t pixelBytes = std::uint32_t(W) * H * 2;
    // Layout: header, IFDs (< 4 KB), preview JPEG, sensor data.
    const std::uint32_t ifdOffset = 8, jpegOffset = 4096;
    const std::uint32_t dataOffset = jpegOffset + ((std::uint32_t(previewJpeg.size()) + 15) & ~15u);
    std::vector<std::vector<T::Entry>> ifds = {
        {T::longs(254, {0}), T::longs(256, {W}), T::longs(257, {H}), T::shorts(258, {16}), T::shorts(259, {1}),
         T::shorts(262, {32803}), T::ascii(271, "Canon"), T::ascii(272, "Canon EOS Kiss X4"), T::longs(273, {dataOffset}),
         T::shorts(274, {1}), T::shorts(277, {1}), T::longs(278, {H}), T::longs(279, {pixelBytes}), T::shorts(284, {1}),
         T::shorts(33421, {2, 2}), T::bytes(33422, cfa), T::bytes(50706, {1, 4, 0, 0}),
         T::ascii(50708, "Canon EOS Kiss X4"), T::longs(50714, {c.dng_levels.dng_black}),
         T::longs(50717, {c.dng_levels.dng_whitelevel[0]}), T::rationals(50721, matrix, true),
         T::rationals(50728, neutral, false), T::shorts(50778, {21})},
        {T::longs(254, {1}), T::shorts(259, {6}), T::longs(513, {jpegOffset}),
         T::longs(514, {std::uint32_t(previewJpeg.size())})},
    };
    std::vector<std::uint8_t> head = {'I', 'I', 42, 0, 8, 0, 0, 0};
    std::vector<std::uint8_t> dirs = T::ifds(ifds, ifdOffset);
    if (8 + dirs.size() > jpegOffset) throw std::runtime_error("IFDs too large");
    head.insert(head.end(), dirs.begin(), dirs.end());
    head.resize(jpegOffset, 0);
    head.insert(head.end(), previewJpeg.begin(), previewJpeg.end());
    head.resize(dataOffset, 0);

    std::ofstream file(out, std::ios::binary);
    file.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    std::vector<std::uint16_t> row(W);
    for (int y = 0; y < H; ++y) {
        const int sy = s.top_margin + y % vh;
        for (int x = 0; x < W; ++x)
            row[x] = raw->imgdata.rawdata.raw_image[std::size_t(sy) * s.raw_width + s.left_margin + x % vw];
        file.write(reinterpret_cast<const char*>(row.data()), std::streamsize(W * 2));
    }
    if (!file) throw std::runtime_error("cannot write " + out.string());
    return out;
}

// Made on first use, removed when the program ends.
struct BigDng {
    fs::path path = make24MegapixelDng();
    ~BigDng() {
        std::error_code ec;
        fs::remove(path, ec);
    }
};

const fs::path& bigDng() {
    static const BigDng dng;
    return dng.path;
}

double millisecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// LibRaw's own half-size decode: open, unpack, develop at half size.
void libRawHalfSize(const fs::path& file) {
    auto raw = std::make_unique<LibRaw>();
    raw->imgdata.params.half_size = 1;
    if (raw->open_file(file.c_str()) != LIBRAW_SUCCESS || raw->unpack() != LIBRAW_SUCCESS ||
        raw->dcraw_process() != LIBRAW_SUCCESS)
        throw std::runtime_error("LibRaw failed");
    benchmark::DoNotOptimize(raw->imgdata.image);
}

// What an opened photo does for its preview base with the neutral recipe.
void previewBase(const fs::path& file, double longEdge) {
    RawDecoder decoder(file);
    const double scale = std::min(1.0, longEdge / std::max(decoder.info().fullWidth, decoder.info().fullHeight));
    benchmark::DoNotOptimize(
        decoder.render(qf::ImageSource::rawSettingsFor(decoder.info(), qf::Adjustments::neutral(), scale)));
}

void compare(benchmark::State& state, const fs::path& file, double longEdge) {
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        libRawHalfSize(file);
        theirs += millisecondsSince(t0);
        t0 = std::chrono::steady_clock::now();
        previewBase(file, longEdge);
        ours += millisecondsSince(t0);
    }
    const double n = double(state.iterations());
    state.counters["libraw_half_ms"] = theirs / n;
    state.counters["preview_ms"] = ours / n;
    state.counters["ratio"] = ours / theirs;  // target ≤ 1.3
}

// The editor's preview base: long edge 2400.
void BM_RawPreview24MP_vs_LibRawHalfSize(benchmark::State& state) { compare(state, bigDng(), 2400); }
BENCHMARK(BM_RawPreview24MP_vs_LibRawHalfSize)->Unit(benchmark::kMillisecond)->Iterations(5);

// The real 2-megapixel file at a preview of the same proportion (0.4 of its
// long edge, so it too develops at half size).
void BM_RawPreviewColorChart_vs_LibRawHalfSize(benchmark::State& state) {
    compare(state, sharedData() / "raw" / "colorchart.dng", 0.4 * 1734);
}
BENCHMARK(BM_RawPreviewColorChart_vs_LibRawHalfSize)->Unit(benchmark::kMillisecond)->Iterations(10);

// Target ≤ 5 ms.
void BM_ThumbnailCameraJpeg(benchmark::State& state) {
    const fs::path file = sharedData() / "jpeg" / "IMG_5910.jpg";
    for (auto _ : state) benchmark::DoNotOptimize(readThumbnail(file));
}
BENCHMARK(BM_ThumbnailCameraJpeg)->Unit(benchmark::kMillisecond);

// Target ≤ 30 ms.
void BM_ThumbnailRawEmbeddedPreview(benchmark::State& state) {
    const fs::path& file = bigDng();
    for (auto _ : state) benchmark::DoNotOptimize(readThumbnail(file));
}
BENCHMARK(BM_ThumbnailRawEmbeddedPreview)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
