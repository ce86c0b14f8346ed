// The gallery's QR code read back structurally from its pixels: quiet zone,
// module size, the version's matrix size, finder and timing patterns, the
// dark module, and both copies of the format information (level M).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/gallery/GalleryServer.h"

using qf::GalleryServer;

namespace {

struct Matrix {
    int n = 0;
    std::vector<bool> dark;
    // Modules are stored row by row. The index is not checked, so a caller has to check n first.
    bool at(int row, int col) const { return dark[static_cast<size_t>(row * n + col)]; }
};

// Reads the module grid, assuming a square symbol with a four-module quiet zone.
Matrix readMatrix(const QImage& image) {
    const int size = image.width();
    auto darkPixel = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    // Walking down the diagonal meets the top left corner of the finder first, so one count serves
    // both directions.
    int quiet = 0;
    while (quiet < size && !darkPixel(quiet, quiet)) ++quiet;
    int run = 0;
    while (quiet + run < size && darkPixel(quiet + run, quiet)) ++run;
    const double module = run / 7.0;  // the finder's top edge is seven modules
    // With 33 modules across 512 pixels the finder's edge is about 108.6 pixels; a measured 109
    // gives 32.9, which rounding brings back to 33.
    const int total = static_cast<int>(std::lround(size / module));
    Matrix m;
    m.n = total - 8;
    // An all-dark image reads as 7 modules in total and n = -1, which must not reach the resize.
    if (m.n <= 0) return m;
    m.dark.resize(static_cast<size_t>(m.n * m.n));
    // Positions come from size / total instead of the measured module, whose error would add up
    // across a row. The 4.5 is the quiet zone plus half a module, which hits the centre.
    for (int r = 0; r < m.n; ++r)
        for (int c = 0; c < m.n; ++c)
            m.dark[static_cast<size_t>(r * m.n + c)] =
                darkPixel(static_cast<int>((c + 4.5) * size / total), static_cast<int>((r + 4.5) * size / total));
    return m;
}

bool finderAt(const Matrix& m, int row, int col) {
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) {
            // Distance from the centre: 3 is the dark frame, 2 the light ring, 1 and 0 the dark
            // core.
            const int ring = std::max(std::abs(r - 3), std::abs(c - 3));
            if (m.at(row + r, col + c) != (ring != 2)) return false;
        }
    return true;
}

// The 32 valid format words with their error-correction bits.
std::vector<std::pair<int, int>> formatWords() {
    std::vector<std::pair<int, int>> words;
    for (int data = 0; data < 32; ++data) {
        // Binary long division: data 1 starts as 0x400, one XOR leaves 0x137, and the masked word
        // is 0x5125.
        int rem = data << 10;
        for (int bit = 14; bit >= 10; --bit)
            if (rem & (1 << bit)) rem ^= 0x537 << (bit - 10);
        // The top two data bits are the level, 0 for M.
        words.push_back({((data << 10) | rem) ^ 0x5412, data >> 3});
    }
    return words;
}

}  // namespace

TEST(GalleryQrCode, EncodesTheAddressAsAWellFormedLevelMSymbol) {
    const QImage qr = GalleryServer::qrCode(QStringLiteral("http://192.168.1.20:8080/"), 512);
    ASSERT_FALSE(qr.isNull());
    EXPECT_EQ(qr.size(), QSize(512, 512));
    std::set<int> greys;
    for (int y = 0; y < qr.height(); ++y)
        for (int x = 0; x < qr.width(); ++x) greys.insert(qGray(qr.pixel(x, y)));
    EXPECT_EQ(greys, (std::set<int>{0, 255}));

    const Matrix m = readMatrix(qr);
    // 25 bytes at level M need version 2: 25 × 25 modules.
    ASSERT_EQ(m.n, 25);
    EXPECT_EQ((m.n - 17) % 4, 0);
    EXPECT_TRUE(finderAt(m, 0, 0));
    EXPECT_TRUE(finderAt(m, 0, m.n - 7));
    EXPECT_TRUE(finderAt(m, m.n - 7, 0));
    for (int i = 8; i < m.n - 8; ++i) {
        EXPECT_EQ(m.at(6, i), i % 2 == 0) << "row timing " << i;
        EXPECT_EQ(m.at(i, 6), i % 2 == 0) << "column timing " << i;
    }
    EXPECT_TRUE(m.at(m.n - 8, 8));  // the dark module

    int nearFinder = 0, split = 0;
    // Bits 0 to 7 of the first copy run down column 8 and step over row 6, which belongs to the
    // timing pattern.
    for (int i = 0; i < 8; ++i) {
        nearFinder |= m.at(i < 6 ? i : i + 1, 8) << i;
        split |= m.at(8, m.n - 1 - i) << i;
    }
    // The other bits run left along row 8, skipping column 6; the second copy continues just below
    // the dark module.
    for (int i = 0; i < 7; ++i) {
        nearFinder |= m.at(8, i == 0 ? 7 : 6 - i) << (8 + i);
        split |= m.at(m.n - 7 + i, 8) << (8 + i);
    }
    EXPECT_EQ(nearFinder, split);
    bool valid = false;
    for (auto [word, level] : formatWords())
        if (word == nearFinder) {
            valid = true;
            EXPECT_EQ(level, 0) << "error correction level M";
        }
    EXPECT_TRUE(valid) << std::hex << nearFinder;
}

TEST(GalleryQrCode, GrowsWithTheTextAndRefusesWhatCannotFit) {
    const QImage longer = GalleryServer::qrCode(QString(120, u'x'), 600);
    ASSERT_FALSE(longer.isNull());
    const int n = readMatrix(longer).n;
    EXPECT_GT(n, 25);
    EXPECT_EQ((n - 17) % 4, 0);
    // 4000 lower-case letters exceed the largest QR version, so the result is a null image, as for
    // size 0.
    EXPECT_TRUE(GalleryServer::qrCode(QString(4000, u'x'), 512).isNull());
    EXPECT_TRUE(GalleryServer::qrCode(QStringLiteral("x"), 0).isNull());
}
