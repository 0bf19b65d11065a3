#include "screens/ButtonHandler.h"

#include "play/TestBall.h"

namespace tw {

void ButtonHandler::onStart() {
    testball->moveable = true;
}

}  // namespace tw
