#pragma once
// LibRaw with the three per-pixel loops it runs on one thread (copying the
// sensor data into the picture, white balance, the colour matrix) spread over
// the cores. Each keeps LibRaw's own arithmetic, so the developed pixels are
// the same to the bit; at 24 MP they were about 0.4 s of every full develop.
#include <libraw/libraw.h>

namespace qf::imaging::raw {

class ParallelLibRaw : public LibRaw {
public:
    explicit ParallelLibRaw(unsigned int flags) : LibRaw(flags) {}

protected:
    // Also lays the picture LibRaw has just allocated (untouched yet) on huge
    // pages and faults it in on all cores before the copy writes it.
    void copy_bayer(unsigned short cblack[4], unsigned short* dmaxp) override;
    void scale_colors_loop(float scale_mul[4]) override;
    void convert_to_rgb_loop(float out_cam[3][4]) override;
};

}  // namespace qf::imaging::raw
