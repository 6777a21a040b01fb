// Sound on the silent device: the same answers a sound card gives.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Plays clips through AudioSource components on the silent device that the test world supplies,
// and through a bare AudioDevice whose voices are created by hand. In the world tests simulated
// frames move playback on, and isPlaying is the result that can be observed without hearing
// anything. The pause test has no world: it calls Update on the device itself, so the passing of
// time is explicit, and then repeats part of the check on OpenAL if such a device opens.
class AudioTest : public stallora_test::TestWorld {};

TEST_F(AudioTest, ClipsLoadFromContentAndBadFilesAreRefused) {
    auto chime = AudioClip::Load("sounds/chime.wav");
    ASSERT_TRUE(chime);
    EXPECT_EQ(chime->channels, 1);
    EXPECT_NEAR(chime->length(), 0.8f, 0.01f);
    // Compares the pointers and not the samples, so a second load that decoded the file again
    // would fail even with equal content.
    EXPECT_EQ(AudioClip::Load("sounds/chime.wav"), chime) << "loaded once";

    auto junk = dataDir() / "junk.wav";
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // LoadFile opens the file.
    std::ofstream(junk) << "RIFF but not really";
    EXPECT_FALSE(AudioClip::LoadFile(junk));
    EXPECT_FALSE(AudioClip::Load("../outside.wav"));
    EXPECT_TRUE(Logged("not a content path"));
}

TEST_F(AudioTest, SourcesPlayOnceLoopStopAndOneShots) {
    ASSERT_NE(AudioDevice::current(), nullptr);
    EXPECT_FALSE(AudioDevice::current()->audible());
    auto* src = GameObject::Create("Src")->AddComponent<AudioSource>();
    src->clip = AudioClip::Load("sounds/chime.wav");
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    Seconds(0.5f);
    EXPECT_TRUE(src->isPlaying());
    Seconds(0.5f);
    EXPECT_FALSE(src->isPlaying()) << "a 0.8 s clip has ended after a second";

    src->pitch = 2; // twice as fast: over in 0.4 s
    src->Play();
    Seconds(0.5f);
    EXPECT_FALSE(src->isPlaying());

    src->pitch = 1;
    src->loop = true;
    src->Play();
    // Three seconds is 3.75 lengths of the 0.8 s clip, so without the loop flag the source would
    // have ended.
    Seconds(3);
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());

    src->mute = true;
    src->PlayOneShot(src->clip, 0.5f);
    Frames(1);
    src->gameObject()->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, SampleSceneLoopsItsAmbience) {
    LoadScene("sample");
    auto* ambience = GameObject::Find("Ambience")->GetComponent<AudioSource>();
    Seconds(10);
    EXPECT_TRUE(ambience->isPlaying());
    auto* chime = GameObject::Find("Chime")->GetComponent<AudioSource>();
    EXPECT_FALSE(chime->isPlaying());
    ASSERT_TRUE(TapObject("UI/Button Bar/Chime Button"));
    EXPECT_TRUE(chime->isPlaying());
}

} // namespace

namespace {

// Minimised, the game goes quiet and every sound waits where it was; shown again, it goes on.
TEST(AudioPause, HeldVoicesStillPlayAndGoOnAfterTheResume) {
    auto clip = std::make_shared<AudioClip>();
    clip->channels = 1;
    clip->frequency = 22050;
    clip->samples.assign(22050, 1000); // one second
    auto null = AudioDevice::CreateNull();
    int voice = null->CreateVoice();
    null->Play(voice, *clip, false, 1, 1);
    null->SetPaused(true);
    null->Update(30);
    EXPECT_TRUE(null->paused());
    EXPECT_TRUE(null->IsPlaying(voice)) << "time does not pass for a held voice";
    null->SetPaused(false);
    null->Update(0.5f);
    EXPECT_TRUE(null->IsPlaying(voice));
    // Only unpaused time counts: 0.5 + 0.6 = 1.1 s passes the end of the one-second clip, while
    // the 30 s above added nothing.
    null->Update(0.6f);
    EXPECT_FALSE(null->IsPlaying(voice));

    // OpenAL Soft on its null driver (the test environment sets ALSOFT_DRIVERS=null).
    auto al = AudioDevice::CreateOpenAl();
    if (!al) GTEST_SKIP() << "no OpenAL device";
    int loop = al->CreateVoice();
    // Looped, so the voice cannot run out by itself between the checks.
    al->Play(loop, *clip, true, 1, 1);
    ASSERT_TRUE(al->IsPlaying(loop));
    al->SetPaused(true);
    EXPECT_TRUE(al->IsPlaying(loop));
    al->SetPaused(false);
    EXPECT_TRUE(al->IsPlaying(loop));
    al->Stop(loop);
    EXPECT_FALSE(al->IsPlaying(loop));
}

} // namespace
