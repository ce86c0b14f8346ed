/*
 * Tilts an image by a known angle and then asks for the correction, so the two can be compared on
 * one printed line. The angle text becomes a recipe in which only the rotation is set, the decoded
 * image passes through the geometry step with it, and the levelling search runs on the result. The
 * text helpers touch no image and can be called by themselves.
 */
#include "app/HorizonMode.h"

#include <QFile>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string_view>

#include "app/HeadlessModes.h"
#include "core/Localization.h"
#include "engine/horizon/Straighten.h"
#include "engine/render/Geometry.h"
#include "imaging/codec/ImageDecoder.h"
#include "recipe/Adjustments.h"

namespace qf::headless {

std::string decimalText(double value) {
    std::string text = formatShortest(value);
    // Text such as "3" gains ".0", while "1e+20" already has an exponent and stays as it is, like
    // infinities and NaN.
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

double rotationArgument(const QString& text) {
    const std::string s = text.toStdString();
    std::string_view v = s;
    // std::from_chars takes a minus but no plus sign.
    if (!v.empty() && v.front() == '+') {
        v.remove_prefix(1);
        // With the plus gone, from_chars would accept this minus and read "+-5" as -5.
        if (!v.empty() && v.front() == '-') return 0;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value, std::chars_format::general);
    // Parsing stops at the first unusable character, so "12abc" yields 12 and only the end check
    // rejects it; "inf" and "nan" parse whole and need the finite test.
    if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(value)) return 0;
    return value;
}

std::string horizonLine(double rotation, std::optional<double> suggested) {
    return "tilted " + decimalText(rotation) + " -> suggested " +
           (suggested ? "Optional(" + decimalText(*suggested) + ")" : std::string("nil"));
}

int runHorizon(const QStringList& arguments) {
    if (arguments.size() < 2) {
        printLine(usageLine("--horizon"));
        return 2;
    }
    const imaging::Context context;
    Adjustments recipe;
    recipe.rotation = rotationArgument(arguments[1]);

    imaging::Image image;
    try {
        // Straight from the file: no RAW development, no preview scaling, the
        // stored orientation left as it is.
        imaging::DecodeOptions options;
        options.target = imaging::DecodeTarget::linearFloat;
        options.applyOrientation = false;
        image = imaging::Image::fromBitmap(
            imaging::decodeImageFile(pathArgument(arguments, 0), options).bitmap);
    } catch (const std::exception& e) {
        printLine(QStringLiteral("failed: ") + terminalText(QString::fromUtf8(e.what())));
        return 1;
    }
    if (!image) {
        printLine(QStringLiteral("failed: no pixels decoded"));
        return 1;
    }

    const imaging::Image turned = Geometry::apply(recipe, image, true);
    std::optional<double> angle;
    if (auto level = Straighten::level(turned, context)) angle = level->angle;
    printLine(QString::fromStdString(horizonLine(recipe.rotation, angle)));
    return 0;
}

}  // namespace qf::headless
