// A scene file that cannot be loaded (cut short, say) never leaves the player on a black screen:
// the game goes back to the last scene that worked and says so, or, when the main menu itself is
// broken, ends with a message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/platform/device.h"
#include "engine/platform/storage.h"
#include "engine/ui/text.h"
#include "game/core/game.h"
#include "game/core/level.h"
#include "game/core/menu_controller.h"
#include "game/ui/popup.h"
#include "game/loca/loca_manager.h"
#include "game/ui/fullscreen_rect.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

// The shipped content with links, but for one scene cut off half way.
void MirrorWithBrokenScene(const fs::path& mirror, const std::string& broken) {
    const fs::path scene = fs::path("scenes") / (broken + ".json");
    const std::string text = engine::Storage::ReadFile(fs::path(STALLORA_CONTENT_DIR) / scene).value_or("");
    stallora_test::MirrorContent(mirror, scene, text.substr(0, text.size() / 2));
}

class SceneLoadFailure : public stallora_test::TestWorld {
protected:
    void Break(const std::string& scene) {
        MirrorWithBrokenScene(m_mirror.path(), scene);
        engine::Content::SetRoot(m_mirror.path());
        engine::Content::ClearCache();
    }
    // The text of the dialog on top, or empty.
    std::string TopText() {
        Popup* top = MenuController::instance ? MenuController::instance->GetPopup() : nullptr;
        if (!top) return {};
        auto* text = top->gameObject()->GetComponentInChildren<engine::Text>();
        return text ? text->text : std::string();
    }
    stallora_test::TempDir m_mirror;
};

// From the farm into a stable whose file is cut short: back on the farm, in the light, told why,
// and the back key works again.
TEST_F(SceneLoadFailure, ABrokenSceneLeadsBackToTheLastOneThatWorked) {
    Break("_lvl_stable");
    StartNewGame("en_US");
    Seconds(3);
    while (MenuController::instance->GetPopup()) {
        MenuController::ClosePopup();
        Seconds(0.5f);
    }
    ASSERT_EQ(world().activeScene(), "_lvl_farm");
    ClearLog();
    Game::LoadLevel("_lvl_stable");
    Seconds(3);
    EXPECT_TRUE(Logged("the scene _lvl_stable could not be loaded; going back to _lvl_farm"));
    EXPECT_EQ(world().activeScene(), "_lvl_farm");
    ASSERT_TRUE(Game::level) << "the farm runs again";
    EXPECT_EQ(FullscreenRect::instance->color.a, 0) << "the picture is not left black";
    EXPECT_EQ(TopText(), LocaManager::GetString("SCENE_LOAD_FAILED"));
    EXPECT_FALSE(engine::Device::quitRequested());
    // The message closes with the back key, and the farm's own back action follows.
    Key("Escape");
    Seconds(1);
    EXPECT_TRUE(TopText().empty());
    Key("Escape");
    Seconds(1);
    EXPECT_NE(MenuController::instance->GetPopup(), nullptr) << "the farm's back key asks to leave";
}

// A farm that cannot be loaded when play starts leaves the player in the main menu, not playing.
TEST_F(SceneLoadFailure, ABrokenFarmLeavesThePlayerInTheMenu) {
    Break("_lvl_farm");
    StartNewGame("en_US");
    Seconds(3);
    EXPECT_EQ(world().activeScene(), "_lvl_mainmenu");
    EXPECT_FALSE(Game::IsIngame());
    EXPECT_EQ(TopText(), LocaManager::GetString("SCENE_LOAD_FAILED"));
    EXPECT_EQ(FullscreenRect::instance->color.a, 0);
    EXPECT_TRUE(fs::exists(dataDir() / "savegame1.xml")) << "the new farm is kept";
}

// A broken main menu ends the program at once with its reason, instead of a black window.
TEST(SceneLoadFailureAtStart, ABrokenMainMenuEndsTheGameWithAMessage) {
    stallora_test::TempDir mirror, data;
    MirrorWithBrokenScene(mirror.path(), "_lvl_mainmenu");
    std::string cmd = std::string(STALLORA_BINARY) + " --headless --frames 600 --content '" + mirror.path().string() +
                      "' --data-dir '" + data.path().string() + "' 2>'" + (data.path() / "log.txt").string() + "'";
    int status = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
    const std::string log = engine::Storage::ReadFile(data.path() / "log.txt").value_or("");
    EXPECT_NE(log.find("the game cannot go on: One of the game's scene files is damaged, so Stallora 3D has to close"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("(_lvl_mainmenu)"), std::string::npos);
    const size_t ran = log.find("ran ");
    ASSERT_NE(ran, std::string::npos);
    EXPECT_LT(std::atoi(log.c_str() + ran + 4), 600) << "the game ended instead of running on black";
}

} // namespace
