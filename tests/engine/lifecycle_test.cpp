// Life cycle, frame order, destroying and handles.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/render/window.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Checks in which order components are called and when objects cease to exist. Small components
// append their callbacks to this shared list, the tests advance a chosen number of frames, and the
// list is compared with the expected order. The list outlives a single test, so the fixture
// empties it at the start, and tests empty it again before the part they want to examine. Further
// tests cover time scaling, restarts, messages and pausing; window visibility is tested by itself,
// without a world.
std::vector<std::string> g_events;

// Logs each callback as its own name and the event, for example "a.Awake", so that one list shows
// the order across several objects.
class Recorder : public Component {
public:
    std::string label;
    // Falls back to the object's name. Two recorders on one object need a label to be told apart,
    // but Awake and OnEnable run inside AddComponent, before a label can be set, so those two are
    // logged under the object's name.
    std::string Who() const { return label.empty() ? name() : label; }
    void Awake() override { g_events.push_back(Who() + ".Awake"); }
    void OnEnable() override { g_events.push_back(Who() + ".OnEnable"); }
    void Start() override { g_events.push_back(Who() + ".Start"); }
    void Update() override { g_events.push_back(Who() + ".Update"); }
    void LateUpdate() override { g_events.push_back(Who() + ".LateUpdate"); }
    void OnDisable() override { g_events.push_back(Who() + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(Who() + ".OnDestroy"); }
    void Hello() { g_events.push_back(Who() + ".Hello"); }
    void Count(int n) { g_events.push_back(Who() + ".Count" + std::to_string(n)); }
};
// SendMessage finds operations by the names registered here; for a name that is not registered it
// returns false.
STALLORA_REFLECT(Recorder) {
    t.Field("label", &Recorder::label);
    t.Op("Hello", &Recorder::Hello);
    t.Op("Count", &Recorder::Count);
}

// Runs late: after every other Update of the frame.
class LateRunner : public Component {
public:
    void Update() override { g_events.push_back("late.Update"); }
};
// Higher numbers run later. The test creates this object first, so its place at the end comes from
// the order and not from creation.
STALLORA_REFLECT(LateRunner) { t.Order(1000); }

// Creates an object from inside Update: it must not run Update in the same pass before Start.
class Spawner : public Component {
public:
    void Update() override {
        if (!spawned) {
            // Set before the child is created, and never cleared, so later frames add no further
            // children.
            spawned = true;
            auto* g = GameObject::Create("child");
            g->AddComponent<Recorder>();
        }
    }
    bool spawned = false;
};
STALLORA_REFLECT(Spawner) {}

class LifecycleTest : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // Removes what an earlier test left in the global list.
        g_events.clear();
    }
    // Sets the parent before adding the component, so Awake and OnEnable already run in the final
    // hierarchy. The label becomes the object's name, and the recorder's own label stays empty.
    Recorder* Make(const std::string& label, GameObject* parent = nullptr) {
        auto* g = GameObject::Create(label);
        if (parent) g->transform().SetParent(&parent->transform());
        return g->AddComponent<Recorder>();
    }
};

TEST_F(LifecycleTest, AwakeEnableOnAddStartBeforeFirstUpdate) {
    Make("a");
    // Both calls happen inside AddComponent; Start waits until a frame runs.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    Frames(2);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                                                  "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ActivationChangesAcrossHierarchy) {
    Recorder* parent = Make("p");
    Recorder* child = Make("c", parent->gameObject());
    child->gameObject()->SetActive(false);
    Frames(1);
    g_events.clear();

    parent->gameObject()->SetActive(false);  // child already inactive: only the parent hears it
    EXPECT_EQ(g_events, (std::vector<std::string>{"p.OnDisable"}));
    g_events.clear();
    child->gameObject()->SetActive(true);    // still inactive in hierarchy
    EXPECT_TRUE(g_events.empty());
    // Now both levels are switched on, so the two objects become active together, and the parent
    // hears it before the child.
    parent->gameObject()->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
    g_events.clear();
    child->SetEnabled(false);
    // Repeating the current state changes nothing, so one OnDisable is expected and not two.
    child->SetEnabled(false);
    EXPECT_EQ(g_events, (std::vector<std::string>{"c.OnDisable"}));
    Frames(1);
    // A disabled behaviour gets no Start and no Update.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "c.Start"), 0);
    // The child was inactive during the only earlier frame and is disabled in this one, so it has
    // never got as far as Start.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "c.Update"), 0);
}

TEST_F(LifecycleTest, ExecutionOrderAndObjectsCreatedDuringUpdate) {
    GameObject::Create("late")->AddComponent<LateRunner>();
    Make("a");
    GameObject::Create("spawner")->AddComponent<Spawner>();
    // In this frame the spawner creates its child. The events are dropped, and the next frame is
    // the one examined.
    Frames(1);
    g_events.clear();
    Frames(1);
    // The object created in the previous frame's Update starts this frame, before its Update.
    std::vector<std::string> expected{"child.Start", "a.Update", "child.Update", "late.Update"};
    // Leaves out the LateUpdate entries to show the order of Start and Update alone. "late.Update"
    // is kept, because the dot and the small l do not match the searched text.
    std::vector<std::string> updates;
    for (auto& e : g_events)
        if (e.find("LateUpdate") == std::string::npos) updates.push_back(e);
    EXPECT_EQ(updates, expected);
}

TEST_F(LifecycleTest, DestroyAtEndOfFrameImmediateAtOnceAndRefsTurnFalse) {
    Recorder* a = Make("a");
    Recorder* b = Make("b", a->gameObject());
    // After the destroy the raw pointers a and b dangle, so from then on only these handles may be
    // asked.
    Ref<Recorder> ra(a), rb(b);
    Ref<GameObject> ga(a->gameObject());
    Frames(1);
    g_events.clear();

    world().Destroy(a->gameObject());
    EXPECT_TRUE(ra) << "destroy waits for the end of the frame";
    Frames(1);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb) << "children go with their parent";
    EXPECT_FALSE(ga);
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "b.OnDestroy"), g_events.end());
    EXPECT_EQ(world().FindObject("a"), nullptr);

    Recorder* c = Make("c");
    Ref<Recorder> rc(c);
    world().DestroyImmediate(c);
    EXPECT_FALSE(rc);
    EXPECT_NE(world().FindObject("c"), nullptr) << "destroying a component keeps its object";
}

TEST_F(LifecycleTest, DelayedDestroyUsesGameTime) {
    Ref<GameObject> g(Make("a")->gameObject());
    world().Destroy(g.get(), 0.5f);
    // The delay of 0.5 s lies between the two checks, at 0.4 s and at 0.4 + 0.2 = 0.6 s. The
    // margin of a few frames on either side keeps rounding from deciding the result.
    Seconds(0.4f);
    EXPECT_TRUE(g);
    Seconds(0.2f);
    EXPECT_FALSE(g);
}

TEST_F(LifecycleTest, MessagesReachEveryReceiverAndSkipInactive) {
    Recorder* a = Make("a");
    auto* second = a->gameObject()->AddComponent<Recorder>();
    // Both recorders sit on the object "a", so without a label their entries would look the same.
    second->label = "a2";
    Recorder* child = Make("c", a->gameObject());
    g_events.clear();

    EXPECT_TRUE(a->gameObject()->SendMessage("Hello"));
    EXPECT_TRUE(a->gameObject()->SendMessage("Count", 3));
    EXPECT_FALSE(a->gameObject()->SendMessage("NoSuchOperation"));
    // Both components get each message, in the order they were added. The child "c" is absent
    // because SendMessage stays on its own object.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Hello", "a2.Hello", "a.Count3", "a2.Count3"}));
    g_events.clear();
    child->gameObject()->SetActive(false);
    // Switching the child off logged its OnDisable, which must not mix with the broadcast.
    g_events.clear();
    a->gameObject()->BroadcastMessage("Hello");
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Hello", "a2.Hello"}));
    g_events.clear();
    EXPECT_FALSE(child->gameObject()->SendMessage("Hello"));
    EXPECT_TRUE(g_events.empty());
}

TEST_F(LifecycleTest, TimeScaleScalesDeltaButNotUnscaledTime) {
    Time::timeScale = 0;
    Frames(60);
    EXPECT_DOUBLE_EQ(Time::time, 0);
    // Sixty frames of 1/60 s make one real second, while a scale of 0 kept game time at zero.
    EXPECT_NEAR(Time::unscaledTime, 1.0, 1e-4);
    Time::timeScale = 2;
    Frames(30);
    // Thirty frames are half a second, doubled by the scale to 1.0. Game time starts from 0 here
    // because the first part added nothing.
    EXPECT_NEAR(Time::time, 1.0, 1e-4);
}

TEST_F(LifecycleTest, TeardownResetsClassLevelState) {
    Time::timeScale = 0.5f;
    Make("a");
    Restart();
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Time::frameCount, 0u);
    EXPECT_EQ(world().FindObject("a"), nullptr);
}

} // namespace

namespace {

class Counter : public Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};
STALLORA_REFLECT(Counter) {}

// Toggling behaviours on and off (and destroying them) keeps exactly one Update per frame each.
TEST_F(LifecycleTest, ToggledBehavioursUpdateOncePerFrame) {
    std::vector<Counter*> counters;
    for (int i = 0; i < 100; ++i) counters.push_back(GameObject::Create("n")->AddComponent<Counter>());
    Frames(1);
    // Switches the even-numbered half off and on by both routes, three times without a frame
    // between. The final state equals the first, so a behaviour listed twice or lost would show up
    // as a count other than 2.
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < counters.size(); i += 2) {
            counters[i]->SetEnabled(false);
            counters[i]->SetEnabled(true);
            counters[i]->gameObject()->SetActive(false);
            counters[i]->gameObject()->SetActive(true);
        }
    // Forgets the update of the first frame, so that the counts cover just the two frames below.
    for (auto* c : counters) c->updates = 0;
    Frames(2);
    for (auto* c : counters) EXPECT_EQ(c->updates, 2);
    Ref<Counter> last(counters.back());
    // Stops one short of the end: the last counter survives while all its neighbours are removed.
    for (size_t i = 0; i + 1 < counters.size(); ++i) world().DestroyImmediate(counters[i]->gameObject());
    Frames(1);
    ASSERT_TRUE(last);
    // Two updates from before and one from the frame after the removals.
    EXPECT_EQ(last->updates, 3);
}

} // namespace

namespace {

class PauseListener : public Component {
public:
    void OnApplicationPause(bool paused) override { g_events.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { g_events.push_back("quit"); }
};
STALLORA_REFLECT(PauseListener) {}

TEST_F(LifecycleTest, PauseResumeAndQuitReachLiveComponentsOnly) {
    GameObject::Create("on")->AddComponent<PauseListener>();
    // Switched off before the messages are sent, so the expected list holds one entry of each kind
    // and not two.
    GameObject::Create("off")->AddComponent<PauseListener>()->gameObject()->SetActive(false);
    world().SendApplicationPause(true);
    world().SendApplicationPause(false);
    Restart();  // the game closes: quit first, then teardown
    EXPECT_EQ(g_events, (std::vector<std::string>{"pause", "resume", "quit"}));
}

} // namespace

namespace {

// What a desktop does to a window, one change after another, and whether the game counts as
// paused after each.
TEST(WindowVisibilityTest, OnlyAMinimisedOrHiddenWindowPausesTheGame) {
    using C = WindowVisibility::Change;
    // The two lists have the same length: paused[i] is the answer expected after changes[i].
    struct Case {
        const char* what;
        std::vector<C> changes;
        std::vector<bool> paused;
    };
    const Case cases[] = {
        {"another window takes the keyboard", {C::FocusLost, C::FocusGained}, {false, false}},
        {"minimise and restore", {C::FocusLost, C::Minimized, C::Restored, C::FocusGained},
         {false, true, false, false}},
        {"restored straight to maximised", {C::Minimized, C::Maximized}, {true, false}},
        {"hidden on another workspace", {C::Hidden, C::Shown}, {true, false}},
        // Some window managers hide a minimised window too: both must end before play goes on.
        {"minimised and hidden", {C::Minimized, C::Hidden, C::Restored, C::Shown}, {true, true, true, false}},
    };
    for (const Case& c : cases) {
        // Each row starts with a fresh state, so rows do not affect one another. In the last row
        // Restored ends the minimising but the window is still hidden, so the answer stays true
        // until Shown arrives.
        WindowVisibility v;
        std::vector<bool> got;
        for (C change : c.changes) got.push_back(v.Apply(change));
        EXPECT_EQ(got, c.paused) << c.what;
    }
}

// Hears pauses as a system and not as a component, which shows who is told first, and counts the
// steps taken while the game is held.
class PauseProbe final : public WorldSystem {
public:
    void ApplicationPause(bool paused) override { g_events.push_back(paused ? "system pause" : "system resume"); }
    void WhilePaused(float) override { ++idles; }
    int idles = 0;
};

TEST_F(LifecycleTest, APausedGameRunsNoFramesAndHearsEachChangeOnce) {
    auto* probe = world().AddSystem(std::make_unique<PauseProbe>());
    GameObject::Create("listener")->AddComponent<PauseListener>();
    Frames(2);
    const auto frames = Time::frameCount;
    const float time = Time::unscaledTime;

    world().SetApplicationPaused(true);
    world().SetApplicationPaused(true); // minimised and then hidden: still one pause
    // Waits still come to an end during a pause, because the driver goes on stepping: 30 frames
    // plus 2 s at 60 steps a second give the 150 idle calls checked below.
    driver().Run("wait frames 30\nwait seconds 2\n");
    EXPECT_EQ(Time::frameCount, frames) << "game time stands still";
    // An exact comparison of floats is right here, since nothing at all may have been added to the
    // clock.
    EXPECT_EQ(Time::unscaledTime, time);
    EXPECT_EQ(probe->idles, 30 + 120);

    // The first resume ends the pause set above, three real frames run, and then the script makes
    // a second pause of its own.
    ASSERT_TRUE(driver().Run("resume\nwait frames 3\npause\nresume\n"));
    EXPECT_EQ(Time::frameCount, frames + 3);
    // Systems are told before components, both on pausing and on resuming. The doubled call at the
    // start left no second entry.
    EXPECT_EQ(g_events, (std::vector<std::string>{"system pause", "pause", "system resume", "resume",
                                                  "system pause", "pause", "system resume", "resume"}));
    EXPECT_TRUE(Logged("^application paused$"));
}

} // namespace
