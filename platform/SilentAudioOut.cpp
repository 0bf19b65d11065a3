/*
 * Records sound requests without playing them: one-shots feed a bounded recent list and running
 * counts, while each source holds just a clip name, and an empty name means idle.
 */
#include <iostream>
#include <string>

#include "platform/Audio.h"

namespace tw {

bool AudioOut::validSource(int source) {
    if (source >= 0 && source < kSourceCount) {
        return true;
    }
    std::cerr << "audio: source " << source << " is out of range (0.." << kSourceCount - 1
              << "), ignored\n";
    return false;
}

void SilentAudioOut::playOneShot(const SoundClip& clip, float volumeScale) {
    // Dropping the oldest entry first keeps the list within kRecentOneShots; the counts below
    // still include dropped shots.
    if (recent_.size() >= kRecentOneShots) {
        recent_.pop_front();
    }
    recent_.push_back({clip.name, volumeScale, masterDb_});
    ++total_;
    if (const auto it = perClip_.find(clip.name); it != perClip_.end()) {
        ++it->second;
    } else {
        perClip_.emplace(clip.name, 1);
    }
}

long long SilentAudioOut::oneShotCount(std::string_view clip) const {
    const auto it = perClip_.find(clip);
    return it == perClip_.end() ? 0 : it->second;
}

// Sources are left alone, so a clip playing on one still counts as playing.
void SilentAudioOut::clearLog() {
    recent_.clear();
    perClip_.clear();
    total_ = 0;
}

void SilentAudioOut::playOnSource(int source, const SoundClip& clip, bool /*loop*/) {
    if (!validSource(source)) {
        return;
    }
    // Grows on demand: source 3 on an empty list makes four entries, with 0 to 2 idle.
    if (sources_.size() <= std::size_t(source)) {
        sources_.resize(std::size_t(source) + 1);
    }
    sources_[std::size_t(source)] = clip.name;
}

void SilentAudioOut::stopSource(int source) {
    if (validSource(source) && std::size_t(source) < sources_.size()) {
        sources_[std::size_t(source)].clear();
    }
}

// Nothing is actually played, so there is no moment when a clip runs out: a source counts as
// playing from playOnSource until stopSource, looping or not.
bool SilentAudioOut::sourcePlaying(int source) const {
    return !sourceClip(source).empty();
}

// Out-of-range queries give the empty name without a message; it is static so the returned
// reference stays valid.
const std::string& SilentAudioOut::sourceClip(int source) const {
    static const std::string kNone;
    if (source < 0 || std::size_t(source) >= sources_.size()) {
        return kNone;
    }
    return sources_[std::size_t(source)];
}

}  // namespace tw
