#pragma once

#include <string>

#include "platform/Component.h"

namespace tw {

class JsonDataController;
class TextLabel;
struct MissionFields;

// The briefing's goal in the words a player reads: "Collect 5 berries", "Survive 22 seconds",
// "Collect 12 berries in 34 seconds", "Make the word SUN", "Collect 16 berries with the
// magnet".
class BriefingGoal final : public Component {
public:
    void onStart() override;
    static std::string inWords(const MissionFields& mission);

    // Inspector values, wired by the scene builder.
    JsonDataController* mission = nullptr;
    TextLabel* words = nullptr;
};

}  // namespace tw
