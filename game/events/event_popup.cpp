/*
 * Shows the event card and starts its ride. ShowStamps asks EventManager for the state and sets
 * slots, buttons and text from it, keeping no copy, so it can be called again whenever something
 * may have changed. OnStartRide asks the same questions anew, because the card may have been open
 * for a while since they were answered.
 */
#include "game/events/event_popup.h"

#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/data/content.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/ui/text.h"
#include "game/core/game.h"
#include "game/core/menu_controller.h"
#include "game/events/event_manager.h"
#include "game/horses/horse_manager.h"
#include "game/loca/loca_manager.h"
#include "game/ui/event_listener.h"

STALLORA_REFLECT(EventPopup) {
    t.Field("m_StampParent", &EventPopup::m_StampParent);
    t.Field("m_RideButton", &EventPopup::m_RideButton);
    t.Field("m_DoubleButton", &EventPopup::m_DoubleButton);
    t.Field("m_EventAchieved", &EventPopup::m_EventAchieved);
    t.Field("statusText", &EventPopup::statusText);
    t.Field("rideLevel", &EventPopup::rideLevel);
    t.Op("ShowStamps", &EventPopup::ShowStamps);
    t.Op("OnCloseSelf", &EventPopup::OnCloseSelf);
    t.Op("OnStartRide", &EventPopup::OnStartRide);
}

void EventPopup::Start() {
    ShowStamps();
}

// Parts of the card that are not assigned are skipped, so a card without a button or a text still
// works.
void EventPopup::ShowStamps() {
    const int collected = EventManager::NumCollectedEventItem();
    if (m_StampParent) {
        int i = 0;
        // The order of the children is the order of the slots: with 3 collected, slots 0, 1 and 2
        // are filled. A count above the number of slots fills them all.
        for (engine::Transform* stamp : m_StampParent->transform().children()) {
            // A slot shows its pumpkin once collected; the empty outline stays beneath.
            if (engine::Transform* filled = stamp->Find("Stamp")) filled->gameObject()->SetActive(i < collected);
            else stamp->gameObject()->SetActive(i < collected);
            ++i;
        }
    }
    if (m_DoubleButton) m_DoubleButton->SetActive(false);
    const bool canCollect = EventManager::CanCollect();
    // Kept apart from canCollect so that the text can tell an item that is due but whose ride is
    // not in the content (EVENT_STATUS_SOON) from one that can be ridden for now.
    const bool rideThere = engine::Content::SceneExists(rideLevel);
    engine::Log::Infof("event card: {} collected, {}", collected, canCollect ? "one to find now" : "none to find now");
    if (m_RideButton) m_RideButton->SetActive(canCollect && rideThere);
    const bool all = EventManager::EverythingCollected();
    if (m_EventAchieved) m_EventAchieved->SetActive(all);
    if (!statusText) return;
    std::string text;
    // The full card is tested first: CanCollect is false for it too, and a waiting time may still
    // be pending, so it would otherwise show when to come back.
    if (all) {
        text = LocaManager::GetString(EventManager::HasPrice() ? "EVENT_STATUS_WON" : "EVENT_STATUS_ALL");
    } else if (canCollect) {
        text = LocaManager::GetString(rideThere ? "EVENT_STATUS_RIDE" : "EVENT_STATUS_SOON");
    } else if (auto next = EventManager::NextCollectTime()) {
        char time[8];
        std::snprintf(time, sizeof time, "%02d:%02d", next->hour, next->minute);
        const engine::DateTime now = engine::Clock::Now();
        // The calendar day decides, not the hours left: at 23:00 a time of 02:00 is three hours
        // off and still gets the text for tomorrow.
        const bool today = next->year == now.year && next->month == now.month && next->day == now.day;
        text = LocaManager::FillIn(LocaManager::GetString(today ? "EVENT_STATUS_LATER_TODAY" : "EVENT_STATUS_TOMORROW"), "%s",
                       time);
    } else {
        // Nothing to collect and no time to wait for: the event is not running, or there is no
        // save or manager to ask.
        text = LocaManager::GetString("EVENT_STATUS_OVER");
    }
    // A player who won this breed in an earlier year finds horseshoes in the pumpkins.
    if (!all && EventManager::HasPrice()) text += "\n" + LocaManager::GetString("EVENT_STATUS_COINS");
    statusText->text = text;
}

void EventPopup::OnCloseSelf(const EventInfo&) {
    MenuController::ClosePopup();
}

void EventPopup::OnStartRide(const EventInfo&) {
    // A second press while the level loads is ignored. The flag is set only after the checks
    // below, so a refused start can be tried again.
    if (m_loading) return;
    if (!EventManager::CanCollect() || !engine::Content::SceneExists(rideLevel)) {
        engine::Log::Warningf("the event's ride {} cannot be started now", rideLevel);
        // Brings the card up to date, which hides the ride button that no longer applies.
        ShowStamps();
        return;
    }
    m_loading = true;
    MenuController::ClosePopup();
    // The card's ride is the event's: the carousel opens on its page.
    Game::rideSelectionAtEvent = true;
    Game::LoadLevel(rideLevel);
}
