#include "platform/Paths.h"

#include <SDL.h>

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

std::filesystem::path executableDir() {
    const std::unique_ptr<char, SdlFree> path(SDL_GetBasePath());
    return path ? std::filesystem::path(path.get()) : std::filesystem::path();
}

}  // namespace tw
