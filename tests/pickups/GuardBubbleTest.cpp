// The loose guard bubble of the real game scene pops when the player rises into it.
#include <gtest/gtest.h>

#include <vector>

#include "pickups/GuardBubble.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "tests/support/PlayFixtures.h"
#include "tests/support/GameHarness.h"

namespace tw {
namespace {

using test::GameHarness;

int drawnEffects(GameHarness& game) {
    std::vector<SpriteDraw> sprites;
    game.scene().collectDraws(sprites);
    int n = 0;
    for (const SpriteDraw& s : sprites) {
        n += s.sprite == "collect_effect" ? 1 : 0;
    }
    return n;
}

TEST(GuardBubble, TouchedByThePlayerItPopsIntoOneFadingEffect) {
    GameHarness game(3);
    test::keepPlayerOnSolidBricks(game);
    game.frames(1);
    GameObject& bubble = *game.parts.floatingBubble;
    EXPECT_FALSE(bubble.activeSelf()) << "hidden until something shows it";
    bubble.setActive(true);  // shown in the player's lane, above the row
    const Vec3 at = bubble.position();
    ASSERT_EQ(at.x, game.parts.player->position().x);
    EXPECT_EQ(drawnEffects(game), 0);

    ASSERT_TRUE(game.runUntil([&] { return bubble.destroyed(); }, 150)) << "never popped";
    EXPECT_EQ(game.scene().find("FloatingBubble"), nullptr);
    EXPECT_EQ(drawnEffects(game), 1);
    GameObject* effect = game.scene().find("BubblePop(Clone)");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->position(), at);

    // It fades out and removes itself.
    float alpha = effect->getComponent<SpriteRenderer>()->alpha;
    while (!effect->destroyed() && game.time().frameCount() < 400) {
        game.frames(1);
        const float now = effect->getComponent<SpriteRenderer>()->alpha;
        if (!effect->destroyed()) {
            EXPECT_LT(now, alpha);
        }
        alpha = now;
    }
    EXPECT_TRUE(effect->destroyed());
    EXPECT_EQ(game.scene().find("BubblePop(Clone)"), nullptr);
    EXPECT_EQ(drawnEffects(game), 0);
    // The template it was copied from stays hidden.
    EXPECT_EQ(game.scene().find("BubblePop"), nullptr);
}

}  // namespace
}  // namespace tw
