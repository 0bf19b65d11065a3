#include "platform/UiImage.h"
#include "play/GameManager.h"
#include "play/TestBall.h"
#include "scenes/GameScene.h"
#include "scenes/SceneKit.h"
#include "screens/ButtonHandler.h"
#include "screens/GUIHandler.h"

namespace tw {

void buildScreens(Scene& scene, GameSceneParts& parts) {
    using namespace kit;
    GameObject& canvas = object(scene, "Canvas");
    GameObject& score = object(scene, "ScoreText", "Untagged", &canvas);
    auto& scoreLabel = score.addComponent<TextLabel>("0", Vec2{270, 90}, 64);
    scoreLabel.color = {255, 244, 214, 255};
    GameObject& record = object(scene, "NewRecord", "Untagged", &canvas);
    auto& recordLabel = record.addComponent<TextLabel>("New Record!", Vec2{270, 170}, 40);
    recordLabel.color = {255, 214, 90, 255};

    GameObject& notice = object(scene, "EndNotice", "Untagged", &canvas);
    notice.addComponent<UiImage>("", UiRect{{50, 330}, {440, 190}}).color = {40, 30, 70, 150};
    auto& title = object(scene, "EndTitle", "Untagged", &notice)
                      .addComponent<TextLabel>("Game Over", Vec2{270, 400}, 60);
    title.color = {255, 255, 255, 255};
    auto& detail = object(scene, "EndDetail", "Untagged", &notice)
                       .addComponent<TextLabel>("", Vec2{270, 470}, 32);
    detail.color = {255, 240, 200, 255};

    auto& gui = object(scene, "GUIHandler").addComponent<GUIHandler>();
    gui.endNotice = &notice;
    gui.endTitle = &title;
    gui.endDetail = &detail;
    parts.gui = &gui;

    auto& buttons = canvas.addComponent<ButtonHandler>();
    buttons.testball = parts.testBall;
    parts.buttons = &buttons;

    parts.testBall->guihandler = &gui;
    parts.testBall->ScoreText = &scoreLabel;
    parts.testBall->NewRecord = &record;
    parts.gameManager->guihandler = &gui;
}

}  // namespace tw
