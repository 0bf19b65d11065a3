#pragma once

#include "shared/SceneNames.h"
#include <string>
#include <string_view>

namespace tw {

class Scene;

// The address of one of the pages shipped with the game (privacy.html, terms.html) in the
// source tree's docs/.
std::string sourcePageUrl(std::string_view page);

// Where the settings panel's links lead. By default the pages in the source tree (tests, a
// game run from its build tree); the app names the installed copies, or a publisher's pages.
struct MenuSceneOptions {
    std::string privacyPolicy = sourcePageUrl("privacy.html");
    std::string termsOfUse = sourcePageUrl("terms.html");
};

// Builds the menu scene: where the game opens and where home leads.
void buildMenuScene(Scene& scene, const MenuSceneOptions& options = {});

}  // namespace tw
