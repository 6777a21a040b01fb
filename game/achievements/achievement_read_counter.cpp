#include "game/achievements/achievement_read_counter.h"

#include "engine/core/routine.h"
#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "game/achievements/achievement_system.h"
#include "game/menus/info_text_popup.h"

STALLORA_REFLECT(AchievementReadCounter) {
    t.Base<ReadCounter>();
    t.Field("updateAchievementsWhenUpdatingCount", &AchievementReadCounter::updateAchievementsWhenUpdatingCount);
}

int AchievementReadCounter::GetCount() {
    AchievementSystem* system = AchievementSystem::GetInstance();
    if (!system) return 0;
    if (updateAchievementsWhenUpdatingCount) system->UpdateAchievements();
    const int n = static_cast<int>(system->fulfilledIds.size());
    engine::Log::Infof("achievement read counter: {}", n);
    m_shown = n;
    return n;
}

void AchievementReadCounter::OnEnable() {
    StartCoroutine(RefreshAtEndOfFrame());
}

void AchievementReadCounter::Update() {
    // A claim or an update elsewhere changes the count; no need to test the goals again for it.
    AchievementSystem* system = AchievementSystem::GetInstance();
    if (!system || static_cast<int>(system->fulfilledIds.size()) == m_shown) return;
    const bool full = updateAchievementsWhenUpdatingCount;
    updateAchievementsWhenUpdatingCount = false;
    UpdateCounterValue();
    updateAchievementsWhenUpdatingCount = full;
}

engine::Routine AchievementReadCounter::RefreshAtEndOfFrame() {
    co_await engine::EndOfFrame{};
    UpdateCounterValue();
    // Goals met away from a ride or a care game (gear bought in the shop) are announced when the
    // HUD comes back, if no dialog is open then (or only one that carries notices).
    AchievementSystem* system = AchievementSystem::GetInstance();
    if (system && !system->pendingIds.empty()) InfoTextPopup::ShowAchievementsIfRequired();
}
