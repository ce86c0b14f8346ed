// HEIF / HEIC (and AVIF where libheif has a decoder) through libheif. The
// container's rotation and mirroring are applied by libheif whenever the caller
// wants the upright image.
#include "imaging/codec/ColorConversion.h"
#include "imaging/codec/ImageFileError.h"
#include "imaging/codec/FormatDecoders.h"

#include <libheif/heif.h>

#include <algorithm>
#include <memory>

namespace qf::imaging::codec {
namespace {

// Deleters that let unique_ptr own libheif's C objects, so the throws and early returns below
// still release them.
struct ContextFree { void operator()(heif_context* c) const { heif_context_free(c); } };
struct HandleFree { void operator()(heif_image_handle* h) const { heif_image_handle_release(h); } };
struct ImageFree { void operator()(heif_image* i) const { heif_image_release(i); } };
struct OptionsFree { void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); } };

// Maps a libheif error to the kind callers see: input that ends early is truncated, an unsupported
// feature or file type is unsupported, and any other code is corrupt. A null message is replaced
// by empty text, because a string cannot be built from a null pointer.
[[noreturn]] void fail(const heif_error& e, const char* what) {
    const bool truncated = e.code == heif_error_Invalid_input && e.subcode == heif_suberror_End_of_data;
    throw ImageFileError(truncated ? ImageFileError::Kind::truncated
                                   : e.code == heif_error_Unsupported_feature || e.code == heif_error_Unsupported_filetype
                                         ? ImageFileError::Kind::unsupported
                                         : ImageFileError::Kind::corrupt,
                         std::string("HEIF: ") + what + " (" + (e.message ? e.message : "") + ")");
}

// An embedded ICC profile takes precedence: if one is declared but is empty or cannot be read, the
// result is empty and the nclx description is not tried. Primaries other than the two matched
// below also give an empty result, which convertDecoded treats as sRGB.
std::vector<std::uint8_t> profileOf(const heif_image_handle* h) {
    std::vector<std::uint8_t> icc;
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(h);
    if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
        icc.resize(heif_image_handle_get_raw_color_profile_size(h));
        if (icc.empty() || heif_image_handle_get_raw_color_profile(h, icc.data()).code != heif_error_Ok) icc.clear();
        return icc;
    }
    // libheif allocates this description, so it is freed here once its primaries have been
    // compared; its other fields are not used.
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_handle_get_nclx_color_profile(h, &nclx).code == heif_error_Ok && nclx) {
        if (nclx->color_primaries == heif_color_primaries_SMPTE_EG_432_1) icc = displayP3Profile();
        else if (nclx->color_primaries == heif_color_primaries_ITU_R_BT_2020_2_and_2100_0) icc = rec2020Profile();
        heif_nclx_color_profile_free(nclx);
    }
    return icc;
}

}  // namespace

bool probeHeifSize(const std::filesystem::path& path, int& width, int& height) {
    std::unique_ptr<heif_context, ContextFree> ctx(heif_context_alloc());
    if (!isRegularFile(path)) return false;
    if (!ctx || heif_context_read_from_file(ctx.get(), path.c_str(), nullptr).code != heif_error_Ok) return false;
    heif_image_handle* raw = nullptr;
    if (heif_context_get_primary_image_handle(ctx.get(), &raw).code != heif_error_Ok) return false;
    std::unique_ptr<heif_image_handle, HandleFree> handle(raw);
    // The outputs are written only once the primary image is open, and a size that is not positive
    // still returns false.
    width = heif_image_handle_get_width(raw);
    height = heif_image_handle_get_height(raw);
    return width > 0 && height > 0;
}

// Opens the container, takes size and profile from the primary image, then decodes either that
// image or a sufficiently large thumbnail into RGBA. Size, profile and budget always come from the
// primary, while bit depth and alpha come from the image really decoded.
DevicePixels decodeHeif(std::span<const std::uint8_t> data, const DecodeOptions& options) {
    std::unique_ptr<heif_context, ContextFree> ctx(heif_context_alloc());
    if (!ctx) throw ImageFileError(ImageFileError::Kind::tooLarge, "HEIF: out of memory");
    // libheif keeps reading from `data` through this context, so the bytes must stay valid until
    // decoding is done. The returned bitmap holds its own copy of the pixels.
    heif_error e = heif_context_read_from_memory_without_copy(ctx.get(), data.data(), data.size(), nullptr);
    if (e.code != heif_error_Ok) fail(e, "cannot read the container");
    heif_image_handle* raw = nullptr;
    e = heif_context_get_primary_image_handle(ctx.get(), &raw);
    if (e.code != heif_error_Ok) fail(e, "no primary image");
    std::unique_ptr<heif_image_handle, HandleFree> primary(raw);

    DevicePixels out;
    out.storedWidth = heif_image_handle_get_width(primary.get());
    out.storedHeight = heif_image_handle_get_height(primary.get());
    // Checked before decoding, so a small file claiming a huge image is refused before its pixels
    // are allocated.
    checkPixelBudget(out.storedWidth, out.storedHeight, data.size(), options, 20000, "HEIF");
    out.icc = profileOf(primary.get());

    // A thumbnail image that is big enough stands in for the full decode.
    std::unique_ptr<heif_image_handle, HandleFree> chosen;
    // Picks the smallest thumbnail whose long edge still reaches minLongEdge: for 256 and
    // thumbnails of 160, 320 and 512, the 320 one. One that cannot be opened is skipped, and if
    // none qualifies the primary is decoded.
    if (options.minLongEdge > 0) {
        const int count = heif_image_handle_get_number_of_thumbnails(primary.get());
        std::vector<heif_item_id> ids(std::size_t(std::max(count, 0)));
        if (count > 0) heif_image_handle_get_list_of_thumbnail_IDs(primary.get(), ids.data(), count);
        int best = 0;
        for (heif_item_id id : ids) {
            heif_image_handle* th = nullptr;
            if (heif_image_handle_get_thumbnail(primary.get(), id, &th).code != heif_error_Ok || !th) continue;
            std::unique_ptr<heif_image_handle, HandleFree> thumb(th);
            int edge = std::max(heif_image_handle_get_width(th), heif_image_handle_get_height(th));
            if (edge >= options.minLongEdge && (best == 0 || edge < best)) {
                best = edge;
                // Moving the handle into `chosen` releases the previous best; thumbnails not
                // chosen are released at the end of their iteration.
                chosen = std::move(thumb);
            }
        }
    }
    heif_image_handle* handle = chosen ? chosen.get() : primary.get();

    const int bits = heif_image_handle_get_luma_bits_per_pixel(handle);
    const bool deep = bits > 8;
    out.bitsPerSample = deep ? 16 : 8;
    out.hasAlpha = heif_image_handle_has_alpha_channel(handle);
    // Must agree with ignore_transformations below: when libheif applies the turns, this flag
    // reports it so that they are not applied twice.
    out.containerOriented = options.applyOrientation;

    std::unique_ptr<heif_decoding_options, OptionsFree> decodeOptions(heif_decoding_options_alloc());
    decodeOptions->ignore_transformations = options.applyOrientation ? 0 : 1;
    heif_image* decoded = nullptr;
    e = heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                          deep ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RGBA, decodeOptions.get());
    if (e.code != heif_error_Ok) fail(e, "cannot decode the image");
    std::unique_ptr<heif_image, ImageFree> image(decoded);

    // The bitmap is sized from the decoded image, as a thumbnail or a skipped rotation can make it
    // differ from the stored size.
    const int w = heif_image_get_width(decoded, heif_channel_interleaved);
    const int h = heif_image_get_height(decoded, heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    if (!plane || w <= 0 || h <= 0) throw ImageFileError(ImageFileError::Kind::corrupt, "HEIF: no pixels");
    out.device = Bitmap(w, h, deep ? PixelFormat::RGBA16 : PixelFormat::RGBA8);
    const int planeBits = deep ? heif_image_get_bits_per_pixel_range(decoded, heif_channel_interleaved) : 8;
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by libheif's stride, which may include padding beyond the pixels.
        const std::uint8_t* src = plane + std::size_t(y) * std::size_t(stride);
        if (!deep) {
            std::copy(src, src + std::size_t(w) * 4, out.device.row<std::uint8_t>(y));
            continue;
        }
        // 10/12-bit samples in 16-bit little-endian words, widened to 16 bits.
        std::uint16_t* dst = out.device.row<std::uint16_t>(y);
        // Shifting alone would leave white short of 65535, so the top bits are repeated in the
        // freed low bits. For 10 bits the shift is 6 and 1023 becomes 65472 | 63 = 65535; for 12
        // bits it is 4 and 4095 becomes 65520 | 15 = 65535. At 16 bits the shift is 0 and the
        // value passes unchanged.
        const int shift = 16 - std::clamp(planeBits, 9, 16);
        for (int i = 0; i < w * 4; ++i) {
            // Assembled from single bytes, so the result does not depend on the host's byte order
            // or on the row's alignment.
            unsigned v = unsigned(src[i * 2]) | unsigned(src[i * 2 + 1]) << 8;
            dst[i] = std::uint16_t(shift ? (v << shift | v >> (planeBits - shift)) : v);
        }
    }
    return out;
}

}  // namespace qf::imaging::codec
