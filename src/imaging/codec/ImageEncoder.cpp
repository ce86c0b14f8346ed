#include "imaging/codec/ImageEncoder.h"

#include "core/AtomicFile.h"
#include "imaging/Context.h"
#include "imaging/codec/ColorConversion.h"
#include "imaging/codec/FormatEncoders.h"
#include "imaging/metadata/MetadataWriter.h"
#include "imaging/Parallel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

namespace qf::imaging {
namespace {

bool anyTransparent(const Bitmap& b) {
    std::atomic<bool> found{false};
    parallelFor(0, b.height, 64, [&](int y0, int y1) {
        for (int y = y0; y < y1 && !found.load(std::memory_order_relaxed); ++y) {
            bool clear = false;
            if (b.format == PixelFormat::RGBA8) {
                const std::uint8_t* p = b.row<std::uint8_t>(y);
                for (int x = 0; x < b.width; ++x) clear |= p[x * 4 + 3] != 255;
            } else if (b.format == PixelFormat::RGBA16) {
                const std::uint16_t* p = b.row<std::uint16_t>(y);
                for (int x = 0; x < b.width; ++x) clear |= p[x * 4 + 3] != 65535;
            }
            if (clear) found = true;
        }
    });
    return found;
}

// Straight sRGB-encoded pixels of the given depth go to the encoder as they
// are; anything else is converted first (into `converted`).
const Bitmap& encodedAs(const Bitmap& bitmap, PixelFormat format, Bitmap& converted) {
    if (bitmap.format == format && bitmap.encoding != Encoding::linearSRGB && !bitmap.premultiplied) return bitmap;
    converted = format == PixelFormat::RGBA16 ? toSrgb16(bitmap) : toSrgb8(bitmap);
    return converted;
}

// A TIFF with its metadata written into the stand-in's directory, then its
// strips put back; when Exiv2 lays the stand-in out otherwise, the whole file
// goes through Exiv2 instead.
std::vector<std::uint8_t> tiffBytes(const codec::Tiff16& tiff, const ImageProperties& properties, int width,
                                    int height) {
    const std::span<const std::span<const std::uint8_t>> strips = tiff.standIn.strips;
    std::vector<std::uint8_t> head =
        properties.isEmpty() ? tiff.standIn.bytes
                             : embedImagePropertiesWhole(tiff.standIn.bytes, properties, width, height);
    if (codec::restoreTiffStrips(head, strips)) return head;
    std::vector<std::uint8_t> whole = tiff.standIn.bytes;
    if (!codec::restoreTiffStrips(whole, strips))
        throw ImageFileError(ImageFileError::Kind::writeFailed, "TIFF: cannot place the strips");
    return properties.isEmpty() ? whole : embedImagePropertiesWhole(whole, properties, width, height);
}

bool hasPixels(const Bitmap& bitmap) {
    return !bitmap.empty() && bitmap.bytes.size() >= bitmap.rowBytes() * std::size_t(bitmap.height);
}

}  // namespace

std::vector<std::uint8_t> encodeImage(const Bitmap& bitmap, const EncodeOptions& options) {
    if (!hasPixels(bitmap))
        throw ImageFileError(ImageFileError::Kind::writeFailed, "no pixels to write");
    std::vector<std::uint8_t> bytes;
    try {
        switch (options.format) {
            case EncodeFormat::jpeg: {
                const double q = std::isfinite(options.quality) ? options.quality : 0.92;
                const int quality = std::clamp(int(std::lround(q * 100.0)), 1, 100);
                // 8-bit sRGB straight pixels go to the encoder as they are (no copy).
                const bool ready = bitmap.format == PixelFormat::RGBA8 && bitmap.encoding != Encoding::linearSRGB &&
                                   !bitmap.premultiplied;
                bytes = ready ? codec::encodeJpeg(bitmap, quality, options.iccProfile)
                              : codec::encodeJpeg(toSrgb8(bitmap), quality, options.iccProfile);
                break;
            }
            case EncodeFormat::png: {
                Bitmap converted;
                // 16 bits only from 16-bit sRGB pixels; everything else is written in 8.
                const bool deep = bitmap.format == PixelFormat::RGBA16 && bitmap.encoding != Encoding::linearSRGB &&
                                  !bitmap.premultiplied;
                const Bitmap& px = encodedAs(bitmap, deep ? PixelFormat::RGBA16 : PixelFormat::RGBA8, converted);
                bytes = codec::encodePng(px, anyTransparent(px), options.iccProfile);
                break;
            }
            case EncodeFormat::tiff16: {
                Bitmap converted;
                const Bitmap& px = encodedAs(bitmap, PixelFormat::RGBA16, converted);
                bytes = tiffBytes(codec::encodeTiff16(px, anyTransparent(px), options.iccProfile),
                                  options.properties, bitmap.width, bitmap.height);
                return bytes;
            }
        }
        if (!options.properties.isEmpty())
            bytes = embedImageProperties(bytes, options.properties, bitmap.width, bitmap.height);
    } catch (const std::bad_alloc&) {
        throw ImageFileError(ImageFileError::Kind::writeFailed, "out of memory while encoding");
    } catch (const BitmapTooLarge& e) {
        throw ImageFileError(ImageFileError::Kind::writeFailed, e.what());
    }
    return bytes;
}

namespace {

std::string_view view(std::span<const std::uint8_t> bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A TIFF goes to disk strip by strip while the later ones are compressed,
// behind room for its directory, which is written last: the disk works while
// the cores do, instead of the flush waiting for tens of megabytes at the
// end. Nothing is written (no temporary made) before the first strip.
class StreamedTiff {
public:
    // Nothing when the directory with its metadata does not keep the shape
    // that lets the strips follow it; nothing is written then.
    static std::unique_ptr<StreamedTiff> open(const std::filesystem::path& path, const codec::Tiff16Plan& plan,
                                              const EncodeOptions& options, int width, int height) {
        std::vector<std::uint8_t> head =
            options.properties.isEmpty() ? plan.standIn
                                         : embedImagePropertiesWhole(plan.standIn, options.properties, width, height);
        // The directory's size with the strips placed after it (they are not
        // known yet: placed as empty ones, only to measure).
        std::vector<std::uint8_t> measured = head;
        if (!codec::placeTiffStrips(measured,
                                    std::vector<std::span<const std::uint8_t>>(std::size_t(plan.stripCount))))
            return nullptr;
        return std::unique_ptr<StreamedTiff>(new StreamedTiff(path, std::move(head), measured.size()));
    }
    // Where the strips go, in file order.
    codec::StripReady strips() {
        return [this](std::span<const std::uint8_t> strip) {
            for (const std::span<const std::uint8_t> piece : codec::paddedStrips({&strip, 1})) {
                file_.writeAt(end_, view(piece));
                end_ += piece.size();
            }
        };
    }
    // The directory, pointed at the strips, then the file put in place.
    void finish(const codec::Tiff16& tiff) {
        if (!codec::placeTiffStrips(head_, tiff.standIn.strips) || head_.size() != room_)
            throw ImageFileError(ImageFileError::Kind::writeFailed, "TIFF: cannot place the strips");
        file_.writeAt(0, view(head_));
        file_.commit();
    }

private:
    StreamedTiff(const std::filesystem::path& path, std::vector<std::uint8_t> head, std::size_t room)
        : file_(path), head_(std::move(head)), room_(room), end_(room) {}
    AtomicFileWriter file_;
    std::vector<std::uint8_t> head_;
    std::size_t room_;
    std::uint64_t end_;  // where the next strip goes
};

// False, with nothing written, when the TIFF cannot be streamed.
bool writeTiffWhileCompressing(const std::filesystem::path& path, const Bitmap& bitmap,
                               const EncodeOptions& options) {
    Bitmap converted;
    const Bitmap& px = encodedAs(bitmap, PixelFormat::RGBA16, converted);
    const codec::Tiff16Plan plan = codec::planTiff16(px.width, px.height, anyTransparent(px), options.iccProfile);
    const auto tiff = StreamedTiff::open(path, plan, options, bitmap.width, bitmap.height);
    if (!tiff) return false;
    tiff->finish(codec::compressTiff16(px, plan, tiff->strips()));
    return true;
}

enum class Streamed { written, notRendered, outOfMemory, notStreamed, stopped };

// An opaque 16-bit TIFF rendered, compressed and written band by band: the
// frame is never held whole (192 MB at 24 megapixels, whose first touch and
// second reading cost more than the compression). Whether any pixel is
// transparent is only known at the end; the first such band stops the
// render, and the caller does it again whole, with alpha.
Streamed renderTiffWhileCompressing(const std::filesystem::path& path, const Context& context, const Image& image,
                                    const Rect& bounds, const EncodeOptions& options, const RenderWatch* watch) {
    const std::optional<IRect> area = Context::pixels(bounds);
    if (!image || !area || area->area() > Bitmap::maxPixels) return Streamed::notRendered;
    const int width = area->w, height = area->h;
    const codec::Tiff16Plan plan = codec::planTiff16(width, height, false, options.iccProfile);
    const auto tiff = StreamedTiff::open(path, plan, options, width, height);
    if (!tiff) return Streamed::notStreamed;
    codec::Tiff16Strips strips(plan, width, tiff->strips());
    struct Transparent {};
    struct Stopped {};
    bool rendered = false;
    RenderStats stats;
    stats.watch = watch;
    try {
        rendered = context.renderBands(image, bounds, PixelFormat::RGBA16, Encoding::sRGB, false, plan.rowsPerStrip,
                                       [&](int band, const Bitmap& rows) {
                                           if (anyTransparent(rows)) throw Transparent{};
                                           strips.add(band, rows, 0);
                                           if (strips.failed()) throw Stopped{};
                                       },
                                       &stats);
    } catch (const Transparent&) {
        return Streamed::notStreamed;
    } catch (const Stopped&) {
        rendered = true;  // the failure is finish()'s to tell
    }
    if (!rendered)
        return stats.cancelled ? Streamed::stopped : stats.outOfMemory ? Streamed::outOfMemory : Streamed::notRendered;
    tiff->finish(strips.finish());
    return Streamed::written;
}

template <class Write>
void writingFile(const std::filesystem::path& path, const Write& write) {
    try {
        write();
    } catch (const ImageFileError& e) {
        throw e.withPath(path);
    } catch (const WriteTargetError&) {
        throw;  // what stands at the target, for the caller to say in its words
    } catch (const FileError& e) {
        throw ImageFileError::naming(ImageFileError::Kind::writeFailed, e.what(), path, e.error);
    } catch (const std::bad_alloc&) {
        throw ImageFileError(ImageFileError::Kind::writeFailed, "out of memory while encoding", path);
    } catch (const BitmapTooLarge& e) {
        throw ImageFileError(ImageFileError::Kind::writeFailed, e.what(), path);
    }
}

}  // namespace

void writeImageFile(const std::filesystem::path& path, const Bitmap& bitmap, const EncodeOptions& options) {
    writingFile(path, [&] {
        if (options.format == EncodeFormat::tiff16 && hasPixels(bitmap) &&
            writeTiffWhileCompressing(path, bitmap, options))
            return;
        writeFileAtomically(path, view(encodeImage(bitmap, options)));
    });
}

bool renderImageFile(const std::filesystem::path& path, const Context& context, const Image& image,
                     const Rect& bounds, const EncodeOptions& options, const RenderWatch* watch) {
    if (options.format == EncodeFormat::tiff16) {
        Streamed streamed = Streamed::notStreamed;
        writingFile(path, [&] { streamed = renderTiffWhileCompressing(path, context, image, bounds, options, watch); });
        if (streamed == Streamed::outOfMemory) throw std::bad_alloc();
        if (streamed == Streamed::stopped) throw RenderStopped();
        if (streamed != Streamed::notStreamed) return streamed == Streamed::written;
    }
    const PixelFormat format = options.format == EncodeFormat::tiff16 ? PixelFormat::RGBA16 : PixelFormat::RGBA8;
    RenderStats stats;
    stats.watch = watch;
    const std::optional<Bitmap> bitmap = context.render(image, bounds, format, Encoding::sRGB, false, &stats);
    if (!bitmap && stats.cancelled) throw RenderStopped();
    if (!bitmap && stats.outOfMemory) throw std::bad_alloc();
    if (!bitmap) return false;
    writeImageFile(path, *bitmap, options);
    return true;
}

}  // namespace qf::imaging
