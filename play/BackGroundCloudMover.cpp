#include "play/BackGroundCloudMover.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"

namespace tw {

void BackGroundCloudMover::onStart() {
    meshRenderer_clouds_front = cloud_front->getComponent<SpriteRenderer>();
    meshRenderer_clouds_back = cloud_back->getComponent<SpriteRenderer>();
}

void BackGroundCloudMover::onFrameTick(float /*dt*/) {
    const double t = scene().time().gameTime();
    // The layers share their material with every object drawn from the same sprite.
    auto offset = [t](float speed) { return float(std::fmod(t * double(speed), 1.0)); };
    const float front = offset(front_scroll_speed);
    const float back = offset(background_scroll_speed);
    if (meshRenderer_clouds_front == nullptr || meshRenderer_clouds_back == nullptr) {
        return;
    }
    scene().setSharedTextureOffset(meshRenderer_clouds_front->sprite, front);
    scene().setSharedTextureOffset(meshRenderer_clouds_back->sprite, back);
}

}  // namespace tw
