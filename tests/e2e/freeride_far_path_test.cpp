// The winter, mountain and desert free rides driven through the real program: each scene opens
// with the free rides' first visit and its overview, its first challenge starts and is ridden a
// while, and the save remembers that the free rides have been seen.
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

// A farm with every breed and a rested horse.
void WriteFarm(const fs::path& dir) {
    SaveData farm = stallora_test::PlayedFarm(10, 50);
    farm.activeHorseSlot = 0;
    (*farm.horses)[0].SetEnergyRaw(90);
    stallora_test::WriteSlot(dir, farm);
}

class FreerideFarPath : public testing::TestWithParam<const char*> {};

TEST_P(FreerideFarPath, TheFirstChallengeStartsAndIsRiddenAWhile) {
    stallora_test::TempDir dir;
    WriteFarm(dir.path());
    auto run = stallora_test::RunE2EScript(dir.path(), GetParam(), true);
    ASSERT_TRUE(run.ok()) << run.log;
    EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((dir.path() / "data" / "savegame1.xml").c_str())) << run.log;
    std::vector<bool> seen;
    for (pugi::xml_node b : doc.child("SaveData").child("hasSeenRiding").children()) seen.push_back(b.text().as_bool());
    ASSERT_GE(seen.size(), 9u);
    // One first visit stands for every free ride.
    for (size_t g : {2u, 4u, 5u, 6u, 7u, 8u}) EXPECT_TRUE(seen[g]) << "group " << g;
}

INSTANTIATE_TEST_SUITE_P(Landscapes, FreerideFarPath,
                         testing::Values("freeride_winter_path.txt", "freeride_mountain_path.txt",
                                         "freeride_desert_path.txt"),
                         [](const testing::TestParamInfo<const char*>& i) {
                             const std::string s = i.param;
                             return s.substr(9, s.find("_path") - 9);
                         });

} // namespace
