#pragma once

#include <string>
#include <string_view>

namespace tw::fuzz {

// Each check feeds arbitrary bytes to one of the game's readers the way the game would, and
// returns what went wrong, or an empty text when the reader behaved: a clear message for
// what it refuses, and nothing lost or changed of what it accepts. The fuzzers abort on a
// non-empty answer; the regular suite runs every corpus file through the same checks.

// The mission catalogue: the game's reader and the checker on the same text.
std::string checkCatalogue(std::string_view bytes);
// An input file of scripted touches.
std::string checkInputScript(std::string_view bytes);
// A recorded run; what it accepts must write back and read back to the bit.
std::string checkRecording(std::string_view bytes);
// The command line, one argument per line.
std::string checkCommandLine(std::string_view bytes);
// A settings file with these bytes, opened, read, written and reopened through the store.
std::string checkSettingsFile(std::string_view bytes);
// An events file with these bytes, opened, appended to and read back.
std::string checkEventsFile(std::string_view bytes);

}  // namespace tw::fuzz
