#include "platform/SdlWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <ostream>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>

namespace tw {

namespace {

namespace fs = std::filesystem;

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
struct RwDeleter {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};

using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;
using RwPtr = std::unique_ptr<SDL_RWops, RwDeleter>;

// SDL and SDL_ttf count their init calls, so the audio side can hold its own reference.
class VideoSubsystem {
public:
    VideoSubsystem() : ok_(start()) {}
    ~VideoSubsystem() {
        if (ok_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
    bool ok() const { return ok_; }

private:
    static bool start() {
        // Must be set before video starts. The engine turns mouse and touch into touches
        // itself, so SDL's synthesised copies of one as the other would double them.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }

    bool ok_;
};

class TtfLibrary {
public:
    TtfLibrary() : ok_(TTF_Init() == 0) {}
    ~TtfLibrary() {
        if (ok_) {
            TTF_Quit();
        }
    }
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

// Least-recently-used map from a byte-string key. The oldest entries go when there are too
// many or their summed cost (texture pixels) would pass the budget.
template <typename Value>
class LruCache {
public:
    LruCache(std::size_t capacity, std::size_t budget)
        : capacity_(std::max<std::size_t>(capacity, 1)), budget_(budget) {}

    Value* find(std::string_view key) {
        const auto it = index_.find(key);
        if (it == index_.end()) {
            return nullptr;
        }
        entries_.splice(entries_.begin(), entries_, it->second);
        return &it->second->value;
    }

    Value& insert(std::string_view key, Value value, std::size_t cost = 1) {
        if (const auto it = index_.find(key); it != index_.end()) {
            cost_ -= it->second->cost;
            entries_.erase(it->second);
            index_.erase(it);
        }
        while (!entries_.empty() && (entries_.size() >= capacity_ || cost_ + cost > budget_)) {
            cost_ -= entries_.back().cost;
            index_.erase(entries_.back().key);
            entries_.pop_back();
        }
        entries_.push_front(Entry{std::string(key), std::move(value), cost});
        cost_ += cost;
        // The view points into the list node, which never moves.
        index_.emplace(entries_.front().key, entries_.begin());
        return entries_.front().value;
    }

    void clear() {
        index_.clear();
        entries_.clear();
        cost_ = 0;
    }

private:
    struct Entry {
        std::string key;
        Value value;
        std::size_t cost;
    };
    std::size_t capacity_;
    std::size_t budget_;
    std::size_t cost_ = 0;
    std::list<Entry> entries_;
    std::unordered_map<std::string_view, typename std::list<Entry>::iterator> index_;
};

struct CachedTexture {
    TexturePtr texture;
    int width = 0;  // output pixels
    int height = 0;
};

// What a frame drew, kept so a screenshot can redraw it: after present the back buffer's
// contents are undefined on most renderers.
struct ClearCmd {
    Color color;
};
struct SpriteCmd {
    Camera2D camera;
    SpriteDraw draw;
    std::string name;  // owns what draw.sprite pointed at
};
struct TextCmd {
    TextDraw draw;
    std::string text;
};
struct RectCmd {
    Vec2 topLeft;
    Vec2 size;
    Color color;
};
struct ScreenSpriteCmd {
    UiDraw draw;
    std::string name;
};
using DrawCmd = std::variant<ClearCmd, SpriteCmd, TextCmd, RectCmd, ScreenSpriteCmd>;

constexpr std::size_t kSpriteCacheSize = 256;
constexpr std::size_t kSpritePixelBudget = 24u << 20;  // about 96 MB of RGBA
constexpr std::size_t kTextCacheSize = 128;
constexpr std::size_t kTextPixelBudget = 8u << 20;
constexpr std::size_t kFontCacheSize = 16;
constexpr int kSizeStep = 8;  // scale animations reuse a texture within one step
constexpr int kDefaultMaxTexture = 4096;
constexpr int kMaxStripTiles = 1024;
constexpr std::array<const char*, 2> kFontFiles{"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";

void appendNumber(std::string& out, long long value) {
    std::array<char, 24> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    out.append(buf.data(), res.ptr);
    out.push_back('|');
}

void appendColor(std::string& out, Color c) {
    appendNumber(out, (static_cast<long long>(c.r) << 24) | (c.g << 16) | (c.b << 8) | c.a);
}

std::uint8_t unitToByte(float v) {
    if (!(v > 0.0f)) {
        return 0;  // also NaN
    }
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

InputEvent::Key mapKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT:
        case SDLK_a:
            return InputEvent::Key::Left;
        case SDLK_RIGHT:
        case SDLK_d:
            return InputEvent::Key::Right;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return InputEvent::Key::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            return InputEvent::Key::Confirm;
        default:
            return InputEvent::Key::Other;
    }
}

// SDL falls back to drivers that draw into memory when there is no display. Such a window
// runs the game invisibly, so it is only used when SDL_VIDEODRIVER names it.
bool showsNothing(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

bool videoDriverRequested(std::string_view driver) {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string_view asked = hint != nullptr ? hint : "";
    while (!asked.empty()) {
        const std::size_t comma = std::min(asked.find(','), asked.size());
        const std::string name(asked.substr(0, comma));
        if (SDL_strcasecmp(name.c_str(), std::string(driver).c_str()) == 0) {
            return true;
        }
        asked.remove_prefix(std::min(comma + 1, asked.size()));
    }
    return false;
}

// The leak checker runs at exit and scans the statics of the libraries still loaded. GL
// drivers keep one-time set-up data in theirs and are unloaded when SDL closes the display,
// which turns that data into false leaks with unnamed frames. Sanitizer builds keep every
// library loaded until exit so the checker sees what is still referenced.
void keepLibrariesLoadedForLeakCheck() {
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
                // NOLOAD only takes another reference on what is there; it is never released.
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
#endif
}

std::array<fs::path, 2> fontCandidates(const fs::path& assetsDir, std::size_t face) {
    // A copy shipped with the game wins over the system one.
    return {assetsDir / "fonts" / kFontFiles[face], fs::path(kSystemFontDir) / kFontFiles[face]};
}

}  // namespace

struct SdlWindow::Impl {
    Impl(const std::string& title, int width, int height, fs::path assets, std::ostream& out);

    bool ok() const { return renderer != nullptr; }
    bool noDisplay = false;

    void pollEvents(std::vector<InputEvent>& out);
    void run(const DrawCmd& cmd);
    void clear(Color color);
    void sprite(const Camera2D& camera, const SpriteDraw& draw);
    void strip(const SpriteDraw& draw, float centerX, float centerY, float width, float height,
               std::uint8_t alpha);
    void text(const TextDraw& draw);
    void rect(Vec2 topLeft, Vec2 size, Color color);
    void screenSprite(const UiDraw& draw);
    bool screenshot(const fs::path& file);

    Vec2 outputScale() const;
    int pixelBucket(float outputPixels) const;
    SDL_Texture* spriteTexture(std::string_view name, float width, float height);
    SurfacePtr rasterise(const std::string& svg, int width, int height) const;
    void drawMissing(const SDL_FRect& box);
    CachedTexture* textTexture(const TextDraw& draw, int pixelSize, int outlinePixels);
    TTF_Font* font(int pixelSize, bool bold, int outlinePixels);
    const fs::path* fontFile(bool bold);
    void dropTextures();

    std::ostream& diag;
    const int logicalW;
    const int logicalH;
    const fs::path assetsDir;

    // Declared before everything holding SDL objects so it is torn down last.
    VideoSubsystem video;
    TtfLibrary ttf;
    WindowPtr window;
    RendererPtr renderer;
    int maxTexture = kDefaultMaxTexture;

    LruCache<CachedTexture> sprites{kSpriteCacheSize, kSpritePixelBudget};
    LruCache<CachedTexture> texts{kTextCacheSize, kTextPixelBudget};
    LruCache<FontPtr> fonts{kFontCacheSize, kFontCacheSize};
    std::set<std::string, std::less<>> badSprites;
    std::array<bool, 2> fontResolved{};
    std::array<bool, 2> fontBroken{};
    std::array<fs::path, 2> fontPaths;
    std::string key;  // scratch for cache keys, reused to avoid allocating per draw

    std::map<SDL_FingerID, int> fingers;

    std::vector<DrawCmd> frame;
    std::vector<DrawCmd> lastFrame;
    bool inFrame = false;
    bool haveLastFrame = false;
};

SdlWindow::Impl::Impl(const std::string& title, int width, int height, fs::path assets,
                      std::ostream& out)
    : diag(out), logicalW(width), logicalH(height), assetsDir(std::move(assets)) {
    if (!video.ok()) {
        diag << "SdlWindow: cannot start SDL video: " << SDL_GetError() << '\n';
        noDisplay = true;
        return;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver != nullptr && showsNothing(driver) && !videoDriverRequested(driver)) {
        diag << "SdlWindow: SDL found only its '" << driver
             << "' video driver, which shows nothing (SDL_VIDEODRIVER=" << driver
             << " allows it)\n";
        noDisplay = true;
        return;
    }
    if (width <= 0 || height <= 0) {
        diag << "SdlWindow: invalid logical size " << width << 'x' << height << '\n';
        return;
    }
    window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window) {
        diag << "SdlWindow: cannot open window: " << SDL_GetError() << '\n';
        return;
    }
    renderer.reset(
        SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!renderer) {
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED));
    }
    if (!renderer) {
        // No GPU (e.g. a virtual framebuffer): draw in software rather than not at all.
        diag << "SdlWindow: no accelerated renderer (" << SDL_GetError()
             << "), using the software renderer\n";
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!renderer) {
        diag << "SdlWindow: cannot create a renderer: " << SDL_GetError() << '\n';
        window.reset();
        return;
    }
    keepLibrariesLoadedForLeakCheck();  // the GL driver is in by now
    if (SDL_RenderSetLogicalSize(renderer.get(), width, height) != 0) {
        diag << "SdlWindow: cannot set logical size: " << SDL_GetError() << '\n';
    }
    SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer.get(), &info) == 0 && info.max_texture_width > 0 &&
        info.max_texture_height > 0) {
        maxTexture = std::min(info.max_texture_width, info.max_texture_height);
    }
    if (!ttf.ok()) {
        diag << "SdlWindow: cannot start SDL_ttf, text disabled: " << TTF_GetError() << '\n';
    }
}

void SdlWindow::Impl::pollEvents(std::vector<InputEvent>& out) {
    using Kind = InputEvent::Kind;
    bool quitQueued = false;  // closing the last window also sends SDL_QUIT: report it once
    const auto quit = [&] {
        if (!quitQueued) {
            out.push_back(InputEvent{});  // Quit is the default kind
            quitQueued = true;
        }
    };
    const auto fingerPosition = [this](const SDL_TouchFingerEvent& f) {
        // SDL's logical-size event filter has already made these relative to the letterboxed
        // canvas, so only the scale to logical pixels is left.
        return Vec2{f.x * static_cast<float>(logicalW), f.y * static_cast<float>(logicalH)};
    };

    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
                quit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    quit();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    out.push_back(InputEvent{
                        .kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp,
                        .finger = 0,
                        .position = {static_cast<float>(e.button.x),
                                     static_cast<float>(e.button.y)}});
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK)) {
                    out.push_back(InputEvent{.kind = Kind::PointerMove,
                                             .finger = 0,
                                             .position = {static_cast<float>(e.motion.x),
                                                          static_cast<float>(e.motion.y)}});
                }
                break;
            case SDL_FINGERDOWN: {
                if (fingers.contains(e.tfinger.fingerId)) {
                    break;  // a repeated down for a finger we track: keep its number
                }
                int number = 0;
                std::set<int> used;
                for (const auto& [id, n] : fingers) {
                    used.insert(n);
                }
                while (used.contains(number)) {
                    ++number;
                }
                fingers.emplace(e.tfinger.fingerId, number);
                out.push_back(InputEvent{.kind = Kind::PointerDown,
                                         .finger = number,
                                         .position = fingerPosition(e.tfinger)});
                break;
            }
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const auto it = fingers.find(e.tfinger.fingerId);
                if (it == fingers.end()) {
                    break;  // went down before we were listening
                }
                const bool up = e.type == SDL_FINGERUP;
                out.push_back(InputEvent{.kind = up ? Kind::PointerUp : Kind::PointerMove,
                                         .finger = it->second,
                                         .position = fingerPosition(e.tfinger)});
                if (up) {
                    fingers.erase(it);
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (e.key.repeat == 0) {
                    InputEvent key;
                    key.kind = e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
                    key.key = mapKey(e.key.keysym.sym);
                    out.push_back(key);
                }
                break;
            case SDL_RENDER_DEVICE_RESET:
            case SDL_RENDER_TARGETS_RESET:
                // Textures may be gone with the device; rebuild them on demand.
                dropTextures();
                break;
            default:
                break;
        }
    }
}

void SdlWindow::Impl::dropTextures() {
    sprites.clear();
    texts.clear();
}

void SdlWindow::Impl::run(const DrawCmd& cmd) {
    if (const auto* c = std::get_if<ClearCmd>(&cmd)) {
        clear(c->color);
    } else if (const auto* s = std::get_if<SpriteCmd>(&cmd)) {
        SpriteDraw draw = s->draw;
        draw.sprite = s->name;
        sprite(s->camera, draw);
    } else if (const auto* t = std::get_if<TextCmd>(&cmd)) {
        TextDraw draw = t->draw;
        draw.text = t->text;
        text(draw);
    } else if (const auto* r = std::get_if<RectCmd>(&cmd)) {
        rect(r->topLeft, r->size, r->color);
    } else if (const auto* u = std::get_if<ScreenSpriteCmd>(&cmd)) {
        UiDraw draw = u->draw;
        draw.sprite = u->name;
        screenSprite(draw);
    }
}

void SdlWindow::Impl::screenSprite(const UiDraw& draw) {
    const float w = draw.rect.size.x;
    const float h = draw.rect.size.y;
    const float fill = std::clamp(draw.fill, 0.0f, 1.0f);
    if (!(w >= 0.5f) || !(h >= 0.5f) || fill <= 0.0f || draw.color.a == 0) {
        return;
    }
    const SDL_FRect dst{draw.rect.topLeft.x, draw.rect.topLeft.y, w * fill, h};
    SDL_Texture* texture = spriteTexture(draw.sprite, w, h);
    if (texture == nullptr) {
        drawMissing(dst);
        return;
    }
    int tw = 0;
    int th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(tw * fill))), th};
    // The texture is shared with every other use of the sprite: tint it for this copy only.
    SDL_SetTextureColorMod(texture, draw.color.r, draw.color.g, draw.color.b);
    SDL_SetTextureAlphaMod(texture, draw.color.a);
    SDL_RenderCopyF(renderer.get(), texture, &src, &dst);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
}

void SdlWindow::Impl::clear(Color color) {
    // RenderClear covers the whole window, bars included: clear black, then fill the canvas.
    SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer.get());
    SDL_SetRenderDrawColor(renderer.get(), color.r, color.g, color.b, 255);
    SDL_RenderFillRect(renderer.get(), nullptr);
}

Vec2 SdlWindow::Impl::outputScale() const {
    float sx = 1.0f;
    float sy = 1.0f;
    SDL_RenderGetScale(renderer.get(), &sx, &sy);
    return {sx > 0.0f ? sx : 1.0f, sy > 0.0f ? sy : 1.0f};
}

int SdlWindow::Impl::pixelBucket(float outputPixels) const {
    const float capped = std::clamp(outputPixels, 1.0f, static_cast<float>(maxTexture));
    const int rounded = (static_cast<int>(std::ceil(capped)) + kSizeStep - 1) / kSizeStep;
    return std::min(rounded * kSizeStep, maxTexture);
}

void SdlWindow::Impl::sprite(const Camera2D& camera, const SpriteDraw& draw) {
    if (!(camera.size > 0.0f)) {
        return;
    }
    const float ppu = static_cast<float>(logicalH) / (2.0f * camera.size);
    const float cx =
        0.5f * static_cast<float>(logicalW) + (draw.center.x - camera.position.x) * ppu;
    const float cy =
        0.5f * static_cast<float>(logicalH) - (draw.center.y - camera.position.y) * ppu;
    const float w = std::abs(draw.size.x) * ppu;
    const float h = std::abs(draw.size.y) * ppu;
    const std::uint8_t alpha = unitToByte(draw.alpha);
    if (!std::isfinite(cx) || !std::isfinite(cy) || !(w >= 0.5f) || !(h >= 0.5f) || alpha == 0) {
        return;
    }
    if (draw.repeatX || draw.uvOffsetX != 0.0f) {
        strip(draw, cx, cy, w, h, alpha);
        return;
    }
    // Skip what cannot be seen, so off-screen sprites are never rasterised.
    const float reach = 0.5f * std::hypot(w, h);
    if (cx + reach < 0.0f || cx - reach > static_cast<float>(logicalW) || cy + reach < 0.0f ||
        cy - reach > static_cast<float>(logicalH)) {
        return;
    }
    const SDL_FRect dst{cx - 0.5f * w, cy - 0.5f * h, w, h};
    SDL_Texture* texture = spriteTexture(draw.sprite, w, h);
    if (texture == nullptr) {
        drawMissing(dst);
        return;
    }
    int flip = SDL_FLIP_NONE;
    if (draw.size.x < 0.0f) {
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (draw.size.y < 0.0f) {
        flip |= SDL_FLIP_VERTICAL;
    }
    SDL_SetTextureAlphaMod(texture, alpha);
    // World rotation is counter-clockwise; SDL's angle turns clockwise on screen.
    SDL_RenderCopyExF(renderer.get(), texture, nullptr, &dst,
                      -static_cast<double>(draw.rotationDeg), nullptr,
                      static_cast<SDL_RendererFlip>(flip));
}

void SdlWindow::Impl::strip(const SpriteDraw& draw, float centerX, float centerY, float width,
                            float height, std::uint8_t alpha) {
    const float top = centerY - 0.5f * height;
    if (top > static_cast<float>(logicalH) || top + height < 0.0f) {
        return;
    }
    // Tiles too thin to matter would otherwise mean thousands of copies.
    const float tile = std::max(width, static_cast<float>(logicalW) / kMaxStripTiles);
    const float shift = draw.uvOffsetX - std::floor(draw.uvOffsetX);
    // With no offset one tile sits where the plain sprite would; the offset slides the
    // texture left, then tiles fill the view on both sides.
    float x = centerX - 0.5f * tile - shift * tile;
    x -= std::ceil(x / tile) * tile;
    SDL_Texture* texture = spriteTexture(draw.sprite, tile, height);
    const SDL_RendererFlip flip = draw.size.x < 0.0f ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    if (texture != nullptr) {
        SDL_SetTextureAlphaMod(texture, alpha);
    }
    for (; x < static_cast<float>(logicalW); x += tile) {
        const SDL_FRect dst{x, top, tile, height};
        if (texture == nullptr) {
            drawMissing(dst);
        } else {
            SDL_RenderCopyExF(renderer.get(), texture, nullptr, &dst, 0.0, nullptr, flip);
        }
    }
}

void SdlWindow::Impl::drawMissing(const SDL_FRect& box) {
    SDL_SetRenderDrawColor(renderer.get(), 255, 0, 255, 255);
    SDL_RenderDrawRectF(renderer.get(), &box);
}

SDL_Texture* SdlWindow::Impl::spriteTexture(std::string_view name, float width, float height) {
    if (badSprites.contains(name)) {
        return nullptr;
    }
    // Rasterise at the size it lands on the screen, so a big window gets sharp art.
    const Vec2 scale = outputScale();
    const int pw = pixelBucket(width * scale.x);
    const int ph = pixelBucket(height * scale.y);
    key.assign(name);
    key.push_back('\0');
    appendNumber(key, pw);
    appendNumber(key, ph);
    if (CachedTexture* hit = sprites.find(key)) {
        return hit->texture.get();
    }

    const fs::path file = assetsDir / "sprites" / (std::string(name) + ".svg");
    const auto reject = [&](std::string_view why) -> SDL_Texture* {
        diag << "SdlWindow: sprite '" << name << "' (" << file.string() << "): " << why << '\n';
        badSprites.emplace(name);
        return nullptr;
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return reject("cannot open");
    }
    const std::string svg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The SVG parser accepts any bytes as an empty picture; insist on an actual SVG.
    if (svg.find("<svg") == std::string::npos) {
        return reject("not an SVG file");
    }
    SurfacePtr surface = rasterise(svg, pw, ph);
    if (!surface) {
        return reject(std::string("cannot rasterise: ") + IMG_GetError());
    }
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer.get(), surface.get()));
    if (!texture) {
        // Likely a transient renderer problem rather than bad art: do not blacklist.
        diag << "SdlWindow: cannot create texture for sprite '" << name << "': " << SDL_GetError()
             << '\n';
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    const auto pixels = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h);
    CachedTexture& entry =
        sprites.insert(key, CachedTexture{std::move(texture), surface->w, surface->h}, pixels);
    return entry.texture.get();
}

SurfacePtr SdlWindow::Impl::rasterise(const std::string& svg, int width, int height) const {
    const auto load = [&svg](int w, int h) {
        const RwPtr rw(SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size())));
        return SurfacePtr(rw ? IMG_LoadSizedSVG_RW(rw.get(), w, h) : nullptr);
    };
    SurfacePtr fit = load(width, height);
    if (!fit || fit->w <= 0 || fit->h <= 0) {
        return nullptr;
    }
    // The loader keeps the art's aspect and fits it inside the box. When the sprite is drawn
    // stretched, cover the box instead so the stretched axis is not blurred, unless that
    // would mean a far bigger texture than the box (art squashed into a thin bar).
    const bool narrow = fit->w < width - kSizeStep;
    const bool flat = fit->h < height - kSizeStep;
    if (narrow || flat) {
        const double aspect = static_cast<double>(fit->w) / fit->h;
        const double coverW = narrow ? width : height * aspect;
        const double coverH = narrow ? width / aspect : height;
        const double boxArea = static_cast<double>(width) * height;
        if (coverW <= maxTexture && coverH <= maxTexture && coverW * coverH <= 4.0 * boxArea) {
            if (SurfacePtr cover = narrow ? load(width, 0) : load(0, height)) {
                return cover;
            }
        }
    }
    return fit;
}

const fs::path* SdlWindow::Impl::fontFile(bool bold) {
    const std::size_t face = bold ? 1 : 0;
    if (!fontResolved[face]) {
        fontResolved[face] = true;
        const std::array<fs::path, 2> candidates = fontCandidates(assetsDir, face);
        std::error_code ec;
        for (const fs::path& candidate : candidates) {
            if (fs::is_regular_file(candidate, ec)) {
                fontPaths[face] = candidate;
                break;
            }
        }
        if (fontPaths[face].empty()) {
            diag << "SdlWindow: font " << kFontFiles[face] << " not found in "
                 << candidates[0].parent_path().string() << " or " << kSystemFontDir
                 << "; text in it is not drawn\n";
            fontBroken[face] = true;
        }
    }
    return fontBroken[face] ? nullptr : &fontPaths[face];
}

TTF_Font* SdlWindow::Impl::font(int pixelSize, bool bold, int outlinePixels) {
    key.clear();
    appendNumber(key, pixelSize);
    appendNumber(key, bold ? 1 : 0);
    appendNumber(key, outlinePixels);
    if (FontPtr* hit = fonts.find(key)) {
        return hit->get();
    }
    const fs::path* file = fontFile(bold);
    if (file == nullptr) {
        return nullptr;
    }
    FontPtr opened(TTF_OpenFont(file->string().c_str(), pixelSize));
    if (!opened) {
        diag << "SdlWindow: cannot open font " << file->string() << ": " << TTF_GetError()
             << "; text in it is not drawn\n";
        fontBroken[bold ? 1 : 0] = true;
        return nullptr;
    }
    // Outline changes the glyph cache, so an outlined face is a font object of its own.
    TTF_SetFontOutline(opened.get(), outlinePixels);
    return fonts.insert(key, std::move(opened)).get();
}

CachedTexture* SdlWindow::Impl::textTexture(const TextDraw& draw, int pixelSize,
                                            int outlinePixels) {
    // Opacity is applied per draw, so a fading label keeps its texture.
    const Color body{draw.color.r, draw.color.g, draw.color.b, 255};
    key.assign(draw.text);
    key.push_back('\0');
    appendNumber(key, pixelSize);
    appendNumber(key, draw.bold ? 1 : 0);
    appendColor(key, body);
    appendColor(key, outlinePixels > 0 ? draw.outline : Color{0, 0, 0, 0});
    if (CachedTexture* hit = texts.find(key)) {
        return hit;
    }
    const std::string cacheKey = key;  // font() below reuses the scratch key
    const std::string utf8(draw.text);

    TTF_Font* face = font(pixelSize, draw.bold, 0);
    if (face == nullptr) {
        return nullptr;
    }
    SurfacePtr surface(
        TTF_RenderUTF8_Blended(face, utf8.c_str(), SDL_Color{body.r, body.g, body.b, body.a}));
    if (!surface) {
        diag << "SdlWindow: cannot render text '" << utf8 << "': " << TTF_GetError() << '\n';
        return nullptr;
    }
    if (outlinePixels > 0) {
        TTF_Font* outlined = font(pixelSize, draw.bold, outlinePixels);
        const Color o = draw.outline;
        SurfacePtr back(
            outlined == nullptr
                ? nullptr
                : TTF_RenderUTF8_Blended(outlined, utf8.c_str(), SDL_Color{o.r, o.g, o.b, o.a}));
        if (back) {
            // The outlined glyphs are larger by the outline on every side.
            SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_BLEND);
            SDL_Rect at{outlinePixels, outlinePixels, surface->w, surface->h};
            SDL_BlitSurface(surface.get(), nullptr, back.get(), &at);
            surface = std::move(back);
        }
    }
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer.get(), surface.get()));
    if (!texture) {
        diag << "SdlWindow: cannot create text texture: " << SDL_GetError() << '\n';
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    const auto pixels = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h);
    return &texts.insert(cacheKey, CachedTexture{std::move(texture), surface->w, surface->h},
                         pixels);
}

void SdlWindow::Impl::text(const TextDraw& draw) {
    if (!ttf.ok() || draw.text.empty() || draw.color.a == 0 || draw.pixelSize <= 0) {
        return;
    }
    // Rendered at output resolution and drawn back at logical size, so text stays crisp.
    const Vec2 scale = outputScale();
    const int pixelSize =
        std::clamp(static_cast<int>(std::lround(draw.pixelSize * scale.y)), 1, 1024);
    const int outline =
        draw.outline.a > 0 ? std::max(1, static_cast<int>(std::lround(pixelSize / 16.0f))) : 0;
    CachedTexture* rendered = textTexture(draw, pixelSize, outline);
    if (rendered == nullptr) {
        return;
    }
    const float w = static_cast<float>(rendered->width) / scale.x;
    const float h = static_cast<float>(rendered->height) / scale.y;
    const float inset = static_cast<float>(outline) / scale.x;  // keep the glyphs on the anchor
    float x = draw.position.x;
    switch (draw.align) {
        case TextAlign::Left:
            x -= inset;
            break;
        case TextAlign::Center:
            x -= 0.5f * w;
            break;
        case TextAlign::Right:
            x -= w - inset;
            break;
    }
    const SDL_FRect dst{x, draw.position.y - 0.5f * h, w, h};
    SDL_SetTextureAlphaMod(rendered->texture.get(), draw.color.a);
    SDL_RenderCopyF(renderer.get(), rendered->texture.get(), nullptr, &dst);
}

void SdlWindow::Impl::rect(Vec2 topLeft, Vec2 size, Color color) {
    if (!(size.x > 0.0f) || !(size.y > 0.0f) || color.a == 0) {
        return;
    }
    const SDL_FRect box{topLeft.x, topLeft.y, size.x, size.y};
    SDL_SetRenderDrawColor(renderer.get(), color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(renderer.get(), &box);
}

bool SdlWindow::Impl::screenshot(const fs::path& file) {
    if (!haveLastFrame) {
        diag << "SdlWindow: no frame has been shown yet, no screenshot written\n";
        return false;
    }
    for (const DrawCmd& cmd : lastFrame) {
        run(cmd);
    }
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer.get(), &w, &h);
    SurfacePtr shot(w > 0 && h > 0
                        ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24)
                        : nullptr);
    bool read = false;
    if (shot) {
        // Reading is clipped to the viewport; drop the logical size for a moment so the
        // picture has the letterbox bars too, as the window shows it.
        SDL_RenderSetLogicalSize(renderer.get(), 0, 0);
        read = SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels,
                                    shot->pitch) == 0;
        SDL_RenderSetLogicalSize(renderer.get(), logicalW, logicalH);
    }
    if (!read) {
        diag << "SdlWindow: cannot read the frame back: " << SDL_GetError() << '\n';
    }
    if (inFrame) {
        // Put back the frame being drawn, which the redraw above painted over.
        for (const DrawCmd& cmd : frame) {
            run(cmd);
        }
    }
    if (!read) {
        return false;
    }
    if (IMG_SavePNG(shot.get(), file.string().c_str()) != 0) {
        diag << "SdlWindow: cannot write screenshot " << file.string() << ": " << IMG_GetError()
             << '\n';
        return false;
    }
    return true;
}

SdlWindow::SdlWindow(const std::string& title, int logicalWidth, int logicalHeight,
                     std::filesystem::path assetsDir, std::ostream& diag)
    : impl_(
          std::make_unique<Impl>(title, logicalWidth, logicalHeight, std::move(assetsDir), diag)) {}

SdlWindow::~SdlWindow() = default;

SdlWindow::Status SdlWindow::status() const {
    if (impl_->ok()) {
        return Status::Open;
    }
    return impl_->noDisplay ? Status::NoDisplay : Status::Failed;
}

bool SdlWindow::ok() const {
    return impl_->ok();
}

std::string SdlWindow::missingAssets(const std::filesystem::path& assetsDir) {
    std::error_code ec;
    const fs::path sprites = assetsDir / "sprites";
    bool anySprite = false;
    for (fs::directory_iterator it(sprites, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".svg") {
            anySprite = true;
            break;
        }
    }
    if (!anySprite) {
        return "no sprites (*.svg) in " + sprites.string();
    }
    for (std::size_t face = 0; face < kFontFiles.size(); ++face) {
        const auto candidates = fontCandidates(assetsDir, face);
        if (std::none_of(candidates.begin(), candidates.end(),
                         [&ec](const fs::path& f) { return fs::is_regular_file(f, ec); })) {
            return std::string("font ") + kFontFiles[face] + " not found in " +
                   candidates[0].parent_path().string() + " or " + kSystemFontDir;
        }
    }
    return {};
}

int SdlWindow::logicalWidth() const {
    return impl_->logicalW;
}

int SdlWindow::logicalHeight() const {
    return impl_->logicalH;
}

void SdlWindow::pollEvents(std::vector<InputEvent>& out) {
    if (impl_->ok()) {
        impl_->pollEvents(out);
    }
}

void SdlWindow::beginFrame(Color clear) {
    if (!impl_->ok()) {
        return;
    }
    impl_->frame.clear();
    impl_->inFrame = true;
    impl_->frame.emplace_back(ClearCmd{clear});
    impl_->clear(clear);
}

void SdlWindow::drawSprite(const Camera2D& camera, const SpriteDraw& sprite) {
    if (!impl_->ok()) {
        return;
    }
    impl_->frame.emplace_back(SpriteCmd{camera, sprite, std::string(sprite.sprite)});
    impl_->sprite(camera, sprite);
}

void SdlWindow::drawText(const TextDraw& text) {
    if (!impl_->ok()) {
        return;
    }
    impl_->frame.emplace_back(TextCmd{text, std::string(text.text)});
    impl_->text(text);
}

void SdlWindow::drawRect(Vec2 topLeft, Vec2 size, Color color) {
    if (!impl_->ok()) {
        return;
    }
    impl_->frame.emplace_back(RectCmd{topLeft, size, color});
    impl_->rect(topLeft, size, color);
}

void SdlWindow::drawScreenSprite(const UiDraw& draw) {
    if (!impl_->ok()) {
        return;
    }
    impl_->frame.emplace_back(ScreenSpriteCmd{draw, std::string(draw.sprite)});
    impl_->screenSprite(draw);
}

void SdlWindow::endFrame() {
    if (!impl_->ok()) {
        return;
    }
    std::swap(impl_->frame, impl_->lastFrame);
    impl_->frame.clear();
    impl_->inFrame = false;
    impl_->haveLastFrame = true;
    SDL_RenderPresent(impl_->renderer.get());
}

bool SdlWindow::saveScreenshot(const std::filesystem::path& file) {
    if (!impl_->ok()) {
        impl_->diag << "SdlWindow: no window, no screenshot written\n";
        return false;
    }
    return impl_->screenshot(file);
}

}  // namespace tw
