#include "platform/sdl/SdlWindow.h"

#include "platform/sdl/RasterCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tw {
namespace {

namespace fs = std::filesystem;

constexpr int kW = 540;
constexpr int kH = 960;
// Camera size 5 on a 960-pixel-high canvas: 96 logical pixels per world unit.
constexpr float kPpu = 96.0f;

constexpr const char* kRedSquare =
    "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64' viewBox='0 0 64 64'>"
    "<rect x='0' y='0' width='64' height='64' fill='#ff0000'/></svg>";
// Left half red, right half blue: shows mirroring, rotation and strip offsets.
constexpr const char* kRedBlue =
    "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64' viewBox='0 0 64 64'>"
    "<rect x='0' y='0' width='32' height='64' fill='#ff0000'/>"
    "<rect x='32' y='0' width='32' height='64' fill='#0000ff'/></svg>";

struct Rgb {
    int r = 0, g = 0, b = 0;
};

std::ostream& operator<<(std::ostream& os, Rgb c) {
    return os << '(' << c.r << ',' << c.g << ',' << c.b << ')';
}

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Color kClear{20, 200, 40, 255};
constexpr Rgb kClearRgb{20, 200, 40};

bool near(Rgb a, Rgb b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

bool isMagenta(Rgb c) {
    return c.r > 200 && c.g < 60 && c.b > 200;
}

SpriteDraw sprite(std::string_view name, Vec2 center = {}, Vec2 size = {1.0f, 1.0f}) {
    SpriteDraw d;
    d.sprite = name;
    d.center = center;
    d.size = size;
    return d;
}

SpriteDraw rotated(SpriteDraw d, float degrees) {
    d.rotationDeg = degrees;
    return d;
}

SpriteDraw faded(SpriteDraw d, float alpha) {
    d.alpha = alpha;
    return d;
}

SpriteDraw strip(SpriteDraw d, float offset, bool repeat) {
    d.uvOffsetX = offset;
    d.repeatX = repeat;
    return d;
}

// 48-pixel white text anchored at the canvas centre.
TextDraw label(std::string_view text, TextAlign align, Color outline) {
    TextDraw d;
    d.text = text;
    d.position = {270, 480};
    d.pixelSize = 48;
    d.align = align;
    d.outline = outline;
    return d;
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// A screenshot read back from disk, in a known byte order.
class Image {
public:
    explicit Image(const fs::path& file) {
        std::unique_ptr<SDL_Surface, SurfaceFree> loaded(IMG_Load(file.string().c_str()));
        if (loaded) {
            pixels_.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
        }
    }
    bool valid() const { return pixels_ != nullptr; }
    int width() const { return pixels_->w; }
    int height() const { return pixels_->h; }
    Rgb at(int x, int y) const {
        const auto* p =
            static_cast<const std::uint8_t*>(pixels_->pixels) + y * pixels_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }

private:
    std::unique_ptr<SDL_Surface, SurfaceFree> pixels_;
};

// The window under test, found through SDL so tests can resize it and address events to it.
SDL_Window* onlyWindow() {
    for (Uint32 id = 1; id < 4096; ++id) {
        if (SDL_Window* w = SDL_GetWindowFromID(id)) {
            return w;
        }
    }
    return nullptr;
}

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = fs::temp_directory_path() / ("tw_sdlwindow_" + std::to_string(getpid()) + "_" +
                                            std::to_string(std::hash<std::string>{}(test)));
        fs::create_directories(dir_ / "assets" / "sprites");
    }

    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void writeSprite(const std::string& name, const std::string& content) {
        std::ofstream(dir_ / "assets" / "sprites" / (name + ".svg")) << content;
    }

    std::unique_ptr<SdlWindow> open() {
        auto window = std::make_unique<SdlWindow>("test", kW, kH, dir_ / "assets", diag_);
        EXPECT_TRUE(window->ok()) << diag_.str();
        diag_.str("");  // the renderer choice is reported; tests look at what follows
        return window;
    }

    Image shoot(SdlWindow& window) {
        const fs::path file = dir_ / "shot.png";
        fs::remove(file);
        EXPECT_TRUE(window.saveScreenshot(file)) << diag_.str();
        Image image(file);
        EXPECT_TRUE(image.valid()) << "screenshot not readable: " << IMG_GetError();
        return image;
    }

    static int count(const std::string& haystack, const std::string& needle) {
        int n = 0;
        for (auto pos = haystack.find(needle); pos != std::string::npos;
             pos = haystack.find(needle, pos + 1)) {
            ++n;
        }
        return n;
    }

    fs::path dir_;
    std::ostringstream diag_;
};

TEST_F(SdlWindowTest, OpensAtLogicalSizeAndClearsTheCanvas) {
    auto window = open();
    EXPECT_EQ(window->logicalWidth(), kW);
    EXPECT_EQ(window->logicalHeight(), kH);
    window->beginFrame(kClear);
    window->endFrame();
    const Image shot = shoot(*window);
    ASSERT_TRUE(shot.valid());
    EXPECT_EQ(shot.width(), kW);
    EXPECT_EQ(shot.height(), kH);
    for (const auto& [x, y] : {std::pair{0, 0}, {kW - 1, kH - 1}, {kW / 2, kH / 2}}) {
        EXPECT_TRUE(near(shot.at(x, y), kClearRgb)) << x << ',' << y << ' ' << shot.at(x, y);
    }
}

TEST_F(SdlWindowTest, SpriteShowsItsSvgFillInsideItsBoxOnly) {
    writeSprite("square", kRedSquare);
    auto window = open();
    window->beginFrame(kClear);
    // Two world units wide at the view centre: 192 logical pixels, spanning x 174..366.
    window->drawSprite(Camera2D{}, sprite("square", {}, {2.0f, 2.0f}));
    window->endFrame();
    const Image shot = shoot(*window);
    ASSERT_TRUE(shot.valid());
    EXPECT_TRUE(near(shot.at(270, 480), kRed)) << shot.at(270, 480);
    EXPECT_TRUE(near(shot.at(270 + 90, 480 - 90), kRed)) << shot.at(360, 390);
    EXPECT_TRUE(near(shot.at(270 + 102, 480), kClearRgb)) << shot.at(372, 480);
    EXPECT_TRUE(near(shot.at(270, 480 - 102), kClearRgb)) << shot.at(270, 378);
    EXPECT_EQ(diag_.str(), "");
}

TEST_F(SdlWindowTest, SpritesAreRasterisedAtTheSizeTheyAreShown) {
    struct Case {
        int windowScale;
        float width;  // world units; the art is square, so 2 stretches it
    };
    const Case cases[] = {{2, 1.0f}, {1, 2.0f}, {2, 2.0f}};
    // One stripe per output pixel of the drawn sprite: only art rasterised at that size keeps
    // them as pure colours, scaling a smaller raster up blurs them.
    std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='96' height='96' viewBox='0 0 96 96'>";
    for (int i = 0; i < 96; ++i) {
        svg += "<rect x='" + std::to_string(i) + "' y='0' width='1' height='96' fill='" +
               (i % 2 == 0 ? "#ff0000" : "#0000ff") + "'/>";
    }
    writeSprite("stripes", svg + "</svg>");
    auto window = open();
    SDL_Window* sdl = onlyWindow();
    ASSERT_NE(sdl, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "window x" << c.windowScale << " width " << c.width);
        SDL_SetWindowSize(sdl, c.windowScale * kW, c.windowScale * kH);
        window->beginFrame(kClear);
        window->drawSprite(Camera2D{}, sprite("stripes", {}, {c.width, 1.0f}));
        window->endFrame();
        const Image shot = shoot(*window);
        ASSERT_TRUE(shot.valid());
        ASSERT_EQ(shot.width(), c.windowScale * kW);
        const int half = static_cast<int>(c.windowScale * c.width * kPpu / 2);
        const int centre = c.windowScale * kW / 2;
        int pure = 0;
        int total = 0;
        for (int x = centre - half + 4; x < centre + half - 4; ++x, ++total) {
            const Rgb px = shot.at(x, c.windowScale * kH / 2);
            pure += near(px, kRed, 40) || near(px, kBlue, 40) ? 1 : 0;
        }
        EXPECT_GT(pure, total * 9 / 10) << pure << " of " << total << " pixels unblurred";
    }
}

// One stripe per output pixel, `n` of them across a square: only a raster of exactly the drawn
// size, copied as it is, keeps every stripe a pure colour.
std::string stripes(int n) {
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(n) +
                      "' height='" + std::to_string(n) + "' viewBox='0 0 " + std::to_string(n) +
                      ' ' + std::to_string(n) + "'>";
    for (int i = 0; i < n; ++i) {
        svg += "<rect x='" + std::to_string(i) + "' y='0' width='1' height='" + std::to_string(n) +
               "' fill='" + (i % 2 == 0 ? "#ff0000" : "#0000ff") + "'/>";
    }
    return svg + "</svg>";
}

// How many pixels of the middle row across the sprite's inside are pure red or blue.
double pureShare(const Image& shot, int centre, int row, int width) {
    int pure = 0;
    int total = 0;
    for (int x = centre - width / 2 + 2; x < centre + width / 2 - 2; ++x, ++total) {
        const Rgb px = shot.at(x, row);
        pure += near(px, kRed, 40) || near(px, kBlue, 40) ? 1 : 0;
    }
    return total > 0 ? static_cast<double>(pure) / total : 0.0;
}

TEST_F(SdlWindowTest, SpritesOfAnySizeAreCopiedAtTheirOwnPixelSize) {
    struct Case {
        int windowScale;
        int pixels;  // output pixels across, none a multiple of 8
    };
    const Case cases[] = {{1, 37}, {1, 45}, {2, 74}, {2, 90}};
    auto window = open();
    SDL_Window* sdl = onlyWindow();
    ASSERT_NE(sdl, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "window x" << c.windowScale << ", " << c.pixels << " pixels");
        const std::string name = "stripes" + std::to_string(c.pixels);
        writeSprite(name, stripes(c.pixels));
        SDL_SetWindowSize(sdl, c.windowScale * kW, c.windowScale * kH);
        const float side = static_cast<float>(c.pixels) / (kPpu * c.windowScale);
        // Twice, so the size has settled: the second frame draws what the first one asked for.
        for (int frame = 0; frame < 2; ++frame) {
            window->beginFrame(kClear);
            window->drawSprite(Camera2D{}, sprite(name, {}, {side, side}));
            window->endFrame();
        }
        const Image shot = shoot(*window);
        ASSERT_TRUE(shot.valid());
        const double pure =
            pureShare(shot, c.windowScale * kW / 2, c.windowScale * kH / 2, c.pixels);
        EXPECT_GT(pure, 0.95) << "stripes blurred: the raster was scaled to the box";
    }
}

TEST_F(SdlWindowTest, StripTilesAreCopiesThatMeetWithoutAGap) {
    // 37.6 pixels across: the texture is made 38 wide, and the tiles must be 38 apart.
    writeSprite("stripes", stripes(38));
    auto window = open();
    SDL_Window* sdl = onlyWindow();
    ASSERT_NE(sdl, nullptr);
    for (const int windowScale : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "window x" << windowScale);
        SDL_SetWindowSize(sdl, windowScale * kW, windowScale * kH);
        const float side = 37.6f / (kPpu * windowScale);
        for (const float offset : {0.0f, 0.3f}) {
            for (int frame = 0; frame < 2; ++frame) {
                window->beginFrame(kClear);
                window->drawSprite(Camera2D{},
                                   strip(sprite("stripes", {}, {side, side}), offset, true));
                window->endFrame();
            }
            const Image shot = shoot(*window);
            ASSERT_TRUE(shot.valid());
            // Across the whole width, over many tile seams.
            EXPECT_GT(pureShare(shot, windowScale * kW / 2, windowScale * kH / 2, windowScale * kW),
                      0.95)
                << "offset " << offset << ": tiles scaled or apart";
        }
    }
    EXPECT_EQ(diag_.str(), "");
}

TEST_F(SdlWindowTest, AScaleAnimationCoversItsBoxAndSettlesToACopy) {
    writeSprite("stripes", stripes(45));
    auto window = open();
    const auto frame = [&](float pixels) {
        window->beginFrame(kClear);
        window->drawSprite(Camera2D{}, sprite("stripes", {}, {pixels / kPpu, pixels / kPpu}));
        window->endFrame();
    };
    frame(30.0f);  // the first frame makes what it shows
    // Growing one pixel a frame: no size is asked for twice, so each frame is drawn from the
    // nearest texture the sprite has, and still shows the art over its whole box.
    for (int pixels = 31; pixels <= 45; ++pixels) {
        frame(static_cast<float>(pixels));
    }
    Image shot = shoot(*window);
    ASSERT_TRUE(shot.valid());
    EXPECT_FALSE(near(shot.at(270 - 20, 480), kClearRgb)) << "the box is not covered";
    EXPECT_TRUE(near(shot.at(270 - 26, 480), kClearRgb)) << "drawn past its box";
    // The screenshot draws the last frame again, a later frame asking for the same size: by
    // then the size has settled and is made at its size and copied.
    EXPECT_GT(pureShare(shot, 270, 480, 45), 0.95) << "the settled size is still scaled";
    EXPECT_EQ(diag_.str(), "");
}

TEST_F(SdlWindowTest, SpriteCacheEvictsAndStillDrawsEvictedArt) {
    writeSprite("square", kRedSquare);
    auto window = open();
    // Each width lands in its own 8-pixel size step: far more textures than the cache keeps.
    for (int step = 1; step <= 320; ++step) {
        window->beginFrame(kClear);
        window->drawSprite(Camera2D{}, sprite("square", {}, {step * 8.0f / kPpu, 0.1f}));
        window->endFrame();
    }
    window->beginFrame(kClear);
    window->drawSprite(Camera2D{}, sprite("square", {}, {8.0f / kPpu, 0.1f}));
    window->drawSprite(Camera2D{}, sprite("square", {0, 2}, {1.0f, 1.0f}));
    window->endFrame();
    const Image shot = shoot(*window);
    ASSERT_TRUE(shot.valid());
    EXPECT_TRUE(near(shot.at(270, 480), kRed)) << shot.at(270, 480);
    EXPECT_TRUE(near(shot.at(270 + 8, 480), kClearRgb)) << "an evicted size came back wrong";
    EXPECT_TRUE(near(shot.at(270, 480 - 192), kRed)) << shot.at(270, 288);
    EXPECT_EQ(diag_.str(), "");
}

TEST_F(SdlWindowTest, CameraMapsWorldPointsToTheScreen) {
    struct Case {
        Camera2D camera;
        Vec2 world;
        float screenX, screenY;
    };
    const Case cases[] = {
        {{{0, 0}, 5.0f}, {1, 0}, 366, 480},     // x right
        {{{0, 0}, 5.0f}, {0, 2}, 270, 288},     // world up is screen up
        {{{2, 1}, 5.0f}, {2, 3}, 270, 288},     // relative to the camera
        {{{0, 0}, 10.0f}, {-2, -1}, 174, 528},  // bigger view, fewer pixels per unit
        {{{-1, 0}, 2.5f}, {0, 0}, 270 + 192, 480},
    };
    writeSprite("square", kRedSquare);
    auto window = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "world " << c.world.x << ',' << c.world.y
                                          << " camera size " << c.camera.size);
        window->beginFrame(kClear);
        window->drawSprite(c.camera, sprite("square", c.world, {0.5f, 0.5f}));
        window->endFrame();
        const Image shot = shoot(*window);
        ASSERT_TRUE(shot.valid());
        const int x = static_cast<int>(c.screenX);
        const int y = static_cast<int>(c.screenY);
        const int half = static_cast<int>(0.25f * kH / (2.0f * c.camera.size));
        EXPECT_TRUE(near(shot.at(x, y), kRed)) << shot.at(x, y);
        EXPECT_TRUE(near(shot.at(x + half + 4, y), kClearRgb)) << "sprite too wide";
        EXPECT_TRUE(near(shot.at(x, y - half - 4), kClearRgb)) << "sprite too tall";
        EXPECT_TRUE(near(shot.at(kW - x, kH - y), kClearRgb)) << "drawn mirrored";
    }
}

TEST_F(SdlWindowTest, RotationTurnsCounterClockwiseAndNegativeWidthMirrors) {
    struct Case {
        float width, rotationDeg;
        int redDx, redDy;  // where the red (left) half ends up, from the centre
    };
    const Case cases[] = {
        {2.0f, 0.0f, -48, 0},   {-2.0f, 0.0f, 48, 0},  {2.0f, 90.0f, 0, 48},
        {2.0f, -90.0f, 0, -48}, {2.0f, 180.0f, 48, 0},
    };
    writeSprite("halves", kRedBlue);
    auto window = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "width " << c.width << " rotation " << c.rotationDeg);
        window->beginFrame(kClear);
        window->drawSprite(Camera2D{},
                           rotated(sprite("halves", {}, {c.width, 2.0f}), c.rotationDeg));
        window->endFrame();
        const Image shot = shoot(*window);
        ASSERT_TRUE(shot.valid());
        const Rgb red = shot.at(270 + c.redDx, 480 + c.redDy);
        const Rgb blue = shot.at(270 - c.redDx, 480 - c.redDy);
        EXPECT_TRUE(near(red, kRed)) << red;
        EXPECT_TRUE(near(blue, kBlue)) << blue;
    }
}

TEST_F(SdlWindowTest, AlphaBlendsSpritesAndRectsOverTheFrame) {
    writeSprite("square", kRedSquare);
    auto window = open();
    window->beginFrame(Color{0, 0, 0, 255});
    window->drawSprite(Camera2D{}, faded(sprite("square"), 0.5f));
    window->drawRect({100, 100}, {50, 50}, Color{0, 255, 0, 128});
    window->drawRect({100, 700}, {50, 50}, Color{0, 0, 255, 255});
    window->endFrame();
    const Image shot = shoot(*window);
    ASSERT_TRUE(shot.valid());
    EXPECT_TRUE(near(shot.at(270, 480), Rgb{128, 0, 0})) << shot.at(270, 480);
    EXPECT_TRUE(near(shot.at(125, 125), Rgb{0, 128, 0})) << shot.at(125, 125);
    EXPECT_TRUE(near(shot.at(100, 700), kBlue)) << "rect starts at its top-left";
    EXPECT_TRUE(near(shot.at(149, 749), kBlue)) << "rect ends at top-left + size";
    EXPECT_TRUE(near(shot.at(151, 725), kBlack)) << shot.at(151, 725);
    EXPECT_TRUE(near(shot.at(125, 751), kBlack)) << shot.at(125, 751);
}

// Opaque art is copied without blending; what lets the frame show through must still blend:
// art with holes, faded art, and opaque art turned (its corners are see-through).
TEST_F(SdlWindowTest, OpaqueArtCoversAndEverythingElseStillBlends) {
    struct Case {
        const char* what;
        const char* art;
        float alpha, rotationDeg;
        int dx, dy;  // a pixel from the centre
        Rgb expected;
    };
    constexpr const char* kLeftHalfRed =
        "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64' viewBox='0 0 64 64'>"
        "<rect x='0' y='0' width='32' height='64' fill='#ff0000'/></svg>";
    const Case cases[] = {
        {"opaque, upright", "square", 1.0f, 0.0f, 0, 0, kRed},
        {"opaque, upright, edge", "square", 1.0f, 0.0f, 90, 90, kRed},
        {"opaque, turned: a corner of its box", "square", 1.0f, 45.0f, 90, 90, kClearRgb},
        {"opaque, turned: its middle", "square", 1.0f, 45.0f, 0, 0, kRed},
        {"opaque, faded", "square", 0.5f, 0.0f, 0, 0, Rgb{138, 100, 20}},
        {"with a hole", "half", 1.0f, 0.0f, 48, 0, kClearRgb},
        {"with a hole, the painted half", "half", 1.0f, 0.0f, -48, 0, kRed},
    };
    writeSprite("square", kRedSquare);
    writeSprite("half", kLeftHalfRed);
    auto window = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->beginFrame(kClear);
        window->drawSprite(Camera2D{},
                           rotated(faded(sprite(c.art, {}, {2.0f, 2.0f}), c.alpha), c.rotationDeg));
        window->endFrame();
        const Image shot = shoot(*window);
        ASSERT_TRUE(shot.valid());
        EXPECT_TRUE(near(shot.at(270 + c.dx, 480 + c.dy), c.expected))
            << shot.at(270 + c.dx, 480 + c.dy);
    }
}

TEST_F(SdlWindowTest, OpaqueAndSeeThroughFillsOverSprites) {
    writeSprite("square", kRedSquare);
    auto window = open();
    window->beginFrame(kClear);
    window->drawSprite(Camera2D{}, sprite("square", {}, {2.0f, 2.0f}));
    window->drawRect({250, 400}, {40, 40}, Color{0, 0, 255, 255});
    window->drawRect({250, 500}, {40, 40}, Color{0, 0, 255, 128});
    window->drawRect({0, 0}, {40, 40}, Color{255, 255, 255, 255});
    window->endFrame();
    const Image shot = shoot(*window);
    ASSERT_TRUE(shot.valid());
    EXPECT_TRUE(near(shot.at(270, 420), kBlue)) << shot.at(270, 420);
    EXPECT_TRUE(near(shot.at(270, 520), Rgb{127, 0, 128})) << shot.at(270, 520);
    EXPECT_TRUE(near(shot.at(20, 20), Rgb{255, 255, 255})) << shot.at(20, 20);
    EXPECT_TRUE(near(shot.at(60, 60), kClearRgb)) << shot.at(60, 60);
}

// The first frame's rasters come from the disk cache when it holds them whole, and from the
// art when the file is damaged; art first drawn later is not kept.
TEST_F(SdlWindowTest, FirstFrameArtIsReadFromTheRasterCacheOnlyWhenItIsWhole) {
    writeSprite("square", kRedSquare);
    writeSprite("halves", kRedBlue);
    const fs::path rasters = dir_ / "rasters";
    RasterCache cache(rasters);
    // A 2x2-unit sprite lands on 192x192 pixels. A green raster stored for the red art shows
    // whether the window took it from the cache.
    SurfacePtr green(SDL_CreateRGBSurfaceWithFormat(0, 192, 192, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(green.get(), nullptr, SDL_MapRGBA(green->format, 0, 255, 0, 255));
    struct Case {
        const char* what;
        bool damage;
        Rgb expected;
    };
    for (const Case& c : {Case{"whole", false, Rgb{0, 255, 0}}, Case{"damaged", true, kRed}}) {
        SCOPED_TRACE(c.what);
        cache.store(kRedSquare, 192, 192, *green);
        const fs::path file = cache.fileFor(kRedSquare, 192, 192);
        if (c.damage) {
            fs::resize_file(file, fs::file_size(file) - 1);
        }
        auto window = std::make_unique<SdlWindow>("test", kW, kH, dir_ / "assets", diag_, rasters);
        ASSERT_TRUE(window->ok()) << diag_.str();
        window->beginFrame(kClear);
        window->drawSprite(Camera2D{}, sprite("square", {}, {2.0f, 2.0f}));
        window->endFrame();
        window->beginFrame(kClear);
        window->drawSprite(Camera2D{}, sprite("square", {}, {2.0f, 2.0f}));
        window->drawSprite(Camera2D{}, sprite("halves", {0.0f, 3.0f}, {2.0f, 2.0f}));
        window->endFrame();
        const Image shot = shoot(*window);
        ASSERT_TRUE(shot.valid());
        EXPECT_TRUE(near(shot.at(270, 480), c.expected)) << shot.at(270, 480);
        EXPECT_TRUE(near(shot.at(270 - 48, 480 - 288), kRed)) << "art of the second frame";
        EXPECT_EQ(cache.load(kRedBlue, 192, 192), nullptr) << "kept, though not in frame one";
        const SurfacePtr kept = cache.load(kRedSquare, 192, 192);
        ASSERT_NE(kept, nullptr) << "a damaged file is made again";
    }
}

TEST_F(SdlWindowTest, StripRepeatsAcrossTheViewAndWrapsItsOffset) {
    struct Case {
        bool repeat;
        float offset;
        Rgb expected;  // at 12 pixels right of the centre
    };
    // One tile spans x 222..318 with no offset, so x 282 is in its blue right half; the
    // offset slides the texture left by that fraction of a tile.
    const Case cases[] = {
        {true, 0.0f, kBlue}, {true, 0.25f, kBlue}, {true, 0.5f, kRed},  {true, 0.75f, kRed},
        {true, 1.5f, kRed},  {true, 2.0f, kBlue},  {true, -0.5f, kRed}, {false, 0.5f, kRed},
    };
    writeSprite("halves", kRedBlue);
    auto window = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "repeat " << c.repeat << " offset " << c.offset);
        window->beginFrame(kClear);
        window->drawSprite(Camera2D{}, strip(sprite("halves"), c.offset, c.repeat));
        window->endFrame();
        const Image shot = shoot(*window);
        ASSERT_TRUE(shot.valid());
        EXPECT_TRUE(near(shot.at(282, 480), c.expected)) << shot.at(282, 480);
        for (const int x : {1, kW - 2}) {
            const Rgb edge = shot.at(x, 480);
            EXPECT_TRUE(near(edge, kRed) || near(edge, kBlue)) << "gap at x " << x << ' ' << edge;
        }
        EXPECT_TRUE(near(shot.at(270, 480 - 60), kClearRgb)) << "strip taller than the sprite";
    }
}

TEST_F(SdlWindowTest, MissingSpriteIsReportedOnceAndOutlined) {
    writeSprite("square", kRedSquare);
    auto window = open();
    for (int frame = 0; frame < 3; ++frame) {
        window->beginFrame(kClear);
        window->drawSprite(Camera2D{}, sprite("ghost"));
        window->drawSprite(Camera2D{}, strip(sprite("ghost", {}, {3.0f, 3.0f}), 0.0f, true));
        window->drawSprite(Camera2D{}, sprite("square", {0, 3}, {0.5f, 0.5f}));
        window->endFrame();
    }
    EXPECT_EQ(count(diag_.str(), "'ghost'"), 1) << diag_.str();
    const Image shot = shoot(*window);
    ASSERT_TRUE(shot.valid());
    // The 1x1 box spans x 222..318 at the centre; its left edge is an outline, not a fill.
    bool outlined = false;
    for (int x = 219; x <= 225; ++x) {
        outlined = outlined || isMagenta(shot.at(x, 470));
    }
    EXPECT_TRUE(outlined);
    EXPECT_TRUE(near(shot.at(250, 470), kClearRgb)) << shot.at(250, 470);
    EXPECT_TRUE(near(shot.at(270, 480 - 288), kRed)) << "other sprites still draw";
}

TEST_F(SdlWindowTest, UnreadableSpriteIsReportedOnce) {
    writeSprite("garbage", "this is not an svg file \x01\x02\x03");
    auto window = open();
    for (int frame = 0; frame < 2; ++frame) {
        window->beginFrame(kClear);
        window->drawSprite(Camera2D{}, sprite("garbage"));
        window->drawSprite(Camera2D{}, sprite("garbage", {}, {2.0f, 2.0f}));
        window->endFrame();
    }
    EXPECT_EQ(count(diag_.str(), "'garbage'"), 1) << diag_.str();
    const Image shot = shoot(*window);
    ASSERT_TRUE(shot.valid());
    EXPECT_TRUE(near(shot.at(270, 480), kClearRgb)) << shot.at(270, 480);
}

// Bounding box of the pixels that differ from black, the clear colour of the text tests.
struct Ink {
    int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1, pixels = 0, red = 0;
};

Ink inkOf(const Image& shot) {
    Ink ink;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const Rgb c = shot.at(x, y);
            if (c.r + c.g + c.b < 60) {
                continue;
            }
            ++ink.pixels;
            ink.red += c.r > 150 && c.g < 60 ? 1 : 0;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

TEST_F(SdlWindowTest, TextIsDrawnAroundItsAnchor) {
    if (!fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")) {
        GTEST_SKIP() << "DejaVu fonts not installed";
    }
    struct Case {
        TextAlign align;
        bool outline;
    };
    const Case cases[] = {{TextAlign::Center, false},
                          {TextAlign::Left, false},
                          {TextAlign::Right, false},
                          {TextAlign::Center, true}};
    auto window = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "align " << static_cast<int>(c.align) << " outline " << c.outline);
        window->beginFrame(Color{0, 0, 0, 255});
        window->drawText(
            label("Hi 42", c.align, c.outline ? Color{255, 0, 0, 255} : Color{0, 0, 0, 0}));
        window->endFrame();
        const Image shot = shoot(*window);
        ASSERT_TRUE(shot.valid());
        const Ink ink = inkOf(shot);
        ASSERT_GT(ink.pixels, 100) << "no text drawn";
        EXPECT_GT(ink.maxX - ink.minX, 60) << "text narrower than five glyphs";
        EXPECT_NEAR((ink.minY + ink.maxY) / 2, 480, 12) << "not centred on the anchor line";
        EXPECT_LT(ink.maxY - ink.minY, 70);
        switch (c.align) {
            case TextAlign::Center:
                EXPECT_NEAR((ink.minX + ink.maxX) / 2, 270, 8);
                break;
            case TextAlign::Left:
                EXPECT_NEAR(ink.minX, 270, 8);
                break;
            case TextAlign::Right:
                EXPECT_NEAR(ink.maxX, 270, 8);
                break;
        }
        if (c.outline) {
            EXPECT_GT(ink.red, 20) << "outline missing";
        } else {
            EXPECT_EQ(ink.red, 0);
        }
    }
    EXPECT_EQ(diag_.str(), "");
}

TEST_F(SdlWindowTest, ScreenshotShowsTheLastShownFrameEvenMidFrame) {
    writeSprite("square", kRedSquare);
    auto window = open();
    EXPECT_FALSE(window->saveScreenshot(dir_ / "none.png")) << "no frame shown yet";
    EXPECT_NE(diag_.str(), "");

    window->beginFrame(Color{0, 0, 255, 255});
    window->endFrame();
    window->beginFrame(kClear);
    window->drawSprite(Camera2D{}, sprite("square"));
    const Image during = shoot(*window);
    ASSERT_TRUE(during.valid());
    EXPECT_TRUE(near(during.at(270, 480), kBlue)) << during.at(270, 480);
    window->endFrame();

    const Image after = shoot(*window);
    ASSERT_TRUE(after.valid());
    EXPECT_TRUE(near(after.at(270, 480), kRed)) << "frame in progress was lost";
    EXPECT_TRUE(near(after.at(10, 10), kClearRgb)) << after.at(10, 10);
    EXPECT_FALSE(window->saveScreenshot(dir_ / "no" / "such" / "dir" / "x.png"));
}

// Pushes an event as the window system would deliver it, so SDL's own logical-size
// mapping applies.
void push(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 window) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = window;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(Uint32 buttons, int x, int y, Uint32 window) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window;
    e.motion.state = buttons;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, Uint32 window) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.windowID = window;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

std::vector<InputEvent> drain(SdlWindow& window) {
    std::vector<InputEvent> events;
    window.pollEvents(events);
    return events;
}

TEST_F(SdlWindowTest, LetterboxKeepsTheCanvasAndMapsPointersIntoIt) {
    struct Case {
        int windowW, windowH;
    };
    const Case cases[] = {{1080, 960}, {540, 1200}, {1080, 1920}, {810, 1440}};
    writeSprite("square", kRedSquare);
    auto window = open();
    SDL_Window* sdl = onlyWindow();
    ASSERT_NE(sdl, nullptr);
    const Uint32 id = SDL_GetWindowID(sdl);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.windowW << 'x' << c.windowH);
        SDL_SetWindowSize(sdl, c.windowW, c.windowH);
        drain(*window);
        const float scale = std::min(c.windowW / float(kW), c.windowH / float(kH));
        const float left = (c.windowW - kW * scale) / 2;
        const float top = (c.windowH - kH * scale) / 2;
        const auto toWindow = [&](float lx, float ly) {
            return std::pair{static_cast<int>(left + lx * scale),
                             static_cast<int>(top + ly * scale)};
        };

        window->beginFrame(kClear);
        window->drawSprite(Camera2D{}, sprite("square", {1, 0}));
        window->endFrame();
        const Image shot = shoot(*window);
        ASSERT_TRUE(shot.valid());
        EXPECT_EQ(shot.width(), c.windowW);
        EXPECT_EQ(shot.height(), c.windowH);
        const auto [sx, sy] = toWindow(366, 480);
        EXPECT_TRUE(near(shot.at(sx, sy), kRed)) << shot.at(sx, sy);
        const auto [cx, cy] = toWindow(100, 100);
        EXPECT_TRUE(near(shot.at(cx, cy), kClearRgb)) << shot.at(cx, cy);
        if (left >= 2) {
            EXPECT_TRUE(near(shot.at(1, c.windowH / 2), kBlack)) << "side bars are black";
        }
        if (top >= 2) {
            EXPECT_TRUE(near(shot.at(c.windowW / 2, 1), kBlack)) << "top bar is black";
        }

        const auto [mx, my] = toWindow(54, 96);
        push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, mx, my, id));
        push(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, mx, my, id));
        push(finger(SDL_FINGERDOWN, 5, float(mx) / c.windowW, float(my) / c.windowH, id));
        push(finger(SDL_FINGERUP, 5, float(mx) / c.windowW, float(my) / c.windowH, id));
        const auto events = drain(*window);
        ASSERT_EQ(events.size(), 4u);
        for (const InputEvent& e : events) {
            EXPECT_NEAR(e.position.x, 54, 2);
            EXPECT_NEAR(e.position.y, 96, 2);
        }
    }
}

// Turned and mirrored art lands where upright art does in any window, letterboxed at the sides
// too: with the software renderer's own turning, the windmill's sails drifted off their tower
// in every landscape window.
TEST_F(SdlWindowTest, TurnedAndMirroredArtStaysInPlaceInLetterboxedWindows) {
    struct Case {
        int windowW, windowH;
    };
    const Case cases[] = {{1080, 608}, {960, 540}, {1280, 720}, {800, 700}, {540, 960}};
    writeSprite("halves", kRedBlue);
    auto window = open();
    SDL_Window* sdl = onlyWindow();
    ASSERT_NE(sdl, nullptr);
    for (const Case& c : cases) {
        SDL_SetWindowSize(sdl, c.windowW, c.windowH);
        drain(*window);
        const float scale = std::min(c.windowW / float(kW), c.windowH / float(kH));
        const float left = (c.windowW - kW * scale) / 2;
        const float top = (c.windowH - kH * scale) / 2;
        for (const float rotation : {0.0f, 90.0f, 30.0f}) {
            for (const float width : {2.0f, -2.0f}) {
                SCOPED_TRACE(::testing::Message() << c.windowW << 'x' << c.windowH << " rotation "
                                                  << rotation << " width " << width);
                // At world (1, 1): canvas (366, 384), a 192-pixel square turned about its centre.
                window->beginFrame(kClear);
                window->drawSprite(Camera2D{},
                                   rotated(sprite("halves", {1, 1}, {width, 2.0f}), rotation));
                window->endFrame();
                const Image shot = shoot(*window);
                ASSERT_TRUE(shot.valid());
                const auto at = [&](float lx, float ly) {
                    return shot.at(static_cast<int>(left + lx * scale),
                                   static_cast<int>(top + ly * scale));
                };
                const float turn = rotation * 3.14159265f / 180.0f;
                const float side = width > 0 ? -1.0f : 1.0f;  // where the red half lies, upright
                // 30 px from the centre along the turned axis: red on one side, blue on the other.
                const float dx = side * 30.0f * std::cos(turn);
                const float dy = -side * 30.0f * std::sin(turn);
                EXPECT_TRUE(near(at(366 + dx, 384 + dy), kRed)) << at(366 + dx, 384 + dy);
                EXPECT_TRUE(near(at(366 - dx, 384 - dy), kBlue)) << at(366 - dx, 384 - dy);
                EXPECT_TRUE(near(at(366 + 150, 384 + 150), kClearRgb)) << "nothing beside it";
            }
        }
    }
}

TEST_F(SdlWindowTest, MouseLeftButtonIsPointerZero) {
    using Kind = InputEvent::Kind;
    auto window = open();
    const Uint32 id = SDL_GetWindowID(onlyWindow());
    drain(*window);
    push(mouseMotion(0, 50, 50, id));  // hovering is not a touch
    push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 60, 60, id));
    push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200, id));
    push(mouseMotion(SDL_BUTTON_LMASK, 110, 210, id));
    push(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 220, id));
    SDL_Event fromTouch = mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, id);
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    push(fromTouch);
    const auto events = drain(*window);
    ASSERT_EQ(events.size(), 3u);
    const Kind kinds[] = {Kind::PointerDown, Kind::PointerMove, Kind::PointerUp};
    const Vec2 positions[] = {{100, 200}, {110, 210}, {120, 220}};
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, kinds[i]) << i;
        EXPECT_EQ(events[i].finger, 0) << i;
        EXPECT_EQ(events[i].position, positions[i]) << i;
    }
}

TEST_F(SdlWindowTest, FingersAreNumberedByArrivalReusingTheLowestFree) {
    using Kind = InputEvent::Kind;
    auto window = open();
    const Uint32 id = SDL_GetWindowID(onlyWindow());
    drain(*window);
    push(finger(SDL_FINGERDOWN, 1001, 0.5f, 0.25f, id));
    push(finger(SDL_FINGERDOWN, 2002, 0.1f, 0.9f, id));
    push(finger(SDL_FINGERMOTION, 9999, 0.3f, 0.3f, id));  // never went down: dropped
    push(finger(SDL_FINGERUP, 1001, 0.5f, 0.25f, id));
    push(finger(SDL_FINGERDOWN, 3003, 0.2f, 0.2f, id));
    push(finger(SDL_FINGERMOTION, 2002, 0.15f, 0.85f, id));
    push(finger(SDL_FINGERUP, 2002, 0.15f, 0.85f, id));
    push(finger(SDL_FINGERUP, 3003, 0.2f, 0.2f, id));
    const auto events = drain(*window);
    struct Expected {
        Kind kind;
        int finger;
        Vec2 position;
    };
    const Expected expected[] = {
        {Kind::PointerDown, 0, {270, 240}}, {Kind::PointerDown, 1, {54, 864}},
        {Kind::PointerUp, 0, {270, 240}},   {Kind::PointerDown, 0, {108, 192}},
        {Kind::PointerMove, 1, {81, 816}},  {Kind::PointerUp, 1, {81, 816}},
        {Kind::PointerUp, 0, {108, 192}},
    };
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, expected[i].kind) << i;
        EXPECT_EQ(events[i].finger, expected[i].finger) << i;
        EXPECT_NEAR(events[i].position.x, expected[i].position.x, 0.5f) << i;
        EXPECT_NEAR(events[i].position.y, expected[i].position.y, 0.5f) << i;
    }
}

TEST_F(SdlWindowTest, KeysMapToGameKeysByNameAndRepeatsAreIgnored) {
    using Key = InputEvent::Key;
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        Key key;
        const char* name;  // as traced when it goes down; empty: not traced
    };
    const Case cases[] = {
        {SDLK_LEFT, 0, Key::Left, "Left"},
        {SDLK_a, 0, Key::Left, "A"},
        {SDLK_RIGHT, 0, Key::Right, "Right"},
        {SDLK_d, 0, Key::Right, "D"},
        {SDLK_UP, 0, Key::Up, "Up"},
        {SDLK_DOWN, 0, Key::Down, "Down"},
        {SDLK_TAB, 0, Key::Next, "Tab"},
        {SDLK_TAB, KMOD_LSHIFT, Key::Previous, "Shift+Tab"},
        {SDLK_ESCAPE, 0, Key::Back, "Escape"},
        {SDLK_AC_BACK, 0, Key::Back, "Escape"},
        {SDLK_SPACE, 0, Key::Confirm, "Space"},
        {SDLK_RETURN, 0, Key::Confirm, "Return"},
        {SDLK_KP_ENTER, 0, Key::Confirm, "Return"},
        // F11 and Alt+Enter never reach the game: the window takes them for full screen
        // (tested with the window's placement).
        {SDLK_x, 0, Key::Other, ""},
    };
    auto window = open();
    drain(*window);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SDL_GetKeyName(c.sym)) + " mod " + std::to_string(c.mod));
        SDL_Event down = key(SDL_KEYDOWN, c.sym);
        down.key.keysym.mod = c.mod;
        push(down);
        push(key(SDL_KEYDOWN, c.sym, 1));
        push(key(SDL_KEYUP, c.sym));
        const auto events = drain(*window);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].kind, InputEvent::Kind::KeyDown);
        EXPECT_EQ(events[1].kind, InputEvent::Kind::KeyUp);
        EXPECT_EQ(events[0].key, c.key);
        EXPECT_EQ(events[0].name, c.name);
        EXPECT_EQ(events[1].name, "") << "only the press is traced";
    }
}

TEST_F(SdlWindowTest, ClosingTheWindowQuitsOnce) {
    auto window = open();
    const Uint32 id = SDL_GetWindowID(onlyWindow());
    drain(*window);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = id;
    push(close);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);  // SDL follows the last window's close with this
    const auto events = drain(*window);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::Quit);

    push(quit);
    const auto again = drain(*window);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].kind, InputEvent::Kind::Quit);
}

TEST_F(SdlWindowTest, AWindowPutAwayOrBroughtBackTellsTheGame) {
    auto window = open();
    const Uint32 id = SDL_GetWindowID(onlyWindow());
    drain(*window);
    using Kind = InputEvent::Kind;
    const std::pair<Uint8, Kind> cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, Kind::FocusLost},
        {SDL_WINDOWEVENT_MINIMIZED, Kind::FocusLost},
        {SDL_WINDOWEVENT_HIDDEN, Kind::FocusLost},
        {SDL_WINDOWEVENT_FOCUS_GAINED, Kind::FocusGained},
        {SDL_WINDOWEVENT_RESTORED, Kind::FocusGained},
        {SDL_WINDOWEVENT_SHOWN, Kind::FocusGained},
    };
    for (const auto& [event, kind] : cases) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = id;
        push(e);
        const auto events = drain(*window);
        ASSERT_EQ(events.size(), 1u) << int(event);
        EXPECT_EQ(events[0].kind, kind) << int(event);
    }
}

TEST_F(SdlWindowTest, WithoutAVideoDriverEveryCallIsHarmless) {
    setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);
    writeSprite("square", kRedSquare);
    SdlWindow window("test", kW, kH, dir_ / "assets", diag_);
    EXPECT_FALSE(window.ok());
    EXPECT_NE(diag_.str(), "") << "failure must be explained";
    std::vector<InputEvent> events(1);
    window.pollEvents(events);
    EXPECT_EQ(events.size(), 1u);
    window.beginFrame(kClear);
    window.drawSprite(Camera2D{}, sprite("square"));
    window.drawText(label("hello", TextAlign::Center, Color{0, 0, 0, 0}));
    window.drawRect({0, 0}, {10, 10}, Color{});
    window.endFrame();
    EXPECT_FALSE(window.saveScreenshot(dir_ / "shot.png"));
    EXPECT_FALSE(fs::exists(dir_ / "shot.png"));
}

// Sets (or, given nullptr, unsets) an environment variable for one scope.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvOverride() {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

bool drawsInvisibly(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

struct DriverCase {
    const char* videoDriver;  // SDL_VIDEODRIVER, nullptr for unset
    bool opens;
};

class SdlWindowDisplay : public SdlWindowTest, public ::testing::WithParamInterface<DriverCase> {};

// With no display SDL would fall back to a driver that draws into memory: a game nobody sees.
// Only a driver asked for by name may be one of those.
TEST_P(SdlWindowDisplay, AnInvisibleDriverIsUsedOnlyWhenAskedFor) {
    const EnvOverride noX("DISPLAY", nullptr);
    const EnvOverride noWayland("WAYLAND_DISPLAY", nullptr);
    const EnvOverride driver("SDL_VIDEODRIVER", GetParam().videoDriver);
    SdlWindow window("test", kW, kH, dir_ / "assets", diag_);
    if (GetParam().opens) {
        EXPECT_EQ(window.status(), SdlWindow::Status::Open) << diag_.str();
        return;
    }
    if (window.ok()) {
        // A machine with a real display without X or Wayland (a console): that is fine.
        EXPECT_FALSE(drawsInvisibly(SDL_GetCurrentVideoDriver())) << SDL_GetCurrentVideoDriver();
        return;
    }
    EXPECT_EQ(window.status(), SdlWindow::Status::NoDisplay) << diag_.str();
    EXPECT_NE(diag_.str(), "") << "failure must be explained";
}

INSTANTIATE_TEST_SUITE_P(Drivers, SdlWindowDisplay,
                         ::testing::Values(DriverCase{nullptr, false}, DriverCase{"", false},
                                           DriverCase{"dummy", true}, DriverCase{"offscreen", true},
                                           DriverCase{"OFFSCREEN", true},
                                           DriverCase{"x11,offscreen", true}));

struct AssetsCase {
    std::vector<std::string> files;  // under the assets folder
    std::string missing;             // what the report names; empty when nothing is missing
};

class SdlWindowAssets : public SdlWindowTest, public ::testing::WithParamInterface<AssetsCase> {};

TEST_P(SdlWindowAssets, MissingArtIsNamedWithTheFolderSearched) {
    const fs::path assets = dir_ / "checked";
    fs::create_directories(assets);
    for (const std::string& file : GetParam().files) {
        fs::create_directories((assets / file).parent_path());
        std::ofstream(assets / file) << kRedSquare;
    }
    const std::string report = SdlWindow::missingAssets(assets);
    if (GetParam().missing.empty()) {
        EXPECT_EQ(report, "");
        return;
    }
    EXPECT_NE(report.find(GetParam().missing), std::string::npos) << report;
    EXPECT_NE(report.find((assets / "sprites").string()), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Folders, SdlWindowAssets,
                         ::testing::Values(AssetsCase{{}, "no sprites"},
                                           AssetsCase{{"sprites/readme.txt"}, "no sprites"},
                                           AssetsCase{{"art/berry.svg"}, "no sprites"},
                                           AssetsCase{{"sprites/berry.svg"}, ""}));

}  // namespace
}  // namespace tw
