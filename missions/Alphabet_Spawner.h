#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Vec.h"

namespace tw {

class GameManager;
class GameObject;
class JsonDataController;
class Sound_Manager;
class TextLabel;
class UiImage;

// Places the letters of a word mission beside the player every fourth bounce, collects them
// on touch, ticks them off on the word panel, and says when the word is complete. It sits on
// the letter object itself, whose trigger meets the player.
class Alphabet_Spawner final : public Component {
public:
    static constexpr std::size_t kSlots = 8;  // the word panel's places
    static constexpr float kLetterHeight = 2.0f;

    void onStart() override;
    void onContactEnter(Body2D& other) override;

    void Spawn_Alphabet();
    void Display_Alphabet_OnScreen();
    void Mission_Collect_Word();
    void Alphabet_Destroy();

    // Inspector values, wired by the scene builder.
    GameObject* Alphabet = nullptr;
    TextLabel* Alphabet_To_Print = nullptr;
    std::array<TextLabel*, kSlots> Word_to_Collect{};
    std::array<UiImage*, kSlots> Alphabet_Background_Image{};
    std::array<UiImage*, kSlots> Tick_Image{};
    std::array<const char*, 2> Alphabet_Background_Sprite{};  // [0] collected, [1] to collect
    JsonDataController* jsondatacontroller = nullptr;
    Sound_Manager* sound_manager = nullptr;
    GameManager* gamemanager = nullptr;

    std::string mission_word_to_collect;
    bool only_true_alphabets = false;
    std::vector<char> Alphabets_In_Word;
    std::array<char, 26> Random_Alphabets = makeAlphabet();
    std::vector<std::int32_t> probability_array;
    std::vector<std::int32_t> probability_distance;
    std::int32_t character_print_index = 0;
    char alphabets_of_word_to_collect = 0;
    char Alphabet_Collected = 0;
    std::int32_t word_collected_count = 0;
    std::int32_t no_of_words_collected = 0;
    bool mission_completed = false;
    std::int32_t leftlane = 0;
    std::int32_t rightlane = 0;
    float distance_from_player = 0.0f;
    Vec3 player;

private:
    static std::array<char, 26> makeAlphabet();
    void traceLetter(const char* what, char letter) const;
};

}  // namespace tw
