#include "platform/sdl/RasterCache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Fnv1a.h"
#include "platform/MainThread.h"
#include "platform/WholeFile.h"

namespace tw {

namespace {

namespace fs = std::filesystem;

// 02: the raster keeps its own pixel format (01 files, all ARGB8888, are made again).
constexpr std::array<char, 8> kMagic{'T', 'W', 'R', 'A', 'S', 'T', '0', '2'};
constexpr int kMaxSide = 16384;

struct Header {
    std::array<char, 8> magic{};
    std::uint64_t key = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t checksum = 0;  // of the pixels
    std::uint32_t format = 0;    // an SDL pixel format of four bytes a pixel
    std::uint32_t reserved = 0;
};

// The formats a raster is kept in as it is: four bytes a pixel, no palette. A raster must come
// back in the format it was given, not merely with the same colours: SDL's software renderer
// blends an ABGR8888 texture through other code than an ARGB8888 one, and the two pictures
// differ by a few steps per channel at the edges of the art.
bool keptAsItIs(std::uint32_t format) {
    switch (format) {
        case SDL_PIXELFORMAT_ARGB8888:
        case SDL_PIXELFORMAT_ABGR8888:
        case SDL_PIXELFORMAT_RGBA8888:
        case SDL_PIXELFORMAT_BGRA8888:
        case SDL_PIXELFORMAT_RGB888:
        case SDL_PIXELFORMAT_BGR888:
            return true;
        default:
            return false;
    }
}

// The largest raster a box of this size is drawn from: the art fitted inside the box, or
// covering it with at most four times its area (see SpriteCache::rasterise), plus a pixel of
// rounding either way.
bool fitsBox(std::uint64_t width, std::uint64_t height, int boxWidth, int boxHeight) {
    const auto bw = static_cast<std::uint64_t>(std::max(boxWidth, 0)) + 1;
    const auto bh = static_cast<std::uint64_t>(std::max(boxHeight, 0)) + 1;
    return width * height <= 4 * bw * bh;
}

// FNV-1a, 64 bits: enough to tell a damaged file or other art apart, and quick to run over
// a few megabytes at start-up.
constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

std::uint64_t fnv(const void* data, std::size_t size, std::uint64_t hash = kFnvOffset) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * kFnvPrime;
    }
    return hash;
}

// The same mixing eight bytes at a time, for pixels: a few megabytes of them are checked at
// every start, where byte by byte would cost milliseconds.
std::uint64_t pixelSum(const void* data, std::size_t size, std::uint64_t hash) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * kFnvPrime;
    }
    return fnv(bytes + i, size - i, hash);
}

std::uint64_t fnvNumber(std::uint64_t hash, std::int64_t value) {
    return fnv(&value, sizeof value, hash);
}

// Too many files means sizes nobody draws at any more (windows resized over many launches).
void trimIfFull(const fs::path& dir) {
    std::error_code ec;
    int files = 0;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        ++files;
    }
    if (files < RasterCache::kMaxFiles) {
        return;
    }
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

// What a file asks of a read: its header names the key (`expected`, when given, must match),
// a kept format and a size that fits the box asked for (when one is), and the file is exactly
// that header and those pixels long. All of it is checked before a pixel is allocated, so a
// damaged header cannot ask for a gigabyte.
std::optional<Header> readHeader(std::ifstream& in, const fs::path& file,
                                 std::optional<std::uint64_t> expected,
                                 std::optional<std::pair<int, int>> box) {
    Header header;
    if (!in || !in.read(reinterpret_cast<char*>(&header), sizeof header) ||
        header.magic != kMagic || (expected && header.key != *expected) ||
        !keptAsItIs(header.format) || header.width == 0 || header.height == 0 ||
        header.width > kMaxSide || header.height > kMaxSide ||
        (box && !fitsBox(header.width, header.height, box->first, box->second))) {
        return std::nullopt;
    }
    std::error_code ec;
    const std::uint64_t size = fs::file_size(file, ec);
    if (ec || size != sizeof header + std::uint64_t(header.width) * header.height * 4) {
        return std::nullopt;
    }
    return header;
}

// One file read back whole: its header checked as above, its pixels match the checksum, and
// nothing follows them. Null otherwise.
SurfacePtr readRaster(const fs::path& file, std::optional<std::uint64_t> expected,
                      std::optional<std::pair<int, int>> box, std::uint64_t* keyOut = nullptr) {
    std::ifstream in(file, std::ios::binary);
    const std::optional<Header> checked = readHeader(in, file, expected, box);
    if (!checked) {
        return nullptr;
    }
    const Header& header = *checked;
    const int w = static_cast<int>(header.width);
    const int h = static_cast<int>(header.height);
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, header.format));
    if (!surface) {
        return nullptr;
    }
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::uint64_t checksum = kFnvOffset;
    auto* pixels = static_cast<char*>(surface->pixels);
    for (int y = 0; y < h; ++y) {
        char* line = pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        if (!in.read(line, static_cast<std::streamsize>(row))) {
            return nullptr;  // cut short
        }
        checksum = pixelSum(line, row, checksum);
    }
    if (checksum != header.checksum || in.peek() != std::ifstream::traits_type::eof()) {
        return nullptr;
    }
    if (keyOut != nullptr) {
        *keyOut = header.key;
    }
    return surface;
}

}  // namespace

RasterCache::RasterCache(fs::path dir) : dir_(std::move(dir)) {}

std::uint64_t RasterCache::key(std::string_view svg, int width, int height) const {
    // Another SDL_image may rasterise the same art differently.
    const SDL_version* image = IMG_Linked_Version();
    std::uint64_t hash = fnv(svg.data(), svg.size());
    hash = fnvNumber(hash, width);
    hash = fnvNumber(hash, height);
    hash = fnvNumber(hash,
                     image != nullptr ? image->major << 16 | image->minor << 8 | image->patch : 0);
    return hash;
}

fs::path RasterCache::fileFor(std::string_view svg, int width, int height) const {
    if (dir_.empty()) {
        return {};
    }
    return dir_ / (hex16(key(svg, width, height)) + ".raster");
}

SurfacePtr RasterCache::load(std::string_view svg, int width, int height) {
    if (dir_.empty()) {
        return nullptr;
    }
    if (reading_.valid()) {
        readAhead_ = reading_.get();
    }
    const std::uint64_t wanted = key(svg, width, height);
    if (const auto it = readAhead_.find(wanted); it != readAhead_.end()) {
        SurfacePtr ready = std::move(it->second);
        readAhead_.erase(it);
        if (fitsBox(std::uint64_t(ready->w), std::uint64_t(ready->h), width, height)) {
            return ready;
        }
    }
    return readRaster(fileFor(svg, width, height), wanted, std::pair{width, height});
}

RasterCache RasterCache::readingAhead(fs::path dir) {
    if (!kMainThreadMayWait) {
        // No reading thread in a browser, and no rasters in the data folder either: it is
        // copied to the browser's storage after every save, and rasters would swell it.
        return RasterCache(fs::path());
    }
    RasterCache cache(std::move(dir));
    if (!cache.dir_.empty()) {
        cache.reading_ = std::async(std::launch::async, [dir = cache.dir_] {
            ReadAhead read;
            std::error_code ec;
            for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
                if (it->path().extension() != ".raster") {
                    continue;
                }
                std::uint64_t key = 0;
                // No size is asked yet: the file's own length bounds what is allocated.
                if (SurfacePtr raster = readRaster(it->path(), std::nullopt, std::nullopt, &key)) {
                    read.emplace(key, std::move(raster));
                }
            }
            return read;
        });
    }
    return cache;
}

void RasterCache::store(std::string_view svg, int width, int height, SDL_Surface& raster) const {
    if (dir_.empty()) {
        return;
    }
    SurfacePtr converted;
    SDL_Surface* kept = &raster;
    if (raster.format == nullptr || !keptAsItIs(raster.format->format)) {
        converted.reset(SDL_ConvertSurfaceFormat(&raster, SDL_PIXELFORMAT_ARGB8888, 0));
        if (!converted) {
            return;
        }
        kept = converted.get();
    }
    std::error_code ec;
    fs::create_directories(dir_, ec);
    trimIfFull(dir_);
    const fs::path file = fileFor(svg, width, height);
    // Written whole, so no launch ever reads half a file.
    const std::size_t row = static_cast<std::size_t>(kept->w) * 4;
    Header header;
    header.magic = kMagic;
    header.key = key(svg, width, height);
    header.width = static_cast<std::uint32_t>(kept->w);
    header.height = static_cast<std::uint32_t>(kept->h);
    header.format = kept->format->format;
    header.checksum = kFnvOffset;
    const auto* pixels = static_cast<const char*>(kept->pixels);
    for (int y = 0; y < kept->h; ++y) {
        header.checksum =
            pixelSum(pixels + static_cast<std::ptrdiff_t>(y) * kept->pitch, row, header.checksum);
    }
    std::vector<std::string_view> pieces{{reinterpret_cast<const char*>(&header), sizeof header}};
    for (int y = 0; y < kept->h; ++y) {
        pieces.emplace_back(pixels + static_cast<std::ptrdiff_t>(y) * kept->pitch, row);
    }
    std::string why;
    // A cache that cannot be written is only slower, and a file lost to a power cut fails its
    // checksum: it is not worth waiting for the disk at start-up.
    writeWholeFile(file, pieces, why, false);
}

}  // namespace tw
