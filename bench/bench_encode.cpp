// Writing an already rendered 24-megapixel picture (6000 × 4000, 16-bit RGB
// with smooth gradients and sensor-like noise) as a file:
//
// - TIFF: our 16-bit TIFF writer (the export's encoder, with the sRGB profile
//   and the export's metadata) against libtiff writing the same pixels
//   directly with the same compression (deflate at level 1, horizontal
//   predictor) in the same run. Counter `vs_libtiff`: goal ≤ 1.2.
// - PNG: our 16-bit PNG writer against libpng writing the same pixels as
//   fast as it can with the same filter (the Up filter on every row, zlib's
//   fastest level). Counter `vs_libpng`: goal ≤ 1.2.
//
// Both write to memory, so the disk is not timed.
#include <benchmark/benchmark.h>

#include <png.h>
#include <tiffio.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/codec/ColorConversion.h"
#include "imaging/codec/ImageEncoder.h"
#include "imaging/codec/TiffMemoryIo.h"

namespace {

using Clock = std::chrono::steady_clock;
using qf::imaging::Bitmap;

// Built on the first call and then shared by both benchmarks: 6000 × 4000 pixels of 8 bytes, so
// 192 MB stay in memory until the program ends.
const Bitmap& picture() {
    static const Bitmap b = [] {
        Bitmap out(6000, 4000, qf::imaging::PixelFormat::RGBA16, qf::imaging::Encoding::sRGB);
        std::mt19937 noise(7);
        std::normal_distribution<float> grain(0.0f, 180.0f);
        for (int y = 0; y < out.height; ++y) {
            std::uint16_t* p = out.row<std::uint16_t>(y);
            for (int x = 0; x < out.width; ++x, p += 4) {
                // Red runs from 2000 to 61990 across the width, green from 1000 to 56986 down the
                // height, and blue switches between 30000 and 38000 in squares of 300 pixels. The
                // grain is added on top, and the clamp keeps a rare extreme value from leaving the
                // 16-bit range, where the cast would be undefined.
                const float base[3] = {x * 10.0f + 2000, y * 14.0f + 1000, 30000.0f + 8000.0f * ((x / 300 + y / 300) % 2)};
                for (int c = 0; c < 3; ++c) p[c] = std::uint16_t(std::clamp(base[c] + grain(noise), 0.0f, 65535.0f));
                p[3] = 65535;
            }
        }
        return out;
    }();
    return b;
}

// Drops the alpha sample: green of pixel 2 moves from src[9] to row[7]. The result is a fresh
// copy, so a library that alters its input buffer cannot change the shared picture.
std::vector<std::uint16_t> rgbRow(const Bitmap& b, int y) {
    std::vector<std::uint16_t> row(std::size_t(b.width) * 3);
    const std::uint16_t* src = b.row<std::uint16_t>(y);
    for (int x = 0; x < b.width; ++x)
        for (int c = 0; c < 3; ++c) row[std::size_t(x) * 3 + c] = src[x * 4 + c];
    return row;
}

// The clock covers everything from opening to closing, including the packing of each row by
// rgbRow.
double libtiffSeconds(const Bitmap& b) {
    const auto t0 = Clock::now();
    qf::imaging::codec::TiffMemory mem;
    TIFF* tif = qf::imaging::codec::openTiffMemory(mem, "w");
    if (!tif) throw std::runtime_error("libtiff");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(b.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(b.height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The compression has to be set before the predictor and the level, because libtiff knows
    // those two tags only once the codec that owns them is chosen.
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tif, TIFFTAG_ZIPQUALITY, 1);
    // Zero asks libtiff for its own strip size, which it derives from the bytes per row, so width,
    // sample count and depth must already be set. A row here takes 6000 × 3 × 2 = 36000 bytes.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    for (int y = 0; y < b.height; ++y) {
        std::vector<std::uint16_t> row = rgbRow(b, y);
        TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0);
    }
    // Closing writes out the last strip and the directory, so it must come before the clock is
    // read.
    TIFFClose(tif);
    benchmark::DoNotOptimize(mem.output.data());
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// libpng hands over the file piece by piece; the pointer registered with png_set_write_fn comes
// back here as the vector to append to.
void appendPng(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

double libpngSeconds(const Bitmap& b) {
    const auto t0 = Clock::now();
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendPng, nullptr);
    png_set_IHDR(png, info, png_uint_32(b.width), png_uint_32(b.height), 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    // PNG stores 16-bit samples with the high byte first, while the rows hold them in the
    // machine's order. The swap is unconditional and therefore presumes a little-endian host.
    png_set_swap(png);
    for (int y = 0; y < b.height; ++y) {
        std::vector<std::uint16_t> row = rgbRow(b, y);
        png_write_row(png, reinterpret_cast<png_bytep>(row.data()));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    benchmark::DoNotOptimize(out.data());
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The profile and the orientation (1 means upright) go only to our encoder; the direct writers set
// neither.
qf::imaging::EncodeOptions exportOptions(qf::imaging::EncodeFormat format) {
    qf::imaging::EncodeOptions o;
    o.format = format;
    o.iccProfile = qf::imaging::srgbIccProfile();
    o.properties.insert(QStringLiteral("Orientation"), 1);
    return o;
}

// Each pass runs our encoder and then the direct writer on the same picture, and the counter
// divides the summed times: 3.3 s against 3.0 s gives 1.1, so above 1 ours is slower.
void compare(benchmark::State& state, qf::imaging::EncodeFormat format, double (*direct)(const Bitmap&),
             const char* counter) {
    // Fetched before the loop, so that generating the picture never counts as encoding time.
    const Bitmap& b = picture();
    const qf::imaging::EncodeOptions options = exportOptions(format);
    double ours = 0, theirs = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::vector<std::uint8_t> file = qf::imaging::encodeImage(b, options);
        ours += std::chrono::duration<double>(Clock::now() - t0).count();
        bytes = file.size();
        // Pausing keeps the direct writer out of the benchmark's reported time. It measures itself
        // and returns its seconds, so the ratio still gets them.
        state.PauseTiming();
        theirs += direct(b);
        state.ResumeTiming();
    }
    state.counters[counter] = ours / theirs;
    state.counters["MB"] = double(bytes) / 1e6;
}

void BM_Tiff16Write24MP(benchmark::State& state) {
    compare(state, qf::imaging::EncodeFormat::tiff16, libtiffSeconds, "vs_libtiff");
}
// The pass count is fixed because a pass also runs the paused direct writer, a cost the library
// would not see when choosing a count by itself.
BENCHMARK(BM_Tiff16Write24MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Png16Write24MP(benchmark::State& state) {
    compare(state, qf::imaging::EncodeFormat::png, libpngSeconds, "vs_libpng");
}
BENCHMARK(BM_Png16Write24MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
