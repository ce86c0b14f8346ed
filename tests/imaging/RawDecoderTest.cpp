// Camera RAW files through LibRaw: sizes, white balance in kelvin and tint,
// reduced previews, noise reduction, and clean failures on stripped,
// truncated and empty files.
#include "core/CancelFlag.h"
#include "imaging/PhotoFileTypes.h"
#include "imaging/codec/Resample.h"
#include "imaging/metadata/EmbeddedPreview.h"
#include "imaging/raw/RawDecoder.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <thread>

using namespace qf::imaging;
namespace fs = std::filesystem;

namespace {

// The fields first hold the sums and then, once divided, the means; double keeps long sums of
// floats accurate.
struct Mean {
    double r = 0, g = 0, b = 0;
};

// Mean colour of a square patch centred on (cx, cy), in 0..1 coordinates.
Mean patchMean(const Bitmap& b, double cx, double cy, int radius) {
    Mean m;
    int n = 0;
    // The centre is truncated to a whole pixel: in a picture 480 wide, 0.3 gives column 144.
    const int x0 = int(cx * b.width), y0 = int(cy * b.height);
    // Bounds are cut to the picture and n counts the pixels really read, so a patch at the border
    // is still a true mean. A radius of 3 gives 49 pixels away from the borders. The picture must
    // not be empty, or n stays 0.
    for (int y = std::max(0, y0 - radius); y <= std::min(b.height - 1, y0 + radius); ++y)
        for (int x = std::max(0, x0 - radius); x <= std::min(b.width - 1, x0 + radius); ++x, ++n) {
            // Steps of four floats: the bitmap must be RGBAf, and alpha is left out.
            const float* p = b.row<float>(y) + x * 4;
            m.r += p[0], m.g += p[1], m.b += p[2];
        }
    m.r /= n, m.g /= n, m.b /= n;
    return m;
}

// A radius as long as the longer side reaches past the borders from the centre, and patchMean
// trims it to the whole picture.
Mean wholeMean(const Bitmap& b) { return patchMean(b, 0.5, 0.5, std::max(b.width, b.height)); }

// Rec. 709 weights, which fit linear sRGB values and add up to 1, so a grey keeps its own value.
double luminance(const float* p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; }

}  // namespace

TEST(PhotoFileTypes, OneTableDecidesPhotosAndRaw) {
    // The 17 RAW and 7 other extensions below add up to 24, so an extension added to the table
    // fails here until the test is brought up to date.
    ASSERT_EQ(photoExtensions().size(), 24u);
    for (const char* ext : {"dng", "cr2", "cr3", "crw", "nef", "nrw", "arw", "srf", "sr2", "raf", "orf", "rw2", "pef",
                            "srw", "3fr", "iiq", "x3f"}) {
        EXPECT_TRUE(isPhotoExtension(ext)) << ext;
        EXPECT_TRUE(isRawExtension(ext)) << ext;
    }
    for (const char* ext : {"jpg", "jpeg", "heic", "heif", "tif", "tiff", "png"}) {
        EXPECT_TRUE(isPhotoExtension(ext)) << ext;
        EXPECT_FALSE(isRawExtension(ext)) << ext;
    }
    // Upper-case extensions must be recognised as well.
    EXPECT_TRUE(isRawFile("/photos/IMG_0001.CR3"));
    EXPECT_TRUE(isPhotoFile("/photos/DSC_1.JPG"));
    // Camera RAW outside the folder list still opens as RAW.
    EXPECT_TRUE(isRawFile("RAW_KODAK_DC50_é.KDC"));
    EXPECT_FALSE(isPhotoFile("RAW_KODAK_DC50_é.KDC"));
    EXPECT_FALSE(isPhotoFile("IMG_5910.xmp"));
    EXPECT_FALSE(isPhotoFile("clip.mov"));
    EXPECT_FALSE(isRawFile("noextension"));
}

TEST(WhiteBalance, TemperatureAndTintFollowThePlanckianLocus) {
    // Planckian chromaticities (CIE): 2856 K is illuminant A.
    const Chromaticity a = chromaticityOf({2856, 0});
    // A tint of 0 lies on the locus itself, so the result can be held against published values.
    EXPECT_NEAR(a.x, 0.4476, 0.001);
    EXPECT_NEAR(a.y, 0.4074, 0.001);
    const Chromaticity k5000 = chromaticityOf({5000, 0});
    EXPECT_NEAR(k5000.x, 0.3451, 0.001);
    EXPECT_NEAR(k5000.y, 0.3516, 0.001);
    // A positive tint describes greener light: above the locus.
    EXPECT_GT(chromaticityOf({5000, 50}).y, k5000.y);
    EXPECT_LT(chromaticityOf({5000, -50}).y, k5000.y);
    for (double t : {2000.0, 3200.0, 5500.0, 7500.0, 12000.0})
        for (double tint : {-150.0, -20.0, 0.0, 35.0, 150.0}) {
            // There and back over 25 pairs, including the corners of the range the grey patch
            // solve below is limited to. The temperature tolerance is relative, 2 K at 2000 K and
            // 12 K at 12000 K, while that of the tint is fixed.
            const TemperatureTint back = temperatureTintOf(chromaticityOf({t, tint}));
            EXPECT_NEAR(back.temperature, t, t * 1e-3) << t << " " << tint;
            EXPECT_NEAR(back.tint, tint, 0.2) << t << " " << tint;
        }
}

// A skip in SetUp keeps the test body from running, so the tests of this fixture can use the
// decoder without a null check. Each test gets a new decoder.
class ColorChart : public ::testing::Test {
protected:
    void SetUp() override {
        auto file = qftest::sharedFile("raw/colorchart.dng");
        if (!file) GTEST_SKIP() << "shared test data absent";
        decoder = std::make_unique<RawDecoder>(*file);
    }
    // Without arguments beyond the scale, this is the as-shot white with both noise reductions
    // off, the baseline the other renders are compared with.
    Bitmap render(double scale, std::optional<TemperatureTint> white = std::nullopt, float luma = 0, float chroma = 0) {
        RawSettings s;
        s.scale = scale;
        s.white = white;
        s.luminanceNoiseReduction = luma;
        s.colorNoiseReduction = chroma;
        return decoder->render(s);
    }
    std::unique_ptr<RawDecoder> decoder;
};

TEST_F(ColorChart, OpensWithItsSizeAndAsShotWhite) {
    const RawInfo& info = decoder->info();
    EXPECT_EQ(info.nativeWidth, 1734);
    EXPECT_EQ(info.nativeHeight, 1156);
    EXPECT_EQ(info.fullWidth, 1734);
    EXPECT_EQ(info.orientation, 1);
    // Only a plausible range is asked of the as-shot temperature; the exact check is the round
    // trip below.
    EXPECT_GT(info.asShotTemperature, 2000);
    EXPECT_LT(info.asShotTemperature, 12000);
    EXPECT_FALSE(info.lensCorrectionSupported);
    EXPECT_TRUE(info.colorNoiseReductionSupported);
    // The camera's own multipliers come back from its temperature and tint.
    const auto mul = decoder->multipliersFor({info.asShotTemperature, info.asShotTint});
    const TemperatureTint again = decoder->temperatureTintFor(mul);
    EXPECT_NEAR(again.temperature, info.asShotTemperature, 1.0);
    EXPECT_NEAR(again.tint, info.asShotTint, 0.05);
}

TEST_F(ColorChart, RendersLinearUprightAtEveryScale) {
    struct Case {
        double scale;
        int width, height;
    };
    // The sides are rounded to the nearest pixel, each on its own: at 0.6, 1040.4 becomes 1040 and
    // 693.6 becomes 694; at 0.01, 17.34 becomes 17 and 11.56 becomes 12.
    for (const Case& c : {Case{1.0, 1734, 1156}, Case{0.6, 1040, 694}, Case{0.5, 867, 578}, Case{0.25, 434, 289},
                          Case{0.01, 17, 12}}) {
        SCOPED_TRACE(c.scale);
        const Bitmap b = render(c.scale);
        EXPECT_EQ(b.width, c.width);
        EXPECT_EQ(b.height, c.height);
        EXPECT_EQ(b.format, PixelFormat::RGBAf);
        EXPECT_EQ(b.encoding, Encoding::linearSRGB);
        int w = 0, h = 0;
        // Callers can size things by outputSize, so its width must be the one render delivers.
        decoder->outputSize(c.scale, w, h);
        EXPECT_EQ(w, c.width);
        const float* p = reinterpret_cast<const float*>(b.bytes.data());
        // Reads the pixels as one run of floats, which relies on rows without padding. One NaN or
        // infinity ends the test.
        for (std::size_t i = 0; i < std::size_t(b.width) * b.height * 4; ++i) ASSERT_TRUE(std::isfinite(p[i]));
    }
}

TEST_F(ColorChart, HalfSizePreviewMatchesTheFullDevelopmentShrunk) {
    // The preview skips demosaicing but must look like the full render.
    const Bitmap full = render(1.0);
    // 434 by 289 is the size render gives at 0.25, so the two pictures can be compared pixel by
    // pixel.
    const Bitmap shrunk = shrinkByArea(full, 434, 289);
    const Bitmap preview = render(0.25);
    double diff = 0;
    for (int y = 0; y < 289; ++y)
        for (int x = 0; x < 434 * 4; ++x) diff += std::abs(shrunk.row<float>(y)[x] - preview.row<float>(y)[x]);
    const Mean m = wholeMean(full);
    // The mean difference per value, alpha included, may be 5 % of the picture's mean level: for a
    // mean of 0.2 that is 0.01. Being relative, the limit does not depend on the exposure.
    EXPECT_LT(diff / (434.0 * 289 * 4), 0.05 * (m.r + m.g + m.b) / 3);
}

TEST_F(ColorChart, TemperatureWarmsAndTintTurnsMagenta) {
    double last = 0;
    for (double t : {3000.0, 5000.0, 8000.0}) {
        // The temperature names the light to correct for. A higher one means bluer light, so the
        // render answers with more red against blue.
        const Mean m = wholeMean(render(0.1, TemperatureTint{t, 0}));
        const double warmth = m.r / m.b;
        EXPECT_GT(warmth, last) << t;
        last = warmth;
    }
    // Green against the geometric mean of red and blue. A common factor on all three channels
    // cancels out, so brightness does not matter.
    auto green = [](const Mean& m) { return m.g / std::sqrt(m.r * m.b); };
    EXPECT_LT(green(wholeMean(render(0.1, TemperatureTint{5000, 40}))),
              green(wholeMean(render(0.1, TemperatureTint{5000, -40}))));
    // Asking for the as-shot white explicitly gives the as-shot picture.
    const Bitmap asShot = render(0.1);
    const Bitmap explicitWhite = render(0.1, TemperatureTint{decoder->info().asShotTemperature, decoder->info().asShotTint});
    const Mean a = wholeMean(asShot), e = wholeMean(explicitWhite);
    EXPECT_NEAR(a.r, e.r, 1e-4);
    EXPECT_NEAR(a.b, e.b, 1e-4);
}

TEST_F(ColorChart, AGreyPatchSolvesBackToNeutral) {
    // The damped Newton solve an opened photo runs for its white-balance
    // picker: the decoder's response to temperature and tint must let it
    // reach a neutral patch within six iterations.
    const double cx = 0.3, cy = 0.5;
    // Both errors are zero exactly when the patch is grey: e1 compares blue with red, e2 green
    // with both. For r = 0.2, g = 0.2, b = 0.1 they are about -0.69 and 0.69. The floor of 1e-5
    // keeps zero or negative values out of the logarithm.
    auto errors = [&](double mired, double tint, double& e1, double& e2) {
        const Mean m = patchMean(render(480.0 / 1734, TemperatureTint{1e6 / mired, tint}), cx, cy, 3);
        const double r = std::max(m.r, 1e-5), g = std::max(m.g, 1e-5), b = std::max(m.b, 1e-5);
        e1 = std::log(b / r);
        e2 = std::log(g * g / (r * b));
    };
    // The solve runs in mired, a million divided by kelvin (5000 K is 200), where equal steps
    // change the colour far more evenly than in kelvin.
    double mired = 1e6 / decoder->info().asShotTemperature, tint = decoder->info().asShotTint;
    bool solved = false;
    double initial = -1;
    for (int i = 0; i < 6 && !solved; ++i) {
        double e1, e2, p1, q1, p2, q2;
        errors(mired, tint, e1, e2);
        // The start value -1 marks the first pass, since a sum of absolute values is never
        // negative.
        if (initial < 0) initial = std::abs(e1) + std::abs(e2);
        // Tested before a step is taken, so a step made in the sixth pass is no longer judged: the
        // solution must be reached in at most five.
        if (std::abs(e1) < 0.01 && std::abs(e2) < 0.01) {
            solved = true;
            break;
        }
        // Two more renders, one with each control nudged, give the slopes by finite differences.
        errors(mired + 5, tint, p1, q1);
        errors(mired, tint + 4, p2, q2);
        // Mired is corrected by e1 alone and tint by e2 alone. With e1 = 0.4 and p1 = 0.35 the
        // slope is -0.01 per mired, so mired rises by 40. The clamp stops a flat slope from
        // throwing the solve far off, and a response too small to divide by leaves the value as it
        // is.
        if (std::abs(p1 - e1) > 1e-5) mired -= std::clamp(e1 / ((p1 - e1) / 5), -80.0, 80.0);
        if (std::abs(q2 - e2) > 1e-5) tint -= std::clamp(e2 / ((q2 - e2) / 4), -40.0, 40.0);
        // Mired runs against kelvin, so 12000 K gives the lower bound, about 83, and 2000 K the
        // upper, 500.
        mired = std::clamp(mired, 1e6 / 12000, 1e6 / 2000);
        tint = std::clamp(tint, -150.0, 150.0);
    }
    EXPECT_GT(initial, 0.1);  // the patch was far from grey as shot
    EXPECT_TRUE(solved) << "ended at " << 1e6 / mired << " K, tint " << tint;
}

TEST_F(ColorChart, NoiseReductionSmoothsWithoutShiftingTones) {
    // Half size keeps the colour differences apart; full size keeps them in
    // the develop's own pixels.
    for (const double scale : {0.5, 1.0}) {
        SCOPED_TRACE(scale);
        const Bitmap plain = render(scale);
        // Each reduction is rendered alone at full strength, so an effect can be put down to one
        // of them.
        const Bitmap chroma = render(scale, std::nullopt, 0.0f, 1.0f);
        const Bitmap luma = render(scale, std::nullopt, 1.0f, 0.0f);
        double lumaShift = 0, chromaPlain = 0, chromaSmooth = 0, edgesPlain = 0, edgesSmooth = 0;
        for (int y = 1; y < plain.height; ++y)
            for (int x = 1; x < plain.width; ++x) {
                // Columns start at 1 because p - 4 below is the left neighbour.
                const float* p = plain.row<float>(y) + x * 4;
                const float* c = chroma.row<float>(y) + x * 4;
                const float* l = luma.row<float>(y) + x * 4;
                lumaShift += std::abs(luminance(p) - luminance(c));
                // Colour difference against the left neighbour: colour noise.
                auto chromaStep = [](const float* a, const float* b) {
                    // Differences against green ignore a change of pure brightness: from grey 0.3
                    // to grey 0.5 the step is 0, while from (0.4, 0.4, 0.4) to (0.5, 0.4, 0.4) it
                    // is 0.1.
                    return std::abs((a[0] - a[1]) - (b[0] - b[1])) + std::abs((a[2] - a[1]) - (b[2] - b[1]));
                };
                chromaPlain += chromaStep(p, p - 4);
                chromaSmooth += chromaStep(c, c - 4);
                edgesPlain += std::abs(luminance(p) - luminance(p - 4));
                edgesSmooth += std::abs(luminance(l) - luminance(l - 4));
            }
        EXPECT_LT(lumaShift / (plain.width * plain.height), 1e-5);  // luminance kept exactly
        // Colour noise must fall by at least a fifth; for luminance any decrease is enough.
        EXPECT_LT(chromaSmooth, chromaPlain * 0.8);
        EXPECT_LT(edgesSmooth, edgesPlain);
    }
}

TEST_F(ColorChart, ConcurrentRendersAgreeAndCancelStops) {
    // SetUp has already skipped the test if this file is absent, so the threads can dereference
    // it.
    auto file = qftest::sharedFile("raw/colorchart.dng");
    const Bitmap reference = render(0.3);
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // A decoder per thread, with the reference only read. The settings keep their defaults
            // apart from the scale, so those defaults must develop the same bytes as the fixture's
            // render.
            RawDecoder own(*file);
            RawSettings s;
            s.scale = 0.3;
            if (own.render(s).bytes != reference.bytes) ++mismatches;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(mismatches.load(), 0);

    qf::CancelFlag cancel;
    // Cancelled before the render begins, which must give an empty bitmap and not an exception.
    cancel.cancel();
    RawSettings s;
    EXPECT_TRUE(decoder->render(s, &cancel).empty());
    EXPECT_EQ(decoder->render(s).width, 1734);  // the decoder still works afterwards
}

TEST(RawDecoder, NonAsciiPathOpens) {
    QF_SHARED_FILE_OR_SKIP(file, "raw/RAW_KODAK_DC50_é.KDC");
    RawDecoder d(file);
    EXPECT_EQ(d.info().fullWidth, 768);
    EXPECT_EQ(d.info().fullHeight, 512);
    RawSettings s = d.defaultSettings();
    s.scale = 0.5;
    const Bitmap b = d.render(s);
    EXPECT_EQ(b.width, 384);
    const Mean m = wholeMean(b);
    // Wide bounds that only rule out a black or a blown-out picture.
    EXPECT_GT(m.g, 0.02);
    EXPECT_LT(m.g, 0.9);
}

TEST(RawDecoder, DamagedFilesFailCleanly) {
    qftest::TempDir dir;
    std::vector<fs::path> bad;
    for (const char* stub : {"CanonRaw.cr2", "CanonRaw.cr3", "DNG.dng", "FujiFilm.raf", "Nikon.nef", "Panasonic.rw2"})
        if (auto f = qftest::sharedFile(std::string("raw-stubs/") + stub)) bad.push_back(*f);
    if (auto chart = qftest::sharedFile("raw/colorchart.dng")) {
        // Cut at 95 %: only the last rows are missing.
        std::ifstream in(*chart, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::ofstream(dir / "cut.dng", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() * 95 / 100));
        bad.push_back(dir / "cut.dng");
    }
    std::ofstream(dir / "empty.nef");
    bad.push_back(dir / "empty.nef");
    std::ofstream(dir / "text.cr2") << "this is not a raw file";
    bad.push_back(dir / "text.cr2");
    // Never created: a missing file must be reported in the same way as a damaged one.
    bad.push_back(dir / "absent.arw");
    for (const fs::path& p : bad) {
        SCOPED_TRACE(p.filename().string());
        try {
            // The failure may come from opening or from rendering, so both are inside the try. An
            // exception of another type is not caught here and fails the test.
            RawDecoder d(p);
            d.render(d.defaultSettings());
            ADD_FAILURE() << "developed a file without sensor data";
        } catch (const ImageFileError& e) {
            EXPECT_EQ(e.path(), p);
        }
    }
}

TEST(EmbeddedPreview, FindsTheJpegsAFileCarries) {
    QF_SHARED_FILE_OR_SKIP(raf, "raw-stubs/FujiFilm.raf");
    // The stub that cannot be developed above still yields its preview, so finding one must not
    // depend on the sensor data.
    auto preview = embeddedJpeg(raf, PreviewChoice::largest);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->width, 160);
    EXPECT_EQ(preview->height, 120);
    EXPECT_EQ(preview->fileOrientation, 1);

    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/DSCN0010.jpg");
    // With a minimum of 100, the 160 pixel thumbnail is already large enough.
    auto thumb = embeddedJpeg(jpeg, PreviewChoice::smallestAtLeast, 100);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->width, 160);

    QF_SHARED_FILE_OR_SKIP(chart, "raw/colorchart.dng");
    // A file that carries no JPEG gives an empty result.
    EXPECT_FALSE(embeddedJpeg(chart, PreviewChoice::largest));
}
