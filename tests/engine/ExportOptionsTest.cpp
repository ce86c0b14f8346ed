/*
 * Pins the default export options, the names each format gives its files, and a stored JSON form
 * that survives a round trip and rejects a missing key, an unknown format or a wrongly typed
 * value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/export/ExportOptions.h"

using qf::ExportFormat;
using qf::ExportOptions;

TEST(ExportOptions, FormatsNameTheirFilesAndDefaultsAreJpeg92) {
    EXPECT_EQ(ExportOptions{}, (ExportOptions{ExportFormat::jpeg, 92, false, 2048}));
    EXPECT_EQ(qf::fileExtension(ExportFormat::jpeg), "jpg");
    EXPECT_EQ(qf::fileExtension(ExportFormat::tiff16), "tif");
    EXPECT_EQ(qf::fileExtension(ExportFormat::png), "png");
    EXPECT_EQ(qf::label(ExportFormat::tiff16), "TIFF 16-bit");
}

TEST(ExportOptions, JsonRoundTripsAndReadsStrictly) {
    ExportOptions o{ExportFormat::tiff16, 80, true, 3000};
    EXPECT_EQ(ExportOptions::fromJson(o.toJson()), o);
    EXPECT_EQ(o.toJson()["format"], "tiff16");

    // The four objects each break one rule and are otherwise valid; the last is valid JSON but not
    // an object.
    const char* bad[] = {
        R"({"format":"jpeg","quality":90,"limitSize":false})",                 // no longEdge
        R"({"format":"tiff","quality":90,"limitSize":false,"longEdge":10})",   // unknown format
        R"({"format":"png","quality":"90","limitSize":false,"longEdge":10})",  // quality as text
        R"({"format":"png","quality":90,"limitSize":1,"longEdge":10})",        // not a Boolean
        R"([1,2])",
    };
    for (const char* text : bad) EXPECT_FALSE(ExportOptions::fromJson(qf::json::Json::parse(text))) << text;

    // JSON has no NaN, so toJson must throw instead of storing a quality that cannot be read back.
    o.quality = std::nan("");
    EXPECT_THROW(o.toJson(), qf::json::NonFiniteNumber);
}
