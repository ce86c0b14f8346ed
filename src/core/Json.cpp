#include "core/Json.h"

namespace qf::json {

const Json* child(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<Json> parse(const std::string& text) {
    Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return std::nullopt;
    return j;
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
