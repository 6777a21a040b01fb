// The paddock's snow at Christmas and the pop-in overlay: the shake rule with the shipped equal
// bounds, Space shaking it, no snow indoors or out of season, and a globe that is gone hears of
// no later scene load.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/clock.h"
#include "engine/ui/image.h"
#include "game/core/game.h"
#include "game/paddock/ani_overlay.h"
#include "game/paddock/paddock.h"
#include "game/paddock/snowglobe.h"
#include "support/test_world.h"

namespace {

// Fault: equal shake bounds (the shipped 0.6 and 0.6) divided by zero.
TEST(SnowglobeRule, EqualBoundsMeanAFullShakeAndTheRateStaysInRange) {
    const float r = Snowglobe::NextRate(0, 0.6f, 0.02f, 0, 60, 0.6f, 0.6f);
    EXPECT_FLOAT_EQ(r, 60);
    EXPECT_TRUE(std::isfinite(Snowglobe::NextRate(10, 5, 0.02f, 0, 60, 0.6f, 0.6f)));
    // A wider range grows with the shake, clamped; no shake thins it.
    EXPECT_FLOAT_EQ(Snowglobe::NextRate(0, 1.0f, 0.5f, 0, 60, 0.5f, 1.5f), 15);
    EXPECT_FLOAT_EQ(Snowglobe::NextRate(59, 9, 0.5f, 0, 60, 0.5f, 1.5f), 60);
    EXPECT_FLOAT_EQ(Snowglobe::NextRate(30, 0, 0.5f, 0, 60, 0.6f, 0.6f), 30 - 60 * 0.33f * 0.5f);
    EXPECT_FALSE(Snowglobe::SnowsIn("_lvl_stable"));
    EXPECT_TRUE(Snowglobe::SnowsIn("_lvl_paddock"));
}

class SnowglobeTest : public stallora_test::TestWorld {
protected:
    void SetDay(int month, int day) {
        engine::DateTime d;
        d.year = 2026, d.month = month, d.day = day, d.hour = 12;
        engine::Clock::SetFixedLocal(d);
    }
    Snowglobe* Globe() {
        engine::GameObject* snow = world().FindObject("Snow");
        return snow ? snow->GetComponent<Snowglobe>() : nullptr;
    }
};

TEST_F(SnowglobeTest, SnowFallsAtChristmasThickensWithSpaceAndAGoneGlobeHearsNoLoads) {
    StartNewGame("en_US");
    Seconds(1);
    Game::LoadLevel("_lvl_paddock");
    Seconds(2);
    ASSERT_NE(Globe(), nullptr);
    EXPECT_FALSE(Globe()->snowing());
    Game::ShowFarmOverview();
    Seconds(2);
    SetDay(12, 24);
    Game::LoadLevel("_lvl_paddock");
    Seconds(2);
    Snowglobe* globe = Globe();
    ASSERT_NE(globe, nullptr);
    EXPECT_TRUE(globe->snowing());
    EXPECT_TRUE(Logged("SnowGlobe"));
    Seconds(16); // the start's own snow is over
    EXPECT_FLOAT_EQ(globe->rate(), 0);
    engine::Input::FeedKey(engine::KeyCode::Space, true);
    Seconds(0.2f);
    engine::Input::FeedKey(engine::KeyCode::Space, false);
    EXPECT_FLOAT_EQ(globe->rate(), globe->maxEmissionRate);
    Seconds(6);
    EXPECT_FLOAT_EQ(globe->rate(), 0);
    // The globe goes with the paddock; the loads after it reach no listener of it.
    Game::ShowFarmOverview();
    Seconds(2);
    Game::LoadLevel("_lvl_stable");
    Seconds(2);
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(SnowglobeTest, TheOverlayGrowsAndFadesInOverItsTime) {
    LoadScene("sample");
    engine::GameObject* g = world().CreateObject("Overlay");
    auto* image = g->AddComponent<engine::Image>();
    auto* overlay = g->AddComponent<AniOverlay>();
    overlay->PlayAni();
    Frames(1);
    EXPECT_LT(g->transform().localScale().x, 0.1f);
    Seconds(0.25f);
    EXPECT_NEAR(g->transform().localScale().x, 0.5f, 0.08f);
    EXPECT_NEAR(image->color.a, 0.5f, 0.08f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(g->transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(image->color.a, 1);
}

} // namespace
