/*
 * Fits a colour cube that brings the neutral rendering of a RAW file close to the JPEG its camera
 * embedded, then writes both versions for comparison. The neutral image and the turned embedded
 * JPEG go into CameraLook::fit(), and the cube it returns is applied to that same neutral image.
 * Nothing is written until the fit and the cube have both succeeded. A single try block covers
 * opening, fitting and writing.
 */
#include "app/CameraLookMode.h"
#include "app/HeadlessModes.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/Localization.h"
#include "core/PathText.h"
#include "engine/source/CameraLook.h"
#include "engine/source/ImageSource.h"
#include "imaging/Filters.h"
#include "imaging/codec/ColorConversion.h"
#include "imaging/codec/ImageEncoder.h"
#include "imaging/codec/Orientation.h"
#include "recipe/Adjustments.h"

namespace qf::headless {

namespace {

void say(const std::string& line) { printLine(QString::fromStdString(line)); }

// The image as an sRGB JPEG with the sRGB profile; throws on failure.
void writeJpeg(const imaging::Image& image, const std::filesystem::path& path, const imaging::Context& context) {
    // Rendering may give no bitmap; throwing turns that into the "failed: " line and status 1 of
    // runCameraLook().
    auto bitmap = context.render(image, image.extent(), imaging::PixelFormat::RGBA8);
    if (!bitmap) throw std::runtime_error("cannot render " + path.string());
    imaging::EncodeOptions options;
    options.format = imaging::EncodeFormat::jpeg;
    options.iccProfile = imaging::srgbIccProfile();
    imaging::writeImageFile(path, *bitmap, options);
}

}  // namespace

int runCameraLook(const QStringList& arguments) {
    if (arguments.size() < 3) {
        printLine(usageLine("--camera-look"));
        return 2;
    }
    const std::filesystem::path raw = pathArgument(arguments, 0);
    // Before the fit: no output may be the RAW file itself.
    for (qsizetype i = 1; i < std::min<qsizetype>(arguments.size(), 4); ++i)
        if (const std::optional<OutputRefusal> refusal = outputRefusal(pathArgument(arguments, i), {raw})) {
            // The loop's bound covers two or three outputs. With three arguments, min(3, 4) is 3
            // and indexes 1 and 2 are compared; a fourth argument adds index 3, and later ones are
            // ignored.
            printLine(QStringLiteral("failed: ") + refusal->text);
            return 1;
        }
    const imaging::Context context;
    try {
        ImageSource source(raw, context, 2400);
        // Default adjustments give the starting point for the fit and, later, the first output
        // file.
        const imaging::Image neutral = source.previewBase(Adjustments());
        if (!neutral) {
            printLine(QStringLiteral("failed: no neutral rendering of ") + terminalText(pathText(raw)));
            return 1;
        }

        // Started after the RAW is opened, so the printed time covers extracting and turning the
        // JPEG and the fit, not the loading.
        const auto started = std::chrono::steady_clock::now();
        std::optional<imaging::Bitmap> jpeg = CameraLook::embeddedJPEG(raw);
        if (!jpeg) {
            say("no embedded JPEG");
            return 1;
        }
        // The embedded JPEG is turned by the RAW's orientation so that it stands the same way as
        // the neutral image it is fitted against. The bitmap is moved out here, so jpeg must not
        // be read afterwards.
        const imaging::Image camera =
            imaging::Image::fromBitmap(imaging::applyOrientation(std::move(*jpeg), source.orientation()));
        const std::optional<CameraLook::Fit> fit = CameraLook::fit(neutral, camera, context);
        if (!fit) {
            say("fit failed");
            return 1;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        say("fit in " + formatFixed(seconds, 2) + "s, colour difference " + formatFixed(fit->before, 4) + " -> " +
            formatFixed(fit->error, 4));

        // The dimension has to be the one the table was fitted with, since it tells the filter how
        // to index the flat list of entries.
        const imaging::Image fitted =
            imaging::filters::colorCubeWithColorSpace(neutral, CameraLook::dimension, fit->lut,
                                                      imaging::filters::CubeSpace::sRGB);
        if (!fitted) {
            say("failed: the fitted cube could not be applied");
            return 1;
        }
        // The files are written one after another, so an error in a later one leaves the earlier
        // ones on disk.
        writeJpeg(neutral, pathArgument(arguments, 1), context);
        writeJpeg(fitted, pathArgument(arguments, 2), context);
        if (arguments.size() > 3) writeJpeg(camera, pathArgument(arguments, 3), context);
    } catch (const std::exception& e) {
        printLine(QStringLiteral("failed: ") + writeFailure(e));
        return 1;
    }
    return 0;
}

}  // namespace qf::headless
