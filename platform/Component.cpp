#include "platform/Component.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace tw {

Scene& Component::scene() const {
    return object_->scene();
}

void Component::startTask(Task task) {
    scene().tasks().start(object_, std::move(task));
}

}  // namespace tw
