// The saddle house on the shipped content: the horse in its gear, tabs and their cameras,
// stepping, equipping and buying, what the horse record keeps, switching horses, keys and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/deco/deco_manager.h"
#include "game/deco/decoration_button.h"
#include "game/framework/camera_control.h"
#include "game/framework/camera_target.h"
#include "game/horses/horse_manager.h"
#include "game/horses/horse_template.h"
#include "game/loca/loca_manager.h"
#include "game/menus/info_text_popup.h"
#include "game/saddlehouse/pimp_popup.h"
#include "game/saddlehouse/saddle_house.h"
#include "game/save/save_data.h"
#include "game/save/save_format.h"
#include "support/e2e_run.h"
#include "support/test_world.h"

namespace {

class SaddleHouseTest : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        StartNewGame("en_US");
        Seconds(1);
        save = Game::GetSaveData();
        ASSERT_NE(save, nullptr);
        CloseInfoPopups();
    }
    void CloseInfoPopups() {
        for (int i = 0; i < 4; ++i) {
            Popup* top = MenuController::instance ? MenuController::instance->GetPopup() : nullptr;
            if (!top || top->type != PopupType::InfoText) return;
            MenuController::ClosePopup();
            Seconds(0.6f);
        }
    }
    void Enter() {
        Game::LoadLevel("_lvl_saddlehouse");
        Seconds(1.5f);
        sh = SaddleHouse::Running();
        ASSERT_NE(sh, nullptr);
        ASSERT_NE(sh->m_Pimp.get(), nullptr);
    }
    Horse* Active() { return HorseManager::GetHorse(); }
    // The gear meshes shown on the dressed horse.
    std::set<std::string> Shown() const {
        std::set<std::string> out;
        if (!sh || !sh->pimpModel) return out;
        for (engine::Transform* c : sh->pimpModel->transform().children())
            if (c->gameObject()->activeSelf() && c->gameObject()->GetComponent<engine::MeshRenderer>())
                out.insert(c->gameObject()->name);
        return out;
    }
    Popup* Top() const { return MenuController::instance ? MenuController::instance->GetPopup() : nullptr; }
    // Steps the tab to the item with the id; false when the tab does not reach it.
    bool StepTo(int id) {
        for (int i = 0; i < 80; ++i) {
            if (sh->ShownItem() && sh->ShownItem()->id == id) return true;
            sh->Step(+1);
        }
        return false;
    }
    std::string ButtonLabel() const { return sh->m_Pimp->m_EquipLabel->text; }
    SaveData* save = nullptr;
    SaddleHouse* sh = nullptr;
};

TEST_F(SaddleHouseTest, OpensOnTheFunTabWithTheHorseInItsGear) {
    Active()->equippedItems = {9, 22, 33, 40, 55};
    save->purchasedDecoIds = std::vector<int>{9, 22};
    Enter();
    EXPECT_TRUE(Logged("enter_saddlehouse"));
    EXPECT_TRUE(Logged("purchased items: 9, 22"));
    EXPECT_EQ(sh->activeTab, static_cast<int>(DecoTab::Fun));
    ASSERT_NE(sh->ShownItem(), nullptr);
    EXPECT_EQ(sh->ShownItem()->id, 40);
    EXPECT_EQ(Shown(), (std::set<std::string>{"SaddleCloth_Red", "Saddle_Chestnut", "Bridle_Red",
                                              "Fun_FlowerEar", "Bandages_Red"}));
    // The horse is the active breed's riding model, without its rider, playing the shared clip.
    ASSERT_TRUE(sh->horseAnim);
    EXPECT_TRUE(sh->horseAnim->IsPlaying(SaddleHouse::animName));
    bool rider = false;
    sh->horseContainer->VisitTree(true, [&](const engine::GameObject& g) {
        rider = rider || g.name == "Rider";
        return true;
    });
    EXPECT_FALSE(rider);
    EXPECT_EQ(ButtonLabel(), LocaManager::GetString("PIMP_EQUIPPED"));
    EXPECT_EQ(sh->m_CurrentItemName->text, LocaManager::GetString("DECO_FUN_FLOWEREAR"));
    // The fun tab's camera, looking at the head.
    Seconds(2);
    EXPECT_TRUE(CameraControl::GetInstance()->IsAtTarget(sh->cameraTargets[3].get()));
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// Nothing worn in a tab: the tab starts on its own first entry ("nothing" where a tab may be
// empty), never on catalogue item 0, which belongs to another tab.
TEST_F(SaddleHouseTest, AnEmptySlotStartsOnItsOwnTabsFirstEntry) {
    Active()->equippedItems = {0, -1, 0, 0, -1};
    Enter();
    EXPECT_EQ(sh->activeItem, SaddleHouse::kNothing) << "the fun tab offers no fun item first";
    EXPECT_EQ(sh->ShownItem(), nullptr);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(sh->m_CurrentItemName->text, LocaManager::GetString("PIMP_NOTHING"));
    for (int tab : {0, 1, 2, 4}) {
        sh->SelectTab(tab);
        DecoItem* shown = sh->ShownItem();
        ASSERT_NE(shown, nullptr) << tab;
        EXPECT_EQ(static_cast<int>(shown->tab), tab);
        EXPECT_EQ(shown, DecoManager::GetItemsOfTab(static_cast<DecoTab>(tab)).front()) << tab;
        EXPECT_EQ(Shown().count(shown->modelNameSaddleHouse), 1u);
        // Equipping it wears it in its own slot.
        sh->OnEquip();
        EXPECT_EQ(Active()->equippedItems[static_cast<size_t>(tab)], shown->id);
    }
    EXPECT_EQ(Active()->equippedItems[3], 0) << "the fun slot was not touched";
}

TEST_F(SaddleHouseTest, SteppingStaysInTheTabAndStopsAtItsEnds) {
    // The tab's items need not be neighbours in the catalogue: the saddles are spread out.
    auto& items = DecoManager::decoItems();
    std::stable_partition(items.begin(), items.end(), [](const auto& i) { return i->id % 2 == 0; });
    Enter();
    sh->SelectTab(static_cast<int>(DecoTab::Saddle));
    const auto saddles = DecoManager::GetItemsOfTab(DecoTab::Saddle);
    ASSERT_EQ(sh->ShownItem()->id, 14) << "the worn default saddle";
    std::vector<int> seen;
    for (int i = 0; i < 30; ++i)
        sh->Step(-1);
    EXPECT_FALSE(sh->arrowPrev->activeSelf());
    EXPECT_TRUE(sh->arrowNext->activeSelf());
    seen.push_back(sh->ShownItem()->id);
    for (size_t i = 1; i < saddles.size() + 3; ++i) {
        sh->Step(+1);
        ASSERT_NE(sh->ShownItem(), nullptr);
        EXPECT_EQ(sh->ShownItem()->tab, DecoTab::Saddle);
        if (sh->ShownItem()->id != seen.back()) seen.push_back(sh->ShownItem()->id);
    }
    EXPECT_EQ(seen.size(), saddles.size());
    EXPECT_EQ(sh->ShownItem(), saddles.back()) << "past the last stays on the last";
    EXPECT_FALSE(sh->arrowNext->activeSelf());
    EXPECT_TRUE(sh->arrowPrev->activeSelf());
    // Browsing only previews: the horse still wears its saddle.
    EXPECT_EQ(Active()->equippedItems[1], 14);
    EXPECT_EQ(Shown().count(saddles.back()->modelNameSaddleHouse), 1u);
}

TEST_F(SaddleHouseTest, BuyingCostsThePriceOnceWearsItAndIsRefusedOneCoinShort) {
    Enter();
    sh->SelectTab(static_cast<int>(DecoTab::Bridle));
    ASSERT_TRUE(StepTo(35));
    const int price = sh->ShownItem()->price;
    ASSERT_GT(price, 0);

    // One coin short: the button shows the price but cannot be pressed, and equip does nothing.
    save->m_money = price - 1;
    sh->Step(0);
    EXPECT_EQ(ButtonLabel(), LocaManager::GetString("PIMP_BUY"));
    EXPECT_EQ(sh->m_Pimp->m_PriceTag->text, std::to_string(price));
    EXPECT_FALSE(sh->m_Pimp->m_EquipButton->interactable);
    sh->OnEquip();
    Frames(2);
    EXPECT_EQ(Top()->type, PopupType::PimpMyHorse) << "no question";
    EXPECT_EQ(save->m_money, price - 1);
    EXPECT_TRUE(save->purchasedDecoIds->empty());

    // Enough: the shop's question, then the purchase, worn at once and saved.
    save->m_money = price;
    sh->Step(0);
    EXPECT_TRUE(sh->m_Pimp->m_EquipButton->interactable);
    sh->OnEquip();
    Frames(2);
    ASSERT_EQ(Top()->type, PopupType::Confirm);
    ASSERT_TRUE(TapObject("PopupConfirm/Panel/YesButton"));
    Seconds(1);
    EXPECT_EQ(save->m_money, 0);
    EXPECT_EQ(*save->purchasedDecoIds, std::vector<int>{35});
    EXPECT_TRUE(save->hasPurchasedDecoItem);
    EXPECT_EQ(Active()->equippedItems[2], 35);
    EXPECT_EQ(ButtonLabel(), LocaManager::GetString("PIMP_EQUIPPED"));
    EXPECT_TRUE(Shown().count("Bridle_Sky"));
    // Pressed again: owned and worn, nothing is charged.
    sh->OnEquip();
    Frames(2);
    EXPECT_EQ(*save->purchasedDecoIds, std::vector<int>{35});
    EXPECT_EQ(save->m_money, 0);

    // The file holds it too.
    auto reread = SaveFormat::Read(stallora_test::ReadAll(dataDir() / "savegame1.xml"));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->m_money, 0);
    EXPECT_EQ(*reread->purchasedDecoIds, std::vector<int>{35});
    EXPECT_EQ(reread->GetActiveHorse()->equippedItems[2], 35);
}

TEST_F(SaddleHouseTest, ANoToTheQuestionOrBackBuysNothing) {
    Enter();
    sh->SelectTab(static_cast<int>(DecoTab::Bridle));
    ASSERT_TRUE(StepTo(35));
    save->m_money = 100;
    sh->Step(0);
    sh->OnEquip();
    Frames(2);
    ASSERT_TRUE(TapObject("PopupConfirm/Panel/NoButton"));
    Seconds(1);
    sh->OnEquip();
    Frames(2);
    ASSERT_EQ(Top()->type, PopupType::Confirm);
    // The back key closes the question first and stays in the saddle house.
    Key("Escape");
    Seconds(1);
    EXPECT_EQ(Top()->type, PopupType::PimpMyHorse);
    EXPECT_EQ(world().activeScene(), "_lvl_saddlehouse");
    EXPECT_EQ(save->m_money, 100);
    EXPECT_TRUE(save->purchasedDecoIds->empty());
    EXPECT_EQ(Active()->equippedItems[2], 25);
}

// Tabs past the five, long lists and unknown ids: nothing outside the slots is read or lost.
TEST_F(SaddleHouseTest, OddRecordsAreShownSafelyAndKeptInTheSave) {
    // 512: an id of the phone version; 38 (a fun item) in the saddle slot; two entries past five.
    Active()->equippedItems = {512, 38, 25, -1, 47, 7, 99};
    Enter();
    EXPECT_EQ(Shown(), (std::set<std::string>{"Bridle_Default", "Bandages_Default"}))
        << "an id in another tab's slot shows nothing here";
    for (int bad : {5, -1, 17}) {
        EventInfo info;
        info.userData.intData = bad;
        sh->OnSelectType(info);
        EXPECT_EQ(sh->activeTab, static_cast<int>(DecoTab::Fun)) << bad;
    }
    EXPECT_TRUE(Logged("no gear tab 5"));
    sh->SelectTab(static_cast<int>(DecoTab::Bandages));
    sh->Step(+1);
    const int bandage = sh->ShownItem()->id;
    sh->OnEquip();
    EXPECT_EQ(Active()->equippedItems, (std::vector<int>{512, 38, 25, -1, bandage, 7, 99}));
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

TEST_F(SaddleHouseTest, BackMarksTheGearSeenAndGoesToTheFarm) {
    save->highestKnownDecoId = 3;
    Enter();
    sh->OnBack();
    Seconds(2);
    EXPECT_EQ(save->highestKnownDecoId, DecoManager::GetMaxDecoId());
    EXPECT_EQ(world().activeScene(), "_lvl_farm");
}

TEST_F(SaddleHouseTest, AnotherHorseIsDressedWithoutLeaving) {
    save->activeHorseSlot = 0;
    Enter();
    const HorseType first = Active()->horseType;
    Horse* next = &(*save->horses)[1];
    next->equippedItems = {10, 14, 25, 46, 47};
    sh->SwitchHorse(+1);
    EXPECT_EQ(save->activeHorseSlot, 1);
    EXPECT_NE(Active()->horseType, first);
    EXPECT_EQ(sh->m_Pimp->m_HorseName->text, next->horseName);
    auto* tmpl = sh->horseContainer->GetComponentInChildren<HorseTemplate>(true);
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(tmpl->horseType, next->horseType);
    EXPECT_EQ(Shown(), (std::set<std::string>{"SaddleCloth_Green", "Saddle_Default", "Bridle_Default",
                                              "Fun_Crown", "Bandages_Default"}));
    EXPECT_EQ(sh->ShownItem()->id, 46);
    sh->SwitchHorse(-1);
    EXPECT_EQ(save->activeHorseSlot, 0);
    sh->SwitchHorse(-1);
    EXPECT_EQ(save->activeHorseSlot, static_cast<int>(save->horses->size()) - 1) << "round the ring";
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

TEST_F(SaddleHouseTest, KeysAndSwipesPlayItWithoutAPointer) {
    save->m_money = 0;
    Enter();
    Key("3");
    Frames(2);
    EXPECT_EQ(sh->activeTab, static_cast<int>(DecoTab::Bridle));
    Key("Right");
    Frames(2);
    const int second = sh->ShownItem()->id;
    EXPECT_NE(second, 25);
    Swipe(900, 400, engine::SwipeLeft);
    Frames(2);
    const int third = sh->ShownItem()->id;
    EXPECT_NE(third, second);
    Swipe(900, 400, engine::SwipeRight);
    Key("Left");
    Frames(2);
    EXPECT_EQ(sh->ShownItem()->id, 25);
    // The pony's set bridle is owned: Enter puts it on.
    ASSERT_TRUE(StepTo(26));
    Key("Return");
    Frames(2);
    EXPECT_EQ(Active()->equippedItems[2], 26);
    Key("Down");
    Frames(2);
    EXPECT_EQ(save->activeHorseSlot, 1);
    Key("Escape");
    Seconds(2);
    EXPECT_EQ(world().activeScene(), "_lvl_farm");
}

TEST_F(SaddleHouseTest, TheHudsGearButtonLeadsHereAndOpensTheShopInside) {
    auto* button = world().FindObjectOfType<DecorationButton>();
    ASSERT_NE(button, nullptr);
    button->OnOpenDecoration();
    Seconds(1.5f);
    EXPECT_EQ(world().activeScene(), "_lvl_saddlehouse");
    EXPECT_TRUE(Logged("DecoShopButton"));
    sh = SaddleHouse::Running();
    ASSERT_NE(sh, nullptr);
    button = world().FindObjectOfType<DecorationButton>();
    button->OnOpenDecoration();
    Frames(2);
    ASSERT_NE(Top(), nullptr);
    EXPECT_EQ(Top()->type, PopupType::Decoration);
    EXPECT_EQ(world().activeScene(), "_lvl_saddlehouse");
}

} // namespace
