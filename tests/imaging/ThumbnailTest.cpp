// File thumbnails: embedded first, orientation applied, at most the asked size.
#include "imaging/codec/ImageDecoder.h"
#include "imaging/codec/Resample.h"
#include "imaging/codec/Thumbnail.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace qf::imaging;

// No options are passed, so the default limit applies: the larger results stop at 360 on the long
// side, while small sources such as 160 by 120 or 35 by 23 are not enlarged. The expected size
// therefore also tells which source was used.
TEST(Thumbnail, EmbeddedFirstThenTheImageItself) {
    struct Case {
        const char* file;
        int width, height;
    };
    const Case cases[] = {
        {"jpeg/DSCN0010.jpg", 160, 120},          // its EXIF thumbnail, smaller than asked
        {"jpeg/GPS.jpg", 120, 80},                // a broken thumbnail: the image itself
        {"jpeg/orientation/landscape_6.jpg", 360, 270},  // no thumbnail, stored turned
        {"heic/heic-single.heic", 240, 160},      // its thumbnail image
        {"heic/IMG_5195.HEIC", 279, 360},
        {"faces/astronaut.png", 360, 360},
        {"tiff/tif-with-iptc-icc-xmp.tif", 35, 23},
        {"raw/colorchart.dng", 360, 240},         // no preview: a half-size development
        {"raw/RAW_KODAK_DC50_é.KDC", 360, 240},
        {"raw-stubs/FujiFilm.raf", 160, 120},     // its embedded preview
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QF_SHARED_FILE_OR_SKIP(file, c.file);
        const Bitmap b = readThumbnail(file);
        EXPECT_EQ(b.width, c.width);
        EXPECT_EQ(b.height, c.height);
        // The pixel layout does not depend on the source: HEIC, TIFF and raw files come out as
        // 8-bit sRGB too.
        EXPECT_EQ(b.format, PixelFormat::RGBA8);
        EXPECT_EQ(b.encoding, Encoding::sRGB);
    }
}

TEST(Thumbnail, TurnedPhotosComeOutUpright) {
    QF_SHARED_FILE_OR_SKIP(upright, "jpeg/orientation/landscape_1.jpg");
    const Bitmap reference = readThumbnail(upright);
    for (int o = 2; o <= 8; ++o) {
        QF_SHARED_FILE_OR_SKIP(file, "jpeg/orientation/landscape_" + std::to_string(o) + ".jpg");
        const Bitmap b = readThumbnail(file);
        // Sizes must match before the byte loop, which indexes the reference by this bitmap's
        // length.
        ASSERT_EQ(b.width, reference.width) << o;
        ASSERT_EQ(b.height, reference.height) << o;
        double diff = 0;
        for (std::size_t i = 0; i < b.bytes.size(); ++i) diff += std::abs(int(b.bytes[i]) - int(reference.bytes[i]));
        // A mean difference per byte, since separately compressed files never match exactly. A sum
        // of 800 over 100 bytes gives 8.0 and fails; an empty bitmap gives NaN and fails too.
        EXPECT_LT(diff / double(b.bytes.size()), 8.0) << o;
    }
}

TEST(Thumbnail, OptionsAndFailures) {
    QF_SHARED_FILE_OR_SKIP(png, "faces/astronaut.png");
    ThumbnailOptions small;
    small.maxPixelSize = 64;
    // The picture is square, so its width alone shows the limit.
    EXPECT_EQ(readThumbnail(png, small).width, 64);
    ThumbnailOptions embeddedOnly;
    // With the fallback off, a file without an embedded thumbnail is an error, not an empty
    // bitmap.
    embeddedOnly.fromImageIfAbsent = false;
    EXPECT_THROW(readThumbnail(png, embeddedOnly), ImageFileError);

    qftest::TempDir dir;
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // read.
    std::ofstream(dir / "noise.jpg") << "not an image";
    EXPECT_THROW(readThumbnail(dir / "noise.jpg"), ImageFileError);
    EXPECT_THROW(readThumbnail(dir / "absent.jpg"), ImageFileError);
    QF_SHARED_FILE_OR_SKIP(stub, "raw-stubs/Nikon.nef");
    EXPECT_THROW(readThumbnail(stub), ImageFileError);
}
