// The framework playground scene, played headless the way a player would.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/framework/alpha_blender.h"
#include "game/framework/camera_control.h"
#include "game/framework/camera_move.h"
#include "game/framework/door.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Loads the playground scene and drives it only by taps, swipes and drags at screen positions; the
// checks then read the state of the camera and the objects.
class FrameworkSceneTest : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        LoadScene("framework_test");
        Frames(2);
        cc = CameraControl::GetInstance();
        ASSERT_NE(cc, nullptr);
    }
    // Taps the screen point of an object found by its path from a root.
    void TapAt(const std::string& path) {
        // The part before the first slash names the root, the rest is the path below it:
        // "Barn/Door/Panel" looks for "Door/Panel" under "Barn". The path therefore needs at least
        // one slash.
        Transform* t = world()
                           .FindObject(path.substr(0, path.find('/')))
                           ->transform()
                           .Find(path.substr(path.find('/') + 1));
        ASSERT_NE(t, nullptr) << path;
        // Worked out at the moment of the tap, because the same object lies elsewhere on the
        // screen once the camera has moved.
        const Vector3 p = Camera::main()->WorldToScreenPoint(t->position());
        Tap(p.x, p.y);
    }
    bool At(const std::string& name) {
        return cc->IsAtTarget(world().FindObject(name)->GetComponent<CameraTarget>());
    }
    CameraControl* cc = nullptr;
};

TEST_F(FrameworkSceneTest, TapSwipeDoorAndDrag) {
    // Looks for errors from loading the scene; the same check at the end covers everything the
    // player did.
    EXPECT_TRUE(errorLines().empty());
    EXPECT_TRUE(cc->IsInOverview());
    EXPECT_NE(CameraMove::GetInstance(), nullptr);

    TapAt("box_1/Crate");
    // Gives the camera time to arrive. IsAtTarget is about having got there, not about being on
    // the way.
    Seconds(1.5f);
    ASSERT_TRUE(At("box_1"));
    Swipe(640, 360, SwipeLeft);
    Seconds(1.5f);
    EXPECT_TRUE(At("box_2"));
    Swipe(640, 360, SwipeDown);
    Seconds(1.5f);
    EXPECT_TRUE(cc->IsInOverview());

    Door* door = world().FindObject("Barn")->transform().Find("Door")->gameObject()->GetComponent<Door>();
    EXPECT_FALSE(door->GetOpen());
    TapAt("Barn/Door/Panel");
    // The door counts as open right after the tap, before any time is given to it.
    EXPECT_TRUE(door->GetOpen());
    Seconds(1);

    // The overview moves under the finger and glides to a stop.
    const Vector3 before = cc->moveTarget->transform().position();
    // The finger goes 300 px to the left, and the camera moves against it, so x has to grow.
    Drag(800, 300, 500, 300, 15);
    Seconds(2);
    EXPECT_GT(cc->moveTarget->transform().position().x, before.x + 1);

    auto* fence = world().FindObject("Glass Fence")->GetComponent<AlphaBlender>();
    EXPECT_GT(fence->alpha, 0.5f);
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(FrameworkSceneTest, SignZoomsSlowlyAndTheButtonReturns) {
    TapAt("Barn/Sign/Board");
    Frames(1);
    ASSERT_NE(cc->nextTarget, nullptr);
    EXPECT_EQ(cc->FadeSpeed(), 3);
    // Twice the wait used for the boxes, as this zoom is the slow one.
    Seconds(3);
    EXPECT_TRUE(cc->IsAtTarget(
        world().FindObject("Barn")->transform().Find("Sign")->gameObject()->GetComponent<CameraTarget>()));
    // The "Overview" button in the top right corner.
    Tap(1280 - 24 - 95, 720 - 24 - 30);
    Seconds(3);
    EXPECT_TRUE(cc->IsInOverview());
}

} // namespace
