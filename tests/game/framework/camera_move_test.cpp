// Dragging, pinching, gliding and steering the overview.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/framework/camera_rig.h"

using namespace engine;

namespace {

class CameraMoveTest : public stallora_test::CameraRig {
protected:
    // Presses the mouse and drags past the tap slop until the drag holds the focus.
    void BeginDrag(Vector2 at) {
        mouse = at;
        Input::FeedMouseMove(mouse);
        Input::FeedMouseButton(0, true);
        Frames(1);
        MoveMouse({30, 0}); // drag begin: the focus is granted before this frame's Update
    }
    void MoveMouse(Vector2 by) {
        mouse += by;
        Input::FeedMouseMove(mouse);
        Frames(1);
    }
    void Release() {
        Input::FeedMouseButton(0, false);
        Frames(1);
    }
    void SetHeight(float y) {
        Vector3 p = MoveTargetPosition();
        cc->moveTarget->transform().SetPosition({p.x, y, p.z});
    }
    Vector2 mouse{0};
};

TEST_F(CameraMoveTest, DragMovesAgainstTheFingerFasterWhenHigh) {
    struct Case {
        float height, expectedPer64px;
    };
    // 64 px of a 1280 px wide screen: -20 * (zoomPercent + 0.2) / 20.
    for (Case c : {Case{4, -0.2f}, Case{13, -1.2f}}) {
        SCOPED_TRACE(c.height);
        SetHeight(c.height);
        const Vector3 before = MoveTargetPosition();
        BeginDrag({640, 360});
        ASSERT_TRUE(move->isActive());
        EXPECT_TRUE(move->dragged);
        // The frame that asked for the focus moved the camera already, by all 30 px since the press.
        EXPECT_NEAR(MoveTargetPosition().x - before.x, c.expectedPer64px * 30 / 64, 1e-4);
        const Vector3 start = MoveTargetPosition();
        MoveMouse({64, 0});
        const Vector3 moved = MoveTargetPosition() - start;
        EXPECT_NEAR(moved.x, c.expectedPer64px, 1e-4);
        EXPECT_NEAR(moved.z, 0, 1e-5);
        EXPECT_NEAR(move->GetZoomPercent(), (c.height - 4) / 9, 1e-5);
        Release();
        EXPECT_FALSE(move->dragged);
        EXPECT_TRUE(FocusManager::IsFocusEmpty());
        move->ResetDelta();
        cc->moveTarget->transform().SetPosition({0, 8, 0});
    }
}

// A drag that is ended in the frame it began (a popup opened by another finger, say) does not
// win the focus afterwards and go on moving the camera under the popup.
TEST_F(CameraMoveTest, ADragEndedInTheFrameItBeganWinsNoFocus) {
    engine::GestureHandlers h;
    h.dragBegin = [this](const engine::FingerEvent&) { move->EndDrag(); };
    engine::GestureSubscription popupOpener = engine::Gestures::Subscribe(std::move(h));
    const Vector3 before = MoveTargetPosition();
    BeginDrag({640, 360});
    MoveMouse({50, 0});
    EXPECT_FALSE(move->isActive());
    EXPECT_TRUE(FocusManager::IsFocusEmpty());
    EXPECT_EQ(MoveTargetPosition(), before);
    Release();
}

TEST_F(CameraMoveTest, StillFingerKeepsTheGlideWhichThenDecays) {
    BeginDrag({640, 360});
    MoveMouse({0, 0});
    MoveMouse({0, 36}); // forward: y on the screen is z in the world
    const Vector3 delta = move->lastDelta();
    EXPECT_LT(delta.z, 0);
    const Vector3 held = MoveTargetPosition();
    MoveMouse({0, 0});
    MoveMouse({0, 0});
    EXPECT_EQ(MoveTargetPosition(), held);
    EXPECT_EQ(move->lastDelta(), delta);

    Release();
    // 0.95 per frame at 60 frames a second with the defaults.
    EXPECT_NEAR(move->lastDelta().z, delta.z * 0.95f, 1e-5);
    Frames(1);
    EXPECT_NEAR(move->lastDelta().z, delta.z * 0.95f * 0.95f, 1e-5);
    int frames = 0;
    while (move->lastDelta() != Vector3(0) && frames < 600) {
        Frames(1);
        ++frames;
    }
    const float expectedFrames = std::log(0.01f / std::abs(delta.z)) / std::log(0.95f);
    EXPECT_NEAR(frames, expectedFrames - 2, 1.5);
    const Vector3 stopped = MoveTargetPosition();
    Frames(5);
    EXPECT_EQ(MoveTargetPosition(), stopped);
}

TEST_F(CameraMoveTest, NoFocusAwayFromTheOverview) {
    GameObject* box = GameObject::Create("box");
    box->transform().SetPosition({10, 0, 10});
    box->AddComponent<CameraTarget>();
    cc->SetTarget(box);
    Frames(1);
    ASSERT_TRUE(cc->IsFading());
    BeginDrag({640, 360});
    EXPECT_FALSE(move->isActive());
    EXPECT_TRUE(move->dragged);
    const Vector3 before = MoveTargetPosition();
    MoveMouse({100, 50});
    EXPECT_EQ(MoveTargetPosition(), before);
    Release();
    EXPECT_FALSE(move->dragged);
}

TEST_F(CameraMoveTest, AreaAndHeightRangeHold) {
    move->ApplyMovement({1000, 1000, -1000});
    EXPECT_EQ(MoveTargetPosition(), Vector3(20, 13, -20));
    move->ApplyMovement({-3, -1000, 0});
    EXPECT_EQ(MoveTargetPosition(), Vector3(17, 4, -20));

    // A drag towards the edge stops at the box.
    cc->moveTarget->transform().SetPosition({0, 13, 0});
    BeginDrag({640, 360});
    for (int i = 0; i < 30; ++i)
        MoveMouse({-40, 0});
    EXPECT_NEAR(MoveTargetPosition().x, 20, 1e-4);
    Release();
}

TEST_F(CameraMoveTest, WheelPinchOutwardsLowersTheCameraWithinRange) {
    Input::FeedMouseMove({640, 360});
    const float y0 = MoveTargetPosition().y;
    // The first notch asks for the focus and moves the camera in that very frame.
    Input::FeedScroll(1);
    Frames(1);
    EXPECT_TRUE(move->isActive());
    EXPECT_NEAR(MoveTargetPosition().y, y0 - 4 * engine::Gestures::kWheelPinchStep / 1280, 1e-4);
    Input::FeedScroll(1);
    Frames(1);
    // Two notches: zoomSensitivity 4 * (2 notches of finger distance) / 1280 px down.
    const float down = 4 * 2 * engine::Gestures::kWheelPinchStep / 1280;
    ASSERT_GT(y0 - down, 4) << "the fixture's camera starts high enough to see the step";
    EXPECT_NEAR(MoveTargetPosition().y, y0 - down, 1e-4);
    for (int i = 0; i < 200; ++i) {
        Input::FeedScroll(3);
        Frames(1);
    }
    EXPECT_EQ(MoveTargetPosition().y, 4);
    Seconds(0.5f); // idle wheel: the pinch ends
    EXPECT_FALSE(move->isActive());
    EXPECT_TRUE(FocusManager::IsFocusEmpty());
}

TEST_F(CameraMoveTest, ArrowKeysMoveAlongTheTiltedAxes) {
    const Vector3 p0 = MoveTargetPosition();
    Input::FeedKey(KeyCode::Right, true);
    Frames(1);
    Input::FeedKey(KeyCode::Right, false);
    Frames(1);
    const Vector3 d = MoveTargetPosition() - p0;
    // Whole fixed steps of 0.8 along (cos -50, 0, sin -50).
    const float steps = glm::length(d) / 0.8f;
    EXPECT_NEAR(steps, std::round(steps), 1e-3);
    EXPECT_GE(std::round(steps), 1);
    EXPECT_NEAR(std::atan2(d.z, d.x) * Rad2Deg, -50, 1e-2);
}

TEST_F(CameraMoveTest, EndDragAndResetDeltaStopEverything) {
    BeginDrag({640, 360});
    MoveMouse({0, 0});
    MoveMouse({50, 0});
    move->EndDrag();
    move->ResetDelta();
    EXPECT_FALSE(move->isActive());
    EXPECT_FALSE(move->dragged);
    EXPECT_TRUE(FocusManager::IsFocusEmpty());
    const Vector3 p = MoveTargetPosition();
    MoveMouse({50, 0});
    EXPECT_EQ(MoveTargetPosition(), p);
    Release();

    // Switching the drag off gives up a focus it holds.
    BeginDrag({640, 360});
    ASSERT_FALSE(FocusManager::IsFocusEmpty());
    move->SetEnabled(false);
    EXPECT_TRUE(FocusManager::IsFocusEmpty());
    Release();
}

TEST_F(CameraMoveTest, DragsAndWheelOverAWidgetLeaveTheCamera) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = GameObject::Create("List");
    panel->transform().SetParent(&canvas->transform(), false);
    panel->AddComponent<RectTransform>()->sizeDelta = {300, 300};
    panel->AddComponent<Image>();
    Frames(1);
    const Vector3 p = MoveTargetPosition();
    BeginDrag({640, 360});
    EXPECT_FALSE(move->isActive());
    EXPECT_TRUE(move->dragged);
    MoveMouse({60, 0});
    Release();
    Input::FeedMouseMove({640, 360});
    Input::FeedScroll(3);
    Frames(2);
    EXPECT_EQ(MoveTargetPosition(), p);
}

} // namespace
