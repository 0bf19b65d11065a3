#include "services/Sound_Manager.h"

#include "platform/Scene.h"
#include "platform/SoundBank.h"

namespace tw {

void Sound_Manager::onLoad() {
    audiosource.emplace(scene().audio(), -1);
    owl_spawn_audio_source.emplace(scene().audio(), 0);
    owl_spawn_audio_source->loop = false;
}

// The clips are the scene's assets, kept by the engine once made.
const SoundClip& Sound_Manager::clip(const SoundCue& cue) {
    return scene().sounds().get(cue.name, cue.make, scene().audio());
}

void Sound_Manager::Play_jump_audio() {
    audiosource->playOneShot(clip(jump_audio));
}
void Sound_Manager::Play_coincollect_audio() {
    audiosource->playOneShot(clip(coin_collect_audio));
}
void Sound_Manager::Play_death_audio() {
    audiosource->playOneShot(clip(death_audio));
}
void Sound_Manager::Play_powerup_audio() {
    audiosource->playOneShot(clip(powerup_audio));
}
void Sound_Manager::Play_levelup_audio() {
    audiosource->playOneShot(clip(level_complete_audio));
}
void Sound_Manager::Play_UI_audio() {
    audiosource->playOneShot(clip(UI_audio));
}
void Sound_Manager::Play_owlattack_audio() {
    audiosource->playOneShot(clip(owl_attack_audio), kOwlAttackVolume);
}
void Sound_Manager::Play_OwlSpawn_audio() {
    if (owl_spawn_audio_source->clip.name.empty()) {
        owl_spawn_audio_source->clip = clip(owl_spawn_audio);
    }
    owl_spawn_audio_source->play();
}
void Sound_Manager::Stop_OwlSpawn_audio() {
    owl_spawn_audio_source->stop();
}

}  // namespace tw
