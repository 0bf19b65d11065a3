#include "screens/Settings_Pannel_script.h"

#include "missions/StoredKeys.h"
#include "platform/Audio.h"
#include "platform/Browser.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/SoundBank.h"
#include "platform/UiImage.h"

namespace tw {

namespace {
constexpr std::int32_t kSoundOn = 0;
constexpr std::int32_t kSoundMuted = 1;
}  // namespace

void Settings_Pannel_script::showSound(bool muted) {
    if (sound_button != nullptr) {
        sound_button->sprite = sound_images[muted ? 0 : 1];
    }
    scene().audio().setParameter(AudioOut::kGameVolume, muted ? kMutedDb : kFullDb);
}

void Settings_Pannel_script::onStart() {
    const std::int32_t volume = scene().store().read(keys::kVolume);
    if (volume == kSoundMuted || volume == kSoundOn) {
        showSound(volume == kSoundMuted);
    }
}

void Settings_Pannel_script::Toogle_Sound() {
    SettingsStore& store = scene().store();
    const std::int32_t volume = store.read(keys::kVolume);
    if (volume != kSoundOn && volume != kSoundMuted) {
        return;
    }
    const bool mute = volume == kSoundOn;
    store.write(keys::kVolume, mute ? kSoundMuted : kSoundOn);
    showSound(mute);
}

void Settings_Pannel_script::openLink(const std::string& url) {
    scene().audio().playOneShot(scene().sounds().get("ui", synth::ui, scene().audio()), 1.0f);
    const bool opened = scene().browser().open(url);
    if (link_failed_text != nullptr) {
        link_failed_text->setActive(!opened);
    }
}

void Settings_Pannel_script::Open_Privacy_Policy() {
    openLink(privacy_policy_url);
}

void Settings_Pannel_script::Open_Terms_Of_Use() {
    openLink(terms_of_use_url);
}

}  // namespace tw
