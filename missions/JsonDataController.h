#pragma once

#include "missions/MissionFields.h"
#include "platform/Component.h"

namespace tw {

// The mission configuration of the game scene. Its load hook runs before every other one,
// because the run controller and the player copy its fields in theirs.
//
// Until the mission catalogue is read here, the configuration is the one handed over by the
// scene builder (empty by default, which the game plays as endless mode).
class JsonDataController final : public Component, public MissionFields {
public:
    explicit JsonDataController(MissionFields preset = {}) : preset_(std::move(preset)) {}

    bool loadsFirst() const override { return true; }
    void onLoad() override { static_cast<MissionFields&>(*this) = preset_; }

private:
    MissionFields preset_;
};

}  // namespace tw
