/*
 * Small JSON values go through the readers and writers of qf::json to pin down what is accepted,
 * replaced or refused. Reading single fields is lenient and falls back to the caller's default,
 * while reading whole texts is strict: parse returns an empty optional and the read functions
 * throw. Writers throw on numbers JSON cannot hold, and nesting depth has one limit shared by all
 * the readers tried here.
 */
#include <cstdint>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Json.h"
#include "core/JsonParts.h"

using namespace qf::json;

TEST(Json, TolerantReadersFallBackToDefaultPerField) {
    Json j = Json::parse(R"({"b":true,"i":7,"d":2.5,"s":"x","n":null,"wrong":"7","whole":3.0,"frac":3.5,
                            "big":1e30,"neg":-1})");
    EXPECT_TRUE(get(j, "b", false));
    // The type of the default picks the type that is read, so the same key "i" can be asked for as
    // int, double or bool.
    EXPECT_EQ(get(j, "i", 0), 7);
    EXPECT_DOUBLE_EQ(get(j, "d", 0.0), 2.5);
    EXPECT_DOUBLE_EQ(get(j, "i", 0.0), 7.0) << "an integer reads as a double";
    EXPECT_EQ(get(j, "s", "def"), "x");
    // missing, null and wrong-typed keys take the default
    EXPECT_EQ(get(j, "missing", 42), 42);
    EXPECT_EQ(get(j, "n", 42), 42);
    // The string "7" is not converted to a number.
    EXPECT_EQ(get(j, "wrong", 42), 42);
    EXPECT_EQ(get(j, "s", 42), 42);
    EXPECT_FALSE(get(j, "i", false));
    EXPECT_EQ(get(j, "d", "def"), "def");
    // whole-valued doubles read as integers; fractions and out-of-range do not
    EXPECT_EQ(get(j, "whole", 0), 3);
    // 3.5 is not cut to 3; the default 0 comes back.
    EXPECT_EQ(get(j, "frac", 0), 0);
    EXPECT_EQ(get(j, "big", 5), 5);
    // A plain cast of -1 to a 32-bit unsigned would give 4294967295, so negatives must be refused
    // before converting.
    EXPECT_EQ(get<unsigned>(j, "neg", 9u), 9u);
    // a non-object never throws
    EXPECT_EQ(get(Json::array(), "i", 1), 1);
    EXPECT_EQ(get(Json(), "i", 1), 1);
}

TEST(Json, ListsSkipElementsOfAnotherType) {
    Json j = Json::parse(R"({"a":[1,"x",2,null,3.0],"o":{"k":1}})");
    // "x" and null are dropped without leaving a gap, and 3.0 counts as the integer 3, as it does
    // for single fields.
    EXPECT_EQ(list<int>(j, "a"), (std::vector<int>{1, 2, 3}));
    // An object is not treated as a list of its values.
    EXPECT_TRUE(list<int>(j, "o").empty());
    EXPECT_TRUE(list<int>(j, "none").empty());
}

TEST(Json, WholeDoublesOutsideAnIntegersRangeAreRefused) {
    using qf::json::as;
    using qf::json::Json;
    // 2^63 is one more than the largest int64_t, and a double holds it exactly.
    const double two63 = std::ldexp(1.0, 63);
    EXPECT_FALSE(as<std::int64_t>(Json(two63)));  // INT64_MAX rounds up to this double
    EXPECT_FALSE(as<std::int64_t>(Json(1e19)));
    // The range is lopsided: -2^63 is itself the smallest int64_t, so it is accepted while +2^63
    // is not.
    EXPECT_EQ(as<std::int64_t>(Json(-two63)), std::numeric_limits<std::int64_t>::min());
    // Doubles just below 2^63 lie 1024 apart, so this is the largest one that fits.
    EXPECT_EQ(as<std::int64_t>(Json(two63 - 1024)), std::int64_t(two63 - 1024));
    EXPECT_FALSE(as<int>(Json(std::ldexp(1.0, 31))));
    // A double holds 2^31 - 1 exactly, so for int the limit can be tested to the last unit.
    EXPECT_EQ(as<int>(Json(std::ldexp(1.0, 31) - 1)), std::numeric_limits<int>::max());
    EXPECT_FALSE(as<std::uint64_t>(Json(std::ldexp(1.0, 64))));
    EXPECT_FALSE(as<std::uint32_t>(Json(-1.0)));
}

TEST(Json, ParseRejectsTruncatedText) {
    EXPECT_TRUE(parse(R"({"a":1})").has_value());
    EXPECT_FALSE(parse(R"({"a":1)").has_value());
    EXPECT_FALSE(parse("").has_value());
}

TEST(Json, WritersRefuseNonFiniteNumbers) {
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        // The bad number sits inside an array inside two objects, so a check of the top level
        // alone would miss it. Left to itself, nlohmann's dump writes null for such numbers, and
        // the value would be lost without an error.
        Json j = {{"outer", {{"list", {1.0, bad}}}}};
        EXPECT_THROW(dumpCompact(j), NonFiniteNumber);
        EXPECT_THROW(dumpPrettySorted(j), NonFiniteNumber);
        OrderedJson o = {{"x", bad}};
        EXPECT_THROW(dumpCompact(o), NonFiniteNumber);
    }
}

TEST(Json, NumbersReadBackExactly) {
    const double values[] = {0.1, 1.0 / 3.0, -2.5e-300, 6543.210987654321, 1e22, -0.0};
    Json j = Json::array();
    for (double v : values) j.push_back(v);
    Json back = *parse(dumpCompact(j));
    // Compared with == and not within a tolerance: the text must carry enough digits to give back
    // the same double.
    for (size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(back[i].get<double>(), values[i]);
    // -0.0 == 0.0 is true, so the comparison above cannot tell whether the sign was kept.
    EXPECT_TRUE(std::signbit(back[5].get<double>()));
}

TEST(Json, PrettyOutputSortsKeysAndCompactHasNoSpaces) {
    // Keys are given out of order at both levels, so sorted output cannot come from insertion
    // order.
    Json j = {{"zeta", 1}, {"alpha", {{"b", 2}, {"a", 1}}}};
    std::string pretty = dumpPrettySorted(j);
    EXPECT_LT(pretty.find("alpha"), pretty.find("zeta"));
    EXPECT_LT(pretty.find("\"a\""), pretty.find("\"b\""));
    EXPECT_NE(pretty.find('\n'), std::string::npos);
    EXPECT_EQ(dumpCompact(j), R"({"alpha":{"a":1,"b":2},"zeta":1})");
}

TEST(Json, ReadersRefuseNestingPastTheLimit) {
    // Builds balanced text: depth 3 with square brackets gives "[[[]]]".
    const auto nested = [](int depth, char open, char close) {
        return std::string(std::size_t(depth), open) + std::string(std::size_t(depth), close);
    };
    struct Case {
        std::string text;
        bool accepted;
    } cases[] = {
        {nested(kMaxDepth, '[', ']'), true},
        {nested(kMaxDepth + 1, '[', ']'), false},
        {nested(100000, '[', ']'), false},
        // Objects count alike, and unclosed depth is refused before parsing.
        {[] {
             std::string s;
             for (int i = 0; i < 100000; ++i) s += "{\"a\":";
             return s;
         }(),
         false},
        // Brackets inside strings (escaped quotes included) are not nesting.
        {"[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]", true},
    };
    // The readers that show each part to a watcher, over the text and over
    // bytes read as they are needed.
    const Json::parser_callback_t watch = [](int, Json::parse_event_t, Json&) { return true; };
    const auto streamed = [&](const std::string& text) {
        // Lives outside the callback because each call continues where the one before it stopped.
        std::size_t at = 0;
        return read(
            [&](char* into, std::size_t capacity) {
                // Once at reaches the end of the text, n is 0, which tells the reader that no
                // bytes are left.
                const std::size_t n = std::min(capacity, text.size() - at);
                std::copy_n(text.data() + at, n, into);
                at += n;
                return n;
            },
            watch, text.size());
    };
    for (const Case& c : cases) {
        // The message shows only the first 40 characters, since some of the texts run to hundreds
        // of thousands.
        EXPECT_EQ(parse(c.text).has_value(), c.accepted) << c.text.substr(0, 40);
        if (c.accepted) {
            EXPECT_NO_THROW(read(c.text));
            EXPECT_NO_THROW(readOrdered(c.text));
            EXPECT_NO_THROW(read(c.text, watch));
            EXPECT_NO_THROW(streamed(c.text));
        } else {
            // The reader's usual error, so every caller reports it as bad JSON.
            EXPECT_THROW(read(c.text), Json::parse_error);
            // Json and OrderedJson are separate types, each asked for its own parse_error.
            EXPECT_THROW(readOrdered(c.text), OrderedJson::parse_error);
            EXPECT_THROW(read(c.text, watch), Json::parse_error);
            EXPECT_THROW(streamed(c.text), Json::parse_error);
        }
    }
}
