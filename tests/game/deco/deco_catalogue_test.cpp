/*
 * Tests which decorations exist, what a new horse wears, what counts as owned and how saved ids
 * are resolved. The shipped catalogue is checked by loading the main scene, while the rule tests
 * build a few items below a manager of their own. The fixture makes its own save the running one,
 * so purchases and new horses made through the manager land in an object the test can inspect.
 * Saves hold only ids, which is why much here is about ids being stable, unique or unknown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/resources.h"
#include "engine/render/texture.h"
#include "game/core/save_game_helper.h"
#include "game/deco/deco_item.h"
#include "game/deco/deco_manager.h"
#include "game/device/flurry_handler.h"
#include "game/save/save_data.h"
#include "game/save/save_format.h"
#include "support/test_world.h"

namespace {

using T = DecoItem::DecoType;

class DecoCatalogue : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The lambda captures nothing and so cannot reach a member of the fixture; the static
        // pointer is the bridge to the save of the current test.
        SaveData::runningSource = [] { return s_save; };
        s_save = &m_save;
    }
    void TearDown() override {
        // The save dies with the fixture, so the pointer is cleared and the normal source restored
        // before the base class tears down the world. Otherwise a later test would be given no
        // save.
        s_save = nullptr;
        SaveData::runningSource = [] { return SaveGameHelper::GetSaveData(); };
        TestWorld::TearDown();
    }
    struct Item {
        int id;
        DecoTab tab;
        T type;
        // Only coin items need a price; the other kinds leave it at 0.
        int price = 0;
    };
    // A small catalogue below a manager of its own, in the order given.
    DecoManager* Catalogue(std::initializer_list<Item> items) {
        engine::GameObject* root = engine::GameObject::Create("DecoManager");
        // The root stays inactive until the items have their ids and the manager is in place.
        // Switching it on at the end lets the manager start with the complete catalogue.
        root->SetActive(false);
        for (const Item& i : items) {
            engine::GameObject* g = engine::GameObject::Create("item" + std::to_string(i.id));
            g->transform().SetParent(&root->transform(), false);
            auto* d = g->AddComponent<DecoItem>();
            d->id = i.id;
            d->tab = i.tab;
            d->decoType = i.type;
            d->price = i.price;
        }
        auto* m = root->AddComponent<DecoManager>();
        root->SetActive(true);
        return m;
    }
    SaveData m_save;
    // Shared by all tests of the fixture, and null outside a running one.
    static inline SaveData* s_save = nullptr;
};

// The shipped catalogue: ids are what saves hold, so each id keeps its item for good.
TEST_F(DecoCatalogue, ShippedIdsKeepTheirItems) {
    LoadScene("_main");
    Frames(1);
    auto& items = DecoManager::decoItems();
    // Works in one direction: items added later do not fail this check, but a pinned id that is
    // missing or leads to another model does.
    const std::map<int, std::string> pinned = {
        {1, "SaddleCloth_Default"}, {2, "SaddleCloth_Pony"},     {3, "SaddleCloth_Appaloosa"},
        {4, "SaddleCloth_Shire"},   {5, "SaddleCloth_ShowJumping"}, {6, "SaddleCloth_Western"},
        {7, "SaddleCloth_Dressage"}, {8, "SaddleCloth_Unicorn"}, {9, "SaddleCloth_Red"},
        {10, "SaddleCloth_Green"},  {11, "SaddleCloth_Sky"},     {12, "SaddleCloth_Purple"},
        {13, "SaddleCloth_Black"},  {14, "Saddle_Default"},      {15, "Saddle_Pony"},
        {16, "Saddle_Appaloosa"},   {17, "Saddle_Shire"},        {18, "Saddle_ShowJumping"},
        {19, "Saddle_Western"},     {20, "Saddle_Dressage"},     {21, "Saddle_Unicorn"},
        {22, "Saddle_Chestnut"},    {23, "Saddle_Black"},        {24, "Saddle_White"},
        {25, "Bridle_Default"},     {26, "Bridle_Pony"},         {27, "Bridle_Appaloosa"},
        {28, "Bridle_Shire"},       {29, "Bridle_ShowJumping"},  {30, "Bridle_Western"},
        {31, "Bridle_Dressage"},    {32, "Bridle_Unicorn"},      {33, "Bridle_Red"},
        {34, "Bridle_Green"},       {35, "Bridle_Sky"},          {36, "Bridle_Purple"},
        {37, "Bridle_Black"},       {38, "Fun_FlowerWreath"},    {39, "Fun_TailBow"},
        {40, "Fun_FlowerEar"},      {41, "Fun_EarBonnet"},       {42, "Fun_UnicornHorn"},
        {43, "Fun_StarBrow"},       {44, "Fun_SantaHat"},        {45, "Fun_WitchHat"},
        {46, "Fun_Crown"},          {47, "Bandages_Default"},    {48, "Bandages_Pony"},
        {49, "Bandages_Appaloosa"}, {50, "Bandages_Shire"},      {51, "Bandages_ShowJumping"},
        {52, "Bandages_Western"},   {53, "Bandages_Dressage"},   {54, "Bandages_Unicorn"},
        {55, "Bandages_Red"},       {56, "Bandages_Green"},      {57, "Bandages_Sky"},
        {58, "Bandages_Purple"},    {59, "Bandages_Black"}};
    for (auto& [id, model] : pinned) {
        DecoItem* item = DecoManager::GetDecoItem(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->modelNameSaddleHouse, model) << id;
        // Both views, saddle house and riding, use the same model name for these items.
        EXPECT_EQ(item->modelNameRiding, model) << id;
    }
    std::set<int> ids;
    std::map<DecoTab, int> perTab;
    std::set<T> kinds;
    std::set<int> prices;
    for (auto& item : items) {
        // 0 and negative ids are taken, as they stand for an empty slot in a save.
        EXPECT_GT(item->id, 0);
        // Inserting into a set reports false when the id is already there.
        EXPECT_TRUE(ids.insert(item->id).second) << "id " << item->id << " twice";
        EXPECT_NE(item->tab, DecoTab::All);
        ++perTab[item->tab];
        kinds.insert(item->decoType);
        EXPECT_TRUE(item->icon && item->icon->width() > 0) << item->id;
        EXPECT_FALSE(item->locaId.empty() || item->descrId.empty()) << item->id;
        if (item->decoType == T::NormalItem) {
            EXPECT_GT(item->price, 0) << item->id;
            prices.insert(item->price);
        }
    }
    // Indexing the map creates a 0 for a tab without items, so an empty tab fails the check
    // instead of being skipped.
    for (int tab = 0; tab < kDecoSlotCount; ++tab) EXPECT_GE(perTab[static_cast<DecoTab>(tab)], 8) << tab;
    // The loop treats UnlockByUnicornInapp as the last kind; one added behind it would not be
    // covered until this bound moves.
    for (int kind = 0; kind <= static_cast<int>(T::UnlockByUnicornInapp); ++kind)
        EXPECT_TRUE(kinds.count(static_cast<T>(kind))) << "no item of kind " << kind;
    // Coin items for the first minutes and for hours of play.
    EXPECT_LE(*prices.begin(), 5);
    // The set is sorted, so its first element is the lowest price and its last the highest.
    EXPECT_GE(*prices.rbegin(), 50);
    // With unique ids above 0, a highest id equal to the number of items means there are no gaps:
    // 59 items must use exactly 1 to 59.
    EXPECT_EQ(DecoManager::GetMaxDecoId(), static_cast<int>(items.size())) << "new items take the next id";
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

TEST_F(DecoCatalogue, NewHorsesWearTheDefaultsThePonyItsOwnSet) {
    Catalogue({{1, DecoTab::SaddleCloth, T::DefaultItem},
               {2, DecoTab::SaddleCloth, T::UnlockByPonyInapp},
               {3, DecoTab::Bridle, T::DefaultItem},
               {4, DecoTab::Bridle, T::DefaultItem}, // a later default of a tab wins
               {5, DecoTab::Fun, T::UnlockByPonyInapp},
               {6, DecoTab::Saddle, T::NormalItem, 10}});
    Horse horse;
    horse.horseType = HorseType::Mustang;
    // One id per tab, in the order saddle cloth, saddle, bridle, fun, bandages. Saddle 6 costs
    // coins, so its slot stays 0, and bridle 4 replaces bridle 3.
    EXPECT_EQ(DecoManager::GetDefaultEquipment(horse), (std::vector<int>{1, 0, 4, 0, 0}));
    EXPECT_TRUE(Logged("default equipment: 1, 0, 4, 0, 0"));
    horse.horseType = HorseType::PremiumPony;
    // The pony set replaces the defaults and does not add to them: it has no bridle here, so that
    // slot is 0 although bridle 4 is a default.
    EXPECT_EQ(DecoManager::GetDefaultEquipment(horse), (std::vector<int>{2, 0, 0, 5, 0}));
    // Counts items, not tabs: 1, 3 and 4 are defaults although two of them share the bridle tab.
    EXPECT_EQ(DecoManager::GetDefaultItemsCount(), 3);
    // The manager hands the same to every new horse of the records.
    Horse& added = m_save.AddHorse(HorseType::Tinker);
    EXPECT_EQ(added.equippedItems, (std::vector<int>{1, 0, 4, 0, 0}));
}

TEST_F(DecoCatalogue, SetItemsAreOwnedCoinItemsOnlyOnceBought) {
    Catalogue({{1, DecoTab::SaddleCloth, T::DefaultItem},
               {2, DecoTab::Saddle, T::UnlockByDecoWesternInapp},
               {3, DecoTab::Fun, T::FreeItem},
               {4, DecoTab::Bridle, T::NormalItem, 12}});
    // Default, set and free items count as owned without an entry in the purchase list.
    for (int id : {1, 2, 3}) EXPECT_TRUE(DecoManager::OwnsDeco(id)) << id;
    EXPECT_TRUE(DecoManager::IsDecoInAppPurchase(*DecoManager::GetDecoItem(2)));
    EXPECT_FALSE(DecoManager::IsDecoInAppPurchase(*DecoManager::GetDecoItem(3)));
    EXPECT_FALSE(DecoManager::OwnsDeco(4));
    EXPECT_FALSE(DecoManager::OwnsDeco(99)) << "an id no item has";

    // The handler has to exist before the purchase, or the event checked at the end would not be
    // recorded.
    engine::GameObject::Create("FlurryHandler")->AddComponent<FlurryHandler>()->flurryActive = true;
    m_save.m_money = 20;
    DecoManager::BuyDeco(*DecoManager::GetDecoItem(2));
    EXPECT_TRUE(Logged("user already owns this deco!"));
    EXPECT_TRUE(m_save.purchasedDecoIds->empty()) << "set items are never bought";

    DecoManager::BuyDeco(*DecoManager::GetDecoItem(4));
    // The second call finds the item owned and must not add its id again.
    DecoManager::BuyDeco(*DecoManager::GetDecoItem(4));
    EXPECT_EQ(*m_save.purchasedDecoIds, std::vector<int>{4}) << "bought once";
    EXPECT_TRUE(DecoManager::OwnsDeco(4));
    EXPECT_EQ(m_save.m_money, 20) << "the caller pays";
    EXPECT_TRUE(Logged("purchased deco: 4"));
    auto events = FlurryHandler::ReadEvents(dataDir() / FlurryHandler::fileName);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().event, "PurchasedDeco");
    EXPECT_EQ(events.back().parameters.at("Deco ID"), "4");
}

TEST_F(DecoCatalogue, DuplicateIdsAreReportedAndTheCatalogueKept) {
    Catalogue({{5, DecoTab::Fun, T::FreeItem}, {5, DecoTab::Saddle, T::NormalItem, 3}, {7, DecoTab::Fun, T::FreeItem}});
    EXPECT_TRUE(Logged(R"(DecoItem\.id: 5 already found!)"));
    // Neither of the two items with id 5 is removed, so all three remain.
    EXPECT_EQ(DecoManager::decoItems().size(), 3u);
    // The last item with an id answers for it.
    EXPECT_EQ(DecoManager::GetDecoItem(5)->tab, DecoTab::Saddle);
    // The last item with id 5 costs coins and was not bought. The first one is free and would have
    // counted as owned, so ownership follows the same lookup as GetDecoItem.
    EXPECT_FALSE(DecoManager::OwnsDeco(5));
    EXPECT_EQ(DecoManager::GetMaxDecoId(), 7);
}

TEST_F(DecoCatalogue, EmptyIdsAndUnknownIdsInASaveMeanNothingWornAndAreKept) {
    Catalogue({{1, DecoTab::SaddleCloth, T::DefaultItem}, {2, DecoTab::Saddle, T::DefaultItem}});
    // A phone save: 0 for nothing, -1 for nothing, an id of a later version, an id in the wrong slot.
    Horse& h = m_save.AddHorse(HorseType::Mustang);
    // The position decides the tab, so the 2 at the end puts a saddle into the bandages slot.
    h.equippedItems = {1, 0, -1, 999, 2};
    m_save.SavegameMigration();
    m_save.RepairOnLoad();
    // Migration, repair and a full write and read must leave the ids alone, so that 999 is still
    // there for a version that knows it.
    auto again = SaveFormat::Read(SaveFormat::Write(m_save));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ((*again->horses)[0].equippedItems, (std::vector<int>{1, 0, -1, 999, 2}));
    const Horse& read = (*again->horses)[0];
    EXPECT_EQ(DecoManager::GetWornItem(read, DecoTab::SaddleCloth)->id, 1);
    EXPECT_EQ(DecoManager::GetWornItem(read, DecoTab::Saddle), nullptr);
    EXPECT_EQ(DecoManager::GetWornItem(read, DecoTab::Bridle), nullptr);
    EXPECT_EQ(DecoManager::GetWornItem(read, DecoTab::Fun), nullptr) << "unknown id";
    // Item 2 exists, but its tab does not match the slot, so the lookup gives null and not a
    // saddle on the legs.
    EXPECT_EQ(DecoManager::GetWornItem(read, DecoTab::Bandages), nullptr) << "an item of another tab";
}

TEST_F(DecoCatalogue, EmptyCatalogueHasNoMaximum) {
    // No manager is created here. The maximum is -1 and not 0, and lookups return null instead of
    // failing.
    EXPECT_EQ(DecoManager::GetMaxDecoId(), -1);
    EXPECT_EQ(DecoManager::GetDecoItem(1), nullptr);
}

} // namespace
