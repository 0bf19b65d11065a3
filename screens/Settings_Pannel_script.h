#pragma once

#include <array>
#include <string>

#include "platform/Component.h"
#include "services/StoredVolume.h"

namespace tw {

class GameObject;
class UiImage;

// Where the settings panel's links lead: pages of our own site.
namespace links {
inline constexpr const char* kPrivacyPolicy = "https://tumblewick.example/privacy";
inline constexpr const char* kTermsOfUse = "https://tumblewick.example/terms";
}  // namespace links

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

private:
    void showSound(bool muted);
    void openLink(const char* url);
};

}  // namespace tw
