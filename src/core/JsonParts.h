#pragma once
// Reading a large JSON document a part at a time.
#include <cstddef>
#include <functional>
#include <stdexcept>

#include "core/Json.h"

namespace qf::json {

// Parses text as read() does, showing each part to `watch` as the reader
// meets it (nlohmann's parser callback: returning false leaves that part out
// of the tree, an exception thrown stops the reading at once). Every part is
// shown, those inside a part left out too, so a reader can count them all. A reader of a
// large document takes each part when it is complete and lets it go, and
// stops at the first part past its lines, instead of building the whole tree
// before looking at it.
Json read(std::string_view text, const Json::parser_callback_t& watch);

// Where the bytes of a document come from, a part at a time: up to
// `capacity` next bytes put at `into`, 0 at the end.
using ReadSome = std::function<std::size_t(char* into, std::size_t capacity)>;

// Thrown when more than the allowed bytes pass between two parts: one text,
// key or number (or a run of spaces) longer than any the document can hold.
struct PartTooLong : std::runtime_error {
    PartTooLong() : std::runtime_error("a part of the document is longer than any it can hold") {}
};

// The same over bytes read as the parser needs them: a document stopped by
// its watcher is read no further, and one part longer than maxPartBytes is
// refused (PartTooLong) as soon as it is, before it is whole, so that
// neither the document nor any one part of it is held whole in memory.
// Errors of `next` go through as they are.
Json read(const ReadSome& next, const Json::parser_callback_t& watch, std::size_t maxPartBytes);

}  // namespace qf::json
