// The seasonal event: its yearly window, a pumpkin per interval, the prize horse and the card.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "engine/core/game_object.h"
#include "engine/platform/clock.h"
#include "engine/ui/text.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/events/event_manager.h"
#include "game/events/event_popup.h"
#include "game/horses/horse_manager.h"
#include "game/hud/ingame_ui.h"
#include "game/menus/info_text_popup.h"
#include "game/save/save_data.h"
#include "support/test_world.h"

namespace {

// Plays the yearly event against a clock that the tests fix by hand, with At building the moments.
// StartOn brings up a new farm on a given day, and the tests then move the clock, collect through
// EventManager and look at the live save data, the written file or the screen. The clock has to be
// set before a farm is started or loaded, because the date decides which horses the farm is given
// on arrival. Progress lives in the save data, so it carries over between calls inside one test.
engine::DateTime At(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    engine::DateTime d;
    d.year = year;
    d.month = month;
    d.day = day;
    d.hour = hour;
    d.minute = minute;
    d.second = second;
    return d;
}

class Event : public stallora_test::TestWorld {
protected:
    // A new farm started on that day, its arrival hints closed.
    void StartOn(const engine::DateTime& when) {
        // Fixed before the new game starts: a farm begun in June is given the Halloween18 horse,
        // one begun inside the window is not.
        engine::Clock::SetFixedLocal(when);
        StartNewGame("en_US");
        Seconds(2);
        // Hints can follow one another, so this goes on until no popup is left. Info popups are
        // closed through their own handler, others through the menu controller, and the half
        // second gives the next one time to appear.
        while (Popup* p = MenuController::instance->GetPopup()) {
            if (auto* info = p->gameObject()->GetComponent<InfoTextPopup>()) info->OnCloseSelf();
            else MenuController::ClosePopup();
            Seconds(0.5f);
        }
    }
    SaveData& Save() { return *Game::GetSaveData(); }
    // The document is a member because a pugixml node is only a handle into it; with a local
    // document the returned node would dangle. Another call reloads the document and makes nodes
    // from the earlier one invalid.
    pugi::xml_node SavedRoot() {
        m_doc.load_file((dataDir() / "savegame1.xml").c_str());
        return m_doc.child("SaveData");
    }
    pugi::xml_document m_doc;
};

TEST_F(Event, TheWindowRunsFromTheFirstOfOctoberToTheFirstOfNovemberEveryYear) {
    // Both ends of the window are exclusive: 1 October 00:00:00 is still outside and 00:01 is
    // inside, while 1 November 00:00:00 is outside again. The 2031 row shows that the window is
    // not tied to one year.
    struct Case {
        engine::DateTime when;
        bool active;
    } cases[] = {
        {At(2026, 9, 30, 23, 59), false}, {At(2026, 10, 1, 0, 0, 0), false}, {At(2026, 10, 1, 0, 1), true},
        {At(2026, 10, 31, 23, 59), true}, {At(2026, 11, 1, 0, 0, 0), false}, {At(2031, 10, 15), true},
        {At(2027, 1, 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when.ToString());
        Restart(); // (a fresh start fixes the test clock again)
        engine::Clock::SetFixedLocal(c.when);
        LoadScene("_main");
        Frames(1);
        EXPECT_EQ(EventManager::IsEventActive(), c.active);
        // The name follows the year of the clock even outside the window, so 4 January 2027 gives
        // "Halloween2027".
        EXPECT_EQ(EventManager::CurrentEventName(), "Halloween" + std::to_string(c.when.year));
    }
}

TEST_F(Event, APumpkinADayTenWinThePrizeHorseSavedWithTheLastOne) {
    StartOn(At(2026, 10, 5, 9, 0));
    EXPECT_FALSE(HorseManager::HasHorse(HorseType::Halloween18)) << "the prize is won, not handed out";
    EXPECT_TRUE(HorseManager::HasHorse(HorseType::Christmas18));
    ASSERT_TRUE(EventManager::CanCollect()) << "a farm that never collected can at once";
    EventManager::CollectEventItem();
    EXPECT_EQ(EventManager::NumCollectedEventItem(), 1);
    // Only the day is stored, not the 09:00 of the collection, so the waiting time counts from
    // midnight.
    EXPECT_EQ(Save().eventLastCollect.value_or(""), "05.10.2026");
    engine::Clock::SetFixedLocal(At(2026, 10, 5, 20, 0, 0));
    EXPECT_FALSE(EventManager::CanCollect()) << "1200 minutes from 00:00 of the day: 20:00";
    // The interval must be exceeded, not just reached: 1200 minutes are 20 hours, so 20:00:00
    // still refuses and one second later is enough.
    engine::Clock::SetFixedLocal(At(2026, 10, 5, 20, 0, 1));
    EXPECT_TRUE(EventManager::CanCollect());
    // Nine more days after the first pumpkin make ten. Each 10:00 lies past 20:00 of the day
    // before, so the wait is over every time.
    for (int day = 6; day <= 14; ++day) {
        engine::Clock::SetFixedLocal(At(2026, 10, day, 10, 0));
        ASSERT_TRUE(EventManager::CanCollect()) << day;
        EventManager::CollectEventItem();
    }
    EXPECT_EQ(EventManager::NumCollectedEventItem(), 10);
    EXPECT_TRUE(HorseManager::HasHorse(HorseType::Halloween18));
    bool saved = false;
    // Nothing in this test saves by hand, so a horse found in the file got there through the
    // collecting itself.
    for (auto h : SavedRoot().child("horses").children("Horse"))
        saved |= std::string(h.child("horseType").text().get()) == "Halloween18";
    EXPECT_TRUE(saved) << "the horse is in the file written with the tenth pumpkin";
    // Still inside the window and days after the last pumpkin, so neither the date nor the
    // interval can be what refuses here.
    engine::Clock::SetFixedLocal(At(2026, 10, 20, 10, 0));
    EXPECT_FALSE(EventManager::CanCollect()) << "the card is full";
}

TEST_F(Event, AFarmThatOwnsThePrizeCollectsPumpkinsForHorseshoes) {
    StartOn(At(2026, 6, 15)); // outside the window the farm gets every breed as before
    EXPECT_TRUE(HorseManager::HasHorse(HorseType::Halloween18));
    // Written out before the restart, so that the farm with the prize horse can be loaded again in
    // October.
    Game::Save();
    Restart();
    engine::Clock::SetFixedLocal(At(2026, 10, 3, 12, 0));
    LoadScene("_main");
    Frames(2);
    Game::LoadSaveGame("savegame1.xml");
    Game::StartPlaying();
    Frames(2);
    ASSERT_TRUE(EventManager::IsEventActive());
    EXPECT_TRUE(EventManager::CanCollect()) << "owning the breed from another year is no win of this one";
    // Taken before collecting, since the reward is checked as a difference: more coins, the same
    // number of horses.
    const int coins = Save().GetMoney();
    const size_t horses = Save().horses->size();
    EventManager::CollectEventItem();
    EXPECT_GT(Save().GetMoney(), coins);
    EXPECT_EQ(Save().horses->size(), horses) << "no second pumpkin horse";
}

TEST_F(Event, AnotherEventsProgressAndUnreadableDatesStartAgainAndNeverStopTheGame) {
    StartOn(At(2026, 10, 5, 9, 0));
    // Progress counts only under the current event's name. Asking for the number finds the 2025
    // name, sets the count to 0, takes the new name and turns eventDoubled back on, which is why
    // it is set to false first.
    Save().eventName = "Halloween2025";
    Save().eventCollectedItems = 7;
    Save().eventDoubled = false;
    EXPECT_EQ(EventManager::NumCollectedEventItem(), 0) << "last year's card";
    EXPECT_EQ(Save().eventName, "Halloween2026");
    EXPECT_TRUE(Save().eventDoubled);
    Save().eventLastCollect = "32.13.20x6";
    EXPECT_TRUE(EventManager::CanCollect()) << "an unreadable last collection counts as none";
    EXPECT_TRUE(Logged("cannot be read"));

    // One fault each: no text, a day that month lacks, a missing leading zero, wrong separators
    // and a trailing character.
    for (const char* bad : {"", "31.02.2026", "1.10.2026", "01-10-2026", "01.10.2026x"}) {
        engine::DateTime d;
        EXPECT_FALSE(EventManager::ParseDate(bad, 2026, d)) << bad;
    }
    engine::DateTime d;
    // 2028 is a leap year, so this day exists and must not be refused like 31 February.
    ASSERT_TRUE(EventManager::ParseDate("29.02.2028", 0, d));
    EXPECT_EQ(d.day, 29);
}

TEST_F(Event, TheHudShowsTheEventButtonOnlyInTheWindowAndTheCardItsStamps) {
    StartOn(At(2026, 10, 5, 9, 0));
    Frames(2);
    engine::GameObject* button = world().FindObject("EventButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->activeInHierarchy());
    // Two calls without moving the clock: CollectEventItem counts both, as the waiting time is
    // asked for through CanCollect. That gives the card two stamps to show.
    EventManager::CollectEventItem();
    EventManager::CollectEventItem();
    ASSERT_TRUE(TapObject("EventButton"));
    Frames(3);
    Popup* top = MenuController::instance->GetPopup();
    ASSERT_NE(top, nullptr);
    auto* card = top->gameObject()->GetComponent<EventPopup>();
    ASSERT_NE(card, nullptr);
    int shown = 0;
    // Every slot has its own Stamp child, and only the switched-on ones count as collected.
    for (engine::Transform* slot : card->m_StampParent->transform().children())
        shown += slot->Find("Stamp")->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(card->m_RideButton->activeSelf()) << "no pumpkin until tonight";
    EXPECT_FALSE(card->statusText->text.empty());
    MenuController::ClosePopup();
    Frames(2);

    Restart();
    StartOn(At(2026, 12, 5, 9, 0));
    Frames(2);
    button = world().FindObject("EventButton");
    // Out of season the button may be missing altogether or merely be inactive; both count as not
    // shown.
    EXPECT_TRUE(button == nullptr || !button->activeInHierarchy());
}

} // namespace
