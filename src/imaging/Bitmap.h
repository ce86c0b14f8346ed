#pragma once
// A block of pixels in memory, rows from the top. This is what decoders
// produce, what a Context renders into and what encoders write; the lazy image
// graph (Image) sits above it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "imaging/HugePages.h"

class QImage;

namespace qf::imaging {

enum class PixelFormat {
    RGBA8,   // 8-bit per channel, sRGB-encoded, straight alpha (unless `premultiplied`)
    Gray8,   // 8-bit grey (masks), no colour management whatever `encoding` says
    RGBA16,  // 16-bit per channel (TIFF/PNG 16), encoding given by Bitmap::encoding
    RGBAf,   // 32-bit float per channel
    RGBAh,   // 16-bit half float per channel, extended linear sRGB
};

// How channel values relate to light.
enum class Encoding {
    sRGB,        // sRGB transfer curve, sRGB primaries
    linearSRGB,  // linear light, sRGB primaries (the working space)
    raw,         // no colour management: values as computed (masks, data)
};

// Pixel storage. A frame-sized block is made of the pages render blocks
// freed while the pool keeps them (see BufferPool); only what those cannot
// cover is fresh, faulted in on all cores. A new block reads as zeros
// unless its allocator says every byte is written first (then kept pages
// are used as they are); elements that come with it are left as they are,
// so a frame's bytes are not written a third time with zeros on one core.
void* allocatePixelBytes(std::size_t bytes, bool zeroed);
void freePixelBytes(void* p, std::size_t bytes) noexcept;

template <class T>
struct PixelAllocator {
    using value_type = T;
    using is_always_equal = std::true_type;  // any one frees what another took
    PixelAllocator() = default;
    // `zeroed` false: the first block is written whole before it is read.
    explicit PixelAllocator(bool zeroed) noexcept : zeroed(zeroed) {}
    template <class U>
    PixelAllocator(const PixelAllocator<U>& o) noexcept : zeroed(o.zeroed) {}
    // Only the first block may skip the zeros: one grown later reads as
    // zeros past what it held.
    T* allocate(std::size_t n) {
        return static_cast<T*>(allocatePixelBytes(n * sizeof(T), std::exchange(zeroed, true)));
    }
    void deallocate(T* p, std::size_t n) noexcept { freePixelBytes(p, n * sizeof(T)); }
    PixelAllocator select_on_container_copy_construction() const noexcept { return {}; }
    // Elements made without a value keep the bytes there: zero in a new
    // block not to be written whole (growing back after shrinking keeps the
    // old ones).
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    template <class U>
    bool operator==(const PixelAllocator<U>&) const noexcept {
        return true;
    }

    bool zeroed = true;
};

class PixelBytes : public std::vector<std::uint8_t, PixelAllocator<std::uint8_t>> {
    using Base = std::vector<std::uint8_t, PixelAllocator<std::uint8_t>>;

public:
    using Base::Base;
    PixelBytes() = default;
    PixelBytes(std::initializer_list<std::uint8_t> l) : Base(l) {}
    // Copies in one memcpy (an element-wise copy of a frame is slower),
    // over bytes not cleared first.
    PixelBytes(const PixelBytes& o) : Base(o.size(), unset(o.size())) { copyFrom(o.data(), o.size()); }
    PixelBytes(PixelBytes&&) noexcept = default;
    PixelBytes& operator=(const PixelBytes& o) {
        if (this != &o) assignFrom(o.data(), o.size());
        return *this;
    }
    PixelBytes& operator=(PixelBytes&&) noexcept = default;
    PixelBytes& operator=(std::initializer_list<std::uint8_t> l) {
        assignFrom(l.begin(), l.size());
        return *this;
    }
    // Plain byte vectors convert both ways, by copy, for code written
    // against them.
    PixelBytes(const std::vector<std::uint8_t>& v) : Base(v.size(), unset(v.size())) { copyFrom(v.data(), v.size()); }
    PixelBytes& operator=(const std::vector<std::uint8_t>& v) {
        assignFrom(v.data(), v.size());
        return *this;
    }
    operator std::vector<std::uint8_t>() const { return {begin(), end()}; }
    friend bool operator==(const PixelBytes& a, const PixelBytes& b) { return std::ranges::equal(a, b); }
    friend bool operator==(const PixelBytes& a, const std::vector<std::uint8_t>& b) { return std::ranges::equal(a, b); }

    // For `n` bytes every one of which is written before any is read.
    static PixelBytes toBeWritten(std::size_t n) { return PixelBytes(n, unset(n)); }

private:
    // No block for none: the first one made later reads as zeros.
    static PixelAllocator<std::uint8_t> unset(std::size_t n) { return PixelAllocator<std::uint8_t>(n == 0); }
    void copyFrom(const std::uint8_t* p, std::size_t n) {
        if (n > 0) std::memcpy(data(), p, n);
    }
    void assignFrom(const std::uint8_t* p, std::size_t n) {
        clear();
        resize(n);  // every byte written just below
        copyFrom(p, n);
    }
};

int channelsOf(PixelFormat f);
int bytesPerSampleOf(PixelFormat f);

struct BitmapTooLarge : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Bitmap {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::RGBA8;
    Encoding encoding = Encoding::sRGB;
    bool premultiplied = false;
    PixelBytes bytes;  // tightly packed rows, top row first
    std::vector<std::uint8_t> iccProfile;  // the file's embedded profile, when a decoder kept it

    Bitmap() = default;
    // Throws BitmapTooLarge when the size is non-positive or beyond maxPixels.
    Bitmap(int width, int height, PixelFormat format, Encoding encoding = Encoding::sRGB);
    // The same with pixels not cleared, for a caller that writes every one
    // before any is read (a render's output): the pages may be ones freed
    // earlier, as they were.
    static Bitmap toBeWritten(int width, int height, PixelFormat format, Encoding encoding = Encoding::sRGB);

    bool empty() const { return width <= 0 || height <= 0; }
    int channels() const { return channelsOf(format); }
    std::size_t rowBytes() const { return static_cast<std::size_t>(width) * channels() * bytesPerSampleOf(format); }

    template <typename T>
    T* row(int y) { return reinterpret_cast<T*>(bytes.data() + static_cast<std::size_t>(y) * rowBytes()); }
    template <typename T>
    const T* row(int y) const {
        return reinterpret_cast<const T*>(bytes.data() + static_cast<std::size_t>(y) * rowBytes());
    }

    // The largest pixel count any bitmap may have (guards hostile files).
    static constexpr long long maxPixels = 400'000'000LL;
};

// A copy for views: RGBA8 (any premultiplication) → QImage::Format_RGBA8888
// or Format_RGBA8888_Premultiplied, Gray8 → Format_Grayscale8; the other
// formats are first encoded to 8-bit sRGB (clamped). An empty bitmap gives a
// null QImage.
QImage toQImage(const Bitmap& bitmap);

// 8-bit sRGB RGBA (straight alpha) from any QImage (text, watermarks, icons);
// a null QImage gives an empty bitmap.
Bitmap bitmapFromQImage(const QImage& image);

}  // namespace qf::imaging
