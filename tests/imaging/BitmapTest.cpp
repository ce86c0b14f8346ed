// A bitmap's storage: new bitmaps read as zeros whatever their size (frames
// come from the kernel, small ones from the heap, neither written again),
// copies are exact, and plain byte vectors convert both ways.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "imaging/Bitmap.h"

using namespace qf::imaging;

namespace {

struct Shape {
    const char* what;
    int width, height;
    PixelFormat format;
};

const Shape kShapes[] = {
    {"a few pixels", 3, 2, PixelFormat::RGBA8},
    {"a mask", 640, 480, PixelFormat::Gray8},
    {"a frame", 4000, 1000, PixelFormat::RGBAf},  // 64 MB: mapped on its own
    {"a half-float frame", 3001, 1999, PixelFormat::RGBAh},
};

bool allZero(const PixelBytes& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t v) { return v == 0; });
}

}  // namespace

TEST(Bitmap, NewBitmapsAreZeroAndCopiesExact) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.what);
        // One made and dropped first: a new one never shows its bytes.
        {
            Bitmap used(s.width, s.height, s.format);
            std::iota(used.bytes.begin(), used.bytes.end(), std::uint8_t(1));
        }
        Bitmap b(s.width, s.height, s.format);
        ASSERT_EQ(b.bytes.size(), b.rowBytes() * std::size_t(s.height));
        EXPECT_TRUE(allZero(b.bytes));

        std::iota(b.bytes.begin(), b.bytes.end(), std::uint8_t(7));
        const Bitmap copy = b;
        EXPECT_EQ(copy.bytes, b.bytes);
        Bitmap assigned(1, 1, PixelFormat::RGBA8);
        assigned = b;
        EXPECT_EQ(assigned.bytes, b.bytes);
        Bitmap moved = std::move(assigned);
        EXPECT_EQ(moved.bytes, b.bytes);

        const std::vector<std::uint8_t> plain = b.bytes;
        EXPECT_TRUE(b.bytes == plain);
        PixelBytes back;
        back = plain;
        EXPECT_EQ(back, b.bytes);
        back.front() ^= 1;
        EXPECT_FALSE(back == plain);
    }
}

TEST(Bitmap, OnlyBytesToBeWrittenSkipTheClearing) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.what);
        {
            Bitmap used(s.width, s.height, s.format);
            std::iota(used.bytes.begin(), used.bytes.end(), std::uint8_t(1));
        }
        Bitmap out = Bitmap::toBeWritten(s.width, s.height, s.format);
        ASSERT_EQ(out.bytes.size(), out.rowBytes() * std::size_t(s.height));
        // Grown later, or copied from nothing and grown, it reads as zeros
        // past what was written.
        const std::size_t n = out.bytes.size();
        std::fill(out.bytes.begin(), out.bytes.end(), std::uint8_t(9));
        out.bytes.resize(2 * n);
        EXPECT_TRUE(std::all_of(out.bytes.begin() + std::ptrdiff_t(n), out.bytes.end(), [](std::uint8_t v) { return v == 0; }));
        const PixelBytes none;
        PixelBytes grown = none;
        grown.resize(n);
        EXPECT_TRUE(allZero(grown));
    }
}
