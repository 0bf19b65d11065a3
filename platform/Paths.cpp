#include "platform/Paths.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>

namespace tw {

namespace {
struct SdlFree {
    void operator()(char* p) const { SDL_free(p); }
};
}  // namespace

std::filesystem::path defaultDataDir() {
    const std::unique_ptr<char, SdlFree> path(SDL_GetPrefPath("", "tumblewick"));
    return path ? std::filesystem::path(path.get()) : std::filesystem::path();
}

std::filesystem::path defaultCacheDir() {
    const auto absolute = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && value[0] == '/' ? std::filesystem::path(value)
                                                   : std::filesystem::path();
    };
    if (const auto cache = absolute("XDG_CACHE_HOME"); !cache.empty()) {
        return cache / "tumblewick";
    }
    if (const auto home = absolute("HOME"); !home.empty()) {
        return home / ".cache" / "tumblewick";
    }
    return {};
}

std::filesystem::path executableDir() {
    const std::unique_ptr<char, SdlFree> path(SDL_GetBasePath());
    return path ? std::filesystem::path(path.get()) : std::filesystem::path();
}

}  // namespace tw
