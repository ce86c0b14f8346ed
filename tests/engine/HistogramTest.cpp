// The histogram of the picture the user sees: working size, bins, scaling
// for drawing and the clipping warnings.
#include <gtest/gtest.h>

#include <QImage>

#include "engine/source/Histogram.h"

using namespace qf;

namespace {

// A QImage made from a size holds uninitialised memory, so the fill sets the whole content.
QImage filled(int w, int h, QColor c) {
    QImage image(w, h, QImage::Format_RGBA8888);
    image.fill(c);
    return image;
}

// The first bin with a count.
int bin(const std::vector<float>& bins) {
    // Goes upwards and stops at the lowest bin in use, so it names a picture's value only where
    // the picture is uniform; an empty list gives -1.
    for (int i = 0; i < 256; ++i)
        if (bins[std::size_t(i)] > 0) return i;
    return -1;
}

}  // namespace

TEST(Histogram, BinsOfSinglePixels) {
    auto red = Histogram::compute(filled(1, 1, QColor(255, 0, 0)));
    ASSERT_TRUE(red);
    EXPECT_EQ(bin(red->luma), 53);
    EXPECT_EQ(bin(red->red), 255);
    EXPECT_EQ(bin(red->green), 0);
    EXPECT_EQ(bin(red->blue), 0);
    auto white = Histogram::compute(filled(1, 1, Qt::white));
    EXPECT_EQ(bin(white->luma), 255);
    EXPECT_TRUE(white->clippedHighlights);
    EXPECT_FALSE(white->clippedShadows);
    for (const auto* list : {&white->red, &white->green, &white->blue, &white->luma}) EXPECT_EQ(list->size(), 256u);
}

TEST(Histogram, BlackIsClippedShadowsCappedAtOne) {
    // At 300 × 200 the picture is within the working size, and its pixels all land in bin 0,
    // leaving no count between the two ends to scale by.
    auto h = Histogram::compute(filled(300, 200, Qt::black));
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->clippedShadows);
    EXPECT_FALSE(h->clippedHighlights);
    for (const auto* list : {&h->red, &h->green, &h->blue, &h->luma}) {
        EXPECT_EQ((*list)[0], 1.0f);
        for (int i = 1; i < 256; ++i) EXPECT_EQ((*list)[std::size_t(i)], 0.0f);
    }
}

TEST(Histogram, ScaledToTheTallestInnerBin) {
    // 3/4 of the pixels at 100, 1/4 at 200, a column clipped at 255.
    QImage image(40, 10, QImage::Format_RGBA8888);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x) {
            // Column 0 gives 10 pixels at 255, columns 1 to 29 give 290 at 100 and columns 30 to
            // 39 give 100 at 200, so 290 is the divisor in the expected heights.
            const int v = x == 0 ? 255 : x < 30 ? 100 : 200;
            image.setPixelColor(x, y, QColor(v, v, v));
        }
    auto h = Histogram::compute(image);
    ASSERT_TRUE(h);
    EXPECT_FLOAT_EQ(h->green[100], 1.0f);
    EXPECT_FLOAT_EQ(h->green[200], 100.0f / 290.0f);
    EXPECT_FLOAT_EQ(h->green[255], 10.0f / 290.0f);
    EXPECT_TRUE(h->clippedHighlights);  // 30 channel values at 255 / 400 pixels
}

TEST(Histogram, ClippingNeedsMoreThanThreeTenthsOfAPercent) {
    // 1000 pixels: three channel values at 255 are not enough, four are.
    QImage image = filled(500, 2, QColor(128, 128, 128));
    // One white pixel clips in three channels: 3 / 1000 is exactly the limit, which does not warn
    // yet.
    image.setPixelColor(0, 0, QColor(255, 255, 255));
    EXPECT_FALSE(Histogram::compute(image)->clippedHighlights);
    // Red alone adds the fourth value, and 4 / 1000 passes the limit.
    image.setPixelColor(1, 0, QColor(255, 128, 128));
    EXPECT_TRUE(Histogram::compute(image)->clippedHighlights);
}

TEST(Histogram, WorkingSizeAtMost600NeverBelowOne) {
    // Scaling 5000 × 1 down to 600 wide would leave a height of 0.12, which has to become 1 for
    // anything to be counted.
    for (auto [w, h] : {std::pair{6000, 4000}, {300, 200}, {5000, 1}, {1, 5000}}) {
        auto hist = Histogram::compute(filled(w, h, QColor(50, 50, 50)));
        ASSERT_TRUE(hist) << w << "x" << h;
        EXPECT_EQ(bin(hist->green), 50);
        EXPECT_FALSE(hist->clippedShadows);
    }
    // A 5000 × 1 picture is counted on 600 × 1 without smoothing: black
    // stays black, one column in ten of the counted ones.
    QImage strip = filled(5000, 1, QColor(50, 50, 50));
    for (int x = 0; x < 5000; ++x)
        if (x % 100 < 10) strip.setPixelColor(x, 0, Qt::black);
    auto h = Histogram::compute(strip);
    ASSERT_TRUE(h);
    // About 60 black columns against 540 grey ones give a height near 0.11.
    EXPECT_GT(h->green[0], 0.05f);
    // Averaging neighbours while reducing would mix 0 and 50 and fill these bins.
    for (int i = 1; i < 50; ++i) EXPECT_EQ(h->green[std::size_t(i)], 0.0f) << i;
    EXPECT_TRUE(h->clippedShadows);

    EXPECT_FALSE(Histogram::compute(QImage()));
}

TEST(Histogram, BitmapsAreReadInPlace) {
    imaging::Bitmap bm(2, 1, imaging::PixelFormat::RGBA8);
    // Red, then white: the luma bins 53 and 255 already seen with single pixels.
    const std::uint8_t px[] = {255, 0, 0, 255, 255, 255, 255, 255};
    std::copy(px, px + 8, bm.bytes.begin());
    auto h = Histogram::compute(bm);
    ASSERT_TRUE(h);
    EXPECT_GT(h->luma[53], 0);
    EXPECT_GT(h->luma[255], 0);
    EXPECT_EQ(*h, *Histogram::compute(imaging::toQImage(bm)));
    EXPECT_FALSE(Histogram::compute(imaging::Bitmap{}));
}
