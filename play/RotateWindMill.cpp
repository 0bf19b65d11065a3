#include "play/RotateWindMill.h"

#include "platform/GameObject.h"

namespace tw {

void RotateWindMill::onFrameTick(float dt) {
    WindMillFan->rotate({0.0f, 0.0f, -kDegreesPerSecond * dt});
}

}  // namespace tw
