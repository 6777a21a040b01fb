// A free ride driven through the real program: from the farm to the carousel and out into the
// countryside, a long canter through the valley, and what it left in the save.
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

// A farm with every breed and a rested horse, never out on a free ride.
void WriteFarm(const fs::path& dir) {
    SaveData farm = stallora_test::PlayedFarm(10, 50);
    farm.activeHorseSlot = 0;
    (*farm.horses)[0].SetEnergyRaw(80);
    stallora_test::WriteSlot(dir, farm);
}

// The valley's whole length ridden: the free-ride distance (and the overall distance) grew by
// about the ride, the course is recorded with every gate, the next course of the landscape
// opens, and the first visit marked every free-ride landscape seen.
TEST(FreeridePath, ARoamThroughTheValleyCountsItsDistance) {
    stallora_test::TempDir dir;
    WriteFarm(dir.path());
    auto run = stallora_test::RunE2EScript(dir.path(), "freeride_path.txt", true);
    ASSERT_TRUE(run.ok()) << run.log;

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((dir.path() / "data" / "savegame1.xml").c_str())) << run.log;
    const pugi::xml_node root = doc.child("SaveData");
    const pugi::xml_node a = root.child("achievementData");
    // Gate 1 to gate 7 lie 240 m apart along the valley.
    const float freeride = a.child("travelledDistanceFreeride").text().as_float();
    EXPECT_GT(freeride, 220) << run.log;
    EXPECT_LT(freeride, 330);
    EXPECT_FLOAT_EQ(a.child("travelledDistance").text().as_float(), freeride);

    pugi::xml_node record;
    for (pugi::xml_node r : root.child("riding").children("RidingChallengeInfo"))
        if (r.child("id").text().as_int() == 42) record = r;
    ASSERT_TRUE(record) << run.log;
    EXPECT_EQ(record.child("last").child("gatesCompleted").text().as_int(), 7);
    EXPECT_EQ(record.child("last").child("gatesFailed").text().as_int(), 0);

    std::vector<bool> unlocked;
    for (pugi::xml_node b : root.child("unlockedChallenges").children("boolean")) unlocked.push_back(b.text().as_bool());
    ASSERT_GT(unlocked.size(), 43u);
    EXPECT_TRUE(unlocked[43]) << "the valley opens the ride round the farmstead";

    std::vector<bool> seen;
    for (pugi::xml_node b : root.child("hasSeenRiding").children("boolean")) seen.push_back(b.text().as_bool());
    ASSERT_GT(seen.size(), 8u);
    for (size_t g : {2, 4, 5, 6, 7, 8}) EXPECT_TRUE(seen[g]) << "group " << g;
    EXPECT_FALSE(seen[11]) << "the open meadow greets its visitors itself";
}

// Every landscape of the carousel reached by its page, and the way back from each: the save
// keeps the shared first visit of the free rides and the open meadow's own.
TEST(FreeridePath, EveryLandscapeIsReachedFromTheCarousel) {
    stallora_test::TempDir dir;
    WriteFarm(dir.path());
    auto run = stallora_test::RunE2EScript(dir.path(), "freeride_tour.txt", true);
    ASSERT_TRUE(run.ok()) << run.log;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((dir.path() / "data" / "savegame1.xml").c_str())) << run.log;
    std::vector<bool> seen;
    for (pugi::xml_node b : doc.child("SaveData").child("hasSeenRiding").children("boolean"))
        seen.push_back(b.text().as_bool());
    ASSERT_GT(seen.size(), 11u);
    for (size_t g : {2, 4, 5, 6, 7, 8, 11}) EXPECT_TRUE(seen[g]) << "group " << g;
}

} // namespace
