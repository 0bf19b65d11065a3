#pragma once

#include <optional>

#include "platform/Component.h"
#include "platform/SoundBank.h"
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
    // Synthesised on their first play (never in a headless run).
    SoundCue owl_spawn_audio{"owlArrival", synth::owlArrival};
    SoundCue jump_audio{"jump", synth::jump};
    SoundCue death_audio{"death", synth::death};
    SoundCue UI_audio{"ui", synth::ui};
    SoundCue powerup_audio{"powerUp", synth::powerUp};
    SoundCue level_complete_audio{"levelComplete", synth::levelComplete};
    SoundCue owl_attack_audio{"owlAttack", synth::owlAttack};
    SoundCue coin_collect_audio{"berry", synth::berry};

    void Play_jump_audio();
    void Play_coincollect_audio();
    void Play_death_audio();
    void Play_powerup_audio();
    void Play_levelup_audio();
    void Play_UI_audio();
    void Play_owlattack_audio();
    void Play_OwlSpawn_audio();
    void Stop_OwlSpawn_audio();

private:
    const SoundClip& clip(const SoundCue& cue);
};

}  // namespace tw
