// The paddock's daily coins and seasonal gifts on the shipped scene: how many lie about on a
// first visit, later the same day and the next day, the store's day and count when they are
// odd, and the gift boxes of Easter and Christmas that open once for good.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/clock.h"
#include "engine/platform/prefs.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/paddock/coin_drop.h"
#include "game/paddock/gift.h"
#include "game/paddock/paddock.h"
#include "game/save/save_data.h"
#include "support/test_world.h"

namespace {

class CoinsAndGiftsTest : public stallora_test::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        StartNewGame("en_US");
        Seconds(1);
        save = Game::GetSaveData();
        ASSERT_NE(save, nullptr);
    }
    void SetDay(int year, int month, int day) {
        engine::DateTime d;
        d.year = year, d.month = month, d.day = day, d.hour = 12;
        engine::Clock::SetFixedLocal(d);
    }
    void EnterPaddock() {
        Game::LoadLevel("_lvl_paddock");
        // Past the fade from black, which takes the taps while it covers the screen.
        Seconds(2.2f);
        ASSERT_NE(Paddock::Running(), nullptr);
        drop = Paddock::Running()->m_CoinDrop.get();
        ASSERT_NE(drop, nullptr);
        // The farm's welcome is still open from the new game.
        for (int i = 0; i < 3 && MenuController::instance && MenuController::instance->GetPopup(); ++i) {
            if (!TapObject("ContinueButton")) MenuController::ClosePopup();
            Seconds(0.6f);
        }
    }
    void LeaveToFarm() {
        Game::ShowFarmOverview();
        Seconds(2);
    }
    std::vector<Coin*> ShownCoins() {
        std::vector<Coin*> out;
        for (const auto& c : drop->m_Coins)
            if (c && c->gameObject()->activeSelf()) out.push_back(c.get());
        return out;
    }
    engine::GameObject* Find(const std::string& path) {
        engine::GameObject* root = world().FindObject(path.substr(0, path.find('/')));
        if (!root || path.find('/') == std::string::npos) return root;
        engine::Transform* t = root->transform().Find(path.substr(path.find('/') + 1));
        return t ? t->gameObject() : nullptr;
    }

    SaveData* save = nullptr;
    CoinDrop* drop = nullptr;
};

TEST_F(CoinsAndGiftsTest, ThreeCoinsADayFoundCoinsStayFoundUntilTheNextDay) {
    EnterPaddock();
    EXPECT_EQ(drop->m_Coins.size(), 8u);
    std::vector<Coin*> shown = ShownCoins();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(engine::Prefs::GetString("CD_PP_DATE"), "2026-06-15");
    // Found with a click of the mouse, as a player finds them.
    const int money = save->m_money;
    ASSERT_TRUE(TapObject(shown[0]->gameObject()->name));
    Frames(2);
    ASSERT_TRUE(TapObject(shown[1]->gameObject()->name));
    Seconds(1.5f);
    EXPECT_EQ(save->m_money, money + 2 * drop->m_CoinValue);
    EXPECT_EQ(engine::Prefs::GetInt("CD_PP_DROPED"), 1);
    EXPECT_EQ(ShownCoins().size(), 1u);
    LeaveToFarm();
    EnterPaddock();
    EXPECT_EQ(ShownCoins().size(), 1u);
    // The same day of the next month is another day.
    LeaveToFarm();
    SetDay(2026, 7, 15);
    EnterPaddock();
    EXPECT_EQ(ShownCoins().size(), 3u);
    EXPECT_EQ(engine::Prefs::GetString("CD_PP_DATE"), "2026-07-15");
    // A clock put back keeps what was left of the later day.
    for (Coin* c : ShownCoins()) c->Collect();
    LeaveToFarm();
    SetDay(2026, 7, 1);
    EnterPaddock();
    EXPECT_TRUE(ShownCoins().empty());
}

TEST_F(CoinsAndGiftsTest, AnUnreadableDayShowsNoCoinsOnceAndIsRepaired) {
    engine::Prefs::SetString("CD_PP_DATE", "15.06.2026");
    engine::Prefs::SetInt("CD_PP_DROPED", 2);
    EnterPaddock();
    EXPECT_TRUE(ShownCoins().empty());
    EXPECT_EQ(engine::Prefs::GetString("CD_PP_DATE"), "2026-06-15");
    EXPECT_TRUE(Logged("cannot be read"));
    LeaveToFarm();
    EnterPaddock();
    EXPECT_EQ(ShownCoins().size(), 2u);
}

// Fault: a stored count from an older layout or edited by hand was used as it stood.
TEST_F(CoinsAndGiftsTest, AStoredCountOutOfRangeIsClamped) {
    struct Case {
        int stored, shown;
    } cases[] = {{99, 3}, {-5, 0}, {2, 2}};
    for (const Case& c : cases) {
        engine::Prefs::SetString("CD_PP_DATE", "2026-06-15");
        engine::Prefs::SetInt("CD_PP_DROPED", c.stored);
        EnterPaddock();
        EXPECT_EQ(static_cast<int>(ShownCoins().size()), c.shown) << c.stored;
        EXPECT_EQ(engine::Prefs::GetInt("CD_PP_DROPED"), c.shown) << c.stored;
        LeaveToFarm();
    }
}

TEST_F(CoinsAndGiftsTest, GiftsStandOnlyInSeasonAndOpenOnceForGood) {
    EnterPaddock();
    for (const char* g : {"Gift_1", "Gift_2", "Gift_3"}) {
        EXPECT_FALSE(Find(std::string(g) + "/Closed")->activeInHierarchy()) << g;
        EXPECT_FALSE(Find(std::string(g) + "/Open")->activeInHierarchy()) << g;
    }
    LeaveToFarm();
    SetDay(2026, 12, 25);
    EnterPaddock();
    ASSERT_TRUE(Find("Gift_2/Closed")->activeInHierarchy());
    const int money = save->m_money;
    ASSERT_TRUE(TapObject("Gift_2/Click"));
    Seconds(0.5f);
    EXPECT_TRUE(Logged("user has found gift with id: 2"));
    EXPECT_EQ(save->m_money, money + 5);
    EXPECT_EQ(save->giftIds, std::vector<int>{2});
    EXPECT_TRUE(Find("Gift_2/Open")->activeInHierarchy());
    EXPECT_FALSE(Find("Gift_2/Closed")->activeInHierarchy());
    // Once open it gives nothing more.
    TapObject("Gift_2/Click");
    Seconds(0.5f);
    EXPECT_EQ(save->m_money, money + 5);
    // Next Easter it still stands open; the others are closed.
    LeaveToFarm();
    SetDay(2027, 3, 27);
    EnterPaddock();
    EXPECT_TRUE(Find("Gift_2/Open")->activeInHierarchy());
    EXPECT_TRUE(Find("Gift_1/Closed")->activeInHierarchy());
}

TEST(GiftSparkle, BrightestInTheMiddleAndFadingWithZoom) {
    EXPECT_FLOAT_EQ(Gift::SparkleRate(0.5f, 0.5f, 0), 20);
    EXPECT_FLOAT_EQ(Gift::SparkleRate(0.5f, 0.5f, 1), 5);
    EXPECT_FLOAT_EQ(Gift::SparkleRate(1.0f, 1.0f, 0), 0);
    EXPECT_LT(Gift::SparkleRate(0.7f, 0.6f, 0), Gift::SparkleRate(0.55f, 0.5f, 0));
}

TEST(CoinDay, OnlyARealDateInTheStoreFormatReads) {
    int y = 0, m = 0, d = 0;
    EXPECT_TRUE(CoinDrop::ParseDate("2026-02-28", y, m, d));
    EXPECT_EQ(y * 10000 + m * 100 + d, 20260228);
    for (const char* bad : {"", "2026-2-28", "2026-13-01", "2026-04-31", "abcd-ef-gh", "2026-06-15 ", "15.06.2026"})
        EXPECT_FALSE(CoinDrop::ParseDate(bad, y, m, d)) << bad;
}

} // namespace
