#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tw {

// The text of a JSON value for a trace line, a stored event or a command's output, which must
// be JSON whatever the strings hold: bytes that are not UTF-8 (one byte of a letter taken out
// of a catalogue's word, a damaged file's text) become U+FFFD instead of an exception that
// would stop the game.
template <typename Json>
std::string jsonText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace tw
