// Camera targets and fades between them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "game/core/game.h"
#include "game/core/level.h"
#include "game/framework/camera_control.h"
#include "game/framework/fixed_camera.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Counts the messages a target's object is sent.
struct TargetListener : Component {
    int isTarget = 0;
    int lost = 0;
    void OnIsTarget() { ++isTarget; }
    void OnTargetLost() { ++lost; }
};

} // namespace

// Ties the message names to the handlers. The tests read the two counters to learn which targets
// were told that they gained or lost the camera.
STALLORA_REFLECT(TargetListener) {
    t.Op("OnIsTarget", &TargetListener::OnIsTarget);
    t.Op("OnTargetLost", &TargetListener::OnTargetLost);
}

namespace {

// The margin applies to the length of the whole difference, not to each axis. Angles are not
// wrapped, so 359.9 and 0 degrees count as far apart.
bool Near(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    return glm::length(a - b) < eps;
}

// Fixture with a camera at height 10, pitched down by 45 degrees, whose control starts out resting
// on its move target. The same pose returns in many expectations as the overview.
class CameraControlTest : public stallora_test::TestWorld {
protected:
    GameObject* cam = nullptr;
    CameraControl* cc = nullptr;
    void SetUp() override {
        TestWorld::SetUp();
        cam = GameObject::Create("Main Camera");
        // The pose is set before CameraControl is added, because the control's own targets take
        // over the pose the camera has at that moment.
        cam->transform().SetPosition({0, 10, 0});
        cam->transform().SetEulerAngles({45, 0, 0});
        cc = cam->AddComponent<CameraControl>();
        cam->AddComponent<TargetListener>();
        // The move target already exists once the component is added. With a listener on it, tests
        // can count how often the overview is left.
        cc->moveTarget->gameObject()->AddComponent<TargetListener>();
    }
    // A target whose object stands at `pos`; the camera sits at pos + offset.
    CameraTarget* Target(const std::string& name, Vector3 pos, Vector3 rotation = {30, 40, 0}) {
        GameObject* g = GameObject::Create(name);
        g->transform().SetPosition(pos);
        g->AddComponent<TargetListener>();
        auto* t = g->AddComponent<CameraTarget>();
        t->rotation = rotation;
        return t;
    }
    // Meant for the move target and for targets made by Target(). The temp target is given no
    // listener in this fixture.
    TargetListener* Listener(CameraTarget* t) { return t->gameObject()->GetComponent<TargetListener>(); }
    // Frames until the camera rests on the target (limit 600).
    int FramesUntilAt(CameraTarget* t) {
        // Gives 0 if the camera is already there. At 600 frames, ten seconds, it gives up, so a
        // fade that never ends shows up as a failed expectation instead of a hanging test.
        int n = 0;
        while (!cc->IsAtTarget(t) && n < 600) {
            Frames(1);
            ++n;
        }
        return n;
    }
};

TEST_F(CameraControlTest, StartUpCreatesTargetsAtTheCameraPose) {
    EXPECT_EQ(CameraControl::GetInstance(), cc);
    for (const char* name : {"CameraDefaultTarget", "CameraMoveTarget", "TempTarget"}) {
        SCOPED_TRACE(name);
        GameObject* g = world().FindObject(name);
        ASSERT_NE(g, nullptr);
        auto* t = g->GetComponent<CameraTarget>();
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(Near(g->transform().position(), {0, 10, 0}));
        EXPECT_TRUE(Near(t->rotation, {45, 0, 0}));
        EXPECT_TRUE(Near(t->offset, {0, 0, 0}));
        // -1 stands for "no speed of its own", which leaves the choice to the other target or to
        // the default.
        EXPECT_EQ(t->fadeSpeedTo, -1);
    }
    EXPECT_TRUE(cc->IsInOverview());
    EXPECT_EQ(cc->GetOverviewFactor(), 1);
    EXPECT_FALSE(cc->IsFading());
    EXPECT_TRUE(Near(cam->transform().position(), {0, 10, 0}));

    // The instance is cleared as soon as the camera is destroyed, while its helper targets are
    // looked up only after another frame.
    world().DestroyImmediate(cam);
    EXPECT_EQ(CameraControl::GetInstance(), nullptr);
    Frames(1);
    EXPECT_EQ(world().FindObject("CameraMoveTarget"), nullptr);
}

TEST_F(CameraControlTest, FadeLastsSquareRootOfDistanceOverSpeed) {
    struct Case {
        float distance, expectedSeconds;
    };
    // At the default speed of 6, a distance of 4 takes sqrt(4) / 6 = 1/3 s, or 20 frames, and 36
    // takes sqrt(36) / 6 = 1 s, or 60 frames. Nine times the distance costs three times the time.
    for (Case c : {Case{4, 1.0f / 3}, Case{36, 1}}) {
        SCOPED_TRACE(c.distance);
        // Brings the camera back to the overview. Otherwise the second round would start at the
        // first target and cover 32 units instead of 36.
        cc->InstantlySetTarget(cc->moveTarget.get());
        CameraTarget* t = Target("t" + std::to_string(int(c.distance)), {c.distance, 10, 0});
        cc->SetTarget(t->gameObject());
        // The frame of the call itself: nothing has moved yet.
        EXPECT_FALSE(cc->IsFading());
        EXPECT_TRUE(cc->IsAtTarget(cc->moveTarget.get()));
        Frames(1);
        EXPECT_TRUE(cc->IsFading());
        EXPECT_FALSE(cc->IsAtTarget(cc->moveTarget.get()));
        // The switch comes in the frame after the progress reached 1.
        const int frames = 1 + FramesUntilAt(t);
        // Expects 20 or 60 frames of progress plus one for the switch, so 21 or 61. The margin of
        // just over one frame absorbs rounding when progress lands close to 1.
        EXPECT_NEAR(frames, c.expectedSeconds * 60 + 1, 1.01);
        EXPECT_TRUE(Near(cam->transform().position(), t->GetPosition()));
        EXPECT_TRUE(Near(cam->transform().eulerAngles(), {30, 40, 0}, 0.01f));
        EXPECT_EQ(Listener(t)->isTarget, 1);
    }
}

// Covers which speed a fade uses. If neither side names one, the default 6 applies; if one side
// does, that one counts. If both do, 10 against 2 gives 10, or 2 once the slower speed is asked
// for.
TEST_F(CameraControlTest, FadeSpeedRules) {
    struct Case {
        float from, to;
        bool slower;
        float expected;
    };
    const Case cases[] = {
        {-1, -1, false, 6}, {-1, 2, false, 2}, {10, -1, false, 10}, {10, 2, false, 10}, {10, 2, true, 2}};
    CameraTarget* t = Target("t", {16, 10, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " slower " << c.slower);
        // Ends the previous round's fade before the speeds change, so that the new one starts from
        // the move target with no progress.
        cc->InstantlySetTarget(cc->moveTarget.get());
        cc->moveTarget->fadeSpeedFrom = c.from;
        t->fadeSpeedTo = c.to;
        cc->useSlowerFadeSpeedIfAmbiguous = c.slower;
        cc->SetTarget(t->gameObject());
        EXPECT_EQ(cc->FadeSpeed(), c.expected);
        // For the default speed this is 6 / 4 / 60 = 0.025 of the way in one frame.
        Frames(1);
        // sqrt(16) = 4: the first frame covers speed / 4 / 60 of the way.
        EXPECT_NEAR(cc->fadeCurrent(), c.expected / 4 / 60, 1e-4);
    }
    // The default speed does not matter once one side names a speed.
    cc->InstantlySetTarget(cc->moveTarget.get());
    cc->moveTarget->fadeSpeedFrom = -1;
    t->fadeSpeedTo = 2;
    cc->defaultFadeSpeed = 100;
    cc->SetTarget(t->gameObject());
    EXPECT_EQ(cc->FadeSpeed(), 2);
}

TEST_F(CameraControlTest, SetTargetOnCurrentOrNextChangesNothing) {
    CameraTarget* t = Target("t", {9, 10, 0});
    TargetListener* moveListener = Listener(cc->moveTarget.get());
    // The camera already rests on this target, so the call must neither send a lost message nor
    // begin a fade.
    cc->SetTarget(cc->moveTarget->gameObject());
    EXPECT_EQ(moveListener->lost, 0);
    EXPECT_EQ(cc->nextTarget, nullptr);

    cc->SetTarget(t->gameObject());
    // The target being left is told at the call itself, not when the fade ends.
    EXPECT_EQ(moveListener->lost, 1);
    Frames(5);
    const float progress = cc->fadeCurrent();
    // Asking again for the target already on its way must not restart the fade, so code may repeat
    // the request without holding the camera back.
    cc->SetTarget(t->gameObject());
    EXPECT_EQ(moveListener->lost, 1);
    EXPECT_EQ(cc->fadeCurrent(), progress);
    // During a fade the current target is still the one being left. It changes only with the
    // switch at the end.
    EXPECT_EQ(cc->currentTarget, cc->moveTarget);
}

TEST_F(CameraControlTest, SetTargetMidFadeContinuesFromTheFrozenPose) {
    CameraTarget* a = Target("a", {16, 10, 0});
    CameraTarget* b = Target("b", {0, 10, 25}, {10, 0, 0});
    cc->SetTarget(a->gameObject());
    // Ten frames at 0.025 each bring the progress to about 0.25, well inside the fade.
    Frames(10);
    ASSERT_GT(cc->fadeCurrent(), 0.1f);
    const Vector3 frozen = cam->transform().position();

    cc->SetTarget(b->gameObject());
    // A fade runs between two targets, so a start in mid-air needs one of its own: the temp target
    // takes on the camera's present pose and progress begins again at 0.
    EXPECT_EQ(cc->currentTarget, cc->tempTarget);
    EXPECT_EQ(cc->fadeCurrent(), 0);
    EXPECT_TRUE(Near(cc->tempTarget->GetPosition(), frozen));
    // The target being left is told again.
    EXPECT_EQ(Listener(cc->moveTarget.get())->lost, 2);

    Frames(1);
    // No jump back to the old start: the camera moved a small step from where it was.
    EXPECT_LT(glm::length(cam->transform().position() - frozen), 0.5f);
    // Measured from the frozen camera pose to b's object, since the fade time depends on this new
    // distance and not on the one from the overview.
    const float distance = glm::length(b->transform().position() - frozen);
    EXPECT_NEAR(cc->fadeCurrent(), 6 / std::sqrt(distance) / 60, 1e-4);
    const int frames = 1 + FramesUntilAt(b);
    EXPECT_NEAR(frames, std::sqrt(distance) / 6 * 60 + 1, 1.01);
}

// An object without a CameraTarget cannot become the next target, so a stays the goal. The pose is
// frozen all the same, and the rest of the way to a becomes a new fade starting at 0.
TEST_F(CameraControlTest, SetTargetWithoutCameraTargetKeepsFadingFromTheFrozenPose) {
    CameraTarget* a = Target("a", {16, 10, 0});
    GameObject* bare = GameObject::Create("bare");
    cc->SetTarget(a->gameObject());
    Frames(10);
    cc->SetTarget(bare);
    EXPECT_EQ(cc->nextTarget, a);
    EXPECT_EQ(cc->currentTarget, cc->tempTarget);
    EXPECT_EQ(cc->fadeCurrent(), 0);
    FramesUntilAt(a);
    EXPECT_TRUE(cc->IsAtTarget(a));
}

// The factor is 1 in the overview and 0 at any other resting place. It may stand still between
// frames but must not turn back, and it has to hit both ends exactly.
TEST_F(CameraControlTest, OverviewFactorRunsBothWays) {
    CameraTarget* t = Target("t", {16, 10, 0});
    cc->SetTarget(t->gameObject());
    float last = cc->GetOverviewFactor();
    EXPECT_EQ(last, 1);
    while (!cc->IsAtTarget(t)) {
        Frames(1);
        EXPECT_LE(cc->GetOverviewFactor(), last);
        last = cc->GetOverviewFactor();
    }
    EXPECT_EQ(last, 0);

    cc->Overview();
    while (!cc->IsInOverview()) {
        Frames(1);
        EXPECT_GE(cc->GetOverviewFactor(), last);
        last = cc->GetOverviewFactor();
    }
    EXPECT_EQ(last, 1);
}

TEST_F(CameraControlTest, SkipFadeAndInstantTargets) {
    cc->SkipFade();
    EXPECT_TRUE(Logged("skip fade cannot be done without next target"));

    CameraTarget* t = Target("t", {16, 10, 0});
    t->offset = {0, 2, -3};
    cc->SetTarget(t->gameObject());
    Frames(3);
    cc->SkipFade();
    EXPECT_TRUE(cc->IsAtTarget(t));
    // Target position plus offset: (16, 10, 0) + (0, 2, -3) = (16, 12, -3). No frame runs after
    // the skip, so the call moves the camera itself.
    EXPECT_TRUE(Near(cam->transform().position(), {16, 12, -3}));

    cc->InstantlySetTarget(cc->moveTarget.get());
    // An instant switch skips the fade but not the message to the target being left.
    EXPECT_EQ(Listener(t)->lost, 1);
    EXPECT_TRUE(cc->IsInOverview());
}

// With no distance to cover, the fade time would be zero. Progress must then be exactly 1 after
// the first frame, and the switch still waits for the frame after it, as in any other fade.
TEST_F(CameraControlTest, TwoTargetsAtOnePlaceSwitchInTheSecondFrame) {
    CameraTarget* t = Target("same", {0, 10, 0}, {0, 90, 0});
    t->offset = {0, 0, 0};
    cc->SetTarget(t->gameObject());
    Frames(1);
    EXPECT_EQ(cc->fadeCurrent(), 1);
    EXPECT_FALSE(cc->IsAtTarget(t));
    Frames(1);
    EXPECT_TRUE(cc->IsAtTarget(t));
}

TEST_F(CameraControlTest, RestingFollowsAMovingTargetByPositionOnly) {
    CameraTarget* t = Target("horse", {3, 0, 3}, {20, 90, 0});
    cc->InstantlySetTarget(t);
    const Quaternion before = cam->transform().rotation();
    t->transform().SetPosition({5, 0, 8});
    t->rotation = {60, 0, 0};
    Frames(1);
    EXPECT_TRUE(Near(cam->transform().position(), Vector3(5, 0, 8) + t->offset));
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared: 1 means the camera has not turned, although the target's rotation changed.
    EXPECT_NEAR(std::abs(glm::dot(cam->transform().rotation(), before)), 1, 1e-5);
}

TEST_F(CameraControlTest, MoveTargetResetAndTempTarget) {
    CameraTarget* t = Target("t", {7, 3, 2}, {10, 20, 0});
    t->offset = {0, 4, 0};
    t->fadeSpeedTo = 3;
    cc->MoveMoveTargetTo(t);
    EXPECT_TRUE(Near(cc->moveTarget->transform().position(), {7, 3, 2}));
    EXPECT_TRUE(Near(cc->moveTarget->offset, {0, 4, 0}));
    // Place and offset are copied from t but its speed of 3 is not, so later fades to the overview
    // keep their usual speed.
    EXPECT_EQ(cc->moveTarget->fadeSpeedTo, -1);
    cc->ResetMoveTarget();
    EXPECT_TRUE(Near(cc->moveTarget->transform().position(), {0, 10, 0}));
    EXPECT_TRUE(Near(cc->moveTarget->rotation, {45, 0, 0}));

    cc->InstantlySetTarget(t);
    cc->UseTempTargetNow();
    EXPECT_EQ(cc->currentTarget, cc->tempTarget);
    // Unlike the move target above, the temp target does take over the speed of the target it
    // replaces.
    EXPECT_EQ(cc->tempTarget->fadeSpeedTo, 3);
    // Includes the offset: (7, 3, 2) + (0, 4, 0) = (7, 7, 2).
    EXPECT_TRUE(Near(cc->tempTarget->GetPosition(), {7, 7, 2}));
}

TEST_F(CameraControlTest, FixedCameraSwitchesWithAndWithoutFade) {
    CameraTarget* t = Target("fixed", {4, 10, 0});
    auto* fixed = t->gameObject()->AddComponent<FixedCamera>();
    fixed->Activate(FixedCameraTransition::NoFade);
    EXPECT_TRUE(cc->IsAtTarget(t));
    fixed->Deactivate(FixedCameraTransition::Fade);
    // Deactivating leads back to the move target, whichever target was current before the fixed
    // camera took over.
    EXPECT_EQ(cc->nextTarget, cc->moveTarget);
    FramesUntilAt(cc->moveTarget.get());
    fixed->Activate(FixedCameraTransition::Fade);
    EXPECT_EQ(cc->nextTarget, t);
    fixed->Deactivate(FixedCameraTransition::NoFade);
    EXPECT_TRUE(cc->IsInOverview());
    // The one message comes from the first Deactivate. In the second round t was still the next
    // target and had not become current, so there was nothing to lose.
    EXPECT_EQ(Listener(t)->lost, 1);
}

TEST_F(CameraControlTest, LoadingALevelResetsTheCamera) {
    CameraTarget* t = Target("t", {16, 10, 0});
    // Moved away from the start pose so that the reset made by loading a level can be seen below.
    cc->moveTarget->transform().SetPosition({5, 7, 5});
    cc->SetTarget(t->gameObject());
    Frames(5);
    const Vector3 midFade = cam->transform().position();
    engine::GameObject* scene = engine::GameObject::Create("Level");
    scene->SetActive(false); // a registered level, not one that starts the game
    Game::level = scene->AddComponent<Level>();
    Game::LoadLevel("sample");
    // The pose at leaving was frozen into the temp target, then the overview was reset.
    EXPECT_TRUE(Near(cc->tempTarget->transform().position(), midFade));
    EXPECT_TRUE(cc->IsInOverview());
    EXPECT_TRUE(Near(cc->moveTarget->transform().position(), {0, 10, 0}));
    EXPECT_TRUE(Near(cam->transform().position(), {0, 10, 0}));
    EXPECT_TRUE(Near(cam->transform().eulerAngles(), {45, 0, 0}, 0.01f));
}

} // namespace
