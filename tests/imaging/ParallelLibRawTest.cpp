// The develop's parallel loops against LibRaw's own: the same sensor data
// developed both ways must give the same pixels, bit for bit, and the same
// histogram, for full-size and half-size develops, with and without a black
// level and with a white balance of our own. The unpacking on all cores
// against LibRaw's: the same mosaic and the same count of read errors.
#include "imaging/raw/ParallelLibRaw.h"
#include "engine/SyntheticDng.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// The function set fills in what a case varies. It takes a plain LibRaw reference, so one case
// configures LibRaw and the parallel class identically.
struct Case {
    const char* name;
    const char* file;
    std::function<void(LibRaw&)> set;
};

// Takes either object through open, unpack and develop by its LibRaw base, so both see the same
// calls in the same order. It returns void because the ASSERT macros leave the function with a
// bare return.
void developed(LibRaw& raw, const std::filesystem::path& path, const Case& c) {
    ASSERT_EQ(raw.open_file(path.c_str()), LIBRAW_SUCCESS);
    ASSERT_EQ(raw.unpack(), LIBRAW_SUCCESS);
    // Common ground for the cases: sixteen bits, a linear curve and no automatic brightening.
    raw.imgdata.params.output_bps = 16;
    raw.imgdata.params.gamm[0] = raw.imgdata.params.gamm[1] = 1.0;
    raw.imgdata.params.no_auto_bright = 1;
    // The case's settings go last, so they win over the common ones, and before dcraw_process,
    // which reads them.
    c.set(raw);
    ASSERT_EQ(raw.dcraw_process(), LIBRAW_SUCCESS);
}

TEST(ParallelLibRaw, DevelopsTheSamePixelsAsLibRaw) {
    const Case cases[] = {
        {"AHD, camera white", "raw/colorchart.dng", [](LibRaw& r) { r.imgdata.params.use_camera_wb = 1; }},
        {"half size", "raw/colorchart.dng", [](LibRaw& r) { r.imgdata.params.half_size = 1; }},
        {"own white, raw colour", "raw/colorchart.dng",
         [](LibRaw& r) {
             // Zero keeps the camera's own colours, without conversion to an output space. The
             // four multipliers are copied because user_mul is a plain array and cannot be
             // assigned.
             r.imgdata.params.output_color = 0;
             float mul[4] = {2.1f, 1.0f, 1.6f, 1.0f};
             std::memcpy(r.imgdata.params.user_mul, mul, sizeof mul);
         }},
        {"black level", "raw/colorchart.dng", [](LibRaw& r) { r.imgdata.params.user_black = 300; }},
        {"Kodak", "raw/RAW_KODAK_DC50_\xc3\xa9.KDC", [](LibRaw& r) { r.imgdata.params.use_camera_wb = 1; }},
        {"Kodak, half size", "raw/RAW_KODAK_DC50_\xc3\xa9.KDC", [](LibRaw& r) { r.imgdata.params.half_size = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = qftest::sharedFile(c.file);
        // Skipping ends the whole test at the first absent file, not just this case.
        if (!path) GTEST_SKIP() << "the shared camera files are absent";
        // LibRaw objects are large, so both live on the heap. The options keep the default error
        // callbacks, which print to stderr, from being installed.
        auto plain = std::make_unique<LibRaw>(LIBRAW_OPIONS_NO_MEMERR_CALLBACK | LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
        auto parallel = std::make_unique<qf::imaging::raw::ParallelLibRaw>(LIBRAW_OPIONS_NO_MEMERR_CALLBACK |
                                                                          LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
        developed(*plain, *path, c);
        developed(*parallel, *path, c);
        const auto& a = plain->imgdata.sizes;
        const auto& b = parallel->imgdata.sizes;
        // The dimensions must agree before the pixels are compared: the byte count is taken from
        // the plain object alone, and memcmp would otherwise run over the end of a smaller buffer.
        ASSERT_EQ(a.iwidth, b.iwidth);
        ASSERT_EQ(a.iheight, b.iheight);
        ASSERT_EQ(plain->imgdata.color.data_maximum, parallel->imgdata.color.data_maximum);
        // An element of image is one pixel of four 16-bit values, so 8 bytes: 1000 by 10 pixels
        // make 80000 bytes.
        const std::size_t bytes = std::size_t(a.iwidth) * a.iheight * sizeof(*plain->imgdata.image);
        EXPECT_EQ(std::memcmp(plain->imgdata.image, parallel->imgdata.image, bytes), 0);
        // The histogram is reached through the internal data because imgdata does not expose it.
        // It holds four channels of LIBRAW_HISTOGRAM_SIZE counts.
        EXPECT_EQ(std::memcmp(plain->get_internal_data_pointer()->output_data.histogram,
                              parallel->get_internal_data_pointer()->output_data.histogram,
                              sizeof(int) * LIBRAW_HISTOGRAM_SIZE * 4),
                  0);
    }
}

// A DNG whose sensor data is said to start so far in that half of it lies
// past the end of the file (its tags are intact).
void moveSensorDataPastTheEnd(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Little-endian, so the file must be too. Going through uint8_t stops a negative char from
    // spreading its sign into the high bits; the bytes 0x11 0x01 give 0x0111, which is 273.
    auto u16 = [&](std::size_t at) { return unsigned(std::uint8_t(bytes[at])) | unsigned(std::uint8_t(bytes[at + 1])) << 8; };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    // Only the first TIFF directory is searched. Its offset is at byte 4; there a 2-byte entry
    // count is followed by 12-byte entries with the tag at 0 and the value at 8.
    const std::size_t ifd = u32(4);
    std::size_t entry = ifd + 2, offsetAt = 0, countAt = 0;
    for (unsigned i = 0; i < u16(ifd); ++i, entry += 12) {
        // Tags 273 and 279 are the strip offsets and strip byte counts. Their value stands in the
        // entry itself only for a single strip with a 4-byte value, which the reads and writes
        // below rely on.
        if (u16(entry) == 273) offsetAt = entry + 8;
        if (u16(entry) == 279) countAt = entry + 8;
    }
    // Zero means not found, as no entry can lie at the start of the file. Stopping here keeps the
    // write below from landing on the header.
    ASSERT_TRUE(offsetAt && countAt);
    // With 1000000 bytes in the file and 600000 of sensor data, the start moves to 700000: 300000
    // bytes can still be read and 300000 lie past the end.
    const std::uint32_t moved = std::uint32_t(bytes.size() - u32(countAt) / 2);
    for (int b = 0; b < 4; ++b) bytes[offsetAt + b] = char(moved >> (8 * b));
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // caller opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

TEST(ParallelLibRaw, UnpacksTheSameMosaicAsLibRaw) {
    const auto chart = qftest::sharedFile("raw/colorchart.dng");
    const auto kodak = qftest::sharedFile("raw/RAW_KODAK_DC50_\xc3\xa9.KDC");
    if (!chart || !kodak) GTEST_SKIP() << "the shared camera files are absent";
    qftest::TempDir dir;
    const auto written = dir / "written.dng";
    syntheticdng::writeDng(written, syntheticdng::tiled(syntheticdng::readBayer(*chart), 1502, 1001));
    const auto cut = dir / "cut.dng";
    std::filesystem::copy_file(written, cut);
    moveSensorDataPastTheEnd(cut);

    const struct {
        const char* name;
        std::filesystem::path file;
        bool bands;  // read by the band reader
    } cases[] = {{"uncompressed DNG", written, true},
                 {"sensor data past the end", cut, false},
                 {"camera DNG", *chart, false},
                 {"Kodak", *kodak, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto plain = std::make_unique<LibRaw>(LIBRAW_OPIONS_NO_MEMERR_CALLBACK | LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
        auto parallel = std::make_unique<qf::imaging::raw::ParallelLibRaw>(LIBRAW_OPIONS_NO_MEMERR_CALLBACK |
                                                                          LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
        ASSERT_EQ(plain->open_file(c.file.c_str()), LIBRAW_SUCCESS);
        ASSERT_EQ(parallel->open_file(c.file.c_str()), LIBRAW_SUCCESS);
        libraw_decoder_info_t before{};
        ASSERT_EQ(plain->get_decoder_info(&before), LIBRAW_SUCCESS);
        if (c.bands) {
            // Makes sure the written DNG still gets the loader this case is about; otherwise it
            // could pass without touching the band reader.
            EXPECT_STREQ(before.decoder_name, "packed_dng_load_raw()");
        }
        // The result is compared, not required to be success: for the cut file both ways must end
        // with the same code.
        const int rc = plain->unpack();
        ASSERT_EQ(parallel->unpackOnAllCores(c.file.c_str()), rc);
        EXPECT_EQ(parallel->error_count(), plain->error_count());
        // After a failed unpack there is no mosaic to compare.
        if (rc != LIBRAW_SUCCESS) continue;
        // The stand-in is gone afterwards: LibRaw's own loader is back.
        libraw_decoder_info_t after{};
        ASSERT_EQ(parallel->get_decoder_info(&after), LIBRAW_SUCCESS);
        EXPECT_STREQ(after.decoder_name, before.decoder_name);
        const auto& a = plain->imgdata.rawdata;
        const auto& b = parallel->imgdata.rawdata;
        ASSERT_EQ(a.sizes.raw_width, b.sizes.raw_width);
        ASSERT_EQ(a.sizes.raw_height, b.sizes.raw_height);
        ASSERT_EQ(a.sizes.raw_pitch, b.sizes.raw_pitch);
        // LibRaw leaves raw_image null when a loader delivers full-colour pixels instead of a
        // mosaic, so both must have one or neither.
        ASSERT_EQ(a.raw_image == nullptr, b.raw_image == nullptr);
        if (a.raw_image) {
            // The pitch is in bytes, so it is not multiplied by the sample size, and padding at
            // the row ends is compared too.
            const std::size_t bytes = std::size_t(a.sizes.raw_pitch) * a.sizes.raw_height;
            EXPECT_EQ(std::memcmp(a.raw_image, b.raw_image, bytes), 0);
        }
        // Black levels and maximum may be settled while unpacking, and the develop scales by them,
        // so equal mosaics alone would not be enough.
        EXPECT_EQ(std::memcmp(a.color.cblack, b.color.cblack, sizeof a.color.cblack), 0);
        EXPECT_EQ(a.color.black, b.color.black);
        EXPECT_EQ(a.color.maximum, b.color.maximum);
    }
    // Sensor data cut short fails the unpacking (or counts read errors), so
    // the decoder refuses the file as truncated.
    auto cutShort = std::make_unique<qf::imaging::raw::ParallelLibRaw>(LIBRAW_OPIONS_NO_MEMERR_CALLBACK |
                                                                      LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
    // The loop would also pass if both ways accepted the cut file without complaint. This check
    // demands that the damage shows.
    ASSERT_EQ(cutShort->open_file(cut.c_str()), LIBRAW_SUCCESS);
    const int rc = cutShort->unpackOnAllCores(cut.c_str());
    EXPECT_TRUE(rc != LIBRAW_SUCCESS || cutShort->error_count() > 0) << rc;
}

}  // namespace
