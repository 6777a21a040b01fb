// The saddle house played through the real program without a window: a prepared farm with coins,
// a purchase worn at once, a refusal one coin short, and what the save holds afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <pugixml.hpp>

#include "game/save/save_data.h"
#include "game/save/save_format.h"
#include "support/e2e_run.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

// The same savegame1.xml is input and output: the test writes it, the program plays on it in a
// separate process, and the test parses it again.
TEST(SaddleHousePath, GearIsBoughtWornAndSeenInTheStable) {
    stallora_test::TempDir dir;
    fs::create_directories(dir.path() / "data");
    // A farm played a little: its hints read, 69 horseshoes saved up, every horse in default gear.
    SaveData farm;
    farm.name = "Farm 1";
    // The purchase costs 60, so 69 - 60 leaves the 9 checked at the end; change the two together.
    farm.m_money = 69;
    farm.m_xp = 40;
    farm.hasGotLevelMoney = true;
    farm.hasSeenWelcomeMessage = true;
    farm.hasSeenShopMessage = true;
    farm.hasSeenStable = true;
    // Paired by position with the breeds in the loop below, 13 each. The index n has no bounds
    // check, so a breed added there needs a name here.
    const char* names[] = {"Cocoa",    "Snowflake", "Buttercup", "Dotty",  "Goliath", "Dusty",   "Bonnie",
                           "Wildfire", "Domino",    "Stardust",  "Pepper", "Pumpkin", "Cinnamon"};
    int n = 0;
    for (HorseType t :
         {HorseType::BigBrownHorse, HorseType::BigWhiteHorse, HorseType::PremiumPony, HorseType::Appaloosa,
          HorseType::ShireHorse, HorseType::Quarterhorse, HorseType::Clydesdale, HorseType::Mustang,
          HorseType::Knabstrupper, HorseType::Unicorn, HorseType::Tinker, HorseType::Halloween18,
          HorseType::Christmas18}) {
        Horse& h = farm.AddHorse(t);
        h.horseName = names[n++];
        // The fourth entry is 0 for every breed but PremiumPony, so the first horse has that place
        // free for the purchase.
        h.equippedItems = t == HorseType::PremiumPony ? std::vector<int>{2, 15, 26, 39, 48}
                                                      : std::vector<int>{1, 14, 25, 0, 47};
    }
    { std::ofstream(dir.path() / "data" / "savegame1.xml") << SaveFormat::Write(farm); }

    const fs::path script = fs::path(STALLORA_TEST_DATA_DIR).parent_path() / "e2e" / "saddle_house_path.txt";
    // The cd makes the relative data folder and log.txt land in the temporary folder. Leak
    // detection is off so that a leak report cannot turn the exit code into a failure.
    const std::string cmd = "cd '" + dir.path().string() +
                            "' && ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 " +
                            std::string(STALLORA_BINARY) + " --headless --data-dir data --script '" +
                            script.string() + "' 2>log.txt";
    const int status = std::system(cmd.c_str());
    const std::string log = stallora_test::ReadAll(dir.path() / "log.txt");
    // Stops here on failure, because the save could still be the one written above.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;

    pugi::xml_document save;
    ASSERT_TRUE(save.load_file((dir.path() / "data" / "savegame1.xml").c_str())) << log;
    pugi::xml_node root = save.child("SaveData");
    EXPECT_EQ(root.child("m_money").text().as_int(), 9) << "60 paid once";
    // Comparing the whole list also catches a second or repeated purchase.
    std::vector<int> bought;
    for (auto id : root.child("purchasedDecoIds").children("int"))
        bought.push_back(id.text().as_int());
    EXPECT_EQ(bought, std::vector<int>{43});
    EXPECT_TRUE(root.child("hasPurchasedDecoItem").text().as_bool());
    EXPECT_EQ(root.child("highestKnownDecoId").text().as_int(), 59) << "the saddle house was left";
    // child() returns the first Horse, and the name check makes sure it is the one added first.
    pugi::xml_node cocoa = root.child("horses").child("Horse");
    ASSERT_STREQ(cocoa.child_value("horseName"), "Cocoa");
    std::vector<int> worn;
    for (auto id : cocoa.child("equippedItems").children("int"))
        worn.push_back(id.text().as_int());
    // Only the fourth entry changed, from 0 to the bought 43.
    EXPECT_EQ(worn, (std::vector<int>{1, 14, 25, 43, 47}));
}

} // namespace
