// Renders the game's SVG icon to a square PNG of one size, for the desktop's icon theme:
//   tw_render_icon ICON.svg SIZE OUT.png
// Run by the build, so the PNGs always follow the art and none is kept in the sources.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

struct RwClose {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tw_render_icon ICON.svg SIZE OUT.png\n");
        return 2;
    }
    const std::string sizeText = argv[2];
    std::size_t used = 0;
    int size = 0;
    try {
        size = std::stoi(sizeText, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != sizeText.size() || size < 1 || size > 4096) {
        std::fprintf(stderr, "tw_render_icon: the size must be 1 to 4096 pixels, not '%s'\n",
                     argv[2]);
        return 2;
    }
    const std::unique_ptr<SDL_RWops, RwClose> in(SDL_RWFromFile(argv[1], "rb"));
    const std::unique_ptr<SDL_Surface, SurfaceFree> icon(
        in ? IMG_LoadSizedSVG_RW(in.get(), size, size) : nullptr);
    if (!icon) {
        std::fprintf(stderr, "tw_render_icon: cannot read %s: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    if (icon->w != size || icon->h != size) {
        std::fprintf(stderr, "tw_render_icon: %s is not square (%dx%d at size %d)\n", argv[1],
                     icon->w, icon->h, size);
        return 1;
    }
    if (IMG_SavePNG(icon.get(), argv[3]) != 0) {
        std::fprintf(stderr, "tw_render_icon: cannot write %s: %s\n", argv[3], SDL_GetError());
        return 1;
    }
    return 0;
}
