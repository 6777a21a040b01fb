// A visit to the stable driven through the real program, drawn offscreen: feeding, cuddling, the
// level-up that opens the hoof pick and the four hooves one after the other, then the save the
// menu writes on the way out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include <pugixml.hpp>

#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

struct Played {
    int numPlayed = 0;
    float cooldown = 0;
};

std::map<std::string, Played> CareOf(const pugi::xml_node& horse) {
    std::map<std::string, Played> out;
    for (auto info : horse.child("minigames").children("MinigameInfo"))
        out[info.child("minigameType").text().get()] = {info.child("numPlayed").text().as_int(),
                                                        info.child("cooldownSeconds").text().as_float()};
    return out;
}

TEST(StablePath, FeedingCuddlingAndAllFourHoovesReachTheSave) {
    stallora_test::TempDir dir;
    const fs::path data = fs::path(STALLORA_TEST_DATA_DIR);
    fs::create_directories(dir.path() / "data");
    // A farm at level 3 (150 experience points), just short of the hoof pick at 160.
    fs::copy_file(data / "saves" / "stable_level3.xml", dir.path() / "data" / "savegame1.xml");
    const fs::path script = data.parent_path() / "e2e" / "stable_path.txt";
    // Screenshots land in the working folder; the GL driver keeps memory until exit.
    const std::string cmd = "cd '" + dir.path().string() +
                            "' && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 " +
                            std::string(STALLORA_BINARY) + " --data-dir data --script '" + script.string() +
                            "' 2>log.txt";
    const int status = std::system(cmd.c_str());
    const std::string log = stallora_test::ReadLog(dir.path());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;

    pugi::xml_document save;
    ASSERT_TRUE(save.load_file((dir.path() / "data" / "savegame1.xml").c_str())) << log;
    const pugi::xml_node root = save.child("SaveData");
    // Feed 8, cuddle 4, four hooves 5 each.
    EXPECT_EQ(root.child("m_xp").text().as_int(), 150 + 8 + 4 + 4 * 5);

    pugi::xml_node first;
    for (auto h : root.child("horses").children("Horse"))
        if (std::string(h.child("horseType").text().get()) == "BigBrownHorse") first = h;
    ASSERT_TRUE(first);
    // Energy 18 + 10 + 4 x 6 from nothing.
    EXPECT_FLOAT_EQ(first.child("energy").text().as_float(), 52);
    std::map<std::string, Played> care = CareOf(first);
    for (const char* t : {"Feed", "Stroke", "ScratchFeet", "ScratchFeet2", "ScratchFeet3", "ScratchFeet4"})
        EXPECT_EQ(care[t].numPlayed, 1) << t;
    EXPECT_EQ(care["Groom"].numPlayed, 0);
    // The chain's head rests, counting down while the game ran on; its stages do not.
    for (auto [t, full] : {std::pair{"Feed", 120.0f}, std::pair{"Stroke", 60.0f}, std::pair{"ScratchFeet", 300.0f}}) {
        EXPECT_GT(care[t].cooldown, 0) << t;
        EXPECT_LT(care[t].cooldown, full) << t;
    }
    EXPECT_EQ(care["ScratchFeet4"].cooldown, 0);
    EXPECT_STREQ(root.child("hasSeenStable").text().get(), "true");

    const fs::path keep = fs::current_path() / "screenshots";
    fs::create_directories(keep);
    for (const char* name : {"stable_overview.png", "stable_box.png", "stable_feed.png", "stable_stroke.png",
                             "stable_hoof.png", "stable_resting.png"})
        fs::copy_file(dir.path() / name, keep / name, fs::copy_options::overwrite_existing);
}

// The same kind of visit with the keyboard only and with a controller only, headless: into the
// second box, cuddling the white horse to the end with the arrow keys or the stick, and back to
// the menu, which saves.
TEST(StablePath, KeyboardOnlyAndControllerOnlyVisitsReachTheSave) {
    for (const char* name : {"stable_keyboard_path.txt", "stable_controller_path.txt"}) {
        SCOPED_TRACE(name);
        stallora_test::TempDir dir;
        const fs::path data = fs::path(STALLORA_TEST_DATA_DIR);
        fs::create_directories(dir.path() / "data");
        fs::copy_file(data / "saves" / "stable_level3.xml", dir.path() / "data" / "savegame1.xml");
        const fs::path script = data.parent_path() / "e2e" / name;
        const std::string cmd = "cd '" + dir.path().string() + "' && ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 " +
                                std::string(STALLORA_BINARY) + " --headless --data-dir data --script '" +
                                script.string() + "' 2>log.txt";
        const int status = std::system(cmd.c_str());
        const std::string log = stallora_test::ReadLog(dir.path());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
        EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
        // No HUD button was pressed on the way.
        EXPECT_EQ(log.find("back to main menu clicked"), std::string::npos);

        pugi::xml_document save;
        ASSERT_TRUE(save.load_file((dir.path() / "data" / "savegame1.xml").c_str())) << log;
        const pugi::xml_node root = save.child("SaveData");
        EXPECT_EQ(root.child("m_xp").text().as_int(), 150 + 4);
        for (auto h : root.child("horses").children("Horse")) {
            const std::string breed = h.child("horseType").text().get();
            EXPECT_EQ(CareOf(h)["Stroke"].numPlayed, breed == "BigWhiteHorse" ? 1 : 0) << breed;
        }
    }
}

} // namespace
