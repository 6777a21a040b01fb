// The Animation player, clips as content, and the animator.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Clip events call these operations by name on the animated object, so the fixture puts this
// component beside the Animation. Calls stay in arrival order, and Said appends the event's text
// argument, so one comparison checks order, count and argument together.
class EventLog : public Component {
public:
    std::vector<std::string> calls;
    void Ended() { calls.push_back("Ended"); }
    void Said(std::string s) { calls.push_back("Said " + s); }
};
STALLORA_REFLECT(EventLog) {
    t.Op("Ended", &EventLog::Ended);
    t.Op("Said", &EventLog::Said);
}

// A clip moving the child "Part" along x from `from` to `to` over `length` seconds.
ClipPtr Slide(const std::string& name, float from, float to, float length, WrapMode mode) {
    // No length is set here; it follows from the last key, so a 0.5 second slide reports a length
    // of 0.5. With equal `from` and `to` the clip holds one position, and x then shows only how
    // the weights were mixed.
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->wrapMode = mode;
    c->SetTrack("Part", TrackProperty::Position,
                {{0, Vector4(from, 0, 0, 0)}, {length, Vector4(to, 0, 0, 0)}});
    return c;
}

class AnimationTest : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        model = GameObject::Create("model");
        part = GameObject::Create("Part");
        // The clips find their target by its path below the model, so the part has to be a child
        // of it under the name "Part".
        part->transform().SetParent(&model->transform(), false);
        anim = model->AddComponent<Animation>();
        log = model->AddComponent<EventLog>();
    }
    float x() const { return part->transform().localPosition().x; }

    GameObject* model = nullptr;
    GameObject* part = nullptr;
    Animation* anim = nullptr;
    EventLog* log = nullptr;
};

TEST_F(AnimationTest, CrossFadeMovesWeightsOverTheFadeTime) {
    anim->AddClip(Slide("a", 0, 0, 1, WrapMode::Loop), "a");
    anim->AddClip(Slide("b", 10, 10, 1, WrapMode::Loop), "b");
    ASSERT_TRUE(anim->Play("a"));
    Frames(1);
    EXPECT_FLOAT_EQ(x(), 0);
    // Clip a holds 0 and b holds 10, so x is ten times b's share: 15 of the fade's 30 frames give
    // weight 0.5 and x 5. The 16 frames after that pass the end of the fade by one, and by then a
    // must have stopped.
    anim->CrossFade("b", 0.5f);
    Frames(15); // a quarter second
    EXPECT_NEAR((*anim)["a"]->weight, 0.5f, 0.02f);
    EXPECT_NEAR((*anim)["b"]->weight, 0.5f, 0.02f);
    EXPECT_NEAR(x(), 5, 0.2f);
    EXPECT_TRUE(anim->IsPlaying("a"));
    Frames(16);
    EXPECT_FALSE(anim->IsPlaying("a"));
    EXPECT_TRUE(anim->IsPlaying("b"));
    EXPECT_FLOAT_EQ((*anim)["b"]->weight, 1);
    EXPECT_FLOAT_EQ(x(), 10);
}

TEST_F(AnimationTest, BlendWeightsMixClipsAndRestPoseFillsTheRemainder) {
    // Set before any clip plays, which makes 2 the rest position that the unused weight falls back
    // on: 0.25 * -10 + 0.75 * 2 = -1.
    part->transform().SetLocalPosition({2, 0, 0});
    anim->AddClip(Slide("left", -10, -10, 1, WrapMode::Loop), "left");
    anim->AddClip(Slide("right", 10, 10, 1, WrapMode::Loop), "right");
    anim->Blend("left", 0.25f, 0);
    Frames(1);
    EXPECT_NEAR(x(), 0.25f * -10 + 0.75f * 2, 1e-4); // rest pose takes what is left
    anim->Blend("right", 0.75f, 0);
    Frames(1);
    EXPECT_NEAR(x(), 0.25f * -10 + 0.75f * 10, 1e-4);
    (*anim)["right"]->weight = 3; // heavier than 1 in total: normalised
    // With 3.25 in total the rest pose gets no share, and the sum is divided by the total: (-2.5 +
    // 30) / 3.25, about 8.46.
    Frames(1);
    EXPECT_NEAR(x(), (0.25f * -10 + 3 * 10) / 3.25f, 1e-4);
    // Fading a weight to 0 keeps the clip enabled (a lean that may come back).
    anim->Blend("right", 0, 0.1f);
    Frames(10);
    EXPECT_TRUE(anim->IsPlaying("right"));
    EXPECT_FLOAT_EQ((*anim)["right"]->weight, 0);
}

TEST_F(AnimationTest, OnceClipStopsAtItsEndAndItsEndEventFiresOnce) {
    // Slide returns the clip as shared content, so the cast is needed to add events to it. The end
    // event is added first, yet the log must show the one at 0.25 seconds before it.
    auto c = std::const_pointer_cast<AnimationClip>(Slide("jump", 0, 4, 0.5f, WrapMode::Once));
    c->AddEvent(0.5f, "Ended");
    c->AddEvent(0.25f, "Said", "half");
    anim->AddClip(c, "jump");
    anim->AddClip(Slide("idle", 1, 1, 1, WrapMode::Loop), "idle");
    anim->Play("jump");
    anim->PlayQueued("idle");
    // Twenty frames at 60 a second are 0.333 seconds, two thirds of the clip. The 11 frames
    // further down bring it to 0.517, just past the end, where the clip stops and the queued one
    // starts.
    Frames(20);
    AnimationState* s = (*anim)["jump"];
    EXPECT_TRUE(anim->IsPlaying("jump"));
    EXPECT_NEAR(s->normalizedTime(), 20 / 60.0f / 0.5f, 1e-3);
    EXPECT_NEAR(s->length(), 0.5f, 1e-6);
    Frames(11);
    EXPECT_FALSE(anim->IsPlaying("jump"));
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Said half", "Ended"}));
    EXPECT_TRUE(anim->IsPlaying("idle")); // the queued clip took over
    // Another second of idle would show an end event that the finished jump fires again.
    Frames(60);
    EXPECT_EQ(log->calls.size(), 2u);
    // Played again after it ended, it starts from the beginning.
    anim->Play("jump");
    EXPECT_FLOAT_EQ(s->time, 0);
}

TEST_F(AnimationTest, LoopingClipsWrapAndFireEventsEachLoop) {
    auto c = std::const_pointer_cast<AnimationClip>(Slide("walk", 0, 1, 1, WrapMode::Loop));
    c->AddEvent(0.5f, "Ended");
    anim->AddClip(c, "walk");
    anim->Play("walk");
    (*anim)["walk"]->speed = 2;
    Frames(81); // 1.35 s at double speed: 2.7 loops
    EXPECT_TRUE(anim->IsPlaying("walk"));
    // The normalized time keeps counting whole loops, while the pose uses only the fraction, 0.7.
    // The event at 0.5 is passed at 0.5, 1.5 and 2.5, hence three calls.
    EXPECT_NEAR((*anim)["walk"]->normalizedTime(), 2.7f, 1e-3);
    EXPECT_NEAR(x(), 0.7f, 1e-3);
    EXPECT_EQ(log->calls.size(), 3u);
}

// Moves the animated part in Update and reads it back in LateUpdate.
class Meddler : public Component {
public:
    Transform* part = nullptr;
    float seen = -1;
    void Update() override { part->SetLocalPosition({-50, 0, 0}); }
    void LateUpdate() override { seen = part->localPosition().x; }
};
STALLORA_REFLECT(Meddler) {}

TEST_F(AnimationTest, PoseIsAppliedAfterTheFramesUpdates) {
    anim->AddClip(Slide("hold", 3, 3, 1, WrapMode::Loop), "hold");
    anim->Play("hold");
    auto* m = model->AddComponent<Meddler>();
    m->part = &part->transform();
    Frames(2);
    // Update wrote -50 in the same frame, so reading 3 in LateUpdate proves that the pose is
    // applied between the two. The start value -1 matches neither, so a LateUpdate that did not
    // run would fail too.
    EXPECT_FLOAT_EQ(m->seen, 3);
}

TEST_F(AnimationTest, ClipsReadFromContentReportBadParts) {
    std::vector<std::string> errors;
    auto clip = AnimationClip::Parse(R"({
        // comments are allowed
        "wrapMode": "Loop",
        "tracks": [ { "path": "Leg/Lower", "rotation": [[0, [0, 0, 0]], [1, [90, 0, 0]]],
                      "active": [[0, true], [0.5, false]] } ],
        "events": [ { "time": 1, "function": "Ended" } ] })",
                                     "walk", errors);
    ASSERT_TRUE(clip);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(clip->name, "walk");
    EXPECT_EQ(clip->wrapMode, WrapMode::Loop);
    EXPECT_FLOAT_EQ(clip->length, 1);
    // One entry with both rotation and active keys becomes two tracks, one for each property.
    ASSERT_EQ(clip->tracks.size(), 2u);
    EXPECT_EQ(clip->events.at(0).functionName, "Ended");

    const char* bad[] = {
        R"({"wrapMode": "Sometimes"})",
        R"({"tracks": [{"path": "A", "colour": [[0, [1, 1, 1]]]}]})",
        R"({"tracks": [{"path": "A", "position": [[0, [1, 1]]]}]})",
        R"({"events": [{"time": "soon", "function": "X"}]})",
        R"({"length": -1})",
    };
    for (const char* text : bad) {
        // Cleared for each text, so that a message from the one before cannot satisfy the check.
        errors.clear();
        AnimationClip::Parse(text, "x", errors);
        EXPECT_FALSE(errors.empty()) << text;
    }
    errors.clear();
    EXPECT_FALSE(AnimationClip::Parse("{ not json", "x", errors));
    EXPECT_FALSE(errors.empty());
}

TEST_F(AnimationTest, AnimatorFollowsBoolParametersAndExitTimes) {
    auto* animator = model->AddComponent<Animator>();
    animator->states = {{"idle", Slide("idle", 0, 0, 1, WrapMode::Loop)},
                        {"flee", Slide("flee", 0, 5, 0.5f, WrapMode::Once)},
                        {"gone", Slide("gone", 9, 9, 1, WrapMode::Loop)}};
    animator->parameters = {{"startFlee", false}};
    animator->transitions = {{"idle", "flee", "startFlee", true, false, 1, 0},
                             {"flee", "gone", "", true, true, 1, 0}};
    // The animator drives the Animation already on the object.
    anim->playAutomatically = false;
    Frames(5);
    EXPECT_EQ(animator->currentState(), "idle");
    animator->SetBool("startFlee", true);
    Frames(1);
    EXPECT_TRUE(animator->IsInState("flee"));
    EXPECT_TRUE(anim->IsPlaying("flee"));
    // The way out of flee names no parameter and waits for the clip's end: 0.5 seconds, or 30 of
    // these 40 frames.
    Frames(40);
    EXPECT_EQ(animator->currentState(), "gone");
    EXPECT_FLOAT_EQ(x(), 9);
    animator->Play("nowhere");
    EXPECT_TRUE(Logged("no state \"nowhere\""));
    EXPECT_EQ(animator->currentState(), "gone");
}

} // namespace
