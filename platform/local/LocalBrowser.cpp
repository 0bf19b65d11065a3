#include "platform/local/LocalBrowser.h"

#include <SDL.h>

#include <nlohmann/json.hpp>

#include "platform/FileUrl.h"
#include "platform/JsonText.h"
#include "platform/Time.h"
#include "platform/Trace.h"

namespace tw {

bool LocalBrowser::opens(const std::string& url) {
    if (url.starts_with("https://") || url.starts_with("http://")) {
        return true;
    }
    // A local page (the game's own privacy and terms pages), and nothing else on the disk: the
    // desktop would hand any other file to whatever program it has for it.
    const auto file = FileUrl::pathOf(url);
    std::error_code ec;
    return file && (file->extension() == ".html" || file->extension() == ".htm") &&
           std::filesystem::is_regular_file(*file, ec);
}

bool LocalBrowser::open(const std::string& url) {
    const bool opened = allow_ && opens(url) && SDL_OpenURL(url.c_str()) == 0;
    if (trace_.enabled()) {
        trace_.line(jsonText(nlohmann::json{{"event", "browser"},
                                            {"frame", time_.frameCount()},
                                            {"url", url},
                                            {"opened", opened}}));
    }
    return opened;
}

}  // namespace tw
