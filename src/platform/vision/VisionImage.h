#pragma once
// The pixels every detector of this layer reads: 8-bit sRGB RGBA, straight
// alpha, rows from the top. A bitmap already in that form is read in place;
// any other form (premultiplied, grey, 16-bit, half or full float, linear
// light) is converted once into a copy. Alpha is not used by the detectors.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/Bitmap.h"

namespace qf::vision {

class Rgba8View {
public:
    explicit Rgba8View(const imaging::Bitmap& bitmap);
    Rgba8View(const Rgba8View&) = delete;
    Rgba8View& operator=(const Rgba8View&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    const std::uint8_t* data() const { return data_; }
    std::size_t rowBytes() const { return static_cast<std::size_t>(width_) * 4; }
    const std::uint8_t* row(int y) const { return data_ + static_cast<std::size_t>(y) * rowBytes(); }

private:
    int width_ = 0;
    int height_ = 0;
    const std::uint8_t* data_ = nullptr;
    std::vector<std::uint8_t> storage_;
};

// 8-bit grey (Rec. 601 luma of the sRGB codes), rows from the top; what the
// face detector, the landmark predictor and the pupil finder read.
struct GreyPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> values;

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t at(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
};
GreyPixels greyOf(const Rgba8View& view);

// The same pixels as an 8-bit sRGB RGBA bitmap (a copy when the input already
// is one).
imaging::Bitmap toRgba8(const imaging::Bitmap& bitmap);
// The same, taking the bitmap itself when it already is one (no copy).
imaging::Bitmap toRgba8(imaging::Bitmap&& bitmap);

// A grey mask of width × height, all zero (rows from the top).
imaging::Bitmap blankMask(int width, int height);

}  // namespace qf::vision
