#pragma once
// Tolerant JSON reading and strict JSON writing.
//
// Stored files must open years later, so readers never throw on content: a
// missing key, a null or a value of the wrong type gives the field's default.
// Writers refuse non-finite numbers, which nlohmann would silently write as null.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qf::json {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

struct NonFiniteNumber : std::runtime_error {
    NonFiniteNumber() : std::runtime_error("JSON cannot hold a non-finite number") {}
};

// Reads one value of type T from j, or nullopt when j does not hold one.
// Integers accept whole-valued doubles; doubles accept any number.
template <typename T>
std::optional<T> as(const Json& j) {
    if constexpr (std::is_same_v<T, bool>) {
        if (j.is_boolean()) return j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (j.is_number_integer() || j.is_number_unsigned()) {
            if (j.is_number_unsigned()) {
                auto v = j.get<std::uint64_t>();
                if (v <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(v);
                return std::nullopt;
            }
            auto v = j.get<std::int64_t>();
            if (v >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                (v < 0 || static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
                return static_cast<T>(v);
            return std::nullopt;
        }
        if (j.is_number_float()) {
            double d = j.get<double>();
            // The largest value is 2^digits − 1, which a double may round up to
            // 2^digits itself: the bound is exclusive, so the cast never overflows.
            const double end = std::ldexp(1.0, std::numeric_limits<T>::digits);
            if (std::isfinite(d) && d == std::floor(d) && d >= static_cast<double>(std::numeric_limits<T>::min()) &&
                d < end)
                return static_cast<T>(d);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (j.is_number()) return static_cast<T>(j.get<double>());
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_string()) return j.get<std::string>();
    } else {
        static_assert(sizeof(T) == 0, "qf::json::as: unsupported type");
    }
    return std::nullopt;
}

// The value under key, or def when the key is missing, null or of another type.
template <typename T>
T get(const Json& object, const char* key, T def) {
    if (!object.is_object()) return def;
    auto it = object.find(key);
    if (it == object.end()) return def;
    if (auto v = as<T>(*it)) return *v;
    return def;
}

inline std::string get(const Json& object, const char* key, const char* def) {
    return get<std::string>(object, key, std::string(def));
}

// The value under key when present and of the right type.
template <typename T>
std::optional<T> find(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    return as<T>(*it);
}

// The sub-object or array under key, or nullptr.
const Json* child(const Json& object, const char* key);

// A list of T under key; elements of another type are skipped. A missing or
// non-array value gives an empty list.
template <typename T>
std::vector<T> list(const Json& object, const char* key) {
    std::vector<T> out;
    const Json* arr = child(object, key);
    if (!arr || !arr->is_array()) return out;
    for (const auto& e : *arr)
        if (auto v = as<T>(e)) out.push_back(*v);
    return out;
}

// Every reading of outside text (files, peers, replies) goes through the
// readers below. They refuse arrays and objects nested deeper than kMaxDepth,
// so that no recursive walk, copy or comparison of a parsed value can exhaust
// the stack; no format we read comes near the limit.
inline constexpr int kMaxDepth = 64;

// Parses text; nullopt for anything that is not complete, valid JSON or is
// nested too deeply.
std::optional<Json> parse(std::string_view text);

// Parses text; throws the reader's own Json::parse_error (a json::Json::exception)
// for anything that is not complete, valid JSON or is nested too deeply.
Json read(std::string_view text);
OrderedJson readOrdered(std::string_view text);

// True when every number in j is finite.
bool allFinite(const Json& j);
bool allFinite(const OrderedJson& j);

// Compact text, for the application's own files. Throws NonFiniteNumber.
std::string dumpCompact(const Json& j);
std::string dumpCompact(const OrderedJson& j);

// Pretty text with keys sorted, for the project file. Throws NonFiniteNumber.
std::string dumpPrettySorted(const Json& j);

}  // namespace qf::json
