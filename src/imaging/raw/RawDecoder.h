#pragma once
// Camera RAW decoding on LibRaw: what an opened photo reads from and sets on
// its RAW decoder. Opening parses the file and unpacks the sensor data once
// (a stripped, truncated or unsupported file fails right there); each render
// then develops that data with a white balance, noise-reduction amounts and
// an output scale, into linear-light float RGBA with sRGB primaries, upright,
// optionally with the lens's distortion, TCA and vignetting undone.
//
// Renders below half size develop at half resolution (one pixel per 2 × 2
// sensor block, no demosaicing) and then shrink by area, never a full decode
// shrunk afterwards. Calls on one decoder are serialised; decoders for
// different files, or several for one file, run in parallel, and LibRaw's
// OpenMP threads are shared out between the decodes in flight.
#include "imaging/Bitmap.h"
#include "imaging/codec/ImageFileError.h"
#include "imaging/raw/WhiteBalance.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace qf {
class CancelFlag;
}

namespace qf::imaging {

struct RawInfo {
    int nativeWidth = 0, nativeHeight = 0;  // developed size at scale 1, before orientation
    int orientation = 1;                    // EXIF orientation of the sensor data (1..8)
    int fullWidth = 0, fullHeight = 0;      // after orientation: the size of a scale-1 render
    // The white balance the camera recorded (its multipliers through the
    // camera's colour matrix); {0, 0} when the file gives none.
    double asShotTemperature = 0.0, asShotTint = 0.0;
    // The amounts used when a render asks for none of its own (0..1); the
    // luminance amount grows with the ISO.
    float defaultLuminanceNoiseReduction = 0.0f, defaultColorNoiseReduction = 0.0f;
    bool luminanceNoiseReductionSupported = true, colorNoiseReductionSupported = true;
    // Offered (and on by default) when lensfun's database knows both the
    // camera and the lens, with a calibration for the lens.
    bool lensCorrectionSupported = false, lensCorrectionDefault = false;
    // DNG's BaselineExposure (EV), applied by every render as the file asks;
    // 0 for other formats.
    double baselineExposure = 0.0;
    std::string make, model;
    double iso = 0.0;
    bool operator==(const RawInfo&) const = default;
};

struct RawSettings {
    // Absent: the camera's own multipliers.
    std::optional<TemperatureTint> white;
    float luminanceNoiseReduction = 0.0f;  // 0..1: wavelet denoising of the sensor data
    float colorNoiseReduction = 0.0f;      // 0..1: smoothing of chroma in linear light
    bool lensCorrection = false;           // ignored while lensCorrectionSupported is false
    double scale = 1.0;                    // output size as a fraction of the full size, (0, 1]
    bool operator==(const RawSettings&) const = default;
};

class RawDecoder {
public:
    // Throws ImageFileError: missing, unsupported, truncated or stripped file.
    explicit RawDecoder(const std::filesystem::path& path);
    ~RawDecoder();
    RawDecoder(const RawDecoder&) = delete;
    RawDecoder& operator=(const RawDecoder&) = delete;

    const RawInfo& info() const;
    const std::filesystem::path& path() const;

    // As shot, the default noise-reduction amounts, the lens default, scale 1.
    RawSettings defaultSettings() const;

    // RGBAf, Encoding::linearSRGB, opaque (marked premultiplied), rows from the top,
    // upright, of size outputSize(settings.scale). Throws ImageFileError when
    // LibRaw fails; returns an empty bitmap when `cancel` was raised.
    Bitmap render(const RawSettings& settings, const CancelFlag* cancel = nullptr);

    // The size a render at `scale` has: the full size times scale, rounded,
    // at least 1 × 1.
    void outputSize(double scale, int& width, int& height) const;

    // Temperature/tint ↔ the multipliers LibRaw applies, through this
    // camera's colour matrix.
    std::array<double, 3> multipliersFor(TemperatureTint white) const;
    TemperatureTint temperatureTintFor(const std::array<double, 3>& multipliers) const;
    // The camera's XYZ → camera-RGB matrix (sRGB's when the camera is unknown).
    const ColorMatrix3& colorMatrix() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qf::imaging
