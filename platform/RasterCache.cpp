#include "platform/RasterCache.h"

#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/MainThread.h"

namespace tw {

namespace {

namespace fs = std::filesystem;

constexpr std::array<char, 8> kMagic{'T', 'W', 'R', 'A', 'S', 'T', '0', '1'};
constexpr int kMaxSide = 16384;

struct Header {
    std::array<char, 8> magic{};
    std::uint64_t key = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t checksum = 0;  // of the pixels
};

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

std::string hex(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = kDigits[value & 0xfu];
        value >>= 4;
    }
    return out;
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

// One file read back whole: its header names the key (`expected`, when given, must match)
// and the size, its pixels match the checksum, and nothing follows them. Null otherwise.
SurfacePtr readRaster(const fs::path& file, std::optional<std::uint64_t> expected,
                      std::uint64_t* keyOut = nullptr) {
    std::ifstream in(file, std::ios::binary);
    Header header;
    if (!in || !in.read(reinterpret_cast<char*>(&header), sizeof header) ||
        header.magic != kMagic || (expected && header.key != *expected) || header.width == 0 ||
        header.height == 0 || header.width > kMaxSide || header.height > kMaxSide) {
        return nullptr;
    }
    const int w = static_cast<int>(header.width);
    const int h = static_cast<int>(header.height);
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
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
    return dir_ / (hex(key(svg, width, height)) + ".raster");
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
        return ready;
    }
    return readRaster(fileFor(svg, width, height), wanted);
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
                if (SurfacePtr raster = readRaster(it->path(), std::nullopt, &key)) {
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
    SDL_Surface* argb = &raster;
    if (raster.format == nullptr || raster.format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted.reset(SDL_ConvertSurfaceFormat(&raster, SDL_PIXELFORMAT_ARGB8888, 0));
        if (!converted) {
            return;
        }
        argb = converted.get();
    }
    std::error_code ec;
    fs::create_directories(dir_, ec);
    trimIfFull(dir_);
    const fs::path file = fileFor(svg, width, height);
    // Written aside and renamed into place, so no launch ever reads half a file; the name is
    // the process's own so two games starting at once do not write into one file.
    const fs::path part = file.string() + "." + std::to_string(getpid()) + ".part";
    const std::size_t row = static_cast<std::size_t>(argb->w) * 4;
    Header header;
    header.magic = kMagic;
    header.key = key(svg, width, height);
    header.width = static_cast<std::uint32_t>(argb->w);
    header.height = static_cast<std::uint32_t>(argb->h);
    header.checksum = kFnvOffset;
    const auto* pixels = static_cast<const char*>(argb->pixels);
    for (int y = 0; y < argb->h; ++y) {
        header.checksum =
            pixelSum(pixels + static_cast<std::ptrdiff_t>(y) * argb->pitch, row, header.checksum);
    }
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        for (int y = 0; y < argb->h; ++y) {
            out.write(pixels + static_cast<std::ptrdiff_t>(y) * argb->pitch,
                      static_cast<std::streamsize>(row));
        }
        if (!out.flush()) {
            out.close();
            fs::remove(part, ec);
            return;
        }
    }
    fs::rename(part, file, ec);
    if (ec) {
        fs::remove(part, ec);
    }
}

}  // namespace tw
