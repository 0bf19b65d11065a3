#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace tw {

// Reads a file a person hands the game (a script, a recording): a regular file of at most
// `maxBytes`, never more than one byte past that even if it grows while being read. On
// failure returns false with "cannot read the <what> <file>[: why]" in `error`, the why as
// the system gives it ("there is no such file", "permission denied").
bool readCappedFile(const std::filesystem::path& file, std::size_t maxBytes,
                    const std::string& what, std::string& text, std::string& error);

}  // namespace tw
