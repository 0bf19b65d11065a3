#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"

namespace tw {

// Named animation triggers: firing a trigger runs the animation bound to that name (usually
// tweens on UI elements). A trigger with nothing bound does nothing.
class UiAnimator final : public Component {
public:
    void bind(std::string trigger, std::function<void()> animation);
    void fire(std::string_view trigger);

private:
    std::vector<std::pair<std::string, std::function<void()>>> animations_;
};

}  // namespace tw
