// The trails driven through the real program: every trail and course reached from the farm, the
// first course ridden to its results over the land, and what the rides left in the save.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <fstream>

#include "engine/render/texture.h"
#include "game/save/save_data.h"
#include "game/save/save_format.h"
#include "support/e2e_run.h"
#include "support/played_farm.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

// A played farm: every breed, every course open, a rested horse.
void WriteFarm(const fs::path& dir) {
    SaveData farm = stallora_test::PlayedFarm(10, 50);
    farm.activeHorseSlot = 0;
    (*farm.horses)[0].SetEnergyRaw(100);
    farm.unlockedChallenges = std::vector<bool>(42, true);
    stallora_test::WriteSlot(dir, farm);
}

TEST(OutdoorPath, EveryTrailAndCourseIsReachedAndTheFirstIsRiddenOverTheLand) {
    stallora_test::TempDir dir;
    WriteFarm(dir.path());
    auto run = stallora_test::RunE2EScript(dir.path(), "outdoor_path.txt");
    ASSERT_TRUE(run.ok()) << run.log;
    EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;
    for (int id = 24; id <= 41; ++id)
        EXPECT_NE(run.log.find("challenge " + std::to_string(id) + " started"), std::string::npos) << id;

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((dir.path() / "data" / "savegame1.xml").c_str())) << run.log;
    const pugi::xml_node root = doc.child("SaveData");
    pugi::xml_node record;
    for (pugi::xml_node r : root.child("riding").children("RidingChallengeInfo"))
        if (r.child("id").text().as_int() == 24) record = r;
    ASSERT_TRUE(record) << run.log;
    EXPECT_EQ(record.child("numPlayed").text().as_int(), 1);
    EXPECT_EQ(record.child("last").child("gatesCompleted").text().as_int(), 6);
    EXPECT_EQ(record.child("last").child("gatesFailed").text().as_int(), 0);
    // Every trail's first visit was seen (groups 1, 9, 10 and 12).
    std::vector<bool> seen;
    for (pugi::xml_node b : root.child("hasSeenRiding").children()) seen.push_back(b.text().as_bool());
    ASSERT_GE(seen.size(), 13u);
    for (int group : {1, 9, 10, 12}) EXPECT_TRUE(seen[static_cast<size_t>(group)]) << group;

    stallora_test::KeepScreenshots(dir.path(), {"trail_ride.png", "trail_results.png"});
    auto ride = engine::Texture::LoadFile(dir.path() / "trail_ride.png");
    ASSERT_TRUE(ride);
}

} // namespace
