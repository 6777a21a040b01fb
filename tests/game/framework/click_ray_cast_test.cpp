// Taps on 3D objects, and the components that zoom the camera on taps and swipes.
#include <gtest/gtest.h>

#include "engine/core/type_info.h"
#include "engine/data/reflect.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/framework/click_behavior_zoom_to.h"
#include "game/framework/click_ray_cast.h"
#include "game/framework/scene_object_linked_list.h"
#include "game/framework/swipe_behavior_zoom_to.h"
#include "tests/game/framework/camera_rig.h"

using namespace engine;

namespace {
// Counts the taps delivered to an object. The tests never call OnUserClick themselves: it is
// registered by name below, so clicks only grows when a tap has found its way to this component.
struct ClickCounter : Component {
    int clicks = 0;
    void OnUserClick() { ++clicks; }
};
} // namespace

STALLORA_REFLECT(ClickCounter) {
    t.Op("OnUserClick", &ClickCounter::OnUserClick);
}

namespace {

// Adds the tap handling to the camera rig. The camera stands at (0, 8, 0) and looks along z, so an
// object at height 8 lies on the middle row of the screen, at y 360, and its x alone decides where
// it has to be tapped.
class ClickTest : public stallora_test::CameraRig {
protected:
    void SetUp() override {
        CameraRig::SetUp();
        GameObject::Create("ClickRayCast")->AddComponent<ClickRayCast>();
    }
    // An object at x (10 units in front of the camera) with its collider on a child.
    GameObject* Clickable(const std::string& name, float x, int layer = 8) {
        GameObject* g = GameObject::Create(name);
        g->transform().SetPosition({x, 8, 10});
        g->AddComponent<ClickCounter>();
        // The counter sits on the parent and the collider on the child, so a click is counted only
        // if the hit on the child is handed up to its parent.
        GameObject* hit = GameObject::Create(name + "_collider");
        hit->transform().SetParent(&g->transform(), false);
        hit->SetLayer(layer);
        // With a size of 2 around z 10 the box reaches from z 9 to 11, so a ray from the camera
        // meets its near face at z 9.
        hit->AddComponent<BoxCollider>()->size = {2, 2, 2};
        return g;
    }
    int Clicks(GameObject* g) { return g->GetComponent<ClickCounter>()->clicks; }
    // Leaves the button down and runs a frame, so that the press is handled at p before a later
    // move changes the pointer position.
    void Press(Vector2 p) {
        Input::FeedMouseMove(p);
        Input::FeedMouseButton(0, true);
        Frames(1);
    }
    // The move gets a frame of its own before the button goes up, so travel and release arrive as
    // two separate steps.
    void ReleaseAt(Vector2 p) {
        Input::FeedMouseMove(p);
        Frames(1);
        Input::FeedMouseButton(0, false);
        Frames(1);
    }
    Vector2 center{640, 360};
};

TEST_F(ClickTest, TapReachesTheParentOfALayer8Collider) {
    GameObject* box = Clickable("Box", 0);
    EXPECT_EQ(ClickRayCast::GetObjectUnderPoint(center.x, center.y), box);
    Tap(center.x, center.y);
    EXPECT_EQ(Clicks(box), 1);
    EXPECT_TRUE(Logged("clicked object: Box"));
    EXPECT_EQ(ClickRayCast::GetDownObject(), box);
    // The hit point lies on the near face of the collider, 10 - 1 = 9, and not at the object's own
    // z of 10.
    EXPECT_NEAR(ClickRayCast::GetHitInfo().point.z, 9, 1e-3);

    ClearLog();
    Tap(100, 100);
    // Logged takes a regular expression; the anchors demand that the message is exactly this text.
    EXPECT_TRUE(Logged("^nothing clicked$"));
    EXPECT_EQ(Clicks(box), 1);
}

TEST_F(ClickTest, WhatDoesNotCountAsATap) {
    // The boxes are 2 wide, so they cover x from -2.5 to -0.5 and from 0.5 to 2.5. The gap of one
    // unit between them lets a ray through the screen center pass.
    GameObject* left = Clickable("Left", -1.5f);
    GameObject* right = Clickable("Right", 1.5f);
    GameObject* wrongLayer = Clickable("Wall", 0, 0);
    // The wall is moved behind the gap, where the center ray would meet it. Its collider is on
    // layer 0 instead of 8, so the query at the center still has to give null.
    wrongLayer->transform().SetPosition({0, 8, 20});
    const Vector2 l = center - Vector2(40, 0), r = center + Vector2(40, 0);
    ASSERT_EQ(ClickRayCast::GetObjectUnderPoint(l.x, l.y), left);
    ASSERT_EQ(ClickRayCast::GetObjectUnderPoint(r.x, r.y), right);
    EXPECT_EQ(ClickRayCast::GetObjectUnderPoint(center.x, center.y), nullptr);

    // Starts on one object and ends on another, within the slop.
    Press(l - Vector2(6, 0));
    // This tap and the next both travel 12 px, from 594 to 606 and from 670 to 658. The two
    // counters still add up to 1, so the distance alone does not make a click; what lies under the
    // finger matters too.
    ReleaseAt(l + Vector2(6, 0));
    Press(r - Vector2(10, 0));
    ReleaseAt(r - Vector2(22, 0));
    EXPECT_EQ(Clicks(left) + Clicks(right), 1);
    ClearLog();
    Press(center - Vector2(8, 0));
    ReleaseAt(center + Vector2(8, 0));
    // The 16 px from 632 to 648 are short enough to be judged as a tap, so the miss is reported. A
    // longer move would leave no message, as the slop test shows.
    EXPECT_TRUE(Logged("nothing clicked"));

    // A collider without a parent object is no hit.
    GameObject* loose = GameObject::Create("loose");
    loose->SetLayer(8);
    loose->transform().SetPosition({0, 8, 5});
    // Layer 8 and a place straight ahead at z 5 would make this a hit, so only the missing parent
    // can turn the result into null.
    loose->AddComponent<BoxCollider>();
    EXPECT_EQ(ClickRayCast::GetObjectUnderPoint(center.x, center.y), nullptr);
}

TEST_F(ClickTest, SlopScalesWithScreenWidth) {
    GameObject* box = Clickable("Box", 0);
    // A tap that wanders past the drag slop also drags the camera; here only the tap is measured.
    move->SetEnabled(false);
    struct Case {
        int width;
        float moved;
        bool counts;
    };
    // The limit is 1/64 of the screen width: 16 of 1024 and 32 of 2048. A move of exactly that
    // length still counts, one pixel more does not.
    for (Case c :
         {Case{1024, 16, true}, Case{1024, 17, false}, Case{2048, 32, true}, Case{2048, 33, false}}) {
        SCOPED_TRACE(testing::Message() << c.width << " px wide, moved " << c.moved);
        Device::SetScreenSize(c.width, 720);
        // The move is laid evenly around the middle of the screen, so both ends stay on the box.
        // For 2048 and 32 it runs from 1008 to 1040.
        const Vector2 start(c.width / 2.0f - c.moved / 2, 360);
        // All cases tap the same box and its counter is not reset, so each case compares against
        // the count it started with.
        const int before = Clicks(box);
        ClearLog();
        Press(start);
        ReleaseAt(start + Vector2(c.moved, 0));
        EXPECT_EQ(Clicks(box) - before, c.counts ? 1 : 0);
        // Too far is no report at all.
        EXPECT_EQ(Logged("nothing clicked") || Logged("clicked object"), c.counts);
    }
    // The world's teardown does not reset the screen.
    Device::SetScreenSize(1280, 720);
}

TEST_F(ClickTest, SecondFingerAndWidgetsAreIgnored) {
    GameObject* box = Clickable("Box", 0);
    // The finger at the empty spot is fed first, which makes the one on the box the second finger.
    // Fed the other way round, the box would be touched by the first finger and could be clicked.
    Input::FeedTouch(0, TouchPhase::Began, {100, 100});
    Input::FeedTouch(1, TouchPhase::Began, center);
    Frames(1);
    Input::FeedTouch(1, TouchPhase::Ended, center);
    Input::FeedTouch(0, TouchPhase::Ended, {100, 100});
    Frames(2);
    EXPECT_TRUE(Logged("wrong finger down in click raycast \\(only first finger is allowed\\)"));
    EXPECT_TRUE(Logged("wrong finger up \\(only the first finger is allowed\\)"));
    EXPECT_EQ(Clicks(box), 0);

    // A button over the object takes the tap.
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = GameObject::Create("Panel");
    panel->transform().SetParent(&canvas->transform(), false);
    panel->AddComponent<RectTransform>()->sizeDelta = {200, 200};
    panel->AddComponent<Image>();
    Frames(1);
    ClearLog();
    Tap(center.x, center.y);
    EXPECT_EQ(Clicks(box), 0);
    // The pattern covers both messages: a tap taken by a widget is not even reported as a miss.
    EXPECT_FALSE(Logged("clicked object|nothing clicked"));
}

TEST_F(ClickTest, TapToZoomAndSwipeAlongAChain) {
    // Three boxes in a chain, each with its own camera target.
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 3; ++i) {
        // The boxes stand at x -4, 0 and 4, so the tap on the screen center below meets box_1, the
        // middle of the chain.
        GameObject* b = Clickable("box_" + std::to_string(i), (i - 1) * 4.0f);
        b->AddComponent<CameraTarget>()->offset = {0, 0, -4};
        b->AddComponent<ClickBehaviorZoomTo>();
        b->AddComponent<SwipeBehaviorZoomTo>();
        b->AddComponent<SceneObjectLinkedList>();
        boxes.push_back(b);
    }
    for (int i = 0; i < 3; ++i) {
        auto* link = boxes[i]->GetComponent<SceneObjectLinkedList>();
        // The first box keeps no prev and the last no next, which is how the swipe past the end
        // finds nothing to go to.
        if (i > 0) link->prev = boxes[i - 1];
        if (i < 2) link->next = boxes[i + 1];
    }
    auto at = [&](GameObject* g) { return cc->IsAtTarget(g->GetComponent<CameraTarget>()); };
    auto settle = [&] { Seconds(2); };

    Tap(center.x, center.y);
    // The target is already set when the tap returns, while the camera still has to travel there;
    // hence the wait before asking whether it has arrived.
    EXPECT_EQ(cc->nextTarget.get(), boxes[1]->GetComponent<CameraTarget>());
    settle();
    ASSERT_TRUE(at(boxes[1]));
    // The focus has to be free again after the zoom, or the swipes that follow would find it
    // taken.
    EXPECT_TRUE(FocusManager::IsFocusEmpty());

    // A swipe to the left follows next, here from box_1 to box_2; a swipe to the right follows
    // prev.
    Swipe(center.x, center.y, SwipeLeft);
    settle();
    EXPECT_TRUE(at(boxes[2]));
    Swipe(center.x, center.y, SwipeLeft); // the end of the chain: nothing
    settle();
    EXPECT_TRUE(at(boxes[2]));
    Swipe(center.x, center.y, SwipeRight);
    settle();
    EXPECT_TRUE(at(boxes[1]));

    // The flag is static, so this switches the swipes off for all three boxes at once.
    SwipeBehaviorZoomTo::isEnabled = false;
    Swipe(center.x, center.y, SwipeRight);
    settle();
    EXPECT_TRUE(Logged("swipe behavior zoom to is globally disabled! skipping..."));
    EXPECT_TRUE(at(boxes[1]));
    SwipeBehaviorZoomTo::isEnabled = true;

    Swipe(center.x, center.y, SwipeUp);
    settle();
    EXPECT_TRUE(cc->IsInOverview());

    ClickBehaviorZoomTo::isEnabled = false;
    TapObject("box_1");
    Tap(center.x, center.y);
    EXPECT_TRUE(Logged("click behavior zoom to is globally disabled! skipping..."));
    EXPECT_EQ(cc->nextTarget, nullptr);
}

} // namespace
