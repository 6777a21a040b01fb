// Ten minutes of the paddock with four horses, seeded and headless: every horse keeps busy
// (walking, grazing, drinking or shaking; never standing idle for long), stays inside the fence
// with its whole body, and never walks through another.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/paddock/paddock.h"
#include "game/paddock/paddock_horse.h"
#include "game/paddock/paddock_wp.h"
#include "game/save/save_data.h"
#include "support/test_world.h"

namespace {

class PaddockSimulation : public stallora_test::TestWorld {};

TEST_F(PaddockSimulation, TenMinutesOfFourHorsesWanderingInsideTheFenceWithoutTouching) {
    StartNewGame("en_US");
    Seconds(1);
    SaveData* save = Game::GetSaveData();
    ASSERT_NE(save, nullptr);
    save->hasSeenPaddockInteractMessage = true;
    int n = 4;
    for (Horse& h : *save->horses) h.m_IsOnPaddock = n-- > 0;
    engine::Random::Seed(2027);
    Game::LoadLevel("_lvl_paddock");
    Seconds(1.5f);
    while (MenuController::instance && MenuController::instance->GetPopup()) {
        MenuController::ClosePopup();
        Seconds(0.5f);
    }
    Paddock* paddock = Paddock::Running();
    ASSERT_NE(paddock, nullptr);
    ASSERT_EQ(paddock->m_Horses.size(), 4u);

    // The fence stands at x = +-13 and z = +-9; a horse reaches 1.2 m in front of and behind its
    // middle.
    constexpr float kFenceX = 13, kFenceZ = 9, kReach = 1.2f;
    constexpr float kMaxIdle = 5;     // seconds standing idle at most
    constexpr float kMinApart = 1.0f; // metres between two horses' middles at least
    constexpr int kStep = 6;          // frames between looks
    const float dt = kStep / 60.0f;
    std::vector<float> idle(4, 0);
    std::vector<float> longestIdle(4, 0);
    std::vector<engine::Vector3> last(4);
    for (size_t i = 0; i < 4; ++i) last[i] = paddock->m_Horses[i]->transform().position();
    float walked = 0, closest = 1e9f;
    for (int frame = 0; frame < 10 * 60 * 60; frame += kStep) {
        Frames(kStep);
        for (size_t i = 0; i < 4; ++i) {
            PaddockHorse* h = paddock->m_Horses[i].get();
            ASSERT_NE(h, nullptr);
            const engine::Vector3 p = h->transform().position();
            ASSERT_LE(std::fabs(p.x) + kReach, kFenceX) << h->gameObject()->name << " at frame " << frame;
            ASSERT_LE(std::fabs(p.z) + kReach, kFenceZ) << h->gameObject()->name << " at frame " << frame;
            const float moved = glm::length(p - last[i]);
            walked += moved;
            last[i] = p;
            idle[i] = h->IsBusy() || moved > 0.01f ? 0 : idle[i] + dt;
            longestIdle[i] = std::max(longestIdle[i], idle[i]);
            ASSERT_LE(idle[i], kMaxIdle) << h->gameObject()->name << " stands idle at frame " << frame;
            for (size_t j = i + 1; j < 4; ++j) {
                const engine::Vector3 d = paddock->m_Horses[j]->transform().position() - p;
                const float apart = std::sqrt(d.x * d.x + d.z * d.z);
                closest = std::min(closest, apart);
                ASSERT_GE(apart, kMinApart) << h->gameObject()->name << " and " << paddock->m_Horses[j]->gameObject()->name
                                            << " at frame " << frame;
            }
        }
    }
    // They did wander: many walks of several metres.
    EXPECT_GT(walked, 150);
    RecordProperty("metres_walked", static_cast<int>(walked));
    RecordProperty("closest_cm", static_cast<int>(closest * 100));
}

} // namespace
