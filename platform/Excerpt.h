#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tw {

// A piece of untrusted text for a message: in single quotes, at most `limit` bytes of it with
// "..." after a cut, and control, backslash and non-ASCII bytes written as \xNN so that
// nothing the user typed can garble the terminal or flood the log.
std::string quotedExcerpt(std::string_view text, std::size_t limit = 40);

// All of `text` with those bytes as \xNN, for a message that quotes a parser's own words
// (which may hold what it read).
std::string escapedText(std::string_view text);

}  // namespace tw
