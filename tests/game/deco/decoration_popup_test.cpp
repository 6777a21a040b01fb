/*
 * Runs the gear shop in a newly started farm: what a tab lists, how a purchase reaches the save,
 * and when the badge stops counting. The tests share the farm's save data with the shop and set
 * the coins there directly. An entry takes its state when it is filled, so coins must be set
 * before the shop opens or the tab is shown again. A purchase goes from the entry through a
 * question to the save in memory and on to savegame1.xml.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/platform/device.h"
#include "engine/ui/text.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/core/save_game_helper.h"
#include "game/deco/deco_manager.h"
#include "game/deco/deco_read_counter.h"
#include "game/deco/decoration_popup.h"
#include "game/deco/purchasable_list_element.h"
#include "game/save/save_data.h"
#include "game/save/save_game_manager.h"
#include "game/save/save_game_slot.h"
#include "game/ui/event_listener.h"
#include "support/test_world.h"

namespace {

using State = PurchasableListElement::PurchaseState;

class GearShop : public stallora_test::TestWorld {
protected:
    // The farm has to be running before its save data and menu are fetched; both pointers belong
    // to this one game.
    void SetUp() override {
        TestWorld::SetUp();
        StartNewGame("en_US");
        Seconds(2);
        save = Game::GetSaveData();
        menu = MenuController::instance.get();
    }
    // Returns null if the popup did not come up. The two frames give the shop time to fill its
    // list.
    DecorationPopup* Open() {
        Popup* p = menu->ShowPopup(PopupType::Decoration);
        Frames(2);
        return p ? p->gameObject()->GetComponent<DecorationPopup>() : nullptr;
    }
    // Calls the tab handler directly, with the tab's number in the event as a button would send
    // it. Showing the current tab again refills it, so entries have to be looked up anew
    // afterwards.
    void ShowTab(DecorationPopup* shop, DecoTab tab) {
        EventInfo info;
        info.userData.intData = static_cast<int>(tab);
        shop->OnClickedTab(info);
    }
    // Finds only what the current tab lists and returns null for the rest. The cast relies on each
    // entry of this shop holding a DecoItem.
    PurchasableListElement* Entry(DecorationPopup* shop, const std::string& model) {
        for (auto& e : shop->elements())
            if (e && static_cast<DecoItem*>(e->item())->modelNameSaddleHouse == model) return e.get();
        return nullptr;
    }
    // Reads the file on disk, not the save in memory. If it is missing the text is empty, and a
    // search in it fails the test.
    std::string SavedFile() {
        std::ifstream in(SaveGameManager::GetPath("savegame1.xml"));
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    SaveData* save = nullptr;
    MenuController* menu = nullptr;
};

TEST_F(GearShop, ListsATabNewestFirstWithTheStateOfEachEntry) {
    save->m_money = 10;
    DecorationPopup* shop = Open();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->tab, DecoTab::SaddleCloth);
    ASSERT_EQ(shop->elements().size(), 13u);
    // Newest first means by falling id: 13 at the top, 1 at the bottom.
    EXPECT_EQ(static_cast<DecoItem*>(shop->elements().front()->item())->id, 13);
    EXPECT_EQ(static_cast<DecoItem*>(shop->elements().back()->item())->id, 1);

    ShowTab(shop, DecoTab::Bridle);
    ASSERT_EQ(shop->elements().size(), 13u);
    // With 10 coins the green bridle at 10 can just be bought, while Sky and Black cost more. The
    // default and western ones are owned without a purchase.
    struct Case {
        const char* model;
        State state;
    } cases[] = {{"Bridle_Default", State::Purchased},   {"Bridle_Western", State::Purchased},
                 {"Bridle_Red", State::Enabled},         {"Bridle_Green", State::Enabled},
                 {"Bridle_Sky", State::NotEnoughMoney},  {"Bridle_Black", State::NotEnoughMoney}};
    for (const Case& c : cases) {
        PurchasableListElement* e = Entry(shop, c.model);
        ASSERT_NE(e, nullptr) << c.model;
        EXPECT_EQ(e->state(), c.state) << c.model;
        // A new farm has seen nothing, but what it owns is no news.
        EXPECT_EQ(e->isNew(), c.state != State::Purchased) << c.model;
        EXPECT_EQ(e->iconNew->activeSelf(), c.state != State::Purchased) << c.model;
        // The price shows only where it can be paid for.
        bool priced = c.state != State::Purchased;
        // An entry that is too dear shows its price as well; only an owned one has the check mark
        // in its place.
        EXPECT_EQ(e->starsText->gameObject()->activeSelf(), priced) << c.model;
        EXPECT_EQ(e->iconCheckbox->activeSelf(), !priced) << c.model;
    }
    EXPECT_EQ(Entry(shop, "Bridle_Green")->starsText->text, "10");
    EXPECT_EQ(Entry(shop, "Bridle_Green")->nameText->text, "Clover green bridle");
    EXPECT_EQ(Entry(shop, "Bridle_Green")->descriptionText->text, "A snaffle bridle in meadow green.");
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// The green bridle costs 10 of the 12 coins, and the 2 left make the red one too dear. The open
// shop must show that without being opened again.
TEST_F(GearShop, AnAffordableEntryIsBoughtAfterOneQuestionAndOnlyOnce) {
    save->m_money = 12;
    DecorationPopup* shop = Open();
    ShowTab(shop, DecoTab::Bridle);
    Entry(shop, "Bridle_Green")->OnClicked();
    Frames(2);
    EXPECT_TRUE(Logged("clicked purchasable element"));
    ASSERT_EQ(menu->GetPopup()->type, PopupType::Confirm);
    EXPECT_TRUE(save->purchasedDecoIds->empty()) << "nothing before the answer";
    ASSERT_TRUE(TapObject("PopupConfirm/Panel/YesButton"));
    Frames(3);
    EXPECT_EQ(save->m_money, 2);
    // Only bought gear is listed; the items a farm starts with are owned without being in here.
    EXPECT_EQ(*save->purchasedDecoIds, std::vector<int>{34});
    EXPECT_TRUE(save->hasPurchasedDecoItem);
    EXPECT_NE(SavedFile().find("<int>34</int>"), std::string::npos);
    EXPECT_EQ(Entry(shop, "Bridle_Green")->state(), State::Purchased);
    EXPECT_EQ(Entry(shop, "Bridle_Red")->state(), State::NotEnoughMoney) << "2 coins left";

    // The purchase itself refuses what cannot be bought now: owned, too dear, or a stale entry.
    PurchasableListElement* owned = Entry(shop, "Bridle_Green");
    // Goes straight to the shop's handler, past the entry's own click, so the shop has to do the
    // refusing.
    shop->OnElementClicked(0, owned->item(), owned);
    PurchasableListElement* dear = Entry(shop, "Bridle_Black");
    shop->OnElementClicked(0, dear->item(), dear);
    save->m_money = 0;
    PurchasableListElement* stale = Entry(shop, "Bridle_Red");
    // The entry is filled as if there were 100 coins while the save has 0, so it still looks
    // affordable. The purchase has to go by the save.
    stale->Setup(stale->type(), stale->item(), false, 100, false, true); // filled when coins were there
    ASSERT_EQ(stale->state(), State::Enabled);
    shop->OnElementClicked(0, stale->item(), stale);
    EXPECT_EQ(save->m_money, 0);
    EXPECT_EQ(*save->purchasedDecoIds, std::vector<int>{34});
    // A dear entry asks nothing but says how many horseshoes are missing (one, or more).
    PurchasableListElement* black = Entry(shop, "Bridle_Black");
    const int price = black->item()->price;
    // 0 coins leave the whole price missing and test the plural; one coin short of the price
    // leaves 1 and tests the singular.
    for (int money : {0, price - 1}) {
        SCOPED_TRACE(money);
        save->m_money = money;
        ShowTab(shop, DecoTab::Bridle);
        // The refill gives the entry its state for the new amount, so the pointer from before it
        // is not used.
        black = Entry(shop, "Bridle_Black");
        ASSERT_EQ(black->state(), State::NotEnoughMoney);
        black->OnClicked();
        Frames(1);
        ASSERT_EQ(menu->GetPopup()->type, PopupType::Notify);
        const std::string said = menu->GetPopup()->gameObject()->GetComponentInChildren<engine::Text>()->text;
        const int missing = price - money;
        EXPECT_NE(said.find(missing == 1 ? "Just 1 more horseshoe" : std::to_string(missing) + " more horseshoes"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find(black->item()->GetName()), std::string::npos) << said;
        // Closed so that the next round finds its own message on top and not this one.
        MenuController::ClosePopup();
        Frames(2);
    }
    EXPECT_EQ(*save->purchasedDecoIds, std::vector<int>{34});
}

TEST_F(GearShop, TheBadgeCountsUnseenGearUntilTheShopCloses) {
    engine::GameObject* g = engine::GameObject::Create("Badge");
    auto* badge = g->AddComponent<DecoReadCounter>();
    // As the catalogue counts: highest id 59 + 1, none seen, 4 default items.
    EXPECT_EQ(badge->GetCount(), 56);
    save->highestKnownDecoId = 30;
    // 60 less 30 seen less 4 default items is 26. With 59 seen the same sum would be -3, and the
    // badge shows 0.
    EXPECT_EQ(badge->GetCount(), 26);
    // No tab is switched here: opening and closing the shop once marks the whole catalogue as
    // seen, up to the highest id.
    Open();
    MenuController::ClosePopup();
    Frames(2);
    EXPECT_EQ(save->highestKnownDecoId, 59);
    EXPECT_EQ(badge->GetCount(), 0);
    EXPECT_NE(SavedFile().find("<highestKnownDecoId>59</highestKnownDecoId>"), std::string::npos);
}

} // namespace
