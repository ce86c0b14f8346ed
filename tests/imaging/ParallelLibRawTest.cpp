// The develop's parallel loops against LibRaw's own: the same sensor data
// developed both ways must give the same pixels, bit for bit, and the same
// histogram, for full-size and half-size develops, with and without a black
// level and with a white balance of our own.
#include "imaging/raw/ParallelLibRaw.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

struct Case {
    const char* name;
    const char* file;
    std::function<void(LibRaw&)> set;
};

void developed(LibRaw& raw, const std::filesystem::path& path, const Case& c) {
    ASSERT_EQ(raw.open_file(path.c_str()), LIBRAW_SUCCESS);
    ASSERT_EQ(raw.unpack(), LIBRAW_SUCCESS);
    raw.imgdata.params.output_bps = 16;
    raw.imgdata.params.gamm[0] = raw.imgdata.params.gamm[1] = 1.0;
    raw.imgdata.params.no_auto_bright = 1;
    c.set(raw);
    ASSERT_EQ(raw.dcraw_process(), LIBRAW_SUCCESS);
}

TEST(ParallelLibRaw, DevelopsTheSamePixelsAsLibRaw) {
    const Case cases[] = {
        {"AHD, camera white", "raw/colorchart.dng", [](LibRaw& r) { r.imgdata.params.use_camera_wb = 1; }},
        {"half size", "raw/colorchart.dng", [](LibRaw& r) { r.imgdata.params.half_size = 1; }},
        {"own white, raw colour", "raw/colorchart.dng",
         [](LibRaw& r) {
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
        if (!path) GTEST_SKIP() << "the shared camera files are absent";
        auto plain = std::make_unique<LibRaw>(LIBRAW_OPIONS_NO_MEMERR_CALLBACK | LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
        auto parallel = std::make_unique<qf::imaging::raw::ParallelLibRaw>(LIBRAW_OPIONS_NO_MEMERR_CALLBACK |
                                                                          LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
        developed(*plain, *path, c);
        developed(*parallel, *path, c);
        const auto& a = plain->imgdata.sizes;
        const auto& b = parallel->imgdata.sizes;
        ASSERT_EQ(a.iwidth, b.iwidth);
        ASSERT_EQ(a.iheight, b.iheight);
        ASSERT_EQ(plain->imgdata.color.data_maximum, parallel->imgdata.color.data_maximum);
        const std::size_t bytes = std::size_t(a.iwidth) * a.iheight * sizeof(*plain->imgdata.image);
        EXPECT_EQ(std::memcmp(plain->imgdata.image, parallel->imgdata.image, bytes), 0);
        EXPECT_EQ(std::memcmp(plain->get_internal_data_pointer()->output_data.histogram,
                              parallel->get_internal_data_pointer()->output_data.histogram,
                              sizeof(int) * LIBRAW_HISTOGRAM_SIZE * 4),
                  0);
    }
}

}  // namespace
