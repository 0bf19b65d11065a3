#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// Writes a file whole or not at all: the bytes go to a temporary file beside it, which is
// flushed to the disk and then renamed over it, so a full disk or a crash leaves the old
// file (or none), never half of the new one. A target that is there and is not a regular
// file (a device such as /dev/full, a pipe) cannot be replaced that way and must not be:
// it is written directly. Every write and the close are checked. On failure returns false
// with the reason in `error` (as strerror gives it) and leaves no temporary file behind.
// Without `durable` the data is not waited for on the disk before the rename: for a file that
// checks itself on reading (a cached raster), where a lost one is only made again.
bool writeWholeFile(const std::filesystem::path& file, const std::vector<std::string_view>& pieces,
                    std::string& error, bool durable = true);
bool writeWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& error);

}  // namespace tw
