#pragma once

#include "platform/Component.h"

namespace tw {

class GameObject;

// A bubble that pops when the player touches it: a collect effect is copied in its place and
// the bubble object is removed from the scene.
class GuardBubble final : public Component {
public:
    void onStart() override;
    void onContactEnter(Body2D& other) override;
    void guardbubble();

    GameObject* collectEffect = nullptr;  // effect template
    GameObject* guardBubble = nullptr;
};

}  // namespace tw
