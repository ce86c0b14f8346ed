// PNG through libpng, 8 and 16 bits, every colour type. libpng errors longjmp
// back here; the structures are released by a guard declared before the jump.
#include "imaging/codec/ColorConversion.h"
#include "imaging/codec/ExifBlock.h"
#include "imaging/codec/FormatDecoders.h"
#include "imaging/codec/PngChunks.h"

#include <png.h>

#include <cmath>
#include <cstring>
#include <string>

namespace qf::imaging::codec {
namespace {

// Shared by the libpng callbacks and decodePng: readData advances pos, onError leaves the message,
// and the setjmp branch reads the flags to choose between returning and throwing.
struct PngState {
    std::span<const std::uint8_t> data;
    std::size_t pos = 0;
    bool truncated = false;
    bool imageComplete = false;  // errors after the pixels (a missing IEND) are forgiven
    std::string message;
};

// libpng requires an error handler that does not return. The message is stored first, then the
// jump lands in decodePng, which turns it into an ImageFileError.
[[noreturn]] void onError(png_structp png, png_const_charp msg) {
    auto* s = static_cast<PngState*>(png_get_error_ptr(png));
    s->message = msg ? msg : "error";
    png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}

void readData(png_structp png, png_bytep out, png_size_t length) {
    auto* s = static_cast<PngState*>(png_get_io_ptr(png));
    // Since pos never passes the size, the subtraction cannot wrap. With 100 bytes and pos 96, a
    // request for 8 exceeds the 4 left; the flag must be set before png_error, which does not come
    // back.
    if (length > s->data.size() - s->pos) {
        s->truncated = true;
        png_error(png, "the data ends early");
    }
    std::memcpy(out, s->data.data() + s->pos, length);
    s->pos += length;
}

struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop end = nullptr;
    ~Reader() {
        // Setup can fail half way, so info and end are passed only if they were created.
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, end ? &end : nullptr);
    }
};

// Orientation from the "Raw profile type exif" text chunk some writers use
// (hex digits after a header of name and length lines).
int orientationFromRawProfile(const char* text, std::size_t length) {
    std::size_t i = 0, newlines = 0;
    // The three newlines end an empty first line, the name and the length. Stopping sooner would
    // read letters of "exif" or the length's digits as hex data.
    while (i < length && newlines < 3) {
        if (text[i] == '\n') ++newlines;
        ++i;
    }
    std::vector<std::uint8_t> bytes;
    int hi = -1;
    for (; i < length; ++i) {
        char c = text[i];
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0) continue;
        // hi holds a waiting high digit, or -1: '4' then '5' gives 0x45. Line breaks between
        // digits leave it alone, and an odd last digit is dropped.
        if (hi < 0) hi = v;
        else bytes.push_back(std::uint8_t(hi << 4 | v)), hi = -1;
    }
    return readExifSummary(bytes).orientation;
}

// Gives the first non-zero orientation among the matching text chunks, or 0 for none, which lets
// the caller try another source.
int orientationFromText(png_structp png, png_infop info) {
    if (!info) return 0;
    png_textp texts = nullptr;
    int count = png_get_text(png, info, &texts, nullptr);
    for (int i = 0; i < count; ++i) {
        if (!texts[i].key) continue;
        std::string key = texts[i].key;
        if (key == "Raw profile type exif" || key == "Raw profile type APP1") {
            // libpng leaves text_length at 0 for iTXt chunks and puts their length in itxt_length.
            std::size_t len = texts[i].text_length ? texts[i].text_length : texts[i].itxt_length;
            if (int o = orientationFromRawProfile(texts[i].text, len)) return o;
        }
    }
    return 0;
}

// The bytes of image data the stream really holds (IDAT chunks), counted
// before anything is allocated.
std::uint64_t imageDataBytes(std::span<const std::uint8_t> data) {
    std::uint64_t total = 0;
    forEachPngChunk(data, [&](const PngChunk& c) {
        // A cut-off chunk may declare more than it has: one at offset 100 declaring 5000 bytes in
        // a 1108-byte stream counts as 1000. The walk guarantees offset + 8 is within the data.
        if (c.is("IDAT")) total += std::min<std::uint64_t>(c.length, data.size() - (c.offset + 8));
        return true;
    });
    return total;
}

}  // namespace

// Checks the signature, reads the header chunks, refuses implausible sizes, collects profile and
// orientation, then has libpng convert each colour type to four channels directly in the bitmap's
// rows.
DevicePixels decodePng(std::span<const std::uint8_t> data, const DecodeOptions& options) {
    DevicePixels out;
    PngState state;
    state.data = data;
    Reader r;
    // Declared ahead of setjmp, because a longjmp must not skip the destructor of a vector created
    // after it.
    std::vector<png_bytep> rows;

    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0)
        throw ImageFileError(ImageFileError::Kind::unsupported, "PNG: not a PNG stream");
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    if (!r.png) throw ImageFileError(ImageFileError::Kind::tooLarge, "PNG: out of memory");
    r.info = png_create_info_struct(r.png);
    r.end = png_create_info_struct(r.png);
    if (!r.info || !r.end) throw ImageFileError(ImageFileError::Kind::tooLarge, "PNG: out of memory");

    if (setjmp(png_jmpbuf(r.png))) {
        if (state.imageComplete) return out;
        throw ImageFileError(state.truncated ? ImageFileError::Kind::truncated : ImageFileError::Kind::corrupt,
                             "PNG: " + state.message);
    }
    png_set_read_fn(r.png, &state, readData);
    png_read_info(r.png, r.info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(r.png, r.info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    checkPixelBudget(width, height, data.size(), options, 10000, "PNG");
    // Deflate never packs more than 1032 bytes into one: rows that the image
    // data cannot hold mean a damaged or truncated file, refused before the
    // bitmap is allocated.
    const std::uint64_t rowBytes = (std::uint64_t(width) * png_get_channels(r.png, r.info) * bitDepth + 7) / 8 + 1;
    // rowBytes includes the filter byte of each row. A 10000 × 10000 RGBA image at 8 bits needs
    // 40001 * 10000 bytes, so under about 364 kB of image data is refused. The 65536 keeps tiny
    // images clear of the limit.
    if (rowBytes * height > imageDataBytes(data) * 1100 + 65536)
        throw ImageFileError(ImageFileError::Kind::truncated, "PNG: the image data is too short for its size");
    out.storedWidth = int(width);
    out.storedHeight = int(height);
    out.bitsPerSample = bitDepth == 16 ? 16 : 8;

    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileLength = 0;
    double gamma = 0.0;
    // An embedded profile wins, then an sRGB chunk, which leaves icc unset, and only then gAMA. A
    // stored gamma of 0.45455 means 2.2 and adds nothing; 1.0 differs by 1.2 and gets a profile
    // built.
    if (png_get_iCCP(r.png, r.info, &name, &compression, &profile, &profileLength) && profile && profileLength > 0) {
        out.icc.assign(profile, profile + profileLength);
    } else if (!png_get_valid(r.png, r.info, PNG_INFO_sRGB) && png_get_gAMA(r.png, r.info, &gamma) && gamma > 0.0 &&
               std::abs(1.0 / gamma - 2.2) > 0.05) {
        out.icc = gammaProfile(1.0 / gamma);
    }
    png_uint_32 exifLength = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(r.png, r.info, &exifLength, &exif) && exif)
        out.orientation = readExifSummary({exif, exifLength}).orientation;
    // Covers text chunks ahead of the pixels; those behind them are known only after png_read_end
    // and are tried there.
    if (out.orientation == 0) out.orientation = orientationFromText(r.png, r.info);

    const bool tRNS = png_get_valid(r.png, r.info, PNG_INFO_tRNS);
    out.hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) || tRNS;
    // Every colour type must end up as four channels. A 1-bit grey image without tRNS is widened
    // to 8 bits, tripled to RGB and given a filler byte.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(r.png);
    if (tRNS) png_set_tRNS_to_alpha(r.png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r.png);
    // PNG stores 16-bit samples high byte first; swapping suits little-endian memory.
    if (bitDepth == 16) png_set_swap(r.png);
    // The filler is the maximum sample value, so images without alpha come out opaque.
    if (!out.hasAlpha) png_set_filler(r.png, bitDepth == 16 ? 0xFFFF : 0xFF, PNG_FILLER_AFTER);
    // Has to be requested before png_read_update_info, which settles the transforms and the
    // resulting row size.
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);

    out.device = Bitmap(int(width), int(height), bitDepth == 16 ? PixelFormat::RGBA16 : PixelFormat::RGBA8);
    // libpng writes this many bytes through each row pointer, so a mismatch would misplace pixels
    // or run past the bitmap.
    if (png_get_rowbytes(r.png, r.info) != out.device.rowBytes())
        throw ImageFileError(ImageFileError::Kind::corrupt, "PNG: unexpected row layout");
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = out.device.row<std::uint8_t>(int(y));
    png_read_image(r.png, rows.data());
    // Set only once all rows are in; any sooner and a damaged image would be returned partly
    // filled.
    state.imageComplete = true;
    png_read_end(r.png, r.end);
    if (out.orientation == 0) out.orientation = orientationFromText(r.png, r.end);
    return out;
}

}  // namespace qf::imaging::codec
