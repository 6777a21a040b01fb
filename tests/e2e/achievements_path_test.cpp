// Achievements through the real program, headless: announced, collected once, counted on the badge
// and kept in the save.
#include <gtest/gtest.h>

#include <fstream>
#include <pugixml.hpp>

#include "game/save/save_data.h"
#include "game/save/save_format.h"
#include "support/e2e_run.h"
#include "support/played_farm.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

TEST(AchievementsPath, AGoalIsAnnouncedCollectedOnceAndTheBadgeCountsDown) {
    stallora_test::TempDir dir;
    // A farm played a while: hints read, ten grooming games behind it, 20 horseshoes.
    SaveData farm = stallora_test::PlayedFarm(20, 40);
    farm.hasSeenStable = true;
    farm.achievementData.emplace();
    // Six and four make the ten games; neither counter reaches ten alone.
    farm.achievementData->strokeGameCounts[static_cast<int>(MinigameType::Groom)] = 6;
    farm.achievementData->strokeGameCounts[static_cast<int>(MinigameType::Brush)] = 4;
    // The farm has to be on disk before the program starts, since the run below plays from this
    // slot.
    stallora_test::WriteSlot(dir.path(), farm);

    const fs::path script = fs::path(STALLORA_TEST_DATA_DIR).parent_path() / "e2e" / "achievements_path.txt";
    // The shell changes into the temporary folder first, so the relative "data" and "log.txt" land
    // there; stderr becomes the log that the checks read.
    const std::string cmd = "cd '" + dir.path().string() + "' && ALSOFT_DRIVERS=null " + STALLORA_BINARY +
                            " --headless --seed 7 --data-dir data --script '" + script.string() + "' 2>log.txt";
    const int status = std::system(cmd.c_str());
    const std::string log = stallora_test::ReadAll(dir.path() / "log.txt");
    // std::system gives a wait status, so the exit code counts only after a normal exit. A failed
    // run stops here, before its save is read.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    EXPECT_EQ(log.find("no row to show it in"), std::string::npos) << log;

    pugi::xml_document save;
    ASSERT_TRUE(save.load_file((dir.path() / "data" / "savegame1.xml").c_str())) << log;
    pugi::xml_node data = save.child("SaveData").child("achievementData");
    // Starting from 20, the two rewards give 28; paying one of them twice would give 31 or 33.
    EXPECT_EQ(save.child("SaveData").child("m_money").text().as_int(), 20 + 3 + 5) << "each reward once";
    EXPECT_EQ(data.child("numClickedAchievementButton").text().as_int(), 6);
    std::vector<int> claimed;
    for (auto id : data.child("completedAchievements").children("int")) claimed.push_back(id.text().as_int());
    // The ids are compared unsorted, so 43 must be stored before 0, and a goal recorded twice
    // would fail as well.
    EXPECT_EQ(claimed, (std::vector<int>{43, 0}));
}

} // namespace
