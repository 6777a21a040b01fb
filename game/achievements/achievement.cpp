/*
 * Works out the title and state that a goal shows. The state is computed anew on each call: the
 * achievement system's claimed ids are looked at first, and only an unclaimed goal runs its own
 * IsFulfilled.
 */
#include "game/achievements/achievement.h"

#include <algorithm>
#include <exception>

#include "engine/data/reflect.h"
#include "engine/platform/log.h"
#include "engine/render/texture.h"
#include "game/achievements/achievement_system.h"
#include "game/loca/loca_manager.h"

STALLORA_ENUM_NAMES(AchievementState, STALLORA_ACHIEVEMENT_STATES);

STALLORA_REFLECT(Achievement) {
    t.Field("id", &Achievement::id);
    t.Field("reward", &Achievement::reward);
    t.Field("milestone", &Achievement::milestone);
    t.Field("icon", &Achievement::icon);
}

// The numerals carry their leading space, so the result is appended as it is: 3 gives " III", 0 or
// 8 nothing.
std::string MilestoneSuffix(int milestone) {
    static const char* const numerals[] = {" I", " II", " III", " IV", " V", " VI", " VII"};
    if (milestone < 1 || milestone > 7) return {};
    return numerals[milestone - 1];
}

std::string Achievement::GetName() const {
    return LocaManager::GetString(nameLocaId) + MilestoneSuffix(milestone);
}

AchievementState Achievement::CalculateCurrentState() {
    // A claimed goal stays claimed, even if the save no longer meets it.
    if (AchievementSystem* system = AchievementSystem::GetInstance()) {
        const std::vector<int> done = system->GetCompletedAchievements();
        if (std::find(done.begin(), done.end(), id) != done.end()) return AchievementState::Completed;
    }
    bool met = false;
    // A test that throws is logged and counts as not met, so one broken goal does not stop its
    // caller.
    try {
        met = IsFulfilled();
    } catch (const std::exception& e) {
        engine::Log::Errorf("Exception: {}", e.what());
    }
    return met ? AchievementState::Fulfilled : AchievementState::Default;
}
