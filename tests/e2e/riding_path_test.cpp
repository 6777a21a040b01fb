// Rides in the riding hall driven through the real program: a course from the overview to the
// results with the keyboard and with a controller, and what the ride left in the save.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <fstream>

#include "game/save/save_data.h"
#include "game/save/save_format.h"
#include "support/e2e_run.h"
#include "support/played_farm.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

// A farm played a little: every breed, the first course ridden (so the second is open), a
// horse with energy for a ride.
void WriteFarm(const fs::path& dir) {
    SaveData farm = stallora_test::PlayedFarm(10, 50);
    farm.activeHorseSlot = 0;
    (*farm.horses)[0].SetEnergyRaw(80);
    farm.unlockedChallenges = std::vector<bool>{true, true};
    RidingChallengeInfo first;
    first.id = 0;
    first.numPlayed = 1;
    first.best = first.last = RidingResult{40, 5, 0};
    farm.riding.push_back(first);
    stallora_test::WriteSlot(dir, farm);
}

struct Ride {
    const char* script;
};

class RidingPath : public testing::TestWithParam<Ride> {};

// The whole ride through every gate (one cleared jump, one knocked down), and the save after it:
// the course's record with its best and last result, the next course open, the experience of two
// stars, the energy the ride cost and the seen first visit.
TEST_P(RidingPath, ACourseIsRiddenToItsResultsAndSaved) {
    stallora_test::TempDir dir;
    WriteFarm(dir.path());
    auto run = stallora_test::RunE2EScript(dir.path(), GetParam().script, true);
    ASSERT_TRUE(run.ok()) << run.log;

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((dir.path() / "data" / "savegame1.xml").c_str())) << run.log;
    const pugi::xml_node root = doc.child("SaveData");
    pugi::xml_node record;
    for (pugi::xml_node r : root.child("riding").children("RidingChallengeInfo"))
        if (r.child("id").text().as_int() == 1) record = r;
    ASSERT_TRUE(record) << run.log;
    EXPECT_EQ(record.child("numPlayed").text().as_int(), 1);
    const pugi::xml_node last = record.child("last");
    EXPECT_EQ(last.child("gatesCompleted").text().as_int(), 5);
    EXPECT_EQ(last.child("gatesFailed").text().as_int(), 1);
    // Ridden time plus the two seconds of the knocked jump.
    EXPECT_GT(last.child("laptime").text().as_float(), 12);
    EXPECT_LT(last.child("laptime").text().as_float(), 20);
    EXPECT_EQ(record.child("best").child("gatesCompleted").text().as_int(), 5);

    std::vector<bool> unlocked;
    for (pugi::xml_node b : root.child("unlockedChallenges").children("boolean")) unlocked.push_back(b.text().as_bool());
    ASSERT_GE(unlocked.size(), 3u);
    EXPECT_TRUE(unlocked[2]) << "finishing the course opens the next";
    // 5 of 6 gates: two stars of 12 experience points each.
    EXPECT_EQ(root.child("m_xp").text().as_int(), 50 + 24);
    // A coin of the course may have been on the line ridden; none is lost.
    EXPECT_GE(root.child("m_money").text().as_int(), 10);
    const int coins = root.child("m_money").text().as_int() - 10;
    EXPECT_EQ(root.child("achievementData").child("numCollectedCoins").text().as_int(), coins);
    EXPECT_EQ(root.child("achievementData").child("numCorrectGates").text().as_int(), 5);
    EXPECT_FLOAT_EQ(root.child("horses").child("Horse").child("energy").text().as_float(), 80 - 6);
    EXPECT_TRUE(root.child("hasSeenRiding").first_child().text().as_bool());
}

INSTANTIATE_TEST_SUITE_P(Inputs, RidingPath,
                         testing::Values(Ride{"riding_path.txt"}, Ride{"riding_pad_path.txt"}),
                         [](const testing::TestParamInfo<Ride>& i) {
                             return std::string(i.param.script).find("pad") != std::string::npos ? "Controller"
                                                                                                 : "Keys";
                         });

} // namespace
