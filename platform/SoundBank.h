#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/Audio.h"

namespace tw {

// Clips made once per run of the program and shared by every scene that asks for them by
// name (synthesising them again at every scene load would stall the reload).
class SoundBank {
public:
    using Maker = SoundClip (*)();
    const SoundClip& get(const std::string& name, Maker make) {
        auto it = clips_.find(name);
        if (it == clips_.end()) {
            it = clips_.emplace(name, make()).first;
        }
        return it->second;
    }

private:
    std::map<std::string, SoundClip, std::less<>> clips_;
};

}  // namespace tw
