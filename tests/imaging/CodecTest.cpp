// Decoding and encoding real photo files: orientation, colour management,
// reduced decodes, hostile and damaged input, and pixel round trips.
#include "imaging/BitmapRows.h"
#include "imaging/ColorTransfer.h"
#include "imaging/codec/ColorConversion.h"
#include "imaging/codec/FormatEncoders.h"
#include "imaging/codec/ImageDecoder.h"
#include "imaging/codec/ImageEncoder.h"
#include "imaging/codec/Orientation.h"
#include "support/TestData.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <jpeglib.h>

#include <atomic>
#include <cmath>
#include <set>
#include <fstream>
#include <thread>

using namespace qf::imaging;
namespace fs = std::filesystem;

namespace {

// Reads the bytes unchanged. A path that can't be opened gives an empty vector instead of an
// error, so a wrong path shows up later, as a decode of nothing.
std::vector<std::uint8_t> fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Binary mode matters here: text mode on Windows would expand every 0x0A byte and damage the file
// under test.
void writeBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The mean runs over the alpha bytes too. Between two opaque images a colour error is therefore
// diluted by a quarter: 8 levels off in red, green and blue comes out as 6.
double meanAbsDiff(const Bitmap& a, const Bitmap& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    // The size expectations above don't stop the function, so it must leave before indexing past
    // the shorter buffer. 1e9 is larger than the bound of either caller, so the comparison fails
    // too.
    if (a.bytes.size() != b.bytes.size()) return 1e9;
    double sum = 0;
    for (std::size_t i = 0; i < a.bytes.size(); ++i) sum += std::abs(int(a.bytes[i]) - int(b.bytes[i]));
    return sum / double(a.bytes.size());
}

// A PNG stream whose header claims the given size, with a correct CRC.
std::vector<std::uint8_t> pngHeader(std::uint32_t w, std::uint32_t h) {
    // The 8-byte PNG signature, then the IHDR length (13, big-endian) and the chunk type. Width
    // and height follow, high byte first.
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
    // Bit depth 8 and colour type 6 (RGBA), then zero for compression, filter and interlace. Four
    // bytes a pixel is what the size arithmetic in the bad-input test relies on.
    for (std::uint8_t v : {8, 6, 0, 0, 0}) b.push_back(v);
    // A chunk's CRC covers its type and data but not its length. It therefore starts at offset 12
    // (8 signature bytes and 4 length bytes) and spans 4 + 13 = 17 bytes.
    std::uint32_t crc = std::uint32_t(crc32(0, b.data() + 12, 17));
    for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(crc >> s));
    // A token IDAT and the end marker.
    for (int v : std::initializer_list<int>{0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xaf, 0x06, 0x1e}) b.push_back(std::uint8_t(v));
    // Both trailing chunks have length zero, so their CRCs are constants. The whole stream is 33 +
    // 12 + 12 = 57 bytes, whatever size it claims, and holds no pixel data.
    for (int v : std::initializer_list<int>{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82}) b.push_back(std::uint8_t(v));
    return b;
}

// Red rises from left to right, green from top to bottom, blue stays at one half and alpha is
// opaque. Both dimensions must be at least 2, because the ramps divide by w - 1 and h - 1. Formats
// other than RGBA8 are written as 16-bit samples, so only RGBA8 and RGBA16 are valid.
Bitmap gradient(int w, int h, PixelFormat format) {
    Bitmap b(w, h, format, Encoding::sRGB);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                // In a 3-pixel row red is 0, 0.5 and 1. Rounding to nearest turns one half into
                // 128 in 8 bits (127.5 rounded away from zero) and 32768 in 16 bits.
                double v = c == 3 ? 1.0 : (c == 0 ? double(x) / (w - 1) : c == 1 ? double(y) / (h - 1) : 0.5);
                if (format == PixelFormat::RGBA8) b.row<std::uint8_t>(y)[x * 4 + c] = std::uint8_t(std::lround(v * 255));
                else b.row<std::uint16_t>(y)[x * 4 + c] = std::uint16_t(std::lround(v * 65535));
            }
    return b;
}

// A JPEG in another colour model, written straight through libjpeg.
std::vector<std::uint8_t> jpegOf(J_COLOR_SPACE space, int components, const std::vector<std::uint8_t>& samples, int w,
                                 int h, bool adobe, unsigned restartInterval = 0) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The standard error manager ends the process on a fatal libjpeg error, so the arguments have
    // to describe a valid image.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and may replace it as the data grows. The pointer and
    // size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = components;
    c.in_color_space = space;
    // Picks the JPEG colour space from in_color_space, so that must already be set. It also resets
    // the Adobe marker flag and the restart interval, which is why both are assigned after it.
    jpeg_set_defaults(&c);
    c.write_Adobe_marker = adobe ? TRUE : FALSE;
    c.restart_interval = restartInterval;  // in MCUs
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // libjpeg's row type is not const, though the compressor only reads the samples. Rows are
        // tightly packed, w * components bytes apart, and jpeg_write_scanlines advances
        // next_scanline, which ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + std::size_t(c.next_scanline) * w * components);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    // The bytes are copied out first because the buffer belongs to the caller:
    // jpeg_destroy_compress doesn't release it, hence the separate free.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

// libjpeg's own decode of the whole scan at scaleNum / 8, RGBA.
std::vector<std::uint8_t> wholeScanRgba(const std::vector<std::uint8_t>& jpeg, unsigned scaleNum, int& w, int& h) {
    jpeg_decompress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&c, TRUE);
    // Output settings go between jpeg_read_header, which fills in defaults, and
    // jpeg_start_decompress, which fixes them. The RGBA output space is a libjpeg-turbo extension
    // that sets alpha to 255, matching an opaque RGBA8 bitmap byte for byte.
    c.out_color_space = JCS_EXT_RGBA;
    c.scale_num = scaleNum;
    c.scale_denom = 8;
    // DCT methods differ in rounding. The tests compare this output for exact equality, so the
    // method is named here instead of left to a default.
    c.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&c);
    // The scaled size is known only once decompression has started. It rounds up: 1999 pixels at
    // 3/8 is 749.6, so 750.
    w = int(c.output_width), h = int(c.output_height);
    std::vector<std::uint8_t> out(std::size_t(w) * std::size_t(h) * 4);
    while (c.output_scanline < c.output_height) {
        JSAMPROW row = out.data() + std::size_t(c.output_scanline) * std::size_t(w) * 4;
        jpeg_read_scanlines(&c, &row, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    return out;
}

DecodeOptions target(DecodeTarget t) {
    DecodeOptions o;
    o.target = t;
    return o;
}

// Leaves the pixels in the order the file holds them, so a test can apply the orientation itself
// and compare.
DecodeOptions asStored() {
    DecodeOptions o;
    o.applyOrientation = false;
    return o;
}

// Sets a lower bound, not an exact size: the decoder may return a larger image, as the DCT scaling
// test shows.
DecodeOptions atLeast(int longEdge) {
    DecodeOptions o;
    o.minLongEdge = longEdge;
    return o;
}

EncodeOptions as(EncodeFormat format, double quality = 0.92, std::vector<std::uint8_t> icc = {}) {
    EncodeOptions o;
    o.format = format;
    o.quality = quality;
    o.iccProfile = std::move(icc);
    return o;
}

}  // namespace

// Two routes to an upright image are compared: the decoder turning the pixels itself, and a decode
// as stored followed by applyOrientation. Orientation 1 needs no turning and serves as the
// reference.
TEST(ImageDecoder, EveryOrientationComesOutUpright) {
    QF_SHARED_FILE_OR_SKIP(reference, "jpeg/orientation/landscape_1.jpg");
    const Bitmap upright = decodeImageFile(reference).bitmap;
    ASSERT_EQ(upright.width, 600);
    ASSERT_EQ(upright.height, 450);
    for (int o = 2; o <= 8; ++o) {
        SCOPED_TRACE(o);
        QF_SHARED_FILE_OR_SKIP(file, "jpeg/orientation/landscape_" + std::to_string(o) + ".jpg");
        DecodedImage d = decodeImageFile(file);
        EXPECT_EQ(d.orientation, o);
        EXPECT_TRUE(d.orientationApplied);
        // The full size is the upright one. Orientations 5 to 8 swap the axes, so their stored
        // width is a different number from the 600 expected here.
        EXPECT_EQ(d.fullWidth(), 600);
        EXPECT_EQ(d.fullHeight(), 450);
        // Same photo, recompressed and colour-managed: close, not identical.
        EXPECT_LT(meanAbsDiff(d.bitmap, upright), 6.0);

        // Both bitmaps come from the same file, so the bound is far tighter than against the
        // reference: 0.01 leaves room for about one byte in a hundred to be off by one level.
        DecodedImage stored = decodeImageFile(file, asStored());
        EXPECT_FALSE(stored.orientationApplied);
        EXPECT_EQ(stored.bitmap.width, stored.storedWidth);
        EXPECT_LT(meanAbsDiff(applyOrientation(stored.bitmap, o), d.bitmap), 0.01);
    }
}

TEST(ImageDecoder, RealFilesOfEachFormatDecode) {
    struct Case {
        const char* file;
        ImageFileFormat format;
        int width, height;
    };
    const Case cases[] = {
        {"heic/IMG_5195.HEIC", ImageFileFormat::heif, 2566, 3313},
        {"heic/heic-single.heic", ImageFileFormat::heif, 1440, 960},
        {"tiff/tif-with-iptc-icc-xmp.tif", ImageFileFormat::tiff, 35, 23},
        {"faces/astronaut.png", ImageFileFormat::png, 512, 512},
        {"jpeg/DSCN0010.jpg", ImageFileFormat::jpeg, 640, 480},
        {"jpeg/IMG_5910.jpg", ImageFileFormat::jpeg, 1394, 930},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QF_SHARED_FILE_OR_SKIP(file, c.file);
        for (DecodeTarget t : {DecodeTarget::sRGB8, DecodeTarget::linearFloat}) {
            DecodedImage d = decodeImageFile(file, target(t));
            EXPECT_EQ(d.format, c.format);
            EXPECT_EQ(d.bitmap.width, c.width);
            EXPECT_EQ(d.bitmap.height, c.height);
            EXPECT_EQ(d.bitmap.format, t == DecodeTarget::sRGB8 ? PixelFormat::RGBA8 : PixelFormat::RGBAf);
            EXPECT_EQ(d.bitmap.encoding, t == DecodeTarget::sRGB8 ? Encoding::sRGB : Encoding::linearSRGB);
            EXPECT_TRUE(d.bitmap.iccProfile.empty());
            // Not a blank image.
            std::set<std::uint8_t> seen(d.bitmap.bytes.begin(), d.bitmap.bytes.begin() + std::min<std::size_t>(d.bitmap.bytes.size(), 40000));
            // Counts distinct bytes in at most the first 40,000, which is 10,000 pixels in 8 bits
            // or 2,500 in float. For the float target these are raw bytes of the floats, not
            // levels. The 35 x 23 TIFF has only 3,220 bytes in 8 bits, hence the minimum.
            EXPECT_GT(seen.size(), 20u);
        }
    }
}

TEST(ImageDecoder, WideGamutProfilesAgreeBetweenEightBitAndFloat) {
    // ProPhoto TIFF and Display P3 HEIC: the 8-bit path goes through LittleCMS,
    // the float path through the profile's curves and matrix. Clamped to sRGB
    // they must agree.
    for (const char* name : {"tiff/tif-with-iptc-icc-xmp.tif", "heic/IMG_5195.HEIC", "jpeg/orientation/landscape_2.jpg"}) {
        SCOPED_TRACE(name);
        QF_SHARED_FILE_OR_SKIP(file, name);
        DecodedImage eight = decodeImageFile(file);
        DecodedImage linear = decodeImageFile(file, target(DecodeTarget::linearFloat));
        EXPECT_FALSE(eight.iccProfile.empty());
        EXPECT_NE(iccProfileDescription(eight.iccProfile), "");
        // Wide-gamut values outside 0 to 1 exist only in the float decode. Converting it to 8 bits
        // clamps them, which puts both decodes on the same scale.
        Bitmap encoded = toSrgb8(linear.bitmap);
        // The largest single difference is kept instead of a mean, so one wrong pixel in a large
        // photo can't be averaged away.
        int worst = 0;
        for (std::size_t i = 0; i < encoded.bytes.size(); ++i)
            worst = std::max(worst, std::abs(int(encoded.bytes[i]) - int(eight.bitmap.bytes[i])));
        EXPECT_LE(worst, 3);
    }
}

TEST(ImageDecoder, AProfileLittleCmsRefusesIsIgnored) {
    // An sRGB profile whose red curve is unreadable: the profile opens, no
    // transform can be made from it; the pixels decode as plain sRGB.
    std::vector<std::uint8_t> icc = srgbIccProfile();
    // An ICC profile has a 128-byte header, then a big-endian tag count, then 12-byte entries from
    // byte 132: signature, data offset and data size, 4 bytes each.
    const std::uint32_t tags = std::uint32_t(icc[128]) << 24 | icc[129] << 16 | icc[130] << 8 | icc[131];
    for (std::uint32_t i = 0; i < tags; ++i) {
        const std::size_t e = 132 + i * 12;
        if (std::memcmp(&icc[e], "rTRC", 4) != 0) continue;
        const std::size_t offset = std::size_t(icc[e + 4]) << 24 | icc[e + 5] << 16 | icc[e + 6] << 8 | icc[e + 7];
        // Overwrites the type signature at the start of the curve's data. The tag table stays
        // valid, so the profile still opens and the failure comes only when the curve is read.
        std::memcpy(&icc[offset], "junk", 4);
    }
    Bitmap b(8, 8, PixelFormat::RGBA8);
    std::fill(b.bytes.begin(), b.bytes.end(), 200);
    const auto bytes = encodeImage(b, as(EncodeFormat::png, 0.92, icc));
    for (DecodeTarget t : {DecodeTarget::sRGB8, DecodeTarget::linearFloat}) {
        DecodedImage d = decodeImage(bytes, target(t));
        EXPECT_EQ(d.bitmap.width, 8);
        if (t == DecodeTarget::sRGB8) {
            // 200 in and 200 out shows that no colour transform ran. For the float target the test
            // asks only that the decode succeeds with the right width.
            EXPECT_EQ(d.bitmap.bytes[0], 200);
        }
    }
}

TEST(ImageDecoder, HalfFloatTargetHoldsTheSameValues) {
    QF_SHARED_FILE_OR_SKIP(file, "heic/IMG_5195.HEIC");
    const Bitmap full = decodeImageFile(file, target(DecodeTarget::linearFloat)).bitmap;
    const Bitmap half = decodeImageFile(file, target(DecodeTarget::linearHalf)).bitmap;
    ASSERT_EQ(half.format, PixelFormat::RGBAh);
    ASSERT_EQ(half.encoding, Encoding::linearSRGB);
    std::vector<float> row(std::size_t(half.width) * 4);
    // Every 97th row is enough to sample the image from top to bottom: 35 of its 3313 rows.
    for (int y = 0; y < half.height; y += 97) {
        qf::imaging::half::toFloats(half.row<std::uint16_t>(y), row.data(), row.size());
        // The tolerance is 0.001 up to magnitude 1 and relative above it, so 0.002 at 2.0. Half
        // floats have 11 significant bits, and their rounding error grows with the value in the
        // same way.
        for (std::size_t i = 0; i < row.size(); ++i)
            ASSERT_NEAR(row[i], full.row<float>(y)[i], 1e-3 * std::max(1.0f, std::abs(full.row<float>(y)[i])));
    }
}

TEST(ImageDecoder, ProfileChangesColours) {
    // Without honouring its Display P3 profile the HEIC would decode to other
    // values; with it, saturated colours leave the sRGB range in float.
    QF_SHARED_FILE_OR_SKIP(file, "heic/IMG_5195.HEIC");
    DecodedImage linear = decodeImageFile(file, target(DecodeTarget::linearFloat));
    const float* p = reinterpret_cast<const float*>(linear.bitmap.bytes.data());
    std::size_t outside = 0;
    // Alpha is left out. The 0.001 margin keeps rounding noise around 0 and 1 from counting as out
    // of gamut.
    for (std::size_t i = 0; i < std::size_t(linear.bitmap.width) * linear.bitmap.height; ++i)
        for (int c = 0; c < 3; ++c) outside += p[i * 4 + c] < -0.001f || p[i * 4 + c] > 1.001f;
    EXPECT_GT(outside, 0u);
}

TEST(ImageDecoder, LinearFloatFollowsTheSrgbCurve) {
    Bitmap b(2, 1, PixelFormat::RGBA8);
    b.bytes = {0, 128, 255, 255, 255, 255, 255, 128};
    auto bytes = encodeImage(b, as(EncodeFormat::png));
    DecodedImage d = decodeImage(bytes, target(DecodeTarget::linearFloat));
    const float* p = reinterpret_cast<const float*>(d.bitmap.bytes.data());
    EXPECT_FLOAT_EQ(p[0], 0.0f);
    // 128 / 255 is 0.50196, and ((0.50196 + 0.055) / 1.055) ^ 2.4 is 0.21586. A plain 2.2 gamma
    // would give about 0.2195 and fail.
    EXPECT_NEAR(p[1], 0.2158605, 1e-6);
    EXPECT_FLOAT_EQ(p[2], 1.0f);
    EXPECT_NEAR(p[7], 128 / 255.0, 1e-6);  // alpha stays linear
}

TEST(ImageDecoder, FloatOrEightBitTargetReadsAsLinearFloat) {
    // Opaque 8-bit sRGB pixels stay as they are; a profile, transparency or
    // 16 bits give linear float. Either way the working values read from
    // the bitmap are exactly those of the linearFloat decode.
    Bitmap seeThrough = gradient(33, 17, PixelFormat::RGBA8);
    // Alpha runs from 0 at the top left to 32 * 7 + 16 = 240 at the bottom right. It never wraps
    // and no pixel is opaque.
    for (int y = 0; y < seeThrough.height; ++y)
        for (int x = 0; x < seeThrough.width; ++x) seeThrough.row<std::uint8_t>(y)[x * 4 + 3] = std::uint8_t(x * 7 + y);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        PixelFormat kept;
    };
    const Case cases[] = {
        {"sRGB JPEG", encodeImage(gradient(33, 17, PixelFormat::RGBA8), as(EncodeFormat::jpeg)), PixelFormat::RGBA8},
        {"sRGB PNG", encodeImage(gradient(33, 17, PixelFormat::RGBA8), as(EncodeFormat::png)), PixelFormat::RGBA8},
        {"transparent PNG", encodeImage(seeThrough, as(EncodeFormat::png)), PixelFormat::RGBAf},
        {"16-bit PNG", encodeImage(gradient(33, 17, PixelFormat::RGBA16), as(EncodeFormat::png)), PixelFormat::RGBAf},
        {"JPEG with a gamma profile",
         encodeImage(gradient(33, 17, PixelFormat::RGBA8), as(EncodeFormat::jpeg, 0.92, codec::gammaProfile(1.8))),
         PixelFormat::RGBAf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bitmap either = decodeImage(c.file, target(DecodeTarget::linearFloatOrSrgb8)).bitmap;
        const Bitmap linear = decodeImage(c.file, target(DecodeTarget::linearFloat)).bitmap;
        EXPECT_EQ(either.format, c.kept);
        ASSERT_EQ(either.width, linear.width);
        ASSERT_EQ(either.height, linear.height);
        std::vector<float> a(std::size_t(linear.width) * 4), b(a.size());
        for (int y = 0; y < linear.height; ++y) {
            // decodeBitmapRow turns either storage format into working floats, so an RGBA8 bitmap
            // and an RGBAf one can be compared directly.
            detail::decodeBitmapRow(either, y, 0, linear.width, a.data());
            detail::decodeBitmapRow(linear, y, 0, linear.width, b.data());
            // Compares bit patterns, which is stricter than ==: even 0 and -0 would count as
            // different.
            ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << "row " << y;
        }
    }
}

TEST(ImageDecoder, GreyAndCmykJpegsBecomeRgb) {
    const int w = 16, h = 8;
    // Grey 128 everywhere.
    DecodedImage grey = decodeImage(jpegOf(JCS_GRAYSCALE, 1, std::vector<std::uint8_t>(w * h, 128), w, h, false));
    ASSERT_EQ(grey.bitmap.width, w);
    // The single grey sample has to appear in red, green and blue alike, with an opaque alpha
    // added. One level of slack covers JPEG rounding.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(grey.bitmap.bytes[i], i == 3 ? 255 : 128, 1);
    // Pure cyan ink, as Photoshop stores it (inverted, with the Adobe marker):
    // no red, full green and blue.
    std::vector<std::uint8_t> cyan;
    // In the inverted form 0 means full ink and 255 none, so these samples are full cyan with no
    // magenta, yellow or black.
    for (int i = 0; i < w * h; ++i) cyan.insert(cyan.end(), {0, 255, 255, 255});
    DecodedImage cmyk = decodeImage(jpegOf(JCS_CMYK, 4, cyan, w, h, true));
    EXPECT_NEAR(cmyk.bitmap.bytes[0], 0, 3);
    EXPECT_NEAR(cmyk.bitmap.bytes[1], 255, 3);
    EXPECT_NEAR(cmyk.bitmap.bytes[2], 255, 3);
    EXPECT_EQ(cmyk.bitmap.bytes[3], 255);
}

TEST(ImageDecoder, SmallTargetsUseDctScaling) {
    QF_SHARED_FILE_OR_SKIP(file, "jpeg/DSCN0010.jpg");
    // Scaling goes in eighths, which is steps of 80 for a 640-pixel edge. A wish of 100 gives 160
    // (2/8), 200 gives 240 (3/8), and 320 and 640 are met exactly.
    for (int wish : {100, 200, 320, 640}) {
        SCOPED_TRACE(wish);
        DecodedImage d = decodeImageFile(file, atLeast(wish));
        const int longEdge = std::max(d.bitmap.width, d.bitmap.height);
        EXPECT_GE(longEdge, wish);
        EXPECT_LT(longEdge, wish + 80);  // the next eighth down would be too small
        // The stored and full sizes still describe the file, not the reduced bitmap.
        EXPECT_EQ(d.storedWidth, 640);
        EXPECT_EQ(d.fullWidth(), 640);
    }
}

// Large JPEGs with restart markers decode band by band on several cores: the
// pixels must be exactly those of the whole scan, at full size and reduced,
// subsampled or not, with intervals of whole MCU rows (our encoder's) or not
// (a camera's), for odd sizes whose last band is short, and for damaged data
// (which the whole scan decodes).
TEST(ImageDecoder, RestartBandsDecodeToTheWholeScanPixels) {
    const int w = 1999, h = 1213;  // above the pixel count where bands pay
    Bitmap source = gradient(w, h, PixelFormat::RGBA8);
    for (std::size_t i = 0; i < source.bytes.size(); ++i)  // texture so every MCU has detail
        if (i % 4 != 3) source.bytes[i] = std::uint8_t(source.bytes[i] ^ ((i * 2654435761u) >> 28));
    // The grey image takes the red channel, and the RGB one drops alpha. Both therefore carry the
    // same texture as the RGBA source.
    std::vector<std::uint8_t> grey(std::size_t(w) * h), rgb(std::size_t(w) * h * 3);
    for (std::size_t i = 0; i < grey.size(); ++i) {
        grey[i] = source.bytes[i * 4];
        for (std::size_t c = 0; c < 3; ++c) rgb[i * 3 + c] = source.bytes[i * 4 + c];
    }
    struct File {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The last argument of encodeJpeg is the strip height. With 64 rows, 1213 = 18 * 64 + 61, so
    // the last band is short. In the two camera-like files a row start meets an interval start
    // only every 2 block rows (500 blocks) and every 7 MCU rows (875 MCUs).
    std::vector<File> files = {{"full colour", codec::encodeJpeg(source, 95, {}, 64)},
                               {"subsampled", codec::encodeJpeg(source, 75, {}, 64)},
                               // 250 blocks a row: a row starts every 5 intervals.
                               {"grey, 100-block intervals", jpegOf(JCS_GRAYSCALE, 1, grey, w, h, false, 100)},
                               // 125 MCUs a row: a row starts every 125 intervals.
                               {"subsampled, 7-MCU intervals", jpegOf(JCS_RGB, 3, rgb, w, h, false, 7)}};
    // Damage: a few data bytes in the middle band, and an out-of-order restart marker.
    std::vector<std::uint8_t> damaged = files[0].bytes;
    // Alters at most 6 bytes, 7 apart. A byte that is 0xFF or follows one is left alone, so the
    // existing markers and stuffed zeros stay in place and the damage falls on coded data.
    for (std::size_t i = damaged.size() / 2; i < damaged.size() / 2 + 40; i += 7)
        if (damaged[i] != 0xFF && damaged[i - 1] != 0xFF) damaged[i] = std::uint8_t(damaged[i] ^ 0x5A);
    files.push_back({"damaged data", damaged});
    std::vector<std::uint8_t> shuffled = files[1].bytes;
    for (std::size_t i = shuffled.size() / 2; i + 1 < shuffled.size(); ++i)
        if (shuffled[i] == 0xFF && shuffled[i + 1] >= 0xD0 && shuffled[i + 1] <= 0xD7) {
            // Moves the restart number on by three, modulo 8: 0xD6 becomes 0xD1, since (6 + 3) % 8
            // = 1. Only the first marker past the middle changes.
            shuffled[i + 1] = std::uint8_t(0xD0 + (shuffled[i + 1] - 0xD0 + 3) % 8);
            break;
        }
    files.push_back({"restart out of order", shuffled});

    for (const File& f : files)
        for (unsigned scale : {8u, 4u, 3u, 1u}) {
            SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(scale) + "/8");
            int ew = 0, eh = 0;
            const std::vector<std::uint8_t> expected = wholeScanRgba(f.bytes, scale, ew, eh);
            // The wish is the exact width libjpeg gives at this scale, rounded up, so the decoder
            // must choose the same eighth. At 3/8, (5997 + 7) / 8 = 750, while 2/8 would give only
            // 500.
            const DecodedImage d = decodeImage(f.bytes, atLeast(int((unsigned(w) * scale + 7) / 8)));
            ASSERT_EQ(d.bitmap.width, ew);
            ASSERT_EQ(d.bitmap.height, eh);
            // Comparing inside EXPECT_TRUE keeps a failure from dumping megabytes of pixel values
            // into the log.
            EXPECT_TRUE(d.bitmap.bytes == expected);
        }

    // Cut short inside a band: still reported as truncated.
    std::vector<std::uint8_t> cut = files[0].bytes;
    cut.resize(cut.size() * 2 / 3);
    try {
        // A wish of 1000 selects 4/8 of the 1999-pixel width, so the truncation is checked on a
        // reduced decode.
        decodeImage(cut, atLeast(1000));
        ADD_FAILURE() << "decoded a truncated file";
    } catch (const ImageFileError& e) {
        EXPECT_EQ(e.kind(), ImageFileError::Kind::truncated);
    }
}

TEST(ImageDecoder, BadInputFailsWithAClearError) {
    qftest::TempDir dir;
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/DSCN0010.jpg");
    QF_SHARED_FILE_OR_SKIP(png, "faces/astronaut.png");
    QF_SHARED_FILE_OR_SKIP(tiff, "tiff/tif-with-iptc-icc-xmp.tif");
    auto jpegBytes = fileBytes(jpeg), pngBytes = fileBytes(png), tiffBytes = fileBytes(tiff);

    // Takes its vector by value, so the original bytes stay whole for the other cases.
    auto cut = [](std::vector<std::uint8_t> b, double keep) {
        b.resize(std::size_t(double(b.size()) * keep));
        return b;
    };
    std::vector<std::uint8_t> badHeader = jpegBytes;
    // Garble the main frame header (the last SOF0: the EXIF thumbnail has its
    // own first): a zero-height, zero-component frame.
    std::size_t sof = 0;
    // There is no break, so the last match wins. The bound i + 9 keeps the ten header bytes that
    // are overwritten below inside the buffer.
    for (std::size_t i = 2; i + 9 < badHeader.size(); ++i)
        if (badHeader[i] == 0xFF && badHeader[i + 1] == 0xC0) sof = i;
    ASSERT_GT(sof, 0u);
    // Counted from the 0xFF, the length is at 2, the precision at 4, the height at 5, the width at
    // 7 and the component count at 9. Offsets 5 to 9 are zeroed, while the length keeps its old
    // value.
    for (std::size_t k = 5; k < 10; ++k) badHeader[sof + k] = 0;
    using K = ImageFileError::Kind;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        K kind;
    };
    // The three made-up PNGs differ only in claimed size. 60000 x 60000 is 3.6 billion pixels,
    // 10000 x 10000 would need 400 MB from a 57-byte file, and 1500 x 1500 needs 9 MB. Each must
    // fail with its own kind.
    const std::vector<Case> cases = {
        {"empty.jpg", {}, K::empty},
        {"truncated.jpg", cut(jpegBytes, 0.5), K::truncated},
        {"badheader.jpg", badHeader, K::corrupt},
        {"huge.png", pngHeader(60000, 60000), K::tooLarge},
        {"implausible.png", pngHeader(10000, 10000), K::corrupt},
        {"short.png", pngHeader(1500, 1500), K::truncated},  // refused before 9 MB are allocated
        {"truncated.png", cut(pngBytes, 0.6), K::truncated},
        {"truncated.tif", cut(tiffBytes, 0.3), K::truncated},
        {"text.jpg", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, K::unsupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path p = dir / c.name;
        writeBytes(p, c.bytes);
        try {
            decodeImageFile(p);
            ADD_FAILURE() << "decoded a bad file";
        } catch (const ImageFileError& e) {
            // The kind is compared as an int so that a mismatch prints as two numbers. The error
            // must also carry the path and name the file in its message.
            EXPECT_EQ(int(e.kind()), int(c.kind)) << e.what();
            EXPECT_EQ(e.path(), p);
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos);
        }
    }
    try {
        decodeImageFile(dir / "absent.jpg");
        ADD_FAILURE();
    } catch (const ImageFileError& e) {
        EXPECT_EQ(e.kind(), K::missing);
    }
}

// Eight threads make 24 decodes and compare them with one made beforehand, so state shared between
// decodes would show up as differing bytes. Orientation 6 brings the rotation step into the test.
TEST(ImageDecoder, ConcurrentDecodesAgree) {
    QF_SHARED_FILE_OR_SKIP(file, "jpeg/orientation/landscape_6.jpg");
    const Bitmap reference = decodeImageFile(file, target(DecodeTarget::linearFloat)).bitmap;
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 3; ++i)
                if (decodeImageFile(file, target(DecodeTarget::linearFloat)).bitmap.bytes != reference.bytes) ++mismatches;
        });
    // The threads use the locals by reference, so they must be joined before the counter is read
    // and before the function returns.
    for (auto& t : threads) t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(ImageEncoder, PixelsSurviveEachFormat) {
    struct Case {
        EncodeFormat format;
        PixelFormat input;
        int tolerance;  // in 8-bit levels
        PixelFormat decodedDepth;
    };
    const Case cases[] = {
        {EncodeFormat::png, PixelFormat::RGBA8, 0, PixelFormat::RGBA8},
        {EncodeFormat::png, PixelFormat::RGBA16, 0, PixelFormat::RGBA8},
        {EncodeFormat::tiff16, PixelFormat::RGBA16, 0, PixelFormat::RGBA8},
        {EncodeFormat::jpeg, PixelFormat::RGBA8, 3, PixelFormat::RGBA8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.format));
        Bitmap source = gradient(97, 61, c.input);
        EncodeOptions options = as(c.format, 0.98, srgbIccProfile());
        auto bytes = encodeImage(source, options);
        DecodedImage d = decodeImage(bytes);
        EXPECT_EQ(d.iccProfile, srgbIccProfile());
        // The condition covers both comparisons: 8 bits for a JPEG or for 8-bit input, otherwise
        // 16. It describes the file, while the decoded bitmap here is 8-bit either way.
        EXPECT_EQ(d.bitsPerSample, c.format == EncodeFormat::jpeg || c.input == PixelFormat::RGBA8 ? 8 : 16);
        // The source format has an alpha channel, but gradient fills it with opaque values, and
        // these don't count as transparency.
        EXPECT_FALSE(d.hasAlpha);
        // The default decode gives 8-bit sRGB, so 16-bit sources are reduced the same way before
        // the comparison.
        Bitmap expected = toSrgb8(source);
        int worst = 0;
        double total = 0;
        for (std::size_t i = 0; i < expected.bytes.size(); ++i) {
            int diff = std::abs(int(expected.bytes[i]) - int(d.bitmap.bytes[i]));
            worst = std::max(worst, diff);
            total += diff;
        }
        // Lossless formats must match in every byte. For JPEG the tolerance limits the mean
        // difference instead, as single pixels may stray further.
        if (c.tolerance == 0) EXPECT_EQ(worst, 0);
        else EXPECT_LT(total / double(expected.bytes.size()), c.tolerance);
    }
}

// Tall images are encoded in strips joined by restart markers: the file must
// decode to exactly the pixels of a one-pass encode, whole-MCU strips or not,
// full-resolution colour (8-row MCUs) and subsampled (16-row MCUs).
TEST(ImageEncoder, JpegStripsDecodeToTheOnePassPixels) {
    // Neither side is a multiple of 8, so the right edge and the last strip end in partial MCUs.
    // 203 rows leave a last strip of 11, 3 and 11 rows for strip heights of 16, 40 and 64.
    Bitmap source = gradient(150, 203, PixelFormat::RGBA8);
    for (std::size_t i = 0; i < source.bytes.size(); ++i)  // texture so every MCU has detail
        if (i % 4 != 3) source.bytes[i] = std::uint8_t(source.bytes[i] ^ ((i * 2654435761u) >> 27));
    // Quality 95 gives full-resolution colour and 75 subsampled. A 40-row strip is five whole MCU
    // rows in the first case but two and a half in the second.
    for (int quality : {95, 75}) {
        for (int stripRows : {16, 40, 64}) {
            SCOPED_TRACE(std::to_string(quality) + " " + std::to_string(stripRows));
            // A strip height of 1000 exceeds the 203 rows, so the image is encoded in a single
            // pass.
            DecodedImage onePass = decodeImage(codec::encodeJpeg(source, quality, srgbIccProfile(), 1000));
            DecodedImage strips = decodeImage(codec::encodeJpeg(source, quality, srgbIccProfile(), stripRows));
            EXPECT_EQ(strips.iccProfile, srgbIccProfile());
            ASSERT_EQ(strips.bitmap.width, 150);
            ASSERT_EQ(strips.bitmap.height, 203);
            EXPECT_TRUE(strips.bitmap.bytes == onePass.bitmap.bytes);
        }
    }
}

TEST(ImageEncoder, SixteenBitTiffKeepsFullDepthAndAlpha) {
    // Two rows are the fewest gradient accepts. Row 0 stays opaque for the colour check, and row 1
    // holds the translucent pixel.
    Bitmap source = gradient(300, 2, PixelFormat::RGBA16);
    source.row<std::uint16_t>(1)[3] = 1000;  // one translucent pixel
    auto bytes = encodeImage(source, as(EncodeFormat::tiff16));
    DecodedImage d = decodeImage(bytes, target(DecodeTarget::linearFloat));
    EXPECT_TRUE(d.hasAlpha);
    EXPECT_EQ(d.bitsPerSample, 16);
    const float* p = reinterpret_cast<const float*>(d.bitmap.bytes.data());
    for (int x = 0; x < 300; ++x)
        EXPECT_NEAR(p[x * 4], srgb::decode16(source.row<std::uint16_t>(0)[x * 4]), 1e-6);
    // Pixel 300 is the first of row 1. An 8-bit round trip would turn 1000 into 4 / 255 = 0.0157
    // instead of 0.0153, far outside the tolerance.
    EXPECT_NEAR(p[(300 + 0) * 4 + 3], 1000 / 65535.0f, 1e-6);
}

TEST(ImageEncoder, LinearFloatInputIsEncodedWithTheSrgbCurve) {
    Bitmap linear(4, 1, PixelFormat::RGBAf, Encoding::linearSRGB);
    float* p = reinterpret_cast<float*>(linear.bytes.data());
    const float values[4] = {0.0f, 0.2158605f, 1.0f, 2.0f};  // 2.0 clamps
    for (int x = 0; x < 4; ++x) p[x * 4] = p[x * 4 + 1] = p[x * 4 + 2] = values[x], p[x * 4 + 3] = 1.0f;
    DecodedImage d = decodeImage(encodeImage(linear, as(EncodeFormat::png)));
    // Bytes 0, 4, 8 and 12 are the red samples of the four pixels. 0.2158605 is the linear value
    // of 128, the reverse of the decoding test above.
    EXPECT_EQ(d.bitmap.bytes[0], 0);
    EXPECT_EQ(d.bitmap.bytes[4], 128);
    EXPECT_EQ(d.bitmap.bytes[8], 255);
    EXPECT_EQ(d.bitmap.bytes[12], 255);
}

TEST(ImageEncoder, WritesAtomicallyAndReportsFailures) {
    qftest::TempDir dir;
    const fs::path out = dir / "photo.jpg";
    writeImageFile(out, gradient(16, 16, PixelFormat::RGBA8), {});
    EXPECT_EQ(decodeImageFile(out).bitmap.width, 16);
    // Exactly one directory entry means that no temporary file is left beside the photo.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    // A missing parent folder is reported, not created, and a bitmap without pixels is refused
    // before there is anything to write.
    EXPECT_THROW(writeImageFile(dir / "no-such-folder" / "x.jpg", gradient(4, 4, PixelFormat::RGBA8), {}), ImageFileError);
    EXPECT_THROW(encodeImage(Bitmap(), {}), ImageFileError);
}

TEST(ImageEncoder, TheEmbeddedSrgbProfileCarriesOneFixedDateSoRendersRepeatByteForByte) {
    const std::vector<std::uint8_t>& icc = srgbIccProfile();
    // The ICC header is 128 bytes long. The check has to be fatal, because the slice below would
    // otherwise read past a shorter profile.
    ASSERT_GE(icc.size(), 128u);
    // 2024-01-01 00:00:00, not the time the profile was made.
    const std::vector<std::uint8_t> created(icc.begin() + 24, icc.begin() + 36);
    // The creation date is six big-endian 16-bit numbers: year, month, day, hour, minute, second.
    // 0x07E8 is 2024. A clock time here would change the bytes of every file that embeds the
    // profile.
    EXPECT_EQ(created, (std::vector<std::uint8_t>{0x07, 0xE8, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(iccProfileDescription(icc), "sRGB IEC61966-2.1");
}
