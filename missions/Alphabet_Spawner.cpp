#include "missions/Alphabet_Spawner.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "missions/JsonDataController.h"
#include "platform/Body2D.h"
#include "platform/GameObject.h"
#include "platform/JsonText.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "platform/UiImage.h"
#include "play/GameManager.h"
#include "play/TestBall.h"
#include "services/Sound_Manager.h"

namespace tw {

std::array<char, 26> Alphabet_Spawner::makeAlphabet() {
    std::array<char, 26> letters{};
    for (std::size_t i = 0; i < letters.size(); ++i) {
        letters[i] = char('A' + i);
    }
    return letters;
}

void Alphabet_Spawner::onStart() {
    if (Alphabet != nullptr) {
        Alphabet->setActive(false);
    }
    mission_word_to_collect = jsondatacontroller->mission_word_to_collect;
    only_true_alphabets = jsondatacontroller->mission_completion_only_true_alphabets;
    probability_array = jsondatacontroller->mission_letters_spawn_prob;
    probability_distance = jsondatacontroller->mission_letters_spawn_distance;
    Alphabets_In_Word.assign(mission_word_to_collect.begin(), mission_word_to_collect.end());
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (Alphabet_Background_Image[i] != nullptr) {
            Alphabet_Background_Image[i]->enabled = false;
        }
        if (Tick_Image[i] != nullptr) {
            Tick_Image[i]->enabled = false;
        }
        if (Word_to_Collect[i] != nullptr) {
            Word_to_Collect[i]->text.clear();
        }
    }
    // The panel has eight places: a longer word shows its first eight letters, and is still
    // won by collecting all of them (the run controller's copy holds the whole word).
    const std::size_t shown = std::min(mission_word_to_collect.size(), kSlots);
    for (std::size_t i = 0; i < shown; ++i) {
        if (Word_to_Collect[i] != nullptr) {
            Word_to_Collect[i]->text = std::string(1, mission_word_to_collect[i]);
        }
        if (Alphabet_Background_Image[i] != nullptr) {
            Alphabet_Background_Image[i]->sprite = Alphabet_Background_Sprite[1];
            Alphabet_Background_Image[i]->enabled = true;
        }
    }
    character_print_index = 0;
}

void Alphabet_Spawner::Spawn_Alphabet() {
    const TestBall* ball = TestBall::find(scene());
    if (ball == nullptr || Alphabet == nullptr) {
        return;
    }
    leftlane = ball->leftLane;
    rightlane = ball->RightLane;
    player = ball->gameObject().position();
    if (const auto index = scene().random().weighted(probability_array)) {
        if (*index < probability_distance.size()) {
            distance_from_player = float(probability_distance[*index]);
        }
    }
    if (leftlane < 0) {
        return;  // no lane to place it by
    }
    float x = player.x;
    if (leftlane >= 3) {
        x = player.x > 0.0f ? player.x - 1.0f : player.x + 1.0f;
    } else {
        const float bound = float(4 - leftlane);
        x = player.x > 0.0f ? std::max(player.x - distance_from_player, -bound)
                            : std::min(player.x + distance_from_player, bound);
    }
    Alphabet->setPosition({x, kLetterHeight, 0.0f});
    Alphabet->setActive(true);
    Display_Alphabet_OnScreen();
}

void Alphabet_Spawner::Display_Alphabet_OnScreen() {
    Random& random = scene().random();
    const bool wordLetter = only_true_alphabets || random.rangeInclusive(1, 9) >= 4;
    char letter = 0;
    if (wordLetter && !Alphabets_In_Word.empty()) {
        character_print_index = random.range(0, std::int32_t(Alphabets_In_Word.size()));
        letter = Alphabets_In_Word[std::size_t(character_print_index)];
    } else {
        // A decoy; also what shows once the word is complete, when no word letter is left.
        letter = Random_Alphabets[std::size_t(random.range(0, 26))];
    }
    alphabets_of_word_to_collect = letter;
    if (Alphabet_To_Print != nullptr) {
        Alphabet_To_Print->text = std::string(1, letter);
    }
    traceLetter("spawned", letter);
}

void Alphabet_Spawner::onContactEnter(Body2D& other) {
    if (other.gameObject().tag() != "TestBall") {
        return;
    }
    gameObject().setActive(false);
    Alphabet_Collected = Alphabet_To_Print != nullptr && !Alphabet_To_Print->text.empty()
                             ? Alphabet_To_Print->text.front()
                             : char(0);
    if (sound_manager != nullptr) {
        sound_manager->Play_powerup_audio();
    }
    traceLetter("collected", Alphabet_Collected);
    const std::string collected(1, Alphabet_Collected);
    for (std::size_t i = 0; i < kSlots; ++i) {
        UiImage* background = Alphabet_Background_Image[i];
        if (Word_to_Collect[i] == nullptr || Word_to_Collect[i]->text != collected ||
            background == nullptr || background->sprite == Alphabet_Background_Sprite[0]) {
            continue;
        }
        if (Tick_Image[i] != nullptr) {
            Tick_Image[i]->enabled = true;
        }
        background->sprite = Alphabet_Background_Sprite[0];
        ++no_of_words_collected;
        break;
    }
    const auto left =
        std::find(Alphabets_In_Word.begin(), Alphabets_In_Word.end(), Alphabet_Collected);
    if (left == Alphabets_In_Word.end()) {
        return;  // a decoy: collected, nothing more
    }
    Alphabets_In_Word.erase(left);
    Mission_Collect_Word();
}

void Alphabet_Spawner::Mission_Collect_Word() {
    std::vector<char>& copy = gamemanager->alphabets_of_word_to_collect;
    const auto place = std::find(copy.begin(), copy.end(), Alphabet_Collected);
    if (place == copy.end()) {
        return;
    }
    *place = '-';
    ++word_collected_count;
    if (word_collected_count == std::int32_t(copy.size())) {
        mission_completed = true;
    }
}

void Alphabet_Spawner::Alphabet_Destroy() {
    if (Alphabet != nullptr) {
        Alphabet->setActive(false);
    }
}

void Alphabet_Spawner::traceLetter(const char* what, char letter) const {
    Trace& trace = scene().trace();
    if (trace.enabled()) {
        trace.line(jsonText(nlohmann::json{{"event", "letter"},
                                           {"frame", scene().time().frameCount()},
                                           {"what", what},
                                           {"letter", std::string(1, letter)}}));
    }
}

}  // namespace tw
