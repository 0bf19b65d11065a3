#include "platform/sdl/Paths.h"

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

namespace {
// An XDG base folder: the variable's value when it is an absolute path, else HOME/below. The
// XDG rules ignore an empty or relative value: it would put the files wherever the game
// happened to be started from (or at "/tumblewick").
std::filesystem::path xdgBase(const char* value, const char* home, const char* below) {
    const auto absolute = [](const char* v) {
        return v != nullptr && *v != '\0' && std::filesystem::path(v).is_absolute();
    };
    if (absolute(value)) {
        return value;
    }
    if (absolute(home)) {
        return std::filesystem::path(home) / below;
    }
    return {};
}
}  // namespace

std::filesystem::path xdgDataHome(const char* dataHome, const char* home) {
    return xdgBase(dataHome, home, ".local/share");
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

std::filesystem::path defaultCacheDir() {
    const std::filesystem::path base =
        xdgBase(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"), ".cache");
    return base.empty() ? base : base / "tumblewick";
}

std::filesystem::path executableDir() {
    const std::unique_ptr<char, SdlFree> path(SDL_GetBasePath());
    return path ? std::filesystem::path(path.get()) : std::filesystem::path();
}

}  // namespace tw
