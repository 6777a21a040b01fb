// The farm hub: arrival hints and breeds, flying into the buildings, the outdoor ride selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/text.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/farm/house.h"
#include "game/farm/house_selection.h"
#include "game/farm/outdoor_selection.h"
#include "game/framework/camera_control.h"
#include "game/framework/camera_move.h"
#include "game/framework/camera_target.h"
#include "game/horses/horse_manager.h"
#include "game/hud/world_to_screen.h"
#include "game/loca/loca_manager.h"
#include "game/menus/info_text_popup.h"
#include "game/save/save_data.h"
#include "game/save/save_game_manager.h"
#include "game/ui/fullscreen_rect.h"
#include "support/test_world.h"

namespace {

class FarmTest : public stallora_test::TestWorld {
protected:
    SaveData& Save() { return *Game::GetSaveData(); }
    HouseSelection* Farm() { return dynamic_cast<HouseSelection*>(Game::level.get()); }
    MenuController& Menu() { return *MenuController::instance; }
    InfoTextPopup* TopInfo() {
        Popup* top = Menu().GetPopup();
        return top ? top->gameObject()->GetComponent<InfoTextPopup>() : nullptr;
    }
    // Reads every hint that comes up, pressing continue on each, until none comes for a while.
    std::vector<std::string> ReadHints() {
        std::vector<std::string> read;
        for (int quiet = 0; quiet < 4;) {
            if (InfoTextPopup* info = TopInfo()) {
                read.push_back(info->text->text);
                info->OnCloseSelf();
                quiet = 0;
            } else {
                ++quiet;
            }
            Seconds(0.4f);
        }
        return read;
    }
    std::vector<std::string> Texts(std::initializer_list<const char*> ids) {
        std::vector<std::string> out;
        for (const char* id : ids) out.push_back(LocaManager::GetString(id));
        return out;
    }
    int Count(HorseType type) {
        int n = 0;
        for (const Horse& h : *Save().horses) n += h.horseType == type;
        return n;
    }
    std::string SavedFile() {
        std::ifstream in(SaveGameManager::GetPath("savegame1.xml"));
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void BackToFarm() {
        Game::LoadLevel(Game::farmLevel);
        Seconds(2);
    }
    House* HouseNamed(const std::string& name) {
        engine::GameObject* g = world().FindObject(name);
        return g ? g->GetComponent<House>() : nullptr;
    }
    CameraControl& Camera() { return *CameraControl::GetInstance(); }
};

TEST_F(FarmTest, ArrivalsShowEachHintOnceAndFillTheStable) {
    StartNewGame("en_US");
    // Coins before the first arrival do not bring the shop hint yet.
    Save().m_money = 12;
    Seconds(2);
    ASSERT_NE(Farm(), nullptr);
    EXPECT_EQ(ReadHints(), Texts({"WELCOME_MSG", "WELCOME_CONTROLS_MSG"}));
    EXPECT_TRUE(Save().hasSeenWelcomeMessage);
    EXPECT_FALSE(Save().hasSeenShopMessage);
    // The two breeds the new game leaves out join on arrival, once each.
    EXPECT_EQ(Save().horses->size(), 13u);
    for (HorseType t : {HorseType::Halloween18, HorseType::Christmas18, HorseType::BigWhiteHorse})
        EXPECT_EQ(Count(t), 1) << static_cast<int>(t);
    EXPECT_TRUE(Logged("adding Christmas18 to savegame"));
    EXPECT_NE(SavedFile().find("Halloween18"), std::string::npos) << "the back-filled horses are saved";

    ClearLog();
    BackToFarm();
    EXPECT_EQ(ReadHints(), Texts({"SADDLEHOUSE_SHOP_MSG"}));
    BackToFarm();
    EXPECT_TRUE(ReadHints().empty());
    EXPECT_FALSE(Logged("adding .* to savegame"));
    EXPECT_EQ(Save().horses->size(), 13u);
}

// A save with its one first horse gets the second as a present; one whose only horse is that
// second breed already gets no double of it. Every farm gets both starters back, as every breed.
TEST_F(FarmTest, ASingleHorseFarmGetsTheSecondHorseOnlyWhenItLacksIt) {
    struct Case {
        HorseType only; // None: a farm with no horse at all
        bool present;
    };
    for (Case c : {Case{HorseType::BigBrownHorse, true}, Case{HorseType::BigWhiteHorse, false},
                   Case{HorseType::None, false}}) {
        SCOPED_TRACE(static_cast<int>(c.only));
        StartNewGame("en_US");
        Save().horses->clear();
        if (c.only != HorseType::None) Save().AddHorse(c.only);
        Save().activeHorseSlot = 0;
        Seconds(2);
        std::vector<std::string> hints = ReadHints();
        EXPECT_EQ(Count(HorseType::BigWhiteHorse), 1);
        EXPECT_EQ(Count(HorseType::BigBrownHorse), 1);
        EXPECT_EQ(Save().horses->size(), 13u);
        const bool told =
            std::find(hints.begin(), hints.end(), LocaManager::GetString("FREE_HORSE_ENABLED")) != hints.end();
        EXPECT_EQ(told, c.present);
        Restart();
    }
}

// The decoration popup runs the arrival checks again while a hint waits: the waiting hints are
// taken over, not lost or doubled, and new ones follow them.
TEST_F(FarmTest, ArrivalChecksRunAgainWhileHintsWaitShowEachHintOnce) {
    StartNewGame("en_US");
    Seconds(2);
    ASSERT_NE(TopInfo(), nullptr);
    EXPECT_EQ(TopInfo()->text->text, LocaManager::GetString("WELCOME_MSG"));
    Save().m_money = 5;
    Farm()->CheckMessagePopups();
    Farm()->gameObject()->SendMessage("CheckMessagePopups");
    Frames(2);
    EXPECT_EQ(TopInfo()->text->text, LocaManager::GetString("WELCOME_MSG")) << "the open hint stays";
    EXPECT_EQ(ReadHints(), Texts({"WELCOME_MSG", "WELCOME_CONTROLS_MSG", "SADDLEHOUSE_SHOP_MSG"}));
}

TEST_F(FarmTest, FlyingIntoAHouseLoadsItsSceneOrSaysItIsNotOpenYet) {
    StartNewGame("en_US");
    Seconds(2);
    ReadHints();

    // A house whose scene is not there yet: the camera flies in, the picture stays, a hint says
    // so and the continue button flies the camera back out.
    HouseNamed("SaddleHouse")->levelName = "_lvl_not_built";
    Camera().SetTarget(world().FindObject("SaddleHouse"));
    Seconds(3);
    EXPECT_TRUE(Logged("reached house: _lvl_not_built"));
    ASSERT_NE(TopInfo(), nullptr);
    EXPECT_EQ(TopInfo()->text->text, LocaManager::GetString("COMING_SOON_SADDLEHOUSE"));
    EXPECT_EQ(FullscreenRect::instance->color.a, 0) << "the building is seen behind the hint";
    TopInfo()->OnCloseSelf();
    Seconds(3);
    EXPECT_TRUE(Camera().IsInOverview());
    EXPECT_EQ(world().activeScene(), "_lvl_farm");

    // A house without a scene name sends the camera back at once.
    HouseNamed("Paddock")->levelName.clear();
    Camera().SetTarget(world().FindObject("Paddock"));
    Seconds(3);
    EXPECT_TRUE(Logged("this house has no level assigned"));
    EXPECT_EQ(TopInfo(), nullptr);
    EXPECT_TRUE(Camera().IsInOverview());

    // The trails are open: the picture darkens on the way in and their scene loads.
    Camera().SetTarget(world().FindObject("OutdoorRides"));
    uint8_t darkest = 0;
    for (int i = 0; i < 240 && world().activeScene() == "_lvl_farm"; ++i) {
        Frames(1);
        darkest = std::max(darkest, FullscreenRect::instance->color.a);
    }
    EXPECT_GT(darkest, 200);
    EXPECT_TRUE(Logged("clicked house is outdoorselection"));
    EXPECT_EQ(world().activeScene(), "_lvl_outdoor_selection");
}

TEST_F(FarmTest, TheStableIsOpen) {
    StartNewGame("en_US");
    Seconds(2);
    ReadHints();
    Camera().SetTarget(world().FindObject("Stable"));
    for (int i = 0; i < 400 && world().activeScene() == "_lvl_farm"; ++i) Frames(1);
    EXPECT_EQ(world().activeScene(), "_lvl_stable");
}

TEST_F(FarmTest, TheOutdoorSelectionLoadsTheFirstRideTapped) {
    StartNewGame("en_US");
    Seconds(2);
    ReadHints();
    Game::LoadLevel(Game::outdoorselectionLevel);
    Seconds(2);
    auto* selection = dynamic_cast<OutdoorSelection*>(Game::level.get());
    ASSERT_NE(selection, nullptr);
    auto icon = [&](const char* name) {
        return world().FindObject(name)->GetComponent<EventListener>();
    };
    // Every trail is there: the first tap loads its ride, the second changes nothing.
    ClearLog();
    selection->OnIconClicked(EventInfo{icon("RideMeadow"), {}});
    selection->OnIconClicked(EventInfo{icon("RideLake"), {}});
    EXPECT_TRUE(Logged("load level: _lvl_ride_meadow"));
    EXPECT_FALSE(Logged("load level: _lvl_ride_lake"));
    EXPECT_TRUE(OutdoorSelection::m_LevelSelected);
    Seconds(2);
    EXPECT_EQ(world().activeScene(), "_lvl_ride_meadow");
}

TEST_F(FarmTest, LeavingForASceneThatIsNotThereKeepsThePlayerWhereTheyAre) {
    StartNewGame("en_US");
    Seconds(2);
    ReadHints();
    Game::LoadLevel("_lvl_not_built");
    EXPECT_TRUE(Logged("cannot load level _lvl_not_built"));
    ASSERT_NE(Menu().GetPopup(), nullptr);
    EXPECT_EQ(Menu().GetPopup()->type, PopupType::Notify);
    Seconds(2);
    EXPECT_EQ(world().activeScene(), "_lvl_farm");
    EXPECT_NE(Game::level.get(), nullptr) << "the farm still runs";
}

// The buildings' signs follow them on screen and fly the camera in when clicked, unless the
// press became a camera drag.
TEST_F(FarmTest, SignsFollowTheirBuildingAndFlyInOnAClick) {
    StartNewGame("en_US");
    Seconds(2);
    ReadHints();
    engine::GameObject* sign = world().FindObject("StableLabel");
    ASSERT_NE(sign, nullptr);
    ASSERT_TRUE(sign->activeInHierarchy());
    auto at = engine::LocateOnScreen(*sign);
    ASSERT_TRUE(at);
    EXPECT_GT(at->x, 0);
    EXPECT_LT(at->x, 1280);

    // The camera is dragged over the farm: the sign goes with its building.
    Drag(900, 200, 700, 200, 20);
    Seconds(1);
    auto moved = engine::LocateOnScreen(*sign);
    ASSERT_TRUE(moved);
    EXPECT_GT(std::abs(moved->x - at->x), 20);

    // A press that turned into a camera drag is no click on the sign.
    auto* label = sign->GetComponent<WorldToScreen>();
    label->OnPointerDown({});
    CameraMove::GetInstance()->dragged = true;
    Frames(1);
    CameraMove::GetInstance()->dragged = false;
    label->OnLabelClicked();
    Frames(2);
    EXPECT_EQ(Camera().nextTarget.get(), nullptr);

    EXPECT_TRUE(TapObject("StableLabel"));
    Frames(2);
    EXPECT_EQ(Camera().nextTarget.get(), world().FindObject("Stable")->GetComponent<CameraTarget>());
}

} // namespace
