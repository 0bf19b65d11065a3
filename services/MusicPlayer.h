#pragma once

#include <optional>

#include "platform/Component.h"
#include "platform/SoundBank.h"
#include "platform/SoundSource.h"

namespace tw {

class GameObject;

// A light music loop under the menu and play, on a source of its own: made of notes at its
// first play, quieter than the effects, muted with them by the sound switch (the mixer's
// master volume), and held while the game is paused (it starts again from the top).
class MusicPlayer final : public Component {
public:
    static constexpr int kSource = 3;
    static constexpr float kStartDelaySeconds = 0.5f;

    void onStart() override;
    void onFrameTick(float dt) override;

private:
    std::optional<SoundSource> source_;
    const GameObject* pausePanel_ = nullptr;
    float waited_ = 0.0f;
    SoundCue music_{"music", synth::music};
};

}  // namespace tw
