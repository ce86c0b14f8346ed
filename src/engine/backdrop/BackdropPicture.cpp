// Background pictures for the image backdrop, read once per file version.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backdrop/BackdropCompositor.h"
#include "engine/masks/LruCache.h"
#include "imaging/Context.h"
#include "imaging/Filters.h"
#include "imaging/codec/ImageDecoder.h"

namespace qf::BackdropRender {

using imaging::Bitmap;
using imaging::Image;

namespace {

constexpr int kLongEdge = 4000;
// Larger files are not read: no picture format we decode needs this much for
// a background.
constexpr off_t kMaxFileBytes = off_t(512) << 20;

// The path together with the file's identity and version.
struct PictureKey {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    bool operator==(const PictureKey&) const = default;
    std::size_t hash() const {
        return std::hash<std::string>{}(path) ^ (std::size_t(inode) * 0x9e3779b97f4a7c15ull) ^ std::size_t(modified);
    }
};

using Picture = std::shared_ptr<const Bitmap>;

// A few pictures: a 4000 × 3000 one is 48 MB.
LruCache<PictureKey, Picture>& pictures() {
    static LruCache<PictureKey, Picture> instance(8, std::size_t(256) << 20);
    return instance;
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool readAll(int fd, std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// Upright, shrunk to the long-edge limit; null when it does not decode.
Picture decode(const std::vector<std::uint8_t>& bytes) {
    try {
        imaging::DecodeOptions options;
        options.target = imaging::DecodeTarget::sRGB8;
        options.applyOrientation = true;
        options.minLongEdge = kLongEdge;
        imaging::DecodedImage decoded = imaging::decodeImage(bytes, options);
        Bitmap& bm = decoded.bitmap;
        const int longEdge = std::max(bm.width, bm.height);
        if (longEdge <= kLongEdge) return std::make_shared<const Bitmap>(std::move(bm));
        const double k = double(kLongEdge) / longEdge;
        const int w = std::max(1, int(std::lround(bm.width * k))), h = std::max(1, int(std::lround(bm.height * k)));
        const double sx = double(w) / bm.width, sy = double(h) / bm.height;
        const Image scaled = imaging::filters::lanczosScaleTransform(Image::fromBitmap(std::move(bm)), sy, sx / sy);
        static const imaging::Context context;
        auto out = context.render(scaled, {0, 0, double(w), double(h)}, imaging::PixelFormat::RGBA8);
        if (!out) return nullptr;
        return std::make_shared<const Bitmap>(std::move(*out));
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

Image picture(const QString& path) {
    if (path.isEmpty()) return {};
    const std::string file = path.toStdString();
    // Non-blocking so a pipe or device named in a shared project cannot hang
    // the render; anything that is not a regular file is refused.
    const Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return {};
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size > kMaxFileBytes)
        return {};
    PictureKey key{file, st.st_dev, st.st_ino, st.st_size,
                   std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
    const std::size_t hash = key.hash();
    if (auto hit = pictures().find(key, hash)) return Image::fromBitmap(*hit);

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    if (!readAll(fd.get(), bytes)) return {};
    const Picture pic = decode(bytes);
    if (!pic) return {};
    pictures().insert(std::move(key), hash, pic, pic->bytes.size());
    return Image::fromBitmap(pic);
}

void clearPictures() { pictures().clear(); }

}  // namespace qf::BackdropRender
