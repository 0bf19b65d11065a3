#include "platform/Paths.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <system_error>

namespace tw {

namespace {
struct SdlFree {
    void operator()(char* p) const { SDL_free(p); }
};
}  // namespace

std::filesystem::path xdgDataHome(const char* dataHome, const char* home) {
    // The XDG rules ignore an empty or relative value: it would put the data wherever the
    // game happened to be started from (or at "/tumblewick").
    const auto absolute = [](const char* value) {
        return value != nullptr && *value != '\0' && std::filesystem::path(value).is_absolute();
    };
    if (absolute(dataHome)) {
        return dataHome;
    }
    if (absolute(home)) {
        return std::filesystem::path(home) / ".local" / "share";
    }
    return {};
}

std::filesystem::path defaultDataDir() {
#if defined(__linux__)
    const std::filesystem::path base =
        xdgDataHome(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (base.empty()) {
        return {};
    }
    std::error_code ec;
    const std::filesystem::path dir = base / "tumblewick";
    std::filesystem::create_directories(dir, ec);
    return ec ? std::filesystem::path() : dir;
#else
    const std::unique_ptr<char, SdlFree> path(SDL_GetPrefPath("", "tumblewick"));
    return path ? std::filesystem::path(path.get()) : std::filesystem::path();
#endif
}

std::filesystem::path executableDir() {
    const std::unique_ptr<char, SdlFree> path(SDL_GetBasePath());
    return path ? std::filesystem::path(path.get()) : std::filesystem::path();
}

}  // namespace tw
