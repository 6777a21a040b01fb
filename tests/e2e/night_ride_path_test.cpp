// The Halloween night ride played through the real program, headless, on a day inside the event:
// from the HUD's pumpkin button over the stamp card's ride button to the course, and along it to
// the day's pumpkin. The save tells that it was collected.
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

// A farm of every breed but the prize, with the active horse rested enough for the ride (a new
// farm's horses start tired: the course refuses them until they are cared for).
void WriteFarm(const fs::path& dir) {
    SaveData farm = stallora_test::PlayedFarm(0, 0, HorseType::Halloween18);
    farm.activeHorseSlot = 0;
    (*farm.horses)[0].SetEnergyRaw(80);
    stallora_test::WriteSlot(dir, farm);
}

TEST(NightRidePath, ThePumpkinButtonLeadsToTheNightRideAndTheDaysPumpkinIsCollected) {
    stallora_test::TempDir dir;
    WriteFarm(dir.path());
    auto run = stallora_test::RunE2EScript(dir.path(), "night_ride_path.txt", true, "--date 2026-10-10");
    ASSERT_TRUE(run.ok()) << run.log;

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((dir.path() / "data" / "savegame1.xml").c_str())) << run.log;
    const pugi::xml_node root = doc.child("SaveData");
    EXPECT_STREQ(root.child_value("eventName"), "Halloween2026");
    EXPECT_EQ(root.child("eventCollectedItems").text().as_int(), 1);
    EXPECT_STREQ(root.child_value("eventLastCollect"), "10.10.2026");
    // One pumpkin of ten: the prize horse is still to be won.
    for (pugi::xml_node h : root.child("horses").children("Horse"))
        EXPECT_STRNE(h.child_value("horseType"), "Halloween18");
}

} // namespace
