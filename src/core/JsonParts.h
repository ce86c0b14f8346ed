#pragma once
// Reading a large JSON document a part at a time.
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

}  // namespace qf::json
