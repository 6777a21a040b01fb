// Per-finger callbacks from touches and mouse buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/data/reflect.h"
#include "engine/input/input.h"
#include "game/framework/finger_helper.h"
#include "support/test_world.h"

using namespace engine;

namespace {
// Writes every callback down as a short string, so a test can compare the kind, the finger index
// and the order of the calls in one go.
struct FingerLog : FingerHelper {
    std::vector<std::string> calls;
    // The callbacks are raised from UpdateFingers, so the log grows once per frame and not when
    // the input is fed.
    void Update() override { UpdateFingers(); }
    void OnFingerDown(int i, Vector2) override { calls.push_back("down" + std::to_string(i)); }
    void OnFingerUp(int i, Vector2) override { calls.push_back("up" + std::to_string(i)); }
    void OnFingerMove(int i, Vector2, Vector2 d) override {
        // Only the x part of the movement is logged, cut to a whole number; the tests therefore
        // move by whole pixels along x.
        calls.push_back("move" + std::to_string(i) + "(" + std::to_string(int(d.x)) + ")");
    }
    void OnFingerHoldDown(int i, Vector2) override { calls.push_back("hold" + std::to_string(i)); }
};
} // namespace

STALLORA_REFLECT(FingerLog) {
    t.Base<FingerHelper>();
}

namespace {

class FingerHelperTest : public stallora_test::TestWorld {
protected:
    FingerLog* f = nullptr;
    void SetUp() override {
        TestWorld::SetUp();
        f = GameObject::Create("Overlay")->AddComponent<FingerLog>();
        Frames(1);
        // Drops whatever the first frame may have logged, so each test starts from an empty list.
        f->calls.clear();
    }
};

TEST_F(FingerHelperTest, TouchesUpToFiveFingers) {
    // Six touches for five slots: the one with id 5 gets no callback, only the log message.
    for (int id = 0; id < 6; ++id)
        Input::FeedTouch(id, TouchPhase::Began, {float(10 * id), 0});
    Frames(1);
    EXPECT_EQ(f->calls, (std::vector<std::string>{"down0", "down1", "down2", "down3", "down4"}));
    EXPECT_TRUE(Logged("FingerHelper touch limit reached"));

    f->calls.clear();
    // Finger 4 began at x 40, so moving to 47 is logged as a movement of 7.
    Input::FeedTouch(4, TouchPhase::Moved, {47, 0});
    Frames(1);
    // The others are held still.
    EXPECT_EQ(f->calls, (std::vector<std::string>{"hold0", "hold1", "hold2", "hold3", "move4(7)"}));
    EXPECT_EQ(f->GetFingerPos(4), Vector2(47, 0));
    // An index past the last slot gives a zero position and a log message instead of reading
    // outside the array.
    EXPECT_EQ(f->GetFingerPos(5), Vector2(0, 0));
    EXPECT_TRUE(Logged("finger index 5 is outside the array of length 5"));

    f->calls.clear();
    for (int id = 0; id < 5; ++id)
        Input::FeedTouch(id, TouchPhase::Ended, {0, 0});
    Frames(1);
    EXPECT_EQ(f->calls.size(), 5u);
    EXPECT_EQ(f->calls.back(), "up4");
}

TEST_F(FingerHelperTest, MouseButtonsActAsFingersZeroAndOne) {
    Input::FeedMouseMove({100, 100});
    Input::FeedMouseButton(1, true);
    Frames(1);
    // A second frame without any new input, which yields the hold1 between down and move.
    Frames(1);
    Input::FeedMouseMove({130, 100});
    Frames(1);
    Input::FeedMouseButton(1, false);
    Frames(1);
    // One entry per frame: a frame with a press, a move or a release does not add a hold as well.
    // The move is 130 - 100 = 30.
    EXPECT_EQ(f->calls, (std::vector<std::string>{"down1", "hold1", "move1(30)", "up1"}));
    EXPECT_EQ(f->GetFingerPos(1), Vector2(0, 0)); // the mouse leaves the touch slots alone
}

} // namespace
