#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <string_view>
#include <unordered_map>

#include "platform/sdl/SdlHandles.h"

namespace tw {

// Sprite rasters kept on disk between launches, so a start does not rasterise again the art
// it drew last time. A file is named by a hash of the art's bytes, the pixel size asked for
// and the rasteriser's version, and holds that key again with a checksum of its pixels: a
// file that does not read back whole (cut short, another size, a pixel changed) is ignored,
// and the raster made again replaces it. The folder is emptied when it holds more files than
// a few window sizes' worth of art.
class RasterCache {
public:
    // `dir` is made when the first raster is stored; empty keeps nothing.
    explicit RasterCache(std::filesystem::path dir);
    // The same, with every file of the folder read on a thread of its own from now on: the
    // window starts it before SDL sets up, so the rasters are in memory by the first frame.
    static RasterCache readingAhead(std::filesystem::path dir);

    // The raster stored for this art at this size, in the pixel format it was stored in (one
    // of four bytes a pixel; others are kept as ARGB8888); null when none reads back. A file
    // whose size could not be a raster for this box is refused before anything is allocated.
    // Waits for the reading ahead, if any, and hands out each raster read ahead once.
    SurfacePtr load(std::string_view svg, int width, int height);
    // Keeps `raster` for the next launch. Failing to write only costs that launch's time.
    void store(std::string_view svg, int width, int height, SDL_Surface& raster) const;

    // The file a raster of this art and size is kept in; empty when nothing is kept.
    std::filesystem::path fileFor(std::string_view svg, int width, int height) const;
    static constexpr int kMaxFiles = 256;

private:
    using ReadAhead = std::unordered_map<std::uint64_t, SurfacePtr>;
    std::uint64_t key(std::string_view svg, int width, int height) const;

    std::filesystem::path dir_;
    std::future<ReadAhead> reading_;
    ReadAhead readAhead_;
};

}  // namespace tw
