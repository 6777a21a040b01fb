// The shipped test rig: its scene loads, its clips move its joints, its body can be tapped.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "support/test_world.h"

using namespace engine;

namespace {

class RigScene : public stallora_test::TestWorld {};

TEST_F(RigScene, RigsAnimateAndTheAnimatorCyclesItsStates) {
    LoadScene("sample_rig");
    GameObject* walker = world().FindObject("Walker");
    GameObject* performer = world().FindObject("Performer");
    ASSERT_TRUE(walker && performer);
    auto* anim = walker->GetComponent<Animation>();
    ASSERT_TRUE(anim);
    EXPECT_EQ(anim->GetClipCount(), 5);
    Transform* knee = walker->transform().Find("LegFL/Upper");
    ASSERT_TRUE(knee);
    Frames(15);
    EXPECT_TRUE(anim->IsPlaying("walk"));
    Quaternion a = knee->localRotation();
    Frames(15);
    // The dot product of two unit quaternions is the cosine of half the angle between them, and
    // its sign carries no meaning, hence the abs. Below 0.999 the leg has turned by more than
    // about 5 degrees.
    EXPECT_LT(std::abs(glm::dot(a, knee->localRotation())), 0.999f); // the leg swung

    auto* animator = performer->GetComponent<Animator>();
    ASSERT_TRUE(animator);
    EXPECT_EQ(animator->currentState(), "idle");
    // The performer already ran for the 30 frames spent on the walker, so the three checks fall at
    // about 2.7, 5.3 and 6.3 seconds of its cycle.
    Seconds(2.2f);
    EXPECT_EQ(animator->currentState(), "walk");
    Seconds(2.6f);
    EXPECT_EQ(animator->currentState(), "jump");
    Seconds(1);
    EXPECT_EQ(animator->currentState(), "idle");

    // The body is on the clickable layer.
    RaycastHit hit;
    // The mask 1 << 8 lets the ray hit layer 8 only.
    ASSERT_TRUE(Physics::Raycast(Vector3(-3, 10, 0), Vector3(0, -1, 0), hit, 100, 1 << 8));
    EXPECT_EQ(hit.collider->gameObject()->name, "Body");
    EXPECT_TRUE(errorLines().empty());
    EXPECT_FALSE(Logged("clip|Animat"));
}

} // namespace
