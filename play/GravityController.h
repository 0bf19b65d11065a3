#pragma once

#include "platform/Component.h"

namespace tw {

// Has no behaviour of its own; scene objects may carry it as a marker.
class GravityController final : public Component {};

}  // namespace tw
