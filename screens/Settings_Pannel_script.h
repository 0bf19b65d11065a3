#pragma once

#include <array>
#include <string>

#include "platform/Component.h"
#include "services/StoredVolume.h"

namespace tw {

class GameObject;
class UiImage;

// The settings panel's sound switch and its two web links. The switch mutes every sound at
// once through the mixer's volume and shows which way it is set; the stored "Volume" says
// which (0 on, 1 muted; anything else leaves the sound as it is). A link that cannot be
// opened says so on the panel.
class Settings_Pannel_script final : public Component {
public:
    static constexpr float kMutedDb = StoredVolume::kMutedDb;
    static constexpr float kFullDb = StoredVolume::kFullDb;

    void onStart() override;
    void Toogle_Sound();
    void Open_Privacy_Policy();
    void Open_Terms_Of_Use();

    // Inspector values, wired by the scene builder.
    std::array<std::string, 2> sound_images{"ui_icon_sound_off", "ui_icon_sound_on"};  // muted, on
    UiImage* sound_button = nullptr;         // the switch's icon
    GameObject* link_failed_text = nullptr;  // shown when a link could not be opened
    // Where the links lead: the pages shipped with the game, or a publisher's own.
    std::string privacy_policy_url;
    std::string terms_of_use_url;

private:
    void showSound(bool muted);
    void openLink(const std::string& url);
};

}  // namespace tw
