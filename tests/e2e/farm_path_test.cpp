// The farm driven through the real program, drawn offscreen: a new game's arrival, a look
// around, every building and back, and the HUD of a farm played a while.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <set>

#include "engine/render/texture.h"
#include "game/save/save_data.h"
#include "game/save/save_format.h"
#include "support/e2e_run.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

void Keep(const fs::path& dir, std::initializer_list<const char*> names) {
    const fs::path keep = fs::current_path() / "screenshots";
    fs::create_directories(keep);
    for (const char* name : names)
        fs::copy_file(dir / name, keep / name, fs::copy_options::overwrite_existing);
}

bool Cream(engine::Color c) {
    return c.r > 0.93f && c.g > 0.88f && c.b > 0.78f && c.b < 0.93f;
}
bool Gold(engine::Color c) {
    return c.r > 0.8f && c.g > 0.6f && c.g < 0.8f && c.b < 0.45f;
}

TEST(FarmPath, ANewFarmIsWelcomedLookedAroundAndEveryBuildingVisited) {
    stallora_test::TempDir dir;
    fs::create_directories(dir.path() / "data");
    auto run = stallora_test::RunE2EScript(dir.path(), "farm_path.txt");
    ASSERT_TRUE(run.ok()) << run.log;
    EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;
    // The stable and the riding hall are open; the other houses' scenes are still to come.
    EXPECT_TRUE(run.log.find("enter_stable") != std::string::npos) << run.log;
    EXPECT_TRUE(run.log.find("enter_ridehall_selection") != std::string::npos) << run.log;
    for (const char* scene : {"_lvl_paddock", "_lvl_saddlehouse"})
        EXPECT_NE(run.log.find(std::string("the scene ") + scene + " of this house is not there yet"),
                  std::string::npos)
            << scene;

    pugi::xml_document save;
    ASSERT_TRUE(save.load_file((dir.path() / "data" / "savegame1.xml").c_str())) << run.log;
    pugi::xml_node root = save.child("SaveData");
    EXPECT_TRUE(root.child("hasSeenWelcomeMessage").text().as_bool());
    // Every breed once, each with its name.
    std::set<std::string> breeds;
    int horses = 0;
    for (auto h : root.child("horses").children("Horse")) {
        ++horses;
        breeds.insert(h.child_value("horseType"));
        EXPECT_STRNE(h.child_value("horseName"), "") << h.child_value("horseType");
    }
    EXPECT_EQ(horses, 13);
    EXPECT_EQ(breeds.size(), 13u);

    Keep(dir.path(), {"farm_hint.png", "farm_overview.png", "farm_closer.png", "farm_stable.png",
                      "outdoor_selection.png"});
    auto hint = engine::Texture::LoadFile(dir.path() / "farm_hint.png");
    ASSERT_TRUE(hint);
    // The hint's cream panel in the lower middle.
    EXPECT_GT(stallora_test::CountPixels(*hint, 300, 420, 980, 640, Cream), 60000);
}

TEST(FarmPath, TheHudShowsAPlayedFarmsCoinsLevelAndHorse) {
    stallora_test::TempDir dir;
    fs::create_directories(dir.path() / "data");
    SaveData farm;
    farm.name = "Farm 1";
    farm.m_money = 123;
    farm.m_xp = 205; // level 4, half way to 5
    farm.hasGotLevelMoney = true;
    farm.hasSeenWelcomeMessage = true;
    for (HorseType t : {HorseType::BigBrownHorse, HorseType::BigWhiteHorse, HorseType::PremiumPony,
                        HorseType::Appaloosa, HorseType::ShireHorse, HorseType::Quarterhorse, HorseType::Clydesdale,
                        HorseType::Mustang, HorseType::Knabstrupper, HorseType::Unicorn, HorseType::Tinker,
                        HorseType::Halloween18, HorseType::Christmas18})
        farm.AddHorse(t).horseName = "Horse";
    farm.activeHorseSlot = 2; // the pony
    (*farm.horses)[2].SetEnergyRaw(80);
    { std::ofstream(dir.path() / "data" / "savegame1.xml") << SaveFormat::Write(farm); }

    auto run = stallora_test::RunE2EScript(dir.path(), "farm_hud.txt");
    ASSERT_TRUE(run.ok()) << run.log;
    EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;
    pugi::xml_document save;
    ASSERT_TRUE(save.load_file((dir.path() / "data" / "savegame1.xml").c_str()));
    EXPECT_TRUE(save.child("SaveData").child("hasSeenShopMessage").text().as_bool());

    Keep(dir.path(), {"farm_hud.png"});
    auto hud = engine::Texture::LoadFile(dir.path() / "farm_hud.png");
    ASSERT_TRUE(hud);
    // The experience bar is half full of gold: about 110 of its 220 units at the top left.
    EXPECT_GT(stallora_test::CountPixels(*hud, 192, 90, 300, 112, Gold), 1200);
    EXPECT_LT(stallora_test::CountPixels(*hud, 320, 90, 410, 112, Gold), 200);
}

} // namespace
