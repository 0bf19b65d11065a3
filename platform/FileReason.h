#pragma once

#include <filesystem>
#include <string>

namespace tw {

// Why the system refused a file, in a few words for the end of a message: "there is no such
// file", "permission denied", "it is a folder". `error` is the errno of the refusal; `writing`
// tells a missing folder (the file is to be made there) from a missing file.
std::string fileReason(int error, bool writing);

// Why `file` cannot be read, found by trying; empty when it now can.
std::string whyUnreadable(const std::filesystem::path& file);

// Why `file` could not be written (made, or replaced): the reason for `error`, the errno the
// failed open left, or without one (0) what looking finds without making anything; empty
// when nothing is found in the way.
std::string whyUnwritable(const std::filesystem::path& file, int error = 0);

}  // namespace tw
