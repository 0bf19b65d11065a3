#pragma once

#include "platform/Component.h"

namespace tw {

// Places the letters of word missions. Word missions come with the mission catalogue; until
// then no letter is placed.
class Alphabet_Spawner final : public Component {
public:
    void Spawn_Alphabet() {}
    bool mission_completed = false;  // every letter of the word collected
};

}  // namespace tw
