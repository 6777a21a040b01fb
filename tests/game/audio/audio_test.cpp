// Effects with variants, the music fades and the ambience's cross-fades between sound areas.
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/audio/atmo_sound_player.h"
#include "game/core/game.h"
#include "game/audio/music_theme.h"
#include "game/audio/sound_options.h"
#include "game/audio/sound_player.h"
#include "game/framework/framework_sound.h"
#include "support/test_world.h"

namespace {

using engine::AudioClip;

class Audio : public stallora_test::TestWorld {};

TEST_F(Audio, EffectVariantsAreChosenEvenlyAndMutingSilencesThem) {
    LoadScene("_main");
    Frames(1);
    SoundPlayer* player = SoundPlayer::Instance();
    ASSERT_NE(player, nullptr);
    const auto& variants = player->clips[static_cast<size_t>(ESound::ButtonClick)];
    // With exactly two variants, counting the first is enough: the rest of the plays used the
    // second.
    ASSERT_EQ(variants.size(), 2u);
    int first = 0;
    const int plays = 400;
    for (int i = 0; i < plays; ++i) {
        SoundPlayer::Play(ESound::ButtonClick);
        ASSERT_NE(player->lastPlayed(), nullptr);
        if (player->lastPlayed()->clip == variants[0].clip) ++first;
    }
    // An even choice gives about 200 of 400 with a standard deviation of 10. The limits of 140 and
    // 260 are six deviations away, so chance alone practically never fails the test.
    EXPECT_GT(first, plays * 35 / 100);
    EXPECT_LT(first, plays * 65 / 100);

    player->Mute(true);
    SoundPlayer::Play(ESound::LevelUp);
    // A muted call must leave lastPlayed alone, so it still holds a button click.
    EXPECT_NE(player->lastPlayed()->clip, player->clips[static_cast<size_t>(ESound::LevelUp)][0].clip);
    player->Mute(false);
    SoundPlayer::Play(ESound::LevelUp, {1, 2, 3});
    EXPECT_EQ(player->lastPlayed()->clip, player->clips[static_cast<size_t>(ESound::LevelUp)][0].clip);

    // Doors of the framework play the game's effects by name.
    FrameworkSound::PlayEffect("DoorOpen", {0, 0, 0});
    EXPECT_EQ(player->lastPlayed()->clip, player->clips[static_cast<size_t>(ESound::DoorOpen)][0].clip);
    SoundOptions::m_IsSoundMuted = true;
    EXPECT_TRUE(FrameworkSound::IsSoundMuted());
}

TEST_F(Audio, EffectsBeforeStartOrWithoutClipsOnlyLog) {
    // No frame has run yet, so the component has not started when the first sound is asked for.
    // After one frame it has started, but its clip lists are empty, which gives the second
    // message.
    engine::GameObject::Create("Sounds")->AddComponent<SoundPlayer>();
    SoundPlayer::Play(ESound::DoorOpen);
    EXPECT_TRUE(Logged("SoundPlayer not initialized when play DoorOpen"));
    Frames(1);
    SoundPlayer::Play(ESound::DoorOpen);
    // Logged takes a regular expression, so the brackets and the question mark of the message are
    // escaped.
    EXPECT_TRUE(Logged("cannot play sound \\(list is null or empty\\?\\)"));
}

TEST_F(Audio, MusicFadesInOnceAndFadesOutFromFullVolumeToSilence) {
    auto* music = engine::GameObject::Create("Menu")->AddComponent<MusicTheme>();
    // Fields are filled before the object wakes in content; here the clip comes late, so wake again.
    music->music = AudioClip::Load("sounds/music_theme.wav");
    ASSERT_TRUE(music->music);
    music->Awake();
    ASSERT_TRUE(music->musicObject);
    EXPECT_EQ(music->musicObject->name, "_MainMenuMusic");

    music->FadeIn();
    EXPECT_TRUE(music->isPlaying());
    // Half volume after 0.65 s means that a full fade takes about 1.3 s.
    Seconds(0.65f);
    float halfway = music->volume();
    EXPECT_NEAR(halfway, 0.5f, 0.05f);
    music->FadeIn();
    EXPECT_TRUE(Logged("already fading into the correct direction \\(in\\)"));
    // Asking again in mid-fade must not start over, so the volume may not drop below the value
    // read before.
    EXPECT_GE(music->volume(), halfway);

    music->Mute(true);
    EXPECT_FALSE(music->isPlaying());
    music->Mute(false);
    EXPECT_TRUE(music->isPlaying());

    auto* silent = engine::GameObject::Create("Quiet")->AddComponent<MusicTheme>();
    silent->music = music->music;
    silent->Awake();
    // Fading out a theme that was not playing starts it at full volume first, so there is
    // something to fade.
    silent->FadeOut();
    EXPECT_TRUE(silent->isPlaying());
    EXPECT_FLOAT_EQ(silent->volume(), 1.0f);
    Seconds(0.65f);
    EXPECT_NEAR(silent->volume(), 0.5f, 0.05f);
    // Brings the total to 1.4 s, just past the end of the 1.3 s fade. By then the source must be
    // stopped, not merely silent.
    Seconds(0.75f);
    EXPECT_FLOAT_EQ(silent->volume(), 0.0f);
    EXPECT_FALSE(silent->isPlaying());
}

class Ambience : public Audio {
protected:
    void SetUp() override {
        Audio::SetUp();
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        // The test moves this camera to change sound areas, so it carries the main camera tag.
        cam->tag = "MainCamera";
        cam->AddComponent<engine::Camera>();
        camera = cam;
        engine::GameObject* g = engine::GameObject::Create("Ambience");
        atmo = g->AddComponent<AtmoSoundPlayer>();
        atmo->defaultAtmo = AudioClip::Load("sounds/atmo_meadow.wav");
        stable = AudioClip::Load("sounds/atmo_stable.wav");
        brook = AudioClip::Load("sounds/atmo_brook.wav");
        // Each area has rectangles on the ground plane (x and z), a clip and its own target
        // volume. The gap from x = 10 to 20 belongs to neither and gets the default ambience.
        atmo->soundAreas = {{{{0, 0, 10, 10}}, stable, 0.8f}, {{{20, 0, 10, 10}}, brook, 0.5f}};
    }
    void MoveTo(float x, float z) { camera->transform().SetPosition({x, 5, z}); }
    // The player now fading in must hold `clip`, the other one fade out; both end where they should.
    void ExpectCrossFadeTo(const std::shared_ptr<AudioClip>& clip, float target) {
        // Read before the frame that notices the move, so call this right after MoveTo with no
        // frame in between. The two players take turns: 1 - before turns 0 into 1 and 1 into 0.
        int before = atmo->activeAtmo;
        Frames(1);
        engine::AudioSource* rising = atmo->player(1 - before);
        engine::AudioSource* falling = atmo->player(before);
        EXPECT_EQ(rising->clip, clip);
        // Far enough in for both volumes to have moved. The longer wait below then covers the rest
        // of the fade.
        Frames(20);
        EXPECT_GT(rising->volume, 0.0f);
        EXPECT_LT(falling->volume, 1.0f);
        Seconds(1.1f);
        EXPECT_EQ(atmo->activeAtmo, 1 - before);
        // The target is the area's own volume, not always 1. The old player must have stopped so
        // that it is free for the next change.
        EXPECT_FLOAT_EQ(rising->volume, target);
        EXPECT_FALSE(falling->isPlaying());
    }
    engine::Ref<engine::GameObject> camera;
    AtmoSoundPlayer* atmo = nullptr;
    std::shared_ptr<AudioClip> stable, brook;
};

TEST_F(Ambience, MovingBetweenAreasCrossFadesTheRightWayEachTime) {
    MoveTo(-50, -50);
    Frames(1);
    atmo->SetActive(true);
    EXPECT_EQ(atmo->activeAtmo, 0);
    EXPECT_TRUE(atmo->player(0)->isPlaying());
    MoveTo(5, 5);
    ExpectCrossFadeTo(stable, 0.8f);
    // Area -1 stands for being outside all areas, and 0 is the index of the first entry in
    // soundAreas.
    EXPECT_TRUE(Logged("AtmoArea: -1 -> 0\\)"));
    // Goes straight from one area into the other, without the default ambience in between.
    MoveTo(25, 5);
    ExpectCrossFadeTo(brook, 0.5f);
    MoveTo(5, 5);
    ExpectCrossFadeTo(stable, 0.8f);
    MoveTo(-50, 0);
    ExpectCrossFadeTo(atmo->defaultAtmo, 1.0f);

    atmo->SetActive(false);
    EXPECT_EQ(atmo->activeAtmo, -1);
    EXPECT_FALSE(atmo->player(0)->isPlaying() || atmo->player(1)->isPlaying());
}

// The sound switch of the options silences the ambience that plays in the menu, in the same
// frame, and brings it back when switched on again.
TEST_F(Audio, TheSoundSwitchSilencesAndRestoresThePlayingAmbience) {
    LoadScene("_main");
    Frames(3);
    auto* w = engine::World::current();
    AtmoSoundPlayer* menuAtmo = nullptr;
    // The scene can hold more than one player. An activeAtmo of 0 or more marks one that is
    // switched on.
    for (AtmoSoundPlayer* p : w->FindObjectsOfType<AtmoSoundPlayer>())
        if (p->activeAtmo >= 0) menuAtmo = p;
    ASSERT_NE(menuAtmo, nullptr) << "the main menu plays an ambience";
    engine::AudioSource* loop = menuAtmo->player(menuAtmo->activeAtmo);
    ASSERT_TRUE(loop->isPlaying());
    ASSERT_FALSE(loop->mute);

    ASSERT_TRUE(TapObject("OptionsButton"));
    Frames(1);
    ASSERT_TRUE(TapObject("SoundButton"));
    EXPECT_TRUE(Game::isSoundMuted());
    EXPECT_TRUE(loop->mute);
    Seconds(2); // muted, it stays so
    // Looked up again because a cross-fade may have made the other player the active one, and the
    // mute has to hold for that one too.
    EXPECT_TRUE(menuAtmo->player(menuAtmo->activeAtmo)->mute);

    ASSERT_TRUE(TapObject("SoundButton"));
    EXPECT_FALSE(Game::isSoundMuted());
    engine::AudioSource* now = menuAtmo->player(menuAtmo->activeAtmo);
    EXPECT_FALSE(now->mute);
    EXPECT_TRUE(now->isPlaying());
}

TEST_F(Ambience, AMutedStartStaysSilentForTheWholeScene) {
    SoundOptions::m_IsSoundMuted = true;
    Frames(1);
    // The sound was off only during the frame in which the component started. Switching it on
    // afterwards does not make the player ready, and SetActive then does nothing without logging
    // an error.
    SoundOptions::m_IsSoundMuted = false;
    atmo->SetActive(true);
    EXPECT_FALSE(atmo->ready());
    EXPECT_EQ(atmo->activeAtmo, -1);
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(Ambience, SwitchingOnBeforeStartIsAnError) {
    // No frame has run here, so the component has not started. Unlike the muted start, this is
    // reported.
    atmo->SetActive(true);
    EXPECT_TRUE(Logged("AtmoSoundPlayer: calling SetActive before Start - sounds cannot be activated"));
    EXPECT_EQ(atmo->activeAtmo, -1);
}

TEST(AtmoSoundArea, RectanglesIncludeTheirLowerEdgesOnly) {
    AtmoSoundArea area{{{0, 0, 10, 5}, {20, 20, 1, 1}}, nullptr, 1};
    EXPECT_TRUE(area.Contains({0, 0}));
    EXPECT_TRUE(area.Contains({20.5f, 20.5f}));
    // The first rectangle covers x from 0 up to but not including 10, and y from 0 up to but not
    // including 5. Adjoining areas therefore do not both claim a shared edge.
    EXPECT_FALSE(area.Contains({10, 2}));
    EXPECT_FALSE(area.Contains({2, 5}));
}

} // namespace
