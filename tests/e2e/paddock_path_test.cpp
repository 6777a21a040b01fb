// The paddock played through the real program, headless: four horses sent out from their boxes,
// watched for a minute, fed, rolled and stroked, the day's coins picked up and one horse sent home;
// a second run the same day finds the coins gone. The save file tells what changed.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <map>
#include <string>

#include "support/e2e_run.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

struct HorseState {
    bool out = false;
    float energy = 0;
};

std::map<std::string, HorseState> Horses(const pugi::xml_node& root) {
    std::map<std::string, HorseState> out;
    for (auto h : root.child("horses").children("Horse"))
        out[h.child_value("horseType")] = {h.child("m_IsOnPaddock").text().as_bool(), h.child("energy").text().as_float()};
    return out;
}

TEST(PaddockPath, FourHorsesOutFedRolledStrokedCoinsFoundAndOneSentHome) {
    stallora_test::TempDir dir;
    fs::create_directories(dir.path() / "data");
    auto run = stallora_test::RunE2EScript(dir.path(), "paddock_path.txt", true);
    ASSERT_TRUE(run.ok()) << run.log;
    EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;

    pugi::xml_document save;
    ASSERT_TRUE(save.load_file((dir.path() / "data" / "savegame1.xml").c_str())) << run.log;
    pugi::xml_node root = save.child("SaveData");
    // Three coins of the day, three horseshoes each.
    EXPECT_EQ(root.child("m_money").text().as_int(), 9);
    EXPECT_TRUE(root.child("hasSeenPaddockInteractMessage").text().as_bool());
    EXPECT_TRUE(root.child("hasSeenPaddockReturnMessage").text().as_bool());
    auto horses = Horses(root);
    // The first four boxes went out; the second came home again.
    EXPECT_TRUE(horses["BigBrownHorse"].out);
    EXPECT_FALSE(horses["BigWhiteHorse"].out);
    EXPECT_TRUE(horses["Tinker"].out);
    EXPECT_TRUE(horses["PremiumPony"].out);
    int out = 0;
    for (auto& [type, h] : horses) out += h.out ? 1 : 0;
    EXPECT_EQ(out, 3);
    // An apple, a roll and stroking: three actions of 25 each.
    EXPECT_FLOAT_EQ(horses["BigBrownHorse"].energy, 75);

    // The same day again: no coin left, the three horses back on the grass.
    auto again = stallora_test::RunE2EScript(dir.path(), "paddock_return.txt", true);
    ASSERT_TRUE(again.ok()) << again.log;
    EXPECT_EQ(again.log.find("[error]"), std::string::npos) << again.log;
    EXPECT_NE(again.log.find("0 coins lie in the paddock today"), std::string::npos);
    size_t placed = 0;
    for (size_t at = again.log.find("old: "); at != std::string::npos; at = again.log.find("old: ", at + 1)) ++placed;
    EXPECT_GT(placed, 0u) << "no horse walked";
}

} // namespace
