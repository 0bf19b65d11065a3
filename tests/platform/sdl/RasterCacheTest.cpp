// Sprite rasters kept on disk between launches: what is stored reads back to the pixel, and
// a file that does not read back whole is never trusted.
#include "platform/sdl/RasterCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace tw {
namespace {

namespace fs = std::filesystem;

constexpr const char* kArt = "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>";
constexpr const char* kOtherArt = "<svg xmlns='http://www.w3.org/2000/svg' width='9' height='9'/>";

// A raster with a different value in every pixel, alpha included, in the loader's own
// byte order (not the cache's), so a conversion or an off-by-one shows.
SurfacePtr pattern(int w, int h) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            row[x] = SDL_MapRGBA(s->format, std::uint8_t(x * 7), std::uint8_t(y * 5),
                                 std::uint8_t(x + y), std::uint8_t(255 - x));
        }
    }
    return s;
}

std::vector<std::uint32_t> rgbaOf(SDL_Surface& s) {
    SurfacePtr same(SDL_ConvertSurfaceFormat(&s, SDL_PIXELFORMAT_RGBA32, 0));
    std::vector<std::uint32_t> out;
    for (int y = 0; y < same->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<char*>(same->pixels) +
                                                                 y * same->pitch);
        out.insert(out.end(), row, row + same->w);
    }
    return out;
}

class RasterCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tw_rastercache_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(RasterCacheTest, AStoredRasterReadsBackToThePixelForItsArtAndSizeOnly) {
    RasterCache cache(dir_);
    const SurfacePtr raster = pattern(37, 21);  // an odd width: rows are not whole words
    EXPECT_EQ(cache.load(kArt, 40, 24), nullptr) << "nothing stored yet";
    cache.store(kArt, 40, 24, *raster);

    const SurfacePtr back = cache.load(kArt, 40, 24);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 37);
    EXPECT_EQ(back->h, 21);
    EXPECT_EQ(rgbaOf(*back), rgbaOf(*raster));
    EXPECT_EQ(cache.load(kOtherArt, 40, 24), nullptr) << "other art";
    EXPECT_EQ(cache.load(kArt, 48, 24), nullptr) << "another width";
    EXPECT_EQ(cache.load(kArt, 40, 32), nullptr) << "another height";
}

// Read ahead on a thread, the folder gives the same rasters, each once, and skips a damaged
// file as a plain read does.
TEST_F(RasterCacheTest, ReadingAheadGivesWhatAPlainReadGivesAndSkipsADamagedFile) {
    const SurfacePtr a = pattern(30, 20);
    const SurfacePtr b = pattern(12, 44);
    {
        const RasterCache writer(dir_);
        writer.store(kArt, 32, 24, *a);
        writer.store(kOtherArt, 16, 48, *b);
        writer.store(kArt, 64, 64, *b);
        fs::resize_file(writer.fileFor(kArt, 64, 64),
                        fs::file_size(writer.fileFor(kArt, 64, 64)) - 1);
    }
    RasterCache ahead = RasterCache::readingAhead(dir_);
    const SurfacePtr gotA = ahead.load(kArt, 32, 24);
    const SurfacePtr gotB = ahead.load(kOtherArt, 16, 48);
    ASSERT_NE(gotA, nullptr);
    ASSERT_NE(gotB, nullptr);
    EXPECT_EQ(rgbaOf(*gotA), rgbaOf(*a));
    EXPECT_EQ(rgbaOf(*gotB), rgbaOf(*b));
    EXPECT_EQ(ahead.load(kArt, 64, 64), nullptr) << "damaged";
    EXPECT_NE(ahead.load(kArt, 32, 24), nullptr) << "a second ask reads the file again";
    EXPECT_EQ(RasterCache::readingAhead(dir_ / "none").load(kArt, 32, 24), nullptr);
}

TEST_F(RasterCacheTest, WithoutAFolderNothingIsKept) {
    RasterCache cache{fs::path()};
    cache.store(kArt, 8, 8, *pattern(8, 8));
    EXPECT_EQ(cache.load(kArt, 8, 8), nullptr);
    EXPECT_TRUE(cache.fileFor(kArt, 8, 8).empty());
}

struct Damage {
    const char* what;
    std::function<void(const fs::path&)> apply;
};

void flipByte(const fs::path& file, std::streamoff from_end) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(-from_end, std::ios::end);
    const char c = static_cast<char>(f.get() ^ 0x01);
    f.seekp(-from_end, std::ios::end);
    f.put(c);
}

class DamagedRaster : public RasterCacheTest, public ::testing::WithParamInterface<Damage> {};

// The damaged file is ignored, and once the raster is stored again it reads back right.
TEST_P(DamagedRaster, IsIgnoredAndReplaced) {
    RasterCache cache(dir_);
    const SurfacePtr raster = pattern(16, 16);
    cache.store(kArt, 16, 16, *raster);
    const fs::path file = cache.fileFor(kArt, 16, 16);
    ASSERT_TRUE(fs::exists(file));
    GetParam().apply(file);

    EXPECT_EQ(cache.load(kArt, 16, 16), nullptr);
    cache.store(kArt, 16, 16, *raster);
    const SurfacePtr back = cache.load(kArt, 16, 16);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(rgbaOf(*back), rgbaOf(*raster));
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedRaster,
    ::testing::Values(
        Damage{"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 5); }},
        Damage{"only half a header", [](const fs::path& f) { fs::resize_file(f, 12); }},
        Damage{"empty", [](const fs::path& f) { fs::resize_file(f, 0); }},
        Damage{"one pixel changed", [](const fs::path& f) { flipByte(f, 3); }},
        Damage{"the size changed", [](const fs::path& f) { flipByte(f, fs::file_size(f) - 17); }},
        Damage{"bytes added", [](const fs::path& f) { std::ofstream(f, std::ios::app) << "x"; }},
        Damage{"another file's contents",
               [](const fs::path& f) {
                   const RasterCache other(f.parent_path());
                   other.store(kOtherArt, 16, 16, *pattern(16, 16));
                   fs::copy_file(other.fileFor(kOtherArt, 16, 16), f,
                                 fs::copy_options::overwrite_existing);
               }},
        Damage{"not a raster", [](const fs::path& f) { std::ofstream(f) << kArt; }}),
    [](const auto& param) {
        std::string name = param.param.what;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST_F(RasterCacheTest, AFullFolderIsEmptiedBeforeTheNextRasterIsKept) {
    RasterCache cache(dir_);
    const SurfacePtr raster = pattern(4, 4);
    for (int size = 1; size <= RasterCache::kMaxFiles; ++size) {
        cache.store(kArt, size, 4, *raster);
    }
    const auto count = [&] {
        return std::distance(fs::directory_iterator(dir_), fs::directory_iterator());
    };
    EXPECT_EQ(count(), RasterCache::kMaxFiles);
    cache.store(kArt, 999, 4, *raster);
    EXPECT_EQ(count(), 1);
    EXPECT_NE(cache.load(kArt, 999, 4), nullptr);
    EXPECT_EQ(cache.load(kArt, 1, 4), nullptr);
}

// The largest block SDL is asked for while it is watched: the pixels of a surface come from
// SDL_malloc, so a refusal that comes too late shows here as a gigabyte asked for.
class SdlAllocations {
public:
    SdlAllocations() {
        SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
        largest_ = 0;
        SDL_SetMemoryFunctions(
            [](size_t n) { return note(n), malloc_(n); },
            [](size_t n, size_t size) { return note(n * size), calloc_(n, size); },
            [](void* p, size_t n) { return note(n), realloc_(p, n); }, free_);
    }
    ~SdlAllocations() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
    SdlAllocations(const SdlAllocations&) = delete;
    SdlAllocations& operator=(const SdlAllocations&) = delete;
    static std::size_t largest() { return largest_; }

private:
    static void note(std::size_t n) {
        std::size_t seen = largest_;
        while (n > seen && !largest_.compare_exchange_weak(seen, n)) {
        }
    }
    static inline SDL_malloc_func malloc_ = nullptr;
    static inline SDL_calloc_func calloc_ = nullptr;
    static inline SDL_realloc_func realloc_ = nullptr;
    static inline SDL_free_func free_ = nullptr;
    static inline std::atomic<std::size_t> largest_{0};
};

// A header whose size was damaged to 16384 x 16384 (a gigabyte of pixels) in a file of a few
// bytes, and a whole raster far larger than the box it is asked for: both are refused from
// the header and the file's length, by a plain read and by the reading ahead.
TEST_F(RasterCacheTest, ASizeThatCannotBeTheBoxsIsRefusedBeforeThePixelsAreAllocated) {
    {
        const RasterCache writer(dir_);
        writer.store(kArt, 64, 64, *pattern(64, 64));
        writer.store(kOtherArt, 8, 8, *pattern(256, 256));
        std::fstream f(writer.fileFor(kArt, 64, 64),
                       std::ios::in | std::ios::out | std::ios::binary);
        const std::uint32_t side = 16384;
        f.seekp(16);  // after the magic and the key: the width, then the height
        f.write(reinterpret_cast<const char*>(&side), sizeof side);
        f.write(reinterpret_cast<const char*>(&side), sizeof side);
    }
    const SdlAllocations watch;
    RasterCache cache(dir_);
    EXPECT_EQ(cache.load(kArt, 64, 64), nullptr);
    EXPECT_EQ(cache.load(kOtherArt, 8, 8), nullptr);
    EXPECT_LT(SdlAllocations::largest(), std::size_t{64 * 64 * 4})
        << "a size was allocated before it was refused";
    // Reading ahead, no box is known yet: the whole 256 x 256 raster is read, the gigabyte
    // is not; the raster is then refused for its box.
    RasterCache ahead = RasterCache::readingAhead(dir_);
    EXPECT_EQ(ahead.load(kArt, 64, 64), nullptr);
    EXPECT_EQ(ahead.load(kOtherArt, 8, 8), nullptr);
    EXPECT_LT(SdlAllocations::largest(), std::size_t{1} << 20)
        << "the damaged size was allocated before it was refused";
}

// The raster the loader drew, stored and read back, is the same surface: the same pixel
// format and bytes, so it draws the same picture (the software renderer blends each 32-bit
// format through code of its own).
TEST_F(RasterCacheTest, ACachedRasterIsTheFreshOneByteForByteAndDrawsTheSame) {
    std::ifstream in(fs::path(TW_SOURCE_ASSETS_DIR) / "sprites" / "berry.svg", std::ios::binary);
    const std::string svg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const RwPtr rw(SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size())));
    const SurfacePtr fresh(IMG_LoadSizedSVG_RW(rw.get(), 61, 61));
    ASSERT_NE(fresh, nullptr) << IMG_GetError();
    RasterCache cache(dir_);
    cache.store(svg, 61, 61, *fresh);
    const SurfacePtr kept = cache.load(svg, 61, 61);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(SDL_GetPixelFormatName(kept->format->format),
              std::string(SDL_GetPixelFormatName(fresh->format->format)));
    ASSERT_EQ(kept->w, fresh->w);
    ASSERT_EQ(kept->h, fresh->h);
    for (int y = 0; y < fresh->h; ++y) {
        ASSERT_EQ(std::memcmp(static_cast<const char*>(kept->pixels) + y * kept->pitch,
                              static_cast<const char*>(fresh->pixels) + y * fresh->pitch,
                              static_cast<std::size_t>(fresh->w) * 4),
                  0)
            << "row " << y;
    }
    // Drawn scaled over a sky by the software renderer, as a window without a GPU draws.
    const auto drawn = [](SDL_Surface& raster) {
        const SurfacePtr target(
            SDL_CreateRGBSurfaceWithFormat(0, 96, 96, 32, SDL_PIXELFORMAT_RGB888));
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target.get());
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, &raster);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        SDL_SetRenderDrawColor(renderer, 90, 160, 220, 255);
        SDL_RenderClear(renderer);
        const SDL_Rect box{5, 7, 83, 80};
        SDL_RenderCopy(renderer, texture, nullptr, &box);
        SDL_RenderPresent(renderer);
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        return rgbaOf(*target);
    };
    const auto a = drawn(*fresh);
    const auto b = drawn(*kept);
    ASSERT_EQ(a.size(), b.size());
    int differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        differ += a[i] != b[i] ? 1 : 0;
    }
    EXPECT_EQ(differ, 0) << "of " << a.size() << " pixels";
}

}  // namespace
}  // namespace tw
