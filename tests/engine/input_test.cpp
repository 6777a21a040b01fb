// Input state and gestures, driven the way the window feeds them.
#include <gtest/gtest.h>

#include "engine/input/gestures.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Feeds raw mouse, key, touch and wheel events to Input and checks the per-frame state and the
// gestures that result. The fixture subscribes handlers that write their names into one ordered
// list, so a test can compare a whole sequence; the last finger-up, the last swipe and the summed
// pinch distance are kept beside it. Fed events are processed when a frame runs, so tests feed
// first, advance frames and then look.
class InputTest : public stallora_test::TestWorld {
protected:
    std::vector<std::string> seen;
    SwipeEvent lastSwipe;
    float pinchTotal = 0;
    FingerEvent lastUp;
    // Keeps the handlers subscribed until it is reset. They capture the fixture, so the
    // subscription must not outlive it.
    GestureSubscription sub;
    void SetUp() override {
        TestWorld::SetUp();
        GestureHandlers h;
        h.fingerDown = [this](const FingerEvent&) { seen.push_back("down"); };
        h.fingerUp = [this](const FingerEvent& e) {
            seen.push_back("up");
            lastUp = e;
        };
        h.dragBegin = [this](const FingerEvent&) { seen.push_back("dragBegin"); };
        h.dragMove = [this](const FingerEvent&) {
            // Folds a run of moves into one entry, so the expected list does not depend on how
            // many frames a drag takes. Reading back() needs a non-empty list, which holds because
            // dragBegin is recorded first.
            if (seen.back() != "dragMove") seen.push_back("dragMove");
        };
        h.dragEnd = [this](const FingerEvent&) { seen.push_back("dragEnd"); };
        h.pinchBegin = [this](const PinchEvent&) { seen.push_back("pinchBegin"); };
        // Adds up distances without an entry in the list, so the expected sequences contain just
        // the begin and the end of a pinch.
        h.pinchMove = [this](const PinchEvent& e) { pinchTotal += e.deltaDistance; };
        h.pinchEnd = [this](const PinchEvent&) { seen.push_back("pinchEnd"); };
        h.swipe = [this](const SwipeEvent& e) {
            seen.push_back("swipe");
            lastSwipe = e;
        };
        sub = Gestures::Subscribe(h);
    }
};

TEST_F(InputTest, QuickClickBetweenFramesIsSeenAsDownThenUp) {
    Input::FeedMouseMove({100, 200});
    Input::FeedMouseButton(0, true);
    // Press and release both arrive before a frame runs, yet they are reported in two successive
    // frames. Code that polls once per frame therefore cannot miss a quick click.
    Input::FeedMouseButton(0, false);
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Frames(1);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
    EXPECT_FALSE(lastUp.dragged);
    EXPECT_EQ(lastUp.position, Vector2(100, 200));
}

TEST_F(InputTest, KeysDownHeldUp) {
    Input::FeedKey(KeyCode::Escape, true);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    // GetKeyDown holds for the one frame of the press, while GetKey stays true until the release
    // is processed.
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::FeedKey(KeyCode::Escape, false);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_EQ(KeyFromName("Escape"), KeyCode::Escape);
    EXPECT_EQ(KeyFromName("q"), KeyCode::Q);
    EXPECT_EQ(KeyFromName("Nope"), KeyCode::None);
}

TEST_F(InputTest, SlowDragIsDragOnlyFastStrokeIsAlsoSwipe) {
    Drag(100, 100, 160, 100, 60);  // 60 px in one second: a drag, no swipe
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "dragBegin", "dragMove", "dragEnd", "up"}));
    EXPECT_TRUE(lastUp.dragged);
    seen.clear();
    Swipe(300, 300, SwipeUp);
    // The swipe is reported after the drag and finger-up events of the same stroke, so it is the
    // last entry.
    EXPECT_EQ(seen.back(), "swipe");
    EXPECT_EQ(lastSwipe.direction, SwipeUp);
    EXPECT_EQ(lastSwipe.startPosition, Vector2(300, 300));
    EXPECT_GT(lastSwipe.velocity, Gestures::kSwipeMinSpeed);
    seen.clear();
    // 4 px across and 3 px along the other axis make 5 px in a straight line, too little to begin
    // a drag.
    Drag(100, 100, 104, 103, 3);  // inside the tap slop
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
}

TEST_F(InputTest, TwoFingersPinchAndWheelStandsIn) {
    Input::FeedTouch(0, TouchPhase::Began, {100, 100});
    Input::FeedTouch(1, TouchPhase::Began, {200, 100});
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 2);
    Input::FeedTouch(1, TouchPhase::Moved, {250, 100});
    Frames(1);
    Input::FeedTouch(1, TouchPhase::Ended, {250, 100});
    Frames(1);
    Input::FeedTouch(0, TouchPhase::Ended, {100, 100});
    Frames(2);
    // The fingers start 100 px apart and end 150 px apart, so the deltas add up to 50.
    EXPECT_FLOAT_EQ(pinchTotal, 50);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "pinchBegin"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "pinchEnd"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "swipe"), 0);

    seen.clear();
    pinchTotal = 0;
    Input::FeedScroll(2);
    Frames(1);
    // A wheel has no finger to lift, so the pinch it stands for is given time to end by itself.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(pinchTotal, 2 * Gestures::kWheelPinchStep);
    EXPECT_EQ(seen, (std::vector<std::string>{"pinchBegin", "pinchEnd"}));
}

TEST_F(InputTest, UnsubscribedHandlersHearNothing) {
    sub.reset();
    Tap(10, 10);
    EXPECT_TRUE(seen.empty());
}

} // namespace

namespace {

TEST_F(InputTest, ScriptTapsNamedObjectsWhoseNamesHaveSpaces) {
    engine::GameObject::Create("Big Barn");
    // Tells the script driver where an object is on the screen. An empty result means that this
    // locator does not know the object.
    int id = AddScreenLocator([](GameObject& g) -> std::optional<Vector2> {
        if (g.name == "Big Barn") return Vector2(30, 40);
        return std::nullopt;
    });
    EXPECT_TRUE(driver().Run("tap Big Barn\n"));
    EXPECT_EQ(lastUp.position, Vector2(30, 40));
    EXPECT_FALSE(driver().Run("tap No Such Thing\n"));
    // The failure text names the script line, here the first.
    EXPECT_NE(driver().failure().find("script:1"), std::string::npos);
    RemoveScreenLocator(id);
}

} // namespace
