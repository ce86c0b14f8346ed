#pragma once
// LibRaw with the three per-pixel loops it runs on one thread (copying the
// sensor data into the picture, white balance, the colour matrix) spread over
// the cores. Each keeps LibRaw's own arithmetic, so the developed pixels are
// the same to the bit; at 24 MP they were about 0.4 s of every full develop.
// The unpacking of an uncompressed DNG, which LibRaw reads one value at a
// time on one thread (about 0.3 s at 24 MP), is spread over the cores too.
#include <libraw/libraw.h>

namespace qf::imaging::raw {

class ParallelLibRaw : public LibRaw {
public:
    explicit ParallelLibRaw(unsigned int flags) : LibRaw(flags) {}

    // unpack(). The sensor data of an uncompressed 16-bit DNG is read from
    // `path` (the file open_file opened) and copied in bands on all cores,
    // into the same values LibRaw's own loader gives; a file too short for
    // its data, and every other kind, unpacks as LibRaw does it.
    int unpackOnAllCores(const char* path);

    // LibRaw tells decoders apart by their loader: while the band reader
    // stands in for LibRaw's own, LibRaw's is the one it describes.
    int get_decoder_info(libraw_decoder_info_t* info) override;

protected:
    // Also lays the picture LibRaw has just allocated (untouched yet) on huge
    // pages and faults it in on all cores before the copy writes it.
    void copy_bayer(unsigned short cblack[4], unsigned short* dmaxp) override;
    void scale_colors_loop(float scale_mul[4]) override;
    void convert_to_rgb_loop(float out_cam[3][4]) override;

private:
    void loadDngInBands();
    void (LibRaw::*ownLoader_)() = nullptr;  // LibRaw's loader while loadDngInBands stands in
    const char* bandSource_ = nullptr;
};

}  // namespace qf::imaging::raw
