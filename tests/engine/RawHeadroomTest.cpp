// Highlight headroom of the RAW develop: below the old clip point every pixel
// is exactly LibRaw's own clipping develop; above it, highlights the sensor
// did not clip keep their detail for `highlights` to bring back.
#include "SyntheticDng.h"
#include "engine/render/DecodedPhoto.h"
#include "engine/render/Pipeline.h"
#include "imaging/Context.h"
#include "imaging/raw/RawDecoder.h"
#include "support/TestData.h"

#include <gtest/gtest.h>
#include <libraw/libraw.h>

#include <cmath>
#include <memory>
#include <vector>

namespace fs = std::filesystem;
using namespace qf;

namespace {

// LibRaw's clipping develop with the decoder's settings, and which of its
// pixels were clipped: a camera channel at the 16-bit top before the colour
// matrix or within two pixels of one (the demosaicing interpolates from
// there), or a channel the matrix pushed past the top.
class ClippingDevelop : public LibRaw {
public:
    ClippingDevelop() { callbacks.pre_converttorgb_cb = &ClippingDevelop::noteClipped; }
    std::vector<bool> clipped;

private:
    static void noteClipped(void* ctx) {
        auto& raw = *static_cast<ClippingDevelop*>(ctx);
        const auto& s = raw.imgdata.sizes;
        const auto& m = raw.imgdata.color.rgb_cam;
        const int w = s.iwidth, h = s.iheight;
        raw.clipped.assign(std::size_t(w) * h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto* px = raw.imgdata.image[std::size_t(y) * w + x];
                if (px[0] >= 65535 || px[1] >= 65535 || px[2] >= 65535) {
                    for (int dy = -2; dy <= 2; ++dy)
                        for (int dx = -2; dx <= 2; ++dx)
                            if (y + dy >= 0 && y + dy < h && x + dx >= 0 && x + dx < w)
                                raw.clipped[std::size_t(y + dy) * w + x + dx] = true;
                }
                for (int r = 0; r < 3; ++r)
                    if (m[r][0] * px[0] + m[r][1] * px[1] + m[r][2] * px[2] > 65535.0f)
                        raw.clipped[std::size_t(y) * w + x] = true;
            }
    }
};

// The RAW settings that leave LibRaw's develop as it is (no chroma
// smoothing, no lens correction, no wavelet denoising).
imaging::RawSettings plain(const imaging::RawDecoder& decoder) {
    imaging::RawSettings s = decoder.defaultSettings();
    s.colorNoiseReduction = 0;
    s.luminanceNoiseReduction = 0;
    s.lensCorrection = false;
    return s;
}

// Standard deviation of one channel of an 8-bit render over a box.
double deviation(const imaging::Bitmap& b, int channel, int x0, int y0, int w, int h) {
    double sum = 0, sq = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const double l = b.row<std::uint8_t>(y)[x * 4 + channel];
            sum += l, sq += l * l;
        }
    const double n = double(w) * h;
    return std::sqrt(std::max(0.0, sq / n - (sum / n) * (sum / n)));
}

}  // namespace

TEST(RawHeadroom, BelowTheClipPointTheDevelopIsLibRawsOwn) {
    for (const char* name : {"raw/colorchart.dng", "raw/RAW_KODAK_DC50_é.KDC"}) {
        QF_SHARED_FILE_OR_SKIP(file, name);
        SCOPED_TRACE(name);
        imaging::RawDecoder decoder(file);
        const imaging::Bitmap ours = decoder.render(plain(decoder));

        ClippingDevelop ref;
        ASSERT_EQ(ref.open_file(file.c_str()), LIBRAW_SUCCESS);
        ASSERT_EQ(ref.unpack(), LIBRAW_SUCCESS);
        auto& p = ref.imgdata.params;
        p.output_color = 1;
        p.output_bps = 16;
        p.gamm[0] = p.gamm[1] = 1.0;
        p.no_auto_bright = 1;
        p.highlight = 0;
        p.user_qual = 3;
        p.user_flip = 0;
        // The camera's own white balance, as the decoder's default.
        const float* camera = ref.imgdata.color.cam_mul;
        const bool asShot = camera[0] > 0 && camera[1] > 0 && camera[2] > 0;
        for (int c = 0; c < 4; ++c) p.user_mul[c] = asShot ? camera[c == 3 ? 1 : c] / camera[1] : 0.0f;
        ASSERT_EQ(ref.dcraw_process(), LIBRAW_SUCCESS);
        const auto& s = ref.imgdata.sizes;
        ASSERT_EQ(ours.width, s.width);  // both files are stored upright
        ASSERT_EQ(ours.height, s.height);
        const float k = float(std::exp2(decoder.info().baselineExposure) / 65535.0);

        long long clipped = 0, changedBelow = 0;
        double worst = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const std::size_t i = std::size_t(y) * s.width + x;
                const auto* r = ref.imgdata.image[i];
                const float* o = ours.row<float>(y) + x * 4;
                if (ref.clipped[i]) {
                    ++clipped;
                    continue;
                }
                for (int c = 0; c < 3; ++c) {
                    const double d = std::abs(o[c] - r[c] * k);
                    worst = std::max(worst, d);
                    changedBelow += d > 1e-6;
                }
            }
        EXPECT_EQ(changedBelow, 0) << "worst " << worst;
        EXPECT_LT(clipped, std::int64_t(s.width) * s.height / 20);
    }
}

// colorchart's sensor data with a block of patches lifted into the top of the
// sensor's range (45 % to 70 % of it: white balance lifts red 2.5 times, so
// the old develop clipped all of the block's red, while no photosite reaches
// the sensor's white) and the same block one stop lower. After highlights
// −100 the bright block keeps, channel by channel, at least half the tonal
// spread of the darker one, and the develop itself holds the bright block at
// twice the darker one's values, red included.
TEST(RawHeadroom, HighlightsTheSensorKeptComeBack) {
    QF_SHARED_FILE_OR_SKIP(chart, "raw/colorchart.dng");
    const syntheticdng::Bayer source = syntheticdng::readBayer(chart);
    constexpr int black = 2056, white = 15000;
    const int bx = (source.width / 4) & ~1, by = (source.height / 4) & ~1;
    const int bw = (source.width / 2) & ~1, bh = (source.height / 2) & ~1;
    int brightest = 1;
    for (int y = by; y < by + bh; ++y)
        for (int x = bx; x < bx + bw; ++x)
            brightest = std::max(brightest, source.sites[std::size_t(y) * source.width + x] - black);

    qftest::TempDir dir;
    auto lifted = [&](double scale, const char* name) {
        syntheticdng::Bayer b = source;
        for (int y = by; y < by + bh; ++y)
            for (int x = bx; x < bx + bw; ++x) {
                std::uint16_t& v = b.sites[std::size_t(y) * b.width + x];
                const double t = double(std::max(0, v - black)) / brightest;  // 0..1 over the block
                v = std::uint16_t(std::lround(black + scale * (0.45 + 0.25 * t) * (white - black)));
            }
        const fs::path path = dir / name;
        syntheticdng::writeDng(path, b);
        return path;
    };
    Adjustments recipe;
    recipe.highlights = -100;
    Pipeline pipeline;
    const imaging::Context context;
    auto render = [&](const fs::path& file) {
        DecodedPhoto photo(file);
        const imaging::Image image = pipeline.apply(recipe, photo.fullBase(recipe), true, {}, true);
        return *context.render(image, image.extent().integral(), imaging::PixelFormat::RGBA8);
    };
    const fs::path brightFile = lifted(1.0, "bright.dng"), lowerFile = lifted(0.5, "lower.dng");
    // The block, a margin in from its edges (the develop's neighbourhoods).
    const int x0 = bx + 16, y0 = by + 16, w = bw - 32, h = bh - 32;

    {
        imaging::RawDecoder brightRaw(brightFile), lowerRaw(lowerFile);
        const imaging::Bitmap b = brightRaw.render(plain(brightRaw)), l = lowerRaw.render(plain(lowerRaw));
        long long off = 0;
        float reddest = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                for (int c = 0; c < 3; ++c) {
                    const float hi = b.row<float>(y)[x * 4 + c], lo = l.row<float>(y)[x * 4 + c];
                    off += std::abs(hi - 2 * lo) > 0.01f * std::max(hi, 0.05f);
                    if (c == 0) reddest = std::max(reddest, hi);
                }
        EXPECT_GT(reddest, 1.3f);  // well past the old clip point
        EXPECT_LT(off, std::int64_t(w) * h * 3 / 100);
    }

    const imaging::Bitmap bright = render(brightFile);
    const imaging::Bitmap lower = render(lowerFile);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        const double spreadBright = deviation(bright, c, x0, y0, w, h);
        const double spreadLower = deviation(lower, c, x0, y0, w, h);
        EXPECT_GT(spreadLower, 0.5);  // the block does hold tonal detail
        EXPECT_GE(spreadBright, 0.5 * spreadLower) << spreadBright << " against " << spreadLower;
    }
}
