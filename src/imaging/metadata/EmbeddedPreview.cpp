/*
 * Pulls a JPEG preview out of an image file, with its pixel size and the file's orientation. Exiv2
 * is asked first, since it lists several previews and so can honour the caller's size choice;
 * LibRaw is the fallback and yields one thumbnail. Both paths accept bytes only if they start like
 * a JPEG and their size can be read, and both report failure as an empty optional.
 */
#include "imaging/metadata/EmbeddedPreview.h"

#include "imaging/codec/ImageFileError.h"
#include "imaging/codec/ExifBlock.h"
#include "imaging/metadata/Exiv2Support.h"
#include "imaging/raw/LibRawSupport.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <memory>

namespace qf::imaging {
namespace {

// The length test comes first, so a short or empty buffer is never read.
bool isJpeg(const std::uint8_t* p, std::size_t n) { return n > 4 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF; }

std::optional<EmbeddedJpeg> fromExiv2(const std::filesystem::path& path, PreviewChoice choice, int minLongEdge) {
    meta::ensureExiv2();
    try {
        auto image = Exiv2::ImageFactory::open(path.string());
        if (!image.get()) return std::nullopt;
        {
            auto lock = meta::exiv2ParseLock();
            image->readMetadata();
        }
        int orientation = 1;
        auto o = image->exifData().findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (o != image->exifData().end() && o->count() > 0) {
            // A value outside 1 to 8 is ignored and the orientation stays 1.
            long v = o->toLong();
            if (v >= 1 && v <= 8) orientation = int(v);
        }
        Exiv2::PreviewManager manager(*image);
        Exiv2::PreviewPropertiesList list = manager.getPreviewProperties();  // smallest first
        std::vector<Exiv2::PreviewProperties> jpegs;
        for (const auto& p : list)
            if (p.mimeType_ == "image/jpeg" && p.size_ > 0) jpegs.push_back(p);
        if (jpegs.empty()) return std::nullopt;
        auto edge = [](const Exiv2::PreviewProperties& p) { return int(std::max(p.width_, p.height_)); };
        // The largest is the default, and stays picked when none reaches minLongEdge. With long
        // edges 160, 1024 and 6000, a minimum of 500 picks 1024 and a minimum of 8000 keeps 6000.
        // The pointer aims into jpegs, which must not grow from here on.
        const Exiv2::PreviewProperties* pick = &jpegs.back();
        if (choice == PreviewChoice::smallestAtLeast)
            for (const auto& p : jpegs)
                if (edge(p) >= minLongEdge) {
                    pick = &p;
                    break;
                }
        // Some cameras leave a placeholder a few bytes long: try the others too.
        std::vector<const Exiv2::PreviewProperties*> order = {pick};
        // The rest follow from largest to smallest: if 1024 was picked above, the order is 1024,
        // 6000, 160.
        for (auto it = jpegs.rbegin(); it != jpegs.rend(); ++it)
            if (&*it != pick) order.push_back(&*it);
        for (const auto* p : order) {
            Exiv2::PreviewImage preview = manager.getPreviewImage(*p);
            if (!isJpeg(preview.pData(), preview.size())) continue;
            EmbeddedJpeg out;
            out.bytes.assign(preview.pData(), preview.pData() + preview.size());
            if (!codec::readJpegSize(out.bytes, out.width, out.height)) continue;
            out.fileOrientation = orientation;
            return out;
        }
    } catch (const std::exception&) {
    }
    // Reached after an exception too, so an Exiv2 failure still lets embeddedJpeg try LibRaw.
    return std::nullopt;
}

std::optional<EmbeddedJpeg> fromLibRaw(const std::filesystem::path& path) {
    auto raw = raw::quietLibRaw();
    if (raw->open_file(path.c_str()) != LIBRAW_SUCCESS) return std::nullopt;
    if (raw->unpack_thumb() != LIBRAW_SUCCESS) return std::nullopt;
    const auto& t = raw->imgdata.thumbnail;
    if (t.tformat != LIBRAW_THUMBNAIL_JPEG || !t.thumb || t.tlength == 0) return std::nullopt;
    const auto* data = reinterpret_cast<const std::uint8_t*>(t.thumb);
    if (!isJpeg(data, t.tlength)) return std::nullopt;
    EmbeddedJpeg out;
    // The thumbnail memory belongs to the LibRaw object, so the bytes are copied before it goes.
    out.bytes.assign(data, data + t.tlength);
    if (!codec::readJpegSize(out.bytes, out.width, out.height)) return std::nullopt;
    out.fileOrientation = raw::orientationFromFlip(raw->imgdata.sizes.flip);
    return out;
}

}  // namespace

std::optional<EmbeddedJpeg> embeddedJpeg(const std::filesystem::path& path, PreviewChoice choice, int minLongEdge) {
    // Exiv2 and LibRaw would wait for ever on a pipe.
    if (!isRegularFile(path)) return std::nullopt;
    if (auto found = fromExiv2(path, choice, minLongEdge)) return found;
    return fromLibRaw(path);
}

}  // namespace qf::imaging
