#include "core/Json.h"
#include "core/JsonParts.h"

namespace qf::json {

const Json* child(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

namespace {

// Throws a parse error at the first bracket past the nesting limit. Brackets
// inside strings do not count; the scan follows the reader's own lexer, where
// a quote outside a string always opens one.
void checkDepth(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth)
                throw Json::parse_error::create(101, i + 1,
                                                "syntax error while parsing value - nested deeper than " +
                                                    std::to_string(kMaxDepth) + " levels",
                                                nullptr);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

}  // namespace

std::optional<Json> parse(std::string_view text) {
    try {
        return read(text);
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

Json read(std::string_view text) {
    checkDepth(text);
    return Json::parse(text);
}

Json read(std::string_view text, const Json::parser_callback_t& watch) {
    checkDepth(text);
    return Json::parse(text, watch);
}

OrderedJson readOrdered(std::string_view text) {
    checkDepth(text);
    return OrderedJson::parse(text);
}

namespace {
template <typename J>
bool finiteEverywhere(const J& j) {
    if (j.is_number_float()) return std::isfinite(j.template get<double>());
    if (j.is_structured())
        for (const auto& e : j)
            if (!finiteEverywhere(e)) return false;
    return true;
}
}  // namespace

bool allFinite(const Json& j) { return finiteEverywhere(j); }
bool allFinite(const OrderedJson& j) { return finiteEverywhere(j); }

std::string dumpCompact(const Json& j) {
    if (!allFinite(j)) throw NonFiniteNumber();
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string dumpCompact(const OrderedJson& j) {
    if (!allFinite(j)) throw NonFiniteNumber();
    return j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

std::string dumpPrettySorted(const Json& j) {
    // nlohmann::json keeps object keys in a std::map, so they come out sorted.
    if (!allFinite(j)) throw NonFiniteNumber();
    return j.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace qf::json
