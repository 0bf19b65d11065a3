#include "platform/UiAnimator.h"

namespace tw {

void UiAnimator::bind(std::string trigger, std::function<void()> animation) {
    animations_.emplace_back(std::move(trigger), std::move(animation));
}

void UiAnimator::fire(std::string_view trigger) {
    for (const auto& [name, animation] : animations_) {
        if (name == trigger && animation) {
            animation();
        }
    }
}

}  // namespace tw
