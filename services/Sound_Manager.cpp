#include "services/Sound_Manager.h"

#include "platform/Scene.h"
#include "platform/SoundBank.h"

namespace tw {

void Sound_Manager::onLoad() {
    // The clips are the scene's assets: synthesised once and kept by the engine.
    SoundBank& bank = scene().sounds();
    audiosource.emplace(scene().audio(), -1);
    owl_spawn_audio_source.emplace(scene().audio(), 0);
    owl_spawn_audio_source->clip = bank.get("owlArrival", synth::owlArrival);
    owl_spawn_audio_source->loop = false;
    jump_audio = bank.get("jump", synth::jump);
    death_audio = bank.get("death", synth::death);
    UI_audio = bank.get("ui", synth::ui);
    powerup_audio = bank.get("powerUp", synth::powerUp);
    level_complete_audio = bank.get("levelComplete", synth::levelComplete);
    owl_attack_audio = bank.get("owlAttack", synth::owlAttack);
    coin_collect_audio = bank.get("berry", synth::berry);
}

void Sound_Manager::Play_jump_audio() {
    audiosource->playOneShot(jump_audio);
}
void Sound_Manager::Play_coincollect_audio() {
    audiosource->playOneShot(coin_collect_audio);
}
void Sound_Manager::Play_death_audio() {
    audiosource->playOneShot(death_audio);
}
void Sound_Manager::Play_powerup_audio() {
    audiosource->playOneShot(powerup_audio);
}
void Sound_Manager::Play_levelup_audio() {
    audiosource->playOneShot(level_complete_audio);
}
void Sound_Manager::Play_UI_audio() {
    audiosource->playOneShot(UI_audio);
}
void Sound_Manager::Play_owlattack_audio() {
    audiosource->playOneShot(owl_attack_audio, kOwlAttackVolume);
}
void Sound_Manager::Play_OwlSpawn_audio() {
    owl_spawn_audio_source->play();
}
void Sound_Manager::Stop_OwlSpawn_audio() {
    owl_spawn_audio_source->stop();
}

}  // namespace tw
