// 16-bit TIFF and 8- and 16-bit PNG files from the writers that encode
// strips and bands on all cores: read back by libtiff and libpng themselves
// (not only by our decoder), sample for sample, over sizes that span many
// strips and bands, with and without alpha, with the colour profile and
// metadata embedded; TIFFs also as rendered straight into their strips.
#include "core/AtomicFile.h"
#include "imaging/ColorTransfer.h"
#include "imaging/Context.h"
#include "imaging/Filters.h"
#include "imaging/Image.h"
#include "imaging/codec/ColorConversion.h"
#include "imaging/codec/ImageDecoder.h"
#include "imaging/codec/ImageEncoder.h"
#include "imaging/codec/TiffMemoryIo.h"
#include "imaging/metadata/ImageProperties.h"
#include "imaging/metadata/MetadataReader.h"
#include "support/TestData.h"

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

using namespace qf::imaging;

namespace {

// Noise over gradients: deflate finds little to share, filters differ row by
// row, every sample value is possible.
Bitmap noisy16(int w, int h, bool translucent) {
    Bitmap b(w, h, PixelFormat::RGBA16, Encoding::sRGB);
    std::mt19937 rng(std::uint32_t(w * 31 + h));
    for (int y = 0; y < h; ++y) {
        std::uint16_t* p = b.row<std::uint16_t>(y);
        for (int x = 0; x < w; ++x, p += 4) {
            p[0] = std::uint16_t(x * 40 + (rng() & 0xFF));
            p[1] = std::uint16_t(rng());
            p[2] = std::uint16_t(y * 47);
            p[3] = translucent && (x + y) % 7 == 0 ? std::uint16_t(rng()) : 65535;
        }
    }
    return b;
}

// Every sample of `file` as libtiff reads it, checked against `b`.
void expectTiffHolds(const std::vector<std::uint8_t>& file, const Bitmap& b, int channels) {
    codec::TiffMemory mem;
    mem.input = file;
    TIFF* tif = codec::openTiffMemory(mem, "r");
    ASSERT_NE(tif, nullptr) << mem.error;
    std::uint32_t w = 0, h = 0;
    std::uint16_t bits = 0, spp = 0, compression = 0, predictor = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tif, TIFFTAG_PREDICTOR, &predictor);
    EXPECT_EQ(int(w), b.width);
    EXPECT_EQ(int(h), b.height);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(spp, channels);
    EXPECT_EQ(compression, COMPRESSION_ADOBE_DEFLATE);
    EXPECT_EQ(predictor, PREDICTOR_HORIZONTAL);
    EXPECT_GT(TIFFNumberOfStrips(tif), 4u);
    std::vector<std::uint16_t> row(std::size_t(w) * spp);
    long long wrong = 0;
    for (std::uint32_t y = 0; y < h; ++y) {
        ASSERT_GE(TIFFReadScanline(tif, row.data(), y, 0), 0) << mem.error;
        const std::uint16_t* src = b.row<std::uint16_t>(int(y));
        for (std::uint32_t x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) wrong += row[x * spp + c] != src[x * 4 + c];
    }
    EXPECT_EQ(wrong, 0);
    TIFFClose(tif);
}

struct PngIn {
    const std::vector<std::uint8_t>* file;
    std::size_t pos = 8;
};

void readPng(png_structp png, png_bytep out, png_size_t n) {
    auto* in = static_cast<PngIn*>(png_get_io_ptr(png));
    if (in->pos + n > in->file->size()) png_error(png, "short file");
    std::memcpy(out, in->file->data() + in->pos, n);
    in->pos += n;
}

// Every sample of `file` as libpng reads it (CRCs and the zlib checksum
// checked), against `b` (8 or 16 bits).
void expectPngHolds(const std::vector<std::uint8_t>& file, const Bitmap& b, int channels) {
    const bool deep = b.format == PixelFormat::RGBA16;
    ASSERT_GT(file.size(), 8u);
    ASSERT_EQ(png_sig_cmp(file.data(), 0, 8), 0);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngIn in{&file};
    std::vector<std::uint16_t> row(std::size_t(b.width) * channels);
    long long wrong = 0;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        FAIL() << "libpng refused the file";
    }
    png_set_read_fn(png, &in, readPng);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    EXPECT_EQ(int(png_get_image_width(png, info)), b.width);
    EXPECT_EQ(int(png_get_image_height(png, info)), b.height);
    EXPECT_EQ(png_get_bit_depth(png, info), deep ? 16 : 8);
    EXPECT_EQ(png_get_channels(png, info), channels);
    EXPECT_TRUE(png_get_valid(png, info, PNG_INFO_iCCP));
    png_set_swap(png);
    for (int y = 0; y < b.height; ++y) {
        png_read_row(png, reinterpret_cast<png_bytep>(row.data()), nullptr);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(row.data());
        for (int x = 0; x < b.width; ++x)
            for (int c = 0; c < channels; ++c) {
                const std::size_t i = std::size_t(x) * channels + c;
                wrong += deep ? row[i] != b.row<std::uint16_t>(y)[x * 4 + c]
                              : bytes[i] != b.row<std::uint8_t>(y)[x * 4 + c];
            }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    EXPECT_EQ(wrong, 0);
}

}  // namespace

TEST(DeepImageWrite, TiffAndPngReadBackSampleForSampleByTheirOwnLibraries) {
    struct Case {
        EncodeFormat format;
        int bits;
    };
    for (Case k : {Case{EncodeFormat::tiff16, 16}, Case{EncodeFormat::png, 16}, Case{EncodeFormat::png, 8}})
        for (bool alpha : {false, true}) {
            const EncodeFormat format = k.format;
            SCOPED_TRACE(std::to_string(int(format)) + " " + std::to_string(k.bits) +
                         (alpha ? " with alpha" : " opaque"));
            const Bitmap source = k.bits == 16 ? noisy16(1031, 917, alpha) : toSrgb8(noisy16(1031, 917, alpha));
            EncodeOptions options;
            options.format = format;
            options.iccProfile = srgbIccProfile();
            QVariantMap tiff;
            tiff.insert(props::tiff::copyright, QStringLiteral("Nguyễn Văn A"));
            options.properties.insert(props::tiffDictionary, tiff);
            const std::vector<std::uint8_t> file = encodeImage(source, options);

            if (format == EncodeFormat::tiff16) expectTiffHolds(file, source, alpha ? 4 : 3);
            else expectPngHolds(file, source, alpha ? 4 : 3);

            // Our own reader: the profile, the depth, the alpha, the metadata.
            DecodedImage d = decodeImage(file);
            EXPECT_EQ(d.iccProfile, srgbIccProfile());
            EXPECT_EQ(d.bitsPerSample, k.bits);
            EXPECT_EQ(d.hasAlpha, alpha);
            const QVariantMap back = propertyDictionary(readImageProperties(file), props::tiffDictionary);
            EXPECT_EQ(back.value(props::tiff::copyright).toString(), QStringLiteral("Nguyễn Văn A"));
        }
}

// One row, one column, and a picture of a single strip or band: the edges of
// the splitting.
TEST(DeepImageWrite, TinyAndThinPicturesRoundTrip) {
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 700}, std::pair{3000, 1}, std::pair{5, 3}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Bitmap source = noisy16(w, h, false);
        for (EncodeFormat format : {EncodeFormat::tiff16, EncodeFormat::png}) {
            EncodeOptions options;
            options.format = format;
            DecodedImage d = decodeImage(encodeImage(source, options), [] {
                DecodeOptions o;
                o.target = DecodeTarget::linearFloat;
                return o;
            }());
            ASSERT_EQ(d.bitmap.width, w);
            ASSERT_EQ(d.bitmap.height, h);
            const float* p = reinterpret_cast<const float*>(d.bitmap.bytes.data());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c)
                        ASSERT_NEAR(p[(std::size_t(y) * w + x) * 4 + c],
                                    srgb::decode16(source.row<std::uint16_t>(y)[x * 4 + c]), 1e-6);
        }
    }
}

// A TIFF rendered straight into its strips is the file of the same render
// written from a whole bitmap: opaque, or with transparent pixels (found
// only once rendering has begun); a render that cannot be done writes
// nothing, and a disk that fills up half-way leaves the old file as it was.
TEST(DeepImageWrite, TiffsRenderedStripByStripAreTheFilesOfTheirBitmaps) {
    Context context;
    EncodeOptions options;
    options.format = EncodeFormat::tiff16;
    options.iccProfile = srgbIccProfile();
    QVariantMap tiff;
    tiff.insert(props::tiff::copyright, QStringLiteral("Nguyễn Văn A"));
    options.properties.insert(props::tiffDictionary, tiff);
    qftest::TempDir dir;
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "with alpha" : "opaque");
        const Image image = filters::exposureAdjust(Image::fromBitmap(noisy16(1031, 917, alpha)), 0.25);
        const Rect bounds = image.extent();
        ASSERT_TRUE(renderImageFile(dir / "rendered.tif", context, image, bounds, options));
        const auto bitmap = context.render(image, bounds, PixelFormat::RGBA16);
        ASSERT_TRUE(bitmap);
        writeImageFile(dir / "whole.tif", *bitmap, options);
        const std::string rendered = qf::readFile(dir / "rendered.tif");
        EXPECT_TRUE(rendered == qf::readFile(dir / "whole.tif")) << "the files differ";
        expectTiffHolds(std::vector<std::uint8_t>(rendered.begin(), rendered.end()), *bitmap, alpha ? 4 : 3);

        qf::writeFileAtomically(dir / "rendered.tif", std::string_view("old"));
        try {
            qftest::FileSizeLimit limit(rendered.size() / 2);
            renderImageFile(dir / "rendered.tif", context, image, bounds, options);
            ADD_FAILURE() << "written past the limit";
        } catch (const ImageFileError& e) {
            const std::string what = e.what(), path = (dir / "rendered.tif").string();
            EXPECT_NE(what.find(path), std::string::npos) << what;
            EXPECT_EQ(what.find(path), what.rfind(path)) << "the path named twice: " << what;
        }
        EXPECT_EQ(qf::readFile(dir / "rendered.tif"), "old");
        EXPECT_FALSE(renderImageFile(dir / "rendered.tif", context, Image(), bounds, options));
        EXPECT_FALSE(renderImageFile(dir / "rendered.tif", context, image, Rect::infinite(), options));
        EXPECT_EQ(qf::readFile(dir / "rendered.tif"), "old");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
                  2)
            << "a temporary was left behind";
    }
}

// A render that needs more memory than there is (here a step whose input
// would be ten billion pixels) says so by throwing std::bad_alloc, for the
// caller to tell people, and writes nothing; in every format.
TEST(DeepImageWrite, ARenderOutOfMemoryIsToldApart) {
    Context context;
    qftest::TempDir dir;
    const Image huge = Image::constantColor({0.5f, 0.5f, 0.5f, 1}).cropped({0, 0, 1e5, 1e5});
    const Image image = huge.transformed(AffineTransform::scale(1e-4, 1e-4));
    ASSERT_TRUE(image);
    for (const EncodeFormat format : {EncodeFormat::jpeg, EncodeFormat::png, EncodeFormat::tiff16}) {
        EncodeOptions options;
        options.format = format;
        EXPECT_THROW(renderImageFile(dir / "out", context, image, image.extent(), options), std::bad_alloc);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 0);
}
