// The start path driven through the real program, drawn offscreen: the log lines, the save file,
// the settings and the screenshots of the main menu, the slot screen and the options.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <pugixml.hpp>

#include "engine/render/texture.h"
#include "game/audio/music_theme.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/menus/options.h"
#include "support/e2e_run.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

using stallora_test::CountPixels;
using stallora_test::ReadAll;

bool Green(engine::Color c) {
    return c.g > c.r + 0.15f && c.g > c.b + 0.15f;
}
bool Cream(engine::Color c) {
    return c.r > 0.9f && c.g > 0.85f && c.b > 0.75f && c.b < 0.95f;
}

TEST(StartPath, FromTheMainMenuToTheFarmAndBack) {
    stallora_test::TempDir dir;
    // OpenGL on SDL's offscreen driver, no display needed.
    auto run = stallora_test::RunE2EScript(dir.path(), "start_path.txt");
    const std::string& log = run.log;
    ASSERT_TRUE(run.ok()) << log;

    // The save of the new farm, written by the farm's back key: the eleven horses of the new game
    // and the two seasonal ones the farm adds on arrival.
    pugi::xml_document save;
    ASSERT_TRUE(save.load_file((dir.path() / "data" / "savegame1.xml").c_str())) << log;
    int horses = 0;
    for (auto h : save.child("SaveData").child("horses").children("Horse"))
        horses += h ? 1 : 0;
    EXPECT_EQ(horses, 13);
    EXPECT_STREQ(save.child("SaveData").child("name").text().get(), "Farm 1");
    EXPECT_FALSE(fs::exists(dir.path() / "data" / "savegame2.xml"));

    const std::string prefs = ReadAll(dir.path() / "data" / "prefs.json");
    EXPECT_NE(prefs.find("\"AdjustIo_First_PlayButton\": 1"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("\"GameIsMusicMuted\": 0"), std::string::npos) << prefs;

    // Kept beside the test program so that people can look at them.
    const fs::path keep = fs::current_path() / "screenshots";
    fs::create_directories(keep);
    for (const char* name : {"main_menu.png", "slot_screen.png", "options.png"})
        fs::copy_file(dir.path() / name, keep / name, fs::copy_options::overwrite_existing);

    auto menu = engine::Texture::LoadFile(dir.path() / "main_menu.png");
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->width(), 1280);
    // The green Play button below the middle and the cream title plate at the top.
    EXPECT_GT(CountPixels(*menu, 500, 440, 780, 520, Green), 15000);
    EXPECT_GT(CountPixels(*menu, 320, 80, 960, 120, Cream), 12000);

    auto slots = engine::Texture::LoadFile(dir.path() / "slot_screen.png");
    ASSERT_TRUE(slots);
    // The cream panel over the dimmed menu, and the used slot's red delete button on the left.
    EXPECT_GT(CountPixels(*slots, 180, 560, 1100, 620, Cream), 40000);
    EXPECT_GT(CountPixels(*slots, 290, 485, 430, 530, [](engine::Color c) { return c.r > 0.6f && c.g < 0.45f; }),
              3000);
    // The empty slots show no delete button.
    EXPECT_EQ(CountPixels(*slots, 570, 485, 710, 530, [](engine::Color c) { return c.r > 0.6f && c.g < 0.45f; }),
              0);

    auto options = engine::Texture::LoadFile(dir.path() / "options.png");
    ASSERT_TRUE(options);
    // Music and sound are on: both switches show their green look.
    EXPECT_GT(CountPixels(*options, 360, 270, 450, 370, Green), 4000);
    EXPECT_GT(CountPixels(*options, 595, 270, 685, 370, Green), 4000);
}

class Settings : public stallora_test::TestWorld {};

TEST_F(Settings, TheMusicAndSoundChoiceSurvivesARestart) {
    LoadScene("_main");
    Frames(3);
    ASSERT_TRUE(MenuController::instance);
    Popup* popup = MenuController::instance->ShowPopup(PopupType::Options);
    ASSERT_NE(popup, nullptr);
    Frames(1);
    auto* options = popup->gameObject()->GetComponent<Options>();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(Options::isOpened());
    options->ToggleMusic();
    options->ToggleSound();
    EXPECT_TRUE(Game::isMusicMuted());
    EXPECT_FALSE(MenuController::instance->musicTheme->isPlaying());

    Restart();
    LoadScene("_main");
    Frames(3);
    EXPECT_TRUE(Game::isMusicMuted());
    EXPECT_TRUE(Game::isSoundMuted());
    ASSERT_TRUE(MenuController::instance);
    EXPECT_FALSE(MenuController::instance->musicTheme->isPlaying());

    // And back on.
    popup = MenuController::instance->ShowPopup(PopupType::Options);
    Frames(1);
    popup->gameObject()->GetComponent<Options>()->ToggleMusic();
    EXPECT_FALSE(Game::isMusicMuted());
    EXPECT_TRUE(MenuController::instance->musicTheme->isPlaying());
}

TEST(OptionsContact, TheMailLinkCarriesTheVersion) {
    EXPECT_EQ(Options::ContactLink(),
              "mailto:support@stallora.example?subject=Stallora%203D%20Google%20Free%201.0.0&body=");
}

} // namespace
