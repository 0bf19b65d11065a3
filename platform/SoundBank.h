#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/Audio.h"

namespace tw {

// Clips made on their first play and then shared by every scene that asks for them by name
// for the rest of the run (synthesising them at every scene load would stall the reload and
// delay the first frame). For an output that plays nothing, such as the headless one, a clip
// is only its name: nothing is ever synthesised there.
class SoundBank {
public:
    using Maker = SoundClip (*)();
    const SoundClip& get(const std::string& name, Maker make, const AudioOut& out) {
        auto& clips = out.playsSamples() ? clips_ : names_;
        auto it = clips.find(name);
        if (it == clips.end()) {
            it = clips.emplace(name, out.playsSamples() ? make() : SoundClip{name, 0, {}}).first;
        }
        return it->second;
    }
    // How many clips were synthesised so far.
    std::size_t synthesised() const { return clips_.size(); }

private:
    std::map<std::string, SoundClip, std::less<>> clips_;
    std::map<std::string, SoundClip, std::less<>> names_;
};

// A clip as a scene names it: synthesised only when it is first played.
struct SoundCue {
    const char* name = "";
    SoundBank::Maker make = nullptr;
};

}  // namespace tw
