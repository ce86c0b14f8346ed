#pragma once
// The --horizon command-line mode: turns an image by a given angle as the
// render chain's geometry does (cropped to the turned frame) and asks the
// horizon finder which rotation would level it again.
#include <QStringList>

#include <optional>
#include <string>

namespace qf::headless {

// Arguments: the image file, the rotation in degrees (text that is not a
// finite number counts as 0). Prints
//     tilted <rotation> -> suggested Optional(<angle>)   or   ... -> suggested nil
// and returns 0. A missing argument prints a usage line and returns 2; an
// unreadable image prints "failed: …" and returns 1.
int runHorizon(const QStringList& arguments);

// The rotation argument: a decimal number with a point (an optional sign and
// exponent), read whole and whatever the locale; anything else, and numbers
// too large to be finite, give 0.
double rotationArgument(const QString& text);

// The mode's result line, without its line feed.
std::string horizonLine(double rotation, std::optional<double> suggested);

// The shortest decimal text that reads back as the same double, with a point
// and at least one digit after it ("3.0", "-0.5", "1e+20").
std::string decimalText(double value);

}  // namespace qf::headless
