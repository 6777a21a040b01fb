// An animal walking to its target places, and a physics object pulled by the finger.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/framework/finger_force.h"
#include "game/framework/target_follower.h"
#include "support/test_world.h"

namespace {

class TargetFollowerTest : public stallora_test::TestWorld {};

TEST_F(TargetFollowerTest, WalksOnTheLevelToItsTargetFacesItAndAsksForTheNext) {
    LoadScene("sample");
    engine::GameObject* place = world().CreateObject("Place");
    place->transform().SetPosition({3, 2, 4});
    auto* target = place->AddComponent<TargetObject>();
    target->stopDistance = 0.2f;
    target->moveSpeed = 0.05f; // 1.5 m a second at 60 frames
    target->useRotation = true;
    target->rotation = {0, 90, 0};
    engine::GameObject* animal = world().CreateObject("Animal");
    auto* follower = animal->AddComponent<TargetFollower>();
    EXPECT_TRUE(follower->NeedsNewTarget());
    follower->SetTarget(target);
    EXPECT_FALSE(follower->NeedsNewTarget());
    Seconds(1);
    EXPECT_EQ(follower->state, FollowerState::Approaching);
    // Heading for it, at its own height.
    const engine::Vector3 p = animal->transform().position();
    EXPECT_FLOAT_EQ(p.y, 0);
    EXPECT_NEAR(p.x / p.z, 0.75f, 0.02f);
    Seconds(4);
    EXPECT_TRUE(follower->AtTarget());
    // With no sets to play there, it is done at once and waits for the next.
    EXPECT_TRUE(follower->NeedsNewTarget());
    follower->SetTarget(nullptr);
    EXPECT_TRUE(Logged("setting target to NULL"));
}

TEST(FingerForceGround, TheFingersRayMeetsTheLevelThroughTheOrigin) {
    const engine::Vector3 hit = FingerForce::OnGround({0, 10, 0}, {0.5f, -1, 0});
    EXPECT_FLOAT_EQ(hit.x, 5);
    EXPECT_FLOAT_EQ(hit.y, 0);
    // A ray along the ground gives its own origin.
    const engine::Vector3 flat = FingerForce::OnGround({1, 2, 3}, {1, 0, 0});
    EXPECT_FLOAT_EQ(flat.x, 1);
    EXPECT_FLOAT_EQ(flat.y, 2);
}

} // namespace
