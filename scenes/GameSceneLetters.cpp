#include "missions/Alphabet_Spawner.h"
#include "scenes/GameScene.h"
#include "scenes/SceneKit.h"
#include "scenes/UiKit.h"

namespace tw {

namespace {
constexpr float kTileSize = 0.9f;     // world units
constexpr int kLetterTextLayer = 95;  // over the play field, under the heads-up display
constexpr int kLetterPixels = 40;
}  // namespace

Alphabet_Spawner& buildLetterPickup(Scene& scene) {
    using namespace kit;
    // The letter object: a tile whose trigger meets the player; its first child's first child
    // carries the letter.
    GameObject& letter = object(scene, "Alphabet", "Alphabet", nullptr, {0, 2, 0});
    trigger(letter, box({kTileSize * 0.5f, kTileSize * 0.5f}));
    GameObject& tile = object(scene, "Alphabet_Tile", "Untagged", &letter);
    sprite(tile, "letter_tile", {kTileSize, kTileSize}, kPickups);
    GameObject& face = object(scene, "Alphabet_Text", "Untagged", &tile);
    TextLabel& text = face.addComponent<TextLabel>("", Vec2{0, 0}, kLetterPixels);
    text.followsWorld = true;
    text.layer = kLetterTextLayer;
    text.color = ui::Kit::kInk;
    text.outline = {255, 255, 255, 200};
    auto& spawner = letter.addComponent<Alphabet_Spawner>();
    spawner.Alphabet = &letter;
    spawner.Alphabet_To_Print = &text;
    spawner.Alphabet_Background_Sprite = {"ui_word_slot_done", "ui_word_slot"};
    return spawner;
}

}  // namespace tw
