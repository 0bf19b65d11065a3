#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Vec.h"

namespace tw {

class Alphabet_Spawner;
class Analytics_Manager;
class Camera;
class GUIHandler;
class GameObject;
class JsonDataController;
class Notification_Manager;
class Owl1;
class Owl2;
class TextLabel;
class UiImage;

// Controls a run as a whole: display settings, the camera and background for the row width,
// the owls' arrivals, the mission timer and the per-frame mission duties.
class GameManager final : public Component {
public:
    void onLoad() override;
    void onStart() override;
    void onFrameTick(float dt) override;
    void onPhysicsTick(float dt) override;

    void managecameraandbackground(std::int32_t brickbouncecount);
    void manageowls(std::int32_t brickbouncecount);
    void spawn_owl_1(std::int32_t brickbouncecount);
    void spawn_owl_2(std::int32_t brickbouncecount);
    void Mission_Goal_Checker();
    // A continue granted after the mission's time ran out gives time back (returns the seconds
    // given, 0 when the run had time left or keeps none).
    float Continue_Used();
    // A quarter of the mission's time, at least this: a few berries' worth at the catalogue's
    // pace, so the video buys a real chance without handing the mission over.
    static constexpr float kMinContinueSeconds = 5.0f;
    static constexpr float kContinueShareOfTime = 0.25f;
    // A "mission" line in the run trace: won or failed, the kind, the level, the counters.
    void traceMission(bool won) const;

    float cameraSize() const;

    GameObject* background = nullptr;
    GameObject* MainCamera = nullptr;
    GameObject* testball = nullptr;
    GUIHandler* guihandler = nullptr;
    Alphabet_Spawner* alphabet_Spawner = nullptr;
    JsonDataController* jsondatacontroller = nullptr;
    Notification_Manager* notification_manager = nullptr;
    Analytics_Manager* analytics_manager = nullptr;
    Owl1* owl1script = nullptr;
    Owl2* owl2script = nullptr;
    bool current_mission_completed = false;
    std::string mission_name;
    std::int32_t mission_target = 0;
    float time_to_complete_mission = 0.0f;
    float target_time = 0.0f;
    std::string mission_word_to_collect;
    std::vector<char> alphabets_of_word_to_collect;
    GameObject* timer_seconds_text = nullptr;
    UiImage* Timer_Gold_Line = nullptr;
    bool timer_ON = false;
    TextLabel* Target_Value_Text = nullptr;
    std::int32_t mission_id = 0;
    bool mission_owl1_active_ingame = false;
    bool mission_owl2_active_ingame = false;
    std::int32_t mission_owl1_spawn_at = 0;
    std::int32_t mission_owl2_spawn_at = 0;
    std::int32_t no_of_letters_collected = 0;
    bool notification_set = false;
    bool notification_cancelled = false;

private:
    void setView(Vec3 backgroundScale, float size, float cameraY);
};

}  // namespace tw
