// The gear shop driven through the real program, drawn offscreen: a prepared farm with coins, the
// shop button's badge, a purchase, and what the save holds afterwards.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "engine/render/texture.h"
#include "game/save/save_data.h"
#include "game/save/save_format.h"
#include "support/e2e_run.h"
#include "support/played_farm.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

bool BarnRed(engine::Color c) {
    return c.r > 0.6f && c.g < 0.45f && c.b < 0.4f;
}

TEST(GearShopPath, ABridleIsBoughtFromTheHudAndTheBadgeGoes) {
    stallora_test::TempDir dir;
    // A farm a player has played a little: its hints read, 30 horseshoes saved up.
    stallora_test::WriteSlot(dir.path(), stallora_test::PlayedFarm(30, 40));

    auto run = stallora_test::RunE2EScript(dir.path(), "gear_shop_path.txt");
    const std::string& log = run.log;
    ASSERT_TRUE(run.ok()) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    // After the purchase the black bridle is too dear: its tap reaches the shop and asks nothing.
    const size_t bought = log.find("purchased deco: 35");
    ASSERT_NE(bought, std::string::npos) << log;
    EXPECT_NE(log.find("clicked purchasable element", bought), std::string::npos) << log;
    EXPECT_EQ(log.find("open popup: PopupConfirm", bought), std::string::npos) << log;

    pugi::xml_document save;
    ASSERT_TRUE(save.load_file((dir.path() / "data" / "savegame1.xml").c_str())) << log;
    pugi::xml_node root = save.child("SaveData");
    EXPECT_EQ(root.child("m_money").text().as_int(), 10);
    EXPECT_STREQ(root.child("purchasedDecoIds").child("int").text().get(), "35");
    EXPECT_TRUE(root.child("hasPurchasedDecoItem").text().as_bool());
    EXPECT_EQ(root.child("highestKnownDecoId").text().as_int(), 59) << "the shop was seen";
    // The migration dressed the horses of this old farm in their default gear.
    for (auto h : root.child("horses").children("Horse")) {
        int n = 0;
        for (auto id : h.child("equippedItems").children("int")) n += id ? 1 : 0;
        EXPECT_EQ(n, 5);
    }

    const fs::path keep = fs::current_path() / "screenshots";
    fs::create_directories(keep);
    for (const char* name : {"gear_hud.png", "gear_shop.png", "gear_bought.png", "gear_after.png"})
        fs::copy_file(dir.path() / name, keep / name, fs::copy_options::overwrite_existing);
    // The badge of new gear on the shop button at the top right, and none once the shop was seen.
    auto before = engine::Texture::LoadFile(dir.path() / "gear_hud.png");
    auto after = engine::Texture::LoadFile(dir.path() / "gear_after.png");
    ASSERT_TRUE(before && after);
    EXPECT_GT(stallora_test::CountPixels(*before, 1040, 8, 1090, 44, BarnRed), 300);
    EXPECT_LT(stallora_test::CountPixels(*after, 1040, 8, 1090, 44, BarnRed), 60);
}

} // namespace
