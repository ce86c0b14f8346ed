#include "core/Json.h"
#include "core/JsonParts.h"

#include <iterator>
#include <utility>
#include <vector>

namespace qf::json {

const Json* child(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

namespace {

[[noreturn]] void nestedTooDeeply(std::size_t position) {
    throw Json::parse_error::create(
        101, position, "syntax error while parsing value - nested deeper than " + std::to_string(kMaxDepth) + " levels",
        nullptr);
}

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
            if (++depth > kMaxDepth) nestedTooDeeply(i + 1);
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

namespace {

// Builds the tree as nlohmann's callback parser does, showing each part to
// the watcher (every value too, even inside a part left out), but keeps every open container on its own stack and moves it
// into its parent only when it is complete and kept: nothing left out is
// ever searched for again in its parent (nlohmann's parser does, which makes
// a long array of objects cost the square of its length).
class PartsBuilder {
public:
    using Event = Json::parse_event_t;

    // `met`, when given, is told of every part as the parser meets it.
    explicit PartsBuilder(const Json::parser_callback_t& watch, std::function<void()> met = {})
        : watch_(watch), met_(std::move(met)) {}

    Json root;

    bool null() { return value(Json(nullptr)); }
    bool boolean(bool v) { return value(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return value(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return value(Json(v)); }
    bool string(Json::string_t& v) { return value(Json(std::move(v))); }
    bool binary(Json::binary_t& v) { return value(Json(std::move(v))); }
    bool start_object(std::size_t) { return start(Json::object(), Event::object_start); }
    bool start_array(std::size_t) { return start(Json::array(), Event::array_start); }
    bool end_object() { return end(Event::object_end); }
    bool end_array() { return end(Event::array_end); }
    bool key(Json::string_t& name) {
        if (met_) met_();
        // One string shown for every key: a document of millions of keys
        // would otherwise allocate a copy of each only to show it.
        keyShown_.get_ref<Json::string_t&>().assign(name);
        Open& owner = open_.back();
        owner.keyKept = watch_(depth(), Event::key, keyShown_);
        owner.key = std::move(name);
        if (!keyShown_.is_string()) keyShown_ = Json::string_t();
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        throw e;
    }

private:
    struct Open {
        Json value;
        bool kept = true;
        std::string key;     // an object's key for its next value
        bool keyKept = true;
    };

    int depth() const { return static_cast<int>(open_.size()); }
    // Whether a value met now goes into the tree: its container is kept and,
    // in an object, so is its key.
    bool placeKept() const {
        if (open_.empty()) return true;
        const Open& owner = open_.back();
        return owner.kept && (!owner.value.is_object() || owner.keyKept);
    }

    void place(Json&& v) {
        if (open_.empty()) {
            root = std::move(v);
            return;
        }
        Open& owner = open_.back();
        if (owner.value.is_array())
            owner.value.get_ref<Json::array_t&>().push_back(std::move(v));
        else
            owner.value.get_ref<Json::object_t&>()[owner.key] = std::move(v);
    }

    // Shown even inside a part left out (where it goes nowhere, whatever the
    // watcher says): reading it costs all the same, and a watcher that
    // counts what a document holds must see every value.
    bool value(Json&& v) {
        if (met_) met_();
        if (watch_(depth(), Event::value, v) && placeKept()) place(std::move(v));
        return true;
    }

    // Nested no deeper than kMaxDepth, as checkDepth holds a text, so that
    // no recursive walk of the tree can exhaust the stack.
    bool start(Json&& empty, Event event) {
        if (met_) met_();
        if (open_.size() >= std::size_t(kMaxDepth)) nestedTooDeeply(0);
        Json shown;  // what nlohmann shows at a start: nothing yet
        const bool kept = watch_(depth(), event, shown) && placeKept();
        open_.push_back({std::move(empty), kept, {}, true});
        return true;
    }

    bool end(Event event) {
        if (met_) met_();
        Open done = std::move(open_.back());
        open_.pop_back();
        if (done.kept && watch_(depth(), event, done.value) && placeKept()) place(std::move(done.value));
        return true;
    }

    const Json::parser_callback_t& watch_;
    std::function<void()> met_;
    std::vector<Open> open_;
    Json keyShown_ = Json::string_t();
};

}  // namespace

Json read(std::string_view text, const Json::parser_callback_t& watch) {
    PartsBuilder builder(watch);
    Json::sax_parse(text.begin(), text.end(), &builder);
    return std::move(builder.root);
}

namespace {

// The bytes of a document as the parser reads them, a buffer at a time,
// counting those read since the parser last met a part.
class PartBytes {
public:
    PartBytes(const ReadSome& next, std::size_t maxPartBytes) : next_(next), maxPartBytes_(maxPartBytes) {}

    bool atEnd() { return at_ == end_ && !refill(); }
    char current() const { return buffer_[at_]; }
    void advance() {
        ++at_;
        if (++sincePart_ > maxPartBytes_) throw PartTooLong();
    }
    void partMet() { sincePart_ = 0; }

    // An input iterator over the bytes, as nlohmann's parser reads a range.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = char;

        explicit Iterator(PartBytes* bytes = nullptr) : bytes_(bytes) {}
        char operator*() const { return bytes_->current(); }
        Iterator& operator++() {
            bytes_->advance();
            return *this;
        }
        Iterator operator++(int) {
            Iterator was = *this;
            ++*this;
            return was;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.done() == b.done(); }

    private:
        bool done() const { return !bytes_ || bytes_->atEnd(); }
        PartBytes* bytes_;
    };

private:
    bool refill() {
        if (ended_) return false;
        buffer_.resize(kBuffer);
        end_ = next_(buffer_.data(), buffer_.size());
        at_ = 0;
        ended_ = end_ == 0;
        return !ended_;
    }

    static constexpr std::size_t kBuffer = 1 << 16;
    const ReadSome& next_;
    std::size_t maxPartBytes_;
    std::vector<char> buffer_;
    std::size_t at_ = 0, end_ = 0, sincePart_ = 0;
    bool ended_ = false;
};

}  // namespace

Json read(const ReadSome& next, const Json::parser_callback_t& watch, std::size_t maxPartBytes) {
    PartBytes bytes(next, maxPartBytes);
    PartsBuilder builder(watch, [&bytes] { bytes.partMet(); });
    Json::sax_parse(PartBytes::Iterator(&bytes), PartBytes::Iterator(), &builder);
    return std::move(builder.root);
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
