#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

// file:// addresses of local files, as a browser takes them.
class FileUrl {
public:
    // The address of the absolute path `file`: every byte but letters, digits, "-._~/"
    // written as %XX.
    static std::string of(const std::filesystem::path& file);
    // The absolute path a file:// address names (%XX read back); nothing for any other
    // address, a host other than the local one, or a broken escape.
    static std::optional<std::filesystem::path> pathOf(std::string_view url);
};

}  // namespace tw
