// Waiting routines.
#include <gtest/gtest.h>

#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Each routine appends to steps around its wait, so a test can tell from the list how far it got
// and in what order. Nothing clears the list between routines; a test that needs a fresh start
// does it itself.
class Waiter : public Component {
public:
    std::vector<std::string> steps;
    // Until waits on this through a lambda holding this, so the component must outlive the wait.
    bool flag = false;

    Routine Inner() {
        steps.push_back("inner-start");
        co_await NextFrame();
        steps.push_back("inner-end");
    }
    Routine Seconds(float s) {
        steps.push_back("begin");
        co_await WaitForSeconds(s);
        steps.push_back("after-wait");
    }
    Routine Realtime(float s) {
        co_await WaitForSecondsRealtime(s);
        steps.push_back("after-realtime");
    }
    // Awaiting another routine runs it at once up to its own first wait, and this one continues in
    // the same frame in which the inner one ends.
    Routine Nested() {
        steps.push_back("outer-start");
        co_await Inner();
        steps.push_back("outer-end");
    }
    Routine Until() {
        co_await WaitUntil([this] { return flag; });
        steps.push_back("flag-seen");
    }
    Routine EndFrame() {
        co_await EndOfFrame();
        steps.push_back("end-of-frame");
    }
    void LateUpdate() override {
        if (!steps.empty() && steps.back() == "begin-frame") steps.push_back("late-update");
    }
};
STALLORA_REFLECT(Waiter) {}

class RoutineTest : public stallora_test::TestWorld {
protected:
    Waiter* w = nullptr;
    void SetUp() override {
        TestWorld::SetUp();
        w = GameObject::Create("w")->AddComponent<Waiter>();
    }
};

// Starting runs the body synchronously up to the first co_await, so "begin" is there before any
// frame. The waits then add up: 0.4 s is short of 0.5, and 0.4 + 0.2 = 0.6 s is past it.
TEST_F(RoutineTest, RunsToFirstWaitAndResumesAfterScaledTime) {
    auto c = w->StartCoroutine(w->Seconds(0.5f));
    EXPECT_EQ(w->steps, std::vector<std::string>{"begin"});
    Seconds(0.4f);
    EXPECT_FALSE(c.done());
    Seconds(0.2f);
    EXPECT_TRUE(c.done());
    EXPECT_EQ(w->steps.back(), "after-wait");
}

// A whole second of frames adds no scaled time, so the 0.1 s scaled wait stays pending while the
// realtime one ends. Back at scale 1, it still resumes: it was held, not dropped.
TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsButNotRealtime) {
    Time::timeScale = 0;
    w->StartCoroutine(w->Seconds(0.1f));
    w->StartCoroutine(w->Realtime(0.1f));
    Seconds(1);
    EXPECT_EQ(w->steps, (std::vector<std::string>{"begin", "after-realtime"}));
    Time::timeScale = 1;
    Seconds(0.2f);
    EXPECT_EQ(w->steps.back(), "after-wait");
}

TEST_F(RoutineTest, NestedRoutinesAndWaitUntilAndEndOfFrame) {
    w->StartCoroutine(w->Nested());
    // Adds no step yet, as flag is false and Until records nothing before its wait.
    w->StartCoroutine(w->Until());
    EXPECT_EQ(w->steps, (std::vector<std::string>{"outer-start", "inner-start"}));
    Frames(1);
    EXPECT_EQ(w->steps, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));
    w->flag = true;
    Frames(1);
    EXPECT_EQ(w->steps.back(), "flag-seen");
    w->steps.clear();
    w->StartCoroutine(w->EndFrame());
    EXPECT_TRUE(w->steps.empty());
    Frames(1);
    EXPECT_EQ(w->steps, std::vector<std::string>{"end-of-frame"});
}

TEST_F(RoutineTest, StopOnDeactivateDestroyAndStopAll) {
    auto a = w->StartCoroutine(w->Seconds(0.1f));
    w->gameObject()->SetActive(false);
    // Switching the object back on must not revive the routine, so "after-wait" stays absent even
    // after 0.5 s, five times the wait.
    w->gameObject()->SetActive(true);
    Seconds(0.5f);
    EXPECT_EQ(w->steps, std::vector<std::string>{"begin"}) << "deactivation stops routines for good";

    w->steps.clear();
    w->StartCoroutine(w->Seconds(0.1f));
    w->StopAllCoroutines();
    Seconds(0.5f);
    EXPECT_EQ(w->steps, std::vector<std::string>{"begin"});

    // Refused while inactive.
    w->gameObject()->SetActive(false);
    auto refused = w->StartCoroutine(w->Seconds(0.1f));
    EXPECT_TRUE(Logged("routine not started"));

    w->gameObject()->SetActive(true);
    w->StartCoroutine(w->Seconds(0.1f));
    // Destroyed with a wait still pending, so w dangles from here on and nothing below may read
    // it.
    world().DestroyImmediate(w->gameObject());
    Seconds(0.5f);  // must not touch the destroyed owner (the sanitizer would catch it)
}

} // namespace
