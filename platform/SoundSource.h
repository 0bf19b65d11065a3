#pragma once

#include "platform/Audio.h"

namespace tw {

// A sound source of the scene: one-shots overlap on it; its own clip plays and stops.
// Source number -1 is the shared one-shot source, 0..3 are sources with their own channel.
class SoundSource {
public:
    SoundSource(AudioOut& out, int number) : out_(&out), number_(number) {}

    SoundClip clip;
    bool loop = false;

    void playOneShot(const SoundClip& c, float volumeScale = 1.0f) {
        out_->playOneShot(c, volumeScale);
    }
    void play() {
        if (number_ >= 0) {
            out_->playOnSource(number_, clip, loop);
        }
    }
    void stop() {
        if (number_ >= 0) {
            out_->stopSource(number_);
        }
    }
    bool playing() const { return number_ >= 0 && out_->sourcePlaying(number_); }

private:
    AudioOut* out_;
    int number_;
};

}  // namespace tw
