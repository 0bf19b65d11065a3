#pragma once

#include <filesystem>
#include <optional>

#include "missions/MissionFields.h"
#include "platform/Component.h"

namespace tw {

// The mission configuration of the game scene: the catalogue's record for the stored level,
// read afresh at every load of the scene. Its load hook runs before every other one, because
// the run controller and the player copy its fields in theirs.
class JsonDataController final : public Component, public MissionFields {
public:
    // `fixed`, when given, is played in place of the catalogue's record (tests that need one
    // particular mission whatever the stored level).
    explicit JsonDataController(std::filesystem::path catalogue,
                                std::optional<MissionFields> fixed = std::nullopt)
        : catalogue_(std::move(catalogue)), fixed_(std::move(fixed)) {}

    bool loadsFirst() const override { return true; }
    void onLoad() override;

private:
    std::filesystem::path catalogue_;
    std::optional<MissionFields> fixed_;
};

}  // namespace tw
