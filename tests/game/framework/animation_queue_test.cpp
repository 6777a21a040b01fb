// Queued clip sets, weighted clip choice, and doors.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>

#include "engine/anim/animation.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "game/framework/animation_queue.h"
#include "game/framework/door.h"
#include "game/framework/focus_manager.h"
#include "game/framework/framework_sound.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// A clip that slides its object along x by one unit over `length` seconds.
ClipPtr Clip(const std::string& name, float length) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->wrapMode = WrapMode::Once;
    // Two keys at times 0 and `length` make the motion easy to calculate: a 0.5 s clip is at x =
    // 0.5 after 0.25 s and ends at x = 1, the value the door test reads after skipping.
    c->SetTrack("", TrackProperty::Position, {{0, Vector4(0)}, {length, Vector4(1, 0, 0, 0)}});
    return c;
}

// Keeps the clips in the order given and fills in just name and weight. Tests that need a speed or
// a sound write it afterwards through `anims[i].anims[0]`, so the order of sets and clips matters
// to them.
AnimationSet Set(const std::string& id, std::vector<std::pair<std::string, int>> clips) {
    AnimationSet s;
    s.identifier = id;
    for (auto& [name, weight] : clips) {
        AnimationInstance a;
        a.animName = name;
        a.weight = weight;
        s.anims.push_back(a);
    }
    return s;
}

TEST(AnimationSetTest, ChoosesByWeight) {
    // A fixed seed makes the 8000 draws repeatable, so the tolerance below cannot fail by chance
    // from one run to the next.
    engine::Random::Seed(7);
    const AnimationSet s = Set("eat", {{"a", 1}, {"b", 3}, {"never", 0}});
    std::map<std::string, int> count;
    for (int i = 0; i < 8000; ++i)
        count[s.GetRandomAni()->animName]++;
    // Weights 1 and 3 share a total of 4, so about 2000 draws fall on "a" and 6000 on "b", a ratio
    // of 3. Weight 0 must come up not rarely but not at all.
    EXPECT_NEAR(double(count["b"]) / count["a"], 3.0, 0.3);
    EXPECT_EQ(count["never"], 0);
    EXPECT_EQ(Set("empty", {}).GetRandomAni(), nullptr);
}

// Fixture with one horse that owns a clip player and a queue of three single-clip sets: idle at
// index 0, walk at 1, jump at 2. Tests address the sets by these indices, so new ones belong at
// the end.
class AnimationQueueTest : public stallora_test::TestWorld {
protected:
    GameObject* horse = nullptr;
    Animation* player = nullptr;
    AnimationQueue* q = nullptr;
    void SetUp() override {
        TestWorld::SetUp();
        horse = GameObject::Create("Horse");
        // The horse stays inactive while it is put together, because the sets are assigned after
        // the queue component is added. It is switched on once clips and sets are in place.
        horse->SetActive(false);
        player = horse->AddComponent<Animation>();
        player->AddClip(Clip("idle", 0.5f), "idle");
        player->AddClip(Clip("walk", 0.25f), "walk");
        player->AddClip(Clip("jump", 0.25f), "jump");
        q = horse->AddComponent<AnimationQueue>();
        q->anims = {Set("idle", {{"idle", 1}}), Set("walk", {{"walk", 1}}), Set("jump", {{"jump", 1}})};
        // Walk runs at double speed: 0.25 s of clip takes 0.125 s, or 7.5 frames at 60 per second.
        // The frame counts in the tests depend on this.
        q->anims[1].anims[0].speed = 2;
        horse->SetActive(true);
    }
    // Gives an empty name while no clip is current, so a comparison fails cleanly instead of
    // reading through null.
    std::string Current() const { return q->GetCurrentAnim() ? q->GetCurrentAnim()->animName : ""; }
};

TEST_F(AnimationQueueTest, PlaysSetsInOrderThenIdlesOrHolds) {
    EXPECT_NE(horse->GetComponent<AudioSource>(), nullptr); // added for the clips' sounds
    q->DEBUG = true;
    q->QueueAnimationSet("walk");
    q->QueueAnimationSet("jump");
    // The pattern is a regular expression, hence the escaped brackets. Both sets are still listed
    // because no frame has run since they were queued.
    EXPECT_TRUE(Logged("\\(Horse\\) -> animationqueue: added: jump  queue: \\[walk, jump\\]"));
    // Queued work counts as incomplete even before its first clip has started.
    EXPECT_FALSE(q->IsAnimationComplete());
    Frames(1);
    EXPECT_EQ(Current(), "walk");
    EXPECT_TRUE(player->IsPlaying("walk"));
    EXPECT_EQ(player->GetState("walk")->speed, 2);
    // 0.25 s at speed 2: done after about 8 frames; the next set follows.
    Frames(10);
    EXPECT_EQ(Current(), "jump");
    // Jump plays at normal speed and needs 15 frames, so 20 take it past its end.
    Frames(20);
    // Without idleOnComplete the last clip holds.
    EXPECT_TRUE(q->IsAnimationComplete());
    EXPECT_EQ(Current(), "jump");
    EXPECT_FALSE(player->isPlaying());

    q->idleOnComplete = true;
    Frames(1);
    EXPECT_EQ(Current(), "idle");
    // Idling counts as complete, so code waiting for the queue to finish is not held up by the
    // idle clip.
    EXPECT_TRUE(q->IsAnimationComplete());
}

TEST_F(AnimationQueueTest, UnknownSetFallsBackToIdle) {
    q->QueueAnimationSet("gallop");
    Frames(1);
    EXPECT_TRUE(Logged("animation identifier not found: gallop"));
    EXPECT_TRUE(Logged("fallback to idle animation set!"));
    EXPECT_EQ(Current(), "idle");
    // Compares addresses: the fallback is the horse's own idle set, not a copy of it.
    EXPECT_EQ(q->GetCurrentSet(), &q->anims[0]);
    EXPECT_TRUE(q->IsAnimationComplete());
}

TEST_F(AnimationQueueTest, SkipCrossFadesAndStopMovesOn) {
    q->QueueAnimationSet("walk");
    Frames(1);
    q->QueueAnimationSet("jump");
    Frames(1);
    EXPECT_EQ(Current(), "walk"); // a queued set waits for the clip to end
    q->SkipAnimation();
    // Skipping reports completion at once although jump is still waiting. The switch itself comes
    // with the next frame, where walk and jump play together during the fade.
    EXPECT_TRUE(q->IsAnimationComplete());
    Frames(1);
    EXPECT_EQ(Current(), "jump");
    EXPECT_LT(player->GetState("jump")->weight, 1); // fading in over 0.2 s
    EXPECT_TRUE(player->IsPlaying("walk"));
    Seconds(0.25f);
    EXPECT_FALSE(player->IsPlaying("walk"));

    q->QueueAnimationSet("walk");
    // Stopping ends the playing clip but leaves the queue alone, so the walk queued just before
    // starts in the next frame. ClearQueue below is the call that drops waiting sets.
    q->StopAnimation();
    EXPECT_FALSE(player->isPlaying());
    Frames(1);
    EXPECT_EQ(Current(), "walk");
    q->QueueAnimationSet("jump");
    q->ClearQueue();
    EXPECT_TRUE(q->queue().empty());
}

// A clip's sound goes only with a clip that started; what cannot start is reported once and
// skipped, and an idle queue with nothing it can play stays quiet in the log.
TEST_F(AnimationQueueTest, WhatCannotStartIsReportedOnceAndMakesNoSound) {
    auto whinny = AudioClip::Load("sounds/level_up.wav");
    ASSERT_NE(whinny, nullptr);
    // Counts matching log lines, since a plain check for presence could not tell one report from
    // one per frame.
    auto count = [this](const std::string& pattern) {
        std::regex re(pattern);
        return std::count_if(logLines().begin(), logLines().end(),
                             [&](const std::string& l) { return std::regex_search(l, re); });
    };
    auto* sounds = horse->GetComponent<AudioSource>();
    // Appended at the end so that walk keeps index 1, which the sound assignment below relies on.
    q->anims.push_back(Set("ghost", {{"no such clip", 1}}));
    q->anims.back().anims[0].sound = whinny;
    q->anims[1].anims[0].sound = whinny; // walk
    q->QueueAnimationSet("ghost");
    q->QueueAnimationSet("walk");
    Frames(1);
    // The first frame is spent on the ghost set, which fails silently. Walk and its sound follow
    // in the second.
    EXPECT_EQ(sounds->oneShotCount(), 0u);
    Frames(1);
    EXPECT_EQ(Current(), "walk");
    EXPECT_EQ(sounds->oneShotCount(), 1u);
    // A second attempt at the same missing clip must add neither a log line nor a sound. Walk ends
    // after about 8 frames, so 30 leave room for the attempt.
    q->QueueAnimationSet("ghost");
    Frames(30);
    EXPECT_EQ(count("animation clip not found: no such clip"), 1);
    EXPECT_EQ(sounds->oneShotCount(), 1u) << "the ghost clip's sound played";

    struct Case {
        const char* what;
        bool withPlayer;
        std::vector<std::pair<std::string, int>> idleClips;
        const char* logged;
    };
    // Three separate reasons why idling cannot start: no player at all, a set without clips, and a
    // clip name the player does not hold.
    for (const Case& c : {Case{"no player", false, {{"idle", 1}}, "no animation player to play: idle"},
                          Case{"empty idle set", true, {}, "no animations defined in this set"},
                          Case{"idle clip missing", true, {{"sleep", 1}}, "animation clip not found: sleep"}}) {
        SCOPED_TRACE(c.what);
        ClearLog();
        GameObject* g = GameObject::Create("Pony");
        g->SetActive(false);
        if (c.withPlayer) g->AddComponent<Animation>()->AddClip(Clip("idle", 0.5f), "idle");
        auto* pony = g->AddComponent<AnimationQueue>();
        pony->idleOnComplete = true;
        pony->anims = {Set("idle", c.idleClips)};
        for (auto& a : pony->anims[0].anims)
            a.sound = whinny;
        g->SetActive(true);
        // With idleOnComplete set and nothing playing, the queue has cause to try idling in all 30
        // frames, yet the message may appear once.
        Frames(30);
        EXPECT_EQ(count(c.logged), 1);
        EXPECT_EQ(g->GetComponent<AudioSource>()->oneShotCount(), 0u);
        EXPECT_TRUE(pony->IsAnimationComplete());
        EXPECT_EQ(pony->GetCurrentAnim(), nullptr);
    }
}

class DoorTest : public stallora_test::TestWorld {
protected:
    std::vector<std::string> sounds;
    void SetUp() override {
        TestWorld::SetUp();
        // The hook is static and captures this fixture, so TearDown has to clear it before the
        // fixture goes away. The name is stored as a string because a view need not outlive the
        // call.
        FrameworkSound::playEffect = [this](std::string_view effect, Vector3) {
            sounds.emplace_back(effect);
        };
        GameObject::Create("FocusManager")->AddComponent<FocusManager>();
    }
    void TearDown() override {
        FrameworkSound::playEffect = nullptr;
        TestWorld::TearDown();
    }
    // Start state and clips are set while the object is inactive. Activation then acts on them,
    // which is why a test can check the opening sound right after this returns, without running a
    // frame.
    Door* MakeDoor(bool openAtStart) {
        GameObject* g = GameObject::Create("Door");
        g->SetActive(false);
        g->AddComponent<Animation>();
        Door* d = g->AddComponent<Door>();
        d->openAtStart = openAtStart;
        d->animOpen = Clip("open", 0.5f);
        d->animClose = Clip("close", 0.5f);
        g->SetActive(true);
        return d;
    }
    void TapDoor(Door* d) {
        d->OnUserClick();
        Frames(1);
    }
};

TEST_F(DoorTest, OpensAtStartWithOneSound) {
    Door* d = MakeDoor(true);
    EXPECT_EQ(sounds, std::vector<std::string>{"DoorOpen"});
    EXPECT_TRUE(d->GetOpen());
    Animation* a = d->gameObject()->GetComponent<Animation>();
    EXPECT_TRUE(a->IsPlaying("open"));
    Seconds(1);
    d->SetOpen(true); // already open: no sound, the clip plays again
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(a->IsPlaying("open"));

    MakeDoor(false);
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(DoorTest, TapsToggleExceptWhileMoving) {
    Door* d = MakeDoor(false);
    Seconds(1);
    TapDoor(d);
    EXPECT_TRUE(d->GetOpen());
    EXPECT_EQ(sounds, std::vector<std::string>{"DoorOpen"});
    EXPECT_TRUE(FocusManager::IsFocusEmpty());
    // One frame into a clip of 30, the tap is dropped rather than remembered: the door is still
    // open a second later, when the next tap closes it.
    TapDoor(d); // still opening
    EXPECT_TRUE(d->GetOpen());
    Seconds(1);
    TapDoor(d);
    EXPECT_FALSE(d->GetOpen());
    EXPECT_EQ(sounds, (std::vector<std::string>{"DoorOpen", "DoorClose"}));

    d->SetOpen(true);
    d->SkipAni();
    // No frame has run since SkipAni, so x = 1 shows that the skip itself puts the door in the
    // clip's end pose.
    EXPECT_NEAR(d->transform().localPosition().x, 1, 1e-4);
}

// Without an Animation component there is no movement to wait for, so taps one frame apart all
// count. Three taps from closed leave the door open.
TEST_F(DoorTest, DoorWithoutPlayerTogglesOnEveryTap) {
    Door* d = GameObject::Create("Gate")->AddComponent<Door>();
    TapDoor(d);
    TapDoor(d);
    TapDoor(d);
    EXPECT_TRUE(d->GetOpen());
    EXPECT_EQ(sounds, (std::vector<std::string>{"DoorOpen", "DoorClose", "DoorOpen"}));
}

} // namespace
