#include "platform/LocalBrowser.h"

#include <SDL.h>

#include <nlohmann/json.hpp>

#include "platform/JsonText.h"
#include "platform/Time.h"
#include "platform/Trace.h"

namespace tw {

bool LocalBrowser::open(const std::string& url) {
    // Only web addresses: anything else would hand a file or a program to the desktop.
    const bool web = url.starts_with("https://") || url.starts_with("http://");
    const bool opened = allow_ && web && SDL_OpenURL(url.c_str()) == 0;
    if (trace_.enabled()) {
        trace_.line(jsonText(nlohmann::json{{"event", "browser"},
                                            {"frame", time_.frameCount()},
                                            {"url", url},
                                            {"opened", opened}}));
    }
    return opened;
}

}  // namespace tw
