/*
 * Drives Game's static functions through scene loads, a new game that is saved and loaded again,
 * per-horse cooldowns, mute settings, date windows and camera cull distances. The scene tests ask
 * for a change, step simulated frames, and then read the result from the world, the captured log
 * or the data behind Game::GetSaveData. A scene change shows only after a frame has run, so the
 * active scene is checked after stepping, while save data can be read straight after the call. The
 * season checks run without the world, on dates they build themselves.
 */
#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "engine/platform/clock.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "game/core/game.h"
#include "game/core/save_game_helper.h"
#include "game/menus/save_game_list.h"
#include "game/save/save_data.h"
#include "game/save/save_game_manager.h"
#include "support/test_world.h"

namespace {

using GameFlow = stallora_test::TestWorld;

TEST_F(GameFlow, StartUpGoesThroughTheMainSceneToTheMainMenu) {
    LoadScene("_preload");
    Seconds(1.5f);
    EXPECT_TRUE(Logged("Preload complete"));
    ASSERT_TRUE(Game::instance);
    EXPECT_EQ(world().activeScene(), "_lvl_mainmenu");
    // The main scene's objects survive the menu load, exactly once.
    EXPECT_EQ(world().FindObjectsOfType<Game>().size(), 1u);
    EXPECT_NE(SaveGameHelper::instance.get(), nullptr);
    EXPECT_EQ(Game::GetSaveData(), nullptr);
    EXPECT_EQ(Game::GetGameProgress(), 0);
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(GameFlow, NewGameHasElevenHorsesInOrderAndStopPlayingReturnsToTheMenu) {
    LoadScene("_main");
    Frames(2);
    SaveGameSlot slot;
    slot.fileName = "savegame2.xml";
    slot.locaId = "SAVESLOT_2";
    SaveGameHelper::CreateNewSaveGame(slot);
    Game::StartPlaying();
    Game::OnNewGameStarted();
    using H = HorseType;
    const H expected[] = {H::BigBrownHorse, H::BigWhiteHorse, H::PremiumPony, H::Appaloosa,
                          H::ShireHorse,    H::Quarterhorse,  H::Clydesdale,  H::Mustang,
                          H::Knabstrupper,  H::Unicorn,       H::Tinker};
    SaveData* save = Game::GetSaveData();
    // ASSERT stops the test here, because the lines below dereference the pointer and index eleven
    // horses.
    ASSERT_NE(save, nullptr);
    ASSERT_EQ(save->horses->size(), 11u);
    for (size_t i = 0; i < 11; ++i) {
        EXPECT_EQ((*save->horses)[i].horseType, expected[i]) << i;
        // A horse's slot equals its index in the list, so activeHorseSlot 0 below means the first
        // horse, BigBrownHorse.
        EXPECT_EQ((*save->horses)[i].slot, static_cast<int>(i));
        EXPECT_EQ((*save->horses)[i].minigames.size(), 19u);
    }
    EXPECT_EQ(save->activeHorseSlot, 0);
    EXPECT_TRUE(Logged("init savegame with knabstrupper"));
    // The file must exist before Game::Save is called further down, so starting a new game already
    // writes it.
    EXPECT_TRUE(SaveGameManager::DoesFileExist("savegame2.xml"));
    Frames(1);
    EXPECT_EQ(world().activeScene(), "_lvl_farm");

    Game::Save();
    Game::StopPlaying();
    Frames(1);
    EXPECT_EQ(Game::GetSaveData(), nullptr);
    EXPECT_FALSE(Game::IsIngame());
    EXPECT_EQ(world().activeScene(), "_lvl_mainmenu");

    // Loading the slot again brings the same horses back.
    Game::LoadSaveGame("savegame2.xml");
    ASSERT_NE(Game::GetSaveData(), nullptr);
    EXPECT_EQ(Game::GetSaveData()->horses->size(), 11u);
    // The slot above was given a file name and a locaId but no name, so this name has to come out
    // of creating or loading the save.
    EXPECT_EQ(Game::GetSaveData()->name, "Farm 2");
}

TEST_F(GameFlow, CooldownsRunDownOnTheActiveHorseOnlyAndNeverBelowZero) {
    LoadScene("_main");
    Frames(2);
    SaveGameSlot slot;
    slot.fileName = "savegame1.xml";
    SaveGameHelper::CreateNewSaveGame(slot);
    SaveData* save = Game::GetSaveData();
    // OnNewGameStarted is not called here, so the list starts empty and the two added horses take
    // indexes 0 and 1.
    save->AddHorse(HorseType::BigBrownHorse).minigames[0].cooldownSeconds = 0.5f;
    save->AddHorse(HorseType::Mustang).minigames[0].cooldownSeconds = 0.5f;
    Frames(6); // 0.1 s
    EXPECT_NEAR((*save->horses)[0].minigames[0].cooldownSeconds, 0.4f, 1e-3f);
    EXPECT_EQ((*save->horses)[1].minigames[0].cooldownSeconds, 0.5f);
    engine::Time::timeScale = 0;
    // Thirty frames are 0.5 s at the rate used above, enough to use up the remaining 0.4 s, so an
    // unchanged value shows that the countdown follows timeScale.
    Frames(30);
    EXPECT_NEAR((*save->horses)[0].minigames[0].cooldownSeconds, 0.4f, 1e-3f);
    engine::Time::timeScale = 1;
    Seconds(1);
    // One second is more than the 0.4 s left; without a clamp the value would end near -0.6, hence
    // the exact comparison with zero.
    EXPECT_EQ((*save->horses)[0].minigames[0].cooldownSeconds, 0.0f);
}

TEST_F(GameFlow, MuteSettingsDefaultToOnAndSurviveARestart) {
    EXPECT_FALSE(Game::isMusicMuted());
    EXPECT_FALSE(Game::isSoundMuted());
    Game::MuteMusic(true);
    // The stored value is the reverse of what the key says: 0 is muted and 1 is audible. The
    // default passed here is 1, so a missing key fails the check instead of looking like a muted
    // one.
    EXPECT_EQ(engine::Prefs::GetInt("GameIsMusicMuted", 1), 0);
    engine::Prefs::Save();
    Restart();
    EXPECT_TRUE(Game::isMusicMuted());
    EXPECT_FALSE(Game::isSoundMuted());
    Game::MuteSound(true);
    Game::MuteMusic(false);
    EXPECT_TRUE(Game::isSoundMuted());
    EXPECT_EQ(engine::Prefs::GetInt("GameIsMusicMuted", 0), 1);
}

TEST(GameSeasons, ChristmasAndEasterWindows) {
    struct Case {
        int year, month, day;
        bool easter, christmas;
    } cases[] = {{2016, 3, 28, true, false},   {2016, 3, 29, false, false}, {2014, 4, 19, true, false},
                 {2017, 4, 17, true, false},   {2017, 4, 18, false, false},
                 // Every year has its Easter: Holy Saturday to Easter Monday, across March and April too.
                 {2026, 4, 3, false, false},   {2026, 4, 4, true, false},   {2026, 4, 6, true, false},
                 {2026, 4, 7, false, false},   {2024, 3, 29, false, false}, {2024, 3, 30, true, false},
                 {2024, 4, 1, true, false},    {2024, 4, 2, false, false},  {2038, 4, 24, true, false},
                 {2026, 12, 23, false, false}, {2026, 12, 24, false, true}, {2026, 12, 28, false, true},
                 {2026, 12, 29, false, false}};
    // The rows sit on both sides of each edge. In 2024 Easter Sunday was 31 March, so 30 March and
    // 1 April are in while 29 March and 2 April are out.
    for (auto c : cases) {
        engine::DateTime d;
        d.year = c.year;
        d.month = c.month;
        d.day = c.day;
        EXPECT_EQ(Game::IsEaster(d), c.easter) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(Game::IsChristmas(d), c.christmas) << c.year << "-" << c.month << "-" << c.day;
    }
}

} // namespace

namespace {

using GameRenderDistances = stallora_test::TestWorld;

TEST_F(GameRenderDistances, SmallAndLargePropsFadeEarlierOnTheMainCamera) {
    // SetRenderDistances takes no camera, so one with the MainCamera tag has to exist before the
    // call.
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<engine::Camera>();
    Game::SetRenderDistances();
    ASSERT_EQ(camera->layerCullDistances.size(), 32u);
    for (int i = 0; i < 32; ++i) {
        float expected = i == engine::Layers::NameToLayer("PropsSmall")   ? 50.f
                         : i == engine::Layers::NameToLayer("PropsLarge") ? 70.f
                                                                          : 0.f;
        EXPECT_EQ(camera->layerCullDistances[static_cast<size_t>(i)], expected) << "layer " << i;
    }
    // If the name resolved to a negative index, the loop would never expect 50 and would pass on
    // zeros alone.
    EXPECT_GE(engine::Layers::NameToLayer("PropsSmall"), 8);
}

} // namespace
