// The sound effects of play, heard through the silent output of the real game scene.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/SoundBank.h"
#include "play/GameManager.h"
#include "scenes/GameScene.h"
#include "scenes/MenuScene.h"
#include "services/MusicPlayer.h"
#include "services/Sound_Manager.h"
#include "tests/support/PlayFixtures.h"
#include "tests/support/PlayScenario.h"
#include "tests/support/ScreenScenario.h"

namespace tw {
namespace {

using test::GameHarness;

TEST(SoundManager, ABounceABerryAndTwoBerriesInOneFramePlayTheirOneShots) {
    GameHarness game(3);
    test::holdBeforePlay(game);
    const auto& shots = game.audio().oneShots();

    ASSERT_TRUE(test::nextBrickContact(game));
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].clip, "jump");
    EXPECT_FLOAT_EQ(shots[0].volumeScale, 1.0f);

    game.audio().clearLog();
    ASSERT_TRUE(test::collect(game, *game.parts.boxBerries[0]));
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].clip, "berry");

    // Two berries in the player's way at once: both taken in one step, both heard.
    game.audio().clearLog();
    GameObject& a = *game.parts.boxBerries[1];
    GameObject& b = *game.parts.boxBerries[2];
    const Vec3 at = game.parts.player->position();
    for (GameObject* berry : {&a, &b}) {
        berry->setPosition({at.x, at.y, 0.0f});
        berry->setActive(true);
    }
    ASSERT_TRUE(game.runUntil([&] { return !a.activeSelf() || !b.activeSelf(); }, 4));
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    EXPECT_EQ(test::countClip(game.audio(), "berry"), 2);
    EXPECT_EQ(game.ball().Score, 3);
}

TEST(SoundManager, AnOwlDiveIsHeardAtOneAndAHalfTimesTheVolume) {
    GameHarness game(6);
    test::Pilot pilot(game);
    game.frames(1);
    game.parts.gameManager->manageowls(20);  // owl 1 arrives early
    ASSERT_TRUE(game.parts.owl1->activeSelf());
    ASSERT_TRUE(
        game.runUntil([&] { return test::countClip(game.audio(), "owlAttack") > 0; }, 60 * 60));
    for (const auto& shot : game.audio().oneShots()) {
        EXPECT_FLOAT_EQ(shot.volumeScale, shot.clip == "owlAttack" ? 1.5f : 1.0f) << shot.clip;
    }
}

TEST(SoundManager, TheOwlArrivalPlaysOnItsOwnSourceUntilStopped) {
    GameHarness game(3);
    game.frames(1);
    game.parts.gameManager->manageowls(20);
    EXPECT_EQ(game.audio().sourceClip(0), "owlArrival");
    EXPECT_EQ(test::countClip(game.audio(), "owlArrival"), 0) << "not a one-shot";
    game.parts.sound->Stop_OwlSpawn_audio();
    EXPECT_EQ(game.audio().sourceClip(0), "");
    game.parts.gameManager->manageowls(26);  // the second owl starts it again
    EXPECT_EQ(game.audio().sourceClip(0), "owlArrival");
}

// An output that plays samples, as the mixer does, noting how long each clip it got was.
class SampleCountingOut final : public AudioOut {
public:
    void playOneShot(const SoundClip& clip, float) override { heard.emplace_back(clip); }
    void playOnSource(int, const SoundClip& clip, bool) override { heard.emplace_back(clip); }
    void stopSource(int) override {}
    bool sourcePlaying(int) const override { return false; }
    void setMasterVolumeDb(float db) override { db_ = db; }
    float masterVolumeDb() const override { return db_; }
    void setPaused(bool) override {}
    bool paused() const override { return false; }

    std::vector<SoundClip> heard;

private:
    float db_ = 0.0f;
};

// Sounds are synthesised when first played, not when the scene loads: a headless run makes
// none at all, an output that plays samples gets whole clips for those it plays and no more.
TEST(SoundManager, ClipsAreSynthesisedOnTheirFirstPlayAndNeverHeadless) {
    {
        SoundBank bank;
        std::ostringstream diag;
        SettingsStore store({}, diag);
        SilentAudioOut silent;
        Engine engine(store, silent, 3, diag, &bank);
        GameSceneParts parts;
        engine.registerScene(kGameSceneName,
                             [&](Scene& scene) { parts = buildGameScene(scene, {}); });
        engine.loadScene(kGameSceneName);
        parts.buttons->Tap_to_Play_ingame();
        for (int i = 0; i < 600; ++i) {
            engine.frame(GameHarness::kFrame);
        }
        EXPECT_GT(silent.oneShotCount(), 1) << "the click and the bounces were heard";
        EXPECT_EQ(bank.synthesised(), 0u);
    }
    SoundBank bank;
    std::ostringstream diag;
    SettingsStore store({}, diag);
    SampleCountingOut out;
    Engine engine(store, out, 3, diag, &bank);
    GameSceneParts parts;
    engine.registerScene(kGameSceneName, [&](Scene& scene) { parts = buildGameScene(scene, {}); });
    engine.loadScene(kGameSceneName);
    engine.frame(GameHarness::kFrame);
    EXPECT_EQ(bank.synthesised(), 0u) << "nothing is made at the scene's load";
    parts.buttons->Tap_to_Play_ingame();  // its click
    ASSERT_EQ(out.heard.size(), 1u);
    EXPECT_EQ(out.heard[0].name, "ui");
    EXPECT_EQ(out.heard[0].samples.size(), synth::ui().samples.size());
    EXPECT_EQ(bank.synthesised(), 1u);
    parts.buttons->Tap_to_Play_ingame();
    EXPECT_EQ(bank.synthesised(), 1u) << "made once";
}

struct StoredMuteCase {
    std::int32_t stored;
    float mixerBefore;  // dB, as the last scene left it
    float mixerAfter;
};

// A game started straight into play (as with --level, where the menu never runs) hears the
// stored sound setting from its first frame: 1 mutes, 0 plays, other values leave the mixer.
TEST(SoundManager, TheStoredSoundSettingHoldsFromTheStartOfTheGameScene) {
    const std::vector<StoredMuteCase> cases = {
        {1, 0.0f, -80.0f}, {0, -80.0f, 0.0f}, {7, -80.0f, -80.0f}, {7, 0.0f, 0.0f}};
    for (const StoredMuteCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " over " + std::to_string(c.mixerBefore));
        test::GameHarness game(3, kMissionModeOn, MissionFields{}, false);
        game.store().write(keys::kVolume, c.stored);
        game.audio().setMasterVolumeDb(c.mixerBefore);
        game.engine().loadScene(kGameSceneName);
        game.frames(2);
        EXPECT_EQ(game.audio().masterVolumeDb(), c.mixerAfter);
    }
}

// The music: a loop on its own source in play and in the menu, held under the pause panel,
// quieter than every effect; and a tick on each step of the retry countdown.
TEST(Music, LoopsInPlayAndTheMenuHoldsUnderThePausePanelAndIsQuieterThanTheEffects) {
    GameHarness game(3, kMissionModeOn, test::narrowMission());
    game.seconds(1.0);
    EXPECT_TRUE(game.audio().sourcePlaying(MusicPlayer::kSource));
    ASSERT_TRUE(test::press(game, "Pause_Button"));
    game.frames(1);
    EXPECT_FALSE(game.audio().sourcePlaying(MusicPlayer::kSource)) << "held with the game";
    ASSERT_TRUE(test::press(game, "Resume_Button"));
    game.frames(1);
    EXPECT_TRUE(game.audio().sourcePlaying(MusicPlayer::kSource));

    game.engine().registerScene(kMenuSceneName, [](Scene& s) { buildMenuScene(s); });
    game.engine().loadScene(kMenuSceneName);
    game.frames(2);
    game.audio().stopSource(MusicPlayer::kSource);
    game.seconds(1.0);
    EXPECT_TRUE(game.audio().sourcePlaying(MusicPlayer::kSource)) << "and in the menu";

    const auto peak = [](const SoundClip& clip) {
        int most = 0;
        for (const std::int16_t s : clip.samples) {
            most = std::max(most, std::abs(int(s)));
        }
        return most;
    };
    const SoundClip music = synth::music();
    EXPECT_GT(music.seconds(), 5.0f);
    for (const SoundClip& effect : {synth::berry(), synth::jump(), synth::ui(), synth::tick()}) {
        EXPECT_LT(peak(music) * 2, peak(effect)) << effect.name;
    }
}

TEST(Music, EachStepOfTheRetryCountdownTicks) {
    GameHarness game(3, kMissionModeOn, test::narrowMission());
    game.frames(2);
    ASSERT_TRUE(test::dieInWater(game));
    game.seconds(3.5);
    EXPECT_EQ(game.audio().oneShotCount("tick"), 3);
}

}  // namespace
}  // namespace tw
