#pragma once

#include <optional>

#include "platform/Component.h"
#include "platform/SoundSource.h"

namespace tw {

// Plays every sound effect of play: fire-and-forget one-shots on one shared source, and the
// owl's arrival sound on a source of its own so that it can be stopped.
class Sound_Manager final : public Component {
public:
    static constexpr float kOwlAttackVolume = 1.5f;

    void onLoad() override;

    std::optional<SoundSource> audiosource;
    std::optional<SoundSource> owl_spawn_audio_source;
    SoundClip jump_audio;
    SoundClip death_audio;
    SoundClip UI_audio;
    SoundClip powerup_audio;
    SoundClip level_complete_audio;
    SoundClip owl_attack_audio;
    SoundClip coin_collect_audio;

    void Play_jump_audio();
    void Play_coincollect_audio();
    void Play_death_audio();
    void Play_powerup_audio();
    void Play_levelup_audio();
    void Play_UI_audio();
    void Play_owlattack_audio();
    void Play_OwlSpawn_audio();
    void Stop_OwlSpawn_audio();
};

}  // namespace tw
