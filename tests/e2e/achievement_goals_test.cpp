// Goals met by playing, through the real program, headless: a care game, a ride and a purchase
// each meet a goal that is announced at once; one is collected from its announcement (once), the
// others wait on the badge, survive a restart and are collected from the list.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <regex>
#include <sstream>

#include "support/e2e_run.h"
#include "support/played_farm.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

std::vector<int> Claimed(const pugi::xml_node& root) {
    std::vector<int> ids;
    for (auto id : root.child("achievementData").child("completedAchievements").children("int"))
        ids.push_back(id.text().as_int());
    return ids;
}

TEST(AchievementGoals, CareRideAndGearMeetGoalsThatAreCollectedOnceAcrossARestart) {
    stallora_test::TempDir dir;
    // Each goal one step short: nine cuddles, five correct gates, no star brow yet.
    SaveData farm = stallora_test::PlayedFarm(80, 50);
    farm.hasSeenStable = true;
    farm.activeHorseSlot = 0;
    (*farm.horses)[0].SetEnergyRaw(80);
    farm.achievementData.emplace();
    farm.achievementData->strokeGameCounts[static_cast<int>(MinigameType::Stroke)] = 9;
    farm.achievementData->numCorrectGates = 5;
    farm.unlockedChallenges = std::vector<bool>{true, true};
    RidingChallengeInfo first;
    first.id = 0;
    first.numPlayed = 1;
    first.best = first.last = RidingResult{70, 3, 2};
    farm.riding.push_back(first);
    stallora_test::WriteSlot(dir.path(), farm);

    auto run = stallora_test::RunE2EScript(dir.path(), "achievement_goals.txt", true);
    ASSERT_TRUE(run.ok()) << run.log;
    // The knocked-down jump is the game's own error line; nothing else may be one.
    std::istringstream lines(run.log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("[error]") != std::string::npos) {
            EXPECT_NE(line.find("passed without jumping"), std::string::npos) << line;
        }

    pugi::xml_document afterPlay;
    ASSERT_TRUE(afterPlay.load_file((dir.path() / "data" / "savegame1.xml").c_str())) << run.log;
    EXPECT_EQ(Claimed(afterPlay.child("SaveData")), std::vector<int>{15}) << "the cuddling goal, from its announcement";
    const int moneyBefore = afterPlay.child("SaveData").child("m_money").text().as_int();
    std::vector<int> bought;
    for (auto id : afterPlay.child("SaveData").child("purchasedDecoIds").children("int")) bought.push_back(id.text().as_int());
    EXPECT_NE(std::find(bought.begin(), bought.end(), 43), bought.end()) << "the star brow was bought";

    auto later = stallora_test::RunE2EScript(dir.path(), "achievement_goals_later.txt");
    ASSERT_TRUE(later.ok()) << later.log;
    stallora_test::KeepScreenshots(dir.path(), {"achievements_to_collect.png"});
    EXPECT_EQ(later.log.find("[error]"), std::string::npos) << later.log;
    pugi::xml_document second;
    ASSERT_TRUE(second.load_file((dir.path() / "data" / "savegame1.xml").c_str())) << later.log;
    std::vector<int> claimed = Claimed(second.child("SaveData"));
    std::sort(claimed.begin(), claimed.end());
    EXPECT_EQ(claimed, (std::vector<int>{15, 20, 47})) << "the gate and gear goals waited through the restart";
    // Each collected once: the coins are the two rewards the log names, no more.
    int paid = 0;
    const std::regex claimLine(R"(achievement claimed: \d+ for (\d+) coins)");
    for (std::sregex_iterator it(later.log.begin(), later.log.end(), claimLine), e; it != e; ++it)
        paid += std::stoi((*it)[1]);
    EXPECT_GT(paid, 0);
    EXPECT_EQ(second.child("SaveData").child("m_money").text().as_int(), moneyBefore + paid);
}

} // namespace
