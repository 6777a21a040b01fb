#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/single.h"
#include "engine/platform/clock.h"
#include "game/save/save_data.h"

// A seasonal event: one item (a pumpkin at Halloween) may be collected per interval inside a date
// window; the last of `m_EventMaxCollectables` wins the prize horse. Its progress lives in the
// save and starts again when the event's name changes. A yearly event takes this year's dates
// and carries the year in its name, so every year's card starts empty.
class EventManager : public engine::Behaviour {
public:
    int m_EventIntervalMinutes = 1200;
    std::string m_EventName = "EventName";
    std::string m_LoadLevel = "lvl_event";
    HorseType m_EventPrice = HorseType::BigBrownHorse;
    int m_EventMaxCollectables = 10;
    // "dd.MM.yyyy"; a yearly event may leave out the year.
    std::string m_StartDate;
    std::string m_EndDate;
    bool m_Yearly = false;
    // What a pumpkin pays a player who owns the prize horse already, and the card's last one.
    int m_CoinsPerItemWhenOwned = 5;
    int m_CoinsForLastItemWhenOwned = 50;

    static inline engine::Single<EventManager> m_Instance;

    void Awake() override;
    void OnDestroy() override;

    static bool IsEventActive();
    static std::string GetEventLevel();
    // The player owns a horse of the prize breed.
    static bool HasPrice();
    // An item may be collected now.
    static bool CanCollect();
    // Counts one item; the last one brings the prize horse (or coins, when it is owned).
    static void CollectEventItem();
    static int NumCollectedEventItem();
    static int GetEventCollectables();
    static bool EverythingCollected();
    static bool CanDoubleCollectable();
    static void CollectableDoubled();
    // When the next item may be collected (none: now, or not in this event).
    static std::optional<engine::DateTime> NextCollectTime();
    // The name the save keeps for this event (with the year for a yearly one).
    static std::string CurrentEventName();

    // "dd.MM.yyyy" (or "dd.MM" with `defaultYear`) at 00:00; false for anything else.
    static bool ParseDate(const std::string& text, int defaultYear, engine::DateTime& out);
    static std::string FormatDate(const engine::DateTime& d);

private:
    // Starts the save's progress again when it belongs to another event.
    static SaveData* ResetCheck();
    void DecideWindow();
    int64_t m_Start = 0, m_End = 0;
    bool m_EventActive = false;
    std::string m_Name;
};
