// Focus arbitration: who gets a finger that several components want.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/core/time.h"
#include "engine/data/reflect.h"
#include "engine/input/gestures.h"
#include "engine/input/input.h"
#include "game/framework/focus_manager.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// A claimer that counts how often it is told that it won. With releaseAtOnce it gives the focus
// back from inside that very call.
struct FocusClaimer : Component, IFocusHandler {
    int focused = 0;
    bool releaseAtOnce = false;
    void OnGetFocus() override {
        ++focused;
        if (releaseAtOnce) FocusManager::ReleaseFocus(this);
    }
};

// Claims without being able to hear that it won.
struct DeafClaimer : Component {};

// Asks for the focus when a finger goes down and notes whether it holds it in its Update.
struct FingerClaimer : Component, IFocusHandler {
    engine::GestureSubscription gestures;
    // Zero stands for "has not happened yet" in both fields.
    uint64_t askedInFrame = 0, heldInUpdateOfFrame = 0;
    void OnEnable() override {
        engine::GestureHandlers h;
        // The request is made from the input callback and not from Update; the frame is noted
        // first so that the two moments can be compared.
        h.fingerDown = [this](const engine::FingerEvent&) {
            askedInFrame = engine::Time::frameCount;
            FocusManager::RequestFocus(this, FocusPriority::InteractiveObject);
        };
        gestures = engine::Gestures::Subscribe(std::move(h));
    }
    void Update() override {
        // Only the first frame with the focus is noted. Otherwise later frames would overwrite it
        // and a late grant could not be told from an early one.
        if (FocusManager::GetFocus() == this && !heldInUpdateOfFrame) heldInUpdateOfFrame = engine::Time::frameCount;
    }
    void OnGetFocus() override {}
};

} // namespace

STALLORA_REFLECT(FocusClaimer) {}
STALLORA_REFLECT(DeafClaimer) {}
STALLORA_REFLECT(FingerClaimer) {}

namespace {

class FocusManagerTest : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        GameObject::Create("FocusManager")->AddComponent<FocusManager>();
    }
    // Each claimer gets an object of its own, so one can be destroyed or switched off without
    // touching the others, and its name shows up in the log.
    FocusClaimer* Claimer(const std::string& name) {
        return GameObject::Create(name)->AddComponent<FocusClaimer>();
    }
};

struct Claim {
    FocusPriority priority;
    int zIndex;
};
// The claims are made in the order listed, and winner is an index into that list.
struct ArbitrationCase {
    const char* what;
    std::vector<Claim> claims;
    int winner;
};

TEST_F(FocusManagerTest, BestClaimOfTheFrameWins) {
    const int none = FocusObject::kNoZIndex;
    // Priority decides first, then the z-index, then the order of asking. With z-indexes 1, 5 and
    // 2 at equal priority, index 1 wins; a z-index of 100 on a lower priority still loses to 0 on
    // a higher one.
    const std::vector<ArbitrationCase> cases = {
        {"interactive beats camera, camera first",
         {{FocusPriority::CameraMovement, none}, {FocusPriority::InteractiveObject, none}},
         1},
        {"interactive beats camera, interactive first",
         {{FocusPriority::InteractiveObject, none}, {FocusPriority::CameraMovement, none}},
         0},
        {"equal priority, no z-index: the first",
         {{FocusPriority::CameraMovement, none}, {FocusPriority::CameraMovement, none}},
         0},
        {"equal priority: the higher z-index",
         {{FocusPriority::UIObject, 1}, {FocusPriority::UIObject, 5}, {FocusPriority::UIObject, 2}},
         1},
        {"priority before z-index", {{FocusPriority::InventoryItem, 100}, {FocusPriority::UIObject, 0}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FocusClaimer*> claimers;
        for (size_t i = 0; i < c.claims.size(); ++i) {
            claimers.push_back(Claimer("claimer" + std::to_string(i)));
            // Asking only records the claim. The choice falls in the next frame, so all claims of
            // a case must be made before Frames(1).
            FocusManager::RequestFocus(claimers.back(), c.claims[i].priority, c.claims[i].zIndex);
        }
        Frames(1);
        EXPECT_EQ(FocusManager::GetFocus(), claimers[c.winner]);
        // The losers are not told anything: their counters stay at 0.
        for (size_t i = 0; i < claimers.size(); ++i)
            EXPECT_EQ(claimers[i]->focused, int(i) == c.winner ? 1 : 0);
        // The losing claims are thrown away with the decision and do not compete again in the next
        // frame.
        EXPECT_TRUE(FocusManager::claims().empty());
        // The cases share one world. If the winner kept the focus, the claims of the next case
        // would be lost.
        FocusManager::ReleaseFocus(claimers[c.winner]);
        EXPECT_TRUE(FocusManager::IsFocusEmpty());
    }
}

TEST_F(FocusManagerTest, ClaimWhileHeldIsLostNotQueued) {
    auto* holder = Claimer("holder");
    auto* late = Claimer("late");
    FocusManager::RequestFocus(holder, FocusPriority::CameraMovement);
    Frames(1);
    ASSERT_EQ(FocusManager::GetFocus(), holder);

    // Even a UIObject claim does not push out a holder that asked as CameraMovement; priority only
    // counts between claims for a free focus.
    FocusManager::RequestFocus(late, FocusPriority::UIObject);
    FocusManager::ReleaseFocus(late); // not the holder: nothing happens
    Frames(1);
    EXPECT_EQ(FocusManager::GetFocus(), holder);
    FocusManager::ReleaseFocus(holder);
    // Two frames with a free focus would be enough for a queued claim to win, so the empty focus
    // shows that the late one was dropped.
    Frames(2);
    EXPECT_TRUE(FocusManager::IsFocusEmpty());
    EXPECT_EQ(late->focused, 0);
}

TEST_F(FocusManagerTest, LockRefusesClaimsAndBothDirectionsClearTheHolder) {
    auto* a = Claimer("a");
    FocusManager::RequestFocus(a, FocusPriority::CameraMovement);
    Frames(1);
    // Locking takes the focus from its holder at once, without waiting for a frame.
    FocusManager::SetLocked(true);
    EXPECT_TRUE(FocusManager::IsFocusEmpty());
    // The claimer itself is fine, as it won just before; the lock alone makes this claim fail.
    FocusManager::RequestFocus(a, FocusPriority::CameraMovement);
    Frames(1);
    EXPECT_TRUE(FocusManager::IsFocusEmpty());

    // A claim made before the lock in the same frame does not get through either.
    FocusManager::SetLocked(false);
    FocusManager::RequestFocus(a, FocusPriority::CameraMovement);
    // The claim was accepted while unlocked but is not decided yet, so the lock has to stop it
    // before the frame's decision.
    FocusManager::SetLocked(true);
    Frames(1);
    EXPECT_TRUE(FocusManager::IsFocusEmpty());

    FocusManager::SetLocked(false);
    FocusManager::RequestFocus(a, FocusPriority::CameraMovement);
    Frames(1);
    EXPECT_EQ(FocusManager::GetFocus(), a);
    // The manager is already unlocked here, yet the call still clears the holder. A caller must
    // not treat a repeated unlock as having no effect.
    FocusManager::SetLocked(false); // unlocking also drops a drag under way
    EXPECT_TRUE(FocusManager::IsFocusEmpty());
}

TEST_F(FocusManagerTest, BrokenClaimsAndWinners) {
    // A claim whose component is gone is skipped with an error; the next best wins.
    auto* gone = Claimer("gone");
    auto* next = Claimer("next");
    FocusManager::RequestFocus(gone, FocusPriority::UIObject);
    FocusManager::RequestFocus(next, FocusPriority::CameraMovement);
    // Destroyed between asking and the decision, so the claim outlives its component.
    world().DestroyImmediate(gone->gameObject());
    Frames(1);
    // The message still names the object and its type although the component is gone. Priority 3
    // is UIObject, and -999999 is the z-index of a claim made without one.
    EXPECT_TRUE(Logged("FATAL ERROR: focus object: component is null!! FocusObject: gone \\(FocusClaimer\\) "
                       "priority=3 zIndex=-999999"));
    EXPECT_EQ(FocusManager::GetFocus(), next);
    // The focus must be free for the next part, or the following claim would be lost for a
    // different reason than the one tested.
    FocusManager::ReleaseFocus(next);

    // An inactive or disabled winner is dropped and the focus stays empty.
    next->gameObject()->SetActive(false);
    FocusManager::RequestFocus(next, FocusPriority::CameraMovement);
    Frames(1);
    EXPECT_TRUE(Logged("OnGetFocus failed because the object is destroyed or inactive!"));
    EXPECT_TRUE(FocusManager::IsFocusEmpty());
    // The 1 comes from the win above; the inactive component was not called a second time.
    EXPECT_EQ(next->focused, 1);

    // A winner that cannot be told keeps the focus, with an error.
    auto* deaf = GameObject::Create("deaf")->AddComponent<DeafClaimer>();
    FocusManager::RequestFocus(deaf, FocusPriority::CameraMovement);
    Frames(1);
    EXPECT_TRUE(Logged("component is not a IFocusHandler - it cannot be informed if it has focus or not"));
    // The missing interface only costs the notification, not the focus, unlike the inactive winner
    // before.
    EXPECT_EQ(FocusManager::GetFocus(), deaf);

    // A holder that goes away does not keep the focus held for ever.
    world().DestroyImmediate(deaf->gameObject());
    // No frame runs in between: the focus counts as empty as soon as the holder is destroyed.
    EXPECT_TRUE(FocusManager::IsFocusEmpty());
}

// A claim made while the frame's input is handed out is decided before that frame's Update.
TEST_F(FocusManagerTest, AClaimFromInputHoldsTheFocusInTheSameFrame) {
    auto* claimer = GameObject::Create("claimer")->AddComponent<FingerClaimer>();
    Frames(1);
    engine::Input::FeedTouch(0, engine::TouchPhase::Began, {100, 100});
    // This single frame has to hand out the touch, take the claim, decide it and then run Update.
    Frames(1);
    // Without this check the comparison below would also pass if nothing had happened, as 0 equals
    // 0.
    ASSERT_NE(claimer->askedInFrame, 0u);
    EXPECT_EQ(claimer->heldInUpdateOfFrame, claimer->askedInFrame);
}

TEST_F(FocusManagerTest, OneShotHandlerReleasesInsideOnGetFocus) {
    auto* door = Claimer("door");
    door->releaseAtOnce = true;
    FocusManager::RequestFocus(door, FocusPriority::InteractiveObject);
    Frames(1);
    EXPECT_EQ(door->focused, 1);
    // The release made during the callback has to last; the manager must not enter the winner as
    // holder after the call.
    EXPECT_TRUE(FocusManager::IsFocusEmpty());
}

TEST_F(FocusManagerTest, StateIsClearedByTeardown) {
    auto* a = Claimer("a");
    FocusManager::RequestFocus(a, FocusPriority::CameraMovement);
    // No frame runs before the restart, so the lock is still in place when the world is torn down.
    FocusManager::SetLocked(true);
    Restart();
    EXPECT_FALSE(FocusManager::IsLocked());
    EXPECT_TRUE(FocusManager::claims().empty());
    // Restart does not create a new manager, so the two checks above also show that the static
    // calls can be used without one.
    EXPECT_EQ(FocusManager::GetInstance(), nullptr);
}

} // namespace
