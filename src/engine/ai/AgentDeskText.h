#pragma once
// Reading the model's numbers and writing numbers back to it, shared by the
// desk's report and its tools.
#include <QString>

#include <optional>

#include "core/Json.h"

namespace qf::AgentDeskText {

// A JSON number, or a string that reads whole as a floating-point number;
// non-finite values ("nan", "inf", "1e999") are no value.
std::optional<double> number(const json::Json& value);

// The shortest text that reads back as the same double, with at least one
// digit after the point ("0.7", "-12.0", "100.0").
QString shortest(double value);

// Fixed decimals with a point, whatever the locale (for machine-read text).
QString fixed(double value, int decimals);

// 0 to 2 fraction digits in the interface language.
QString upTo2(double value);

}  // namespace qf::AgentDeskText
