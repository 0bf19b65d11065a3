#include "play/Brick_Checker.h"

#include "missions/JsonDataController.h"
#include "pickups/CoinHandler.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"

namespace tw {

namespace {
constexpr const char* kSolidSprite = "SKY_BASE";
constexpr const char* kWaterSprite = "SKY_BASE2";

bool faceShows(const GameObject* face, const char* sprite) {
    const auto* renderer = face->getComponent<SpriteRenderer>();
    return renderer != nullptr && renderer->sprite == sprite;
}
}  // namespace

void Brick_Checker::onStart() {
    coin_probability_array = jsondatacontroller->mission_berries_spawn_probability;
}

void Brick_Checker::onFrameTick(float /*dt*/) {
    active_bricks_in_game = countShown(bricks_in_game);
}

void Brick_Checker::check_brick_for_solid(Vec3 L, GameObject* b) {
    // Room for every face, plus the brick itself: a brick that joined the row in this step
    // is not yet in the last frame's count.
    const std::size_t room = bricks_in_game.size() + 1;
    solid_bricks.clear();
    solid_bricks_positions.clear();
    water_bricks.clear();
    water_bricks_positions.clear();
    solid_bricks.reserve(room);
    solid_bricks_positions.reserve(room);
    water_bricks.reserve(room);
    water_bricks_positions.reserve(room);

    solid_bricks.push_back(b);
    solid_bricks_positions.push_back(L);

    if (auto index = scene().random().weighted(coin_probability_array);
        index && *index < coin_probability_brick_cloud.size()) {
        selected_platform = coin_probability_brick_cloud[*index];
    }

    const GameObject* ownSolidFace = b->child(0);
    for (GameObject* face : bricks_in_game) {
        if (!face->activeInHierarchy()) {
            continue;
        }
        if (faceShows(face, kWaterSprite)) {
            water_bricks.push_back(face);
            water_bricks_positions.push_back(face->position());
        } else if (faceShows(face, kSolidSprite) &&
                   (ownSolidFace == nullptr || face->name() != ownSolidFace->name())) {
            solid_bricks.push_back(face);
            solid_bricks_positions.push_back(face->position());
        }
    }
    solid_brick_index = std::int32_t(solid_bricks.size());
    water_brick_index = std::int32_t(water_bricks.size());

    Random& random = scene().random();
    const std::int32_t s = random.range(1, solid_brick_index);
    const std::int32_t w = random.range(0, water_brick_index);
    const bool otherSolid = solid_brick_index > 1;
    const bool anyWater = water_brick_index > 0;

    // When the drawn kind has no brick, the berries go above the other kind, and with
    // neither above the brick the player left, where it lands: never over nothing.
    Vec3 target = L;
    if (selected_platform == 1) {
        if (otherSolid) {
            target = solid_bricks_positions[std::size_t(s)];
        } else if (anyWater) {
            target = water_bricks_positions[std::size_t(w)];
        }
    } else if (anyWater) {
        target = water_bricks_positions[std::size_t(w)];
    } else if (otherSolid) {
        target = solid_bricks_positions[std::size_t(s)];
    }
    coinhandler->GenerateCoins_Mission(target);
}

}  // namespace tw
