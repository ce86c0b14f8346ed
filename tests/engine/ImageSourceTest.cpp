// Opening photos: the real camera files open (RAW through LibRaw, the rest
// through the image decoders) with upright bases of the right sizes; bad
// files fail with an ImageFileError; the base caches follow the recipe's RAW
// settings only; several threads may use one source at once.
#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <cmath>
#include <fstream>
#include <thread>

#include "engine/source/ImageSource.h"
#include "support/TestData.h"

using namespace qf;
using imaging::Image;
namespace fs = std::filesystem;

namespace {

// One context serves every test here. The function-local static is built on the first call, and
// C++ makes that initialisation thread-safe.
const imaging::Context& context() {
    static const imaging::Context c;
    return c;
}

double longSide(const imaging::Rect& r) { return std::max(r.width, r.height); }

// Mean absolute difference of two images compared on small buffers (0..1).
double difference(const Image& a, const Image& b, double side = 64) {
    // Both images are rendered at the same reduced size, so pictures of large photos can be
    // compared sample by sample at little cost.
    auto pa = PixelBuffer::make(a, context(), side), pb = PixelBuffer::make(b, context(), side);
    EXPECT_TRUE(pa && pb);
    // A missing buffer or a size mismatch returns 1e9, far above the limits used with EXPECT_LT,
    // and the loop below never indexes past the shorter buffer.
    if (!pa || !pb || pa->width != pb->width || pa->height != pb->height) return 1e9;
    double sum = 0;
    for (std::size_t i = 0; i < pa->pixels.size(); ++i)
        if (i % 4 != 3) sum += std::abs(pa->pixels[i] - pb->pixels[i]);
    // Alpha was left out of the sum, so the divisor counts three samples per pixel: a 64 × 48
    // buffer divides by 9216.
    return sum / double(pa->width * pa->height * 3);
}

// Everything but the temperature stays at its default, so two of these recipes with different
// kelvin values differ in one RAW setting and nothing else.
Adjustments withTemperature(double kelvin) {
    Adjustments a;
    a.rawTemperature = kelvin;
    return a;
}

}  // namespace

TEST(ImageSource, RealPhotosOpenUprightAtTheirSize) {
    struct Case {
        const char* file;
        bool raw;
        double width, height;
    };
    const Case cases[] = {
        {"raw/colorchart.dng", true, 1734, 1156},
        {"raw/RAW_KODAK_DC50_é.KDC", true, 768, 512},  // also a non-ASCII path
        {"heic/IMG_5195.HEIC", false, 2566, 3313},
        {"heic/heic-single.heic", false, 1440, 960},
        {"jpeg/DSCN0010.jpg", false, 640, 480},
        {"jpeg/IMG_5910.jpg", false, 1394, 930},
        {"jpeg/Canon_40D.jpg", false, 100, 68},
        {"tiff/tif-with-iptc-icc-xmp.tif", false, 35, 23},
        {"faces/astronaut.png", false, 512, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QF_SHARED_FILE_OR_SKIP(file, c.file);
        // 600 limits the longer side of the preview base; the full base is not affected by it.
        ImageSource source(file, context(), 600);
        EXPECT_EQ(source.isRAW(), c.raw);
        EXPECT_EQ(source.fullSize(), (ImageSize{c.width, c.height}));
        EXPECT_EQ(source.url(), file);

        // This recipe changes one setting outside the RAW development and one inside it. Further
        // down, a RAW file must answer it with a new base and any other photo with the base it
        // already has.
        Adjustments edited;
        edited.exposure = 1.5;
        edited.rawTemperature = 4000;
        const Image preview = source.previewBase(Adjustments::neutral());
        ASSERT_TRUE(preview);
        const imaging::Rect e = preview.extent();
        EXPECT_EQ(e.x, 0);
        EXPECT_EQ(e.y, 0);
        // Large photos shrink to 600 and small ones are not enlarged: 1734 × 1156 gives 600, while
        // 35 × 23 stays at 35. One pixel of slack allows for rounding.
        EXPECT_NEAR(longSide(e), std::min(600.0, std::max(c.width, c.height)), 1.0);
        // Rounding to whole pixels shifts the ratio slightly: 2566 × 3313 is 0.7745, and a 465 ×
        // 600 preview of it is 0.775.
        EXPECT_NEAR(e.width / e.height, c.width / c.height, 0.02);
        const Image full = source.fullBase(Adjustments::neutral());
        ASSERT_TRUE(full);
        EXPECT_EQ(full.extent(), (imaging::Rect{0, 0, c.width, c.height}));

        // A real picture, neither black nor blown out.
        auto mean = context().averagePixel(preview, e);
        ASSERT_TRUE(mean);
        // The Rec. 709 luminance weights add up to 1, so an even grey keeps its own value and the
        // limits below read as plain brightness.
        const double lum = 0.2126 * mean->r + 0.7152 * mean->g + 0.0722 * mean->b;
        EXPECT_GT(lum, 0.01);
        EXPECT_LT(lum, 0.9);

        if (c.raw) {
            // The RAW files come from different cameras, so only a plausible range of white
            // balance is checked, not an exact value.
            EXPECT_GT(source.asShotTemperature(), 2000);
            EXPECT_LT(source.asShotTemperature(), 12000);
            EXPECT_GE(source.rawNoiseDefaults().color, 0.9f);
            // No JPEG of a million pixels inside these two: no camera look.
            EXPECT_FALSE(source.cameraLUT());
            EXPECT_FALSE(source.cameraLookFit());
            EXPECT_FALSE(source.previewBase(edited).isSameAs(preview));
        } else {
            EXPECT_EQ(source.asShotTemperature(), 0);
            // Zero temperature and tint, with default noise values, are what a source reports when
            // there is no RAW development behind it.
            EXPECT_EQ(source.asShotTint(), 0);
            EXPECT_EQ(source.rawNoiseDefaults(), ImageSource::NoiseDefaults{});
            EXPECT_FALSE(source.cameraLUT());
            EXPECT_FALSE(source.lensProfileSupported());
            // The same preview serves every recipe.
            EXPECT_TRUE(source.previewBase(edited).isSameAs(preview));
            EXPECT_TRUE(source.rawNeutral({}, [](const PixelBuffer&) { return ColorTriple{1, 1, 1}; }) == std::nullopt);
        }
    }
}

TEST(ImageSource, EveryOrientationComesOutUpright) {
    QF_SHARED_FILE_OR_SKIP(first, "jpeg/orientation/landscape_1.jpg");
    const ImageSource reference(first, context(), 2400);
    const Image upright = const_cast<ImageSource&>(reference).previewBase(Adjustments::neutral());
    // The eight files carry the EXIF orientations 1 to 8. Values 5 to 8 include a quarter turn, so
    // their stored width and height are swapped, yet each must report 600 × 450 once upright.
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE(o);
        const fs::path file = first.parent_path() / ("landscape_" + std::to_string(o) + ".jpg");
        ImageSource source(file, context(), 2400);
        EXPECT_EQ(source.orientation(), o);
        EXPECT_EQ(source.fullSize(), (ImageSize{600, 450}));
        const Image preview = source.previewBase(Adjustments::neutral());
        EXPECT_EQ(preview.extent(), (imaging::Rect{0, 0, 600, 450}));
        // Extents alone would miss a mirrored or upside-down picture, as those keep 600 × 450, so
        // the pixels are compared too. The limit leaves room for small differences between
        // separate files.
        EXPECT_LT(difference(preview, upright), 0.02);
        EXPECT_EQ(source.fullBase(Adjustments::neutral()).extent(), (imaging::Rect{0, 0, 600, 450}));
    }
    // A turned copy really differs: the comparison would catch a wrong turn.
    EXPECT_GT(difference(upright.transformed({-1, 0, 0, 1, 600, 0}), upright), 0.05);
}

// The preview edge is an upper limit, not a target: with 5000 allowed, neither the RAW path nor
// the photo path may enlarge its picture.
TEST(ImageSource, APreviewEdgeLargerThanThePhotoKeepsItsSize) {
    QF_SHARED_FILE_OR_SKIP(kdc, "raw/RAW_KODAK_DC50_é.KDC");
    ImageSource raw(kdc, context(), 5000);
    EXPECT_EQ(raw.previewBase(Adjustments::neutral()).extent(), (imaging::Rect{0, 0, 768, 512}));
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/DSCN0010.jpg");
    ImageSource photo(jpeg, context(), 5000);
    EXPECT_EQ(photo.previewBase(Adjustments::neutral()).extent(), (imaging::Rect{0, 0, 640, 480}));
}

TEST(ImageSource, BadFilesFailWithAFileError) {
    qftest::TempDir dir;
    auto write = [&](const std::string& name, const std::string& bytes) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is used. Binary mode keeps bytes such as the line endings in
        // the PNG signature unchanged.
        std::ofstream(dir / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return dir / name;
    };
    // Empty and missing files appear under both photo and RAW extensions, so the failure is
    // checked for either kind of name. The two missing paths are never written.
    std::vector<fs::path> bad = {
        write("empty.jpg", ""),
        write("empty.nef", ""),
        write("header.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + std::string(200, '\x55')),
        write("notes.png", "a text file"),
        dir / "missing.jpg",
        dir / "missing.cr2",
    };
    // A PNG header announcing 60000 × 60000 pixels with a few bytes of data.
    {
        std::string png("\x89PNG\r\n\x1a\n", 8);
        // Each size is a big-endian 0xEA60, or 234 × 256 + 96 = 60000. At 8 bits and four channels
        // the full picture would need about 14.4 GB, so memory must not be reserved on the
        // header's word alone.
        const unsigned char ihdr[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0xEA, 0x60, 0, 0, 0xEA, 0x60,
                                      8, 6, 0, 0, 0, 0x3B, 0x6F, 0x1B, 0x84};
        png.append(reinterpret_cast<const char*>(ihdr), sizeof ihdr);
        const unsigned char idat[] = {0, 0, 0, 2, 'I', 'D', 'A', 'T', 0x78, 0x9C, 0, 0, 0, 0};
        png.append(reinterpret_cast<const char*>(idat), sizeof idat);
        bad.push_back(write("huge.png", png));
    }
    // colorchart.dng cut in half: a truncated RAW.
    if (auto chart = qftest::sharedFile("raw/colorchart.dng")) {
        std::ifstream in(*chart, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        // The first half keeps the start of the file, so it can still look like a RAW until its
        // data runs out. Without the shared file this case is left out and the others still run.
        bad.push_back(write("cut.dng", bytes.substr(0, bytes.size() / 2)));
    }
    for (const fs::path& p : bad) {
        SCOPED_TRACE(p.filename().string());
        // Only ImageFileError is caught. An exception of another type escapes the loop and fails
        // the test.
        try {
            ImageSource source(p, context(), 600);
            ADD_FAILURE() << "opened";
        } catch (const imaging::ImageFileError& e) {
            // The error must carry the path exactly as the caller passed it, so that a message can
            // point to the right file.
            EXPECT_EQ(e.path(), p);
            EXPECT_FALSE(std::string(e.what()).empty());
        }
    }

    // RAW files with their image data stripped never open as RAW: they fail,
    // or open as the small picture the image decoders find in them.
    for (const char* stub : {"CanonRaw.cr2", "CanonRaw.cr3", "DNG.dng", "FujiFilm.raf", "Nikon.nef", "Panasonic.rw2"}) {
        SCOPED_TRACE(stub);
        QF_SHARED_FILE_OR_SKIP(file, std::string("raw-stubs/") + stub);
        // Both outcomes are accepted: the constructor throws, or the source opens as an ordinary
        // photo. What must not happen is a source that calls itself RAW without image data.
        try {
            ImageSource source(file, context(), 600);
            EXPECT_FALSE(source.isRAW());
            EXPECT_TRUE(source.previewBase(Adjustments::neutral()));
            EXPECT_TRUE(source.info().camera.has_value());
        } catch (const imaging::ImageFileError& e) {
            EXPECT_EQ(e.path(), file);
        }
    }
}

TEST(ImageSource, ARawNamedFileTheRawDecoderRefusesOpensAsAPhoto) {
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/DSCN0010.jpg");
    qftest::TempDir dir;
    // The content stays a JPEG and only the name says RAW, so the extension can't be what finally
    // decides how the file opens. The size and camera below must still come from the content.
    fs::copy_file(jpeg, dir / "DSCN0010.nef");
    ImageSource source(dir / "DSCN0010.nef", context(), 600);
    EXPECT_FALSE(source.isRAW());
    EXPECT_EQ(source.asShotTemperature(), 0);
    EXPECT_EQ(source.fullSize(), (ImageSize{640, 480}));
    EXPECT_EQ(source.info().camera, QStringLiteral("NIKON COOLPIX P6000"));
}

// GoogleTest builds a new fixture for each TEST_F, so every test starts with its own source, empty
// base caches and its own development count.
class RawSource : public ::testing::Test {
protected:
    void SetUp() override {
        auto file = qftest::sharedFile("raw/colorchart.dng");
        // A skip in SetUp also keeps the test body from running, so the bodies can use the source
        // without a null check.
        if (!file) GTEST_SKIP() << "shared test data absent";
        source = std::make_unique<ImageSource>(*file, context(), 600);
    }
    std::unique_ptr<ImageSource> source;
};

TEST_F(RawSource, PreviewBasesFollowOnlyTheRawSettings) {
    // The file carries no camera JPEG to learn a look from: opening developed
    // nothing, the first preview develops once.
    EXPECT_EQ(source->baseDevelopments(), 0);
    const Image neutral = source->previewBase(Adjustments::neutral());
    EXPECT_EQ(source->baseDevelopments(), 1);
    // The scale is 600 / 1734, which takes the height of 1156 to exactly 400.
    EXPECT_EQ(neutral.extent(), (imaging::Rect{0, 0, 600, 400}));

    Adjustments outsideRaw;
    outsideRaw.exposure = 2;
    outsideRaw.contrast = 40;
    outsideRaw.lens.distortion = 10;
    EXPECT_TRUE(source->previewBase(outsideRaw).isSameAs(neutral));
    // The as-shot white written out is the same key.
    Adjustments asShot;
    // The key must hold the resolved white balance, not whether the recipe had set it; otherwise
    // writing out the default would cost a second development.
    asShot.rawTemperature = source->asShotTemperature();
    asShot.rawTint = source->asShotTint();
    EXPECT_TRUE(source->previewBase(asShot).isSameAs(neutral));
    EXPECT_EQ(source->baseDevelopments(), 1);

    // The lens switch set to the decoder's default is another key, an equal picture.
    Adjustments lensOff;
    lensOff.lens.profile = false;
    const Image lens = source->previewBase(lensOff);
    EXPECT_EQ(source->baseDevelopments(), 2);
    EXPECT_FALSE(lens.isSameAs(neutral));
    EXPECT_LT(difference(lens, neutral), 1e-6);

    // A warmer white balance warms the picture.
    const Image warm = source->previewBase(withTemperature(9000));
    EXPECT_EQ(source->baseDevelopments(), 3);
    auto w = context().averagePixel(warm, warm.extent()), n = context().averagePixel(neutral, neutral.extent());
    // The red to blue ratio doesn't change with overall brightness, so it isolates the colour
    // shift. If the neutral ratio were 1.0, the warm one would have to exceed 1.1.
    EXPECT_GT(w->r / w->b, n->r / n->b * 1.1);
    // One entry only: the neutral recipe develops again.
    source->previewBase(Adjustments::neutral());
    EXPECT_EQ(source->baseDevelopments(), 4);
}

TEST_F(RawSource, FullBasesKeepTheTwoMostRecentSettings) {
    const Adjustments a = withTemperature(4000), b = withTemperature(5000), c = withTemperature(6000);
    // Counting from the current value keeps the checks independent of anything developed while the
    // source was opened.
    const int start = source->baseDevelopments();
    const Image fa = source->fullBaseCached(a);
    EXPECT_EQ(fa.extent(), (imaging::Rect{0, 0, 1734, 1156}));
    source->fullBaseCached(b);
    source->fullBaseCached(c);
    EXPECT_EQ(source->baseDevelopments(), start + 3);
    source->fullBaseCached(b);  // B and C are kept
    source->fullBaseCached(c);
    EXPECT_EQ(source->baseDevelopments(), start + 3);
    source->fullBaseCached(a);  // A again drops B
    EXPECT_EQ(source->baseDevelopments(), start + 4);
    // This hit shows that A pushed out B, the least recently used entry, and not C. It also makes
    // C the most recent again, so adding B next displaces A.
    source->fullBaseCached(c);
    EXPECT_EQ(source->baseDevelopments(), start + 4);
    source->fullBaseCached(b);
    EXPECT_EQ(source->baseDevelopments(), start + 5);
    // The uncached full base develops every time.
    source->fullBase(a);
    // The second call in a row must develop again, which shows that the first neither read a
    // cached result nor left one behind.
    source->fullBase(a);
    EXPECT_EQ(source->baseDevelopments(), start + 7);
}

TEST_F(RawSource, NoiseReductionRunsFromTheBoostedDefaultsToFullStrength) {
    const ImageSource::NoiseDefaults d = source->rawNoiseDefaults();
    EXPECT_GE(d.color, 0.9f);
    EXPECT_LE(d.luma, 1.0f);
    Adjustments r;
    imaging::RawSettings s = source->rawSettings(r, 0.5);
    EXPECT_FLOAT_EQ(s.luminanceNoiseReduction, d.luma);
    EXPECT_FLOAT_EQ(s.colorNoiseReduction, d.color);
    EXPECT_EQ(s.scale, 0.5);
    ASSERT_TRUE(s.white);
    EXPECT_EQ(s.white->temperature, source->asShotTemperature());
    EXPECT_EQ(s.white->tint, source->asShotTint());
    r.noiseReduction = 100;
    s = source->rawSettings(r, 1);
    EXPECT_FLOAT_EQ(s.luminanceNoiseReduction, 1.0f);
    EXPECT_FLOAT_EQ(s.colorNoiseReduction, 1.0f);
    r.noiseReduction = 50;
    // The slider covers the gap between the default and 1, not the whole range. With a default of
    // 0.9, a setting of 50 gives 0.9 + 0.1 × 0.5 = 0.95.
    EXPECT_FLOAT_EQ(source->rawSettings(r, 1).colorNoiseReduction, d.color + (1 - d.color) * 0.5f);
    // Without a limit, 400 would extrapolate: a default of 0.9 would become 0.9 + 0.1 × 4 = 1.3.
    r.noiseReduction = 400;  // beyond the slider: full strength, no more
    EXPECT_FLOAT_EQ(source->rawSettings(r, 1).colorNoiseReduction, 1.0f);

    // A damaged recipe develops as shot instead of with a NaN white balance.
    r.rawTemperature = std::nan("");
    // Temperature and tint fall back separately: the NaN temperature is replaced by the as-shot
    // value while this valid tint is kept.
    r.rawTint = 12;
    s = source->rawSettings(r, 1);
    EXPECT_EQ(s.white->temperature, source->asShotTemperature());
    EXPECT_EQ(s.white->tint, 12);
}

TEST_F(RawSource, OneSourceServesSeveralThreadsAtOnce) {
    // The workers only count their failures here, and the one assertion runs on the main thread
    // after they have finished.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 4; ++i) {
                // Thread 0 asks for 3000, 4000, 5000 and 3000 K, and the others start elsewhere in
                // that cycle. Three settings overflow both the single preview entry and the two
                // full-size entries, so bases are replaced while other threads work with theirs.
                const Adjustments r = withTemperature(3000 + 1000 * ((t + i) % 3));
                const Image p = source->previewBase(r);
                if (p.extent() != imaging::Rect{0, 0, 600, 400}) ++failures;
                // Odd threads go through the cache and even ones develop afresh, so both paths
                // overlap on the same source.
                const Image f = (t % 2) ? source->fullBaseCached(r) : source->fullBase(r);
                if (f.extent() != imaging::Rect{0, 0, 1734, 1156}) ++failures;
            }
        });
    threads.emplace_back([&] {
        // The white balance solver runs beside the base requests, so its own use of the RAW data
        // is exercised under the same load.
        auto solved = source->rawNeutral({}, [](const PixelBuffer& b) { return b.average(0.531, 0.803, 3); });
        if (!solved) ++failures;
    });
    // Joining first makes the final count complete and keeps the captured locals and the fixture's
    // source alive until no thread uses them.
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
}
