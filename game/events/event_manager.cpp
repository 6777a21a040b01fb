/*
 * Decides in Awake whether the dated event runs, then answers through static functions that look
 * up the one instance. The progress lives in the save, and ResetCheck goes before the count is
 * read or changed, so that another event's count is never taken for this one's. It compares names,
 * so DecideWindow must have set m_Name first. CollectEventItem tests neither the window nor the
 * interval; callers ask CanCollect before it.
 */
#include "game/events/event_manager.h"

#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/audio/sound_player.h"
#include "game/core/game.h"
#include "game/horses/horse_manager.h"
#include "game/hud/ingame_ui.h"

STALLORA_REFLECT(EventManager) {
    t.Field("m_EventIntervalMinutes", &EventManager::m_EventIntervalMinutes);
    t.Field("m_EventName", &EventManager::m_EventName);
    t.Field("m_LoadLevel", &EventManager::m_LoadLevel);
    t.Field("m_EventPrice", &EventManager::m_EventPrice);
    t.Field("m_EventMaxCollectables", &EventManager::m_EventMaxCollectables);
    t.Field("m_StartDate", &EventManager::m_StartDate);
    t.Field("m_EndDate", &EventManager::m_EndDate);
    t.Field("m_Yearly", &EventManager::m_Yearly);
    t.Field("m_CoinsPerItemWhenOwned", &EventManager::m_CoinsPerItemWhenOwned);
    t.Field("m_CoinsForLastItemWhenOwned", &EventManager::m_CoinsForLastItemWhenOwned);
}

namespace {
EventManager* Manager() {
    return EventManager::m_Instance.get();
}
// Tells whether the day exists in that month. 29.02. passes for 2024 and 2000, but not for 2023 or
// 1900.
bool DaysInMonth(int y, int m, int d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1) return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}
} // namespace

bool EventManager::ParseDate(const std::string& text, int defaultYear, engine::DateTime& out) {
    int d = 0, m = 0, y = defaultYear;
    char tail = 0;
    // The trailing %c catches text after the year: "31.10.2024x" gives four matches and is
    // refused.
    const int n = std::sscanf(text.c_str(), "%2d.%2d.%4d%c", &d, &m, &y, &tail);
    // The length enforces two-digit days and months: "1.1.2024" matches three numbers but has only
    // 8 characters.
    const bool full = n == 3 && text.size() == 10;
    // A `defaultYear` of 0 makes the year compulsory.
    const bool noYear = n == 2 && text.size() == 5 && defaultYear > 0;
    if (!(full || noYear) || y < 1 || !DaysInMonth(y, m, d)) return false;
    // `out` is written only after all checks, so a refused text leaves the caller's value alone.
    out = engine::DateTime{};
    out.year = y;
    out.month = m;
    out.day = d;
    return true;
}

std::string EventManager::FormatDate(const engine::DateTime& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day, d.month, d.year);
    return buf;
}

void EventManager::Awake() {
    if (!m_Instance.Claim(this)) {
        engine::Log::Error("EventManager already added!");
        // A second manager removes itself before it can touch the hooks below.
        if (auto* w = engine::World::current()) w->Destroy(this);
        return;
    }
    // The window is known before the first frame, so the HUD and the farm can ask at once.
    DecideWindow();
    IngameUI::isEventActive = [] { return EventManager::IsEventActive(); };
    HorseManager::isBreedWithheld = [](HorseType type) {
        // The prize of a running event is won, not handed out with the other breeds.
        EventManager* e = Manager();
        // The manager is looked up at each call, so the hook holds no pointer that could outlive
        // it. EverythingCollected comes last because it can write the save through ResetCheck.
        return e && e->m_EventActive && type == e->m_EventPrice && !EverythingCollected();
    };
}

void EventManager::OnDestroy() {
    // A duplicate that never held the instance ends here; otherwise its removal would clear the
    // hooks of the one still at work.
    if (!m_Instance.Release(this)) return;
    IngameUI::isEventActive = nullptr;
    HorseManager::isBreedWithheld = nullptr;
}

void EventManager::DecideWindow() {
    m_EventActive = false;
    const engine::DateTime now = engine::Clock::Now();
    const int year = m_Yearly ? now.year : 0;
    engine::DateTime start, end;
    if (!ParseDate(m_StartDate, year, start) || !ParseDate(m_EndDate, year, end)) {
        engine::Log::Warningf("event {}: the dates '{}' and '{}' cannot be read; no event runs", m_EventName,
                              m_StartDate, m_EndDate);
        // The name is set even without a window, because ResetCheck compares it with the save's.
        m_Name = m_EventName;
        return;
    }
    if (m_Yearly) {
        start.year = end.year = now.year;
        // A window over the turn of the year ends in the next one.
        if (engine::Clock::FromLocal(end) <= engine::Clock::FromLocal(start)) ++end.year;
    }
    m_Start = engine::Clock::FromLocal(start);
    m_End = engine::Clock::FromLocal(end);
    m_Name = m_Yearly ? m_EventName + std::to_string(start.year) : m_EventName;
    const int64_t t = engine::Clock::FromLocal(now);
    // Both ends are exclusive and lie at 00:00, so the end date itself is outside: with an end of
    // 02.11. the last full day is 01.11.
    m_EventActive = t > m_Start && t < m_End;
    engine::Log::Infof("event {}: {} to {}, {}", m_Name, FormatDate(start), FormatDate(end),
                       m_EventActive ? "running" : "not running");
}

bool EventManager::IsEventActive() {
    EventManager* e = Manager();
    return e && e->m_EventActive;
}

std::string EventManager::GetEventLevel() {
    EventManager* e = Manager();
    return e ? e->m_LoadLevel : std::string();
}

std::string EventManager::CurrentEventName() {
    EventManager* e = Manager();
    return e ? e->m_Name : std::string();
}

bool EventManager::HasPrice() {
    EventManager* e = Manager();
    return e && HorseManager::HasHorse(e->m_EventPrice);
}

// Returns the save ready for use, or null when there is none; without a manager it comes back
// unchanged. A new event is saved at once, so even a plain question about the count can write the
// file.
SaveData* EventManager::ResetCheck() {
    SaveData* save = Game::GetSaveData();
    EventManager* e = Manager();
    if (!save || !e) return save;
    if (save->eventName != e->m_Name) {
        engine::Log::Infof("event {} starts for this farm (it had '{}')", e->m_Name, save->eventName);
        save->eventName = e->m_Name;
        save->eventCollectedItems = 0;
        // True means there is nothing to double, which holds until the first item is collected.
        save->eventDoubled = true;
        Game::Save();
    }
    return save;
}

int EventManager::NumCollectedEventItem() {
    SaveData* save = ResetCheck();
    // A negative count in the save is read as 0.
    return save ? std::max(0, save->eventCollectedItems) : 0;
}

int EventManager::GetEventCollectables() {
    return NumCollectedEventItem();
}

bool EventManager::EverythingCollected() {
    EventManager* e = Manager();
    return e && NumCollectedEventItem() >= e->m_EventMaxCollectables;
}

std::optional<engine::DateTime> EventManager::NextCollectTime() {
    SaveData* save = Game::GetSaveData();
    EventManager* e = Manager();
    if (!save || !e || !save->eventLastCollect || save->eventLastCollect->empty()) return std::nullopt;
    engine::DateTime last;
    if (!ParseDate(*save->eventLastCollect, 0, last)) {
        engine::Log::Warningf("event: the last collection '{}' cannot be read; counted as none",
                              *save->eventLastCollect);
        return std::nullopt;
    }
    // From 00:00 of the day of the last collection.
    const int64_t next = engine::Clock::FromLocal(last) + static_cast<int64_t>(e->m_EventIntervalMinutes) * 60;
    if (next < engine::Clock::FromLocal(engine::Clock::Now())) return std::nullopt;
    return engine::Clock::ToLocal(next);
}

bool EventManager::CanCollect() {
    EventManager* e = Manager();
    // NextCollectTime also gives none without a manager or a save, which would read as "now"
    // below, so both are ruled out first.
    if (!e || !e->m_EventActive || !Game::GetSaveData()) return false;
    // Won is this event's full card, not owning the breed (an earlier year's prize pays coins).
    if (EverythingCollected()) return false;
    return !NextCollectTime().has_value();
}

void EventManager::CollectEventItem() {
    SaveData* save = ResetCheck();
    EventManager* e = Manager();
    if (!save || !e) return;
    // Each collected item opens the offer to double again.
    save->eventDoubled = false;
    save->eventCollectedItems = std::max(0, save->eventCollectedItems) + 1;
    save->eventLastCollect = FormatDate(engine::Clock::Now());
    engine::Log::Infof("event item collected: {} of {}", save->eventCollectedItems, e->m_EventMaxCollectables);
    const bool last = save->eventCollectedItems == e->m_EventMaxCollectables;
    // Asked before AddHorse, so the item that wins the horse pays no coins as well. An owner
    // filling a card of 10 at the default rates gets nine times 5 and then 50, 95 in all.
    if (HorseManager::HasHorse(e->m_EventPrice)) {
        save->AddMoney(last ? e->m_CoinsForLastItemWhenOwned : e->m_CoinsPerItemWhenOwned);
    } else if (save->eventCollectedItems >= e->m_EventMaxCollectables) {
        // The horse goes into the record before it is written, so a quit now cannot lose it.
        engine::Log::Infof("event prize won: {}", HorseTypeName(e->m_EventPrice));
        HorseManager::AddHorse(e->m_EventPrice);
    }
    Game::Save();
    SoundPlayer::Play(ESound::RidingGotStar);
}

// True while the latest item has not been doubled. A full card closes the offer for good and saves
// that, since there is no slot left to fill.
bool EventManager::CanDoubleCollectable() {
    SaveData* save = ResetCheck();
    if (!save) return false;
    if (EverythingCollected()) {
        save->eventDoubled = true;
        Game::Save();
        return false;
    }
    return !save->eventDoubled;
}

// Closes the offer without counting an item. CollectEventItem opens it again, so a caller that
// uses both must call this one last.
void EventManager::CollectableDoubled() {
    SaveData* save = ResetCheck();
    if (!save) return;
    save->eventDoubled = true;
    Game::Save();
}
